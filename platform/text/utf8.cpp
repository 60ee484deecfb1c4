#include "platform/text/utf8.h"

#include "platform/text/cp932.h"
#include "platform/text/iconv_convert.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace yomira {
namespace {

// Where iconv refused a cp932 character: a structurally complete double byte is one
// character; anything else is one byte.
size_t SkipCp932(const unsigned char* p, size_t left) {
  if (left >= 2 && IsLeadRange(p[0]) && IsTrailRange(p[1])) return 2;
  return 1;
}

std::string Lenient(const char* to, const char* from, std::string_view in, IconvSkipFn skip) {
  IconvResult r = IconvConvert(to, from, in, skip);
  if (r.status != IconvStatus::Ok) return std::string(in.size(), '?');
  return std::move(r.out);
}

}  // namespace

namespace {

size_t Utf8CharLen(std::string_view s, size_t i) {
  return ValidUtf8Length(reinterpret_cast<const unsigned char*>(s.data()) + i, s.size() - i);
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  char buffer[4];
  out.append(buffer, PutUtf8(buffer, c));
}

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t n = Utf8CharLen(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string SanitizeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t n = Utf8CharLen(s, i);
    if (n == 0) {
      out += '?';
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string DecodeUtf8OrCp932(std::string_view bytes) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
  return IsValidUtf8(bytes) ? std::string(bytes) : Cp932ToUtf8(bytes);
}

namespace {

// Every code that can stand as one character: the single bytes that are no lead byte, and
// the leads with each trail byte.
std::vector<uint16_t> Cp932Codes() {
  std::vector<uint16_t> codes;
  for (int b = 0; b < 0x100; ++b)
    if (!IsLeadRange(static_cast<unsigned char>(b))) codes.push_back(static_cast<uint16_t>(b));
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadRange(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail)
      if (trail != 0x7F) codes.push_back(static_cast<uint16_t>(lead * 256 + trail));
  }
  return codes;
}

// The character of the well-formed UTF-8 sequence of n bytes at p.
char32_t DecodeUtf8(const unsigned char* p, size_t n) {
  if (n == 1) return p[0];
  char32_t c = p[0] & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) c = (c << 6) | (p[i] & 0x3F);
  return c;
}

// A table of 65536 entries, all 0. From calloc: the pages that stay 0 are never touched,
// which saves most of the cost of building a table on the first page shown.
template <typename T>
struct ZeroedTable {
  std::unique_ptr<T[], decltype(&std::free)> entries{static_cast<T*>(std::calloc(65536, sizeof(T))), &std::free};
  ZeroedTable() {
    if (!entries) throw std::bad_alloc();
  }
  T& operator[](size_t i) { return entries[i]; }
  const T& operator[](size_t i) const { return entries[i]; }
};

// What cp932 reads as: the character of each code, 0 where iconv refuses the code (and
// for the NUL, whose character is 0 too), and whether iconv itself could be asked.
struct Cp932Reading {
  ZeroedTable<char32_t> chars;
  IconvStatus status = IconvStatus::Ok;
};

Cp932Reading BuildCp932Table() {
  Cp932Reading reading;
  ZeroedTable<char32_t>& table = reading.chars;
  const std::vector<uint16_t> codes = Cp932Codes();
  auto decodeOne = [](std::string_view utf8, size_t& i) -> char32_t {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data()) + i;
    const size_t n = ValidUtf8Length(p, utf8.size() - i);
    if (n == 0) {
      ++i;
      return 0;
    }
    i += n;
    return DecodeUtf8(p, n);
  };
  // One conversion of all codes in a row: each character gives exactly one character or "?".
  std::string all;
  for (uint16_t code : codes) {
    if (code > 0xFF) all.push_back(static_cast<char>(code >> 8));
    all.push_back(static_cast<char>(code & 0xFF));
  }
  IconvResult whole = IconvConvert("UTF-8", "CP932", all, SkipCp932);
  if (whole.status != IconvStatus::Ok) {
    reading.status = whole.status;
    return reading;
  }
  const std::string& utf8 = whole.out;
  std::vector<char32_t> got;
  got.reserve(codes.size());
  for (size_t i = 0; i < utf8.size();) got.push_back(decodeOne(utf8, i));
  const bool aligned = got.size() == codes.size();
  for (size_t k = 0; k < codes.size(); ++k) {
    char32_t c;
    if (aligned) {
      c = got[k];
    } else {
      // Not one character each (another iconv): code by code.
      const uint16_t code = codes[k];
      std::string one;
      if (code > 0xFF) one.push_back(static_cast<char>(code >> 8));
      one.push_back(static_cast<char>(code & 0xFF));
      const std::string u = Lenient("UTF-8", "CP932", one, SkipCp932);
      size_t i = 0;
      c = decodeOne(u, i);
      if (i != u.size()) c = 0;
    }
    // "?" is the refusal mark, except for the code of "?" itself.
    if (c == U'?' && codes[k] != 0x3F) c = 0;
    table[codes[k]] = c;
  }
  return reading;
}

const Cp932Reading& Cp932Table() {
  static const Cp932Reading reading = BuildCp932Table();
  return reading;
}

// Characters that iconv writes as a cp932 code which reads back as another character:
// where several characters share one code, the reading above names only one of them.
constexpr struct {
  char32_t unicode;
  uint16_t code;
} kSharedCodes[] = {
    {0x00A2, 0x8191},  // ¢ as ￠
    {0x00A3, 0x8192},  // £ as ￡
    {0x00A5, 0x005C},  // ¥ as the backslash byte
    {0x00AC, 0x81CA},  // ¬ as ￢
    {0x2014, 0x815C},  // em dash as the horizontal bar
    {0x2016, 0x8161},  // double vertical line as ∥
    {0x203E, 0x007E},  // overline as the tilde byte
    {0x2212, 0x817C},  // minus sign as －
    {0x301C, 0x8160},  // wave dash as ～
};

