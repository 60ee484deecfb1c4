// Page navigation of the main window on a real layout: the page actions, the go-to boxes,
// the page-turn driver, the bottom bar and the neighbouring files of the folder.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/PageTurn.h"
#include "shell/main_window.h"
#include "tests/shell/edit_settings.h"
#include "tests/shell/fake_shell_env.h"
#include "tests/shell/form_fixture.h"
#include "tests/support/null_book_window.h"
#include "tests/support/test_support.h"

namespace yomira {
namespace {

namespace fs = std::filesystem;

// n one-line paragraphs; at the default layout (16 lines a view) 160 give 10 views and 150
// give 10, the last with 6 lines.
std::string Lines(int n) {
  // The text is built as UTF-8 and converted once at the end; test::sj gives the bytes that Write
  // puts on disk.
  std::u8string text;
  for (int i = 1; i <= n; ++i) {
    std::string num = std::to_string(i);
    text += u8"第" + std::u8string(num.begin(), num.end()) + u8"行　あいうえおかきくけこ\n";
  }
  return test::sj(text);
}

// A book window that records what the main window asks of it.
class RecordingBook : public test::NullBookWindow {
 public:
  // Only a reference to the caller's vector is kept, so that vector must outlive the book; each
  // test keeps it in its own body.
  explicit RecordingBook(std::vector<std::string>& calls) : calls_(calls) {}
  void show() override { calls_.push_back("show"); }
  // Logs the file name and the direction, then returns -1. After such a call the tests expect the
  // view unchanged and no turn started.
  int findNeighbourFile(const std::string& path, int direction) override {
    calls_.push_back("find " + fs::path(path).filename().string() + " " + std::to_string(direction));
    return -1;
  }

 private:
  std::vector<std::string>& calls_;
};

class Navigation : public ::testing::Test {
 protected:
  // Write only creates files, so the docs folder under the temporary home must exist before any
  // test writes into it.
  void SetUp() override { fs::create_directory(docs()); }

  fs::path docs() const { return home_.path() / "docs"; }

  // When book is given, it builds the form's book window; null leaves the choice to the shared
  // setup. Animation and sound are switched on after construction, so every case starts with
  // animated turns and counted plays. Cases that need either off zero it in their own setup.
  std::unique_ptr<TForm1> Make(std::function<std::unique_ptr<BookWindowPort>(TForm1&)> book = nullptr) {
    TForm1::Setup s = test::FormSetup(env_, home_);
    s.makeBook = std::move(book);
    auto f = std::make_unique<TForm1>(std::move(s));
    f->session().option().page_ani = 1;
    f->session().option().UseSound = 1;
    return f;
  }

  void Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the converted bytes exactly as produced.
    std::ofstream(docs() / name, std::ios::binary) << bytes;
  }

  // Opens a document of n lines (written as name) in f.
  void Open(TForm1& f, int n, const std::string& name = "doc.txt") {
    Write(name, Lines(n));
    OpenPath(f, name);
  }
  void OpenPath(TForm1& f, const std::string& name) {
    // A failed ASSERT here returns from this helper only; the calling test goes on, with the
    // failure recorded.
    f.OpenFileItem((docs() / name).string(), true, -1, 0, false, true);
    ASSERT_TRUE(f.IsLaidOut());
  }

  // Runs the ticks of the turn in progress; how many there were.
  static int Finish(TForm1& f) {
    // The cap of 1000 ticks keeps a turn that never ends from hanging the test. A caller that
    // compares the count then sees 1000.
    int ticks = 0;
    while (f.turnRunning() && ticks < 1000) {
      f.TimerAnimateTimer();
      ++ticks;
    }
    return ticks;
  }

  // Shows view v at once, with no turn running and no play counted.
  void Goto(TForm1& f, int v) {
    // Any turn that sliderShowView leaves running is run to its end. Resetting plays means each
    // case counts only the sounds of its own action.
    f.sliderShowView(v);
    Finish(f);
    env_.plays = 0;
  }

