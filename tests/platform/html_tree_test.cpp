#include "platform/html/html_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace yomira {
namespace {

// The tree in a compact form: elements as name[attr=value]( children ), texts quoted.
std::string Shape(const HtmlTree& t, int at = 0) {
  std::string out;
  const HtmlNode& n = t.nodes[at];
  if (n.kind == HtmlNode::Text) return '"' + std::string(t.Text(n)) + '"';
  if (n.kind == HtmlNode::Element) {
    out = t.Name(n);
    for (uint32_t i = n.begin; i < n.begin + n.size; ++i) {
      const HtmlAttribute& a = t.attributes[i];
      out += '[' + t.names[a.name] + '=' + t.values.substr(a.begin, a.size) + ']';
    }
  }
  std::string kids;
  for (int c = n.firstChild; c >= 0; c = t.nodes[c].nextSibling) {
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

// Where the nodes go is where libxml2's own tree builder would put them: the reader's text
// of a page must not depend on the builder.
TEST(HtmlTree, NodesGoWhereLibxml2sTreeBuilderPutsThem) {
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

// The parser's default depth limit would drop everything after the 256th level; ours drops
// the elements past kMaxOpenElements, and only them.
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
  for (int at = 0; at >= 0 && at < static_cast<int>(t.nodes.size());) {
    const int c = t.nodes[at].firstChild;
    if (c < 0) break;
    at = c;
    ++deepest;
  }
  EXPECT_EQ(texts, "deep|after|");
  EXPECT_EQ(deepest, static_cast<int>(kMaxOpenElements) + 1) << "the elements open, then the text";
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
  for (const HtmlNode& node : t.nodes) most = std::max<size_t>(most, node.kind == HtmlNode::Element ? node.size : 0);
  return most;
}

// The pages that once made the parser superlinear, at a size a test can afford (the times
// are bench/html_bench's): what the parser gives is still the page, bounded.
struct Crafted {
  std::string name, page;
  // The same page without the tokens the parser spends its time on for nothing, as the
  // parser would have read it; "" when the page is its own reference.
  std::string reference;
  size_t elements;   // the tree's element count
  size_t attributes; // the most of one element
  std::string texts; // the texts, "|" after each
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
  const size_t deep = 20000;
  // html and body are open besides what the page opens.
  const Crafted cases[] = {
      {"a <? without a target before a tag of 20000 attributes",
       "<body><? <p" + Numbered(" a", 20000, 6) + ">t</p>", "", 3, kMaxStartTagAttributes, " |t|"},
      {"a name of 3000 bytes, cut into 30 names of 100", "<body><p " + Numbered(std::string(94, 'n'), 30, 6) + ">t</p>",
       "", 3, 30, "t|"},
      {"a name of 100000 bytes, cut into 1000 names", "<body><p " + Numbered(std::string(94, 'n'), 1000, 6) + ">t</p>",
       "", 3, kMaxStartTagAttributes, "t|"},
      {"divisions closed by a name never opened", "<body>" + Repeat("<div>", deep) + "x" + Repeat("</x>", deep) + "<p>y",
       "<body>" + Repeat("<div>", kMaxOpenElements) + "x<p>y", kMaxOpenElements, 0, "xy|"},
      {"divisions closed by a name below them", "<body><span>" + Repeat("<div>", deep) + "x" + Repeat("</span>", deep) + "y",
       "<body><span>" + Repeat("<div>", kMaxOpenElements) + "xy", kMaxOpenElements, 0, "xy|"},
      // html, body and the bold ones open, each with its x; the deepest takes the rest.
      {"an unclosed b, again and again", "<body>" + Repeat("<b>x", deep), "", kMaxOpenElements, 0,
       Repeat("x|", kMaxOpenElements - 3) + std::string(deep - kMaxOpenElements + 3, 'x') + "|"},
      {"nested links", "<body>" + Repeat("<a href=\"x\"><b>", deep) + "t", "", kMaxOpenElements, 1, "t|"},
      // A misplaced body reports nothing to the guard, but is counted by the parser alone.
      {"misplaced bodies between end tags of a name never opened",
       "<body>" + Repeat("<div>", 3000) + "x" + Repeat("<body></x>", deep) + "y" + Repeat("</body>", deep) + "z",
       "<body>" + Repeat("<div>", 3000) + "xyz", 3002, 0, "xyz|"},
  };
  for (const Crafted& c : cases) {
    SCOPED_TRACE(c.name);
    const HtmlTree t = ParseHtmlTree(c.page);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(CountElements(t), c.elements);
    EXPECT_EQ(MostAttributes(t), c.attributes);
    EXPECT_EQ(Texts(t), c.texts);
    if (!c.reference.empty()) {
      EXPECT_EQ(Shape(t), Shape(ParseHtmlTree(c.reference)));
    }
  }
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

TEST(CapStartTagAttributes, KeepsTheFirstOnesOfAHostileTagOnly) {
  struct Case {
    std::string page, expected;
    size_t removed;
  };
  const std::string kept = Attributes(0, 256);
  const Case cases[] = {
      {"<p" + kept + ">x", "<p" + kept + ">x", 0},
      {"<p" + kept + Attributes(256, 300) + ">x</p>", "<p" + kept + " >x</p>", 44},
      {"<br" + kept + Attributes(256, 257) + "/>y", "<br" + kept + " />y", 1},
      // Quoted values, comments and the text of SCRIPT and STYLE hold no attributes.
      {"<p title='" + Attributes(0, 400) + "'>x", "<p title='" + Attributes(0, 400) + "'>x", 0},
      {"<!--<p" + Attributes(0, 400) + ">-->x", "<!--<p" + Attributes(0, 400) + ">-->x", 0},
      {"<script><p" + Attributes(0, 400) + "></script>", "<script><p" + Attributes(0, 400) + "></script>", 0},
      {"<STYLE><p" + Attributes(0, 400) + "></style><i" + kept + " b>", "<STYLE><p" + Attributes(0, 400) +
                                                                             "></style><i" + kept + " >",
       1},
      {"<script/><p" + kept + " b>", "<script/><p" + kept + " >", 1},
      {"<!-- open <p" + Attributes(0, 400) + ">", "<!-- open <p" + Attributes(0, 400) + ">", 0},
      // "<?" without a target: the parser drops it and reads the tag after it; with one, a
      // processing instruction runs to the next ">".
      {"<? <p" + kept + " b>", "<? <p" + kept + " >", 1},
      {"<?1<p" + kept + " b>", "<?1<p" + kept + " >", 1},
      {"<?x <p" + kept + " b>", "<?x <p" + kept + " b>", 0},
      {"<?\xE6\xBC\xA2 <p" + kept + " b>", "<?\xE6\xBC\xA2 <p" + kept + " b>", 0},  // a letter of another script
      // Names are read 100 bytes at a time: the rest of a longer one is a further attribute.
      {"<p " + std::string(100 * 257, 'n') + ">", "<p " + std::string(100 * 256, 'n') + ">", 1},
      {"<p" + Attributes(0, 255) + " " + std::string(250, 'n') + ">",
       "<p" + Attributes(0, 255) + " " + std::string(100, 'n') + ">", 2},
  };
  for (const Case& c : cases) {
    std::string page = c.page;
    EXPECT_EQ(CapStartTagAttributes(page), c.removed) << c.page.substr(0, 60);
    EXPECT_EQ(page, c.expected) << c.page.substr(0, 60);
  }
}

TEST(CapStartTagAttributes, TheParserSeesTheKeptAttributes) {
  std::string page = "<p" + Attributes(0, 1000) + ">x</p>";
  EXPECT_EQ(CapStartTagAttributes(page), 744u);
  const HtmlTree t = ParseHtmlTree(page);
  ASSERT_TRUE(t.ok);
  const HtmlNode& p = t.nodes[3];
  ASSERT_EQ(t.Name(p), "p");
  EXPECT_EQ(p.size, 256u);
  EXPECT_EQ(t.Attribute(p, "a255"), "v");
  EXPECT_EQ(t.Attribute(p, "a256"), "");
}

}  // namespace
}  // namespace yomira
