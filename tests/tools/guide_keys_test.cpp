// The keys the guides list are the keys the program has: the key file the program writes
// with its defaults (settings_roundtrip from an empty folder) against the key lists of the
// Japanese guide (resources/help/readme.txt) and of README.md, for the main window and the
// book window, in both directions.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/ini.h"
#include "support/test_support.h"

namespace yomira {
namespace {

namespace fs = std::filesystem;

using KeySet = std::set<std::string>;

// The guides' spelling of the virtual keys the defaults use.
std::string KeyName(int vk) {
  static const std::map<int, std::string> kNames = {
      {8, "Backspace"}, {9, "Tab"},   {13, "Enter"},      {27, "Esc"},       {32, "Space"},
      {33, "Page Up"},  {34, "Page Down"}, {35, "End"}, {36, "Home"},     {37, "Left"},
      {38, "Up"},       {39, "Right"}, {40, "Down"},     {45, "Insert"},    {46, "Delete"}};
  if (const auto it = kNames.find(vk); it != kNames.end()) return it->second;
  if (vk >= 'A' && vk <= 'Z') return std::string(1, static_cast<char>(vk));
  if (vk >= '0' && vk <= '9') return std::string(1, static_cast<char>(vk));
  if (vk >= 112 && vk <= 123) return "F" + std::to_string(vk - 111);
  return "vk" + std::to_string(vk);
}

// One spelling for a key with its modifiers, whatever order a guide writes them in.
std::string Canonical(bool ctrl, bool shift, bool alt, const std::string& key) {
  return std::string(ctrl ? "Ctrl+" : "") + (shift ? "Shift+" : "") + (alt ? "Alt+" : "") + key;
}

std::string CodeName(int code) {
  return Canonical(code & 0x4000, code & 0x2000, code & 0x8000, KeyName(code & 0xFF));
}

// Every key named in text. "A / B" and "A/B" give B the modifiers of A when B has none of its
// own ("Ctrl+Up/Down", "Ctrl+Shift+Down / Up"); a comma does not.
KeySet KeysIn(const QString& text) {
  static const QRegularExpression kKey(QStringLiteral(
      "(?<![A-Za-z0-9+])((?:(?:Ctrl|Shift|Alt)\\+)*)"
      "(Page Up|Page Down|Backspace|Insert|Delete|F1[0-2]|F[1-9]|Left|Right|Up|Down|Space|Enter|Home|End|Esc|Tab|[A-Z0-9])"
      "(?![A-Za-z0-9])"));
  KeySet keys;
  QString lastMods;
  qsizetype lastEnd = -1;
  for (auto it = kKey.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    QString mods = m.captured(1);
    const bool slash = lastEnd >= 0 && text.mid(lastEnd, m.capturedStart() - lastEnd).trimmed() == QStringLiteral("/");
    if (mods.isEmpty() && slash) mods = lastMods;
    keys.insert(Canonical(mods.contains(QStringLiteral("Ctrl")), mods.contains(QStringLiteral("Shift")),
                          mods.contains(QStringLiteral("Alt")), m.captured(2).toStdString()));
    lastMods = mods;
    lastEnd = m.capturedEnd();
  }
  return keys;
}

// The part of a line before its first character outside ASCII: the key column of the
// Japanese guide's lists, whose descriptions are Japanese.
QString AsciiHead(const QString& line) {
  qsizetype n = 0;
  while (n < line.size() && line[n].unicode() < 0x80) ++n;
  return line.left(n);
}

QStringList Lines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return QString::fromStdString(s.str()).split(QLatin1Char('\n'));
}

// The lines after the one equal to (trimmed) start, while more(line) holds.
QStringList LinesAfter(const QStringList& lines, const QString& start, const std::function<bool(const QString&)>& more) {
  QStringList out;
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (lines[i].trimmed() == start) {
      for (qsizetype j = i + 1; j < lines.size() && more(lines[j]); ++j) out.push_back(lines[j]);
      break;
    }
  return out;
}

// The keys of the indented lines after the line start, up to the first blank line after a
// key line or, when stop is given, a line equal to stop.
KeySet GuideBlock(const QStringList& lines, const QString& start, const QString& stop = {}) {
  KeySet keys;
  bool seen = false;
  for (const QString& raw : LinesAfter(lines, start, [&](const QString& l) {
         const QString t = l.trimmed();
         if (t.isEmpty()) return !seen;
         seen = true;
         return t != stop;
       }))
    if (raw.startsWith(QStringLiteral("  "))) keys.merge(KeysIn(AsciiHead(raw)));
  return keys;
}

// The keys in the first column of the markdown table whose header row is header.
KeySet ReadmeTable(const QStringList& lines, const QString& header) {
  KeySet keys;
  for (const QString& row : LinesAfter(lines, header, [](const QString& l) { return l.trimmed().startsWith('|'); })) {
    const QStringList cells = row.trimmed().split(QLatin1Char('|'));
    if (cells.size() > 2 && !cells[1].contains(QStringLiteral("---"))) keys.merge(KeysIn(cells[1]));
  }
  return keys;
}

std::string Diff(const KeySet& file, const KeySet& guide) {
  std::string out;
  for (const std::string& k : file)
    if (!guide.count(k)) out += " missing " + k + ";";
  for (const std::string& k : guide)
    if (!file.count(k)) out += " not a default " + k + ";";
  return out;
}

class GuideKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    const test::CommandRun run = test::RunCommand(test::ShellQuote(SETTINGS_ROUNDTRIP_PATH) + " " +
                                                  test::ShellQuote((in_ / "empty").string()) + " " +
                                                  test::ShellQuote(out_.path().string()) + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
    IniDoc keys;
    ASSERT_EQ(keys.LoadFile((out_ / "yomira_key.ini").string()), IniDoc::LoadResult::Loaded);
    for (auto [section, set] : {std::pair{"MainHotKey", &main_}, std::pair{"BookHotKey", &book_}})
      for (int tag = 0; tag < 256; ++tag)
        if (const int code = keys.ReadInteger(section, "Key" + std::to_string(tag), 0); code != 0)
          set->insert(CodeName(code));
    ASSERT_FALSE(main_.empty());
    ASSERT_FALSE(book_.empty());
  }