  test::TempDir home_;
  test::FakeShellEnv env_;
};

// Sits beside the kTurn constants in the kind column of the case tables.
constexpr int kNone = -1;  // nothing happened
constexpr int kNow = 0;    // the view shown at once

// The turn an action started: its kind while the timer runs, kNow when the view changed
// without one, kNone otherwise.
int StartedKind(TForm1& f, int viewBefore) {
  // While the timer runs, the session still tells which kind of turn it is. Once the turn has
  // stopped, only the change of view is left to tell that something happened.
  if (f.turnRunning()) return f.session().TurnKind;
  return f.session().CurrentView() != viewBefore ? kNow : kNone;
}

TEST_F(Navigation, PageActions) {
  struct Case {
    int from;
    const char* action;
    int to;
    int kind;
    int plays;
    std::function<void(TForm1&)> setup;
  };
  // Takes a pointer to a TYomiraOption member and returns a setup that zeroes it. For example,
  // off(&TYomiraOption::page_ani) makes the move show at once (kNow), while the sound still plays
  // once.
  auto off = [](auto field) { return [field](TForm1& f) { f.session().option().*field = 0; }; };
  // With two pages a view, 160 lines give 5 views instead of 10. Relayout makes the new page count
  // take effect before the case moves.
  auto twoPages = [](TForm1& f) {
    f.session().option().Page = 2;
    f.Relayout(true, true);
  };
  // Columns are start view, action, expected view, turn kind and plays. A one-view move animates
  // and plays: 2→Home gives kTurnBack and 9→End gives kTurnNext. A longer jump shows at once and
  // plays nothing: 5→Home and 3→End give kNow. A move past either end does nothing.
  const std::vector<Case> cases = {
      {1, "ActionPageNext", 2, kTurnNext, 1, nullptr},
      {10, "ActionPageNext", 10, kNone, 0, nullptr},
      {1, "ActionPageBack", 1, kNone, 0, nullptr},
      {5, "ActionPageBack", 4, kTurnBack, 1, nullptr},
      {2, "ActionPageHome", 1, kTurnBack, 1, nullptr},
      {5, "ActionPageHome", 1, kNow, 0, nullptr},
      {1, "ActionPageHome", 1, kNone, 0, nullptr},
      {9, "ActionPageEnd", 10, kTurnNext, 1, nullptr},
      {3, "ActionPageEnd", 10, kNow, 0, nullptr},
      {10, "ActionPageEnd", 10, kNone, 0, nullptr},
      {1, "ActionPageNext", 2, kNow, 1, off(&TYomiraOption::page_ani)},
      {1, "ActionPageNext", 2, kTurnNext, 0, off(&TYomiraOption::UseSound)},
      {1, "ActionPageNext", 2, kTurnSpreadNext, 1, twoPages},
      {2, "ActionPageBack", 1, kTurnSpreadBack, 1, twoPages},
      // Every key's action.
      {1, "ActionPageNext5", 2, kTurnNext, 1, nullptr},
      {3, "ActionPageBack4", 2, kTurnBack, 1, nullptr},
  };
  // A new form for every case, so options changed by one case's setup cannot leak into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " from " + std::to_string(c.from));
    auto f = Make();
    Open(*f, 160);
    // Setup runs before Goto, so a two-page relayout is done before the start view is chosen.
    if (c.setup) c.setup(*f);
    Goto(*f, c.from);
    f->actions().at(c.action).run(nullptr);
    EXPECT_EQ(f->session().CurrentView(), c.to);
    EXPECT_EQ(StartedKind(*f, c.from), c.kind);
    EXPECT_EQ(env_.plays, c.plays);
    Finish(*f);
    // Whatever the road, the view shown is the one drawn, and the label says which.
    EXPECT_EQ(f->child<ImageView>("ImageView")->picture(), f->renderer().Bitmaps().PageBitmap);
    const int views = f->session().option().Page == 2 ? 5 : 10;
    EXPECT_EQ(f->child<QLabel>("LabelPage")->text(), QString("%1 / %2").arg(c.to).arg(views));
    // The slider runs backwards, with value = views - view: view 2 of 10 gives 8, and view 1 of 5
    // gives 4.
    EXPECT_EQ(f->child<PageSlider>("UxTrackBarPage")->value(), views - c.to);
    // The reading position saved at exit follows the move.
    EXPECT_EQ(f->session().RecentFiles.front()->Rate, (c.to - 1) * 10000 / views);
  }
}

