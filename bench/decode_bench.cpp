// decode_bench: DecodeText on 20 MB inputs made in memory, best of 5 runs; and texts full of
// characters cp932 lacks (Hangul, emoji), whose first run also builds the table of cp932
// forms. Build in Release (build-release/) and read the figures; nothing here is asserted.
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text/iconv_convert.h"
#include "platform/text/utf8.h"
#include "sources/codepage.h"

namespace {

constexpr size_t kTarget = 20u << 20;

std::string Encode(const char* to, const std::string& utf8) {
  yomira::IconvResult r = yomira::IconvConvert(to, "UTF-8", utf8, [](const unsigned char*, size_t) -> size_t {
    throw std::runtime_error("the benchmark text does not encode");
  });
  if (r.status != yomira::IconvStatus::Ok) throw std::runtime_error(std::string("no iconv for ") + to);
  return std::move(r.out);
}

// The round-trip line repeated until its encoding in `to` reaches 20 MB.
std::string Input(const char* to, const std::string& line) {
  const std::string unit = Encode(to, line);
  std::string out;
  out.reserve(kTarget + unit.size());
  while (out.size() < kTarget) out += unit;
  return out;
}

void Measure(const char* name, const std::string& data, int charCode) {
  double best = 1e30, first = 0;
  size_t lines = 0;
  int cp = 0;
  for (int run = 0; run < 5; ++run) {
    std::vector<std::string> out;
    const auto t0 = std::chrono::steady_clock::now();
    cp = yomira::DecodeText(out, data, charCode);
    const auto t1 = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    if (run == 0) first = ms;
    best = std::min(best, ms);
    lines = out.size();
  }
  std::printf("%-44s %8.1f ms (first run %8.1f ms) %8.1f MB/s  (code page %d, %zu lines, %.1f MB)\n", name, best,
              first, data.size() / 1e6 / (best / 1e3), cp, lines, data.size() / 1e6);
}

// count characters from first on, each block of 40 ending in CR LF; the characters run
// through [first, last] again and again, so every one of them is met.
std::string Run(char32_t first, char32_t last, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    yomira::AppendUtf8(out, first + static_cast<char32_t>(i) % (last - first + 1));
    if (i % 40 == 39) out += "\r\n";
  }
  return out;
}

}  // namespace

int main() {
  // First, while the table of cp932 forms is not built yet.
  const std::string hangul = Run(0xAC00, 0xD7A3, 200000);
  Measure("200,000 Hangul, UTF-8 without BOM", hangul, yomira::ccAuto);
  Measure("200,000 emoji, UTF-8 without BOM", Run(0x1F300, 0x1FAFF, 200000), yomira::ccAuto);
  Measure("400,000 UTF-16 units of Hangul, with BOM", "\xFF\xFE" + Encode("UTF-16LE", Run(0xAC00, 0xD7A3, 400000)),
          yomira::ccAuto);
  Measure("200,000 Hangul, UTF-7", Encode("UTF-7", hangul), yomira::ccUtf7);
  const std::string line = "吾輩は猫である。名前はまだ無い。①〜―ｶﾅ どこで生れたかとんと見当がつかぬ。\r\n";
  const std::string jisLine = "吾輩は猫である。名前はまだ無い。〜― どこで生れたかとんと見当がつかぬ。\r\n";
  const std::string utf8 = Input("UTF-8", line);
  std::string broken = utf8;
  for (size_t i = 50; i < broken.size(); i += 100) broken[i] = '\xFF';

  Measure("auto, Shift-JIS (detection + split)", Input("CP932", line), yomira::ccAuto);
  Measure("auto, UTF-8 without BOM", utf8, yomira::ccAuto);
  Measure("auto, UTF-16LE with BOM", "\xFF\xFE" + Input("UTF-16LE", line), yomira::ccAuto);
  Measure("auto, EUC-JP", Input("EUC-JP-MS", line), yomira::ccAuto);
  Measure("choice 3, ISO-2022-JP", Input("ISO-2022-JP", jisLine), yomira::ccIso2022Jp);
  Measure("choice 6, UTF-8 with 1 bad byte per 100", broken, yomira::ccUtf8N);
  Measure("choice 6, UTF-8 clean", utf8, yomira::ccUtf8N);
  return 0;
}
