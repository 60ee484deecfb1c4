// Every relayout of the open document keeps on screen the text its view began with: the
// settings dialog, a style, the toggles, the layout steps and the wheel's font steps.
#include <QApplication>
#include <QCheckBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "shell/setup_dialog.h"
#include "engine/core/source_place.h"
#include "sources/history.h"
#include "tests/shell/recording_form.h"
#include "windows/controls/ux_spin_edit.h"
#include "windows/settings/settings_dialog.h"

namespace yomira {
namespace {

using test::RecordingForm;

// Paragraphs of 5 to 57 characters: most views begin inside a paragraph, and a relayout
// moves the places of every view.
std::string Novel(int paragraphs) {
  std::u8string text;
  const std::u8string kana = u8"あいうえおかきくけこさしすせそたちつてと";
  for (int i = 0; i < paragraphs; ++i) {
    text += u8"第";
    const std::string num = std::to_string(i + 1);
    text += std::u8string(num.begin(), num.end());
    const int n = 5 + (i * 37 + i * i) % 53;
    for (int k = 0; k < n; ++k) text += kana.substr(static_cast<size_t>(k % 20) * 3, 3);
    text += u8"。\n";
  }
  return test::sj(text);
}

// A hard-wrapped text: paragraphs of four lines of 20 characters and a short last line.
std::string HardWrapped(int paragraphs) {
  std::u8string text;
  const std::u8string line = u8"あいうえおかきくけこさしすせそたちつてと";
  for (int i = 0; i < paragraphs; ++i) {
    for (int k = 0; k < 4; ++k) text += line + u8"\n";
    const std::string num = std::to_string(i + 1);
    text += u8"第" + std::u8string(num.begin(), num.end()) + u8"段。\n";
  }
  return test::sj(text);
}

struct Place {
  int line, column;
};

// The first text element of the view shown, found here without the program's own search.
Place FirstTextOfView(const TForm1& f) {
  const int64_t per = int64_t{f.session().option().c_size} * f.session().option().Colum * f.session().option().Page;
  for (int64_t i = (f.session().CurrentView() - 1) * per; i < f.session().CurrentView() * per && i < int64_t(f.session().state().displayLines.size()); ++i)
    for (const TYomiraObject& el : f.session().state().displayLines[size_t(i)].elements)
      if (el.kind == kText) return {el.first, el.column};
  return {-1, -1};
}

// Whether the view shown holds the byte of place.
bool ViewHolds(const TForm1& f, Place p) {
  const int64_t per = int64_t{f.session().option().c_size} * f.session().option().Colum * f.session().option().Page;
  for (int64_t i = (f.session().CurrentView() - 1) * per; i < f.session().CurrentView() * per && i < int64_t(f.session().state().displayLines.size()); ++i)
    for (const TYomiraObject& el : f.session().state().displayLines[size_t(i)].elements)
      if (el.first == p.line && el.column <= p.column && p.column < el.column + el.length) return true;
  return false;
}

// The elements of a layout by display line, as the test sees them: spans of bytes with a length.
int64_t LinesAView(const TForm1& f) {
  const TYomiraOption& o = f.session().option();
  return int64_t{o.c_size} * o.Colum * o.Page;
}

bool ViewIsBlank(const TForm1& f, int view) {
  const DisplayLines& lines = f.session().state().displayLines;
  const int64_t per = LinesAView(f);
  for (int64_t i = (view - 1) * per; i < view * per && i < int64_t(lines.size()); ++i)
    if (!lines[size_t(i)].elements.empty()) return false;
  return true;
}

// The first element (with bytes) after view, as a place; {-1, -1} at the end of the book.
Place FirstAfterView(const TForm1& f, int view) {
  const DisplayLines& lines = f.session().state().displayLines;
  for (int64_t i = view * LinesAView(f); i < int64_t(lines.size()); ++i)
    for (const TYomiraObject& el : lines[size_t(i)].elements)
      if (el.length > 0) return {el.first, el.column};
  return {-1, -1};
}

bool Covers(const TYomiraObject& el, Place p) { return el.first == p.line && el.column <= p.column && p.column < el.column + el.length; }

// The first element after view covers the byte of p (the end of the book for {-1, -1}).
bool FirstAfterViewIs(const TForm1& f, int view, Place p) {
  const DisplayLines& lines = f.session().state().displayLines;
  for (int64_t i = view * LinesAView(f); i < int64_t(lines.size()); ++i)
    for (const TYomiraObject& el : lines[size_t(i)].elements)
      if (el.length > 0) return Covers(el, p);
  return p.line < 0;
}

int FirstBlankView(const TForm1& f) {
  for (int v = 1; v <= f.ViewCount(); ++v)
    if (ViewIsBlank(f, v)) return v;
  return 0;
}

// Text, a page break, a blank line and an illustration that starts a page of its own: the
// page between is blank.
std::string PageBreakBeforeIllustration() {
  return Novel(80) + test::sj(u8"［＃改ページ］\n\n［＃挿絵（fig.png）入る］\n") + Novel(80);
}
// Text, a page break and blank lines: the book ends with a blank view.
std::string BlankViewAtTheEnd() { return Novel(80) + test::sj(u8"［＃改ページ］\n\n\n"); }

// The settings dialog of f, made and shown as the setup action shows it.
TForm2* ShowSetupDialog(RecordingForm& f) {
  f.attachSetupDialog(MakeSetupDialog(f));
  f.actions().at("ActionOptionSetup").run(nullptr);
  return SetupDialogWindow(f.setupDialog());
}

class KeepPlace : public test::FormFixture {
 protected:
  std::unique_ptr<RecordingForm> AtView(int view, const std::string& text) {
    auto f = Make();
    f->session().option().ruby_tag = 1;
    f->session().option().re_wrap = 0;
    f->SetMomentaryToggles(false, false, false);
    OpenBytes(*f, "novel.txt", text);
    f->sliderShowView(view);
    EXPECT_EQ(f->session().CurrentView(), view);
    return f;
  }
  void Style(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(home_.path() / "Style");
    std::ofstream(home_.path() / "Style" / (name + ".ini"), std::ios::binary) << text;
  }
  struct Trigger {
    const char* name;
    std::function<void(RecordingForm&)> run;
  };
  // Every road to a relayout of the open document.
  std::vector<Trigger> Triggers() {
    auto action = [](const char* name) { return [name](RecordingForm& f) { f.actions().at(name).run(nullptr); }; };
    auto dialog = [](const char* spin, int value) {
      return [spin, value](RecordingForm& f) {
        TForm2* d = ShowSetupDialog(f);
        ASSERT_NE(d, nullptr);
        d->spin(spin)->setText(QString::number(value));
        d->ButtonApplyClick();
        d->hide();
      };
    };
    return {
        {"dialog: two pages", dialog("SpinEditViewPage", 2)},
        {"dialog: font 20", dialog("SpinEditFontSize", 20)},
        {"dialog: 30 characters", dialog("SpinEditRows", 30)},
        {"dialog: reload", [](RecordingForm& f) {
           // A notation switch reads the document again, here with another grid.
           TForm2* d = ShowSetupDialog(f);
           ASSERT_NE(d, nullptr);
           d->check("CheckBoxParseHTML")->click();
           d->spin("SpinEditRows")->setText(QString::number(27));
           d->ButtonOKClick();
           ASSERT_EQ(f.relayouts, (std::vector<std::pair<bool, bool>>{{true, true}}));
         }},
        {"style", [this](RecordingForm& f) {
           Style("big", "[Style]\nFontSize=19\nTextRow=25\nTextCols=12\n");
           f.ScanStyles();
           f.ApplyStyleName("big");
           ASSERT_EQ(f.session().option().v_size, 50);
         }},
        {"momentary indent", action("ActionMomentaryAutoIndent")},
        {"momentary re-wrap", action("ActionMomentaryReWrap")},
        {"momentary to ruby", action("ActionMomentaryToRuby")},
        {"style notation", action("ActionStyleTextReviseUseAozora")},
        {"style cover", action("ActionStyleTextReviseUseCover")},
        {"style indent", action("ActionStyleTextReviseUseAutoIndent")},
        {"style kinsoku", action("ActionStyleTextReviseUseStrict")},
        {"style re-wrap", action("ActionStyleTextReviseUseReWrap")},
        {"style to ruby", action("ActionStyleTextReviseUseToRuby")},
        {"characters +", action("ActionWindowRowUp")},
        {"characters -", action("ActionWindowRowDown")},
        {"lines +", action("ActionWindowColUp")},
        {"lines -", action("ActionWindowColDown")},
        {"font +", action("ActionWindowFontUp")},
        {"font -", action("ActionWindowFontDown")},
        {"ruby +", action("ActionWindowRubyUp")},
        {"ruby -", action("ActionWindowRubyDown")},
        {"wheel font", [](RecordingForm& f) {
           f.session().option().wheel[2] = 3;  // Ctrl + wheel up: font +
           f.WheelAction(120 * 3, Qt::ControlModifier);
           ASSERT_EQ(f.relayouts.size(), 3u);
         }},
    };
  }
};

TEST_F(KeepPlace, EveryRelayoutTriggerKeepsTheFirstTextInView) {
  const std::vector<Trigger> cases = Triggers();
  for (const Trigger& c : cases) {
    for (int view : {7, 23}) {
      SCOPED_TRACE(std::string(c.name) + " at view " + std::to_string(view));
      auto f = AtView(view, Novel(400));
      // A view that begins inside a paragraph: a place the view number would not keep.
      while (FirstTextOfView(*f).column == 1 && f->session().CurrentView() < f->ViewCount()) f->sliderShowView(f->session().CurrentView() + 1);
      f->relayouts.clear();
      const Place before = FirstTextOfView(*f);
      ASSERT_GT(before.column, 1);
      c.run(*f);
      ASSERT_FALSE(f->relayouts.empty());
      EXPECT_TRUE(ViewHolds(*f, before)) << "line " << before.line << " byte " << before.column << ", view "
                                         << f->session().CurrentView() << " of " << f->ViewCount();
      // The saved reading position follows the view shown.
      const int64_t per = int64_t{f->session().option().c_size} * f->session().option().Colum * f->session().option().Page;
      EXPECT_EQ(GetHistoryPosition(f->session().RecentFiles),
                (f->session().CurrentView() - 1) * per * 10000 / int64_t(f->session().state().displayLines.size()));
    }
  }
}

TEST_F(KeepPlace, StepsBackAndForthComeBackToTheSameView) {
  struct Case {
    const char* up;
    const char* down;
    int times;
  };
  const Case cases[] = {
      {"ActionWindowRowUp", "ActionWindowRowDown", 8},
      {"ActionWindowRowDown", "ActionWindowRowUp", 8},
      {"ActionWindowColUp", "ActionWindowColDown", 6},
      {"ActionWindowFontUp", "ActionWindowFontDown", 6},
      {"ActionMomentaryToRuby", "ActionMomentaryToRuby", 1},
  };
  for (const Case& c : cases) {
    for (int view : {5, 31}) {
      SCOPED_TRACE(std::string(c.up) + " at view " + std::to_string(view));
      auto f = AtView(view, Novel(600));
      const Place before = FirstTextOfView(*f);
      for (int i = 0; i < c.times; ++i) f->actions().at(c.up).run(nullptr);
      EXPECT_TRUE(ViewHolds(*f, before));
      for (int i = 0; i < c.times; ++i) f->actions().at(c.down).run(nullptr);
      EXPECT_EQ(f->session().CurrentView(), view);
      EXPECT_EQ(FirstTextOfView(*f).line, before.line);
      EXPECT_EQ(FirstTextOfView(*f).column, before.column);
    }
  }
}

TEST_F(KeepPlace, ReWrappingAHardWrappedTextKeepsTheLineAndByte) {
  for (int view : {4, 9, 17}) {
    SCOPED_TRACE(view);
    auto f = AtView(view, HardWrapped(120));
    const Place before = FirstTextOfView(*f);
    f->actions().at("ActionMomentaryReWrap").run(nullptr);
    // The paragraphs were joined: fewer display lines, and lines of several source lines.
    bool joined = false;
    for (const TYomiraLine& l : f->session().state().displayLines)
      for (const TYomiraObject& el : l.elements) joined |= el.first != l.source_line;
    ASSERT_TRUE(joined);
    EXPECT_TRUE(ViewHolds(*f, before)) << "line " << before.line << " view " << f->session().CurrentView();
    f->actions().at("ActionMomentaryReWrap").run(nullptr);
    EXPECT_EQ(f->session().CurrentView(), view);
  }
}

TEST_F(KeepPlace, AMoveOfTheReaderBetweenStepsTakesTheNewView) {
  auto f = AtView(10, Novel(400));
  f->actions().at("ActionWindowRowUp").run(nullptr);
  f->actions().at("ActionPageNext").run(nullptr);
  f->actions().at("ActionPageNext").run(nullptr);
  const Place now = FirstTextOfView(*f);
  f->actions().at("ActionWindowRowDown").run(nullptr);
  EXPECT_TRUE(ViewHolds(*f, now));
}

TEST_F(KeepPlace, ADocumentWithoutTextKeepsTheRuleOfItsCaller) {
  // Blank lines only: no place, the grid steps take the saved position.
  auto f = AtView(5, std::string(200, '\n'));
  const int rate = GetHistoryPosition(f->session().RecentFiles);
  f->actions().at("ActionWindowRowUp").run(nullptr);
  EXPECT_EQ(f->pendingRates, std::vector<int>{rate});
  f->pendingRates.clear();
  f->actions().at("ActionWindowFontUp").run(nullptr);
  EXPECT_EQ(f->pendingRates, std::vector<int>{-1});
}

TEST_F(KeepPlace, EveryRelayoutTriggerKeepsABlankViewInItsGap) {
  const struct {
    const char* name;
    std::string text;
  } fixtures[] = {{"page break before an illustration", PageBreakBeforeIllustration()},
                  {"blank view at the end", BlankViewAtTheEnd()}};
  for (const auto& fixture : fixtures) {
    for (const Trigger& c : Triggers()) {
      SCOPED_TRACE(std::string(fixture.name) + ", " + c.name);
      auto f = AtView(1, fixture.text);
      const int blank = FirstBlankView(*f);
      ASSERT_GT(blank, 1);
      f->sliderShowView(blank);
      const Place next = FirstAfterView(*f, blank);
      f->relayouts.clear();
      c.run(*f);
      ASSERT_FALSE(f->relayouts.empty());
      const int view = f->session().CurrentView();
      // Where the new layout has a blank view in the same gap, that one is shown.
      bool gapHasBlank = false;
      for (int v = 1; v <= f->ViewCount(); ++v) gapHasBlank |= ViewIsBlank(*f, v) && FirstAfterViewIs(*f, v, next);
      if (gapHasBlank) {
        EXPECT_TRUE(ViewIsBlank(*f, view)) << "view " << view << " of " << f->ViewCount();
        EXPECT_TRUE(FirstAfterViewIs(*f, view, next)) << "view " << view;
      } else if (next.line >= 0) {
        EXPECT_TRUE(ViewHolds(*f, next)) << "line " << next.line << ", view " << view << " of " << f->ViewCount();
      } else {
        EXPECT_EQ(view, f->ViewCount());
      }
      EXPECT_EQ(GetHistoryPosition(f->session().RecentFiles),
                (view - 1) * LinesAView(*f) * 10000 / int64_t(f->session().state().displayLines.size()));
    }
  }
}

TEST_F(KeepPlace, StepsThereAndBackReturnToTheSameBlankView) {
  struct Case {
    const char* there;
    const char* back;
    int times;
  };
  const Case cases[] = {
      {"ActionWindowRowUp", "ActionWindowRowDown", 8},
      {"ActionWindowRowDown", "ActionWindowRowUp", 3},
      {"ActionWindowColUp", "ActionWindowColDown", 6},
      {"ActionWindowColDown", "ActionWindowColUp", 4},
      {"ActionWindowFontUp", "ActionWindowFontDown", 6},
      {"ActionMomentaryToRuby", "ActionMomentaryToRuby", 1},
  };
  for (const std::string& text : {PageBreakBeforeIllustration(), BlankViewAtTheEnd()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.there) + (text == PageBreakBeforeIllustration() ? " before an illustration" : " at the end"));
      auto f = AtView(1, text);
      const int blank = FirstBlankView(*f);
      ASSERT_GT(blank, 1);
      f->sliderShowView(blank);
      for (int i = 0; i < c.times; ++i) f->actions().at(c.there).run(nullptr);
      for (int i = 0; i < c.times; ++i) f->actions().at(c.back).run(nullptr);
      EXPECT_EQ(f->session().CurrentView(), blank);
    }
  }
  {
    SCOPED_TRACE("two pages and back in the dialog");
    auto f = AtView(1, PageBreakBeforeIllustration());
    const int blank = FirstBlankView(*f);
    f->sliderShowView(blank);
    f->attachSetupDialog(MakeSetupDialog(*f));
    for (int pages : {2, 1, 2, 1}) {
      f->actions().at("ActionOptionSetup").run(nullptr);
      TForm2* d = SetupDialogWindow(f->setupDialog());
      ASSERT_NE(d, nullptr);
      d->spin("SpinEditViewPage")->setText(QString::number(pages));
      d->ButtonOKClick();
    }
    EXPECT_EQ(f->session().CurrentView(), blank);
  }
}