TEST_F(Navigation, AtTheLastViewNextAsksTheBookForTheNextFileWhenThatOptionIsOn) {
  std::vector<std::string> calls;
  auto f = Make([&calls](TForm1&) { return std::make_unique<RecordingBook>(calls); });
  Open(*f, 160);
  Goto(*f, 10);
  // The action toggles the option; the ASSERT checks that the toggle, from its starting state,
  // turned it on.
  f->actions().at("ActionOptionBookAutoOpen").run(nullptr);
  ASSERT_TRUE(f->session().options.auto_file);
  // At the last view, page-next neither moves nor turns nor plays. It shows the book window and
  // asks it for the file in direction 1 from doc.txt.
  f->actions().at("ActionPageNext").run(nullptr);
  EXPECT_EQ(f->session().CurrentView(), 10);
  EXPECT_EQ(calls, (std::vector<std::string>{"show", "find doc.txt 1"}));
  EXPECT_FALSE(f->turnRunning());
  EXPECT_EQ(env_.plays, 0);

  calls.clear();
  Goto(*f, 1);
  // At view 1 the same happens backwards, with direction -1.
  f->actions().at("ActionPageBack").run(nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"show", "find doc.txt -1"}));
}

TEST_F(Navigation, NothingMovesWithoutALaidOutDocument) {
  // The list includes the go-to boxes and the neighbour-file actions, so every way of moving is
  // tried.
  const char* actions[] = {"ActionPageNext", "ActionPageBack", "ActionPageHome", "ActionPageEnd",
                           "ActionPageGotoPage", "ActionPageGotoLine", "ActionPageFileNext", "ActionPageFileBack"};
  // No document at all.
  {
    auto f = Make();
    for (const char* a : actions) {
      // Refilled before every action, so each box that asks gets "3", an answer that would move a
      // loaded document.
      env_.textAnswers = {std::string("3")};
      f->actions().at(a).run(nullptr);
    }
    EXPECT_FALSE(f->turnRunning());
    EXPECT_EQ(f->child<QLabel>("LabelPage")->text(), QString());
  }
  // A load that failed after a good one: the slider stays enabled, the document is gone.
  auto f = Make();
  Open(*f, 160);
  Goto(*f, 5);
  // A filter entry with only a caption. With it in the settings, the reload below leaves no
  // document loaded, as the first ASSERT checks.
  TToolItem broken;
  broken.Caption = "broken";
  test::EditSettings(*f, [&](SettingsModel& m) { m.filters.push_back(broken); });
  TFileItem entry;
  entry.Path = (docs() / "doc.txt").string();
  f->sources().OpenFileItem(entry, false, 0, 0, false, true);
  ASSERT_FALSE(f->session().state().documentLoaded);
  // The slider stays enabled although nothing is loaded. The actions must therefore not move on
  // the slider's state alone.
  ASSERT_TRUE(f->child<PageSlider>("UxTrackBarPage")->isEnabled());
  // Kept to show afterwards that no action redrew the picture.
  const QImage shown = f->child<ImageView>("ImageView")->picture();
  for (const char* a : actions) {
    SCOPED_TRACE(a);
    env_.textAnswers = {std::string("3")};
    f->actions().at(a).run(nullptr);
    EXPECT_EQ(f->session().CurrentView(), 5);
    EXPECT_FALSE(f->turnRunning());
  }
  EXPECT_EQ(f->child<ImageView>("ImageView")->picture(), shown);
  EXPECT_EQ(env_.plays, 0);
}

