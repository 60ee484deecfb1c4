#include "sources/codepage.h"

#include <array>
#include <new>

#include "platform/file/regular_file.h"
#include "sources/html_charset.h"
#include "platform/text/cp932.h"
#include "platform/text/utf8.h"

namespace yomira {
namespace {

struct CharCodeRow {
  int codePage;
  const char* caption;
};

constexpr std::array<CharCodeRow, 7> kCharCodes{{
    {0, "(自動)"},
    {932, "Shift-JIS"},
    {51932, "EUC-JP"},
    {50220, "ISO-2022-JP"},
    {65000, "UTF7"},
    {65001, "UTF8"},
    {CP_UTF8N, "UTF8N"},
}};

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string WithoutNul(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t start = 0;
  for (size_t i; (i = s.find('\0', start)) != std::string_view::npos; start = i + 1) out.append(s, start, i - start);
  out.append(s.substr(start));
  return out;
}

std::string Utf8ToCp932OrThrow(std::string_view utf8) {
  IconvResult r = Utf8ToCp932Checked(utf8);
  if (r.status == IconvStatus::OpenFailed) throw ConvertError(kConvertErrorCreate);
  if (r.status != IconvStatus::Ok) throw ConvertError(kConvertErrorConvert);
  return std::move(r.out);
}

bool StartsWithByteOrderMark(std::string_view bytes) {
  return StartsWith(bytes, "\xEF\xBB\xBF") || StartsWith(bytes, "\xFE\xFF") || StartsWith(bytes, "\xFF\xFE");
}

}  // namespace

int CharCodeToCodePage(TCharCode charCode) {
  return charCode >= 1 && charCode <= 6 ? kCharCodes[charCode].codePage : 0;
}

TCharCode CharCodeFromCodePage(int codePage) {
  for (int i = 1; i <= 6; ++i)
    if (kCharCodes[i].codePage == codePage) return i;
  return ccAuto;
}

std::string CharCodeCaption(TCharCode charCode) {
  return kCharCodes[charCode >= 1 && charCode <= 6 ? charCode : 0].caption;
}

int Utf8SequenceLength(unsigned char b) {
  if (b < 0xC0 || b >= 0xFE) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  if (b < 0xF8) return 4;
  if (b < 0xFC) return 5;
  return 6;
}

int DetectCodePage(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  // Four tables break the dependency between neighbouring equal bytes.
  std::array<std::array<size_t, 256>, 4> part{};
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    ++part[0][p[i]];
    ++part[1][p[i + 1]];
    ++part[2][p[i + 2]];
    ++part[3][p[i + 3]];
  }
  for (; i < n; ++i) ++part[0][p[i]];
  std::array<size_t, 256> count{};
  for (int b = 0; b < 256; ++b) count[b] = part[0][b] + part[1][b] + part[2][b] + part[3][b];
  bool high = false;
  for (int b = 0x80; b < 256 && !high; ++b) high = count[b] != 0;

