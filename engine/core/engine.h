// The relayout driver: the single entry into the typesetting engine. It converts the
// source lines, sizes the annotation map, places the reading position and asks the
// window (EngineHost) and the drawing side (RenderStages) for the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/EngineHost.h"
#include "engine/core/RenderStages.h"
#include "engine/core/annotation_map.h"
#include "engine/core/convert.h"
#include "engine/core/display_line.h"
#include "engine/core/option.h"
#include "engine/core/source_place.h"

namespace yomira {

// The engine's part of the main window's state; the main window owns it.
struct EngineState {
  TYomiraOption option;
  SourceLines sourceLines;
  DisplayLines displayLines;
  TPageAnnotation annotations;
  ConvertSwitches switches;
  std::string documentName;  // UTF-8, without folder: the caption when the text has no legend
  int delimiterWidth = 2;    // ruby delimiter width of the last conversion
  int currentPage = 1;       // the view shown, 1-based
  // Where the next layout lands, one request at a time (Landing, SetLanding): a rate (the
  // document sources write it as they open: -1 nothing asked, -2 keep the view), a place
  // of the text, or a view. Consumed by every relayout.
  int pendingRate = -1;
  std::optional<SourcePlace> pendingPlace;
  int pendingView = 0;
  // What the display lines were last converted with (ConversionStale).
  std::optional<ConvertInputs> convertedWith;
  // Display lines a view held at the last relayout: the views the reader sees, while the
  // option record may already hold the numbers of the next layout.
  int64_t viewLines = 0;
  bool documentLoaded = false;
  bool laidOut = false;      // the geometry-dependent set-up has been done once
};

// Where a layout lands.
struct Landing {
  enum Kind : uint8_t {
    kNone,      // nothing asked: a relayout keeps the view, an open takes the saved position
    kKeepView,  // the view shown stays, for an open too (a reload)
    kPlace,     // the view that holds place; the view shown where none does
    kRate,      // the view a recorded reading position leads back to (ViewOfRate)
    kView,      // view (the drawing lowers one past the end to the last)
  };
  Kind kind = kNone;
  SourcePlace place;
  int32_t value = 0;  // the rate or the view

  static Landing KeepView() { return {kKeepView, {}, 0}; }
  static Landing At(const SourcePlace& p) { return {kPlace, p, 0}; }
  // A negative rate asks nothing.
  static Landing AtRate(int32_t rate) { return rate >= 0 ? Landing{kRate, {}, rate} : Landing{}; }
  static Landing AtView(int32_t view) { return view > 0 ? Landing{kView, {}, view} : Landing{}; }
  bool operator==(const Landing&) const = default;
};

// The request the state holds, and the request set whole (the other kinds cleared).
Landing LandingOf(const EngineState& state);
void SetLanding(EngineState& state, const Landing& landing);

// The view (1-based) a layout of lines, perView lines a view, lands on for request, shown
// being the view shown before it.
int32_t LandingView(const Landing& request, const DisplayLines& lines, int64_t perView, int32_t shown);

// A value the conversion reads changed since the display lines were made (pages per view
// pad a break to a whole view): a layout must convert again to give the views a fresh
// start with the same settings gives.
bool ConversionStale(const EngineState& state);

class Engine {
 public:
  Engine(EngineState& state, EngineHost& host, RenderStages& stages);

  // geometry: the layout numbers or the window changed. rebuild: convert the source lines
  // again. Does nothing while no document is loaded.
  void Relayout(bool geometry, bool rebuild);

 private:
  EngineState& state_;
  EngineHost& host_;
  RenderStages& stages_;
};

}  // namespace yomira