TEST_F(Navigation, GoToPage) {
  struct Case {
    std::optional<std::string> answer;
    int view;  // 1: nothing happened
  };
  // "999" stops at the last view. " 7" is taken despite the leading space. "$A" is read as
  // hexadecimal, giving 10. "0", "-3", "abc", "", "7x", a number beyond int and a cancel leave the
  // view at 1.
  const Case cases[] = {{"7", 7},   {"999", 10}, {" 7", 7}, {"$A", 10}, {"0", 1},           {"-3", 1},
                        {"abc", 1}, {"", 1},     {"7x", 1}, {"99999999999", 1}, {std::nullopt, 1}};
  auto f = Make();
  Open(*f, 160);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.value_or("(cancel)"));
    // Every case starts from view 1, which is why 1 in the table means nothing moved.
    Goto(*f, 1);
    env_.textAnswers = {c.answer};
    env_.textDefaults.clear();
    f->actions().at("ActionPageGotoPage").run(nullptr);
    // The box's default text is the current view, "1".
    EXPECT_EQ(env_.textDefaults, std::vector<std::string>{"1"});
    EXPECT_EQ(f->session().CurrentView(), c.view);
    EXPECT_FALSE(f->turnRunning());
    // A jump from the box is shown at once: the picture is already the page bitmap, and no sound
    // plays.
    EXPECT_EQ(f->child<ImageView>("ImageView")->picture(), f->renderer().Bitmaps().PageBitmap);
    EXPECT_EQ(env_.plays, 0);
  }
}

TEST_F(Navigation, GoToLineTakesTheViewThatHoldsTheLine) {
  struct Case {
    std::optional<std::string> answer;
    int view;  // 4: nothing happened
  };
  // 150 lines, 16 a view: line 140 is display line 139, in view 9 (not 10, although the
  // last view is short).
  const Case cases[] = {{"140", 9}, {"1", 1},   {"150", 10}, {"999", 10},           {"16", 1}, {"17", 2},
                        {"0", 4},   {"abc", 4}, {"-2147483648", 4}, {std::nullopt, 4}};
  auto f = Make();
  Open(*f, 150);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.value_or("(cancel)"));
    Goto(*f, 4);
    env_.textAnswers = {c.answer};
    env_.textDefaults.clear();
    f->actions().at("ActionPageGotoLine").run(nullptr);
    // The default is the first line of view 4: (4-1)*16+1 = 49.
    EXPECT_EQ(env_.textDefaults, std::vector<std::string>{"49"});
    EXPECT_EQ(f->session().CurrentView(), c.view);
    EXPECT_FALSE(f->turnRunning());
    EXPECT_EQ(env_.plays, 0);
  }
}

TEST_F(Navigation, GoToBoxesDoNothingWhenAnotherDocumentOpensUnderThem) {
  // The boxes run events, so a forwarded file can open while one is up; the answer was
  // meant for the old document and the old line count no longer holds.
  for (const char* action : {"ActionPageGotoLine", "ActionPageGotoPage"}) {
    SCOPED_TRACE(action);
    auto f = Make();
    Open(*f, 150);
    Goto(*f, 4);
    env_.textAnswers = {"140"};
    // Runs while the box is up and opens a 20-line file, which has 2 views and starts at view 1.
    // The answer "140" must then be dropped, leaving view 1 and 2 views.
    env_.whileAsking = [&] { Open(*f, 20, "short.txt"); };
    f->actions().at(action).run(nullptr);
    // Cleared so that nothing opens from inside a later box.
    env_.whileAsking = nullptr;
    EXPECT_EQ(f->session().CurrentView(), 1);
    EXPECT_EQ(f->ViewCount(), 2);
  }
}

// Pictures of one size: the old one plain, the new one with a colour per column, so a
// column taken from the wrong place shows.
QImage Striped(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x % 251, (x / 251) % 256, 200));
  return img;
}

