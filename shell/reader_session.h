// The reader's state without its widgets: the engine state (option record, document and
// display lines, the view shown), the moves allowed from it, the place of the text kept
// across relayouts, the options shown as check marks, the reading lists, the tools and
// filters, the document's code page and flags, the page turn's state, the window places,
// the style name, the start parameters, full screen and the once-per-window flags of the
// start-up. The session owns it; the main window shows it and forwards its input here.
#pragma once

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/source_place.h"
#include "sources/file_item.h"
#include "sources/start_params.h"
#include "sources/tool_item.h"
#include "ui/reader_options.h"

namespace yomira {

class ReaderSession {
 public:
  // What the engine, its render stages and the document sources work on in place; the
  // rest of the program reads state() and changes it through the operations below.
  EngineState& engineState() { return s_; }
  const EngineState& state() const { return s_; }

  // The live option record.
  TYomiraOption& option() { return s_.option; }
  const TYomiraOption& option() const { return s_.option; }
  // The annotation notes of the document; their cursor moves with the note shown.
  TPageAnnotation& annotations() { return s_.annotations; }

  int CurrentView() const { return s_.currentPage; }
  void SetCurrentView(int view) { s_.currentPage = view; }
  // Where the next open or relayout lands: one request, which replaces the one before;
  // every relayout resolves it once and clears it (Engine::Relayout).
  void RequestLanding(const Landing& landing) { SetLanding(s_, landing); }
  Landing LandingRequest() const { return LandingOf(s_); }
  // A rate in the document sources' terms: -1 nothing asked, -2 keep the view.
  void SetPendingRate(int rate) { RequestLanding(rate == -2 ? Landing::KeepView() : Landing::AtRate(rate)); }
  // The landing of a relayout of the document shown: the place it keeps in view
  // (PlaceToKeep), else otherwise (a document without text, a view past the end).
  Landing KeepingPlace(const Landing& otherwise = {}) const;
  // The document's saved reading position, where a grid change lands without a place.
  Landing SavedPosition() const;
  // After a layout that was asked to land as asked: a place asked for is kept for the next
  // relayout (steps there and back return to the same view); anything else forgets it.
  void Landed(const Landing& asked);
  // The caption of a text without a title block (UTF-8, the file name without folder).
  void SetDocumentName(std::string name) { s_.documentName = std::move(name); }
  // The document's switches the momentary toggles flip.
  ConvertSwitches& switches() { return s_.switches; }
  // The display lines go (the document is replaced); the kept place goes with them.
  void ClearDisplayLines();
  int ViewCount() const { return s_.option.GetViewCount(s_.displayLines); }
  bool IsLaidOut() const { return s_.documentLoaded && s_.laidOut; }

  // The views got a range (the slider's): a layout exists. A failed load later leaves it
  // set while the document is gone, so the moves also need a laid-out document.
  void SetViewRangeShown() { viewRangeShown_ = true; }
  bool PageMovesAllowed() const { return viewRangeShown_ && IsLaidOut(); }
  // The view a move to the next or the previous view reaches; nothing at the end.
  std::optional<int> NextView() const;
  std::optional<int> PreviousView() const;

  // A view typed by the user: at most the last; nothing for 0 or less.
  std::optional<int> ViewOfTypedPage(int n) const;
  // The 0-based source line the current view begins with (the go-to-line box's default).
  int32_t CurrentSourceLine() const;
  // The view of a typed 1-based source line (limited to the last line); nothing for a line
  // below 1 or one that no display line reaches.
  std::optional<int> ViewOfTypedLine(int64_t line) const;

  // The place the next relayout keeps in view: the one kept by the relayout before while
  // the view still holds it (steps back and forth come back to the same view), else where
  // the current view begins (for a blank view: the gap it stands in). Nothing for a view
  // past the end or a document without elements.
  std::optional<SourcePlace> PlaceToKeep() const;
  // The relayout kept place; ForgetPlace: the document or the view changed otherwise.
  void KeepPlace(const SourcePlace& place) { kept_ = place; }
  void ForgetPlace() { kept_.reset(); }
  // A reload of the open document: the place to keep is held with the source lines it
  // belongs to, and handed on only when the file read again gives the same lines (a
  // changed file goes back to its saved position).
  void HoldPlaceForReload();
  std::optional<SourcePlace> TakeReloadPlace();
  void DropReloadPlace() { reload_.reset(); }

  // The window held on a smaller screen: a fit the reader did not ask for lays the page out
  // smaller, but the layout stored is the one the reader chose. BeginHeldFit before the
  // fit writes into the record, EndHeldFit after; the reader's own change of any of those
  // values (the record no longer holds the fitted ones) ends the hold, and so does
  // DropHeldFit (a refit the reader asked for).
  void BeginHeldFit();
  void EndHeldFit();
  void DropHeldFit() { held_.reset(); }
  // The option record as the settings file keeps it: the layout the reader chose.
  TYomiraOption StoredOption() const;

  // The options the menus show as check marks; handlers set them and the marks follow.
  ReaderOptions options;
  // The reading lists: the history (the current document first), the bookmarks, the
  // folder's files, the page's links and the positions in PageLinks of those the book
  // window lists (checked at every use).
  FileItemList RecentFiles, BookMarks, FileList, PageLinks;
  std::vector<int> LinkList;
  // The tools and filters, and the filter the document was read through (-1 none).
  ToolItemList Tools, Filters;
  int ActiveFilter = -1;
  // The document's code page, whether it was imported from HTML, whether a load runs.
  int DocumentCodePage = 0;
  bool HtmlImported = false;
  bool Loading = false;
  // The page turn: its kind (TPageTurnKind), its frame counter and its frame count.
  int TurnKind = 0;
  int TurnStep = 0;
  int TurnFrames = 0;
  // The window places the settings file keeps: the main window's (before full screen), the
  // open dialogs' (left, top, right, bottom kept as x, y, width, height), the settings
  // dialog's and the book window's, with whether that one came from the file.
  QPoint NormalPos;
  QRect DialogRect;
  QPoint OptionWindowPos;
  QRect BookRect;
  bool BookRectSaved = false;
  // The style the settings file names (UTF-8).
  std::string StyleName;
  // The start parameters of the command line or a forwarded start, until a layout takes
  // their position.
  TParamOption StartParams;
  bool fullScreen = false;
  // Once per window: the command line handled, favorite.dat read, the dialog place restored.
  bool startupArgumentsDone = false;
  bool favoriteColorsLoaded = false;
  bool dialogRectRestored = false;

 private:
  EngineState s_;
  bool viewRangeShown_ = false;
  std::optional<SourcePlace> kept_;
  struct HeldPlace {
    SourcePlace place;
    SourceLines lines;
  };
  std::optional<HeldPlace> reload_;
  // The values a fit to the screen writes.
  struct FitValues {
    int32_t f_size, ruby_size, c_size, v_size;
    bool operator==(const FitValues&) const = default;
  };
  static FitValues FitValuesOf(const TYomiraOption& o) { return {o.f_size, o.ruby_size, o.c_size, o.v_size}; }
  struct HeldFit {
    FitValues stored, fitted;
  };
  std::optional<HeldFit> held_;
  bool HoldStands() const { return held_ && FitValuesOf(s_.option) == held_->fitted; }
};

}  // namespace yomira
