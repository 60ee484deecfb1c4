/*
 * Tests how special source lines convert: page breaks, illustrations in note and tag form, legend
 * rules, horizontal rules, colophons, indents, emphasis and side lines, bottom alignment and the
 * cover block. The parsers behind them are tested too. Most tests convert a few lines with
 * ConvertSpecial and compare DumpRows strings, which show the source index, the indent in cells, a
 * row mark and each element as kind, source line, column and byte length. Under SpecialOptions a
 * view holds 16 display lines of 40 cells. A break therefore pads with element-less rows carrying
 * the breaking line's index up to the next multiple of 16. Several parsers and helpers are also
 * called directly on single strings.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/core/special_lines.h"
#include "special_test_util.h"
#include "tests/support/test_support.h"

namespace yomira {
namespace {

using test::ConvertSpecial;
using test::DumpElement;
using test::DumpRow;
using test::DumpRows;
using test::SpecialOptions;
using test::sj;
using test::sjLines;

// n source lines あ, い, …: one text row each.
SourceLines TextLines(int n) {
  // Eight kana, cycled; each takes two bytes after sj, so each line makes one row such as "T
  // 0:1+2".
  static const char8_t* kana[] = {u8"あ", u8"い", u8"う", u8"え", u8"お", u8"か", u8"き", u8"く"};
  SourceLines out;
  for (int k = 0; k < n; ++k) out.push_back(sj(kana[k % 8]));
  return out;
}

// Rows from..to (inclusive) are blank with source index s.
void ExpectBlank(const std::vector<std::string>& rows, size_t from, size_t to, int s) {
  // Stops the test at once when there are too few rows, so rows[k] below stays in range.
  ASSERT_GT(rows.size(), to);
  for (size_t k = from; k <= to; ++k)
    EXPECT_EQ(rows[k], "s=" + std::to_string(s) + " i=0 P") << "row " << k;
}

// The first row whose source index is s.
int FirstRowOf(const DisplayLines& lines, int s) {
  // Padding rows carry the index of the line that caused them but no elements. Skipping empty rows
  // therefore finds where the line's own content starts. -1 means the line shows nothing, as with
  // a hidden legend line.
  for (size_t k = 0; k < lines.size(); ++k)
    if (lines[k].source_line == s && !lines[k].elements.empty()) return static_cast<int>(k);
  return -1;
}

// ---- whole lines ----

struct PbrCase {
  const char* name;
  const char* tag;
  bool images;
  int nextRow;  // row of the text after the tag
};

class PbrTable : public ::testing::TestWithParam<PbrCase> {};

TEST_P(PbrTable, BreaksToTheNextViewOnlyAsTheWholeLine) {
  const PbrCase& c = GetParam();
  SourceLines src = TextLines(5);
  src.push_back(c.tag);
  src.push_back(sj(u8"本文"));
  TYomiraOption o = SpecialOptions();
  o.images = c.images;
  const ConvertResult r = ConvertSpecial(src, o);
  EXPECT_EQ(FirstRowOf(r.lines, 6), c.nextRow) << c.tag;
  if (c.nextRow == 6) {
    // Without a break, the tag is one text row covering all of its bytes.
    EXPECT_EQ(DumpRow(r.lines[5]), "s=5 i=0 P | T 5:1+" + std::to_string(std::string(c.tag).size()));
  }
}

// Only a line that is exactly the tag, in either case and with pictures on, breaks. A space on
// either side, or pictures off, keeps it as text.
INSTANTIATE_TEST_SUITE_P(Special, PbrTable,
                         ::testing::Values(PbrCase{"UpperImagesOn", "<PBR>", true, 16},
                                           PbrCase{"LowerImagesOn", "<pbr>", true, 16},
                                           PbrCase{"ImagesOff", "<PBR>", false, 6},
                                           PbrCase{"SpaceBefore", " <PBR>", true, 6},
                                           PbrCase{"SpaceAfter", "<PBR> ", true, 6}),
                         test::CaseName<PbrCase>);

TEST(SpecialLines, NoteIllustrationTakesAPageOfItsOwn) {
  SourceLines src = sjLines(u8"あ\nい\nう\n［＃挿絵（fig1.png）入る］\nえ");
  // The note line pads rows 3 to 15 and takes row 16 alone with its 26-byte illustration element.
  // It then pads rows 17 to 31, and え opens the third view at row 32: 33 rows in all.
  const ConvertResult r = ConvertSpecial(src);
  const auto rows = DumpRows(r.lines);
  ASSERT_EQ(rows.size(), 33u);
  ExpectBlank(rows, 3, 15, 3);
  EXPECT_EQ(rows[16], "s=3 i=0 P | I 3:1+26");
  ExpectBlank(rows, 17, 31, 3);
  EXPECT_EQ(rows[32], "s=4 i=0 P | T 4:1+2");
}

// ---- figure notes that share their line ----

struct FigureLineCase {
  const char* name;
  const char8_t* line;
  // The non-blank display lines of the line, in order: "I:" and the file of an
  // illustration, else the line's text; "|" between them.
  const char* shown;
};

// What line 1 of あ / line / い shows, and that the text after it still follows.
std::string ShownRows(const ConvertResult& r, const SourceLines& src, const TYomiraOption& o) {
  std::string out;
  for (const TYomiraLine& line : r.lines) {
    if (line.source_line != 1 || line.elements.empty()) continue;
    if (!out.empty()) out += "|";
    if (line.elements.front().kind == kIllustration) {
      const auto ill = ParseIllustration(line.elements.front().GetText(src, false), o);
      out += ill ? "I:" + test::u8(ill->file) : std::string("I:?");
    } else {
      out += test::u8(line.GetText(src, true));
    }
  }
  return out;
}

class FigureLineTable : public ::testing::TestWithParam<FigureLineCase> {};

TEST_P(FigureLineTable, KeepsTheTextAndDrawsEveryFigure) {
  const FigureLineCase& c = GetParam();
  SourceLines src{sj(u8"あ"), sj(c.line), sj(u8"い")};
  const TYomiraOption o = SpecialOptions();
  const ConvertResult r = ConvertSpecial(src, o);
  EXPECT_EQ(ShownRows(r, src, o), c.shown);
  // The last row must still be い, so the figure line swallows nothing of the line after it.
  EXPECT_EQ(r.lines.back().GetText(src, true), sj(u8"い"));
  // An illustration element covers exactly its note, so the drawing finds the same file.
  for (const TYomiraLine& line : r.lines)
    for (const TYomiraObject& el : line.elements)
      if (el.kind == kIllustration) {
        // Each illustration sits alone on its display line.
        EXPECT_EQ(line.elements.size(), 1u);
      }
}

INSTANTIATE_TEST_SUITE_P(
    Special, FigureLineTable,
    ::testing::Values(
        FigureLineCase{"TextBefore", u8"［＃地付き］江戸　京山人百樹并書［＃落款（seal.png）入る］",
                       "江戸　京山人百樹并書|I:seal.png"},
        FigureLineCase{"TextBeforeWithCaptionAndSize",
                       u8"［＃地付き］百樹［＃「印」のキャプション付きの図（seal.png、横80×縦80）入る］", "百樹|I:seal.png"},
        FigureLineCase{"TwoNotes", u8"［＃挿絵（a.png）入る］［＃挿絵（b.png）入る］", "I:a.png|I:b.png"},
        FigureLineCase{"TwoNotesWithBlanksBetween", u8"［＃挿絵（a.png）入る］　 ［＃挿絵（b.png）入る］",
                       "I:a.png|I:b.png"},
        FigureLineCase{"TextBetweenNotes", u8"［＃挿絵（a.png）入る］本文《ほんぶん》［＃挿絵（b.png）入る］",
                       "I:a.png|本文|I:b.png"},
        FigureLineCase{"NoteAlone", u8"［＃挿絵（a.png）入る］", "I:a.png"},
        FigureLineCase{"NoteAloneAfterABlank", u8"　［＃挿絵（a.png）入る］", "I:a.png"},
        FigureLineCase{"CaptionAlone", u8"［＃「猫」の図（cat.png）入る］", "I:cat.png"},
        FigureLineCase{"SizeFormAlone", u8"［＃挿絵（fig.png、横200×縦150）入る］", "I:fig.png"},
        FigureLineCase{"NestedNoteInTheCaption", u8"［＃「※［＃米印］」の図（a.png）入る］", "I:a.png"},
        FigureLineCase{"NestedNoteAfterText", u8"［＃地付き］字［＃「※［＃米印］」の図（a.png）入る］", "字|I:a.png"},
        // A caption holds any number of notes, nested to any depth. The first row is a line of
        // the library (its file name shortened).
        FigureLineCase{"CaptionWithTwoItalicNotes",
                       u8"［＃「キツネノヘダマ…Kobayashi［＃「Kobayashi」は斜体］（＝Calvatia nipponica［＃「Calvatia "
                       u8"nipponica」は斜体］…）」のキャプション付きの図（fig1.png、横533×縦400）入る］",
                       "I:fig1.png"},
        FigureLineCase{"TwoNotesInACaptionAfterText",
                       u8"［＃地付き］字［＃「a［＃「a」は斜体］b［＃「b」は斜体］」の図（a.png）入る］", "字|I:a.png"},
        FigureLineCase{"ThreeNotesInACaption",
                       u8"［＃「a［＃「a」は斜体］b［＃「b」は太字］c［＃「c」は斜体］」の図（a.png）入る］", "I:a.png"},
        FigureLineCase{"TwoGaijiInACaption",
                       u8"［＃地付き］字［＃「※［＃「口＋亞」、第3水準1-15-8］と※［＃「木＋世」、第4水準2-14-"
                       u8"70］」の図（a.png）入る］",
                       "字|I:a.png"},
        FigureLineCase{"NotesNestedThreeDeep", u8"［＃「a［＃「b［＃「c」は斜体］」は太字］」の図（a.png）入る］",
                       "I:a.png"},
        FigureLineCase{"TwoCaptionedFiguresAndTextBetween",
                       u8"［＃「a［＃「a」は斜体］b［＃「b」は斜体］」の図（a.png）入る］本文［＃「c［＃「c」は斜体］d［＃「d」"
                       u8"は斜体］」の図（b.png）入る］",
                       "I:a.png|本文|I:b.png"},
        // A figure-like text in a note of the caption is part of the caption.
        FigureLineCase{"FigureLikeTextInACaptionNote",
                       u8"［＃地付き］字［＃「説明［＃「（x.png）」は斜体］」の図（y.png）入る］", "字|I:y.png"},
        FigureLineCase{"FigureLikeNoteInACaption",
                       u8"［＃地付き］字［＃「説明［＃挿絵（x.png）入る］」の図（y.png）入る］", "字|I:y.png"},
        // A "）入る］" without its "（" is text.
        FigureLineCase{"FigureEndWithoutParenIsText", u8"［＃地付き］本文）入る］［＃挿絵（a.png）入る］",
                       "本文）入る］|I:a.png"},
        FigureLineCase{"FigureEndAfterAClosedNoteIsText", u8"［＃地付き］（注）字）入る］［＃挿絵（a.png）入る］",
                       "（注）字）入る］|I:a.png"},
        // Text first: not a special line, the note stays an annotation as before.
        FigureLineCase{"TextFirstIsNoSpecialLine", u8"前［＃挿絵（a.png）入る］", "前"}),
    [](const ::testing::TestParamInfo<FigureLineCase>& info) { return std::string(info.param.name); });

// The display text of lines of source line s that hold no illustration, joined by "|".
std::string TextOfLines(const ConvertResult& r, const SourceLines& src, int s) {
  // Illustration rows and rows with empty text are skipped, leaving only the text of the line.
  std::string out;
  for (const TYomiraLine& l : r.lines) {
    if (l.source_line != s || l.elements.empty() || l.elements.front().kind == kIllustration) continue;
    const std::string text = l.GetText(src, true);
    if (!text.empty()) out += (out.empty() ? "" : "|") + text;
  }
  return out;
}

TEST(SpecialLines, RandomFigureLinesLoseNoTextAndDrawEveryFigure) {
  // The fixed seed makes every run draw the same 300 lines.
  std::mt19937 rng(43);
  static const char8_t* kTexts[] = {u8"江戸",   u8"京山人百樹并書", u8"｜本《ほん》", u8"猫［＃「猫」に傍点］",
                                    u8"（注）", u8"［＃注記］",     u8"a　"};
  // Figure notes up to "（", bare or with captions that hold notes.
  static const char8_t* kFigureOpenings[] = {
      u8"［＃挿絵（", u8"［＃「猫［＃「猫」は斜体］」の図（",
      u8"［＃「※［＃米印］と※［＃「口＋亞」、第3水準1-15-8］」の図（",
      u8"［＃「a［＃「b［＃挿絵（x.png）入る］」は太字］（注［＃「注」は斜体］）」のキャプション付きの図（"};
  const TYomiraOption o = SpecialOptions();
  for (int round = 0; round < 300; ++round) {
    // Runs of text between the figure notes; each converts as a line of its own would.
    std::vector<std::string> runs{sj(u8"［＃地付き］")};
    std::string line = runs.back(), figures;
    const int parts = std::uniform_int_distribution<int>(1, 6)(rng);
    for (int k = 0; k < parts; ++k) {
      // A text part is never the last part, so every line ends in a figure note.
      if (k + 1 < parts && std::uniform_int_distribution<int>(0, 1)(rng) == 0) {
        const std::string text = sj(kTexts[std::uniform_int_distribution<size_t>(0, std::size(kTexts) - 1)(rng)]);
        line += text;
        runs.back() += text;
      } else {
        // The file names differ from part to part, so the order of the drawn figures is checked as
        // well.
        const std::string file = "f" + std::to_string(k) + ".png";
        const char8_t* opening =
            kFigureOpenings[std::uniform_int_distribution<size_t>(0, std::size(kFigureOpenings) - 1)(rng)];
        line += sj(opening) + file + sj(u8"）入る］");
        figures += (figures.empty() ? "" : "|") + file;
        // A figure closes the current run of text and opens an empty one for the text after it.
        runs.emplace_back();
      }
    }
    std::string expectedText;
    // The expected text is what each run gives when converted as a line of its own, joined with
    // "|".
    for (const std::string& run : runs) {
      const SourceLines alone{run};
      const std::string text = TextOfLines(ConvertSpecial(alone, o), alone, 0);
      if (!text.empty()) expectedText += (expectedText.empty() ? "" : "|") + text;
    }
    const SourceLines src{sj(u8"あ"), line, sj(u8"い")};
    const ConvertResult r = ConvertSpecial(src, o);
    std::string drawn;
    for (const TYomiraLine& l : r.lines)
      for (const TYomiraObject& el : l.elements)
        if (el.kind == kIllustration) {
          const auto ill = ParseIllustration(el.GetText(src, false), o);
          drawn += (drawn.empty() ? "" : "|") + (ill ? ill->file : std::string("?"));
        }
    EXPECT_EQ(drawn, figures) << test::u8(line);
    EXPECT_EQ(TextOfLines(r, src, 1), expectedText) << test::u8(line);
    EXPECT_EQ(r.lines.back().GetText(src, true), sj(u8"い")) << test::u8(line);
  }
}

TEST(SpecialLines, FigureAfterTextTakesThePageAfterIt) {
  // 江戸 follows a 12-byte note, so the figure note starts at column 17.
  SourceLines src = sjLines(u8"あ\n［＃地付き］江戸［＃挿絵（fig1.png）入る］\nえ");
  const ConvertResult r = ConvertSpecial(src);
  const auto rows = DumpRows(r.lines);
  // あ, the signature, padding to the page's end, the figure, padding, え.
  ASSERT_EQ(rows.size(), 33u);
  EXPECT_EQ(rows[0], "s=0 i=0 P | T 0:1+2");
  ASSERT_GE(r.lines[1].elements.size(), 2u);
  EXPECT_EQ(r.lines[1].source_line, 1);
  // The signature row holds at least two elements, and its text is 江戸.
  EXPECT_EQ(r.lines[1].GetText(src, true), sj(u8"江戸"));
  ExpectBlank(rows, 2, 15, 1);
  EXPECT_EQ(rows[16], "s=1 i=0 P | I 1:17+26");
  ExpectBlank(rows, 17, 31, 1);
  EXPECT_EQ(rows[32], "s=2 i=0 P | T 2:1+2");
}

// Notes with no text before a figure make no line of their own: after a full page, the
// figure takes the next page, with no blank page between. A break or an indent still acts.
TEST(SpecialLines, NotesAloneBeforeAFigureMakeNoBlankPage) {
  const struct {
    const char8_t* line;
    int indentAfter;  // of the text after the figure
  } cases[] = {
      {u8"［＃地付き］［＃挿絵（a.png）入る］", 0},
      {u8"［＃注記］［＃地付き］［＃挿絵（a.png）入る］", 0},
      {u8"［＃改ページ］［＃挿絵（a.png）入る］", 0},
      {u8"［＃ここから２字下げ］［＃挿絵（a.png）入る］", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(test::u8(sj(c.line)));
    // Sixteen text lines fill rows 0 to 15, the whole first view.
    SourceLines src = TextLines(16);  // one full page
    src.push_back(sj(c.line));
    src.push_back(sj(u8"え"));
    const ConvertResult r = ConvertSpecial(src);
    const auto rows = DumpRows(r.lines);
    ASSERT_EQ(rows.size(), 33u);
    EXPECT_EQ(rows[15], "s=15 i=0 P | T 15:1+2");
    // The 23-byte figure note ends the line, so it starts at column size - 22; after the 12-byte
    // note of the first case, that is 35 - 22 = 13.
    const int column = static_cast<int>(sj(c.line).size()) - 22;
    EXPECT_EQ(rows[16], "s=16 i=0 P | I 16:" + std::to_string(column) + "+23");
    ExpectBlank(rows, 17, 31, 16);
    // The indent note still acts on the text after the figure: ２字下げ gives i=4, two cells a
    // character.
    EXPECT_EQ(rows[32], "s=17 i=" + std::to_string(c.indentAfter) + " P | T 17:1+2");
  }
}

TEST(SpecialLines, TagIllustrationStaysInTheBlockWhenItFits) {
  TYomiraOption o = SpecialOptions();
  o.images = 1;
  // A row counts 26 of width, so widths 52 and 27 take rows 3 and 4, while 26 takes only row 3.
  // 338 = 13 × 26 fills rows 3 to 15 exactly. 500 fits nowhere and, like a tag with no width,
  // takes a page of its own at row 16, so the next line starts at 32.
  struct Case {
    const char* tag;
    int illustrationRow, nextRow;
  } cases[] = {
      {"<img src=\"a.png\" width=\"52\">", 3, 5},   // two lines wide: one blank line after it
      {"<img src=\"a.png\" width=\"27\">", 3, 5},   // a part of a line takes the whole line
      {"<img src=\"a.png\" width=\"26\">", 3, 4},
      {"<img src=\"a.png\" width=\"338\">", 3, 16}, // exactly the 13 lines left
      {"<img src=\"a.png\" width=\"500\">", 16, 32},
      {"<img src=\"a.png\">", 16, 32},                // no width: a page of its own
      {"<IMG SRC=\"a.png\" WIDTH=\"\x82\x54\x82\x51\">", 3, 5},  // full-width 52
  };
  for (const Case& c : cases) {
    SourceLines src = TextLines(3);
    src.push_back(c.tag);
    src.push_back(sj(u8"次"));
    const ConvertResult r = ConvertSpecial(src, o);
    const auto rows = DumpRows(r.lines);
    ASSERT_GT(rows.size(), static_cast<size_t>(c.nextRow)) << c.tag;
    EXPECT_EQ(rows[static_cast<size_t>(c.illustrationRow)],
              "s=3 i=0 P | I 3:1+" + std::to_string(std::string(c.tag).size()))
        << c.tag;
    EXPECT_EQ(FirstRowOf(r.lines, 4), c.nextRow) << c.tag;
    for (int k = 3; k < c.nextRow; ++k)
      if (k != c.illustrationRow) {
        EXPECT_EQ(rows[static_cast<size_t>(k)], "s=3 i=0 P") << c.tag << " row " << k;
      }
  }
}

TEST(SpecialLines, TagsWorkWithTheNotationOff) {
  TYomiraOption o = SpecialOptions();
  o.ruby_tag = 0;
  o.images = 1;
  const ConvertResult r =
      ConvertSpecial({sj(u8"あ"), "<PBR>", "<img src=\"a.png\" width=\"26\">", sj(u8"［＃挿絵（a.png）入る］")}, o);
  const auto rows = DumpRows(r.lines);
  ASSERT_EQ(rows.size(), 18u);
  EXPECT_EQ(rows[16], "s=2 i=0 P | I 2:1+28");
  EXPECT_EQ(rows[17], "s=3 i=0 P | T 3:1+23");  // the note form needs the notation
}

TEST(SpecialLines, TagIsTextWithImagesOff) {
  // Pictures are off under SpecialOptions, so the tag is 17 bytes of text.
  const ConvertResult r = ConvertSpecial({"<img src=\"a.png\">"});
  EXPECT_EQ(DumpRows(r.lines), std::vector<std::string>{"s=0 i=0 P | T 0:1+17"});
}

struct ParseCase {
  const char* name;
  const char8_t* line;
  const char8_t* file;            // nullptr: not an illustration
  const char8_t* written = u8"";  // the whole name when a size was cut off
};

class ParseIllustrationTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseIllustrationTable, FindsTheFile) {
  const ParseCase& c = GetParam();
  TYomiraOption o = SpecialOptions();
  o.images = 1;
  // Both forms are read with pictures on. Every case expects width 0; a size in the note form only
  // trims the file name.
  const auto ill = ParseIllustration(sj(c.line), o);
  if (!c.file) {
    EXPECT_FALSE(ill) << test::u8(sj(c.line));
  } else {
    ASSERT_TRUE(ill) << test::u8(sj(c.line));
    EXPECT_SJ_EQ(ill->file, c.file);
    EXPECT_SJ_EQ(ill->writtenFile, c.written);
    EXPECT_EQ(ill->width, 0);
  }
}

// A size is cut off only when both numbers are there, in half- or full-width digits and with no
// unit; otherwise everything inside the last parentheses is the file name.
INSTANTIATE_TEST_SUITE_P(
    Special, ParseIllustrationTable,
    ::testing::Values(
        ParseCase{"FigureNote", u8"［＃「猫」の図（cat.png）入る］", u8"cat.png"},
        ParseCase{"IndentedNote", u8"　［＃挿絵（a.png）入る］", u8"a.png"},
        ParseCase{"NoParentheses", u8"［＃挿絵入る］", nullptr},
        ParseCase{"NoIru", u8"［＃挿絵（a.png）］", nullptr},
        ParseCase{"SizeAscii", u8"［＃（fig.png、横400×縦300）入る］", u8"fig.png", u8"fig.png、横400×縦300"},
        ParseCase{"CaptionFullWidthSize", u8"［＃「図」のキャプション付きの図（fig.png、横２００×縦１５０）入る］",
                  u8"fig.png", u8"fig.png、横２００×縦１５０"},
        ParseCase{"CommaInNameMixedDigits", u8"［＃挿絵（図、その一.png、横2０0×縦1５0）入る］", u8"図、その一.png",
                  u8"図、その一.png、横2０0×縦1５0"},
        // Anything else after "、" is part of the name.
        ParseCase{"CommaInName", u8"［＃挿絵（a、b.png）入る］", u8"a、b.png"},
        ParseCase{"WidthOnlyStaysInName", u8"［＃挿絵（a.png、横200）入る］", u8"a.png、横200"},
        ParseCase{"NoWidthStaysInName", u8"［＃挿絵（a.png、横×縦150）入る］", u8"a.png、横×縦150"},
        ParseCase{"NoHeightStaysInName", u8"［＃挿絵（a.png、横200×縦）入る］", u8"a.png、横200×縦"},
        ParseCase{"UnitStaysInName", u8"［＃挿絵（a.png、横200×縦150px）入る］", u8"a.png、横200×縦150px"},
        ParseCase{"NegativeStaysInName", u8"［＃挿絵（a.png、横-2×縦150）入る］", u8"a.png、横-2×縦150"},
        ParseCase{"SizeOnly", u8"［＃挿絵（、横200×縦150）入る］", u8"、横200×縦150"},
        // ａ is 82 81: its trail byte and the "A" after it read like "、" byte by byte.
        ParseCase{"TrailByteLikeComma", u8"［＃挿絵（a.pngａA横200×縦150）入る］", u8"a.pngａA横200×縦150"},
        ParseCase{"LastParentheses", u8"［＃（内）（外.png）入る］", u8"外.png"},
        ParseCase{"TrailingSpace", u8"［＃挿絵（a.png）入る］ ", nullptr},
        ParseCase{"TextBefore", u8"前［＃挿絵（a.png）入る］", nullptr},
        ParseCase{"TagEmptySrc", u8"<img src=\"\" width=\"5\">", nullptr},
        ParseCase{"TagSrcWithoutValue", u8"<img src=>", nullptr},
        ParseCase{"TagUnquotedSrc", u8"<img src=ab.png>", u8"ab.png"},
        ParseCase{"TagWithoutSpace", u8"<imgsrc=\"a.png\">", nullptr}),
    test::CaseName<ParseCase>);

TEST(SpecialLines, ParseIllustrationReadsTheTagAttributes) {
  TYomiraOption o = SpecialOptions();
  o.images = 1;
  // Attribute names match in any case. The file keeps its case, valign is folded to lower case,
  // and the width is read from half-width digits.
  auto ill = ParseIllustration("<img src=\"Fig1.PNG\" width=\"320\" height=\"２４０\" valign=\"TOP\">", o);
  ASSERT_TRUE(ill);
  EXPECT_EQ(ill->file, "Fig1.PNG");
  EXPECT_EQ(ill->width, 320);
  EXPECT_EQ(ill->height, 0);  // the height text is UTF-8 here, not a number
  EXPECT_EQ(ill->valign, "top");
  // Single-quoted and unquoted values are read as well. Full-width digits after sj read as 240.
  ill = ParseIllustration(sj(u8"<img src='アA.png' height=２４０>"), o);
  ASSERT_TRUE(ill);
  EXPECT_EQ(test::hex(ill->file), "83 41 41 2E 70 6E 67");
  EXPECT_EQ(ill->height, 240);
  // The note form needs the notation on, the tag form the pictures.
  o.ruby_tag = 0;
  EXPECT_FALSE(ParseIllustration(sj(u8"［＃挿絵（a.png）入る］"), o));
  o.ruby_tag = 1;
  o.images = 0;
  EXPECT_FALSE(ParseIllustration("<img src=\"a.png\">", o));
}

struct AttrCase {
  const char* name;
  const char* tag;
  const char* attr;
  const char* value;
};

class TagAttrTable : public ::testing::TestWithParam<AttrCase> {};

TEST_P(TagAttrTable, ReadsOneAttribute) {
  const AttrCase& c = GetParam();
  // GetTagAttr reads the inside of a tag. It returns "" for a missing attribute, for spaces around
  // "=", for an unclosed quote and for no value. It matches only a whole name, so xsrc is not src.
  EXPECT_EQ(GetTagAttr(c.tag, c.attr), c.value) << c.tag << " " << c.attr;
}

INSTANTIATE_TEST_SUITE_P(Special, TagAttrTable,
                         ::testing::Values(AttrCase{"UnquotedFirst", "img src=a.png width=30 ", "src", "a.png"},
                                           AttrCase{"UnquotedSecond", "img src=a.png width=30 ", "width", "30"},
                                           AttrCase{"SingleQuoted", "img src='x.png' ", "src", "x.png"},
                                           AttrCase{"SpacesAroundEquals", "img src = \"x\" ", "src", ""},
                                           AttrCase{"EmptyQuoted", "img src=\"\" width=\"5\" ", "src", ""},
                                           AttrCase{"UpperCase", "IMG SRC=\"Fig.PNG\" ", "src", "Fig.PNG"},
                                           AttrCase{"SpaceInQuotes", "img src=\"a b.png\" ", "src", "a b.png"},
                                           AttrCase{"UnclosedQuote", "img src=\"open ", "src", ""},
                                           AttrCase{"NoValueAtEnd", "img src=", "src", ""},
                                           AttrCase{"LongerAttributeName", "img xsrc=a.png ", "src", ""},
                                           AttrCase{"AfterAnother", "img width=1 src=b ", "src", "b"}),
                         test::CaseName<AttrCase>);

TEST(SpecialLines, TagAttrKeepsTheValueBytes) {
  // Trail bytes that spell ASCII letters (ア = 83 41, ソ = 83 5C) are neither folded nor
  // taken for the end of the value.
  EXPECT_EQ(test::hex(GetTagAttr(sj(u8"IMG ALT=の SRC=アソS.png "), "src")), "83 41 83 5C 53 2E 70 6E 67");
  EXPECT_EQ(GetTagAttr(sj(u8"img alt=の src=あ.png "), "alt"), sj(u8"の"));
}

TEST(SpecialLines, LegendIsHiddenAndTheTitleCentred) {
  TYomiraOption o = SpecialOptions();
  o.UseCover = 1;
  const std::string rule(55, '-');
  SourceLines src = {sj(u8"題名"), sj(u8"著者"), rule, sj(u8"凡例一"), sj(u8"凡例二"), sj(u8"凡例三"), rule, sj(u8"本文")};
  // With the cover on, blank rows 0 to 6 come first, then the title and author on rows 7 and 8
  // with indents 4 and 6. The legend between the rules makes no row, and rows 9 to 15 pad with the
  // closing rule's index 6. 本文 opens view 2 at row 16.
  const ConvertResult r = ConvertSpecial(src, o);
  const auto rows = DumpRows(r.lines);
  ASSERT_EQ(rows.size(), 17u);
  ExpectBlank(rows, 0, 6, 0);
  EXPECT_EQ(rows[7], "s=0 i=4 P | T 0:1+4");
  EXPECT_EQ(rows[8], "s=1 i=6 P | T 1:1+4");
  ExpectBlank(rows, 9, 15, 6);
  EXPECT_EQ(rows[16], "s=7 i=0 P | T 7:1+4");
  // The title and author lines, joined, make the caption.
  EXPECT_EQ(r.title, "題名 / 著者");
  EXPECT_EQ(r.legendCount, 2);
}

TEST(SpecialLines, RulesAfterTheSecondPadAPage) {
  const std::string rule(55, '-');
  SourceLines src = {sj(u8"題"), rule, sj(u8"凡例"), rule, sj(u8"一"), rule, sj(u8"二")};
  // The first two rules enclose the legend, which shows no row. The third pads to the next view as
  // a break does.
  const ConvertResult r = ConvertSpecial(src);
  // Title centred without padding (7 + 1 rows), then a page, then 一, then a page, then 二.
  EXPECT_EQ(FirstRowOf(r.lines, 0), 7);
  EXPECT_EQ(FirstRowOf(r.lines, 4), 16);
  EXPECT_EQ(FirstRowOf(r.lines, 6), 32);
  EXPECT_EQ(FirstRowOf(r.lines, 2), -1);
}

TEST(SpecialLines, ALoneLegendRuleIsText) {
  // One 55-hyphen line would open a legend that never closes and hide the whole rest.
  const std::string rule(55, '-');
  const ConvertResult r = ConvertSpecial({sj(u8"本文"), rule, sj(u8"本文2")});
  // As text, the 55 bytes wrap into 40 and 15 on two rows. With no title the caption falls back to
  // the document name.
  EXPECT_EQ(DumpRows(r.lines), (std::vector<std::string>{"s=0 i=0 P | T 0:1+4", "s=1 i=0 . | T 1:1+40/1",
                                                          "s=1 i=0 P | T 1:41+15/2", "s=2 i=0 P | T 2:1+5"}));
  EXPECT_EQ(r.title, "doc.txt");
}

TEST(SpecialLines, LegendRulesNeedTheNotation) {
  TYomiraOption o = SpecialOptions();
  o.ruby_tag = 0;
  const std::string rule(55, '-');
  const ConvertResult r = ConvertSpecial({rule, sj(u8"凡例"), rule}, o);
  // The rows are 2 + 2 + 1 = 5.
  EXPECT_EQ(r.lines.size(), 5u);  // both rules wrap over two rows, the legend shows
  EXPECT_EQ(r.legendCount, 0);
}

TEST(SpecialLines, HorizontalRuleAndColophon) {
  const std::string rule80(80, '-'), rule55(55, '-');
  // 80 hyphens make a single horizontal-rule element of length 40; 79 stay text.
  EXPECT_EQ(DumpRows(ConvertSpecial({rule80}).lines), std::vector<std::string>{"s=0 i=0 P | H 0:1+40"});
  TYomiraOption o = SpecialOptions();
  o.ruby_tag = 0;  // the rule does not need the notation
  EXPECT_EQ(DumpRows(ConvertSpecial({rule80}, o).lines), std::vector<std::string>{"s=0 i=0 P | H 0:1+40"});
  EXPECT_EQ(ConvertSpecial({std::string(79, '-')}).lines[0].elements[0].kind, kText);

  const std::string colophon = sj(u8"底本：「本」");
  SourceLines withLegend = {rule55, sj(u8"凡例"), rule55, sj(u8"本文"), colophon};
  ConvertResult r = ConvertSpecial(withLegend);
  // After a legend the colophon line is padded to row 16; without one it follows 本文 at row 1.
  EXPECT_EQ(FirstRowOf(r.lines, 4), 16);  // padded to a new page and still shown
  EXPECT_EQ(DumpRow(r.lines[16]), "s=4 i=0 P | T 4:1+12");
  r = ConvertSpecial({sj(u8"本文"), colophon});
  EXPECT_EQ(FirstRowOf(r.lines, 1), 1);
  // Exactly 8 bytes is not a colophon.
  r = ConvertSpecial({rule55, rule55, sj(u8"本文"), sj(u8"底本：「")});
  EXPECT_EQ(FirstRowOf(r.lines, 3), 1);
}

struct BreakCase {
  const char* name;
  const char8_t* note;
  int colum;
  int nextRow;
};

class BreakTable : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakTable, PadsToTheBoundary) {
  const BreakCase& c = GetParam();
  TYomiraOption o = SpecialOptions();
  o.Colum = c.colum;
  SourceLines src = TextLines(5);
  src.push_back(sj(c.note));
  src.push_back(sj(u8"本文"));
  const ConvertResult r = ConvertSpecial(src, o);
  EXPECT_EQ(FirstRowOf(r.lines, 6), c.nextRow) << test::u8(sj(c.note));
  for (size_t k = 5; k < static_cast<size_t>(c.nextRow); ++k) EXPECT_EQ(DumpRow(r.lines[k]), "s=5 i=0 P");
}

INSTANTIATE_TEST_SUITE_P(Special, BreakTable,
                         ::testing::Values(BreakCase{"Kaicho_Colum1", u8"［＃改丁］", 1, 16},
                                           BreakCase{"KaiPage_Colum1", u8"［＃改頁］", 1, 16},
                                           BreakCase{"KaiPageKana_Colum1", u8"［＃改ページ］", 1, 16},
                                           BreakCase{"Kaidan_Colum1", u8"［＃改段］", 1, 16},
                                           BreakCase{"Kaicho_Colum2", u8"［＃改丁］", 2, 32},
                                           BreakCase{"KaiPage_Colum2", u8"［＃改頁］", 2, 32},
                                           BreakCase{"KaiPageKana_Colum2", u8"［＃改ページ］", 2, 32},
                                           BreakCase{"Kaidan_Colum2", u8"［＃改段］", 2, 16}),
                         test::CaseName<BreakCase>);

TEST(SpecialLines, BreakNoteWithTextIsAnAnnotation) {
  // Text before the note keeps it as an annotation element of its 14 bytes, with no padding.
  const ConvertResult r = ConvertSpecial({sj(u8"前［＃改ページ］")});
  EXPECT_EQ(DumpRows(r.lines), std::vector<std::string>{"s=0 i=0 P | T 0:1+2 | A 0:3+14"});
}

struct IndentCase {
  const char* name;
  const char8_t* note;
  std::vector<std::string> rows;  // the rows of 25 あ after the note
};

class IndentTable : public ::testing::TestWithParam<IndentCase> {};

TEST_P(IndentTable, IndentsTheFollowingParagraphs) {
  const IndentCase& c = GetParam();
  // a25 is 50 bytes; after the closing note it takes the full 40 cells and then the last 10, as
  // appended below.
  const std::string a25 = sj(std::u8string(u8"あ").append(u8"ああああああああああああああああああああああああ"));
  ASSERT_EQ(a25.size(), 50u);
  const ConvertResult r = ConvertSpecial({sj(c.note), a25, sj(u8"［＃ここで字下げ終わり］"), a25});
  std::vector<std::string> expected = c.rows;
  expected.push_back("s=3 i=0 . | T 3:1+40/1");
  expected.push_back("s=3 i=0 P | T 3:41+10/2");
  EXPECT_EQ(DumpRows(r.lines), expected) << test::u8(sj(c.note));
}

// Each character of indent is two cells: ２字下げ gives i=4, leaving 36 bytes on the first row and 14
// after. 折り返して sets the indent of wrapped rows only. １６字下げ leaves 8 bytes a row, so 50 bytes make
// six rows of 8 and one of 2.
INSTANTIATE_TEST_SUITE_P(Special, IndentTable,
                         ::testing::Values(IndentCase{"From2",
                                                      u8"［＃ここから２字下げ］",
                                                      {"s=1 i=4 . | T 1:1+36/1", "s=1 i=4 P | T 1:37+14/2"}},
                                           IndentCase{"From2Wrap3",
                                                      u8"［＃ここから２字下げ、折り返して３字下げ］",
                                                      {"s=1 i=4 . | T 1:1+36/1", "s=1 i=6 P | T 1:37+14/2"}},
                                           IndentCase{"From12Wrap1",
                                                      u8"［＃ここから１２字下げ、折り返して１字下げ］",
                                                      {"s=1 i=24 . | T 1:1+16/1", "s=1 i=2 P | T 1:17+34/2"}},
                                           IndentCase{"TopWrap2",
                                                      u8"［＃ここから改行天付き、折り返して２字下げ］",
                                                      {"s=1 i=0 . | T 1:1+40/1", "s=1 i=4 P | T 1:41+10/2"}},
                                           IndentCase{"From16",
                                                      u8"［＃ここから１６字下げ］",
                                                      {"s=1 i=32 . | T 1:1+8/1", "s=1 i=32 . | T 1:9+8/1",
                                                       "s=1 i=32 . | T 1:17+8/1", "s=1 i=32 . | T 1:25+8/1",
                                                       "s=1 i=32 . | T 1:33+8/1", "s=1 i=32 . | T 1:41+8/1",
                                                       "s=1 i=32 P | T 1:49+2/2"}}),
                         test::CaseName<IndentCase>);

struct InvalidIndentCase {
  const char* name;
  const char8_t* note;
  int length;  // of the annotation element that stays
};

class InvalidIndentTable : public ::testing::TestWithParam<InvalidIndentCase> {};

TEST_P(InvalidIndentTable, ResetsTheIndentsAndStaysAnAnnotation) {
  const InvalidIndentCase& c = GetParam();
  const std::string a = sj(u8"あ");
  // The valid note sets i=4 for the first あ and makes no row. The invalid note resets the indent
  // to 0 and stays as an annotation of its own length, so the last あ has i=0.
  const ConvertResult r = ConvertSpecial({sj(u8"［＃ここから２字下げ］"), a, sj(c.note), a});
  const auto rows = DumpRows(r.lines);
  ASSERT_EQ(rows.size(), 3u) << test::u8(sj(c.note));
  EXPECT_EQ(rows[0], "s=1 i=4 P | T 1:1+2");
  EXPECT_EQ(rows[1], "s=2 i=0 P | A 2:1+" + std::to_string(c.length));
  EXPECT_EQ(rows[2], "s=3 i=0 P | T 3:1+2");
}

// An indent of 17 characters, a wrap of 17, or 99 anywhere is refused, while 16 is accepted above.
INSTANTIATE_TEST_SUITE_P(
    Special, InvalidIndentTable,
    ::testing::Values(InvalidIndentCase{"From99", u8"［＃ここから９９字下げ］", 24},
                      InvalidIndentCase{"From17", u8"［＃ここから１７字下げ］", 24},
                      InvalidIndentCase{"From2Wrap17", u8"［＃ここから２字下げ、折り返して１７字下げ］", 44},
                      InvalidIndentCase{"TopWrap99", u8"［＃ここから改行天付き、折り返して９９字下げ］", 46}),
    test::CaseName<InvalidIndentCase>);

TEST(SpecialLines, HalfWidthDigitFallsOutsideTheByteWindow) {
  // 15 bytes of note text: an annotation, and the indents stay as they were.
  const ConvertResult r = ConvertSpecial({sj(u8"［＃ここから２字下げ］"), sj(u8"［＃ここから2字下げ］"), sj(u8"あ")});
  EXPECT_EQ(DumpRows(r.lines), (std::vector<std::string>{"s=1 i=0 P | A 1:1+21", "s=2 i=4 P | T 2:1+2"}));
}

// ---- emphasis and side lines ----

TEST(SpecialLines, EmphasisTypes) {
  struct Case {
    const char8_t* rest;
    int16_t type;
  } cases[] = {{u8"に白ゴマ傍点", 2}, {u8"に黒三角傍点", 3}, {u8"に白三角傍点", 4}, {u8"に二重丸傍点", 5},
               {u8"に蛇の目傍点", 6}, {u8"に白丸傍点", 7},  {u8"に黒丸傍点", 8},  {u8"に丸傍点", 8},
               {u8"に傍点", 1},       {u8"にばつ傍点", 0},  {u8"傍点", 0}};
  // Kinds map to types 2 to 8, with 丸傍点 sharing 黒丸's 8 and plain 傍点 giving 1. An unknown kind, or
  // a rest without に, gives 0.
  for (const Case& c : cases) EXPECT_EQ(GetEmphasisType(sj(c.rest)), c.type) << test::u8(sj(c.rest));
}

TEST(SpecialLines, ParseEmphasisNoteChecksSideLinesFirst) {
  // The side-line word wins even when 傍点 is also there. Text after the quote that is no emphasis,
  // brackets in the wrong order, or no brackets at all give nothing.
  auto n = ParseEmphasisNote(sj(u8"「猫」に傍線"));
  ASSERT_TRUE(n);
  EXPECT_TRUE(n->sideLine);
  EXPECT_EQ(n->type, 0);
  EXPECT_SJ_EQ(n->quoted, u8"猫");
  n = ParseEmphasisNote(sj(u8"「猫」に傍点と傍線"));
  ASSERT_TRUE(n);
  EXPECT_TRUE(n->sideLine);
  n = ParseEmphasisNote(sj(u8"「猫」に白丸傍点"));
  ASSERT_TRUE(n);
  EXPECT_FALSE(n->sideLine);
  EXPECT_EQ(n->type, 7);
  EXPECT_FALSE(ParseEmphasisNote(sj(u8"「猫」は注")));
  EXPECT_FALSE(ParseEmphasisNote(sj(u8"」猫「に傍点")));
  EXPECT_FALSE(ParseEmphasisNote(sj(u8"猫に傍点")));
}

struct SpanCase {
  const char* name;
  const char8_t* line;
  const char* row;  // the elements of the only display line
};

class EmphasisTable : public ::testing::TestWithParam<SpanCase> {};

TEST_P(EmphasisTable, MarksTheSpanBeforeTheNote) {
  const SpanCase& c = GetParam();
  const ConvertResult r = ConvertSpecial({sj(c.line)});
  ASSERT_EQ(r.lines.size(), 1u) << test::u8(sj(c.line));
  std::string row;
  // DumpElement prints each element with its kind, source line, column, byte length and the marks
  // it carries, such as e and a type for emphasis and ~ for a side line.
  for (const TYomiraObject& el : r.lines[0].elements) row += (row.empty() ? "" : ", ") + DumpElement(el);
  EXPECT_EQ(row, c.row) << test::u8(sj(c.line));
}

// The match is the last whole occurrence of the quoted text before the note, taken on character
// boundaries. A matched note's bytes drop from the row; an unmatched note stays an A element.
INSTANTIATE_TEST_SUITE_P(
    Special, EmphasisTable,
    ::testing::Values(
        SpanCase{"Sesame", u8"猫が［＃「猫」に傍点］", "T 0:1+2/1 e1, T 0:3+2/2"},
        SpanCase{"WhiteCircle", u8"猫が［＃「猫」に白丸傍点］", "T 0:1+2/1 e7, T 0:3+2/2"},
        SpanCase{"UnknownKind", u8"猫が［＃「猫」にばつ傍点］", "T 0:1+2/1, T 0:3+2/2"},
        SpanCase{"InsideTheLine", u8"吾輩は猫である［＃「猫」に傍点］", "T 0:1+6/1, T 0:7+2/1 e1, T 0:9+6/2"},
        SpanCase{"SideLine", u8"猫と猫［＃「猫」に傍線］", "T 0:1+4/1, T 0:5+2/2 ~"},
        SpanCase{"NoMatch", u8"猫［＃「犬」に傍点］", "T 0:1+2, A 0:3+18"},
        SpanCase{"NotAnEmphasisNote", u8"猫［＃「猫」は注］", "T 0:1+2, A 0:3+16"},
        SpanCase{"RepeatMark", u8"いろ／＼［＃「ろ／＼」に傍点］", "T 0:1+2/1, T 0:3+2/2 e1, K 0:5+4 e1"},
        SpanCase{"VoicedRepeatMark", u8"だ／″＼［＃「／″＼」に傍点］", "T 0:1+2, V 0:3+4 e1"},
        SpanCase{"HalfOfRepeatMark", u8"／＼［＃「＼」に傍点］", "K 0:1+4 e1"},
        SpanCase{"SpanFromRepeatMark", u8"／″＼です［＃「＼で」に傍点］", "V 0:1+4 e1, T 0:7+2/1 e1, T 0:9+2/2"},
        // The note after the quoted text counts, not a later one in the line.
        SpanCase{"TextAfterTheNote", u8"猫［＃「猫」に傍点］猫", "T 0:1+2 e1, T 0:21+2"},
        // Two notes: each marks its own span.
        SpanCase{"TwoNotes", u8"犬と猫［＃「猫」に傍点］犬［＃「犬」に傍線］", "T 0:1+4/1, T 0:5+2/2 e1, T 0:25+2 ~"},
        // A note's text is no match for a later note.
        SpanCase{"RubyText", u8"漢字《かんじ》［＃「かん」に傍点］", "T 0:1+4, R 0:5+10 e1"},
        // ャ (83 83) then A: the bytes 83 41 (ア) straddle two characters.
        SpanCase{"StraddlingBytes", u8"ャA［＃「ア」に傍点］", "T 0:1+3, A 0:4+18"},
        // ソ is 83 5C: its trail byte is no backslash, a backslash before it is.
        SpanCase{"TrailByteIsNoBackslash", u8"ソ［＃「\\」に傍点］", "T 0:1+2, A 0:3+17"},
        SpanCase{"BackslashBeforeSo", u8"\\ソ［＃「\\」に傍点］", "T 0:1+1/1 e1, T 0:2+2/2"},
        SpanCase{"SameTrailBytes", u8"ソソ［＃「ソ」に傍点］", "T 0:1+2/1, T 0:3+2/2 e1"},
        // Many notes in one line, each on the character just before it.
        SpanCase{"ManyNotes", u8"漢［＃「漢」に傍点］漢［＃「漢」に傍点］漢［＃「漢」に傍線］",
                 "T 0:1+2 e1, T 0:21+2 e1, T 0:41+2 ~"},
        // The last occurrence lies in an earlier note's text, already removed: nothing is
        // marked and the note goes all the same.
        SpanCase{"MatchInRemovedNote", u8"漢漢［＃「漢」に傍点］［＃「漢」に傍線］", "T 0:1+2/1, T 0:3+2/2 e1"},
        // Quoted text occurring several times: the last whole occurrence before the note
        // counts, here the first one, since the note between breaks the later one.
        SpanCase{"BrokenByANote", u8"猫と猫［＃「猫」に傍点］と猫［＃「猫と猫」に傍線］",
                 "T 0:1+4/1 ~, T 0:5+2/2 e1 ~, T 0:25+4"},
        // One note finds its match and the next one does not.
        SpanCase{"SecondNoteUnmatched", u8"猫［＃「猫」に傍点］犬［＃「鳥」に傍点］",
                 "T 0:1+2 e1, T 0:21+2, A 0:23+18"}),
    test::CaseName<SpanCase>);

TEST(SpecialLines, EmphasisOnJoinedLinesMarksTheNotesOwnLine) {
  TYomiraOption o = SpecialOptions();
  o.ReWrapType = 1;
  const ConvertResult r = ConvertSpecial(sjLines(u8"猫はいる漢\n猫［＃「猫」に傍点］"), o, {.reWrap = true});
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(DumpRow(r.lines[0]), "s=1 i=0 P | T 0:1+10 | T 1:1+2 e1");
}

TEST(SpecialLines, MarkSpanLeavesNothingSplitWhenTheEndIsNotReached) {
  std::vector<TYomiraObject> els;
  AddElement(els, {.kind = kText, .first = 0, .column = 1, .length = 6});
  AddElement(els, {.kind = kText, .first = 1, .column = 1, .length = 4});
  const auto before = els;
  // A span running into the next line's element, starting past the line's elements, naming a line
  // with none, or of length 0 marks nothing and leaves the elements as they were.
  EXPECT_EQ(MarkSpan(els, 0, 3, 1, false, 8), 0);  // runs into the next source line
  EXPECT_EQ(els, before);
  EXPECT_EQ(MarkSpan(els, 0, 9, 1, false, 2), 0);   // past the line's elements
  EXPECT_EQ(MarkSpan(els, 2, 1, 1, false, 2), 0);   // no element of that line
  EXPECT_EQ(MarkSpan(els, 0, 1, 1, false, 0), 0);
  EXPECT_EQ(els, before);
  EXPECT_EQ(MarkSpan(els, 0, 3, 1, true, 2), 2);
  EXPECT_EQ(DumpElement(els[0]) + ", " + DumpElement(els[1]) + ", " + DumpElement(els[2]),
            "T 0:1+2/1, T 0:3+2/1 e1 ~, T 0:5+2/2");
}

TEST(SpecialLines, FindLastOfEndsBeforeTheColumn) {
  const std::string line = sj(u8"猫猫［＃注］");
  // Columns count bytes from 1. The second 猫 covers columns 3 and 4, so a limit of 5 finds it at
  // 3, a limit of 4 finds only the first at 1, and a limit of 1 finds none. An empty text gives 0.
  EXPECT_EQ(FindLastOf(line, sj(u8"猫"), 5), 3);
  EXPECT_EQ(FindLastOf(line, sj(u8"猫"), 4), 1);
  EXPECT_EQ(FindLastOf(line, sj(u8"猫"), 1), 0);
  EXPECT_EQ(FindLastOf(line, "", 5), 0);
}

// ---- bottom alignment ----

TEST(SpecialLines, BottomAlignment) {
  // a17 is 34 bytes. 本文 4 + spacer 32 + 署名 4 fill 40 cells, and ２字上げ lifts by 4, leaving a spacer
  // of 28, or 32 with nothing after the note. With a17, 34 + 4 + 4 pass 40, so the tail moves to a
  // second row of spacer 32, 署名 4 and lift 4. The spacer sits at the column where the text after
  // the note starts.
  const std::string a17 = sj(u8"あいうえおかきくけこさしすせそたち");
  struct Case {
    std::string line;
    std::vector<std::string> rows;
  } cases[] = {
      {sj(u8"本文［＃地付き］署名"), {"s=0 i=0 P | T 0:1+4 | S 0:17+32 | T 0:17+4"}},
      {sj(u8"本文［＃地から２字上げ］署名"), {"s=0 i=0 P | T 0:1+4 | S 0:25+28 | T 0:25+4"}},
      {sj(u8"本文［＃地から２字上げ］"), {"s=0 i=0 P | T 0:1+4 | S 0:25+32"}},
      // Exactly full: the note goes, and no spacer of length 0 is left.
      {sj(u8"あいうえおかきくけこさしすせそたちつてと［＃地付き］"), {"s=0 i=0 P | T 0:1+40"}},
      {a17 + sj(u8"［＃地から２字上げ］署名"), {"s=0 i=0 P | T 0:1+34", "s=0 i=0 P | S 0:55+32 | T 0:55+4"}},
      // Not a bottom note: it stays.
      {sj(u8"本文［＃地から２０字上げ］"), {"s=0 i=0 P | T 0:1+4 | A 0:5+22"}},
  };
  for (const Case& c : cases) EXPECT_EQ(DumpRows(ConvertSpecial({c.line}).lines), c.rows) << test::u8(c.line);
}

TEST(SpecialLines, BottomNoteMovesTheTailToTheLastLine) {
  const std::string a18 = sj(u8"ああああああああああああああああああ");
  const ConvertResult r = ConvertSpecial({sj(u8"［＃ここから２字下げ］"), a18 + sj(u8"［＃地付き］署名")});
  // The text ends at cell 40: indent 4 + spacer 32 + 署名 4.
  EXPECT_EQ(DumpRows(r.lines), (std::vector<std::string>{"s=1 i=4 . | T 1:1+36", "s=1 i=4 P | S 1:49+32 | T 1:49+4"}));
}

TEST(SpecialLines, BottomNoteKeepsLaterBreaksOnTheirBoundary) {
  const std::string a17 = sj(u8"あいうえおかきくけこさしすせそたち");
  const ConvertResult r =
      ConvertSpecial({a17 + sj(u8"［＃地から２字上げ］署名"), sj(u8"［＃改ページ］"), sj(u8"本文")});
  // The bottom note puts its tail on row 1. The break after it pads rows 2 to 15, so 本文 is on row
  // 16 and is the last of 17 rows.
  EXPECT_EQ(FirstRowOf(r.lines, 2), 16);
  EXPECT_EQ(r.lines.size(), 17u);
}

TEST(SpecialLines, OnlyTheLastBottomNoteOfALineCounts) {
  // The first note stays a 12-byte annotation that takes no cells. The last lifts by 2: 一, 二, 三
  // and the lift take 8 cells, leaving a spacer of 32.
  const ConvertResult r = ConvertSpecial({sj(u8"一［＃地付き］二［＃地から１字上げ］三")});
  EXPECT_EQ(DumpRows(r.lines),
            std::vector<std::string>{"s=0 i=0 P | T 0:1+2 | A 0:3+12 | T 0:15+2 | S 0:37+32 | T 0:37+2"});
}

TEST(SpecialLines, BottomAlignmentNeedsTheNotation) {
  TYomiraOption o = SpecialOptions();
  o.ruby_tag = 0;
  // With the notation off, 本文 and the note are 16 bytes of plain text.
  EXPECT_EQ(DumpRows(ConvertSpecial({sj(u8"本文［＃地付き］")}, o).lines),
            std::vector<std::string>{"s=0 i=0 P | T 0:1+16"});
}

TEST(SpecialLines, ParseBottomAlign) {
  const TYomiraOption o = SpecialOptions();
  // Results are lifts in cells: 地付き gives 0 at both widths used, and N字上げ gives 2N. ２０ is refused
  // outright, and ２ is refused while １ is accepted with 30 cells used. A trailing word gives
  // nothing, while a word in place of the digits gives 0.
  EXPECT_EQ(ParseBottomAlign(sj(u8"地付き"), 0, o), 0);
  EXPECT_EQ(ParseBottomAlign(sj(u8"地付き"), 38, o), 0);
  EXPECT_EQ(ParseBottomAlign(sj(u8"地から２字上げ"), 0, o), 4);
  EXPECT_EQ(ParseBottomAlign(sj(u8"地から１６字上げ"), 0, o), 32);
  EXPECT_EQ(ParseBottomAlign(sj(u8"地から２０字上げ"), 0, o), std::nullopt);
  EXPECT_EQ(ParseBottomAlign(sj(u8"地から２字上げ"), 30, o), std::nullopt);
  EXPECT_EQ(ParseBottomAlign(sj(u8"地から１字上げ"), 30, o), 2);
  EXPECT_EQ(ParseBottomAlign(sj(u8"地から字上げ"), 0, o), std::nullopt);      // 12 bytes
  EXPECT_EQ(ParseBottomAlign(sj(u8"地からにじ字上げ"), 0, o), 0);             // not a number: 0
  EXPECT_EQ(ParseBottomAlign(sj(u8"地付きで"), 0, o), std::nullopt);
}

TEST(SpecialLines, PadLines) {
  const TYomiraOption o = SpecialOptions();
  DisplayLines lines(5);
  // Five empty rows are padded with rows of source 7 up to the 16-row boundary. A second call on
  // the boundary adds none, and with 7 as the third argument nothing is added.
  EXPECT_EQ(PadLines(lines, 7, 0, o), 1);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(DumpRow(lines[15]), "s=7 i=0 P");
  EXPECT_EQ(PadLines(lines, 7, 0, o), 1);
  EXPECT_EQ(lines.size(), 16u);
  lines.resize(17);
  EXPECT_EQ(PadLines(lines, 7, 7, o), 17);
  EXPECT_EQ(lines.size(), 17u);
  TYomiraOption wide = o;
  wide.Colum = 2;
  wide.Page = 2;
  // With two blocks and two pages a view, argument 1 pads 17 rows to 32 and argument 2 pads to 64.
  EXPECT_EQ(PadLines(lines, 7, 1, wide), 1);
  EXPECT_EQ(lines.size(), 32u);
  EXPECT_EQ(PadLines(lines, 7, 2, wide), 1);
  EXPECT_EQ(lines.size(), 64u);
  TYomiraOption unset;  // never validated: no boundary, no division by zero
  EXPECT_EQ(PadLines(lines, 7, 2, unset), 64);
}

// ---- the cover block ----

TEST(SpecialLines, CoverBlockCentresTheFirstLines) {
  TYomiraOption o = SpecialOptions();
  o.UseCover = 1;
  // Three title lines before an empty line form the cover block. The first is indented 4 and the
  // others 6, rows 9 to 15 pad with the empty line's index 3, and that line then shows at row 16
  // with 本文 at row 17.
  const ConvertResult r = ConvertSpecial(sjLines(u8"題名\n副題\n著者\n\n本文"), o);
  const auto rows = DumpRows(r.lines);
  ASSERT_EQ(rows.size(), 18u);
  ExpectBlank(rows, 0, 5, 0);  // (16 - 3) / 2
  EXPECT_EQ(rows[6], "s=0 i=4 P | T 0:1+4");
  EXPECT_EQ(rows[7], "s=1 i=6 P | T 1:1+4");
  EXPECT_EQ(rows[8], "s=2 i=6 P | T 2:1+4");
  ExpectBlank(rows, 9, 15, 3);
  EXPECT_EQ(rows[16], "s=3 i=0 P");
  EXPECT_EQ(rows[17], "s=4 i=0 P | T 4:1+4");
}

TEST(SpecialLines, CoverBlockFailsOnALongLine) {
  TYomiraOption o = SpecialOptions();
  o.UseCover = 1;
  const std::string longLine(40, 'x');
  // The empty line and y then convert as ordinary rows.
  const ConvertResult r = ConvertSpecial({longLine, "", "y"}, o);
  // A line of V cells leaves no room for the indent: no title block, no padding.
  EXPECT_EQ(DumpRows(r.lines), (std::vector<std::string>{"s=0 i=0 P | T 0:1+40", "s=1 i=0 P", "s=2 i=0 P | T 2:1+1"}));
}

}  // namespace
}  // namespace yomira
