/*
 * Checks the action catalogue of the main, book and tool lists, the reader options shown as
 * checkable actions, how a key code picks an action, the menu proxy and the guard around handlers.
 * `ActionCatalogue` holds each `Action` with its code, list, enabled and checked state. `match`
 * and `KeyDispatcher` pick from it by code, in list order, within the scopes `EnableActions` turns
 * on. The `Dispatch` fixtures swap every handler for one that records the action's name, so `ran_`
 * shows which action fired and in what order.
 */
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "platform/ini.h"
#include "tests/shell/fake_shell_env.h"
#include "ui/action.h"
#include "ui/guard.h"
#include "ui/key_dispatcher.h"
#include "ui/menu_proxy.h"
#include "ui/reader_options.h"

namespace yomira {
namespace {

// `ActionMainNextPage` belongs to the book list despite its name. `at` throws `out_of_range` for
// an unknown name.
TEST(ActionCatalogue, HoldsTheMainAndBookListsOfTheKeyTable) {
  ActionCatalogue c;
  EXPECT_EQ(c.list(kListMain).size(), 56u);
  EXPECT_EQ(c.list(kListBook).size(), 25u);
  for (const auto& a : c.all()) EXPECT_FALSE(a->caption.empty()) << a->name;
  const Action& open = c.at("ActionFileOpen");
  EXPECT_EQ(open.tag, 7);
  EXPECT_EQ(open.code, 16463);
  EXPECT_EQ(open.caption, "開く(&O)...");
  EXPECT_EQ(open.category, "ファイル");
  EXPECT_EQ(c.at("ActionPageBack4").code, 8224);
  EXPECT_EQ(c.at("ActionMainNextPage").listTag, kListBook);
  EXPECT_THROW(c.at("NoSuchAction"), std::out_of_range);
}

// Each option's mark is its own action's, a checkable one, and starts as the record does.
TEST(ReaderOptions, EachOptionShowsOnItsOwnCheckableAction) {
  ActionCatalogue c;
  const ReaderOptions initial;
  std::set<std::string> names;
  for (const ReaderOptionAction& o : kReaderOptionActions) {
    SCOPED_TRACE(o.action);
    ASSERT_NE(c.find(o.action), nullptr);
    EXPECT_TRUE(c.at(o.action).checkable);
    EXPECT_TRUE(names.insert(o.action).second) << "one option per action";
    // `.*field` reads the option through its member pointer, so every row checks its own field.
    EXPECT_EQ(c.at(o.action).checked, initial.*o.field);
  }
  // Setting one option sets its mark and no other.
  for (const ReaderOptionAction& o : kReaderOptionActions) {
    SCOPED_TRACE(o.action);
    ReaderOptions options;
    ShowReaderOptions(options, c);
    // Flipping the default makes the change visible whatever the default is. `ShowReaderOptions`
    // first brings every mark in line with the record.
    const bool on = !(options.*o.field);
    SetReaderOption(options, o.field, on, c);
    EXPECT_EQ(options.*o.field, on);
    for (const ReaderOptionAction& other : kReaderOptionActions)
      EXPECT_EQ(c.at(other.action).checked, options.*other.field) << other.action;
  }
}

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& a : c_.all()) a->handler = [this, name = a->name](QObject*) { ran_.push_back(name); };
    c_.EnableActions(true, false);
  }
  ActionCatalogue c_;
  std::vector<std::string> ran_;
};

TEST_F(Dispatch, FirstEnabledActionInScopeWins) {
  // Ctrl+E: ActionFileToolEditor (main) and ActionBookEdit (book).
  const std::vector<int> mainLists{kListMain, kListTool};
  // `ActionBookEdit` holds the same Ctrl+E but is in the book list, which is neither passed nor
  // enabled.
  Action* hit = c_.match(16453, mainLists);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->name, "ActionFileToolEditor");

  // Two main actions with one code: the first in order, once.
  c_.at("ActionPageNext2").code = 37;
  // Both now hold Left (37). The one earlier in catalogue order wins, and only when it is disabled
  // does the other match.
  EXPECT_EQ(c_.match(37, mainLists)->name, "ActionPageNext");
  c_.at("ActionPageNext").enabled = false;
  EXPECT_EQ(c_.match(37, mainLists)->name, "ActionPageNext2");

  // Out of scope: nothing.
  c_.EnableActions(false, false);
  // With main scope off, even enabled actions do not match.
  EXPECT_EQ(c_.match(37, mainLists), nullptr);
  c_.EnableActions(false, true);
  EXPECT_EQ(c_.match(37, {kListBook})->name, "ActionMainNextPage");
  // Code 0 matches nothing.
  EXPECT_EQ(c_.match(0, mainLists), nullptr);
}

TEST_F(Dispatch, KeyZeroGivesEveryStyleActionItsOwnCodeAndTheFirstRuns) {
  IniDoc keys;
  keys.WriteInteger("MainHotKey", "Key0", 16456);  // Ctrl+H
  ShortcutMap m = c_.shortcuts();
  // Key0 gives Ctrl+H to every style action (`ReWrapCompel` shows it), yet one key press runs only
  // the first of them.
  LoadKeys(keys, m);
  c_.applyShortcuts(m);
  EXPECT_EQ(c_.at("ActionStyleTextReviseReWrapCompel").code, 16456);
  QWidget w;
  KeyDispatcher d(&w, c_, {kListMain, kListTool});
  EXPECT_TRUE(d.dispatch(16456, &w));
  EXPECT_EQ(ran_, std::vector<std::string>{"ActionStyleTextReviseUseAozora"});
}