TEST_F(KeepPlace, ReopeningShowsTheViewItWasLeftAt) {
  // Every view is left and reopened. 37 full views: every recorded rate but the first is
  // truncated, and a share of the views taken from it falls a view short.
  for (const std::string& text : {test::NumberedLines(16 * 37), Novel(400), Novel(97)}) {
    auto f = AtView(1, text);
    Write("other.txt", Novel(3));
    const int views = f->ViewCount();
    ASSERT_GE(views, 10);
    for (int v = 1; v <= views; ++v) {
      SCOPED_TRACE(std::to_string(text.size()) + " bytes, view " + std::to_string(v));
      f->sliderShowView(v);
      f->OpenFileItem((docs() / "other.txt").string(), false, -1, 0, false, true);
      // The history menu's first older entry: the novel, at the position it recorded.
      f->sources().RecentMenuClick(1);
      ASSERT_EQ(f->session().CurrentView(), v);
    }
  }
}

TEST_F(KeepPlace, TheDialogsReloadKeepsThePlaceWhereTheNotationMovesTheText) {
  // Notes in the first half only: without the notation they stand in the text, and the
  // second half moves by more than its share.
  std::u8string ruby;
  for (int i = 0; i < 150; ++i) ruby += u8"本文の一行［＃ここに長い注記がありますここに長い注記があります］です。\n";
  for (int view : {25, 33}) {
    SCOPED_TRACE(view);
    auto f = AtView(1, test::sj(ruby) + Novel(300));
    ASSERT_GT(f->ViewCount(), view + 5);
    f->sliderShowView(view);
    while (FirstTextOfView(*f).column == 1 && f->session().CurrentView() < f->ViewCount())
      f->sliderShowView(f->session().CurrentView() + 1);
    const Place before = FirstTextOfView(*f);
    ASSERT_GT(before.column, 1);
    TForm2* d = ShowSetupDialog(*f);
    ASSERT_NE(d, nullptr);
    d->check("CheckBoxUseAozora")->click();
    d->ButtonOKClick();
    ASSERT_EQ(f->session().option().ruby_tag, 0);
    EXPECT_TRUE(ViewHolds(*f, before)) << "line " << before.line << " byte " << before.column << ", view "
                                       << f->session().CurrentView() << " of " << f->ViewCount();
  }
}

