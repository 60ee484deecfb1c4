// code_point_sweep ORDER: converts every code point (surrogates aside) in UTF-8 and in UTF-16
// to cp932 and compares each answer with iconv's, in a process of its own, so that what it
// converts first is the first conversion of the process. ORDER "up": every code point
// upward, UTF-8 first; "tags-first": the tag characters, then every code point downward,
// UTF-16 first. Prints the first difference and exits 1; exits 0 when every answer agrees.
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/utf8.h"
#include "sources/codepage.h"
#include "support/test_support.h"

namespace {

// One iconv session that converts one character at a time; a refused character is "?", as
// the conversion loop writes it.
class IconvOneByOne {
 public:
  explicit IconvOneByOne(const char* from) : cd_(iconv_open("CP932", from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no iconv from ") + from);
  }
  ~IconvOneByOne() { iconv_close(cd_); }
  IconvOneByOne(const IconvOneByOne&) = delete;
  IconvOneByOne& operator=(const IconvOneByOne&) = delete;
  std::string Convert(std::string_view one) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(one.data());
    size_t il = one.size();
    char buffer[16];
    char* op = buffer;
    size_t ol = sizeof buffer;
    if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) return "?";
    return std::string(buffer, sizeof buffer - ol);
  }

 private:
  iconv_t cd_;
};

std::string Utf16LeOf(char32_t c) {
  std::string out;
  auto unit = [&out](uint32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  };
  if (c >= 0x10000) {
    unit(0xD800 + ((c - 0x10000) >> 10));
    unit(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    unit(c);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view order = argc == 2 ? argv[1] : "";
  if (order != "up" && order != "tags-first") {
    std::fprintf(stderr, "usage: code_point_sweep up|tags-first\n");
    return 2;
  }
  const bool up = order == "up";
  const auto isTag = [](char32_t c) { return c >= 0xE0000 && c <= 0xE007F; };
  std::vector<char32_t> points;
  if (!up)
    for (char32_t c = 0xE0000; c <= 0xE007F; ++c) points.push_back(c);
  const size_t head = points.size();
  for (char32_t c = 0; c <= 0x10FFFF; ++c)
    if ((c < 0xD800 || c > 0xDFFF) && (up || !isTag(c))) points.push_back(c);
  if (!up) std::reverse(points.begin() + static_cast<std::ptrdiff_t>(head), points.end());
  IconvOneByOne fromUtf8("UTF-8"), fromUtf16("UTF-16LE");
  for (const bool utf16 : {!up, up}) {
    // A few hundred at a time, each answer its own; one character alone where they differ.
    for (size_t at = 0; at < points.size(); at += 256) {
      const size_t end = std::min(points.size(), at + 256);
      std::string in, expected;
      std::vector<std::string> ones;
      for (size_t k = at; k < end; ++k) {
        std::string one;
        if (utf16)
          one = Utf16LeOf(points[k]);
        else
          yomira::AppendUtf8(one, points[k]);
        in += one;
        expected += (utf16 ? fromUtf16 : fromUtf8).Convert(one);
        ones.push_back(std::move(one));
      }
      const int codePage = utf16 ? 1200 : 65001;
      if (yomira::ConvertCharset(in, codePage, 932) == expected) continue;
      for (size_t k = at; k < end; ++k) {
        const std::string& one = ones[k - at];
        const std::string got = yomira::ConvertCharset(one, codePage, 932);
        const std::string want = (utf16 ? fromUtf16 : fromUtf8).Convert(one);
        if (got != want) {
          std::printf("%s U+%04X: wrote [%s], iconv writes [%s]\n", utf16 ? "UTF-16" : "UTF-8",
                      static_cast<unsigned>(points[k]), yomira::test::hex(got).c_str(), yomira::test::hex(want).c_str());
          return 1;
        }
      }
      std::printf("%s from U+%04X: the block differs, no character alone does\n", utf16 ? "UTF-16" : "UTF-8",
                  static_cast<unsigned>(points[at]));
      return 1;
    }
  }
  std::printf("every code point as iconv writes it (%s)\n", up ? "up" : "tags-first");
  return 0;
}