// The cp932 form of each character below U+10000, as iconv writes it: 0 none (written
// "?"); 0x100 + the byte of a one-byte form; lead * 256 + trail for two bytes. Built once
// from the reading of every code, so the answer never depends on what was met first.
struct Cp932Forms {
  ZeroedTable<uint16_t> form;
  IconvStatus status = IconvStatus::Ok;
};

Cp932Forms BuildCp932Forms() {
  Cp932Forms forms;
  const Cp932Reading& reading = Cp932Table();
  forms.status = reading.status;
  if (reading.status != IconvStatus::Ok) return forms;
  forms.form[0] = 0x100;  // the NUL, which the reading cannot tell from a refusal
  // A character that several codes spell is written with the first of them, except that the
  // NEC-selected IBM rows (ED, EE) yield to any other spelling, as iconv writes them.
  const auto necSelected = [](uint16_t form) { return form >> 8 == 0xED || form >> 8 == 0xEE; };
  const auto take = [&](uint16_t code, uint16_t form) {
    const char32_t c = reading.chars[code];
    if (c == 0 || c >= 0x10000) return;
    uint16_t& slot = forms.form[c];
    if (slot == 0 || (necSelected(slot) && !necSelected(form))) slot = form;
  };
  for (int b = 0; b < 0x100; ++b)
    if (!IsLeadRange(static_cast<unsigned char>(b))) take(static_cast<uint16_t>(b), static_cast<uint16_t>(0x100 | b));
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadRange(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const auto code = static_cast<uint16_t>(lead << 8 | trail);
      if (IsTrailRange(static_cast<unsigned char>(trail))) take(code, code);
    }
  }
  for (const auto& shared : kSharedCodes)
    forms.form[shared.unicode] = shared.code > 0xFF ? shared.code : static_cast<uint16_t>(0x100 | shared.code);
  return forms;
}

const Cp932Forms& Cp932FormTable() {
  static const Cp932Forms forms = BuildCp932Forms();
  return forms;
}

// The one road from UTF-8 to cp932, as iconv writes it over the whole text: each
// well-formed character is looked up in the table of forms; a character above U+FFFF has
// no form, except that a tag character (U+E0000..U+E007F) is dropped; each byte that starts
// no character is one "?" (iconv refuses it and goes on at the next byte). The output is
// never longer than the input.
std::string Utf8ToCp932Table(std::string_view utf8, const Cp932Forms& forms) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  const uint16_t* form = forms.form.entries.get();
  std::string out(n, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  for (size_t i = 0; i < n;) {
    const unsigned char b = p[i];
    char32_t c;
    size_t length;
    if (b < 0x80) {
      c = b;
      length = 1;
    } else {
      length = ValidUtf8Length(p + i, n - i);
      if (length == 0) {
        *o++ = '?';
        ++i;
        continue;
      }
      c = DecodeUtf8(p + i, length);
    }
    i += length;
    if (c >= 0x10000) {
      if (c < 0xE0000 || c > 0xE007F) *o++ = '?';
      continue;
    }
    const uint16_t f = form[c];
    if (f == 0) {
      *o++ = '?';
    } else if (f < 0x200) {
      *o++ = static_cast<unsigned char>(f);
    } else {
      *o++ = static_cast<unsigned char>(f >> 8);
      *o++ = static_cast<unsigned char>(f);
    }
  }
  out.resize(static_cast<size_t>(o - reinterpret_cast<unsigned char*>(out.data())));
  return out;
}

}  // namespace

IconvResult Utf8ToCp932Checked(std::string_view utf8) {
  const Cp932Forms& forms = Cp932FormTable();
  IconvResult r;
  r.status = forms.status;
  if (r.status == IconvStatus::Ok) r.out = Utf8ToCp932Table(utf8, forms);
  return r;
}

// Each character that the table knows is looked up; iconv takes the rest, with the run of
// bytes up to the next one below 0x40, which is never a trail byte, so that the run converts
// as it would inside the whole.
std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size() + cp932.size() / 2);
  AppendCp932AsUtf8(out, cp932);
  return out;
}

void AppendCp932AsUtf8(std::string& out, std::string_view cp932) {
  const auto* p = reinterpret_cast<const unsigned char*>(cp932.data());
  const size_t n = cp932.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    size_t length = 1;
    uint16_t code = c;
    if (IsLeadRange(c)) {
      const unsigned char trail = i + 1 < n ? p[i + 1] : 0;
      length = IsTrailRange(trail) ? 2 : 0;
      code = static_cast<uint16_t>(c << 8 | trail);
    }
    const char32_t u = length ? Cp932CodeToUnicode(code) : 0;
    if (u != 0 || (length == 1 && c == 0)) {  // the table's 0 is "unknown", but a NUL is a NUL
      AppendUtf8(out, u);
      i += length;
      continue;
    }
    size_t end = i + 1;
    while (end < n && p[end] >= 0x40) ++end;
    out += Lenient("UTF-8", "CP932", cp932.substr(i, end - i), SkipCp932);
    i = end;
  }
}

std::string Utf8ToCp932(std::string_view utf8) { return Utf8ToCp932Table(utf8, Cp932FormTable()); }

char32_t Cp932CodeToUnicode(uint16_t code) { return Cp932Table().chars[code]; }

int Utf8CharCount(std::string_view s) {
  int chars = 0;
  for (const char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  return chars;
}

}  // namespace yomira