TEST_F(Navigation, TheDriverEndsOnTheWholeNewPageForEveryKindQualityAndWidth) {
  auto f = Make();
  // Quality 9 lies outside 0..4 and is expected to give 4 frames, the same as quality 1.
  const int qualities[] = {0, 1, 2, 3, 4, 9};
  const int frames[] = {3, 4, 6, 8, 12, 4};
  // The loop relies on the four kinds running in order from kTurnNext to kTurnSpreadBack. The
  // spread kinds come after the single ones.
  for (int kind = kTurnNext; kind <= kTurnSpreadBack; ++kind) {
    for (int qi = 0; qi < 6; ++qi) {
      for (int width : {599, 600, 1920}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " quality " << qualities[qi] << " width " << width);
        f->session().option().Quality = qualities[qi];
        // The spread kinds are only tried with two pages a view.
        f->session().option().Page = kind >= kTurnSpreadNext ? 2 : 1;
        QImage old(width, 8, QImage::Format_RGB32);
        old.fill(qRgb(10, 20, 30));
        f->child<ImageView>("ImageView")->setPicture(old);
        f->renderer().Bitmaps().PageBitmap = Striped(width, 8);
        // Passes 1 for the forward kinds and 2 for the backward ones. The expected kind then
        // follows from this argument and Page.
        f->StartPageTurn(kind == kTurnNext || kind == kTurnSpreadNext ? 1 : 2);
        // Frame 0 is drawn at once; the timer paces the rest.
        ASSERT_TRUE(f->turnRunning());
        EXPECT_EQ(f->session().TurnStep, 1);
        EXPECT_NE(f->child<ImageView>("ImageView")->picture(), old);
        EXPECT_EQ(f->session().TurnKind, kind);
        EXPECT_EQ(f->session().TurnFrames, frames[qi]);
        EXPECT_EQ(f->child<QTimer>("TimerAnimate")->interval(), 10);
        EXPECT_TRUE(f->child<QTimer>("TimerAnimate")->isSingleShot());
        EXPECT_EQ(f->child<QTimer>("TimerAnimate")->timerType(), Qt::PreciseTimer);
        const int n = frames[qi];
        // A single turn takes n ticks and a spread turn 2n+1. At quality 2, with 6 frames, that is
        // 6 or 13.
        EXPECT_EQ(Finish(*f), kind <= kTurnBack ? n : 2 * n + 1);
        EXPECT_EQ(f->child<ImageView>("ImageView")->picture(), f->renderer().Bitmaps().PageBitmap);
        EXPECT_TRUE(f->renderer().Bitmaps().PrevPageBitmap.isNull());
        EXPECT_EQ(f->session().TurnStep, 0);
      }
    }
  }
}

TEST_F(Navigation, TheNewPageGrowsFromTheLeftEdge) {
  auto f = Make();
  Open(*f, 160);
  const QImage old = f->child<ImageView>("ImageView")->picture().copy();
  // The width of the page at the default layout, on which the strip widths below depend.
  ASSERT_EQ(old.width(), 492);
  f->actions().at("ActionPageNext").run(nullptr);
  // The strip of the new page at each frame of the default quality, the first drawn by
  // the action itself, the others at the ticks; right of it the old page stays as it was.
  const int strips[] = {152, 289, 398, 467};
  for (int strip : strips) {
    SCOPED_TRACE(strip);
    ASSERT_TRUE(f->turnRunning());
    if (strip != strips[0]) f->TimerAnimateTimer();
    const QImage& shown = f->child<ImageView>("ImageView")->picture();
    // Holds one past the rightmost changed column. It must be above 0 and no more than that
    // frame's strip, so the page is new only at the left.
    int changedRight = 0;
    for (int x = 0; x < shown.width(); ++x)
      for (int y = 0; y < shown.height(); ++y)
        if (shown.pixel(x, y) != old.pixel(x, y)) changedRight = x + 1;
    EXPECT_GT(changedRight, 0);
    EXPECT_LE(changedRight, strip);
  }
  // One tick after the last frame ends the turn and leaves the whole new page.
  f->TimerAnimateTimer();
  EXPECT_FALSE(f->turnRunning());
  EXPECT_EQ(f->child<ImageView>("ImageView")->picture(), f->renderer().Bitmaps().PageBitmap);
}

