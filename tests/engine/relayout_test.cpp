/*
 * Drives Engine::Relayout through a RecordingHost that logs every host call as a string, so most
 * tests compare the exact call sequence. The first flag refits the geometry and the second
 * converts the source lines. A first call on a document not yet laid out sets up the geometry even
 * with both flags false, while later calls with both false only redraw. Other tests cover how a
 * pending rate or a start parameter picks the view, the bounds of the annotation map and the text
 * layer colours. One more checks that the progress bar is hidden again when a conversion throws.
 */
#include <gtest/gtest.h>

#include <new>

#include "engine/core/engine.h"
#include "engine/core/option_defaults.h"
#include "tests/support/recording_host.h"
#include "tests/support/test_support.h"

namespace yomira {
namespace {

using test::RecordingHost;
using test::sj;

// The setTextLayers call that the default options produce, with the default back colour. Tests
// that keep the defaults compare it verbatim.
const std::string kLayers =
    "setTextLayers body=\"@HGｺﾞｼｯｸE\" 14 bold=0 text=$00000000 back=$00F0FAFF "
    "ruby=\"@HGｺﾞｼｯｸE\" 8 bold=0 text=$00000080 back=$00F0FAFF";

// A loaded document of n text lines, one display line each.
class RelayoutTest : public ::testing::Test {
 protected:
  // Load only fills the state; nothing is laid out until Relayout runs, so laidOut stays false.
  void Load(int n) {
    state.option = DefaultOptions();
    state.option.UseCover = 0;
    state.sourceLines.assign(static_cast<size_t>(n), sj(u8"あ"));
    state.documentName = "doc.txt";
    state.documentLoaded = true;
  }
  // Converted and laid out once; the recorded calls start afresh.
  void LayOut(int n) {
    Load(n);
    engine.Relayout(false, true);
    // Clearing the log after the first layout lets each test see only the calls of its own
    // Relayout.
    host.calls.clear();
  }

  EngineState state;
  RecordingHost host{state};
  Engine engine{state, host, host};
};

TEST_F(RelayoutTest, NothingHappensWithoutADocument) {
  // Without a loaded document Relayout returns before any host call. A pending rate and a page of
  // 0 are left as they were.
  Load(3);
  state.documentLoaded = false;
  state.pendingRate = 5000;
  state.currentPage = 0;
  engine.Relayout(true, true);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_FALSE(state.laidOut);
  EXPECT_TRUE(state.displayLines.empty());
  EXPECT_EQ(state.pendingRate, 5000);
  EXPECT_EQ(state.currentPage, 0);
}

TEST_F(RelayoutTest, FirstCallSetsUpTheGeometryWithoutConverting) {
  Load(3);
  // Nothing has been laid out yet, so this call with both flags false still fits the window,
  // builds the background and recreates the slider. With no conversion there are no display lines,
  // so the slider range is 0.
  engine.Relayout(false, false);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"hideHint", "hideStartUpPanel", "enablePageButtons",
                                                  "ShowProgressBar 1", "FitWindowToLayout", "BuildBackground",
                                                  "RecreatePageSlider", "UpdateSliderRange 0", "LoadEmphasisMarks",
                                                  kLayers, "ApplyParamPosition", "DrawSpread 1",
                                                  "ShowProgressBar 0", "StartPageTurn 0"}));
  EXPECT_TRUE(state.laidOut);
  EXPECT_TRUE(state.displayLines.empty());
  // The map is sized (64, 16, 1, 1): a line holds 64 + 3 cells, a block 16 lines.
  EXPECT_EQ(state.annotations.Add(66, 15, 2, "x", 1, 1), 0);
  int32_t index = -1;
  EXPECT_EQ(state.annotations.Get(66, 15, 0, 0, index), "x");
  EXPECT_EQ(state.annotations.Get(0, 16, 0, 0, index), "");
  EXPECT_EQ(state.annotations.Get(67, 0, 0, 0, index), "");
}

TEST_F(RelayoutTest, RebuildConvertsAndReportsTheCaption) {
  LayOut(20);
  state.sourceLines.assign(40, sj(u8"い"));
  // Only the source changed, so there is no window fit and no slider rebuild. 40 lines at 16 a
  // view make 3 views, which is the slider range. With no title lines the caption is the document
  // name.
  engine.Relayout(false, true);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"hideHint", "hideStartUpPanel", "enablePageButtons",
                                                  "ShowProgressBar 1", "progress 40/40", "showTitle doc.txt",
                                                  "UpdateSliderRange 3", "LoadEmphasisMarks", kLayers,
                                                  "ApplyParamPosition", "DrawSpread 1", "ShowProgressBar 0",
                                                  "StartPageTurn 0"}));
  EXPECT_EQ(state.displayLines.size(), 40u);
  // Plain text gets a delimiter width of 2; the HTML-imported test below gets 4.
  EXPECT_EQ(state.delimiterWidth, 2);
}

