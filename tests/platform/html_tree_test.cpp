#include "platform/html/html_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace yomira {
namespace {

// The tree in a compact form: elements as name[attr=value]( children ), texts quoted.
std::string Shape(const HtmlTree& t, int at = 0) {
  std::string out;
  const HtmlNode& n = t.nodes[at];
  if (n.kind == HtmlNode::Text) return '"' + std::string(t.Text(n)) + '"';
  if (n.kind == HtmlNode::Element) {
    out = t.Name(n);
    for (size_t i = n.begin; i < n.begin + t.AttributeCount(n); ++i) {
      const HtmlAttribute& a = t.attributes[i];
      out += '[' + t.names[a.name] + '=' + t.values.substr(a.begin, a.size) + ']';
    }
  }
  std::string kids;
  for (int c = t.FirstChild(at); c >= 0; c = t.nodes[c].nextSibling) {
    EXPECT_EQ(t.nodes[c].parent, at);
    kids += (kids.empty() ? "" : " ") + Shape(t, c);
  }
  return out + "(" + kids + ")";
}

TEST(HtmlTree, CopiesElementsTextsAndAttributes) {
  const HtmlTree t = ParseHtmlTree(
      "<!DOCTYPE html><!-- note --><HTML><Head><TITLE>T&amp;t</TITLE></head>"
      "<BODY Class=\"A b\"><?pi x?><p ID=x>one<BR>tw&#x6F; &lt;</p>&nbsp;</BODY></HTML>");
  ASSERT_TRUE(t.ok);
  EXPECT_EQ(Shape(t),
            "(html(head(title(\"T&t\")) body[class=A b](p[id=x](\"one\" br() \"two <\") \"\xC2\xA0\")))");
}

TEST(HtmlTree, BareContentIsWrappedAndAttributesAreLookedUpWithoutCase) {
  const HtmlTree t = ParseHtmlTree("<img SRC='a b.png' alt=\"\">x");
  ASSERT_TRUE(t.ok);
  EXPECT_EQ(Shape(t), "(html(body(img[src=a b.png][alt=]() \"x\")))");
  const HtmlNode& img = t.nodes[3];
  ASSERT_EQ(t.Name(img), "img");
  EXPECT_EQ(t.Attribute(img, "SRC"), "a b.png");
  EXPECT_EQ(t.Attribute(img, "Alt"), "");
  EXPECT_EQ(t.Attribute(img, "title"), "");
}

// Where the nodes go is where the pages' text has always put them (libxml2's tree builder,
// once): the reader's text of a page must not depend on the parser.
TEST(HtmlTree, NodesGoWhereTheyAlwaysWent) {
  const std::pair<const char*, const char*> cases[] = {
      // A bare boolean attribute has its name as its value; others stay empty.
      {"<table><tr><td nowrap Checked=x noWrap title>a", "(html(body(table(tr(td[nowrap=nowrap][checked=x][title=](\"a\"))))))"},
      // An element's namespace prefix is dropped, unless the name ends at the colon.
      {"<o:p>x</o:p><svg:rect>y<x:>z", "(html(body(p(\"x\") rect(\"y\" x:(\"z\")))))"},
      // After the first element closes, the next one goes inside it...
      {"<html>a</html><p>b", "(html(body(p(\"a\")) html(p(\"b\"))))"},
      {"<html></html>x<b>y</b>", "(html(html(body(p(\"x\" b(\"y\"))))))"},
      // ... unless a comment came first or there is a doctype, wherever it is.
      {"<!--c--><html>a</html><p>b", "(html(body(p(\"a\"))) html(p(\"b\")))"},
      {"<html>a</html><!DOCTYPE html><p>b", "(html(body(p(\"a\"))) html(p(\"b\")))"},
      // A comment or a processing instruction ends a text; the next one is a node of its own.
      {"<p>a<!--c-->b<?pi?>c</p>", "(html(body(p(\"a\" \"b\" \"c\"))))"},
      {"<p>a<script>s</script>b</p>", "(html(body(p(\"a\" script(\"s\") \"b\"))))"},
      {"<frameset><frame></frameset><p>x", "(html(frameset(frame()) body(p(\"x\"))))"},
  };
  for (const auto& [page, shape] : cases) {
    const HtmlTree t = ParseHtmlTree(page);
    ASSERT_TRUE(t.ok) << page;
    EXPECT_EQ(Shape(t), shape) << page;
  }
}

TEST(HtmlTree, NothingToParseIsNoDocument) {
  const HtmlTree t = ParseHtmlTree("");
  EXPECT_FALSE(t.ok);
  EXPECT_TRUE(t.nodes.empty());
}

// Past kMaxOpenElements the elements opened first leave the stack but not the tree: it is
// as deep as the page, and the text after it stays.
TEST(HtmlTree, DeepNestingKeepsTheTextAfterIt) {
  constexpr int kDepth = 200000;
  std::string page;
  for (int i = 0; i < kDepth; ++i) page += "<div>";
  page += "deep";
  for (int i = 0; i < kDepth; ++i) page += "</div>";
  page += "<p>after</p>";
  const HtmlTree t = ParseHtmlTree(page);
  ASSERT_TRUE(t.ok);
  std::string texts;
  int deepest = 0;
  for (const HtmlNode& n : t.nodes) {
    if (n.kind == HtmlNode::Text) texts += std::string(t.Text(n)) + "|";
  }
  std::vector<int> depth(t.nodes.size(), 0);  // a parent comes before its children
  for (size_t i = 1; i < t.nodes.size(); ++i) {
    depth[i] = depth[static_cast<size_t>(t.nodes[i].parent)] + 1;
    deepest = std::max(deepest, depth[i]);
  }
  EXPECT_EQ(texts, "deep|after|");
  EXPECT_EQ(deepest, 2 + kDepth + 1) << "html, body, the divisions, then the text";
}

std::string Repeat(const std::string& unit, size_t n) {
  std::string out;
  out.reserve(unit.size() * n);
  for (size_t i = 0; i < n; ++i) out += unit;
  return out;
}

size_t CountElements(const HtmlTree& t) {
  size_t n = 0;
  for (const HtmlNode& node : t.nodes) n += node.kind == HtmlNode::Element;
  return n;
}

size_t MostAttributes(const HtmlTree& t) {
  size_t most = 0;
  for (const HtmlNode& node : t.nodes) most = std::max<size_t>(most, t.AttributeCount(node));
  return most;
}

// Crafted pages, each a shape that once made the import superlinear, at a size a test can
// afford (the times are bench/html_bench's): the tree keeps the page's text and structure,
// and the parser's steps and the tree's nodes are bounded by the page's size.
struct Crafted {
  std::string name;
  std::function<std::string(size_t)> page;  // the page with n units
  size_t elements;    // the tree's element count (n = kUnits)
  size_t attributes;  // the most of one element
  std::string texts;  // the texts, "|" after each
};

std::string Texts(const HtmlTree& t) {
  std::string out;
  for (const HtmlNode& n : t.nodes)
    if (n.kind == HtmlNode::Text) out += std::string(t.Text(n)) + "|";
  return out;
}

std::string Numbered(const std::string& unit, size_t n, size_t width) {
  std::string out;
  char number[32];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(number, sizeof number, "%0*zu", static_cast<int>(width), i);
    out += unit + number;
  }
  return out;
}