TEST_F(Navigation, APageActionDuringATurnRestartsWithTheHalfDrawnPictureAsTheOldPage) {
  auto f = Make();
  Open(*f, 160);
  Goto(*f, 5);
  f->actions().at("ActionPageBack").run(nullptr);  // frame 0
  // Frame 0 and one tick make step 2, so the second action lands mid-turn.
  f->TimerAnimateTimer();
  ASSERT_EQ(f->session().TurnStep, 2);
  const QImage halfDrawn = f->child<ImageView>("ImageView")->picture().copy();
  // Moves on to view 3 and restarts at step 1, taking the half-drawn picture as the old page. It
  // plays a second time, and the restarted turn needs 4 more ticks.
  f->actions().at("ActionPageBack").run(nullptr);
  EXPECT_EQ(f->session().CurrentView(), 3);
  EXPECT_EQ(f->session().TurnStep, 1);  // restarted: frame 0 drawn again
  EXPECT_TRUE(f->turnRunning());
  EXPECT_EQ(f->renderer().Bitmaps().PrevPageBitmap, halfDrawn);
  EXPECT_EQ(env_.plays, 2);
  EXPECT_EQ(Finish(*f), 4);
  EXPECT_EQ(f->child<ImageView>("ImageView")->picture(), f->renderer().Bitmaps().PageBitmap);
}

TEST_F(Navigation, AShownPictureOfAnotherSizeGivesTheNewPageAtOnce) {
  auto f = Make();
  Open(*f, 160);
  QImage small(100, 50, QImage::Format_RGB32);
  small.fill(Qt::red);
  // A picture whose size differs from the page bitmap's.
  f->child<ImageView>("ImageView")->setPicture(small);
  // At view 1 this neither moves nor plays, so the single play counted below is page-next's.
  f->actions().at("ActionPageBack").run(nullptr);  // nothing: view 1
  // The size mismatch shows the new page at once, but the sound still plays.
  f->actions().at("ActionPageNext").run(nullptr);
  EXPECT_FALSE(f->turnRunning());
  EXPECT_EQ(f->session().CurrentView(), 2);
  EXPECT_EQ(f->child<ImageView>("ImageView")->picture(), f->renderer().Bitmaps().PageBitmap);
  EXPECT_EQ(env_.plays, 1);
}

TEST_F(Navigation, BottomBar) {
  auto f = Make();
  // 340 views at 16 lines each.
  Open(*f, 340 * 16);
  // Only the view number comes from the argument; the total after the slash is the document's.
  f->sliderShowPageLabel(12);  // the view count is the document's
  EXPECT_EQ(f->child<QLabel>("LabelPage")->text(), QStringLiteral("12 / 340"));

  f->child<QProgressBar>("ProgressBarPage")->setValue(50);
  // Showing the bar hides the slider and zeroes the bar's value, which was set to 50 above.
  f->ShowProgressBar(true);
  EXPECT_FALSE(f->child<QProgressBar>("ProgressBarPage")->isHidden());
  EXPECT_TRUE(f->child<PageSlider>("UxTrackBarPage")->isHidden());
  EXPECT_EQ(f->child<QProgressBar>("ProgressBarPage")->value(), 0);
  // 30 of 60 is expected to put the value at half the bar's maximum, whatever that maximum is.
  f->progress(30, 60);
  EXPECT_EQ(f->child<QProgressBar>("ProgressBarPage")->value() * 2, f->child<QProgressBar>("ProgressBarPage")->maximum());
  f->child<QProgressBar>("ProgressBarPage")->setValue(50);
  // Hiding the bar shows the slider again and zeroes the bar once more.
  f->ShowProgressBar(false);
  EXPECT_TRUE(f->child<QProgressBar>("ProgressBarPage")->isHidden());
  EXPECT_FALSE(f->child<PageSlider>("UxTrackBarPage")->isHidden());
  EXPECT_EQ(f->child<QProgressBar>("ProgressBarPage")->value(), 0);
}

