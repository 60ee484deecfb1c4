// html_bench: the HTML import of a 2 MB page in the library's markup, made in memory (ruby
// every 20 characters, a non-standard-character image every 200, a link every 500, "<br />"
// line ends), with parse and links; five runs. Then a 32 MiB page of mixed markup (nested
// divisions, paragraphs with ruby, links and references, tables), hostile pages, and the peak
// memory of a 50 MB import. Then the crafted shapes that once froze the import, at 1 MB and
// 10 MB (time should grow with the size; the least CPU time of three runs each) and their
// peak memory at 30 MiB. Build in Release and read the figures; nothing here is asserted.
// With a folder, the 32 MiB and the 50 MB page are also written there (cp932), for srcprobe html.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/core/option_defaults.h"
#include "platform/atomic_file.h"
#include "platform/text/cp932.h"
#include "platform/text/utf8.h"
#include "sources/html_import.h"
#include "tools/null_sources_host.h"

namespace {

std::string Page() {
  using yomira::Utf8ToCp932;
  const std::string ruby = Utf8ToCp932("<ruby><rb>漢字</rb><rp>（</rp><rt>かんじ</rt><rp>）</rp></ruby>");
  const std::string kana = Utf8ToCp932("あいうえおかきくけこさしすせそたちつ");  // 18 characters
  const std::string gaiji =
      Utf8ToCp932(R"(<img src="../gaiji/1-84/1-84-77.png" alt="※（「てへん＋劣」、第3水準1-84-77）" class="gaiji" />)");
  const std::string link = Utf8ToCp932(R"(">次へ</a>)");
  std::string page =
      Utf8ToCp932(R"(<html><head><meta name="DC.Publisher" content="青空文庫" /><title>試験</title></head><body>)");
  for (int chars = 20; page.size() < (2u << 20); chars += 20) {
    page += ruby + kana;
    if (chars % 200 == 0) page += gaiji;
    if (chars % 500 == 0) page += R"(<a href="chapter.html#s)" + std::to_string(chars) + link;
    if (chars % 40 == 0) page += "<br />\r\n";
  }
  return page + "</body></html>";
}

// A page of about bytes (cp932) as sites other than the library write them: divisions
// nested three deep, headings, paragraphs of kana and kanji with ruby, links, character and
// entity references, images, tables and rules; CR LF line ends.
std::string MixedPage(size_t bytes) {
  using yomira::Utf8ToCp932;
  std::mt19937 rng(20261211);
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string words[] = {Utf8ToCp932("吾輩は猫である。"), Utf8ToCp932("名前はまだ無い。"),
                               Utf8ToCp932("どこで生れたかとんと見当がつかぬ。"), Utf8ToCp932("しかし"),
                               Utf8ToCp932("「ここは何処だ」と"), Utf8ToCp932("薄暗いじめじめした所で"),
                               " Natsume Soseki ", Utf8ToCp932("　")};
  const std::string refs[] = {"&amp;", "&lt;", "&gt;", "&nbsp;", "&quot;", "&#x3042;", "&#12354;", "&copy;"};
  const std::string ruby[] = {Utf8ToCp932("<ruby><rb>吾輩</rb><rp>（</rp><rt>わがはい</rt><rp>）</rp></ruby>"),
                              Utf8ToCp932("<ruby>書生<rt>しょせい</rt></ruby>"),
                              Utf8ToCp932("<ruby><rb>獰悪</rb><rp>(</rp><rt>どうあく</rt><rp>)</rp></ruby>")};
  std::string page = Utf8ToCp932(
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html lang=\"ja\"><head>"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n<title>猫 &mdash; "
      "試験</title>\r\n<style type=\"text/css\">p { margin: 0 }</style></head>\r\n<body>\r\n");
  page.reserve(bytes + 4096);
  for (int section = 0; page.size() < bytes; ++section) {
    page += "<div class=\"chapter\" id=\"c" + std::to_string(section) + "\">\r\n<div class=\"body\">\r\n<h3>" +
            Utf8ToCp932("第") + std::to_string(section) + Utf8ToCp932("章</h3>\r\n");
    for (int para = 0; para < 12; ++para) {
      page += "<div><p class=\"text\">";
      for (int piece = 0, n = 8 + pick(12); piece < n; ++piece) {
        switch (pick(10)) {
          case 0:
          case 1: page += ruby[pick(3)]; break;
          case 2: page += refs[pick(8)]; break;
          case 3:
            page += "<a href=\"chapter" + std::to_string(pick(40)) + ".html#s" + std::to_string(pick(99)) + "\">" +
                    words[pick(6)] + "</a>";
            break;
          case 4: page += "<br />\r\n"; break;
          case 5: page += "<span class=\"em\">" + words[pick(8)] + "</span>"; break;
          default: page += words[pick(8)]; break;
        }
      }
      page += "</p></div>\r\n";
      if (para == 5) page += "<img src=\"fig" + std::to_string(section) + ".png\" alt=\"fig\" width=\"80\">\r\n";
    }
    page += "<table border=\"1\">\r\n";
    for (int row = 0; row < 4; ++row) {
      page += "<tr>";
      for (int cell = 0; cell < 3; ++cell) page += "<td>" + words[pick(8)] + refs[pick(8)] + "</td>";
      page += "</tr>\r\n";
    }
    page += "</table>\r\n<hr>\r\n</div></div>\r\n";
  }
  return page + "</body></html>\r\n";
}

// CPU milliseconds of this process so far: on a shared machine the wall clock also counts
// other processes' turns.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Milliseconds of one import of page (UTF-8), parsed, links collected; CPU milliseconds
// into cpu when given.
double ImportMs(const std::string& page, double* cpu = nullptr) {
  using namespace yomira;
  TYomiraOption option = DefaultOptions();
  tools::NullSourcesHost host;
  FileItemList links;
  HtmlImport import(links, [&links] { links.clear(); }, option, host);
  std::vector<std::string> lines = SplitLines(Utf8ToCp932(page));
  TFileItem item;
  item.Path = "/bench/hostile.html";
  const double c0 = CpuMs();
  const auto t0 = std::chrono::steady_clock::now();
  import.ImportHtml(lines, item, true, true);
  if (cpu) *cpu = CpuMs() - c0;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::string RubyParagraph(int rubies) {
  std::string p = "<html><body><p>";
  for (int i = 0; i < rubies; ++i) p += "<ruby><rb>漢</rb><rp>(</rp><rt>かん</rt><rp>)</rp></ruby>";
  return p + "</p></body></html>";
}

void WritePage(const std::string& path, const std::string& page) {
  const std::string error = yomira::AtomicWriteFile(path, page);
  if (!error.empty()) std::fprintf(stderr, "html_bench: %s\n", error.c_str());
}

// One import of the page in a child, as a reader imports a page: its CPU milliseconds
// (-1 when the child failed) and its peak resident memory in KiB. A fresh process for
// each: a repeated import in one process reuses the heap the last one left (at 1 MB, not
// at 10 MB, whose arrays pass malloc's mmap threshold), which would time warm against cold.
struct ChildImport {
  double cpuMs = -1;
  long peakKib = -1;
};
ChildImport ImportInChild(const std::string& page) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    double cpu = 0;
    ImportMs(page, &cpu);
    const ssize_t wrote = write(fds[1], &cpu, sizeof cpu);
    _exit(wrote == static_cast<ssize_t>(sizeof cpu) ? 0 : 1);
  }
  close(fds[1]);
  ChildImport result;
  double cpu = -1;
  const bool read_ok = pid > 0 && read(fds[0], &cpu, sizeof cpu) == static_cast<ssize_t>(sizeof cpu);
  close(fds[0]);
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return result;
  if (read_ok) result.cpuMs = cpu;
  result.peakKib = usage.ru_maxrss;
  return result;
}

