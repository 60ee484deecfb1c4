// An HTML page as a flat, read-only tree, built by the page's one reading (see the parser in
// html_tree.cpp): linear in the page whatever it holds. Nothing here recurses, so a page
// nested a hundred thousand levels deep is walked like any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yomira {

// 16 bytes: a large page has millions of nodes, their texts and names live in the tree.
struct HtmlNode {
  enum Kind : unsigned char { Document, Element, Text };
  Kind kind : 2 = Element;
  uint32_t hasChild : 1 = 0;  // its first child is the next node (HtmlTree::FirstChild)
  uint32_t name : 29 = 0;     // element: index in HtmlTree::names (lower-case tag name)
  // text: offset in HtmlTree::text, where it ends at a NUL; element: its first attribute in
  // HtmlTree::attributes, kNoAttributes when it has none.
  uint32_t begin = 0;
  int parent = -1;
  int nextSibling = -1;
  static constexpr uint32_t kNoAttributes = UINT32_MAX;
};
static_assert(sizeof(HtmlNode) == 16);

struct HtmlAttribute {
  uint32_t name : 31 = 0;  // index in HtmlTree::names (lower case)
  uint32_t last : 1 = 0;   // the last attribute of its element
  uint32_t begin = 0;      // the UTF-8 value in HtmlTree::values
  uint32_t size = 0;
};

struct HtmlTree {
  bool ok = false;              // false when there was nothing to parse
  std::vector<HtmlNode> nodes;  // nodes[0] is the document when ok; then document order
  std::vector<std::string> names;         // element and attribute names, each once
  std::vector<HtmlAttribute> attributes;  // of each element in turn
  std::string text;  // the texts (UTF-8, entities decoded), each ended by a NUL (none holds one)
  std::string values;                     // the attribute values one after another
  // The parser's work beyond reading each byte once: tokens, elements opened and closed,
  // entries of its tables looked at. It grows with the page, never faster (the tests bound it).
  size_t steps = 0;

  // The first child of nodes[at], -1 when it has none.
  int FirstChild(int at) const { return nodes[static_cast<size_t>(at)].hasChild ? at + 1 : -1; }
  // The number of attributes of an element (0 for other nodes).
  size_t AttributeCount(const HtmlNode& node) const;
  // The tag name of an element, "" for other nodes.
  std::string_view Name(const HtmlNode& node) const;
  // The text of a text node, "" for other nodes.
  std::string_view Text(const HtmlNode& node) const;
  // The value of the attribute name (compared without regard to ASCII case); "" when missing.
  std::string_view Attribute(const HtmlNode& node, std::string_view name) const;
};

// The largest page ParseHtmlTree reads.
constexpr size_t kMaxHtmlPageBytes = 0x7FFFFFFF;

// Parses UTF-8 text (a broken page is repaired, never refused: the tree is ok unless the
// page is empty or over kMaxHtmlPageBytes). Comments, processing instructions and the
// doctype are dropped; a NUL where markup may start ends the page.
HtmlTree ParseHtmlTree(std::string_view utf8);

// The most attributes a start tag keeps: the rest are read and dropped. No real page comes
// near; a tag with more is hostile.
constexpr size_t kMaxStartTagAttributes = 256;
// The most elements open at once: a start tag that would open one more first takes the
// half opened first off the stack (an end tag no longer closes them; they close with the
// first element left open). Nothing of the page is dropped and every element keeps its
// place in the tree: past the bound a line break, a cell, a link or a script acts as it
// would anywhere else.
constexpr size_t kMaxOpenElements = 4096;

}  // namespace yomira
