// Texts whose views begin inside paragraphs, and display lines in a form two layouts are
// compared by (the same shape: the same views).
#pragma once

#include <string>
#include <vector>

#include "engine/core/display_line.h"
#include "tests/support/test_support.h"

namespace yomira::test {

// n paragraphs of 5 to 40 characters, numbered from `from` (which sets their lengths).
inline std::string VaryingParagraphs(int n, int from) {
  std::u8string text;
  const std::u8string kana = u8"あいうえおかきくけこさしすせそたちつてと";
  for (int i = from; i < from + n; ++i) {
    const int len = 5 + (i * 13) % 36;
    for (int k = 0; k < len; ++k) text += kana.substr(static_cast<size_t>(k % 20) * 3, 3);
    text += u8"。\n";
  }
  return sj(text);
}

// Each display line as its source line, indent and elements (kind, line and column).
inline std::vector<std::string> LayoutShape(const DisplayLines& lines) {
  std::vector<std::string> out;
  for (const TYomiraLine& l : lines) {
    std::string s = std::to_string(l.source_line) + ":" + std::to_string(l.indent);
    for (const TYomiraObject& el : l.elements)
      s += " " + std::to_string(el.kind) + "@" + std::to_string(el.first) + "," + std::to_string(el.column);
    out.push_back(s);
  }
  return out;
}

}  // namespace yomira::test