TEST_F(Navigation, ARelayoutKeepsTheOneSliderWithItsPositionAndTheBarSkin) {
  auto f = Make();
  Open(*f, 160);
  Goto(*f, 4);
  PageSlider* slider = f->child<PageSlider>("UxTrackBarPage");
  f->Relayout(true, true);
  // The same slider object survives the relayout, and no second one is added.
  EXPECT_EQ(f->child<PageSlider>("UxTrackBarPage"), slider);
  EXPECT_EQ(f->findChildren<PageSlider*>().size(), 1);
  EXPECT_TRUE(slider->isEnabled());
  // Ten views give 0..9. The backwards value for view 4 is 10 - 4 = 6.
  EXPECT_EQ(slider->maximum(), 9);
  EXPECT_EQ(slider->value(), 6);
  EXPECT_FALSE(slider->isHidden());
  ASSERT_FALSE(f->sliderSkin().isNull());
  // The bar's skin is the slider's Window brush texture.
  EXPECT_EQ(slider->palette().brush(QPalette::Window).textureImage(), f->sliderSkin());
}

TEST_F(Navigation, ButtonsTurnPagesAndTheirMiddlePressesOpenTheNeighbourFiles) {
  Write("a.txt", Lines(20));
  Write("c.txt", Lines(20));
  auto f = Make();
  Open(*f, 160, "b.txt");
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
  // A left click on Next turns one view forward. Finish runs that turn before the next click, so
  // the click does not restart a turn.
  QTest::mouseClick(f->child<QToolButton>("SpeedButtonNext"), Qt::LeftButton);
  EXPECT_EQ(f->session().CurrentView(), 2);
  Finish(*f);
  QTest::mouseClick(f->child<QToolButton>("SpeedButtonBack"), Qt::LeftButton);
  EXPECT_EQ(f->session().CurrentView(), 1);
  Finish(*f);
  // A middle press and release on Next opens the next file of the folder, c.txt, named in the
  // window title.
  QTest::mousePress(f->child<QToolButton>("SpeedButtonNext"), Qt::MiddleButton);
  QTest::mouseRelease(f->child<QToolButton>("SpeedButtonNext"), Qt::MiddleButton);
  EXPECT_EQ(f->windowTitle(), QStringLiteral("[c.txt] - yomira"));
  QTest::mousePress(f->child<QToolButton>("SpeedButtonBack"), Qt::MiddleButton);
  QTest::mouseRelease(f->child<QToolButton>("SpeedButtonBack"), Qt::MiddleButton);
  // Back from c.txt reopens b.txt, at view 1 where it was left.
  EXPECT_EQ(f->windowTitle(), QStringLiteral("[b.txt] - yomira"));
  EXPECT_EQ(f->session().CurrentView(), 1);
}

TEST_F(Navigation, NextAndPreviousFileOfTheFolder) {
  Write("a.txt", Lines(20));
  // Neither x.dat nor the directory named d.txt may enter the list, as the listed names below
  // show.
  Write("x.dat", Lines(20));
  fs::create_directory(docs() / "d.txt");
  auto f = Make();
  // c.txt is read to its view 6 first: opening it again from b goes back there.
  Open(*f, 160, "c.txt");
  Goto(*f, 6);
  Open(*f, 20, "b.txt");

  f->actions().at("ActionPageFileNext").run(nullptr);
  EXPECT_EQ(f->windowTitle(), QStringLiteral("[c.txt] - yomira"));
  EXPECT_EQ(f->session().CurrentView(), 6);
  std::vector<std::string> listed;
  for (const auto& e : f->session().FileList) listed.push_back(fs::path(e->Path).filename().string());
  EXPECT_EQ(listed, (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));

  // At the end of the list, and at its start, nothing opens.
  f->actions().at("ActionPageFileNext").run(nullptr);
  EXPECT_EQ(f->windowTitle(), QStringLiteral("[c.txt] - yomira"));
  OpenPath(*f, "a.txt");
  // At the first file, back opens nothing.
  f->actions().at("ActionPageFileBack").run(nullptr);
  EXPECT_EQ(f->windowTitle(), QStringLiteral("[a.txt] - yomira"));
  f->actions().at("ActionPageFileNext").run(nullptr);
  EXPECT_EQ(f->windowTitle(), QStringLiteral("[b.txt] - yomira"));

  // The list follows the book's order: descending names turn the directions round.
  test::EditSettings(*f, [](SettingsModel& m) {
    // With descending order, next from b.txt goes to a.txt.
    m.readerOptions.OrderUp = false;
    m.readerOptions.OrderDown = true;
  });
  f->actions().at("ActionPageFileNext").run(nullptr);
  EXPECT_EQ(f->windowTitle(), QStringLiteral("[a.txt] - yomira"));

  // A web document has no neighbours.
  test::EditSettings(*f, [](SettingsModel& m) { m.history.front()->Kind = fkWeb; });
  f->actions().at("ActionPageFileNext").run(nullptr);
  f->actions().at("ActionPageFileBack").run(nullptr);
  EXPECT_EQ(f->windowTitle(), QStringLiteral("[a.txt] - yomira"));
}