TEST(HtmlTree, CraftedPagesAreBoundedAndKeepTheirText) {
  constexpr size_t n = 20000;
  const auto r = [](std::string head, std::string unit, std::string closer = "", std::string tail = "") {
    return [=](size_t units) { return head + Repeat(unit, units) + Repeat(closer, units) + tail; };
  };
  const auto attributes = [](std::string head, std::string unit, std::string tail) {
    return [=](size_t units) { return head + Numbered(unit, units, 6) + tail; };
  };
  // html and body are open besides what the page opens.
  const Crafted cases[] = {
      {"a <? without a target before a tag of many attributes", attributes("<body><? <p", " a", ">t</p>"), 3,
       kMaxStartTagAttributes, " |t|"},
      {"a long name cut into names of 100 bytes", attributes("<body><p ", std::string(94, 'n'), ">t</p>"), 3,
       kMaxStartTagAttributes, "t|"},
      {"divisions closed by a name never opened", r("<body>", "<div>", "</x>", "<p>y"), 2 + n + 1, 0, "y|"},
      {"divisions closed by a name below them", r("<body><span>", "<div>", "</span>", "y"), 3 + n, 0, "y|"},
      {"an unclosed b, again and again", r("<body>", "<b>x"), 2 + n, 0, Repeat("x|", n)},
      {"nested links", r("<body>", "<a href=\"x\"><b>", "", "t"), 2 + 2 * n, 1, "t|"},
      {"misplaced bodies between end tags of a name never opened",
       r("<body>" + Repeat("<div>", 3000) + "x", "<body></x>", "</body>", "z"), 3002, 0, "xz|"},
      // A lone "<" or "</" before each tag: the "<" is text, the tag after it a tag.
      {"a lone < before each start and end tag", r("<body>", "<<div>", "<</x>"), 2 + n, 0,
       Repeat("<|", n) + Repeat("<", n) + "|"},
      {"a lone </ before each start tag", r("<body>", "</<div>"), 2 + n, 0, ""},
      {"end tags after a lone < on a deep stack", r("<body>" + Repeat("<div>", 4000), "<</x>"), 2 + 4000, 0,
       Repeat("<", n) + "|"},
      // The doctype's literal holds a ">" and a "<!--": the tag after it is a tag.
      {"a doctype whose literal holds > and <!--",
       attributes("<!DOCTYPE html PUBLIC \"-//x>y<!--\" \"u\"><body><p", " a", ">t</p>"), 3, kMaxStartTagAttributes,
       "t|"},
      // Old-style lines of unclosed FONT: each line keeps its break far past the bound.
      {"unclosed font lines", r("<body>", "<font>x<br>"), 2 + 2 * n, 0, Repeat("x|", n)},
      {"unclosed tables", r("<body>", "<table><tr><td>x"), 2 + 3 * n, 0, Repeat("x|", n)},
  };
  for (const Crafted& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string page = c.page(n);
    const HtmlTree t = ParseHtmlTree(page);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(CountElements(t), c.elements);
    EXPECT_EQ(MostAttributes(t), c.attributes);
    EXPECT_TRUE(Texts(t) == c.texts) << Texts(t).substr(0, 200);
    // Linear by construction: a few steps and at most one node for each byte, and twice
    // the page takes at most about twice the steps.
    EXPECT_LE(t.steps, 4 * page.size()) << t.steps;
    EXPECT_LE(t.nodes.size(), page.size() / 2);
    const size_t twice = ParseHtmlTree(c.page(2 * n)).steps;
    EXPECT_LE(twice, 2 * t.steps + t.steps / 10) << t.steps << " then " << twice;
  }
}

