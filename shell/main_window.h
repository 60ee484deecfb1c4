// The main window, TForm1: it holds the widgets and coordinates. The reader's state lives
// in its ReaderSession, which it shows (the page picture, the bottom bar, the check marks)
// and changes; it runs the start-up, the close and the destruction in their order.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineHost.h"
#include "engine/core/display_line.h"
#include "engine/core/engine.h"
#include "engine/core/option.h"
#include "engine/render/EngineStages.h"
#include "engine/render/RenderHost.h"
#include "engine/render/Renderer.h"
#include "platform/single_instance.h"
#include "sources/document_sources.h"
#include "sources/sources_host.h"
#include "sources/start_params.h"
#include "ui/action.h"
#include "shell/main_menu.h"
#include "shell/book_port.h"
#include "shell/page_slider.h"
#include "shell/reader_session.h"
#include "shell/setup_dialog_port.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/style_store.h"
#include "sources/file_item.h"
#include "sources/html_import.h"
#include "sources/tool_item.h"
#include "sources/web_fetch.h"
#include "windows/url_dialog.h"

class QAction;
class QActionGroup;
class QLabel;
class QProgressBar;
class QTimer;
class QSlider;
class QToolButton;

namespace yomira {

class HintWindow;
class KeyDispatcher;
class ShellEnv;
class TOpenDialogEx;

// A plain area that keeps its mouse presses, so they never reach the window's own handler.
class Panel : public QWidget {
 public:
  explicit Panel(QWidget* parent, const char* name);
  void setColor(QColor c);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// The page image: paints the picture at its top left and hands its presses (the second of
// a double click too) and its mouse moves to the window.
class ImageView : public Panel {
 public:
  explicit ImageView(QWidget* parent);
  void setPicture(const QImage& picture);
  const QImage& picture() const { return picture_; }
  // The page-turn frames paint into the picture in place, then repaint what they changed.
  QImage& picture() { return picture_; }