// The crafted shapes: a unit repeated to about bytes, inside a page. Each made one part of
// the import superlinear once. A numbered unit ends in its number (10 digits).
struct Shape {
  const char* name;
  std::string head, unit, closer, tail;  // closer: repeated as often as the unit, after it
  bool numbered = false;
};

std::vector<Shape> Shapes() {
  return {
      // A "<?" without a target hides nothing from the parser: it reads the tag after it.
      {"pi-then-attributes", "<html><body><? <p", " a", "", ">t</p>", true},
      // Names are cut every 100 bytes, each cut a further attribute.
      {"long-attribute-name", "<html><body><p ", std::string(90, 'n'), "", ">t</p>", true},
      {"nested-links", "<html><body>", "<a href=\"x\"><b>", "", "t"},
      {"nested-links-with-text", "<html><body>", "<a href=\"x\"><b>y", "", ""},
      {"deep-unknown-end-tags", "<html><body>", "<div>", "</x>", ""},
      {"deep-blocked-end-tags", "<html><body><span>", "<div>", "</span>", ""},
      {"unclosed-b", "<html><body>", "<b>x", "", ""},
      {"flat-links", "<html><body>", "<a href=a>x</a>", "", ""},
      // Misplaced bodies (each counted, nothing else) between end tags never opened, deep.
      {"misplaced-bodies-deep", "<html><body>" + [] {
         std::string divs;
         for (int i = 0; i < 3000; ++i) divs += "<div>";
         return divs;
       }(), "<body></x>", "", ""},
      // Mixes: links nested in a deep stack of divisions closed by names never opened.
      {"mixed-links-in-deep-divs", "<html><body>", "<div><a href=\"x\"><i>z", "</q></div>", ""},
      // A lone "<" or "</" before each tag: text, then a tag.
      {"lone-lt-before-tags", "<html><body>", "<<div>", "<</x>", ""},
      {"lone-end-before-tags", "<html><body>", "</<div>", "", ""},
      {"lone-lt-end-tags-deep", "<html><body>" + [] {
         std::string divs;
         for (int i = 0; i < 4000; ++i) divs += "<div>";
         return divs;
       }(), "<</x>", "", ""},
      // A doctype whose quoted literal holds ">" and "<!--", then a tag of many attributes.
      {"doctype-literal-attributes", "<!DOCTYPE html PUBLIC \"-//x>y<!--\" \"u\"><html><body><p", " a", "", ">t</p>",
       true},
      // Old-style lines of unclosed FONT, and pages of tiny blocks.
      {"unclosed-font-lines", "<html><body>", "<font>x<br>", "", ""},
      {"tiny-paragraphs", "<html><body>", "<p>x", "", ""},
      {"tiny-rows", "<html><body><table>", "<tr>x", "", ""},
      {"tiny-items", "<html><body><ul>", "<li>x", "", ""},
  };
}