TEST_F(Dispatch, ToolActionsComeAfterTheMainListAndGo) {
  Action& tool = c_.addTool("ActionTools0", "tool", 16456);
  tool.handler = [this](QObject*) { ran_.push_back("tool"); };
  // No main action holds 16456 by default, so the tool list, searched after main, supplies the
  // match.
  EXPECT_EQ(c_.match(16456, {kListMain, kListTool})->name, "ActionTools0");
  c_.EnableActions(false, false);
  // Tool actions follow the main scope too.
  EXPECT_EQ(c_.match(16456, {kListMain, kListTool}), nullptr);
  c_.removeTools();
  EXPECT_EQ(c_.find("ActionTools0"), nullptr);
}

// Real key events through the window's shortcuts.
class Keys : public Dispatch {
 protected:
  void SetUp() override {
    Dispatch::SetUp();
    w_.resize(100, 100);
    w_.show();
    QApplication::setActiveWindow(&w_);
    // Setup fails if the window never becomes active, since key clicks would not reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w_));
    // The dispatcher is built after the handlers are set and the window is up.
    d_ = new KeyDispatcher(&w_, c_, {kListMain, kListTool});
  }
  QWidget w_;
  KeyDispatcher* d_ = nullptr;
};

TEST_F(Keys, ReturnAndKeypadEnterAreCode13AndShiftSpaceIs8224) {
  QTest::keyClick(&w_, Qt::Key_Return);
  QTest::keyClick(&w_, Qt::Key_Enter, Qt::KeypadModifier);
  // X11 reports the keypad Enter without the keypad modifier.
  QTest::keyClick(&w_, Qt::Key_Enter);
  QTest::keyClick(&w_, Qt::Key_Space, Qt::ShiftModifier);
  QTest::keyClick(&w_, Qt::Key_Left);
  // Return and keypad Enter, with or without the keypad modifier, all become code 13 and run
  // `ActionPageNext5`. Shift+Space becomes 8224 and runs `ActionPageBack4`.
  EXPECT_EQ(ran_, (std::vector<std::string>{"ActionPageNext5", "ActionPageNext5", "ActionPageNext5", "ActionPageBack4",
                                            "ActionPageNext"}));
}

TEST_F(Keys, TwoActionsWithOneKeyStillFire) {
  c_.at("ActionPageNext2").code = 37;  // Left twice: Qt alone would fire neither
  // `rebuild` lets the dispatcher see the changed code. Only the first action in order runs.
  d_->rebuild();
  QTest::keyClick(&w_, Qt::Key_Left);
  EXPECT_EQ(ran_, std::vector<std::string>{"ActionPageNext"});
}

TEST(MenuProxy, ShowsCaptionShortcutAndTheCheckTheHandlerLeft) {
  ActionCatalogue c;
  Action& a = c.at("ActionOptionCreateFileOpen");
  int runs = 0;
  a.handler = [&](QObject*) { ++runs; };  // keeps the check as it is
  QWidget parent;
  MenuProxy p(a, &parent);
  EXPECT_TRUE(p.isCheckable());
  EXPECT_FALSE(p.isChecked());
  p.trigger();
  EXPECT_EQ(runs, 1);
  // The proxy shows the action's own `checked` after a trigger, not a toggle of its own.
  EXPECT_FALSE(p.isChecked());
  a.handler = [&](QObject*) { a.checked = !a.checked; };
  p.trigger();
  EXPECT_TRUE(p.isChecked());

  MenuProxy next(c.at("ActionPageNext"), &parent);
  EXPECT_EQ(next.text(), QString::fromUtf8("次のページ(&L)\tLeft"));
  // The key shows after the tab but is not a Qt shortcut, so only the dispatcher acts on keys.
  EXPECT_TRUE(next.shortcut().isEmpty());
}

TEST(Guard, AThrowingHandlerIsShownAndTheNextEventRuns) {
  test::FakeShellEnv env;
  SetGuardReporter([&](const std::string& m) { env.showMessage(nullptr, m); });
  ActionCatalogue c;
  c.EnableActions(true, false);
  c.at("ActionPageNext").handler = [](QObject*) { throw std::runtime_error("broken handler"); };
  int later = 0;
  c.at("ActionPageBack").handler = [&](QObject*) { ++later; };
  c.at("ActionPageHome").handler = [](QObject*) { throw 42; };
  QWidget w;
  KeyDispatcher d(&w, c, {kListMain});
  EXPECT_TRUE(d.dispatch(37, &w));
  EXPECT_TRUE(d.dispatch(36, &w));
  EXPECT_TRUE(d.dispatch(39, &w));
  // A `std::exception` shows its `what()`. Anything else shows `kUnknownErrorMessage`. `dispatch`
  // still returns true, and the handler between them runs.
  EXPECT_EQ(env.messages, (std::vector<std::string>{"broken handler", kUnknownErrorMessage}));
  EXPECT_EQ(later, 1);
  // The reporter is global, and its lambda refers to this test's local `env`.
  SetGuardReporter(nullptr);
}

}  // namespace
}  // namespace yomira