// A page of made-up names: past a cap every new name is one "?", so the names stay few and
// the elements and their text stay.
TEST(HtmlTree, MadeUpNamesAreBounded) {
  constexpr size_t n = 100000;
  std::string page = "<body>";
  for (size_t i = 0; i < n; ++i) page += "<t" + std::to_string(i) + " a" + std::to_string(i) + "=v>x";
  const HtmlTree t = ParseHtmlTree(page);
  ASSERT_TRUE(t.ok);
  EXPECT_LE(t.names.size(), (size_t{1} << 16) + 1);  // and "?"
  EXPECT_EQ(CountElements(t), 2 + n);
  EXPECT_TRUE(Texts(t) == Repeat("x|", n));
  const HtmlNode& last = t.nodes[t.nodes.size() - 2];  // the last element, then its text
  EXPECT_EQ(t.Name(last), "?");
  EXPECT_EQ(t.Attribute(last, "?"), "v");
}

// End tags that close nothing are skipped only where the parser would have ignored them:
// misnested pages keep the tree the parser makes of them.
TEST(HtmlTree, EndTagsThatCloseSomethingStay) {
  const char* pages[] = {
      "<span><div>a</span>b</div>c</span>d",     // blocked by the division, then closes
      "<table><tr><td>a</table>b",               // closes through the cells
      "<p>a</p></p>b",                            // a second close of a paragraph
      "<div><b>a</div>b</b>c",                    // the bold closed with the division
      "<ul><li>a<li>b</ul></li>c",
      "<x><div>a</x>b</div>c</x>d",
      "<html><body>a</body></html>b</body>c",
      "<body><body>a</body>b</body>c",           // a misplaced body is counted off by its end
      "<body><p>a<body>b</body>c</body>d",        // a body that closes a paragraph first
      "<div><html lang=x>a</html>b</body>c</html>d",
      "<div><html/>a</div>b",                     // the parser pops what is open at its "/>"
      "<p>a<br/></br>b<div/></div>c",
  };
  for (const char* page : pages) {
    SCOPED_TRACE(page);
    const HtmlTree t = ParseHtmlTree(page);
    ASSERT_TRUE(t.ok);
    // Padding the page with tokens that are surely ignored must not change the tree.
    std::string padded;
    for (const char* p = page; *p; ++p) {
      padded += *p;
      if (*p == '>') padded += "</never>";
    }
    EXPECT_EQ(Shape(ParseHtmlTree(padded)), Shape(t)) << padded;
  }
}

std::string Attributes(size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) out += " a" + std::to_string(i) + "=\"v\"";
  return out;
}

// A start tag keeps the first kMaxStartTagAttributes of its attributes and the first of each
// name; what only looks like attributes (in a value, a comment, a script) is not counted.
TEST(HtmlTree, AStartTagKeepsItsFirstAttributes) {
  struct Case {
    std::string page;
    size_t attributes;  // the most of one element
    std::string last;   // the value of a255 on the element with the most
  };
  const std::string kept = Attributes(0, 256);
  const Case cases[] = {
      {"<p" + kept + ">x", 256, "v"},
      {"<p" + Attributes(0, 1000) + ">x</p>", 256, "v"},
      {"<p a255=w" + Attributes(0, 300) + ">x</p>", 256, "w"},  // the first of a name stays
      {"<p title='" + Attributes(0, 400) + "'>x", 1, ""},
      {"<!--<p" + Attributes(0, 400) + ">-->x", 0, ""},
      {"<script><p" + Attributes(0, 400) + "></script>", 0, ""},
      // Names are read 100 bytes at a time: the rest of a longer one is a further attribute.
      {"<p " + std::string(100 * 257, 'n') + ">", 1, ""},
      {"<p " + std::string(100, 'n') + std::string(100, 'm') + ">", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page.substr(0, 60));
    const HtmlTree t = ParseHtmlTree(c.page);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(MostAttributes(t), c.attributes);
    for (const HtmlNode& n : t.nodes) {
      if (n.kind == HtmlNode::Element && t.AttributeCount(n) == c.attributes && c.attributes > 0) {
        EXPECT_EQ(t.Attribute(n, "a255"), c.last);
      }
    }
  }
}

}  // namespace
}  // namespace yomira
