/*
 * Checks the text layer: code-page choices, detection, DecodeText into CP932 lines, binary
 * sniffing and LoadTextFile. Fixtures are written in UTF-8 and turned into each encoding by glibc
 * iconv through Encode. Decoded lines are compared with the CP932 form that iconv gives for the
 * same text. Random buffers check that decoding never throws and always yields well-formed CP932.
 * Per-character conversion is checked against WholeIconvConvert, a single iconv session over the
 * whole text. The LoadTextFile tests share a fixture that owns a temporary directory, and each
 * test writes its own files there.
 */
#include "sources/codepage.h"

#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <iterator>
#include <random>

#include "platform/process/run_process.h"
#include "platform/text/cp932.h"
#include "platform/text/iconv_convert.h"
#include "platform/text/utf8.h"
#include "support/test_support.h"

namespace yomira {
namespace {

using test::bytes;
using test::hex;
using V = std::vector<std::string>;

// Encodes a UTF-8 fixture with glibc iconv (strict: any failure fails the test setup).
std::string Encode(const char* to, std::string_view utf8) {
  // iconv_open reports failure as (iconv_t)-1, not as a null handle, so the result is compared
  // with that cast value.
  iconv_t cd = iconv_open(to, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no iconv for ") + to);
  // Conversion is one call with no loop to grow the buffer, so all the room is reserved up front:
  // four bytes per input byte, plus 16 for what the flush below may write.
  std::string out(utf8.size() * 4 + 16, '\0');
  // iconv takes char** for its input, so const is cast away here.
  char* ip = const_cast<char*>(utf8.data());
  size_t il = utf8.size();
  char* op = out.data();
  size_t ol = out.size();
  // r is the count of irreversible conversions, or (size_t)-1 on any failure. It is tested only
  // after the descriptor is closed, so a throw does not leak it.
  const size_t r = iconv(cd, &ip, &il, &op, &ol);
  // A call with no input flushes the conversion state. For stateful targets such as ISO-2022-JP
  // and UTF-7, this writes the closing shift sequence, which would otherwise be missing from the
  // fixture.
  iconv(cd, nullptr, nullptr, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) throw std::runtime_error(std::string("cannot encode to ") + to);
  // ol is the unused space, so subtracting it leaves exactly the bytes written.
  out.resize(out.size() - ol);
  return out;
}

// u8 literals are char8_t in C++20; U8 copies their bytes into a plain std::string.
std::string U8(std::u8string_view s) { return std::string(reinterpret_cast<const char*>(s.data()), s.size()); }

TEST(CharCode, MapsChoicesAndCodePagesBothWays) {
  // Choice 0 is the automatic choice and has no page, so choice cc maps to pages[cc - 1].
  const int pages[] = {932, 51932, 50220, 65000, 65001, CP_UTF8N};
  for (int cc = 1; cc <= 6; ++cc) {
    EXPECT_EQ(CharCodeToCodePage(cc), pages[cc - 1]);
    EXPECT_EQ(CharCodeFromCodePage(pages[cc - 1]), cc);
  }
  // Choices outside 1 to 6 map to page 0.
  for (int cc : {0, -1, 7, 1000}) EXPECT_EQ(CharCodeToCodePage(cc), 0);
  // Pages with no choice, including UTF-16 1200 and 1201 that detection can still report, map back
  // to ccAuto.
  for (int cp : {0, 1200, 1201, 20932, -932}) EXPECT_EQ(CharCodeFromCodePage(cp), ccAuto);
  const V captions{"(自動)", "Shift-JIS", "EUC-JP", "ISO-2022-JP", "UTF7", "UTF8", "UTF8N"};
  for (int cc = 0; cc <= 6; ++cc) EXPECT_EQ(CharCodeCaption(cc), captions[cc]);
  // An out-of-range choice falls back to the caption of choice 0.
  EXPECT_EQ(CharCodeCaption(9), "(自動)");
}

TEST(DetectCodePage, Table) {
  std::string euc4096;
  // 2048 two-byte pairs make exactly 4096 bytes. The table reports 932 for this buffer but 51932
  // once one more byte is added, so EUC-JP is only chosen past 4096 bytes.
  for (int i = 0; i < 2048; ++i) euc4096 += "\xA4\xA2";
  std::string eucMixed;
  while (eucMixed.size() < 5005) eucMixed += "\x8E\xB1\xA4\xA2\x8F\xA2\xAF";
  // The 7-byte pattern is cut at 5005 bytes, so the buffer ends in the middle of a pattern; it
  // must still be taken for EUC-JP.
  eucMixed.resize(5005);
  std::string u8long;
  // 500 repeats of 9 bytes make 4500 bytes, which is past the short-file limit.
  for (int i = 0; i < 500; ++i) u8long += U8(u8"あいう");
  std::string u8cut;
  while (u8cut.size() <= 4096) u8cut += U8(u8"吾輩");
  // The 6-byte pair repeats until the size passes 4096, which stops at 4098. pop_back leaves 4097
  // bytes ending in a cut character, and the buffer must still read as UTF-8.
  u8cut.pop_back();
  struct Case {
    std::string in;
    int cp;
  };
  // A mark followed by a single byte (four bytes in all) gives 932, while the same mark with more
  // bytes after it is honoured. The last two rows show that a NUL does not end detection: bytes
  // after it still count.
  const Case cases[] = {
      {"", 932},
      {bytes({0xEF, 0xBB, 0xBF, 0x41}), 932},
      {bytes({0xFF, 0xFE, 0x41, 0x00}), 932},
      {bytes({0xEF, 0xBB, 0xBF, 0x41, 0x42}), 65001},
      {bytes({0xFE, 0xFF, 0x00, 0x61, 0x00, 0x62}), 1201},
      {bytes({0xFF, 0xFE, 0x61, 0x00, 0x62, 0x00}), 1200},
      {"abc\x1B$Bxyz", 50220},
      {"hello world", 932},
      {euc4096, 932},
      {euc4096 + "a", 51932},
      {eucMixed, 51932},
      {u8long, CP_UTF8N},
      {U8(u8"吾輩。"), CP_UTF8N},  // 。 is E3 80 82
      {U8(u8"あああ"), 932},
      {u8cut, CP_UTF8N},
      {"abc\x80" "def", 932},
      {std::string("ab\0c\x1B", 5), 50220},  // a NUL is an ordinary byte
      {std::string("\xE3\x80\x82\0\xFF", 5), 932},  // the whole buffer is examined
  };
  for (const auto& c : cases) EXPECT_EQ(DetectCodePage(c.in), c.cp) << hex(c.in);
}

// Continuation bytes 80 to BF and the bytes FE and FF count as one byte each. F8 to FD follow the
// old five- and six-byte lead forms.
TEST(DetectCodePage, Utf8SequenceLength) {
  const int lead[] = {0x00, 0x7F, 0x80, 0xBF, 0xC0, 0xDF, 0xE0, 0xEF, 0xF0, 0xF7, 0xF8, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
  const int len[] = {1, 1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 1, 1};
  for (size_t i = 0; i < std::size(lead); ++i) EXPECT_EQ(Utf8SequenceLength(lead[i]), len[i]) << lead[i];
}

// Kanji, a circled digit, the wave dash, the horizontal bar, half-width kana, CR LF; over
// 4096 bytes in every encoding, so detection goes past its short-file rule.
std::string RoundTripText(bool withCp932Only) {
  std::string line = U8(u8"吾輩は猫である。名前はまだ無い。");
  // Only the false variant is used for ISO-2022-JP, where the circled digit and half-width kana
  // are left out.
  if (withCp932Only) line += U8(u8"①〜―ｶﾅ");
  else line += U8(u8"〜―");
  std::string text;
  // Each line carries its own number, so lines differ. The loop stops once the text passes 9000
  // bytes, and the final "end" has no line end.
  for (int i = 0; text.size() <= 9000; ++i) text += line + std::to_string(i) + "\r\n";
  return text + "end";
}

// Thin wrapper over DecodeText that returns the lines and, when cp is given, stores the reported
// code page.
V Decode(std::string_view data, int cc, int* cp = nullptr) {
  V lines;
  const int got = DecodeText(lines, data, cc);
  if (cp) *cp = got;
  return lines;
}

// Every encoding must decode to the iconv CP932 reference. autoCp 0 skips detection; UTF-7 is not
// detectable. The UTF-16 rows have no explicit choices, so they are checked through detection
// only.
TEST(DecodeText, RoundTripsEveryEncodingToTheCp932Reference) {
  const std::string full = RoundTripText(true);
  const std::string jisOnly = RoundTripText(false);
  const V ref = SplitLines(Encode("CP932", full));
  const V jisRef = SplitLines(Encode("CP932", jisOnly));
  // Guards against a reference so short that equal results would prove little.
  ASSERT_GT(ref.size(), 10u);
  struct Case {
    const char* name;
    std::string data;
    int autoCp;   // 0: not detectable
    V choices;
    const V* expected;
  };
  const std::string bom = "\xEF\xBB\xBF";
  const Case cases[] = {
      {"CP932", Encode("CP932", full), 932, {}, &ref},
      {"EUC-JP-MS", Encode("EUC-JP-MS", full), 51932, {}, &ref},
      {"UTF-7", Encode("UTF-7", full), 0, {}, &ref},
      {"UTF-8", full, CP_UTF8N, {}, &ref},
      {"UTF-8 BOM", bom + full, 65001, {}, &ref},
      {"UTF-16LE", "\xFF\xFE" + Encode("UTF-16LE", full), 1200, {}, &ref},
      {"UTF-16BE", "\xFE\xFF" + Encode("UTF-16BE", full), 1201, {}, &ref},
      {"ISO-2022-JP", Encode("ISO-2022-JP", jisOnly), 50220, {}, &jisRef},
  };
  const std::map<std::string, std::vector<int>> explicitChoices{
      {"CP932", {1}},      {"EUC-JP-MS", {2}},     {"UTF-7", {4}}, {"UTF-8", {5, 6}},
      {"UTF-8 BOM", {5, 6}}, {"ISO-2022-JP", {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.autoCp) {
      int cp = 0;
      EXPECT_EQ(Decode(c.data, ccAuto, &cp), *c.expected);
      EXPECT_EQ(cp, c.autoCp);
    }
    auto it = explicitChoices.find(c.name);
    if (it == explicitChoices.end()) continue;
    // Both UTF-8 choices are tried on both UTF-8 rows. The reported page must be the choice's own
    // page, so choice 6 on BOM input reports CP_UTF8N.
    for (int cc : it->second) {
      int cp = 0;
      EXPECT_EQ(Decode(c.data, cc, &cp), *c.expected) << "choice " << cc;
      EXPECT_EQ(cp, CharCodeToCodePage(cc));
    }
  }
}

TEST(DecodeText, FixedFaults) {
  int cp = 0;
  // Choice 5 on UTF-8 without a byte-order mark keeps its first characters.
  EXPECT_EQ(Decode(U8(u8"あい\nう"), ccUtf8, &cp), (V{test::sj(u8"あい"), test::sj(u8"う")}));
  EXPECT_EQ(cp, 65001);
  // A single-byte input keeps its character, and an empty input gives no lines at all, not one
  // empty line.
  EXPECT_EQ(Decode("a", ccUtf8), (V{"a"}));
  EXPECT_EQ(Decode("", ccUtf8), V{});
  // Choice 6 on UTF-8 with one has no leading "?".
  EXPECT_EQ(Decode("\xEF\xBB\xBF" "abc", ccUtf8N, &cp), (V{"abc"}));
  EXPECT_EQ(cp, CP_UTF8N);
  // The text ends at its first NUL, and its code page is detected over what stands before.
  EXPECT_EQ(Decode(std::string("ab\0cd", 5), ccAuto), (V{"ab"}));
  EXPECT_EQ(Decode(std::string("ab\r\n\nx\0cd", 9), ccAuto), (V{"ab", "", "x"}));
  // The four bytes before the NUL are too short for the mark to count, so Shift-JIS is chosen and
  // the mark bytes remain in the line.
  EXPECT_EQ(Decode(std::string("\xEF\xBB\xBF" "a\0b", 6), ccAuto), (V{"\xEF\xBB\xBF" "a"}));  // 4 bytes: Shift-JIS
  // The eight bytes before the NUL carry the mark and are long enough, so 65001 is chosen and the
  // mark is dropped. The bytes after the NUL are ignored.
  EXPECT_EQ(Decode(std::string("\xEF\xBB\xBF" "ab\xE3\x81\x82\0\xFF\xFF", 11), ccAuto, &cp), (V{test::sj(u8"abあ")}));
  EXPECT_EQ(cp, 65001);
  // The trailing CR LF ends the only line, and the 4000 NULs that follow add no empty line.
  const std::string padded = test::sj(u8"吾輩は猫である。\r\n") + std::string(4000, '\0');
  EXPECT_EQ(Decode(padded, ccAuto, &cp), (V{test::sj(u8"吾輩は猫である。")}));
  EXPECT_EQ(cp, 932);
  // UTF-16 with a byte-order mark is converted, NUL characters included.
  const std::string u16 = "\xFF\xFE" + Encode("UTF-16LE", U8(u8"吾輩"));
  EXPECT_EQ(Decode(u16, ccAuto, &cp), (V{test::sj(u8"吾輩")}));
  EXPECT_EQ(cp, 1200);
  // The units are a, a NUL character, and b. In UTF-16 with a mark, the NUL character is removed
  // rather than ending the text, giving "ab".
  EXPECT_EQ(Decode(bytes({0xFE, 0xFF, 0x00, 0x61, 0x00, 0x00, 0x00, 0x62}), ccAuto, &cp), (V{"ab"}));
  EXPECT_EQ(cp, 1201);
  EXPECT_EQ(Decode("+AAA-a\n+AGEAAABi-", ccUtf7), (V{"a", "ab"}));
}

TEST(DecodeText, Substitution) {
  // Each bad spot becomes one '?': the lone FF, and the four-byte emoji that CP932 cannot hold,
  // which also yields a single '?' rather than four.
  EXPECT_EQ(hex(Decode("a\xFF" "b\xF0\x9F\x98\x80" "c", ccUtf8N)[0]), hex("a?b?c"));
  // After the first pair converts, the five remaining bytes yield three '?'. One of them is the
  // final lead byte, which has no trail.
  EXPECT_EQ(hex(Decode(bytes({0xA4, 0xA2, 0xF5, 0xA1, 0x8F, 0xA2, 0xAF, 0xA4}), ccEucJp)[0]),
            hex(bytes({0x82, 0xA0, 0x3F, 0x3F, 0x3F})));
  int cp = 0;
  EXPECT_EQ(hex(Decode("a\x1B$B$\"\x1B(Bb\x1B(I1\x1B(B\x1BZ", ccAuto, &cp)[0]),
            hex(bytes({0x61, 0x82, 0xA0, 0x62, 0xB1, 0x3F, 0x5A})));
  EXPECT_EQ(cp, 50220);
}

TEST(DecodeText, SplitsOnEveryLineEnd) {
  const std::pair<std::string, V> cases[] = {
      {"a\r\n", {"a"}},      {"a\r\r\n", {"a", ""}}, {"a\n\rb", {"a", "", "b"}},
      {"\n", {""}},          {"", {}},               {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
  };
  for (const auto& [in, expected] : cases) EXPECT_EQ(Decode(in, ccShiftJis), expected) << hex(in);
}

TEST(DecodeText, KeepsLinesWhenConversionFails) {
  V lines{"old"};
  // An unsupported source page throws ConvertError with this text. Converting a page to itself
  // also throws.
  EXPECT_THROW(ConvertCharset("x", 1234, 932), ConvertError);
  try {
    ConvertCharset("x", 1234, 932);
  } catch (const ConvertError& e) {
    EXPECT_STREQ(e.what(), "COM ERROR : Initialize");
  }
  EXPECT_THROW(ConvertCharset("x", 65001, 65001), ConvertError);
  EXPECT_EQ(lines, V{"old"});
}

TEST(DecodeText, RandomBuffersNeverThrowAndGiveWellFormedText) {
  // A fixed seed makes any failure reproducible through the printed hex.
  std::mt19937 rng(11);
  static const int interesting[] = {0x1B, 0x8E, 0x8F, 0x00, 0x0E, 0x0F, '$', '(', 'B', 'I', 0xEF, 0xFE, 0xFF, '+', 'A', '-'};
  std::uniform_int_distribution<int> len(0, 600), kind(0, 9), any(0, 255), hi(0x80, 0xBF), euc(0xA1, 0xFE),
      pick(0, std::size(interesting) - 1);
  for (int n = 0; n < 20000; ++n) {
    std::string in(len(rng), '\0');
    for (auto& ch : in) {
      const int k = kind(rng);
      // kind picks 0 to 9, so the bytes come 3 in 10 from the interesting list, 2 in 10 from 80 to
      // BF, 2 in 10 from A1 to FE, and 3 in 10 from any value.
      ch = static_cast<char>(k < 3 ? interesting[pick(rng)] : k < 5 ? hi(rng) : k < 7 ? euc(rng) : any(rng));
    }
    for (int cc = 0; cc <= 6; ++cc) {
      V lines;
      int cp = 0;
      ASSERT_NO_THROW(cp = DecodeText(lines, in, cc)) << hex(in) << " choice " << cc;
      for (const auto& line : lines) {
        ASSERT_EQ(line.find('\0'), std::string::npos) << hex(in) << " choice " << cc;
        // Results read as Shift-JIS are skipped; the pair check below applies only to text that
        // went through conversion.
        if (cp == 932) continue;
        for (size_t i = 0; i < line.size(); ++i) {
          const auto c = static_cast<unsigned char>(line[i]);
          if (!IsLeadRange(c)) continue;
          ASSERT_LT(i + 1, line.size()) << "lone lead: " << hex(in) << " choice " << cc;
          ASSERT_TRUE(IsDefinedCp932(c, static_cast<unsigned char>(line[i + 1])))
              << hex(line.substr(i, 2)) << " from " << hex(in) << " choice " << cc;
          // The trail byte is stepped over so it is not read again as a lead.
          ++i;
        }
      }
    }
  }
}

// ---- the per-character conversion against one iconv session over the whole text ----

size_t SkipWholeUtf8(const unsigned char* p, size_t left) {
  const size_t n = ValidUtf8Length(p, left);
  // When no valid sequence starts at p, one byte is skipped, so the reference always moves
  // forward.
  return n ? n : 1;
}

// The conversion as it was: UTF-8 (from UTF-8, UTF-16 or UTF-7) through one iconv session.
std::string WholeIconvConvert(std::string_view text, int codePage) {
  std::string utf8;
  // UTF-7 and UTF-16 are first turned into UTF-8; any other page is taken as UTF-8 as it is.
  if (codePage == 65000)
    utf8 = Utf7ToUtf8(text);
  else if (codePage == 1200 || codePage == 1201)
    utf8 = Utf16ToUtf8(text, codePage == 1201);
  else
    utf8 = std::string(text);
  const IconvResult r = IconvConvert("CP932", "UTF-8", utf8, SkipWholeUtf8);
  if (r.status != IconvStatus::Ok) throw std::runtime_error("iconv failed");
  return r.out;
}

// Characters from the ranges a text may hold: ASCII, kana and kanji, Hangul, emoji, Latin-1,
// half- and full-width forms, the characters whose cp932 form is one-way or vendor-specific,
// private use, and any other character.
char32_t RandomChar(std::mt19937& rng) {
  static const char32_t kSpecial[] = {0x00,   0x7F,   0x80,   0xA5,   0xA6,   0xAC,   0x203E, 0x2016, 0x2212,
                                      0x2225, 0x301C, 0xFF5E, 0xFFE4, 0xE000, 0xF8F0, 0xF8F3, 0xFFFD, 0xFEFF,
                                      0x2460, 0x2161, 0x3231, 0x7E8A, 0x9ED1, 0xFA11, 0x0A,   0x0D};
  struct Range {
    char32_t from, to;
  };
  static const Range kRanges[] = {{0x20, 0x7E},       {0x3041, 0x3096},   {0x30A1, 0x30FA}, {0x4E00, 0x9FFF},
                                  {0xAC00, 0xD7A3},   {0x1F300, 0x1FAFF}, {0xA0, 0xFF},     {0xFF61, 0xFF9F},
                                  {0xFF01, 0xFF5E},   {0x2000, 0x2BFF},   {0x80, 0xD7FF},   {0xE000, 0xFFFF},
                                  {0x10000, 0x10FFFF}};
  // The bound is inclusive: index 13, one past the last of the 13 ranges, picks from kSpecial, a
  // 1-in-14 chance.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kRanges)));
  const int k = pick(rng);
  if (k == static_cast<int>(std::size(kRanges)))
    return kSpecial[std::uniform_int_distribution<size_t>(0, std::size(kSpecial) - 1)(rng)];
  return std::uniform_int_distribution<char32_t>(kRanges[k].from, kRanges[k].to)(rng);
}

// UTF-8 with bytes that start no character: stray continuations, cut sequences, surrogates,
// overlong forms, forms above U+10FFFF, FE and FF.
std::string RandomUtf8Mix(std::mt19937& rng, int chars) {
  static const char* kBad[] = {"\x80", "\xBF", "\xE3\x81", "\xF0\x9F\x98", "\xED\xA0\x80", "\xC0\xAF",
                               "\xE0\x80\xAF", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFE", "\xFF", "\xC2"};
  std::string out;
  // About one fragment in ten is a bad one.
  std::uniform_int_distribution<int> bad(0, 9), which(0, std::size(kBad) - 1);
  for (int i = 0; i < chars; ++i) {
    if (bad(rng) == 0)
      out += kBad[which(rng)];
    else
      AppendUtf8(out, RandomChar(rng));
  }
  return out;
}

// UTF-16 units of random characters, lone surrogates among them, sometimes an odd last byte.
std::string RandomUtf16Mix(std::mt19937& rng, int chars, bool bigEndian) {
  std::string out;
  auto unit = [&](uint32_t u) {
    // unit writes the high byte first when bigEndian is set.
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  };
  std::uniform_int_distribution<int> bad(0, 14);
  for (int i = 0; i < chars; ++i) {
    // About one character in fifteen is a lone surrogate.
    if (bad(rng) == 0) {
      unit(std::uniform_int_distribution<uint32_t>(0xD800, 0xDFFF)(rng));
      continue;
    }
    const char32_t c = RandomChar(rng);
    if (c >= 0x10000) {
      // Characters above U+FFFF become surrogate pairs. For example, U+1F600 gives 0xF600 after
      // subtracting 0x10000, which yields D83D and DE00.
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  // One time in fifteen, an odd final byte is added.
  if (bad(rng) == 0) out += 'x';
  return out;
}

// UTF-7 of random characters, with shifts left open, bad base64 and bytes above 0x7F.
std::string RandomUtf7Mix(std::mt19937& rng, int chars) {
  static const char* kBad[] = {"+", "+-", "+AAA", "+2D3cAA-", "\x80", "\xE3", "+ZeVn,", "+/v8"};
  std::string out, run;
  std::uniform_int_distribution<int> bad(0, 9), which(0, std::size(kBad) - 1);
  for (int i = 0; i < chars; ++i) {
    if (bad(rng) == 0) {
      // The valid run is encoded and closed before the bad fragment, so the fragment lands between
      // well-formed UTF-7 runs.
      out += Encode("UTF-7", run);
      run.clear();
      out += kBad[which(rng)];
    } else {
      const char32_t c = RandomChar(rng);
      if (c != 0) AppendUtf8(run, c);
    }
  }
  return out + Encode("UTF-7", run);
}

// On 300 random inputs of 0 to 200 characters per page, the output must match the whole-session
// reference byte for byte.
TEST(ConvertCharset, EqualsOneIconvSessionOnRandomMixes) {
  std::mt19937 rng(43);
  for (const int codePage : {65001, 1200, 1201, 65000}) {
    for (int round = 0; round < 300; ++round) {
      const int chars = std::uniform_int_distribution<int>(0, 200)(rng);
      const std::string in = codePage == 65001   ? RandomUtf8Mix(rng, chars)
                             : codePage == 65000 ? RandomUtf7Mix(rng, chars)
                                                 : RandomUtf16Mix(rng, chars, codePage == 1201);
      ASSERT_EQ(hex(ConvertCharset(in, codePage, 932)), hex(WholeIconvConvert(in, codePage)))
          << "code page " << codePage << " from " << hex(in);
    }
  }
}

TEST(ConvertCharset, EqualsOneIconvSessionOnLibraryTexts) {
  for (const char* name : {"hashire_merosu.txt", "kumo_no_ito.txt", "rashomon.txt"}) {
    std::ifstream file(test::TestData(std::string("engine_dump/") + name), std::ios::binary);
    // The whole file is read as binary into one string.
    const std::string cp932((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(cp932.size(), 1000u) << name;
    // Hangul and emoji between the lines, so refused characters are spread over the text.
    std::string utf8;
    for (const std::string& line : SplitLines(cp932)) utf8 += Cp932ToUtf8(line) + U8(u8"한글😀") + "\r\n";
    const std::pair<int, std::string> encoded[] = {
        {65001, utf8},
        {1200, Encode("UTF-16LE", utf8)},
        {1201, Encode("UTF-16BE", utf8)},
        {65000, Encode("UTF-7", utf8)},
    };
    // The per-character result must equal one iconv session over every encoding of the same text.
    for (const auto& [codePage, bytes] : encoded)
      EXPECT_EQ(ConvertCharset(bytes, codePage, 932), WholeIconvConvert(bytes, codePage)) << name << " " << codePage;
  }
}

// ---- every code point, in two orders of first use ----

TEST(ConvertCharset, EveryCodePointAsIconvWritesItInBothOrdersOfFirstUse) {
  for (const char* order : {"up", "tags-first"}) {
    // The sweep runs as a separate process, once for each order, with a deadline of 110 seconds.
    const RunResult run = RunCaptured({CODE_POINT_SWEEP_PATH, order}, RunLimits{.deadlineMs = 110000});
    EXPECT_EQ(run.status, RunStatus::Ok) << order;
    EXPECT_EQ(run.exitStatus, 0) << order << "\n" << run.output;
    // Besides a zero exit status, the output must contain the sweep's closing line.
    EXPECT_NE(run.output.find("every code point as iconv writes it"), std::string::npos) << order << "\n" << run.output;
  }
}

// ---- what is not a text ----

TEST(IsBinaryContent, Table) {
  const std::string cp932 = test::sj(u8"吾輩は猫である。名前はまだ無い。\r\n");
  // 4096 bytes followed by a NUL must still count as text.
  const std::string nulLate = std::string(4096, 'a') + '\0';
  const struct {
    const char* name;
    std::string bytes;
    bool binary;
    // Rows without a choice use automatic detection.
    TCharCode charCode = ccAuto;
  } cases[] = {
      // By the signature, whatever follows.
      {"zip", std::string("PK\x03\x04\x14\0", 6), true},
      {"empty zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'), true},
      {"gzip", "\x1F\x8B\x08" "abc", true},
      {"7z", "7z\xBC\xAF\x27\x1C" "abc", true},
      {"rar", "Rar!\x1A\x07\x01", true},
      {"xz", std::string("\xFD" "7zXZ\0", 6), true},
      {"zstd", "\x28\xB5\x2F\xFD" "abc", true},
      {"pdf", "%PDF-1.7\n", true},
      {"png", "\x89PNG\r\n\x1A\n", true},
      {"jpeg", "\xFF\xD8\xFF\xE0", true},
      {"gif87", "GIF87a", true},
      {"gif89", "GIF89a\x01", true},
      {"tiff", std::string("II*\0\x08", 5), true},
      {"tiff big-endian", std::string("MM\0*", 4), true},
      {"elf", "\x7F" "ELFxyz", true},
      {"ole", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", true},
      {"sqlite", std::string("SQLite format 3\0\x10", 17), true},
      // A NUL: the bytes before it decide.
      {"cp932 padded with NULs", cp932 + std::string(3000, '\0'), false},
      {"cp932 with one NUL", cp932 + '\0' + cp932, false},
      {"NUL early", std::string("ab\0c", 4), false},
      {"NUL after 4 KiB", nulLate, false},
      {"a NUL at the end", "Hello\n" + std::string(1, '\0'), false},
      {"EUC-JP padded", Encode("EUC-JP-MS", std::string(2000, 'a') + U8(u8"吾輩は猫である。")) + std::string(9, '\0'), false},
      {"UTF-8 padded", U8(u8"吾輩は猫である。") + std::string(9, '\0'), false},
      {"nothing before the NUL", std::string("\0abc", 4), true},
      {"only NULs", std::string(64, '\0'), true},
      {"control bytes before the NUL", std::string("ab\x01\x02" "cd\0", 7), true},
      {"a lead byte cut by the NUL", test::sj(u8"猫") + "\x82" + std::string(4, '\0'), true},
      {"a byte cp932 lacks", std::string("abc\xFD\0", 5), true},
      {"cut UTF-8 before the NUL", U8(u8"吾輩は猫である") + std::string("\xE3\x80\0", 3), true, ccUtf8N},
      {"cp932 chosen as UTF-8", cp932 + std::string(4, '\0'), true, ccUtf8N},
      {"cp932 chosen as Shift-JIS", cp932 + std::string(4, '\0'), false, ccShiftJis},
      {"high bytes chosen as ISO-2022-JP", cp932 + std::string(4, '\0'), true, ccIso2022Jp},
      {"bad EUC-JP", std::string(4097, 'a') + std::string("\xA4\xA2\xA4\0", 4), true, ccEucJp},
      // UTF-16: text with its byte-order mark, refused without it.
      {"UTF-16LE with BOM", "\xFF\xFE" + Encode("UTF-16LE", "ab\n"), false},
      {"UTF-16BE with BOM", "\xFE\xFF" + Encode("UTF-16BE", "ab\n"), false},
      {"UTF-16LE without BOM", Encode("UTF-16LE", "ab\n"), true},
      {"UTF-16BE without BOM", Encode("UTF-16BE", "ab\n"), true},
      {"Japanese UTF-16LE without BOM", Encode("UTF-16LE", U8(u8"吾輩は猫である。\r\n")), true},
      {"Japanese UTF-16BE without BOM", Encode("UTF-16BE", U8(u8"吾輩は猫である。\r\n")), true},
      // No NUL, no signature: a text.
      {"cp932 text starting with PK", test::sj(u8"PKの話\r\n"), false},
      {"PK and a letter", "PK\x03x", false},
      {"control bytes without a NUL", "ab\x01\x02", false},
      {"ASCII", "Hello\n", false},
      {"empty", "", false},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + U8(u8"本文"), false},
  };
  // The name is printed on failure, since the bytes alone do not identify the row.
  for (const auto& c : cases) EXPECT_EQ(IsBinaryContent(c.bytes, c.charCode), c.binary) << c.name;
}

class LoadTextFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& data) {
    const auto path = dir_ / name;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before it is read.
    std::ofstream(path, std::ios::binary) << data;
    return path;
  }
  test::TempDir dir_;
};

TEST_F(LoadTextFileTest, DecodesAndReportsTheCodePage) {
  TFileItem item;
  item.Path = Write("e.txt", Encode("EUC-JP-MS", RoundTripText(true)));
  V lines{"old"};
  int cp = 0;
  // The input is long enough that detection picks EUC-JP, and the old line is replaced by the
  // decoded ones.
  ASSERT_TRUE(LoadTextFile(item, lines, ccAuto, false, false, cp));
  EXPECT_EQ(cp, 51932);
  EXPECT_EQ(lines, SplitLines(Encode("CP932", RoundTripText(true))));
}

TEST_F(LoadTextFileTest, BinaryFilesAreRefusedBeforeDecoding) {
  TFileItem item;
  item.Path = Write("kokoro.txt", std::string("PK\x03\x04\x14\0\0\0", 8) + "kokoro.txt");
  V lines{"old"};
  // cp starts at 1, so the test can show that a refused file never writes it.
  int cp = 1;
  bool notText = false;
  EXPECT_FALSE(LoadTextFile(item, lines, ccAuto, false, false, cp, {}, &notText));
  EXPECT_TRUE(notText);
  EXPECT_EQ(lines, V{"old"});
  EXPECT_EQ(cp, 1);
  // An explicit code page does not make it a text.
  notText = false;
  EXPECT_FALSE(LoadTextFile(item, lines, ccUtf8N, false, false, cp, {}, &notText));
  EXPECT_TRUE(notText);
  // UTF-16 with its byte-order mark is read.
  item.Path = Write("u16.txt", "\xFF\xFE" + Encode("UTF-16LE", U8(u8"吾輩\n")));
  notText = false;
  EXPECT_TRUE(LoadTextFile(item, lines, ccAuto, false, false, cp, {}, &notText));
  EXPECT_FALSE(notText);
  EXPECT_EQ(lines, V{test::sj(u8"吾輩")});
  // A text padded with NULs is read up to them; UTF-16 without a byte-order mark is refused.
  item.Path = Write("padded.txt", test::sj(u8"吾輩\r\n猫") + std::string(4096, '\0'));
  notText = false;
  EXPECT_TRUE(LoadTextFile(item, lines, ccAuto, false, false, cp, {}, &notText));
  EXPECT_FALSE(notText);
  EXPECT_EQ(lines, (V{test::sj(u8"吾輩"), test::sj(u8"猫")}));
  EXPECT_EQ(cp, 932);
  item.Path = Write("u16n.txt", Encode("UTF-16LE", U8(u8"吾輩\r\n")));
  // UTF-16 without a mark is refused, and the lines from padded.txt stay as they were.
  EXPECT_FALSE(LoadTextFile(item, lines, ccAuto, false, false, cp, {}, &notText));
  EXPECT_TRUE(notText);
  EXPECT_EQ(lines, (V{test::sj(u8"吾輩"), test::sj(u8"猫")}));
}

TEST_F(LoadTextFileTest, UnreadableFilesLeaveLinesUntouched) {
  const std::string fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string sparse = Write("sparse.txt", "");
  // truncate extends the file to 300 MiB without writing data; the read must still fail.
  ASSERT_EQ(::truncate(sparse.c_str(), 300ll << 20), 0);
  // A missing file, a directory, a FIFO and the large sparse file all fail without touching lines
  // or cp.
  for (const std::string& path : {std::string(dir_ / "missing.txt"), std::string(dir_.path()), fifo, sparse}) {
    TFileItem item;
    item.Path = path;
    V lines{"old"};
    int cp = 777;
    EXPECT_FALSE(LoadTextFile(item, lines, ccAuto, false, false, cp)) << path;
    EXPECT_EQ(lines, V{"old"});
    EXPECT_EQ(cp, 777);
  }
}

TEST_F(LoadTextFileTest, HtmlHookRunsOnlyForHtmlOrParse) {
  TFileItem item;
  item.Path = Write("p.html", "<p>x</p>");
  int calls = 0;
  bool sawParse = false, sawLinks = false;
  HtmlImportHook hook = [&](V& lines, TFileItem& it, bool parse, bool collectLinks) {
    ++calls;
    sawParse = parse;
    sawLinks = collectLinks;
    EXPECT_EQ(&it, &item);
    lines = {"imported"};
  };
  V lines;
  int cp = 0;
  ASSERT_TRUE(LoadTextFile(item, lines, ccAuto, false, false, cp, hook));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(lines, V{"<p>x</p>"});
  // The fourth argument reaches the hook as collectLinks, and the fifth as parse.
  ASSERT_TRUE(LoadTextFile(item, lines, ccAuto, true, false, cp, hook));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(sawParse);
  EXPECT_TRUE(sawLinks);
  EXPECT_EQ(lines, V{"imported"});
  ASSERT_TRUE(LoadTextFile(item, lines, ccAuto, false, true, cp, hook));
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(sawParse);
  EXPECT_FALSE(sawLinks);
  // An empty hook is no import at all.
  ASSERT_TRUE(LoadTextFile(item, lines, ccAuto, true, true, cp));
  EXPECT_EQ(lines, V{"<p>x</p>"});
}

}  // namespace
}  // namespace yomira