  if (n <= 4) return 932;
  if (p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return 65001;
  if (p[0] == 0xFE && p[1] == 0xFF) return 1201;
  if (p[0] == 0xFF && p[1] == 0xFE) return 1200;
  if (!high && count[0x1B] > 0) return 50220;
  if (!high) return 932;
  if (n <= 4096 && !count[0x80] && !count[0xFD] && !count[0xFE] && !count[0xFF]) return 932;
  bool sjisOnly = false;
  for (int b = 0x90; b <= 0xA0 && !sjisOnly; ++b) sjisOnly = count[b] != 0;
  for (int b = 0x7F; b <= 0x8D && !sjisOnly; ++b) sjisOnly = count[b] != 0;
  if (!sjisOnly) return 51932;

  // UTF-8 walk; a sequence cut off by the end of the buffer still passes.
  for (i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    const int len = Utf8SequenceLength(c);
    if (len == 1) return 932;
    for (int k = 1; k < len && i + k < n; ++k)
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return 932;
    i += len;
  }
  return CP_UTF8N;
}

std::string ConvertCharset(std::string_view text, int source, int target) {
  if (target != 932) throw ConvertError(kConvertErrorInitialize);
  try {
    switch (source) {
      case 51932:
        return EucJpToCp932(text);
      case 50220:
        return Iso2022JpToCp932(text);
      case 65000:
        return Utf8ToCp932OrThrow(Utf7ToUtf8(text));
      case 65001:
        return Utf8ToCp932OrThrow(text);
      case 1200:
      case 1201:
        return Utf8ToCp932OrThrow(Utf16ToUtf8(text, source == 1201));
      default:
        throw ConvertError(kConvertErrorInitialize);
    }
  } catch (const std::bad_alloc&) {
    throw ConvertError(kConvertErrorAlloc);
  } catch (const std::length_error&) {
    throw ConvertError(kConvertErrorAlloc);
  }
}

namespace {

bool StartsWithUtf16ByteOrderMark(std::string_view bytes) {
  return StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF");
}

// The text of a buffer ends at its first NUL byte.
std::string_view UpToNul(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

// The code page a buffer decodes with: the choice, else detected over the bytes before the
// first NUL; UTF-16 with its byte-order mark is detected over the whole.
int CodePageOf(std::string_view bytes, TCharCode charCode) {
  const int chosen = CharCodeToCodePage(charCode);
  if (chosen != 0) return chosen;
  return DetectCodePage(StartsWithUtf16ByteOrderMark(bytes) ? bytes : UpToNul(bytes));
}

}  // namespace

int DecodeText(std::vector<std::string>& lines, std::string_view bytes, TCharCode charCode) {
  const int codePage = CodePageOf(bytes, charCode);

  std::string text;
  std::string_view view;  // the text to split
  if (codePage == 1200 || codePage == 1201) {
    const std::string_view bom = codePage == 1200 ? "\xFF\xFE" : "\xFE\xFF";
    if (StartsWith(bytes, bom)) bytes.remove_prefix(2);
    text = ConvertCharset(bytes, codePage, 932);
    view = text;
  } else {
    view = UpToNul(bytes);
    if (codePage == 65001 || codePage == CP_UTF8N) {
      if (StartsWith(view, "\xEF\xBB\xBF")) view.remove_prefix(3);
      text = ConvertCharset(view, 65001, 932);
      view = text;
    } else if (codePage == 51932 || codePage == 50220 || codePage == 65000) {
      text = ConvertCharset(view, codePage, 932);
      view = text;
    }
  }
  // UTF-16 and UTF-7 can spell U+0000 without a NUL byte; it must not reach the lines either.
  if (view.data() == text.data() && text.find('\0') != std::string::npos) {
    text = WithoutNul(text);
    view = text;
  }
  std::vector<std::string> split = SplitLines(view);
  lines = std::move(split);
  return codePage;
}

namespace {

// Control bytes that a text holds: tab, line and page ends, SO/SI and ESC (ISO-2022-JP),
// and SUB (the end mark of old DOS texts).
bool IsTextControl(unsigned char b) {
  return (b >= 0x09 && b <= 0x0F) || b == 0x1A || b == 0x1B;
}

// True when bytes (holding no NUL) read as text in the code page: no control byte that a
// text never holds, and every character whole and well-formed in its encoding.
bool ReadsAsText(std::string_view bytes, int codePage) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  for (size_t i = 0; i < n; ++i)
    if (p[i] < 0x20 && !IsTextControl(p[i])) return false;
  auto eucByte = [](unsigned char b) { return b >= 0xA1 && b <= 0xFE; };
  switch (codePage) {
    case 65001:
    case CP_UTF8N:
      return IsValidUtf8(StartsWith(bytes, "\xEF\xBB\xBF") ? bytes.substr(3) : bytes);
    case 50220:
    case 65000:
      for (size_t i = 0; i < n; ++i)
        if (p[i] >= 0x80) return false;
      return true;
    case 51932:
      for (size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
          ++i;
        } else if (b == 0x8E && i + 1 < n && p[i + 1] >= 0xA1 && p[i + 1] <= 0xDF) {
          i += 2;
        } else if (b == 0x8F && i + 2 < n && eucByte(p[i + 1]) && eucByte(p[i + 2])) {
          i += 3;
        } else if (eucByte(b) && i + 1 < n && eucByte(p[i + 1])) {
          i += 2;
        } else {
          return false;
        }
      }
      return true;
    default:  // Shift-JIS
      for (size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (IsLeadRange(b)) {
          if (i + 1 >= n || !IsTrailRange(p[i + 1])) return false;
          i += 2;
        } else if (b == 0x80 || b == 0xA0 || b >= 0xFD) {
          return false;
        } else {
          ++i;
        }
      }
      return true;
  }
}

// UTF-16 without its byte-order mark spells each ASCII character with a NUL beside it, so
// NULs stand at every other byte: a NUL, one other byte, a NUL again, soon after the first.
bool LooksLikeUtf16WithoutMark(std::string_view bytes, size_t firstNul) {
  const std::string_view near = bytes.substr(firstNul, 4096);
  for (size_t i = 0; i + 2 < near.size(); ++i)
    if (near[i] == '\0' && near[i + 1] != '\0' && near[i + 2] == '\0') return true;
  return false;
}

}  // namespace

