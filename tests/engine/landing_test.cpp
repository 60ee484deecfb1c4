// Where a layout lands: each kind of request on a layout with and without blank views; and
// when a layout must convert again to give the views of a fresh start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/option_defaults.h"
#include "tests/support/recording_host.h"
#include "tests/support/layout_shape.h"
#include "tests/support/test_support.h"

namespace yomira {
namespace {

using test::RecordingHost;
using test::sj;


// Splits the text at each newline; the bytes after the last newline are dropped. So "a\nb" gives
// only "a", "" gives no lines, and a text must end in a newline for its last line to count.
SourceLines Lines(const std::string& bytes) {
  SourceLines lines;
  size_t start = 0;
  for (size_t nl; (nl = bytes.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(bytes.substr(start, nl - start));
  return lines;
}

class LandingTest : public ::testing::Test {
 protected:
  // Each call starts again from the default options, with no cover and with the notation on. It
  // replaces the source lines and converts in full, so every round of a test begins from a fresh
  // layout of its text.
  void Open(const std::string& text) {
    state.option = DefaultOptions();
    state.option.UseCover = 0;
    state.option.ruby_tag = 1;
    state.sourceLines = Lines(text);
    state.documentName = "doc.txt";
    state.documentLoaded = true;
    engine.Relayout(false, true);
  }
  int64_t PerView() const { return LinesPerView(state.option); }
  int Views() const { return state.option.GetViewCount(state.displayLines); }
  bool Blank(int view) const {
    for (int64_t i = (view - 1) * PerView(); i < view * PerView() && i < int64_t(state.displayLines.size()); ++i)
      if (!state.displayLines[size_t(i)].elements.empty()) return false;
    return true;
  }
  // Whether view holds an element with the byte of place.
  bool Holds(int view, const SourcePlace& p) const {
    for (int64_t i = (view - 1) * PerView(); i < view * PerView() && i < int64_t(state.displayLines.size()); ++i)
      for (const TYomiraObject& el : state.displayLines[size_t(i)].elements)
        if (el.first == p.line && el.column <= p.column && p.column < el.column + el.length) return true;
    return false;
  }
  // The first element with bytes after view: its source line and column, {-1, -1} at the end.
  std::pair<int, int> After(int view) const {
    // The scan starts at the first line of the next view, so the view's own text never counts, and
    // it passes over elements of length 0.
    for (int64_t i = view * PerView(); i < int64_t(state.displayLines.size()); ++i)
      for (const TYomiraObject& el : state.displayLines[size_t(i)].elements)
        if (el.length > 0) return {el.first, el.column};
    return {-1, -1};
  }
  // Returns 0 when no view is blank, which the test below reads as a layout without blank views.
  int FirstBlank() const {
    for (int v = 1; v <= Views(); ++v)
      if (Blank(v)) return v;
    return 0;
  }

  // The state is declared first because the host and the engine are built from it, and members are
  // built in declaration order.
  EngineState state;
  RecordingHost host{state};
  Engine engine{state, host, host};
};

TEST_F(LandingTest, EachKindOnALayoutWithAndWithoutBlankViews) {
  const struct {
    const char* name;
    std::string text;
  } layouts[] = {
      {"text only", test::VaryingParagraphs(300, 0)},
      {"leaf breaks", test::VaryingParagraphs(60, 0) + sj(u8"［＃改丁］\n\n［＃改丁］\n") +
                          test::VaryingParagraphs(60, 60) + sj(u8"［＃改丁］\n") + test::VaryingParagraphs(3, 200) +
                          sj(u8"［＃改丁］\n\n\n")},
  };
  for (const auto& layout : layouts) {
    // Each layout is tried on a view with text and, where it has one, on its first blank view.
    for (const bool onBlank : {false, true}) {
      SCOPED_TRACE(std::string(layout.name) + (onBlank ? ", on a blank view" : ", on a view with text"));
      Open(layout.text);
      const int blank = FirstBlank();
      if (onBlank && blank == 0) continue;  // the layout has none
      // Off a blank view the reader stands on the middle view; 10 views give view 6. Either way
      // the view must not be the first one, as the assert checks.
      const int shown = onBlank ? blank : Views() / 2 + 1;
      ASSERT_GT(shown, 1);
      state.currentPage = shown;
      // Both the recorded place and the first text after the view are taken on the first layout,
      // before any request changes it.
      const std::optional<SourcePlace> place = PlaceOfView(state.displayLines, PerView(), shown);
      ASSERT_TRUE(place);
      const std::pair<int, int> next = After(shown);
      // The rate of the view's first display line, so AtRate asks for the very spot this view
      // records.
      const int rate = RateOfLine((shown - 1) * PerView(), int64_t(state.displayLines.size()));

      // The same layout: every kind but a view asked for lands where the reader was.
      const Landing same[] = {Landing{}, Landing::KeepView(), Landing::At(*place), Landing::AtRate(rate)};
      for (const Landing& asked : same) {
        SCOPED_TRACE(int(asked.kind));
        state.currentPage = shown;
        SetLanding(state, asked);
        // SetLanding only stores the request: it reads back unchanged until a relayout resolves
        // it.
        EXPECT_EQ(LandingOf(state), asked);
        engine.Relayout(false, false);
        EXPECT_EQ(state.currentPage, shown);
        EXPECT_EQ(LandingOf(state), Landing{});  // resolved once
      }
      // A view asked for wins over the view being shown: from view shown the relayout goes to view
      // 3.
      SetLanding(state, Landing::AtView(3));
      engine.Relayout(false, false);
      EXPECT_EQ(state.currentPage, 3);

      // Another grid: a place asked for is still in view; the view number alone stays.
      for (const int lines : {11, 23}) {
        SCOPED_TRACE(lines);
        state.option.c_size = 16;
        state.currentPage = 3;
        engine.Relayout(true, true);
        state.currentPage = shown;
        state.option.c_size = lines;
        SetLanding(state, Landing::At(*place));
        engine.Relayout(true, true);
        const int view = state.currentPage;
        if (onBlank) {
          // A blank view of the same gap where the layout has one, else the text after it.
          bool gapHasBlank = false;
          // The gap counts as having a blank view when some blank view is followed by the same
          // first text as the one recorded before.
          for (int v = 1; v <= Views(); ++v) gapHasBlank |= Blank(v) && After(v) == next;
          if (gapHasBlank) {
            EXPECT_TRUE(Blank(view)) << view;
            EXPECT_EQ(After(view), next) << view;
          } else {
            EXPECT_TRUE(Holds(view, SourcePlace{next.first, next.second})) << view;
          }
        } else {
          EXPECT_TRUE(Holds(view, *place)) << view << " of " << Views();
        }
        // With the grid unchanged and no request, a full relayout keeps view 2 shown.
        state.currentPage = 2;
        SetLanding(state, Landing{});
        engine.Relayout(true, true);
        EXPECT_EQ(state.currentPage, 2);
      }
    }
  }
}

TEST_F(LandingTest, ARateOrAViewLandsInAnEmptyDocumentOnItsOnlyView) {
  // With no source lines there is one view, so a rate at the middle or the end, view 1 and no
  // request all land there.
  Open("");
  for (const Landing& asked : {Landing::AtRate(5000), Landing::AtRate(10000), Landing::AtView(1), Landing{}}) {
    SetLanding(state, asked);
    engine.Relayout(false, false);
    EXPECT_EQ(state.currentPage, 1);
  }
}


TEST_F(LandingTest, AChangeOfAValueTheConversionReadsMakesTheLinesStale) {
  // A leaf break pads to a whole view: lines x blocks x pages.
  const std::string text = test::VaryingParagraphs(30, 0) +
                           sj(u8"［＃改丁］\n<img src=\"fig.png\" width=40 height=40>\n") + test::VaryingParagraphs(30, 30);
  // When before is set it is applied and laid out first, so a case can test a change back, as
  // "pages per view, back" goes from 2 to 1. converts is what ConversionStale must report right
  // after the change.
  struct Case {
    const char* name;
    void (*before)(EngineState&);  // laid out with this first, when set
    void (*change)(EngineState&);
    bool converts;
  };
  const Case cases[] = {
      {"pages per view", nullptr, [](EngineState& s) { s.option.Page = 2; }, true},
      {"pages per view, back", [](EngineState& s) { s.option.Page = 2; }, [](EngineState& s) { s.option.Page = 1; },
       true},
      {"blocks", nullptr, [](EngineState& s) { s.option.Colum = 2; }, true},
      {"lines", nullptr, [](EngineState& s) { s.option.c_size = 13; }, true},
      {"characters", nullptr, [](EngineState& s) { s.option.v_size = 44; }, true},
      {"kinsoku", nullptr, [](EngineState& s) { s.option.strict = !s.option.strict; }, true},
      {"switch", nullptr, [](EngineState& s) { s.switches.toRuby = !s.switches.toRuby; }, true},
      {"font, with pictures", [](EngineState& s) { s.option.images = 1; }, [](EngineState& s) { s.option.f_size = 30; },
       true},
      {"font, without pictures", [](EngineState& s) { s.option.images = 0; },
       [](EngineState& s) { s.option.f_size = 30; }, false},
      {"colour", nullptr, [](EngineState& s) { s.option.text_color = 0x123456; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(text);
    if (c.before) {
      c.before(state);
      engine.Relayout(true, true);
    }
    c.change(state);
    // Read before any relayout: true for each setting the cases mark as converting, false for the
    // font size without pictures and for the colour.
    EXPECT_EQ(ConversionStale(state), c.converts);
    // A change that needs no conversion is not laid out again here.
    if (!c.converts) continue;
    engine.Relayout(true, true);
    // After the full relayout the lines match the options again, so the flag clears.
    EXPECT_FALSE(ConversionStale(state));
    // The same views as a fresh start with these settings.
    EngineState fresh;
    // A second engine converts the same lines from scratch with the changed options and switches;
    // the LayoutShape of both layouts must match.
    fresh.option = state.option;
    fresh.switches = state.switches;
    fresh.sourceLines = state.sourceLines;
    fresh.documentName = "doc.txt";
    fresh.documentLoaded = true;
    RecordingHost freshHost{fresh};
    Engine(fresh, freshHost, freshHost).Relayout(false, true);
    EXPECT_EQ(test::LayoutShape(state.displayLines), test::LayoutShape(fresh.displayLines));
  }
}

}  // namespace
}  // namespace yomira
