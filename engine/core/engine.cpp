#include "engine/core/engine.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/special_lines.h"
#include "platform/color.h"

namespace yomira {

Engine::Engine(EngineState& state, EngineHost& host, RenderStages& stages)
    : state_(state), host_(host), stages_(stages) {}

Landing LandingOf(const EngineState& s) {
  if (s.pendingView > 0) return Landing::AtView(s.pendingView);
  if (s.pendingPlace) return Landing::At(*s.pendingPlace);
  if (s.pendingRate >= 0) return Landing::AtRate(s.pendingRate);
  return s.pendingRate == -2 ? Landing::KeepView() : Landing{};
}

void SetLanding(EngineState& s, const Landing& l) {
  s.pendingView = l.kind == Landing::kView ? l.value : 0;
  s.pendingPlace.reset();
  if (l.kind == Landing::kPlace) s.pendingPlace = l.place;
  s.pendingRate = l.kind == Landing::kRate ? l.value : l.kind == Landing::kKeepView ? -2 : -1;
}

int32_t LandingView(const Landing& l, const DisplayLines& lines, int64_t perView, int32_t shown) {
  int32_t view = shown;
  switch (l.kind) {
    case Landing::kPlace:
      if (const int32_t v = ViewOfPlace(lines, perView, l.place); v > 0) view = v;
      break;
    case Landing::kRate:
      // The way back from a recorded position: the same view in the same layout.
      view = ViewOfRate(static_cast<int64_t>(lines.size()), perView, l.value);
      break;
    case Landing::kView:
      view = l.value;
      break;
    case Landing::kNone:
    case Landing::kKeepView:
      break;
  }
  return std::max(view, 1);
}

bool ConversionStale(const EngineState& s) {
  return s.convertedWith && !(*s.convertedWith == ConvertInputsOf(s.option, s.switches));
}

void Engine::Relayout(bool geometry, bool rebuild) {
  EngineState& s = state_;
  if (!s.documentLoaded) return;
  // "Never set up" and the steps that depend on it refer to the state before this call.
  const bool firstTime = !s.laidOut;
  const bool heavy = firstTime || geometry || rebuild;
  const TYomiraOption& o = s.option;

  host_.hideHint();
  host_.hideStartUpPanel();
  host_.enablePageButtons();
  if (heavy) host_.ShowProgressBar(true);
  // The bar stands in the slider's place: it must go also when a step throws.
  struct ProgressBarShown {
    EngineHost& host;
    bool shown;
    void hide() {
      if (shown) host.ShowProgressBar(false);
      shown = false;
    }
    ~ProgressBarShown() { hide(); }
  } progressBar{host_, heavy};

  if (firstTime || geometry) {
    s.annotations.SetSize(o.v_size, o.c_size, o.Page, o.Colum);
    stages_.FitWindowToLayout();
    stages_.BuildBackground();
    host_.RecreatePageSlider();
    s.laidOut = true;
  }

  if (rebuild) {
    SpecialLines hooks;
    ConvertResult result = Converter(o, s.sourceLines, s.switches)
                               .ConvertText(s.documentName, [this](int pos, int max) { host_.progress(pos, max); },
                                            &hooks, host_.progressBarWidth());
    s.displayLines = std::move(result.lines);
    s.delimiterWidth = result.delimiterWidth;
    s.convertedWith = ConvertInputsOf(o, s.switches);
    host_.showTitle(result.title);
  }

  const int32_t views = o.GetViewCount(s.displayLines);
  s.viewLines = LinesPerView(o);
  if (heavy) host_.UpdateSliderRange(views);

  stages_.LoadEmphasisMarks();
  // The layers get colours to draw with: system colours are resolved here.
  TextLayer body{o.font_family, o.bold != 0, o.f_size, ColorToRgb(o.text_color), ColorToRgb(o.back_color)};
  if (o.bg_image) {
    const TColor pixel = stages_.backgroundPixel(o.yohaku_w, 0);
    if (pixel != RenderStages::kNoPixel) body.backColor = pixel;
  }
  const TextLayer ruby{o.font_family, o.bold != 0, o.ruby_size, ColorToRgb(o.ruby_color), body.backColor};
  stages_.setTextLayers(body, ruby);

  // Where the layout lands, in one step: a place or a view asked for, the start parameters
  // over it, and a rate asked for over both unless the start parameters took its place
  // (they clear it).
  const Landing asked = LandingOf(s);
  if (asked.kind != Landing::kRate) s.currentPage = LandingView(asked, s.displayLines, s.viewLines, s.currentPage);
  s.pendingView = 0;
  s.pendingPlace.reset();
  host_.ApplyParamPosition(s.currentPage);
  s.currentPage = LandingView(Landing::AtRate(s.pendingRate), s.displayLines, s.viewLines, s.currentPage);
  s.pendingRate = -1;

  stages_.DrawSpread();
  progressBar.hide();
  host_.StartPageTurn(0);
}

}  // namespace yomira
