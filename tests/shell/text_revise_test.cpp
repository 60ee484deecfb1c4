// The text-revise toggles, the style menu's states and the layout steps on a real layout.
#include <QMenu>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/key_dispatcher.h"
#include "ui/menu_proxy.h"
#include "tests/support/setup_placeholder.h"
#include "sources/history.h"
#include "tests/shell/recording_form.h"

namespace yomira {
namespace {

using test::RecordingForm;
using test::SetupPlaceholder;
using Flags = std::vector<std::pair<bool, bool>>;

// Fixture for the text-revise tests; Form hands out a fresh form per case so no toggle carries
// over between cases.
class TextRevise : public test::FormFixture {
 protected:
  // Starts from a known record (ruby tags on, re-wrap off, re-wrap type 0) and syncs the menu
  // checks from it, so each check agrees with the record before the action under test runs; with
  // laidOut a document is opened first.
  std::unique_ptr<RecordingForm> Form(bool laidOut) {
    auto f = Make();
    f->session().option().ruby_tag = 1;
    f->session().option().re_wrap = 0;
    f->session().option().ReWrapType = 0;
    if (laidOut) Open(*f);
    f->SyncTextReviseMenu(f->session().option());
    return f;
  }
  // Looks up a main-menu entry by object name; the entry names start with "Menu" where the action
  // names start with "Action".
  static QAction* Item(TForm1& f, const char* name) { return f.mainMenu().items.at(name); }
};

// Each of the eight style toggles must flip only its own field, update the action's check and its
// menu proxy, and ask for one relayout only when a document is laid out.
TEST_F(TextRevise, EachStyleToggleInvertsItsFieldAndRelaysOut) {
  struct Case {
    const char* action;
    // A pointer to member lets one table drive all eight uint8_t fields of the record.
    uint8_t TYomiraOption::*field;
    // The first flag expected in the single relayout; only the cover toggle expects true.
    bool geometry;
  };
  const Case cases[] = {
      {"ActionStyleTextReviseUseAozora", &TYomiraOption::ruby_tag, false},
      {"ActionStyleTextReviseParseHTML", &TYomiraOption::ParseHTML, false},
      {"ActionStyleTextReviseUseCover", &TYomiraOption::UseCover, true},
      {"ActionStyleTextReviseUseAutoIndent", &TYomiraOption::aut_indent, false},
      {"ActionStyleTextReviseUseYomiraTag", &TYomiraOption::images, false},
      {"ActionStyleTextReviseUseStrict", &TYomiraOption::strict, false},
      {"ActionStyleTextReviseUseReWrap", &TYomiraOption::re_wrap, false},
      {"ActionStyleTextReviseUseToRuby", &TYomiraOption::toRuby, false},
  };
  for (const Case& c : cases) {
    for (bool laidOut : {false, true}) {
      // Each case runs twice, without a document and with one, so the trace names both the action
      // and the mode.
      SCOPED_TRACE(std::string(c.action) + (laidOut ? " laid out" : " no document"));
      auto f = Form(laidOut);
      // A full copy of the record, taken before the action, for the field check and for the
      // no-other-change check.
      const TYomiraOption before = f->session().option();
      f->actions().at(c.action).run(nullptr);
      // The double negation turns the uint8_t field into a bool, so any nonzero value counts as
      // on; the toggle must invert that truth value.
      EXPECT_EQ(!!(f->session().option().*c.field), !(before.*c.field));
      EXPECT_EQ(f->actions().at(c.action).checked, !!(f->session().option().*c.field));
      // The menu entry shows it, whatever ran the action.
      EXPECT_EQ(f->mainMenu().proxy(c.action)->isChecked(), !!(f->session().option().*c.field));
      // Nothing else of the record changes.
      TYomiraOption rest = f->session().option();
      // Putting back the one field that may change leaves a record that must equal the copy, which
      // proves no other field moved.
      rest.*c.field = before.*c.field;
      EXPECT_EQ(rest, before);
      // Each recorded entry holds the two flags of one relayout; no document means no entry, a
      // document means exactly one entry whose second flag is true.
      EXPECT_EQ(f->relayouts, (laidOut ? Flags{{c.geometry, true}} : Flags{}));
    }
  }
}

// The toggle decides from the record, not from the action's check: the record says off while the
// check still says on.
TEST_F(TextRevise, AStaleCheckDoesNotDecide) {
  auto f = Form(true);
  f->session().option().ruby_tag = 0;  // a style applied without syncing the checks
  ASSERT_TRUE(f->actions().at("ActionStyleTextReviseUseAozora").checked);
  // Because the record holds 0, running the toggle sets 1; a toggle that inverted the check would
  // have written 0 instead.
  f->actions().at("ActionStyleTextReviseUseAozora").run(nullptr);
  EXPECT_EQ(f->session().option().ruby_tag, 1);
  EXPECT_TRUE(f->actions().at("ActionStyleTextReviseUseAozora").checked);
  // A relayout is still recorded even though the check shows no visible change.
  EXPECT_EQ(f->relayouts, (Flags{{false, true}}));
}

// The re-wrap method entries change ReWrapType only while re_wrap is on: Compel writes 1, Fixed
// writes 0.
TEST_F(TextRevise, TheReWrapMethodNeedsReWrapping) {
  struct Case {
    const char* action;
    // reWrap is the re_wrap value set for the case; from and to are ReWrapType before and after
    // the action.
    int reWrap, from, to;
    Flags relayouts;
  };
  // With re_wrap 0 neither entry changes the type or relays out; with re_wrap 1, Compel moves 0 to
  // 1 and relays out with flags (false, true), while Fixed moves 1 to 0 with (true, true).
  const Case cases[] = {
      {"ActionStyleTextReviseReWrapCompel", 0, 0, 0, {}},
      {"ActionStyleTextReviseReWrapFixed", 0, 1, 1, {}},
      {"ActionStyleTextReviseReWrapCompel", 1, 0, 1, {{false, true}}},
      {"ActionStyleTextReviseReWrapFixed", 1, 1, 0, {{true, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " re_wrap " + std::to_string(c.reWrap));
    auto f = Form(true);
    f->session().option().re_wrap = c.reWrap;
    f->session().option().ReWrapType = c.from;
    // The sync runs after the case's record is set, so the Fixed check captured next reflects the
    // case and not the fixture's defaults.
    f->SyncTextReviseMenu(f->session().option());
    const bool fixedChecked = f->actions().at("ActionStyleTextReviseReWrapFixed").checked;
    f->actions().at(c.action).run(nullptr);
    EXPECT_EQ(f->session().option().ReWrapType, c.to);
    EXPECT_EQ(f->relayouts, c.relayouts);
    // The checks follow when the menu opens, not here.
    EXPECT_EQ(f->actions().at("ActionStyleTextReviseReWrapFixed").checked, fixedChecked);
  }
  // Without a document the method is still chosen.
  auto f = Form(false);
  // Re-wrap is on, so Compel still sets type 1, but no layout exists to redo.
  f->session().option().re_wrap = 1;
  f->actions().at("ActionStyleTextReviseReWrapCompel").run(nullptr);
  EXPECT_EQ(f->session().option().ReWrapType, 1);
  EXPECT_TRUE(f->relayouts.empty());
}

// Momentary toggles change how the open document is laid out, not the option record; without a
// document they do nothing.
TEST_F(TextRevise, MomentaryTogglesActOnTheOpenDocumentOnly) {
  {
    auto f = Form(false);
    f->actions().at("ActionMomentaryAutoIndent").run(nullptr);
    // With no document the action does not even become checked.
    EXPECT_FALSE(f->actions().at("ActionMomentaryAutoIndent").checked);
    EXPECT_TRUE(f->relayouts.empty());
  }
  auto f = Form(true);
  ASSERT_FALSE(f->actions().at("ActionMomentaryAutoIndent").checked);
  // Baseline: the first display line starts without indent before the toggle.
  ASSERT_EQ(f->session().state().displayLines.front().indent, 0);
  const TYomiraOption before = f->session().option();
  f->actions().at("ActionMomentaryAutoIndent").run(nullptr);
  EXPECT_TRUE(f->actions().at("ActionMomentaryAutoIndent").checked);
  EXPECT_TRUE(f->mainMenu().proxy("ActionMomentaryAutoIndent")->isChecked());
  // One relayout with flags (false, true), the same pair the non-cover style toggles produce.
  EXPECT_EQ(f->relayouts, (Flags{{false, true}}));
  // Every paragraph starts one character lower; the record is not touched.
  EXPECT_EQ(f->session().state().displayLines.front().indent, 2);
  EXPECT_EQ(f->session().option(), before);
  // A second run turns it off again, and the layout goes back to indent 0.
  f->actions().at("ActionMomentaryAutoIndent").run(nullptr);
  EXPECT_EQ(f->session().state().displayLines.front().indent, 0);

  // The other two reach the conversion's switches.
  f->actions().at("ActionMomentaryReWrap").run(nullptr);
  f->actions().at("ActionMomentaryToRuby").run(nullptr);
  // These land in the session state's switches, which the record comparison above does not cover.
  EXPECT_TRUE(f->session().state().switches.reWrap);
  EXPECT_TRUE(f->session().state().switches.toRuby);
}

// Opening the Style menu copies the record into every check and greys the entries whose
// prerequisite is off.
TEST_F(TextRevise, TheStyleMenuShowsTheRecordAsItOpens) {
  auto f = Form(true);
  // Ruby tags off and re-wrap off should grey ToRuby and both re-wrap method entries; ReWrapType 1
  // should still show as Compel.
  f->session().option().ruby_tag = 0;
  f->session().option().re_wrap = 0;
  f->session().option().ReWrapType = 1;
  f->session().option().strict = 1;
  f->session().option().images = 0;
  // Emitting aboutToShow stands for the user opening the menu; the sync is driven by this signal.
  emit f->mainMenu().submenus.at("MenuStyle")->aboutToShow();
  // Read after the emit, these are the record's values, which the sync must not have changed.
  const std::pair<const char*, uint8_t> fields[] = {
      {"ActionStyleTextReviseUseAozora", f->session().option().ruby_tag},     {"ActionStyleTextReviseParseHTML", f->session().option().ParseHTML},
      {"ActionStyleTextReviseUseCover", f->session().option().UseCover},      {"ActionStyleTextReviseUseAutoIndent", f->session().option().aut_indent},
      {"ActionStyleTextReviseUseYomiraTag", f->session().option().images},    {"ActionStyleTextReviseUseStrict", f->session().option().strict},
      {"ActionStyleTextReviseUseReWrap", f->session().option().re_wrap},      {"ActionStyleTextReviseUseToRuby", f->session().option().toRuby},
  };
  // Both the action's own check and its menu proxy must match each field.
  for (const auto& [name, on] : fields) {
    SCOPED_TRACE(name);
    EXPECT_EQ(f->actions().at(name).checked, on != 0);
    EXPECT_EQ(f->mainMenu().proxy(name)->isChecked(), on != 0);
  }
  // The method checks follow ReWrapType even while the entries are greyed, so type 1 shows Compel
  // checked.
  EXPECT_TRUE(f->mainMenu().proxy("ActionStyleTextReviseReWrapCompel")->isChecked());
  EXPECT_FALSE(f->mainMenu().proxy("ActionStyleTextReviseReWrapFixed")->isChecked());
  EXPECT_FALSE(Item(*f, "MenuStyleTextReviseUseToRuby")->isEnabled());
  EXPECT_FALSE(Item(*f, "MenuStyleTextReviseReWrapFixed")->isEnabled());
  EXPECT_FALSE(Item(*f, "MenuStyleTextReviseReWrapCompel")->isEnabled());
  // Aozora has no prerequisite and stays enabled.
  EXPECT_TRUE(Item(*f, "MenuStyleTextReviseUseAozora")->isEnabled());

  // Greyed entries leave their keys working.
  Action& toRuby = f->actions().at("ActionStyleTextReviseUseToRuby");
  // Gives the action a key code so the key dispatcher can find it.
  toRuby.code = 0x4000 | 'J';
  // Actions are enabled the same way before every key dispatch in these tests.
  f->EnableActions(true, false);
  const uint8_t was = f->session().option().toRuby;
  // dispatch returns true when an action took the key; the greyed menu entry does not block it.
  EXPECT_TRUE(f->keys().dispatch(toRuby.code, f.get()));
  EXPECT_NE(f->session().option().toRuby, was);

  // And on: the entries come back.
  f->session().option().ruby_tag = 1;
  f->session().option().re_wrap = 1;
  // Opening the menu again re-evaluates the prerequisites, now both on.
  emit f->mainMenu().submenus.at("MenuStyle")->aboutToShow();
  EXPECT_TRUE(Item(*f, "MenuStyleTextReviseUseToRuby")->isEnabled());
  EXPECT_TRUE(Item(*f, "MenuStyleTextReviseReWrapFixed")->isEnabled());
  EXPECT_TRUE(Item(*f, "MenuStyleTextReviseReWrapCompel")->isEnabled());
}

// Tests of the row, column, font and ruby size steps; nothing is added to the base fixture.
class LayoutSteps : public test::FormFixture {};

// Rows step by 2 within 10..512, columns by 1 within 5..256, font by 1 within 6..256, ruby by 1
// within 0..256; a step at a limit changes nothing.
TEST_F(LayoutSteps, StepsStayInTheirRanges) {
  struct Case {
    const char* action;
    int32_t TYomiraOption::*field;
    int from, to;
    bool grid;  // otherwise the font and the ruby
  };
  // Odd row counts show the clamp: 511 up gives 512 and 11 down gives 10 instead of stepping past
  // the range.
  const Case cases[] = {
      {"ActionWindowRowUp", &TYomiraOption::v_size, 510, 512, true},
      {"ActionWindowRowUp", &TYomiraOption::v_size, 512, 512, true},
      {"ActionWindowRowUp", &TYomiraOption::v_size, 511, 512, true},
      {"ActionWindowRowDown", &TYomiraOption::v_size, 12, 10, true},
      {"ActionWindowRowDown", &TYomiraOption::v_size, 10, 10, true},
      {"ActionWindowRowDown", &TYomiraOption::v_size, 11, 10, true},
      {"ActionWindowColUp", &TYomiraOption::c_size, 255, 256, true},
      {"ActionWindowColUp", &TYomiraOption::c_size, 256, 256, true},
      {"ActionWindowColDown", &TYomiraOption::c_size, 6, 5, true},
      {"ActionWindowColDown", &TYomiraOption::c_size, 5, 5, true},
      {"ActionWindowFontUp", &TYomiraOption::f_size, 255, 256, false},
      {"ActionWindowFontUp", &TYomiraOption::f_size, 256, 256, false},
      {"ActionWindowFontDown", &TYomiraOption::f_size, 7, 6, false},
      {"ActionWindowFontDown", &TYomiraOption::f_size, 6, 6, false},
      {"ActionWindowRubyUp", &TYomiraOption::ruby_size, 255, 256, false},
      {"ActionWindowRubyUp", &TYomiraOption::ruby_size, 256, 256, false},
      {"ActionWindowRubyDown", &TYomiraOption::ruby_size, 1, 0, false},
      {"ActionWindowRubyDown", &TYomiraOption::ruby_size, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " from " + std::to_string(c.from));
    auto f = Make();
    Open(*f);
    // Small pictures: the grid steps at a tiny font, the font steps at a tiny grid.
    if (c.grid) {
      // A tiny font and no ruby or spacing keep a page of up to 512 rows by 256 columns small.
      f->session().option().f_size = 6;
      f->session().option().ruby_size = 0;
      f->session().option().s_size = 0;
    } else {
      // A tiny grid keeps a 256-point font small.
      f->session().option().c_size = 5;
      f->session().option().v_size = 10;
    }
    f->session().option().*c.field = c.from;
    // Lays out with the starting value in place before the step.
    f->Relayout(true, true);
    // Moves to a later view when there are enough, so the step has a reading position to keep.
    f->sliderShowView(std::min(3, f->ViewCount()));
    f->relayouts.clear();
    // Both records are cleared so only the step's effects are checked.
    f->pendingRates.clear();
    f->actions().at(c.action).run(nullptr);
    EXPECT_EQ(f->session().option().*c.field, c.to);
    // A step at its limit must not relayout at all.
    if (c.from == c.to) {
      EXPECT_TRUE(f->relayouts.empty());
    } else {
      // Every real step passes true as the first flag; the second is true only for grid steps.
      EXPECT_EQ(f->relayouts, (Flags{{true, c.grid}}));
      // The view's first text is kept in place of the saved reading position.
      EXPECT_EQ(f->pendingRates, std::vector<int>{-1});
    }
  }
}

// Ctrl+Shift with the arrow keys steps the grid through the key dispatcher, and the window is
// resized to fit.
TEST_F(LayoutSteps, TheKeysStepTheGridAndTheWindowFollows) {
  auto f = Make();
  Open(*f);
  f->EnableActions(true, false);
  struct Step {
    uint16_t code;  // Ctrl+Shift + arrow
    int c, v;
    QSize client;
  };
  // From 16 columns by 64 rows, Right adds one line and widens the window by 26 (492 to 518); Down
  // adds two characters and makes it 14 taller (539 to 553); Left and Up undo each step.
  const Step steps[] = {
      {0x6000 | 0x27, 17, 64, {518, 539}},  // Right: a line more
      {0x6000 | 0x25, 16, 64, {492, 539}},  // Left
      {0x6000 | 0x28, 16, 66, {492, 553}},  // Down: a character more
      {0x6000 | 0x26, 16, 64, {492, 539}},  // Up
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.code);
    EXPECT_TRUE(f->keys().dispatch(s.code, f.get()));
    EXPECT_EQ(f->session().option().c_size, s.c);
    EXPECT_EQ(f->session().option().v_size, s.v);
    // The expected sizes come back exactly after each undo, so the resize follows the grid rather
    // than accumulating.
    EXPECT_EQ(f->size(), s.client);
  }
}

// A settings dialog on screen: the steps refill it.
class VisibleDialog : public SetupPlaceholder {
 public:
  // Keeps a reference to the caller's vector, so that vector must stay alive for as long as the
  // form can refill the dialog.
  explicit VisibleDialog(std::vector<SetupValues>& fills) : fills_(fills) {}
  // Always reports itself as on screen, which makes the form refill it after a step.
  bool isVisible() const override { return true; }
  // Records each fill before handing it to the placeholder's own handling.
  void setValues(const SetupValues& values) override {
    fills_.push_back(values);
    SetupPlaceholder::setValues(values);
  }

 private:
  std::vector<SetupValues>& fills_;
};

// The fixture starts with 16 columns, so one ColUp step gives 17 in both the record and the
// dialog's column spin box.
TEST_F(LayoutSteps, AVisibleSettingsDialogIsRefilledFromTheLiveRecord) {
  auto f = Make();
  Open(*f);
  std::vector<SetupValues> fills;
  f->attachSetupDialog(std::make_unique<VisibleDialog>(fills));
  f->actions().at("ActionWindowColUp").run(nullptr);
  EXPECT_EQ(f->session().option().c_size, 17);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(*fills[0].spin("SpinEditCols"), 17);
  // A step that does nothing fills nothing.
  f->session().option().f_size = 256;
  f->actions().at("ActionWindowFontUp").run(nullptr);
  EXPECT_EQ(fills.size(), 1u);
  // A hidden dialog is left alone.
  f->attachSetupDialog(std::make_unique<SetupPlaceholder>());
  f->actions().at("ActionWindowColUp").run(nullptr);
  EXPECT_EQ(fills.size(), 1u);
}

// Without an opened document every step is ignored: the record stays equal and nothing is relaid
// out.
TEST_F(LayoutSteps, NothingStepsWithoutALayout) {
  auto f = Make();
  const TYomiraOption before = f->session().option();
  for (const char* a : {"ActionWindowRowUp", "ActionWindowRowDown", "ActionWindowColUp", "ActionWindowColDown",
                        "ActionWindowFontUp", "ActionWindowFontDown", "ActionWindowRubyUp", "ActionWindowRubyDown"})
    f->actions().at(a).run(nullptr);
  EXPECT_EQ(f->session().option(), before);
  EXPECT_TRUE(f->relayouts.empty());
}

}  // namespace
}  // namespace yomira