TEST_F(Navigation, ASliderClickLeavesTheKeysWithThePageActions) {
  auto f = Make();
  Open(*f, 160);
  f->show();
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  PageSlider* s = f->child<PageSlider>("UxTrackBarPage");
  // A left press at the slider's left end: one page on, toward the press.
  QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(2, s->height() / 2));
  EXPECT_EQ(f->session().CurrentView(), 2);
  Finish(*f);
  // With the keys still on the window after the slider press, Left runs a page action and moves
  // from 2 to 3.
  QTest::keyClick(f.get(), Qt::Key_Left);
  EXPECT_EQ(f->session().CurrentView(), 3);
}

TEST_F(Navigation, ARightPressOnTheSliderOpensOneMenu) {
  auto f = Make();
  Open(*f, 160);
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
  PageSlider* s = f->child<PageSlider>("UxTrackBarPage");
  // A right press in the middle of the slider.
  QTest::mousePress(s, Qt::RightButton, {}, QPoint(s->width() / 2, s->height() / 2));
  int open = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMenu*>(w) && w->isVisible()) ++open;
  // Exactly one menu is visible, and it is the main menu.
  EXPECT_EQ(open, 1);
  EXPECT_TRUE(f->mainMenu().menu->isVisible());
  f->mainMenu().menu->hide();
  // The press moved nothing.
  EXPECT_EQ(f->session().CurrentView(), 1);
}

TEST_F(Navigation, TheTurnSoundFollowsTheSettingsAndStopsBeforeItsBytesGo) {
  // The bytes are compared as they stand, both in the form and in the fake environment.
  std::ofstream(home_.path() / "click.wav", std::ios::binary) << "RIFF0123456789";
  std::ofstream(home_.path() / "yomira.ini")
      << "[option]\nUseSound=1\nSoundPath=" << (home_.path() / "click.wav").string() << "\n";
  {
    TForm1 f(test::FormSetup(env_, home_));
    ASSERT_TRUE(f.session().option().UseSound);
    EXPECT_EQ(f.turnSound(), "RIFF0123456789");
    EXPECT_EQ(env_.turnSound, "RIFF0123456789");
    // The player stops before its bytes are emptied.
    env_.soundCalls.clear();
    f.FormClose();
    // The order matters: the player is stopped before its bytes are set to nothing.
    EXPECT_EQ(env_.soundCalls, (std::vector<std::string>{"stop", "set 0"}));
    EXPECT_TRUE(f.turnSound().empty());
  }
  // none.wav is never written, so loading turns UseSound off and leaves no sound.
  std::ofstream(home_.path() / "yomira.ini") << "[option]\nUseSound=1\nSoundPath=" << (home_.path() / "none.wav").string()
                                              << "\n";
  TForm1 f(test::FormSetup(env_, home_));
  EXPECT_FALSE(f.session().option().UseSound);
  EXPECT_TRUE(f.turnSound().empty());
}

}  // namespace
}  // namespace yomira
