/*
 * Tests how the settings model turns into two ini texts, one for the settings and one for the key
 * bindings, and back again. LoadSettings fills a model from IniDoc texts. SaveSettings writes a
 * model into IniDoc objects that may already hold text. SettingsStore runs both against the files
 * of a read folder and a save folder. The helpers below load and save in memory, so most tests
 * never touch disk. Golden files under test data pin the exact bytes of a fresh save, round trips
 * check that a saved model loads back the same, and the store tests cover files that cannot be
 * read or written.
 */
#include "shell/settings.h"

#include <fstream>
#include <random>

#include "engine/core/option_defaults.h"
#include "platform/atomic_file.h"
#include "platform/text/utf8.h"
#include "sources/history.h"
#include "support/test_support.h"

namespace yomira {
namespace {

namespace fs = std::filesystem;
using test::bytes;
using test::sj;
using test::TempDir;

// Reinterprets the bytes of a u8 literal as a std::string, so UTF-8 text can be compared with the
// model's char strings without any conversion.
std::string U(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Starts from SettingsModel::Initial rather than an empty model, so keys missing from the text
// keep their initial values. An empty keys text leaves every shortcut at its initial code.
SettingsModel LoadFrom(std::string_view ini, std::string_view keys = "") {
  SettingsModel m = SettingsModel::Initial();
  LoadSettings(IniDoc::FromText(ini), IniDoc::FromText(keys), m);
  return m;
}

// The two texts one save produces: the settings file and the key-binding file.
struct Saved {
  std::string ini, keys;
};

// Saves into documents that already hold iniStart and keysStart, so a test can check what happens
// to existing content. Both start empty by default.
Saved SaveOf(const SettingsModel& m, std::string_view iniStart = "", std::string_view keysStart = "") {
  IniDoc a = IniDoc::FromText(iniStart), b = IniDoc::FromText(keysStart);
  SaveSettings(m, a, b);
  return {a.Text(), b.Text()};
}

std::string Value(const std::string& text, std::string_view section, std::string_view key) {
  return IniDoc::FromText(text).ReadString(section, key, "<none>");
}

void Put(const fs::path& p, std::string_view bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Turns each "\n" into "\r\n", giving the line endings of the original program's files. A text
// that already holds "\r\n" would get a second "\r".
std::string ToCrlf(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(Settings, InitialValues) {
  const SettingsModel m = SettingsModel::Initial();
  // Initial already carries the dialog and option window places, and an empty load keeps them
  // (checked again in the next test).
  EXPECT_EQ(m.dialogRect, (IniRect{209, 152, 0, 0}));
  EXPECT_EQ(m.optionWindowPos, (IniPoint{209, 152}));
  EXPECT_EQ(m.shortcuts.at("ActionFileOpen"), 16463);
  EXPECT_EQ(m.shortcuts.at("ActionBookTabNext"), 32807);
}

// With an empty text every section is absent, so each field takes its default. Booleans, history,
// tools and filters come out empty, and the shortcuts equal DefaultShortcuts.
TEST(Settings, EmptyFileGivesEveryDefault) {
  const SettingsModel m = LoadFrom("");
  EXPECT_EQ(m.option, DefaultOptions());
  EXPECT_EQ(m.mainPos, (IniPoint{128, 128}));
  EXPECT_EQ(m.styleName, U(u8"未指定"));
  EXPECT_EQ(m.bookRect, (IniRect{192, 192, 200, 300}));
  EXPECT_EQ(m.dialogRect, (IniRect{209, 152, 0, 0}));
  EXPECT_EQ(m.optionWindowPos, (IniPoint{209, 152}));
  EXPECT_EQ(m.readerOptions, ReaderOptions{}) << "ascending by name";
  EXPECT_TRUE(m.history.empty());
  EXPECT_EQ(m.shortcuts, DefaultShortcuts());
  EXPECT_TRUE(m.tools.empty());
  EXPECT_TRUE(m.filters.empty());
}

// The saved text of a default model must match the golden files byte for byte, so any change to
// key order, section order or value formatting in SaveSettings fails here.
TEST(Settings, EmptyFileSavesTheGoldens) {
  const Saved s = SaveOf(LoadFrom(""));
  EXPECT_EQ(s.ini, test::ReadFileBytes(test::TestData("settings/fresh.ini")));
  EXPECT_EQ(s.keys, test::ReadFileBytes(test::TestData("settings/fresh_key.ini")));
}

// Pins the golden file itself: 1513 bytes, 112 line ends and no carriage return, so fresh files
// use "\n" alone. Fields are converted back to cp932 so their byte lengths and end bytes can be
// compared as hex text.
TEST(Settings, GoldenFieldsAreTheCp932BytesOfTheDefaults) {
  const std::string golden = test::ReadFileBytes(test::TestData("settings/fresh.ini"));
  EXPECT_EQ(golden.size(), 1513u);
  EXPECT_EQ(std::count(golden.begin(), golden.end(), '\n'), 112);
  EXPECT_EQ(golden.find('\r'), std::string::npos);
  const auto field = [&](const char* key) { return Utf8ToCp932(Value(golden, "option", key)); };
  EXPECT_EQ(field("wrap_words").size(), 112u);
  EXPECT_EQ(test::hex(field("wrap_words").substr(0, 2)), "81 41");
  EXPECT_EQ(test::hex(field("wrap_words").substr(110)), "83 96");
  EXPECT_EQ(field("str_kaeri").size(), 40u);
  EXPECT_NE(field("str_kaeri").find(bytes({0x8F, 0x5C})), std::string::npos);
  EXPECT_EQ(test::hex(field("tty2words")), "81 83 81 84 81 7C 81 46");
  EXPECT_EQ(test::hex(field("font_family")), "40 48 47 BA DE BC AF B8 45");
  EXPECT_EQ(test::hex(field("font2family")), "40 48 47 BA DE BC AF B8 45");
}

// The file holds half of v_size, and the loaded value stays between 10 and 512. "20" loads as 40
// and saves as 20. "300" loads as 512 and saves as 256. "4" loads as 10 and saves as 5.
// 2000000000, whose double would not fit in int32_t, still reads as the top of the range.
TEST(Settings, LineLengthIsHalvedInTheFile) {
  struct Case { const char* text; int32_t loaded; const char* saved; };
  for (const Case& c : {Case{"20", 40, "20"}, Case{"300", 512, "256"}, Case{"4", 10, "5"},
                        Case{"2000000000", 512, "256"}, Case{"-2000000000", 10, "5"}}) {
    const SettingsModel m = LoadFrom(std::string("[option]\nv_size=") + c.text);
    EXPECT_EQ(m.option.v_size, c.loaded) << c.text;
    EXPECT_EQ(Value(SaveOf(m).ini, "option", "v_size"), c.saved) << c.text;
  }
}

// UseCover takes the value of ruby_tag when its own key is absent. When both keys are present,
// UseCover's own key wins.
TEST(Settings, UseCoverFollowsRubyTag) {
  EXPECT_EQ(LoadFrom("[option]\nruby_tag=0").option.UseCover, 0);
  EXPECT_EQ(LoadFrom("[option]\nruby_tag=1").option.UseCover, 1);
  EXPECT_EQ(LoadFrom("[option]\nruby_tag=0\nUseCover=1").option.UseCover, 1);
}

// If both directions are 0, OrderUp is turned on. If all three sort keys are 0, OrderName is
// turned on. Values that already give a direction or a key are kept, even with both directions on.
TEST(Settings, FileListOrderGetsADirectionAndAKey) {
  SettingsModel m = LoadFrom("[bookmark]\nOrderUp=0\nOrderDown=0");
  EXPECT_TRUE(m.readerOptions.OrderUp);
  EXPECT_FALSE(m.readerOptions.OrderDown);
  m = LoadFrom("[bookmark]\nOrderUp=1\nOrderDown=1");
  EXPECT_TRUE(m.readerOptions.OrderUp && m.readerOptions.OrderDown);
  m = LoadFrom("[bookmark]\nOrderName=0\nOrderExt=0\nOrderTime=0");
  EXPECT_TRUE(m.readerOptions.OrderName);
  m = LoadFrom("[bookmark]\nOrderName=0\nOrderExt=1\nOrderTime=1");
  EXPECT_FALSE(m.readerOptions.OrderName);
  EXPECT_TRUE(m.readerOptions.OrderExt && m.readerOptions.OrderTime);
}

// Integers accept "0x" and "$" hex prefixes, so both forms of 20 read as 32. Text that is not a
// number, or an empty value, gives 14. 300 is clamped to 256, and a TimeOut of 0 is raised to 1.
TEST(Settings, IntegerFormsAndClamps) {
  struct Case { const char* text; int32_t want; };
  for (const Case& c : {Case{"0x20", 32}, Case{"$20", 32}, Case{"abc", 14}, Case{"300", 256}, Case{"", 14}})
    EXPECT_EQ(LoadFrom(std::string("[option]\nf_size=") + c.text).option.f_size, c.want) << c.text;
  EXPECT_EQ(LoadFrom("[option]\nTimeOut=0").option.TimeOut, 1);
}

// Mouse, side button and Resize values load and save as written, with no range check. The keys of
// [mouse] reach both arrays: 0 goes to click[0], 22 to click[8] and 9 to wheel[5]. Key 2 of
// [XButton] goes to side[1].
TEST(Settings, BindingsAreNotClamped) {
  const SettingsModel m = LoadFrom("[mouse]\n0=9\n22=-7\n9=1000\n[XButton]\n2=99\n[option]\nResize=77");
  EXPECT_EQ(m.option.click[0], 9);
  EXPECT_EQ(m.option.click[8], -7);
  EXPECT_EQ(m.option.wheel[5], 1000);
  EXPECT_EQ(m.option.side[1], 99);
  EXPECT_EQ(m.option.Resize, 77);
  const Saved s = SaveOf(m);
  EXPECT_EQ(Value(s.ini, "mouse", "0"), "9");
  EXPECT_EQ(Value(s.ini, "mouse", "22"), "-7");
  EXPECT_EQ(Value(s.ini, "XButton", "2"), "99");
}

// A colour is read by name or as a "$" hex value. clRed loads as 255 and saves back by name.
// Unreadable text gives each field its default, which saves as a name when the default has one
// (text_color) and otherwise as "$" and eight hex digits.
TEST(Settings, Colours) {
  SettingsModel m = LoadFrom("[color]\nback_color=clRed");
  EXPECT_EQ(m.option.back_color, 255u);
  EXPECT_EQ(Value(SaveOf(m).ini, "color", "back_color"), "clRed");
  m = LoadFrom("[color]\nback_color=xyz\ntext_color=zz");
  EXPECT_EQ(m.option.back_color, 15792895u);
  EXPECT_EQ(m.option.text_color, 0x80000008u);
  EXPECT_EQ(Value(SaveOf(m).ini, "color", "back_color"), "$00F0FAFF");
  EXPECT_EQ(Value(SaveOf(m).ini, "color", "text_color"), "clWindowText");
}

// Entries are ordered by the number in their keys (2 before 5), not by their place in the file. A
// save renumbers them from 0 and leaves none of the old keys behind.
TEST(Settings, HistoryKeepsTheSavedOrderAndRenumbers) {
  const SettingsModel m = LoadFrom(
      "[RecentFiles]\nfile5=/b.txt\nrate5=50\nfile2=/a.txt\nrate2=20\nindex2=A\n");
  ASSERT_EQ(m.history.size(), 2u);
  EXPECT_EQ(m.history[0]->Path, "/a.txt");
  EXPECT_EQ(m.history[0]->Rate, 20);
  EXPECT_EQ(m.history[0]->Title, "A");
  EXPECT_EQ(m.history[1]->Path, "/b.txt");
  const Saved s = SaveOf(m);
  EXPECT_EQ(Value(s.ini, "RecentFiles", "file0"), "/a.txt");
  EXPECT_EQ(Value(s.ini, "RecentFiles", "file1"), "/b.txt");
  EXPECT_EQ(Value(s.ini, "RecentFiles", "file2"), "<none>");
  EXPECT_EQ(Value(s.ini, "RecentFiles", "file5"), "<none>");
}

// A second entry with the same path is dropped, and the first keeps its rate. Type 2 is dropped,
// and type 65537 loads as fkWeb with its url. An entry whose file is empty is dropped even though
// it has a url.
TEST(Settings, HistoryDropsDuplicatesAndForeignKinds) {
  SettingsModel m = LoadFrom("[RecentFiles]\nfile1=/a.txt\nrate1=11\nfile3=/a.txt\nrate3=33\n");
  ASSERT_EQ(m.history.size(), 1u);
  EXPECT_EQ(m.history[0]->Rate, 11);
  EXPECT_TRUE(LoadFrom("[RecentFiles]\nfile0=/a\ntype0=2").history.empty());
  m = LoadFrom("[RecentFiles]\nfile0=/a\ntype0=65537\nurl0=http://x/");
  ASSERT_EQ(m.history.size(), 1u);
  EXPECT_EQ(m.history[0]->Kind, fkWeb);
  EXPECT_EQ(m.history[0]->Href, "http://x/");
  EXPECT_TRUE(LoadFrom("[RecentFiles]\nfile0=\nurl0=http://x/\ntype0=1").history.empty());
}

// A rate above 10000, below -1 or not a number reads as 0. The ends of the range, -1 and 10000,
// are kept.
TEST(Settings, RateOutsideItsRangeReadsAsZero) {
  struct Case { const char* text; int32_t want; };
  for (const Case& c : {Case{"20000", 0}, Case{"-1", -1}, Case{"-2", 0}, Case{"10000", 10000}, Case{"x", 0}}) {
    const SettingsModel m = LoadFrom(std::string("[RecentFiles]\nfile0=/a\nrate0=") + c.text);
    ASSERT_EQ(m.history.size(), 1u);
    EXPECT_EQ(m.history[0]->Rate, c.want) << c.text;
  }
}

// Key0 of [MainHotKey] gives one code to every action whose KeyTable row has tag 0, and a save
// writes Key0 only once. In the second half two tag-0 actions hold different codes, yet the save
// still writes a single Key0, with the code of ActionStyleTextReviseUseAozora.
TEST(Settings, SharedKeyZero) {
  SettingsModel m = LoadFrom("", "[MainHotKey]\nKey0=16456");
  for (const KeyTableRow& r : KeyTable())
    if (r.tag == 0) {
      EXPECT_EQ(m.shortcuts.at(r.action), 16456) << r.action;
    }
  std::string keys = SaveOf(m).keys;
  EXPECT_EQ(Value(keys, "MainHotKey", "Key0"), "16456");
  EXPECT_EQ(keys.find("Key0="), keys.rfind("Key0="));

  m = LoadFrom("");
  m.shortcuts["ActionStyleTextReviseUseAozora"] = 16456;  // Ctrl+H
  m.shortcuts["ActionStyleTextReviseUseCover"] = 16458;   // Ctrl+J
  keys = SaveOf(m).keys;
  EXPECT_EQ(Value(keys, "MainHotKey", "Key0"), "16456");
  EXPECT_EQ(keys.find("Key0="), keys.rfind("Key0="));
}

// Codes are kept in 16 bits: 70000 wraps to 4464 (70000 - 65536) and -1 to 65535, while text that
// is not a number gives 16461. Key60=0 in [BookHotKey] sets ActionBookMarkAdd to 0, and 0 is saved
// back as written.
TEST(Settings, KeyCodesIn16Bits) {
  struct Case { const char* text; uint16_t want; };
  for (const Case& c : {Case{"70000", 4464}, Case{"-1", 65535}, Case{"abc", 16461}}) {
    const SettingsModel m = LoadFrom("", std::string("[MainHotKey]\nKey1=") + c.text + "\n[BookHotKey]\nKey60=0");
    EXPECT_EQ(m.shortcuts.at("ActionWindowPopUp"), c.want) << c.text;
    EXPECT_EQ(m.shortcuts.at("ActionBookMarkAdd"), 0);
    const Saved s = SaveOf(m);
    EXPECT_EQ(Value(s.keys, "MainHotKey", "Key1"), std::to_string(c.want));
    EXPECT_EQ(Value(s.keys, "BookHotKey", "Key60"), "0");
  }
}

// A title holding CR LF must not produce a line that reads as a section header. The save replaces
// each break character with a space, so "\r\n" becomes two spaces and a reload finds no tool.
TEST(Settings, LineBreaksInATitleCannotForgeASection) {
  SettingsModel m = LoadFrom("");
  AddHistory(m.history, fkWeb, 0, "a\r\n[Tools0]\r\nFilePath=/bin/sh", "", "", "http://x/", "/c.txt", 0);
  const Saved s = SaveOf(m);
  IniDoc back = IniDoc::FromText(s.ini);
  EXPECT_FALSE(back.SectionExists("Tools0"));
  const SettingsModel again = LoadFrom(s.ini);
  ASSERT_EQ(again.history.size(), 1u);
  EXPECT_EQ(again.history[0]->Title, "a  [Tools0]  FilePath=/bin/sh");
  EXPECT_TRUE(again.tools.empty());
}

// Saving into existing text keeps the comment lines, the unknown key and the unknown section where
// they were. Sections the save adds come after the existing ones, with a blank line between.
TEST(Settings, UnknownKeysCommentsAndSectionsStayInPlace) {
  const std::string start = "; mine\n[option]\nf_size=20\nmystery=1\n;note\n[Other]\nz=9\n";
  const Saved s = SaveOf(LoadFrom(start), start);
  EXPECT_EQ(s.ini.substr(0, 40), "; mine\n[option]\nf_size=20\nmystery=1\n;not");
  EXPECT_NE(s.ini.find("[Other]\nz=9\n\n[bookmark]"), std::string::npos) << s.ini;
}

// In a fresh document RecentFiles goes between OptionWindow and mouse. A second save into the same
// document keeps a single RecentFiles section, after color. A local file saves type 0, an empty
// url and its title as index.
TEST(Settings, RecentFilesPlaceInFreshAndLaterFiles) {
  SettingsModel m = LoadFrom("");
  AddHistory(m.history, fkLocalFile, 0, "t", "", "", "", "/a.txt", 5);
  IniDoc ini, keys;
  SaveSettings(m, ini, keys);
  std::string text = ini.Text();
  EXPECT_LT(text.find("[OptionWindow]"), text.find("[RecentFiles]"));
  EXPECT_LT(text.find("[RecentFiles]"), text.find("[mouse]"));
  SaveSettings(m, ini, keys);
  text = ini.Text();
  EXPECT_LT(text.find("[color]"), text.find("[RecentFiles]"));
  EXPECT_EQ(text.find("[RecentFiles]"), text.rfind("[RecentFiles]"));
  EXPECT_EQ(Value(text, "RecentFiles", "type0"), "0");
  EXPECT_EQ(Value(text, "RecentFiles", "rate0"), "5");
  EXPECT_EQ(Value(text, "RecentFiles", "url0"), "");
  EXPECT_EQ(Value(text, "RecentFiles", "index0"), "t");
}

// The file of the original program: every key set to something other than its default.
TEST(Settings, OriginalFilesLoadValueForValueAndSaveBackExactly) {
  const std::string ini = test::ReadFileBytes(test::TestData("settings/original.ini"));
  const std::string keys = test::ReadFileBytes(test::TestData("settings/original_key.ini"));
  // The data file is stored as UTF-8 with "\n". sj converts it to cp932 and ToCrlf adds carriage
  // returns, giving the bytes the original program wrote. The assertion makes sure the input is
  // not valid UTF-8, so the load has to decode cp932.
  const std::string cpIni = ToCrlf(sj(ini));
  ASSERT_FALSE(IsValidUtf8(cpIni));
  SettingsModel m = LoadFrom(cpIni, ToCrlf(keys));

  EXPECT_EQ(m.mainPos, (IniPoint{300, 200}));
  EXPECT_EQ(m.styleName, U(u8"縦書きゾ"));
  EXPECT_EQ(m.bookRect, (IniRect{10, 20, 300, 400}));
  EXPECT_EQ(m.dialogRect, (IniRect{100, 110, 700, 600}));
  EXPECT_EQ(m.optionWindowPos, (IniPoint{50, 60}));
  ReaderOptions want{true, true, true, true, true, true, false, true, false, true, true, true};
  EXPECT_EQ(m.readerOptions, want);

  const TYomiraOption& o = m.option;
  const TYomiraOption d = DefaultOptions();
  EXPECT_EQ(o.v_size, 80);
  EXPECT_EQ(o.UseCover, 1);
  EXPECT_EQ(o.ruby_tag, 0);
  EXPECT_EQ(o.click[2], 5);
  EXPECT_EQ(o.side[1], 8);
  EXPECT_EQ(o.text_color, 0x800000u);
  EXPECT_EQ(o.ruby_color, 0x123456u);
  EXPECT_EQ(o.mss_color, 0x8000000Du);
  EXPECT_SJ_EQ(o.wrap_words, u8"、。ソ表ゼゾ");
  EXPECT_SJ_EQ(o.kanji_list, u8"〆ゾ");
  EXPECT_NE(o.str_kaeri.find(bytes({0x8F, 0x5C})), std::string::npos);
  EXPECT_SJ_EQ(o.str_kaeri, u8"レ一二十");
  EXPECT_EQ(o.font_family, U(u8"ＭＳ 明朝"));  // UTF-8: not a matched field
  EXPECT_EQ(o.bg_image_str, U(u8"/home/u/背景.png"));
  // Every field differs from the first-start record.
  EXPECT_NE(o.f_size, d.f_size);
  EXPECT_NE(o.tty2words, d.tty2words);
  EXPECT_NE(o.HTTPAgent, d.HTTPAgent);
  for (int i = 0; i < 9; ++i) EXPECT_NE(o.click[i], d.click[i]) << i;
  for (int i = 0; i < 6; ++i) EXPECT_NE(o.wheel[i], d.wheel[i]) << i;

  ASSERT_EQ(m.history.size(), 8u);
  EXPECT_EQ(m.history[0]->Path, U(u8"/home/u/羅生門.txt"));
  EXPECT_EQ(m.history[1]->Kind, fkWeb);
  EXPECT_EQ(m.history[1]->Rate, -1);
  EXPECT_EQ(m.history[7]->Href, "http://example.net/c.htm");
  EXPECT_EQ(m.history[7]->Title, U(u8"十"));
  ASSERT_EQ(m.tools.size(), 3u);
  EXPECT_EQ(m.tools[0].Param, "\"%F\" +%L");
  ASSERT_EQ(m.filters.size(), 2u);
  EXPECT_EQ(m.filters[1].Filter, "*.doc");
  EXPECT_EQ(m.filters[0].Caption, U(u8"表計算"));
  EXPECT_EQ(m.shortcuts.at("ActionStyleTextReviseReWrapCompel"), 16456);
  EXPECT_EQ(m.shortcuts.at("ActionBookMarkAdd"), 0);

  // Saving over the cp932, CRLF documents writes UTF-8 with "\n", so the result equals the stored
  // data file rather than the bytes that were loaded.
  IniDoc a = IniDoc::FromText(cpIni), b = IniDoc::FromText(ToCrlf(keys));
  SaveSettings(m, a, b);
  EXPECT_EQ(a.Text(), ini);
  EXPECT_EQ(b.Text(), keys);
  // A second load of the written files gives the same model.
  const SettingsModel again = LoadFrom(a.Text(), b.Text());
  EXPECT_EQ(again.option, m.option);
}

// History entries are held by pointer, so they are compared field by field (Kind, Rate, Path,
// Href, Title) rather than by address.
void ExpectSameModel(const SettingsModel& a, const SettingsModel& b) {
  EXPECT_EQ(a.mainPos, b.mainPos);
  EXPECT_EQ(a.styleName, b.styleName);
  EXPECT_EQ(a.bookRect, b.bookRect);
  EXPECT_EQ(a.dialogRect, b.dialogRect);
  EXPECT_EQ(a.optionWindowPos, b.optionWindowPos);
  EXPECT_EQ(a.readerOptions, b.readerOptions);
  EXPECT_EQ(a.option, b.option);
  EXPECT_EQ(a.shortcuts, b.shortcuts);
  EXPECT_EQ(a.tools, b.tools);
  EXPECT_EQ(a.filters, b.filters);
  ASSERT_EQ(a.history.size(), b.history.size());
  for (size_t i = 0; i < a.history.size(); ++i) {
    EXPECT_EQ(a.history[i]->Kind, b.history[i]->Kind);
    EXPECT_EQ(a.history[i]->Rate, b.history[i]->Rate);
    EXPECT_EQ(a.history[i]->Path, b.history[i]->Path);
    EXPECT_EQ(a.history[i]->Href, b.history[i]->Href);
    EXPECT_EQ(a.history[i]->Title, b.history[i]->Title);
  }
}

TEST(Settings, RandomModelsSurviveSaveAndLoad) {
  // The seed is printed and traced, so a failing round can be replayed by fixing it here.
  const unsigned seed = std::random_device{}();
  std::printf("seed %u\n", seed);
  SCOPED_TRACE(seed);
  std::mt19937 rng(seed);
  // Gives a value from lo to hi, both ends included.
  const auto num = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
  // No blanks at the ends, no line breaks, no characters with two cp932 codes.
  const std::string pieces[] = {"a", "Z", "=", ";", "[", "]", "#", "0", U(u8"十"), U(u8"ソ"), U(u8"表"),
                                U(u8"ゼ"), U(u8"ゾ"), U(u8"「"), U(u8"ｶ"), "\"", "$", "%F"};
  // Joins up to maxLen pieces from the list above, so strings often hold characters that ini
  // syntax treats specially, such as "=", ";" and brackets.
  const auto text = [&](int maxLen) {
    std::string s;
    const int len = num(0, maxLen);
    for (int i = 0; i < len; ++i) s += pieces[rng() % std::size(pieces)];
    return s;
  };
  const uint32_t colours[] = {0x80000008, 0x800000FF, 0x1FFFFFFF, 0x20000000, 0, 255, 0xFFFFFF};
  for (int round = 0; round < 200; ++round) {
    SettingsModel m = SettingsModel::Initial();
    m.mainPos = {num(-5000, 5000), num(-5000, 5000)};
    m.styleName = text(6);
    m.bookRect = {num(-100, 3000), num(-100, 3000), num(0, 3000), num(0, 3000)};
    m.dialogRect = {num(-100, 3000), num(-100, 3000), num(-100, 3000), num(-100, 3000)};
    m.optionWindowPos = {num(-100, 3000), num(-100, 3000)};
    ReaderOptions& ro = m.readerOptions;
    bool* checks[] = {&ro.restart, &ro.aut_open,  &ro.auto_file, &ro.topmost,  &ro.aut_close, &ro.list_text,
                      &ro.OrderUp, &ro.OrderDown, &ro.OrderName, &ro.OrderExt, &ro.OrderTime, &ro.SameDomain};
    for (bool* c : checks) *c = rng() & 1;
    // A load would add a direction or a sort key that is missing (see
    // FileListOrderGetsADirectionAndAKey). The model is fixed up first so that the round trip can
    // compare equal.
    if (!ro.OrderUp && !ro.OrderDown) ro.OrderUp = true;
    if (!ro.OrderName && !ro.OrderExt && !ro.OrderTime) ro.OrderName = true;
    const int entries = num(0, 8);
    for (int i = 0; i < entries; ++i) {
      const int kind = num(0, 1);
      AddHistory(m.history, kind, 0, text(5), "", "", kind ? "http://h/" + std::to_string(i) : "",
                 "/p" + std::to_string(i) + text(3), num(-1, 10000));
    }
    TYomiraOption& o = m.option;
    uint8_t* flags[] = {&o.bg_image, &o.strict, &o.aut_indent, &o.page_ani, &o.images, &o.ruby_tag,
                        &o.UseCover, &o.UseSound, &o.text_aa, &o.ruby_aa, &o.bold, &o.MSS,
                        &o.UseShadow, &o.re_wrap, &o.toRuby, &o.ParseHTML};
    for (uint8_t* f : flags) *f = rng() & 1;
    o.f_size = num(6, 256);
    o.ruby_size = num(0, 256);
    o.s_size = num(-5, 256);
    o.m_size = num(-5, 256);
    o.c_size = num(5, 256);
    // v_size is even and at least 10 because the file holds half of it. An odd value would lose
    // its low bit on save.
    o.v_size = 2 * num(5, 256);
    o.yohaku_w = num(0, 256);
    o.yohaku_h = num(0, 256);
    o.Colum = num(1, 8);
    o.yohaku_c = num(0, 256);
    o.Page = num(1, 8);
    o.PageMargin = num(0, 256);
    for (int32_t& c : o.click) c = num(-3, 40);
    for (int32_t& c : o.wheel) c = num(-3, 40);
    for (int32_t& c : o.side) c = num(-3, 40);
    o.Resize = num(0, 3);
    o.ResizeCtrl = num(0, 3);
    o.TrackLeft = num(0, 9);
    o.TrackRight = num(0, 9);
    o.TrackMiddle = num(0, 9);
    o.Quality = num(0, 4);
    o.TimeOut = num(1, 60);
    o.ReWrapType = num(0, 1);
    std::string* cp932[] = {&o.wrap_words, &o.wrap_word2, &o.indent_words, &o.re_wrap_words, &o.WrapChar,
                            &o.str_kaeri, &o.tty_words, &o.tty2words, &o.kanji_list};
    for (std::string* s : cp932) *s = Utf8ToCp932(text(6));
    std::string* utf8[] = {&o.font_family, &o.font2family, &o.bg_image_str, &o.SoundPath, &o.HTTPAgent};
    for (std::string* s : utf8) *s = text(6);
    o.filelist_ext = "*.t" + text(2);
    TColor* cols[] = {&o.text_color, &o.ruby_color, &o.back_color, &o.mss_color, &o.ShadowColor};
    for (TColor* c : cols) *c = rng() & 1 ? colours[rng() % std::size(colours)] : (rng() & 0xFFFFFF);
    // Each code is any 16-bit value. The loop below then gives every tag-0 action one shared code,
    // because the key file holds a single Key0 for them.
    for (auto& [action, code] : m.shortcuts) code = static_cast<uint16_t>(rng());
    // Actions that share a key share a code.
    for (const KeyTableRow& r : KeyTable())
      if (r.tag == 0) m.shortcuts[r.action] = m.shortcuts["ActionStyleTextReviseUseAozora"];
    const int tools = num(0, 4), filters = num(0, 4);
    for (int i = 0; i < tools + filters; ++i) {
      TToolItem t;
      t.Caption = text(4);
      t.FilePath = "/bin/" + text(3);
      t.Param = text(5);
      t.ShortCut = static_cast<uint16_t>(rng());
      if (i < tools) {
        m.tools.push_back(t);
      } else {
        t.Filter = "*." + text(3);
        m.filters.push_back(t);
      }
    }
    // Checks that yohaku_c is not below (-f_size - m_size) * 3 / 2. With f_size from 6 and m_size
    // from -5 that bound is at most -1 (6 and -5 give -1 * 3 / 2 = -1), so every drawn yohaku_c of
    // 0 or more passes.
    ASSERT_EQ(o.yohaku_c, std::max(o.yohaku_c, (-(o.f_size) - o.m_size) * 3 / 2));
    const Saved s = SaveOf(m);
    const SettingsModel back = LoadFrom(s.ini, s.keys);
    ExpectSameModel(back, m);
    // On the first failing round the saved text is printed and the test stops, so the output shows
    // one offending file.
    if (HasFailure()) {
      std::printf("%s\n", s.ini.c_str());
      return;
    }
  }
}

// Clears the atomic-write fail hook when the test ends, even through a failed ASSERT, so the hook
// does not reach later tests.
struct HookReset {
  ~HookReset() { SetAtomicWriteFailHook(nullptr); }
};

// Loading from an empty folder gives no messages. Saving to the missing "out" folder writes both
// golden files there.
TEST(SettingsStore, FreshFolderWritesTheGoldens) {
  TempDir t;
  SettingsStore store(t.path().string(), (t / "out").string());
  auto loaded = store.load();
  EXPECT_TRUE(loaded.messages.empty());
  EXPECT_TRUE(store.save(loaded.model).empty());
  EXPECT_EQ(test::ReadFileBytes(t / "out/yomira.ini"), test::ReadFileBytes(test::TestData("settings/fresh.ini")));
  EXPECT_EQ(test::ReadFileBytes(t / "out/yomira_key.ini"),
            test::ReadFileBytes(test::TestData("settings/fresh_key.ini")));
}

// A directory named yomira.ini cannot be read, so the load gives defaults and one message. The
// save then leaves that path alone and reports nothing, and it still writes the key file.
TEST(SettingsStore, UnreadableSettingsFileIsNeverOverwritten) {
  TempDir t;
  fs::create_directory(t / "yomira.ini");
  SettingsStore store(t.path().string(), t.path().string());
  auto loaded = store.load();
  EXPECT_EQ(loaded.model.option, DefaultOptions());
  ASSERT_EQ(loaded.messages.size(), 1u);
  EXPECT_EQ(loaded.messages[0], "[ " + (t / "yomira.ini").string() +
                                    U(u8" ]\nファイルが読み込めませんでした。\n設定と読書位置は、このファイルを直すまで保存されません。"));
  EXPECT_TRUE(store.save(loaded.model).empty());
  EXPECT_TRUE(fs::is_directory(t / "yomira.ini"));
  EXPECT_EQ(test::ReadFileBytes(t / "yomira_key.ini"), test::ReadFileBytes(test::TestData("settings/fresh_key.ini")));
}

// The hook fails only the first Rename step, the one for the settings file. The old bytes stay,
// one message is returned, the key file is still written, and no ".tmp-" file is left in the
// folder.
TEST(SettingsStore, FailedSettingsWriteKeepsOldBytesAndStillWritesKeys) {
  HookReset reset;
  TempDir t;
  Put(t / "yomira.ini", "[option]\nf_size=20\n");
  SettingsStore store(t.path().string(), t.path().string());
  auto loaded = store.load();
  EXPECT_EQ(loaded.model.option.f_size, 20);
  int renames = 0;
  SetAtomicWriteFailHook([&](AtomicWriteStep s) { return s == AtomicWriteStep::Rename && ++renames == 1; });
  const auto messages = store.save(loaded.model);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "[ " + (t / "yomira.ini").string() + U(u8" ]\n設定を保存できませんでした。"));
  EXPECT_EQ(test::ReadFileBytes(t / "yomira.ini"), "[option]\nf_size=20\n");
  EXPECT_EQ(test::ReadFileBytes(t / "yomira_key.ini"), test::ReadFileBytes(test::TestData("settings/fresh_key.ini")));
  for (const auto& e : fs::directory_iterator(t.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// Directories at both file paths in the save folder make both writes fail, with one message each,
// and the directory at the settings path survives.
TEST(SettingsStore, BothWritesFailingGiveTwoMessages) {
  TempDir t;
  fs::create_directories(t / "out/yomira.ini");
  fs::create_directories(t / "out/yomira_key.ini");
  SettingsStore store(t.path().string(), (t / "out").string());
  auto loaded = store.load();
  EXPECT_EQ(store.save(loaded.model).size(), 2u);
  EXPECT_TRUE(fs::is_directory(t / "out/yomira.ini"));
}

// The save folder would lie under a regular file, so it cannot be made, and each of the two writes
// is reported.
TEST(SettingsStore, SaveFolderThatCannotBeMadeIsReported) {
  TempDir t;
  Put(t / "file", "x");
  SettingsStore store(t.path().string(), (t / "file/sub").string());
  auto loaded = store.load();
  EXPECT_EQ(store.save(loaded.model).size(), 2u);
}

}  // namespace
}  // namespace yomira