  std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)> onPress;
  std::function<void(QPoint)> onMove;
  std::function<void()> onLeave;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  QImage picture_;
};

class TForm1 : public QWidget,
               public StartupOps,
               public EngineHost,
               public RenderHost,
               public SourcesHost,
               public PageSliderHost,
               public WebHost,
               public UrlDialogHost {
 public:
  struct Setup {
    ShellEnv* env = nullptr;                      // required
    std::vector<std::string> args;                // command-line arguments (8-bit file names)
    ForwardReceiver* receiver = nullptr;          // frames of other starts; may be null
    std::string dataFolder;                       // settings are loaded from and saved to it
    // Makes the book window; empty: the real one (tests hand in stand-ins).
    std::function<std::unique_ptr<BookWindowPort>(TForm1&)> makeBook;
    // The folder readme.txt is looked for in when the program is not installed; empty: the
    // program's own folder.
    std::string programFolder;
    // The online help address; unset: the one the program was built with. Empty: no help entry.
    std::optional<std::string> helpUrl;
  };
  explicit TForm1(Setup setup);
  ~TForm1() override;

  // False when a start-up URL failed: the window must not be shown.
  bool startedOk() const { return startedOk_; }

  // The reader's state: the window shows it and changes it; tests read it and set a
  // document's state up through it.
  ReaderSession& session() { return session_; }
  const ReaderSession& session() const { return session_; }

  // --- what the window holds, read-only ---
  // True while the settings dialog is being filled (its change signals are not the user's).
  bool fillingDialog() const { return FillingDialog; }
  const std::string& turnSound() const { return TurnSound; }  // the loaded sound file's bytes
  const std::vector<std::string>& styleNames() const { return StyleNames; }
  const QImage& sliderSkin() const { return SliderBitmap; }
  // Whether the page turn's timer runs.
  bool turnRunning() const;

  // Makes a settings model live as the start-up load does: the window places, the check
  // options and their marks, the history, the option record, the shortcuts and the tools
  // (menus are not rebuilt).
  void ApplySettings(const SettingsModel& m);

  ActionCatalogue& actions() { return actions_; }
  MainMenu& mainMenu() { return menu_; }
  KeyDispatcher& keys() { return *keys_; }
  BookWindowPort* book() { return book_.get(); }
  ShellEnv& env() { return *env_; }
  // A part of the window by its design name (its object name), for tests and traces that
  // drive it with real input; null when there is none of that name and type.
  template <class W = QWidget>
  W* child(const char* name) const {
    return findChild<W*>(QString::fromLatin1(name));
  }

  // --- life cycle (the close, the deactivation and forwarded arguments tests drive) ---
  void FormDeactivate();
  void FormClose();
  // Writes the settings file and the key file as the close does, without closing (a
  // desktop session's commit-data request).
  void WriteSettingsNow();
  void EnableActions(bool main, bool book);
  void WMCopyData(const std::string& text);

  // The remembered dialog place (shell/dialog_rect.cpp): saved from the frame when a dialog
  // closes, restored only by the first dialog of the run.
  void SaveDialogRect(QWidget* dialog);
  void RestoreDialogRect(QWidget* dialog);

  // The online help address; empty: no help entry.
  const std::string& HelpUrl() const { return helpUrl_; }

  // --- tools and filters ---
  // Create the missing actions and menu entries (one spare beyond the list) and update all
  // of them from Tools / Filters; the filter of ActiveFilter is checked.
  void BuildToolActions();
  // (BuildFilterActions is under SourcesHost.)
  // Launches tool n on the shown document; nothing for n outside the list.
  void ToolActionExecute(int n);
  // Reopens the current document through filter n; the active filter again: without one.
  void FilterActionExecute(int n);

  // --- page navigation ---
  void TimerAnimateTimer();
  // The view count of the display lines.
  int ViewCount() const;
  // Loads record's page-turn sound into TurnSound and hands it to the player; a sound that
  // cannot be loaded switches UseSound off in record.
  void LoadTurnSound(TYomiraOption& record) override;

  // PageSliderHost.
  bool sliderDocumentReady() override { return IsLaidOut(); }
  int sliderCurrentView() override { return session_.CurrentView(); }
  int sliderViewCount() override { return ViewCount(); }
  void sliderShowView(int view) override { GoToView(view); }
  void sliderShowPageLabel(int view) override { ShowPageLabel(view, ViewCount()); }
  SliderCodes sliderCodes() override {
    const TYomiraOption& o = session_.option();
    return {o.TrackLeft, o.TrackRight, o.TrackMiddle};
  }
  void WMDropFiles(const std::vector<std::string>& paths);
  DocumentSources& sources() { return *sources_; }
  Renderer& renderer() { return *renderer_; }

  // --- the settings dialog (option_dialog.cpp) ---
  // The settings dialog's port, made on first use (its window later still); tests attach
  // their own.
  SetupDialogPort& setupDialog();
  void attachSetupDialog(std::unique_ptr<SetupDialogPort> dialog);
  // Fills the dialog from record, with styleName (the live StyleName when null) in the style
  // box; FillingDialog is true throughout.
  void ShowOptionInDialog(const TYomiraOption& record, const std::string* styleName = nullptr);
  // Reads the dialog into record (the live option record), validates it and makes it live.
  void ApplySetupDialog(TYomiraOption& record);
  void UpdateSetupDependentControls();
  // The text-revise checks from record, the menu entries' own enabled flags (the actions
  // stay enabled, so their keys keep working).
  void SyncTextReviseMenu(const TYomiraOption& record);
  // The dialog's colour lists from favorite.dat in the data folder.
  void LoadFavoriteColors();
  // Rebuilds the style menu from StyleNames.
  void BuildStyleMenu();
  // Styles (shell/style_menu.cpp): the list from the folder, then the menu and the dialog's
  // list; loading one over record (false, with the message and a rescan, when it cannot be
  // read); saving the dialog's values as one.
  void ScanStyles();
  bool EnsureStyleFolder();
  bool LoadStyle(const std::string& name, TYomiraOption& record);
  bool SaveStyle(const std::string& name, const SetupValues& values);
  // Whether name is a listed style whose file is there.
  bool StyleExists(const std::string& name) const;
  std::string StylePath(const std::string& name) const;

  // The model the settings file and the key file are written from.
  SettingsModel CollectSettings() const;

  // --- input bindings (input_bindings.cpp) ---
  // delta: the vertical wheel delta, 120 a notch; partial deltas add up.
  void WheelAction(int delta, Qt::KeyboardModifiers modifiers);
  // The application-wide hook: true when the event was taken.
  bool ApplicationMessage(QObject* watched, QEvent* e);

  // --- border drag (window_resize.cpp) ---
  // The pointer's buttons and Ctrl, as one look at the pointer gives them.
  struct PointerState {
    bool buttonHeld = false;
    bool ctrl = false;
    bool buttonsKnown = true;  // off where only the keyboard can be asked
  };
  // The drag ended (no step for a while): refit the font or the grid, by Ctrl as it was
  // when the button was let go. A button still held postpones the end.
  void WMExitSizeMove();
  // Whether a resize to another size now starts a drag: the short while after the
  // program's own fit, in which the window manager answers it, is over.
  bool OwnFitAnswered() const;
  // Whether a drag's end is waited for (its timer runs).
  bool sizeMoveEndPending() const;
  // In place of the live look at the pointer (tests script it).
  void SetPointerQuery(std::function<PointerState()> query);

  // StartupOps (the command line of the first start).
  void ResetStartParams() override;
  int StartFilter() const override;
  int StartCharCode() const override;
  void SetPendingRate(int rate) override { session_.SetPendingRate(rate); }
  void OpenFileItem(const std::string& path, bool force, int filter, int charCode, bool keepBookSel,
                    bool rebuild) override;
  void OpenDirectory(const std::string& folder, int charCode, int filter) override;
  bool OpenUrl(const std::string& url, int rate) override;
  void ParseParam(const std::string& arg) override;
  bool IsLaidOut() const override { return session_.IsLaidOut(); }
  bool ReopenAtStart() const override;
  void ActionFileRecent0Execute() override;

  // SourcesHost.
  void ShowMessage(const std::string& text) override;
  void Relayout(bool force, bool rebuild) override;
  // A relayout of the document shown, asked for by the reader, that keeps on screen the
  // text the view began with, or for a view without text its place between the text
  // around it; where the document has no text, or none is laid out, it lands as otherwise.
  void RelayoutKeepingPlace(bool geometry, bool rebuild, const Landing& otherwise = {});
  // The settings dialog's reload: the document read again keeps the place when unchanged.
  bool ReopenCurrentKeepingPlace(bool force, int filter);
  void ClearDisplayLines() override;
  void ForceForeground() override;
  bool IsFullScreen() override;
  void ExecuteFullScreen() override;
  void CheckReOpenCharset() override;
  void UpdateRecentMenu() override;
  void SetMomentaryToggles(bool autIndent, bool reWrap, bool toRuby) override;
  void BuildFilterActions() override;
  FileListOrder GetFileListOrder() override;
  void ApplyStyleIndex(int index) override;
  void ApplyStyleName(const std::string& name) override;
  bool BookExists() override { return book_ != nullptr; }
  bool BookVisible() override { return book_ && book_->isVisible(); }
  int BookTabIndex() override { return book_ ? book_->tabIndex() : 0; }
  void ScanFileList(const std::string& folder) override;
  bool LinkListHeld() override { return session_.options.linkListHold; }
  void BuildLinkList() override {
    if (book_) book_->buildLinkList();
  }
  void RefreshBookTab() override;

  // HintHost (of EngineHost and RenderHost alike).
  void hideHint() override;

  // EngineHost.
  void hideStartUpPanel() override;
  void enablePageButtons() override;
  void ShowProgressBar(bool show) override;
  void showTitle(const std::string& titleUtf8) override;
  void ApplyParamPosition(int& currentPage) override;
  void StartPageTurn(int kind) override;
  void UpdateSliderRange(int views) override;
  void RecreatePageSlider() override;
  void progress(int pos, int max) override;
  int progressBarWidth() override;

  // RenderHost.
  QImage loadPicture(const std::string& pathUtf8) override;
  QImage loadResourcePicture(const std::string& name, const std::string& type) override;
  std::string dataFolder() override { return dataFolder_; }
  void setBottomBars(const QImage& slider, const QImage& text, const QImage& menu) override;
  void setPageLabelColour(QRgb colour) override;
  void applyPanelLayout(const PanelLayout& layout) override;
  QSize screenSize() override;
  QPoint mapToScreen(QPoint imagePoint) override;
  void updateSliderPosition(int32_t page, int32_t views) override;
  // "page / views" in the bottom bar.
  void ShowPageLabel(int32_t page, int32_t views) override;
  void setHistoryPosition(int32_t rate) override;
  std::string currentFileName() override;
  QSize hintSize(const std::string& textUtf8, int32_t maxWidth) override;
  QSize cursorSize() override;
  void showHint(const std::string& textUtf8, const QRect& rect) override;

  // WebHost and UrlDialogHost (shell/web_window.cpp).
  std::optional<std::string> PromptUrl(const std::string& proposed) override;
  void SetCaption(const std::string& utf8) override;
  void SetInputEnabled(bool enabled) override;
  bool PumpEvents() override;
  std::vector<std::string> HistoryUrls() override;
  bool StartUpPanelVisible() override;
  void ShowEasterEgg() override;
  WebFetch& web() { return *web_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // --- handlers: the action catalogue, the key dispatcher, the window's events and its
  // own widgets reach them; tests run them through the catalogue ---
  void FormShow();
  void FormActivate();
  void FormDestroy();
  bool BookActive();
  void ActionExitExecute(QObject* sender);
  void ActionWindowPopUpExecute(QObject* sender);
  void ActionOptionFullScreenExecute(QObject* sender);
  void ActionBookExecute(QObject* sender);
  void SpeedButtonMenuClick();
  // The main menu is about to open: hides the hint and greys what cannot run now.
  void PopupMenuMainPopup();

  // Settings and tools dialogs (setup_action.cpp, tools_command.cpp).
  void ActionOptionSetupExecute(QObject* sender);
  void ActionOptionToolsExecute(QObject* sender);

  // File, clipboard and help actions (file_actions.cpp, clipboard_document.cpp,
  // help_actions.cpp).
  // Sets the open dialog's file types from the built-in ones and the filters.
  void BuildOpenFilter();
  void ActionFileOpenExecute(QObject* sender);
  void ActionURLOpenExecute(QObject* sender);
  void MenuFileReOpenClick(QAction* item);
  void ActionOptionRecentClearExecute(QObject* sender);
  void ActionFileToolEditorExecute(QObject* sender);
  void ActionFileToolDirectoryExecute(QObject* sender);
  void ActionFileClipboardOpenExecute(QObject* sender);
  void ActionFileClipboardAddExecute(QObject* sender);
  void ActionHelpReadmeExecute(QObject* sender);
  void ActionHelpOnlineHelpExecute(QObject* sender);
  // readme.txt of the installed program, else the one in the program's folder.
  std::string ReadmePath() const;
  // A file of the data folder by its name.
  std::string DataFilePath(const std::string& name) const;

  // Window and option actions (window_actions.cpp).
  void ActionOptionBookStayOnTopExecute(QObject* sender);
  void ActionWindowAnnotateExecute(QObject* sender);
  void ImageEasterEggClick();

  // Page navigation (navigation.cpp).
  void ActionPageNextExecute(QObject* sender);
  void ActionPageBackExecute(QObject* sender);
  void ActionPageHomeExecute(QObject* sender);
  void ActionPageEndExecute(QObject* sender);
  void ActionPageGotoPageExecute(QObject* sender);
  void ActionPageGotoLineExecute(QObject* sender);
  void ActionPageFileNextExecute(QObject* sender);
  void ActionPageFileBackExecute(QObject* sender);
  // One frame of the running turn; paintNow paints it before returning, else at the next paint.
  void DrawTurnFrame(bool paintNow);
  void SpeedButtonNextClick();
  void SpeedButtonBackClick();

  // The settings dialog and styles (option_dialog.cpp, style_menu.cpp).
  void AddFavoriteColor(const std::string& combo, TColor colour, const std::string& name);
  // A path label's caption for a file name, measured in the dialog's font.
  std::string FitParenText(const std::string& text, int maxWidth);
  void StyleMenuClick(int index);
  std::string StyleFolder() const;
  // What the last fill showed; untouched values read back from it.
  const SetupValues& lastShownSetup() const { return setupShown_; }

  // Input bindings and the border drag (input_bindings.cpp, window_resize.cpp).
  // Runs the click code of the button (left, right, middle; others nothing) with its slot's
  // modifier; x in the page image.
  void MouseClickAction(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x);
  void SideButtonAction(int index);
  void ImageViewMouseMove(int x, int y);
  // A step of the drag: the preview of what its end would give.
  void WMSizing(QSize client);

  // Text-revise toggles (text_revise.cpp).
  void ActionMomentaryAutoIndentExecute(QObject* sender);
  void ActionMomentaryReWrapExecute(QObject* sender);
  void ActionMomentaryToRubyExecute(QObject* sender);
  void ActionStyleTextReviseUseAozoraExecute(QObject* sender);
  void ActionStyleTextReviseParseHTMLExecute(QObject* sender);
  void ActionStyleTextReviseUseCoverExecute(QObject* sender);
  void ActionStyleTextReviseUseAutoIndentExecute(QObject* sender);
  void ActionStyleTextReviseUseYomiraTagExecute(QObject* sender);
  void ActionStyleTextReviseUseStrictExecute(QObject* sender);
  void ActionStyleTextReviseUseReWrapExecute(QObject* sender);
  void ActionStyleTextReviseUseToRubyExecute(QObject* sender);
  void ActionStyleTextReviseReWrapFixedExecute(QObject* sender);
  void ActionStyleTextReviseReWrapCompelExecute(QObject* sender);
  void MenuStyleClick();

  // Layout steps (layout_steps.cpp).
  void ActionWindowRowUpExecute(QObject* sender);
  void ActionWindowRowDownExecute(QObject* sender);
  void ActionWindowColUpExecute(QObject* sender);
  void ActionWindowColDownExecute(QObject* sender);
  void ActionWindowFontUpExecute(QObject* sender);
  void ActionWindowFontDownExecute(QObject* sender);
  void ActionWindowRubyUpExecute(QObject* sender);
  void ActionWindowRubyDownExecute(QObject* sender);

  // The hosts of the book window and the settings dialog keep the lists they show.
  friend class MainBookHost;
  friend class SetupDialog;

  void buildWidgets();
  void buildActions();
  bool FormCreate();
  // Moves the window (never resizing it) so that it can be reached on some screen.
  void KeepOnScreen();
  void popupMainAt(QPoint global);
  // The action's handler becomes fn of this window.
  void bindAction(const char* name, void (TForm1::*fn)(QObject*));
  void bindFileActions();
  void bindWindowActions();
  // Writes the clipboard text as the clipboard document and opens it (clipboard_document.cpp).
  void OpenClipboardText(const std::string& text);
  // A click code's action (page image as the sender); x decides code 3.
  void RunClickCode(int code, int x);
  void bindPageActions();
  void bindInputBindings();
  void bindWindowResize();
  void bindTextReviseActions();
  void bindLayoutSteps();
  // A style toggle: field inverted, the check set from it, relayout when laid out.
  void ToggleStyle(const char* actionName, uint8_t TYomiraOption::*field, bool geometry);
  // A momentary switch of the document inverted, its check set from it, relayout.
  void ToggleMomentary(const char* actionName, bool ConvertSwitches::*field);
  void SetReWrapType(int type, bool geometry);
  // A layout step of field by delta up to limit; grid steps keep the reading position.
  void StepLayout(int32_t TYomiraOption::*field, int delta, int limit, bool grid);
  // Page moves need views with a range and a document that is laid out.
  bool PageMovesAllowed() const;
  // Counts relayouts and cleared lines: a go-to box that comes back to another layout
  // (a document opened or the window resized under it) does nothing.
  uint64_t layoutGeneration_ = 0;
  // Sets the view, draws it and shows it at once.
  void GoToView(int view);
  void DrawSpread();
  void PlayTurnSound();
  void OpenNeighbourFile(int direction);
  void BuildRunTimeActions(bool filters);
  // The RunFilter hook of the sources: the external filters with their bounds.
  decltype(DocumentSources::RunFilter) MakeFilterRunner();

  // --- fields (what the program owns) ---
  // The reader's state; the window shows it.
  ReaderSession session_;
  int HintWidth = 0;
  std::vector<std::string> StyleNames;
  std::string TurnSound;
  QImage SliderBitmap;
  bool FillingDialog = false;
  // Empties LinkList before PageLinks, so nothing refers to a freed entry, then lets the
  // book window repaint its list.
  void ClearPageLinks() {
    session_.LinkList.clear();
    session_.PageLinks.clear();
    RefreshBookTab();
  }
  TOpenDialogEx* OpenDialogExText = nullptr;
  // The page-turn timer: single-shot, 10 ms, restarted by each tick that is not the last.
  QTimer* TimerAnimate = nullptr;
  // Annotation notes and the resize preview.
  HintWindow* HintWindow_ = nullptr;
  // Looks at the pointer while a drag runs, from its first step to its end.
  QTimer* TimerSizeMoveEnd = nullptr;
  QElapsedTimer sizeMoveStep_;  // since the drag's last step
  std::function<PointerState()> queryPointer;
  // What the looks of the drag saw: Ctrl at the last look that found a button down and at
  // the first look after it that found them all up (the release lies between the two); a
  // drag whose first look finds them up was over before its first step.
  struct DragWatch {
    bool seenDown = false;
    bool ctrlDown = false;
    std::optional<bool> ctrlUp;
  };
  DragWatch dragWatch_;
  PointerState LookAtPointer();
  // The client size a fit may take on the available area; an empty size: no limit known.
  QSize RoomOnScreen() const;
  // Before a layout: a page that would reach past the screen is fitted to the room there,
  // by the plain drag's mode. hold: the reader did not ask for it, the layout stored stays
  // (ReaderSession::BeginHeldFit); otherwise the record keeps the fit.
  void FitLayoutToScreen(bool hold);
  // The resize mode's fit of the option record to a client size; whether the grid changed.
  bool FitOptionToClient(int mode, QSize client);
  ShellEnv* env_;
  std::vector<std::string> args_;
  ForwardReceiver* receiver_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<EngineStages> stages_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<DocumentSources> sources_;
  std::unique_ptr<WebFetch> web_;
  // Makes web_ and fills the OpenUrl hook (shell/web_window.cpp).
  void CreateWebFetch();
  std::unique_ptr<HtmlImport> htmlImport_;
  std::string dataFolder_;
  std::function<std::unique_ptr<BookWindowPort>(TForm1&)> makeBook_;
  std::string programFolder_;
  std::string helpUrl_;
  QString lastOpenFolder_;  // where the open dialog was last closed
  ActionCatalogue actions_;
  MainMenu menu_;
  KeyDispatcher* keys_ = nullptr;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<BookWindowPort> book_;
  std::unique_ptr<SetupDialogPort> setup_;
  SetupValues setupShown_;
  std::vector<StyleEntry> StyleEntries_;  // StyleNames with the file each was found under
  std::vector<QAction*> styleItems_;
  QActionGroup* styleGroup_ = nullptr;
  bool setupFilled_ = false;
  bool startedOk_ = true;
  bool shownOnce_ = false;
  bool closed_ = false;
  bool destroyed_ = false;
  bool maximisePending_ = false;
  int toolActionCount_ = 0;    // tool actions made so far; they live for the run
  int filterActionCount_ = 0;
  QActionGroup* filterGroup_ = nullptr;
  int wheelRest_ = 0;  // the part of a notch not yet turned into a step
  std::unique_ptr<QObject> appHook_;
  // The program's own fit of the window: while it runs and a short while after (the window
  // manager's answer), resize events start no drag.
  QElapsedTimer fitClock_;
  QElapsedTimer progressPainted_;  // since the bar was last painted during a layout
  QSize fitSize_;

  // Components, named as the window's design names them (their object names too).
  Panel* PanelBase = nullptr;
  Panel* PanelView = nullptr;
  ImageView* ImageView_ = nullptr;
  Panel* PanelStartUp = nullptr;
  QLabel* ImageIcon = nullptr;
  QLabel* LabelVersion = nullptr;
  QLabel* ImageEasterEgg = nullptr;
  Panel* PanelBottomBase = nullptr;
  Panel* PanelBottomText = nullptr;
  QLabel* LabelPage = nullptr;
  Panel* PanelBottomCenter = nullptr;
  PageSlider* UxTrackBarPage = nullptr;
  QProgressBar* ProgressBarPage = nullptr;
  Panel* PanelBottomMenu = nullptr;
  QToolButton* SpeedButtonMenu = nullptr;
  QToolButton* SpeedButtonNext = nullptr;
  QToolButton* SpeedButtonBack = nullptr;
};

// The window caption for a document title: "[" + title + "] - yomira".
std::string MainCaption(const std::string& title);

}  // namespace yomira