std::string ShapePage(const Shape& shape, size_t bytes) {
  std::string page = shape.head;
  page.reserve(bytes + 64);
  const size_t unitBytes = shape.unit.size() + (shape.numbered ? 10 : 0) + shape.closer.size();
  const size_t units = bytes / unitBytes;
  char number[32];
  for (size_t i = 0; i < units; ++i) {
    page += shape.unit;
    if (shape.numbered) {
      std::snprintf(number, sizeof number, "%010zu", i);
      page += number;
    }
  }
  for (size_t i = 0; i < units; ++i) page += shape.closer;
  return page + shape.tail;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace yomira;
  const std::string page = Page();
  TYomiraOption option = DefaultOptions();
  tools::NullSourcesHost host;
  FileItemList links;
  HtmlImport import(links, [&links] { links.clear(); }, option, host);
  std::vector<double> ms;
  size_t lineCount = 0;
  for (int run = 0; run < 5; ++run) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < page.size();) {
      size_t end = page.find("\r\n", start);
      if (end == std::string::npos) end = page.size();
      lines.push_back(page.substr(start, end - start));
      start = end + 2;
    }
    TFileItem item;
    item.Path = "/bench/page.html";
    const auto t0 = std::chrono::steady_clock::now();
    import.ImportHtml(lines, item, true, true);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    lineCount = lines.size();
  }
  std::sort(ms.begin(), ms.end());
  std::printf("html-import bytes=%zu lines=%zu links=%zu median-ms=%.1f max-ms=%.1f\n", page.size(), lineCount,
              links.size(), ms[ms.size() / 2], ms.back());

  // Hostile pages: each should import in well under a second, the ruby time linear.
  const double r5 = ImportMs(RubyParagraph(5000));
  const double r20 = ImportMs(RubyParagraph(20000));
  std::string nested = "<html><body>";
  for (int i = 0; i < 100000; ++i) nested += "<ruby>";
  nested += "x";
  for (int i = 0; i < 100000; ++i) nested += "</ruby>";
  const double nest = ImportMs(nested);
  std::string flood = "<html><body><p";
  for (int i = 0; i < 40000; ++i) flood += " a" + std::to_string(i) + "=\"v\"";
  const double attributes = ImportMs(flood + ">x</p></body></html>");
  std::printf("hostile ruby5000-ms=%.1f ruby20000-ms=%.1f ratio=%.2f nested100000-ms=%.1f attributes40000-ms=%.1f\n",
              r5, r20, r20 / r5, nest, attributes);

  // The crafted shapes: 1 MB and 10 MB (the time should grow tenfold at most), then the peak
  // memory of the import of 30 MiB of each (as a multiple of the page).
  for (const Shape& shape : Shapes()) {
    const std::string one = ShapePage(shape, 1u << 20);
    const std::string ten = ShapePage(shape, 10u << 20);
    // The least CPU time of three runs, each in a fresh process: on a shared machine one
    // run can take another's turn.
    const auto least = [](const std::string& page) {
      double best = 1e300;
      for (int run = 0; run < 3; ++run) {
        const double cpu = ImportInChild(page).cpuMs;
        if (cpu >= 0) best = std::min(best, cpu);
      }
      return best;
    };
    const double ms1 = least(one), ms10 = least(ten);
    const std::string big = ShapePage(shape, 30u << 20);
    const long kib = ImportInChild(big).peakKib;
    std::printf("shape %-24s 1MB-cpu-ms=%.1f 10MB-cpu-ms=%.1f ratio=%.1f 30MiB-peak-MiB=%.0f peak/page=%.1f\n", shape.name, ms1,
                ms10, ms10 / ms1, kib / 1024.0, kib * 1024.0 / static_cast<double>(big.size()));
  }

  // A 50 MB page of the library's markup: its import's peak memory in a child of its own.
  std::string big = Page();
  const std::string body = big.substr(big.find("<body>") + 6, (2u << 20) - 200);
  while (big.size() < 50000000) big.insert(big.size() - 14, body);
  if (argc > 1) WritePage(std::string(argv[1]) + "/library-50MB.html", big);
  const long kib = ImportInChild(Cp932ToUtf8(big)).peakKib;
  std::printf("html-import-50MB bytes=%zu peak-rss-MiB=%.0f ratio=%.1f\n", big.size(), kib / 1024.0,
              kib * 1024.0 / static_cast<double>(big.size()));
  // A 32 MiB page of mixed markup (cp932 lines, as a file is read), parsed with links; three runs.
  {
    const std::string mixed = MixedPage(32u << 20);
    if (argc > 1) WritePage(std::string(argv[1]) + "/mixed-32MiB.html", mixed);
    // CPU time too: on a shared machine the wall clock also counts other processes' turns.
    std::vector<double> mixedMs, mixedCpu;
    size_t mixedLines = 0;
    for (int run = 0; run < 3; ++run) {
      std::vector<std::string> lines = SplitLines(mixed);
      TFileItem item;
      item.Path = "/bench/mixed.html";
      const double c0 = CpuMs();
      const auto t0 = std::chrono::steady_clock::now();
      import.ImportHtml(lines, item, true, true);
      mixedMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      mixedCpu.push_back(CpuMs() - c0);
      mixedLines = lines.size();
    }
    std::sort(mixedMs.begin(), mixedMs.end());
    std::sort(mixedCpu.begin(), mixedCpu.end());
    std::printf("html-import-32MiB bytes=%zu out-lines=%zu links=%zu median-ms=%.1f max-ms=%.1f cpu-median-ms=%.1f\n",
                mixed.size(), mixedLines, links.size(), mixedMs[1], mixedMs.back(), mixedCpu[1]);
  }
  return 0;
}
