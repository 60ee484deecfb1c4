/*
 * Checks one fuzz input's run through the HTML import. FuzzHtmlOne splits off the last byte as
 * options, imports the page's lines, then checks the lines with HtmlLinesFault (which walks each
 * one with LineFault) and checks the title and links for valid UTF-8. The first failed check is
 * returned as text, and "" means all of them passed.
 */
#include "tests/fuzz/html_fuzz_one.h"

#include "platform/text/cp932.h"
#include "platform/text/utf8.h"

namespace yomira::test {
namespace {

// Steps over a four-byte ruby frame (VT, 0x81, 0x73 or 0x74, VT) or over a lead byte with its
// trail as one unit, so their inner bytes are never read as a VT or a lead. Example: with ruby_tag
// on, 0B 81 75 0B faults at offset 0.
std::string LineFault(const std::string& line, bool rubyTag) {
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  const size_t n = line.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c == 0 || c == '\r' || c == '\n') return "line end or NUL at " + std::to_string(i);
    if (c == 0x0B) {
      if (!rubyTag) return "VT with ruby_tag off at " + std::to_string(i);
      if (i + 3 >= n || p[i + 1] != 0x81 || (p[i + 2] != 0x73 && p[i + 2] != 0x74) || p[i + 3] != 0x0B)
        return "VT outside a ruby frame at " + std::to_string(i);
      i += 4;
      continue;
    }
    if (IsLeadRange(c)) {
      if (i + 1 >= n) return "lead byte at the end";
      const unsigned char t = p[i + 1];
      if (t < 0x40 || t == 0x7F || t > 0xFC) return "bad trail byte at " + std::to_string(i + 1);
      i += 2;
      continue;
    }
    ++i;
  }
  return "";
}

}  // namespace

std::string HtmlLinesFault(const std::vector<std::string>& lines, bool rubyTag) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string fault = LineFault(lines[i], rubyTag);
    if (!fault.empty()) return "line " + std::to_string(i) + ": " + fault;
  }
  return "";
}

std::string FuzzHtmlOne(const uint8_t* data, size_t size) {
  // An empty input runs with every option off and an empty page; a last byte of 0x05 sets parse
  // and ruby_tag.
  const int options = size > 0 ? data[size - 1] : 0;
  const std::string page(reinterpret_cast<const char*>(data), size > 0 ? size - 1 : 0);
  const bool parse = options & 1, collect = options & 2, rubyTag = options & 4, web = options & 8;

  HtmlImportRun run(web);
  run.host.linkListHeld = options & 16;
  run.option.ruby_tag = rubyTag;
  const TFileItem& item = run.item;
  const FileItemList& links = run.links;

  std::vector<std::string> lines = SplitLines(page);
  const std::vector<std::string> before = lines;
  run.import.ImportHtml(lines, run.item, parse, collect);
  if (!parse && lines != before) return "the lines changed without parse";
  if (parse) {
    const std::string fault = HtmlLinesFault(lines, rubyTag);
    if (!fault.empty()) return fault;
  }
  if (!IsValidUtf8(item.Title)) return "title is not UTF-8";
  for (const auto& link : links)
    if (!IsValidUtf8(link->Title) || !IsValidUtf8(link->GetLocation())) return "link is not UTF-8";
  return "";
}

}  // namespace yomira::test
