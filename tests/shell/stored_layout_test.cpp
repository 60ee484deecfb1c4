// The layout the reader chose is what the program keeps: a window held on a smaller screen
// does not rewrite it, and the same settings give the same views however they were reached.
#include <QApplication>
#include <QCheckBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Fitting.h"
#include "shell/setup_dialog.h"
#include "tests/shell/form_fixture.h"
#include "tests/support/layout_shape.h"
#include "windows/controls/ux_spin_edit.h"
#include "windows/settings/settings_dialog.h"

namespace yomira {
namespace {

namespace fs = std::filesystem;

// The layout values of the settings file.
std::map<std::string, std::string> LayoutKeys(const fs::path& ini) {
  std::map<std::string, std::string> out;
  std::ifstream in(ini, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    if (key == "f_size" || key == "ruby_size" || key == "c_size" || key == "v_size") out[key] = line.substr(eq + 1);
  }
  return out;
}


class StoredLayout : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(home_.path() / "docs"); }
  fs::path Doc(const std::string& name, const std::string& bytes) {
    const fs::path p = home_.path() / "docs" / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::unique_ptr<TForm1> Start(const std::vector<std::string>& args) {
    TForm1::Setup s = test::FormSetup(env_, home_);
    s.args = args;
    auto f = std::make_unique<TForm1>(std::move(s));
    f->session().option().page_ani = 0;
    return f;
  }
  fs::path Ini() const { return home_.path() / "yomira.ini"; }

  test::TempDir home_;
  test::FakeShellEnv env_;
};

TEST_F(StoredLayout, AStartOnASmallScreenLeavesTheLayoutStored) {
  const fs::path doc = Doc("novel.txt", test::VaryingParagraphs(400, 0));
  for (const int resize : {1, 2}) {
    SCOPED_TRACE(resize);
    fs::remove(Ini());
    std::ofstream(Ini(), std::ios::binary) << "[option]\nf_size=40\nResize=" << resize << "\n";
    env_.area = {};
    std::map<std::string, std::string> chosen;
    TYomiraOption large;
    {
      // The large monitor: the page fits, nothing is refitted.
      auto f = Start({doc.string()});
      ASSERT_TRUE(f->IsLaidOut());
      ASSERT_EQ(f->session().option().f_size, 40);
      large = f->session().option();
      f->WriteSettingsNow();
      chosen = LayoutKeys(Ini());
      ASSERT_EQ(chosen["f_size"], "40");
    }
    env_.area = {1000, 700};
    {
      auto f = Start({doc.string()});
      ASSERT_TRUE(f->IsLaidOut());
      f->show();
      QApplication::processEvents();
      // Held on the screen, the page drawn for the window it got, its bar within it.
      EXPECT_LE(f->width(), 1000);
      EXPECT_LE(f->height(), 700);
      const PanelLayout page = FitWindowToLayout(f->session().option(), false, QSize());
      EXPECT_LE(page.clientWidth, f->width());
      EXPECT_LE(page.clientHeight, f->height());
      EXPECT_NE(f->session().option(), large);
      // The record as kept and as written: the layout of the large monitor.
      EXPECT_EQ(f->session().StoredOption(), large);
      f->WriteSettingsNow();
      EXPECT_EQ(LayoutKeys(Ini()), chosen);
      // Other documents and relayouts the reader did not ask for change nothing of it.
      f->OpenFileItem(Doc("other.txt", test::VaryingParagraphs(50, 7)).string(), false, -1, 0, false, true);
      f->actions().at("ActionMomentaryToRuby").run(nullptr);
      f->WriteSettingsNow();
      EXPECT_EQ(LayoutKeys(Ini()), chosen);
      // A step of the reader's own still refits the record for good.
      f->actions().at("ActionWindowFontUp").run(nullptr);
      EXPECT_LE(f->height(), 700);
      EXPECT_EQ(f->session().StoredOption(), f->session().option());
      f->WriteSettingsNow();
      EXPECT_EQ(LayoutKeys(Ini())["f_size"], std::to_string(f->session().option().f_size));
      EXPECT_NE(LayoutKeys(Ini()), chosen);
    }
  }
}

// The fit to a screen rounds the cells in pairs: on every height the page and its bar stay
// within the window held on the screen, in both fitting modes.
TEST_F(StoredLayout, TheHeldPageKeepsItsBarOnTheScreen) {
  const fs::path doc = Doc("novel.txt", test::VaryingParagraphs(40, 0));
  // Heights around the rounding; and narrow screens, where the font fit gives up the ruby
  // and then the font (the grid fit keeps the reader's font: a grid at its smallest may
  // still pass such a screen, the window held at its corner).
  for (const int resize : {1, 2}) {
    std::vector<std::pair<int, int>> screens;
    for (int height = 600; height < 640; ++height) screens.emplace_back(1000, height);
    if (resize == 1)
      for (const int width : {300, 420, 560}) screens.emplace_back(width, 700);
    for (const auto& [width, height] : screens) {
      SCOPED_TRACE(std::to_string(resize) + " at " + std::to_string(width) + "x" + std::to_string(height));
      std::ofstream(Ini(), std::ios::binary) << "[option]\nf_size=40\nResize=" << resize << "\n";
      env_.area = {width, height};
      auto f = Start({doc.string()});
      ASSERT_TRUE(f->IsLaidOut());
      const PanelLayout page = FitWindowToLayout(f->session().option(), false, QSize());
      EXPECT_LE(page.clientHeight, height);
      EXPECT_LE(page.clientWidth, width);
    }
  }
}

TEST_F(StoredLayout, TheDialogRefitsTheRecordForGoodOnASmallScreen) {
  const fs::path doc = Doc("novel.txt", test::VaryingParagraphs(400, 0));
  env_.area = {1000, 700};
  for (const bool reload : {false, true}) {
    SCOPED_TRACE(reload ? "with a reload" : "relayout");
    auto f = Start({doc.string()});
    ASSERT_TRUE(f->IsLaidOut());
    ASSERT_EQ(f->session().option().f_size, 14);
    const TYomiraOption before = f->session().option();
    f->attachSetupDialog(MakeSetupDialog(*f));
    f->actions().at("ActionOptionSetup").run(nullptr);
    TForm2* d = SetupDialogWindow(f->setupDialog());
    ASSERT_NE(d, nullptr);
    d->spin("SpinEditFontSize")->setText(QStringLiteral("40"));
    if (reload) d->check("CheckBoxUseAozora")->click();
    d->ButtonOKClick();
    EXPECT_LE(f->height(), 700);
    // Fitted by the plain drag's mode: the font, or the grid at the font asked for.
    const TYomiraOption& o = f->session().option();
    EXPECT_TRUE(o.f_size < 40 || o.v_size < before.v_size || o.c_size < before.c_size);
    // The reader's own change: the record keeps the fit, and so does the file.
    EXPECT_EQ(f->session().StoredOption(), f->session().option());
  }
}

TEST_F(StoredLayout, PagesPerViewGiveTheViewsOfAFreshStartHoweverTheyAreSet) {
  // Leaf breaks before figures: each pads to a whole view of the pages per view then.
  std::string text;
  for (int i = 0; i < 6; ++i)
    text += test::VaryingParagraphs(7 + i * 5, i * 40) + test::sj(u8"［＃改丁］\n［＃挿絵（fig.png）入る］\n");
  text += test::VaryingParagraphs(20, 500);
  const fs::path doc = Doc("leaves.txt", text);
  std::filesystem::create_directories(home_.path() / "Style");
  std::ofstream(home_.path() / "Style" / "one.ini", std::ios::binary) << "[Style]\nPage=1\n";
  std::ofstream(home_.path() / "Style" / "two.ini", std::ios::binary) << "[Style]\nPage=2\n";

  auto f = Start({});
  f->session().option().ruby_tag = 1;
  f->OpenFileItem(doc.string(), true, -1, 0, false, true);
  ASSERT_TRUE(f->IsLaidOut());
  f->attachSetupDialog(MakeSetupDialog(*f));
  f->ScanStyles();
  auto dialog = [&f](int pages) {
    f->actions().at("ActionOptionSetup").run(nullptr);
    TForm2* d = SetupDialogWindow(f->setupDialog());
    ASSERT_NE(d, nullptr);
    d->spin("SpinEditViewPage")->setText(QString::number(pages));
    d->ButtonOKClick();
  };
  struct Step {
    const char* name;
    std::function<void()> run;
    int pages;
  };
  const Step steps[] = {
      {"dialog 2", [&] { dialog(2); }, 2},
      {"dialog 1", [&] { dialog(1); }, 1},
      {"style 2", [&] { f->ApplyStyleName("two"); }, 2},
      {"style 1", [&] { f->ApplyStyleName("one"); }, 1},
      {"dialog 2, F5", [&] {
         dialog(2);
         f->ActionFileRecent0Execute();
       }, 2},
      {"style 1, F5", [&] {
         f->ApplyStyleName("one");
         f->ActionFileRecent0Execute();
       }, 1},
  };
  std::vector<std::string> shapes[3];
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.run();
    ASSERT_EQ(f->session().option().Page, step.pages);
    // A fresh start with the same settings.
    auto fresh = Start({});
    fresh->session().option() = f->session().option();
    fresh->OpenFileItem(doc.string(), true, -1, 0, false, true);
    ASSERT_TRUE(fresh->IsLaidOut());
    EXPECT_EQ(f->ViewCount(), fresh->ViewCount());
    EXPECT_EQ(test::LayoutShape(f->session().state().displayLines), test::LayoutShape(fresh->session().state().displayLines));
    shapes[step.pages] = test::LayoutShape(fresh->session().state().displayLines);
  }
  // The fixture tells the two apart.
  EXPECT_NE(shapes[1], shapes[2]);
}

}  // namespace
}  // namespace yomira