TEST_F(KeepPlace, TheDialogsReloadOfAChangedFileGoesBackToTheSavedPosition) {
  auto f = AtView(23, Novel(400));
  const int rate = GetHistoryPosition(f->session().RecentFiles);
  // Forty paragraphs more before the place: the same bytes are in other lines now.
  Write("novel.txt", Novel(40) + Novel(400));
  TForm2* d = ShowSetupDialog(*f);
  ASSERT_NE(d, nullptr);
  d->check("CheckBoxUseAozora")->click();
  d->ButtonOKClick();
  ASSERT_EQ(f->relayouts.size(), 1u);
  EXPECT_EQ(f->session().CurrentView(),
            ViewOfRate(int64_t(f->session().state().displayLines.size()), LinesAView(*f), rate));
}

TEST_F(KeepPlace, TheStyleReWrapToggleReWrapsTheOpenDocumentAtOnce) {
  auto joined = [](const TForm1& f) {
    for (const TYomiraLine& l : f.session().state().displayLines)
      for (const TYomiraObject& el : l.elements)
        if (el.first != l.source_line) return true;
    return false;
  };
  for (int view : {4, 17}) {
    SCOPED_TRACE(view);
    auto f = AtView(view, HardWrapped(120));
    ASSERT_FALSE(joined(*f));
    const Place before = FirstTextOfView(*f);
    f->actions().at("ActionStyleTextReviseUseReWrap").run(nullptr);
    EXPECT_TRUE(joined(*f));
    EXPECT_TRUE(ViewHolds(*f, before)) << "view " << f->session().CurrentView();
    // With re_wrap on the momentary switch cannot turn re-wrapping off.
    f->actions().at("ActionMomentaryReWrap").run(nullptr);
    EXPECT_TRUE(joined(*f));
    f->actions().at("ActionStyleTextReviseUseReWrap").run(nullptr);
    EXPECT_FALSE(joined(*f));
    EXPECT_EQ(f->session().CurrentView(), view);
  }
  {
    SCOPED_TRACE("opened with re_wrap on");
    auto f = Make();
    f->session().option().re_wrap = 1;
    OpenBytes(*f, "novel.txt", HardWrapped(120));
    EXPECT_TRUE(joined(*f));
    f->actions().at("ActionStyleTextReviseUseReWrap").run(nullptr);
    EXPECT_FALSE(joined(*f));
  }
}