  test::TempDir in_, out_;
  KeySet main_, book_;
};

TEST_F(GuideKeys, TheJapaneseGuideListsEveryDefaultKey) {
  const QStringList guide = Lines(fs::path(YOMIRA_SOURCE_DIR) / "resources/help/readme.txt");
  EXPECT_EQ(Diff(main_, GuideBlock(guide, QString::fromUtf8("メインウインドウ"), QString::fromUtf8("マウス"))), "")
      << "readme.txt, the main window's keys";
  EXPECT_EQ(Diff(book_, GuideBlock(guide, QString::fromUtf8("LinkList   Web ページや HTML のリンク。"))), "")
      << "readme.txt, the book window's keys";
}

TEST_F(GuideKeys, TheReadmeListsEveryDefaultKey) {
  const QStringList readme = Lines(fs::path(YOMIRA_SOURCE_DIR) / "README.md");
  EXPECT_EQ(Diff(main_, ReadmeTable(readme, QStringLiteral("| key or button | action |"))), "")
      << "README.md, the main window's keys";
  EXPECT_EQ(Diff(book_, ReadmeTable(readme, QStringLiteral("| key in the book window | action |"))), "")
      << "README.md, the book window's keys";
}

// The reading of the lists itself: abbreviations after a slash, modifiers in any order, no
// key found inside a word.
TEST(GuideKeysReading, ReadsTheGuidesSpellings) {
  struct Case {
    const char* text;
    KeySet keys;
  } cases[] = {
      {"Ctrl+Up/Down", {"Ctrl+Up", "Ctrl+Down"}},
      {"Ctrl+Shift+Down / Up", {"Ctrl+Shift+Down", "Ctrl+Shift+Up"}},
      {"Home / End", {"Home", "End"}},
      {"Left, Down, Page Down, Space, Enter, left click", {"Left", "Down", "Page Down", "Space", "Enter"}},
      {"Ctrl+I, Ctrl+R, Ctrl+A", {"Ctrl+I", "Ctrl+R", "Ctrl+A"}},
      {"Shift+Ctrl+P, Alt+Left", {"Ctrl+Shift+P", "Alt+Left"}},
      {"Ctrl+M, Shift + right click", {"Ctrl+M"}},
      {"BookMark FileList Entering", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysIn(QString::fromUtf8(c.text)), c.keys) << c.text;
  EXPECT_EQ(CodeName(24616), "Ctrl+Shift+Down");
  EXPECT_EQ(CodeName(32807), "Alt+Right");
  EXPECT_EQ(CodeName(8224), "Shift+Space");
}

}  // namespace
}  // namespace yomira