TEST_F(RelayoutTest, RebuildUsesTheSpecialLines) {
  Load(0);
  state.sourceLines = {sj(u8"題名"), sj(u8"著者"), std::string(55, '-'), sj(u8"凡例"), std::string(55, '-'),
                       sj(u8"猫が［＃「猫」に傍点］")};
  // The title block and the hidden legend fill the first 16 display lines. The text line opens the
  // second view at index 16 and carries the emphasis its note asked for.
  engine.Relayout(false, true);
  EXPECT_TRUE(host.Called("showTitle 題名 / 著者"));
  ASSERT_EQ(state.displayLines.size(), 17u);
  EXPECT_EQ(state.displayLines[16].elements.at(0).emphasis, 1);
}

TEST_F(RelayoutTest, HtmlImportedDocumentsUseTheWideDelimiters) {
  Load(1);
  state.switches.htmlImported = true;
  engine.Relayout(false, true);
  EXPECT_EQ(state.delimiterWidth, 4);
}

TEST_F(RelayoutTest, GeometryChangeRefitsWithoutConverting) {
  LayOut(20);
  state.option.v_size = 40;
  state.option.c_size = 10;
  // 20 lines at 10 a view make 2 views. The new grid refits the window, background and slider
  // without converting.
  engine.Relayout(true, false);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"hideHint", "hideStartUpPanel", "enablePageButtons",
                                                  "ShowProgressBar 1", "FitWindowToLayout", "BuildBackground",
                                                  "RecreatePageSlider", "UpdateSliderRange 2", "LoadEmphasisMarks",
                                                  kLayers, "ApplyParamPosition", "DrawSpread 1",
                                                  "ShowProgressBar 0", "StartPageTurn 0"}));
  int32_t index = -1;
  // With 40 cells a line the last cell is 42, and with 10 lines the last line is 9, matching 64 +
  // 2 and 15 above.
  state.annotations.Add(42, 9, 2, "x", 1, 1);
  EXPECT_EQ(state.annotations.Get(42, 9, 0, 0, index), "x");
  EXPECT_EQ(state.annotations.Get(0, 10, 0, 0, index), "");
}

TEST_F(RelayoutTest, PlainRefreshOnlyRedraws) {
  LayOut(20);
  // On a laid-out document both flags false skip the progress bar, the window and the slider, but
  // still redraw the spread and start the page turn.
  engine.Relayout(false, false);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"hideHint", "hideStartUpPanel", "enablePageButtons",
                                                  "LoadEmphasisMarks", kLayers, "ApplyParamPosition",
                                                  "DrawSpread 1", "StartPageTurn 0"}));
}

TEST_F(RelayoutTest, PendingRatePlacesTheViewOnce) {
  LayOut(140);  // 9 views of 16 lines
  ASSERT_EQ(state.option.GetViewCount(state.displayLines), 9);
  struct Case {
    int rate, page;
  } cases[] = {{5000, 5}, {10000, 9}, {0, 1}, {9999, 9}, {-1, 9}, {20000, 9}, {5714, 6}, {5713, 6}};
  for (const Case& c : cases) {
    state.pendingRate = c.rate;
    engine.Relayout(false, false);
    EXPECT_EQ(state.currentPage, c.page) << c.rate;
    // Each rate is used once: after placing the view the pending rate goes back to -1.
    EXPECT_EQ(state.pendingRate, -1);
  }
  EXPECT_TRUE(host.Called("DrawSpread 5"));
}

TEST_F(RelayoutTest, RateArithmeticHasRoomForLongDocuments) {
  Load(0);
  state.option.c_size = 1;  // one line a view
  // Display lines are set by hand with laidOut true, so this call only resolves the rate.
  state.laidOut = true;
  state.displayLines.resize(300000);
  state.pendingRate = 9999;
  engine.Relayout(false, false);
  // 300000 * 9999 is 2999700000, past the 32-bit signed range, so the arithmetic needs a wider
  // type. The result is 300000 * 9999 / 10000 + 1 = 299971.
  EXPECT_EQ(state.currentPage, 299971);
}