TEST_F(KeepPlace, AFontStepOnASmallScreenKeepsTheWindowOnIt) {
  env_.area = {640, 560};
  for (int resizeMode : {2, 1, 0}) {
    SCOPED_TRACE(resizeMode);
    auto f = Make();
    f->session().option().ruby_tag = 1;
    f->session().option().Resize = resizeMode;
    OpenBytes(*f, "novel.txt", Novel(400));
    f->show();
    f->sliderShowView(23);
    const Place before = FirstTextOfView(*f);
    for (int i = 0; i < 15; ++i) f->actions().at("ActionWindowFontUp").run(nullptr);
    EXPECT_LE(f->width(), 640);
    EXPECT_LE(f->height(), 560);
    // The page fits the window: the bar with the page label and slider is inside it.
    const QWidget* bar = f->findChild<QWidget*>("PanelBottomBase");
    ASSERT_NE(bar, nullptr);
    const QRect inWindow(bar->mapTo(f.get(), QPoint(0, 0)), bar->size());
    EXPECT_TRUE(f->rect().contains(inWindow)) << inWindow.x() << "," << inWindow.y() << " " << inWindow.width() << "x"
                                              << inWindow.height() << " in " << f->width() << "x" << f->height();
    EXPECT_TRUE(ViewHolds(*f, before)) << "view " << f->session().CurrentView();
  }
}

}  // namespace
}  // namespace yomira