bool IsBinaryContent(std::string_view bytes, TCharCode charCode) {
  static constexpr std::string_view kSignatures[] = {
      {"PK\x03\x04", 4},                       // zip, and the formats built on it
      {"PK\x05\x06", 4},                       // an empty zip
      {"\x1F\x8B\x08", 3},                     // gzip
      {"7z\xBC\xAF\x27\x1C", 6},
      {"Rar!\x1A\x07", 6},
      {"\xFD" "7zXZ", 5},                      // xz
      {"\x28\xB5\x2F\xFD", 4},                 // zstd
      {"%PDF-", 5},
      {"\x89PNG\r\n\x1A\n", 8},
      {"\xFF\xD8\xFF", 3},                     // JPEG
      {"GIF87a", 6},
      {"GIF89a", 6},
      {"II*\0", 4},                            // TIFF
      {"MM\0*", 4},
      {"\x7F" "ELF", 4},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8},  // an OLE compound file (old Office documents)
      {"SQLite format 3\0", 16},
  };
  for (const std::string_view signature : kSignatures)
    if (StartsWith(bytes, signature)) return true;
  // UTF-16 spells every ASCII character with a NUL; its byte-order mark says it is text.
  if (StartsWithUtf16ByteOrderMark(bytes)) return false;
  const size_t firstNul = bytes.find('\0');
  if (firstNul == std::string_view::npos) return false;
  // A text yields what stands before its first NUL: that must be a text of its own.
  if (firstNul == 0 || LooksLikeUtf16WithoutMark(bytes, firstNul)) return true;
  const std::string_view text = bytes.substr(0, firstNul);
  return !ReadsAsText(text, CodePageOf(text, charCode));
}

bool LoadTextFile(TFileItem& item, std::vector<std::string>& lines, TCharCode charCode, bool isHtml, bool parse,
                  int& codePage, const HtmlImportHook& importHtml, bool* notText) {
  std::string bytes;
  if (ReadRegularFile(item.Path, kMaxTextFileBytes, bytes) != ReadFileStatus::Ok) return false;
  // An archive or a program read as a text would be pages of garbage.
  // A page's own charset declaration beats the detector, which cannot tell a short UTF-8
  // page without high bytes from Shift-JIS; an explicit choice or a byte-order mark wins.
  if ((isHtml || parse) && CharCodeToCodePage(charCode) == 0 && !StartsWithByteOrderMark(bytes)) {
    const int declared = DeclaredHtmlCodePage(bytes);
    if (declared != 0) charCode = CharCodeFromCodePage(declared == 65001 ? CP_UTF8N : declared);
  }
  if (IsBinaryContent(bytes, charCode)) {
    if (notText) *notText = true;
    return false;
  }
  std::vector<std::string> decoded;
  codePage = DecodeText(decoded, bytes, charCode);
  std::string().swap(bytes);  // assigning an empty string would keep the buffer
  if ((isHtml || parse) && importHtml) importHtml(decoded, item, parse, isHtml);
  lines = std::move(decoded);
  return true;
}

}  // namespace yomira