TEST_F(RelayoutTest, CurrentPageNeverDropsBelowOne) {
  Load(0);
  state.pendingRate = 5000;
  engine.Relayout(false, false);  // no display lines at all
  EXPECT_EQ(state.currentPage, 1);
  state.currentPage = 0;
  engine.Relayout(false, false);
  EXPECT_EQ(state.currentPage, 1);
  state.currentPage = -7;
  host.calls.clear();
  engine.Relayout(false, false);
  // Even from page -7 the spread drawn is 1.
  EXPECT_EQ(host.Named("DrawSpread"), std::vector<std::string>{"DrawSpread 1"});
}

TEST_F(RelayoutTest, StartParametersApplyBeforeThePendingRate) {
  LayOut(140);
  // The host's start page sets the view. When a pending rate is also set the rate wins, so it is
  // applied after the start page.
  host.paramPage = 7;
  engine.Relayout(false, false);
  EXPECT_EQ(state.currentPage, 7);
  host.paramPage = 3;
  state.pendingRate = 5000;
  engine.Relayout(false, false);
  EXPECT_EQ(state.currentPage, 5);
}

TEST_F(RelayoutTest, TextLayersTakeTheBackgroundPixelWithABackgroundImage) {
  LayOut(3);
  state.option.text_color = 0x00112233;
  state.option.ruby_color = 0x00445566;
  state.option.bold = 1;
  state.option.f_size = 20;
  state.option.ruby_size = 10;
  state.option.yohaku_w = 31;
  engine.Relayout(false, false);
  // Without a background image no pixel is read and both layers keep the default back colour.
  EXPECT_TRUE(host.Named("backgroundPixel").empty());
  EXPECT_EQ(host.Named("setTextLayers"),
            std::vector<std::string>{"setTextLayers body=\"@HGｺﾞｼｯｸE\" 20 bold=1 text=$00112233 back=$00F0FAFF "
                                     "ruby=\"@HGｺﾞｼｯｸE\" 10 bold=1 text=$00445566 back=$00F0FAFF"});

  state.option.bg_image = 1;
  host.pixel = 0x00123456;
  host.calls.clear();
  engine.Relayout(false, false);
  // With a background image the host is asked for the pixel at x 31, the yohaku_w value, and y 0.
  // Both layers take that pixel as their back colour.
  EXPECT_EQ(host.Named("backgroundPixel"), std::vector<std::string>{"backgroundPixel 31 0"});
  EXPECT_EQ(host.Named("setTextLayers"),
            std::vector<std::string>{"setTextLayers body=\"@HGｺﾞｼｯｸE\" 20 bold=1 text=$00112233 back=$00123456 "
                                     "ruby=\"@HGｺﾞｼｯｸE\" 10 bold=1 text=$00445566 back=$00123456"});

  // No background bitmap to read: the back colour stands.
  host.pixel = RenderStages::kNoPixel;
  host.calls.clear();
  engine.Relayout(false, false);
  EXPECT_NE(host.Named("setTextLayers").at(0).find("back=$00F0FAFF ruby"), std::string::npos);
}

// A conversion that throws (in practice only out of memory on a huge text) must not leave
// the progress bar standing where the slider belongs.
TEST(RelayoutFailure, AThrowingStepStillPutsTheSliderBack) {
  struct ThrowingHost : test::RecordingHost {
    using RecordingHost::RecordingHost;
    // progress is called during conversion, so throwing there breaks the conversion off midway.
    void progress(int, int) override { throw std::bad_alloc(); }
  };
  EngineState state;
  state.option = DefaultOptions();
  state.sourceLines.assign(3, sj(u8"あ"));
  state.documentLoaded = true;
  ThrowingHost host{state};
  Engine engine{state, host, host};
  // The exception still reaches the caller, and the log must show the bar shown and then hidden.
  EXPECT_THROW(engine.Relayout(false, true), std::bad_alloc);
  EXPECT_EQ(host.Named("ShowProgressBar"), (std::vector<std::string>{"ShowProgressBar 1", "ShowProgressBar 0"}));
}

TEST(RelayoutHosts, ConvertsWithoutDrawing) {
  EngineState state;
  state.option = DefaultOptions();
  state.sourceLines = {sj(u8"あ")};
  state.documentLoaded = true;
  // A rate of 10000 on a one-line document must land on its only view, with nothing drawn.
  state.pendingRate = 10000;
  // The tracing host draws nothing and has no background bitmap.
  TraceHost host;
  Engine engine(state, host, host);
  engine.Relayout(false, true);
  EXPECT_EQ(state.displayLines.size(), 1u);
  EXPECT_EQ(state.currentPage, 1);  // the end of the document is its last view
  EXPECT_EQ(host.backgroundPixel(0, 0), RenderStages::kNoPixel);
}

}  // namespace
}  // namespace yomira
