/*
 * Tests HtmlImport::ImportHtml, which rewrites a page's cp932 lines in place as text lines and,
 * when asked, fills a link list. Each case builds a fresh Importer that wires the importer to its
 * own link list, default options, a recording fake host and a clear callback that logs
 * "ClearPageLinks" among the host's calls. Run converts a UTF-8 page to cp932 lines, imports it
 * and converts the result back, so every expectation reads as UTF-8. Tables cover ruby, rules,
 * images, the cover block, titles, link resolution and link texts. Further tests cover when the
 * link list and book tab are touched, and pages built to be deep, long or malformed.
 */
#include "sources/html_import.h"

#include <string>
#include <vector>

#include "engine/core/option_defaults.h"
#include "platform/text/cp932.h"
#include "fake_sources_host.h"
#include "platform/html/html_tree.h"
#include "support/test_support.h"

namespace yomira {
namespace {

using test::sj;
using test::u8;
using V = std::vector<std::string>;

// A page carrying this publisher META counts as the library's: it gets no cover block, and its
// gaiji and illustration images become notes, as the image tables show.
const std::string kLibraryMeta = R"(<meta name="DC.Publisher" content="青空文庫">)";
// An HR becomes one line of 80 hyphens; the 55-hyphen rules frame the " yomira format " line of
// the cover block.
const std::string kRule80(80, '-');
const std::string kRule55(55, '-');

// Fresh per case, so no links, options or recorded calls leak between cases. Members are built in
// declaration order, so links, option, host and item exist before import, which is declared last,
// takes them by reference.
struct Importer {
  Importer() {
    // The page's folder resolves relative local links: "x.html" comes back as "/t/x.html" in the
    // link tables.
    option = DefaultOptions();
    item.Path = "/t/p.html";
  }

  // Imports a UTF-8 page (converted to cp932 lines first) and gives the lines in UTF-8.
  V Run(const std::string& page, bool parse = true, bool collectLinks = true) {
    // sj turns the UTF-8 page into cp932 before splitting, since the importer works on cp932
    // lines.
    V lines = SplitLines(sj(page));
    import.ImportHtml(lines, item, parse, collectLinks);
    V out;
    // Converted back one line at a time, so each line compares as UTF-8 text.
    for (const auto& line : lines) out.push_back(u8(line));
    return out;
  }
  // The lines of a library page (no cover block).
  V Library(const std::string& body) { return Run("<html><head>" + kLibraryMeta + "</head><body>" + body + "</body></html>"); }

  V Locations() const {
    V out;
    for (const auto& link : links) out.push_back(std::to_string(link->Kind) + " " + link->GetLocation());
    return out;
  }

  test::FakeSourcesHost host;
  FileItemList links;
  TYomiraOption option;
  TFileItem item;
  HtmlImport import{links,
                    [this] {
                      // Logged into the host's own calls, so one list shows both the clears and
                      // the host calls, and the tests can count each.
                      host.calls.push_back("ClearPageLinks");
                      links.clear();
                    },
                    option, host};
};

TEST(HtmlImportRuby, Table) {
  const std::string twoWords =
      "<ruby><rb>漢字</rb><rp>（</rp><rt>かんじ</rt><rp>）</rp></ruby>の<ruby>本<rp>(<rt>ほん<rp>)</ruby>";
  // body is what goes inside BODY, rubyTag sets option.ruby_tag, and lines is the whole expected
  // output.
  struct Case {
    std::string body;
    bool rubyTag;
    V lines;
  } cases[] = {
      // The second word leaves the RP and RT end tags to the parser, which nests them.
      {twoWords, true, {"｜漢字\v《\vかんじ\v》\vの｜本\v《\vほん\v》\v"}},
      {"<ruby>漢字<rt>かんじ</rt></ruby>", true, {"｜漢字かんじ"}},
      {twoWords, false, {"漢字（かんじ）の本(ほん)"}},
      // An RP's whole text is replaced, nested markup included.
      {"<ruby>漢<rp><span>(</span></rp><rt>かん</rt><rp><span>)</span></rp></ruby>", true,
       {"｜漢\v《\vかん\v》\v"}},
      {"<ruby>漢<rp><b><i>(</i>x</b></rp><rt>かん</rt><rp>)<span>y</span></rp></ruby>", true,
       {"｜漢\v《\vかん\v》\v"}},
      // Its line breaks and rules go with it.
      {"<ruby>漢<rp><div>(</div><br><hr></rp><rt>かん</rt><rp><p>)</p></rp></ruby>", true, {"｜漢\v《\vかん\v》\v"}},
      // An RT left open inside an RP is still the reading, whatever it holds.
      {"<ruby>本<rp><span>(</span><rt><b>ほ</b>ん<rp>)</ruby>", true, {"｜本\v《\vほん\v》\v"}},
      {"<ruby>漢<rp><span>(</span></rp><rt>かん</rt><rp><span>)</span></rp></ruby>", false, {"漢(かん)"}},
  };
  for (const Case& c : cases) {
    Importer im;
    // Only ruby_tag changes from the defaults; with it on, RP texts become "\v《\v" and "\v》\v"
    // around the reading, and without any RP the reading simply follows the base.
    im.option.ruby_tag = c.rubyTag;
    // Library adds the publisher META, so no cover block comes before the body's lines.
    EXPECT_EQ(im.Library(c.body), c.lines) << c.body;
  }
}

// RP as valid HTML writes it: "</rp>" may be left out, the next RP or RT closes it; a
// damaged "</rp>" hides no more than the rest of its RUBY.
TEST(HtmlImportRuby, RpLeftOpenOrDamaged) {
  const std::pair<std::string, V> cases[] = {
      {"<ruby>本<rp>（<rt>ほん</rt><rp>）</rp></ruby>を読む。", {"｜本\v《\vほん\v》\vを読む。"}},
      {"<ruby>本<rp>（<rt>ほん</rt><rp>）</ruby>を読む。", {"｜本\v《\vほん\v》\vを読む。"}},
      {"<ruby>本<rp>（<rt>ほん</rt><rp>）</rp>の</ruby>を読む。", {"｜本\v《\vほん\v》\vのを読む。"}},
      {"<ruby>本<rp>（</rp><rt>ほん</rt><rp>）</pr></ruby>を読む。", {"｜本\v《\vほん\v》\vを読む。"}},
      {"<p><ruby>本<rp>（</rp><rt>ほん</rt><rp>）</pr>を読む。</p><p>次</p>", {"｜本\v《\vほん\v》\v", "次"}},
      {"<ruby>本<rp>（</rp<rt>ほん</rt><rp>）</rp></ruby>を", {"｜本\v《\vほん\v》\vを"}},
  };
  // Each case ends its RP in another way, yet every case gives the same bracketed reading.
  for (const auto& [body, lines] : cases) {
    Importer im;
    EXPECT_EQ(im.Library(body), lines) << body;
  }
}

// Past the bound of open elements every element still acts: each snippet gives the same
// lines, title and links under thousands of unclosed elements as at the top of the page.
TEST(HtmlImportDepth, ElementsActAtAnyDepth) {
  // One snippet per kind of element the walk acts on: line breaks, gaiji, ruby, links, hidden
  // text, tables, blocks, title, preformatted text and rules.
  const std::string snippets[] = {
      "a<br>b<br/>c",
      R"(x<img class="gaiji" alt="※（「てへん＋劣」、第3水準1-84-77）" src="g.png">y)",
      "<ruby><rb>漢字</rb><rp>（</rp><rt>かんじ</rt><rp>）</rp></ruby>の",
      R"(<a href="next.html">次<b>へ</b></a>と<a href="http://h.example/">外</a>)",
      "a<script>hidden()</script>b<style>p{}</style>c",
      "<table><tr><td>a<td>b</tr><tr><th>c<td>d</table>e",
      "a<p>b</p>c<div>d</div>e",
      "<title>題</title>t",
      "<pre>a\n b</pre><hr>c",
  };
  // Wraps the body in depth unclosed SPANs and appends the title and links to the lines, so one
  // comparison covers all three outputs.
  const auto run = [](const std::string& body, size_t depth) {
    Importer im;
    std::string open;
    for (size_t i = 0; i < depth; ++i) open += "<span>";
    V lines = im.Library(open + body);
    lines.push_back("title: " + im.item.Title);
    for (const auto& link : im.links) lines.push_back("link: " + link->GetLocation() + " " + link->Title);
    return lines;
  };
  for (const std::string& body : snippets) {
    const V shallow = run(body, 0);
    // Depths just under, at and three times kMaxOpenElements, all compared with the same snippet
    // at depth zero.
    for (const size_t depth : {kMaxOpenElements - 4, kMaxOpenElements - 2, kMaxOpenElements, 3 * kMaxOpenElements})
      EXPECT_EQ(run(body, depth), shallow) << body << " under " << depth;
  }
}

// The parser keeps an element it does not know that comes before the body inside HEAD.
TEST(HtmlImportText, ContentTakenIntoTheHeadIsKept) {
  Importer im;
  // With ruby_tag off no cover block is written, so the lines are the body alone even without the
  // library META.
  im.option.ruby_tag = 0;
  EXPECT_EQ(im.Run("<meta name=a content=b><ruby>漢字<rt>かんじ</rt></ruby>の<article>記事</article>"),
            (V{"漢字かんじ", "の", "記事"}));
  // TITLE, STYLE and SCRIPT give no lines; only the text after them remains.
  EXPECT_EQ(im.Run("<title>T</title><style>p{}</style><script>s()</script>x"), V{"x"});
}

TEST(HtmlImportRuby, WithoutRubyTagThereIsNoCoverBlock) {
  Importer im;
  im.option.ruby_tag = 0;
  // Without ruby_tag, RP text stays as written and the reading follows in plain text.
  EXPECT_EQ(im.Run("<title>T</title><meta name=author content=A><ruby>本<rp>(<rt>ほん<rp>)</ruby>"), V{"本(ほん)"});
}

TEST(HtmlImportRules, HrIsA80HyphenLineOfItsOwn) {
  Importer im;
  // Each HR gives its own line, two HRs give two, and the blank between paragraphs does not add an
  // empty line.
  EXPECT_EQ(im.Library("x<hr>y"), (V{"x", kRule80, "y"}));
  EXPECT_EQ(im.Library("<p>x</p><hr><hr><p>y</p>"), (V{"x", kRule80, kRule80, "y"}));
}

TEST(HtmlImportImages, Table) {
  const std::string gaiji = R"(<img class="gaiji" alt="※（「てへん＋劣」、第3水準1-84-77）" src="g.png">)";
  const std::string note = "※［＃（「てへん＋劣」、第3水準1-84-77）］";
  // web makes the item a web page; line is only the last output line.
  struct Case {
    std::string page;
    bool web;
    std::string line;
  } cases[] = {
      {kLibraryMeta + "a" + gaiji + "b", false, "a" + note + "b"},
      {kLibraryMeta + "a" + gaiji + "b", true, "a" + note + "b"},
      {kLibraryMeta + R"(a<img class="gaiji" alt="※">b)", false, "ab"},
      {kLibraryMeta + R"(a<img class="gaiji" alt="（※）">b)", false, "ab"},
      {kLibraryMeta + R"(a<img class="Gaiji" alt="※（x）">b)", false, "ab"},
      {kLibraryMeta + R"(a<img class="illustration" src="fig1.png">b)", false, "a［＃挿絵（fig1.png）入る］b"},
      {kLibraryMeta + R"(a<img class="photo" src="p.jpg">b)", false, "a［＃挿絵（p.jpg）入る］b"},
      {kLibraryMeta + R"(a<img class="illustration" src="fig1.png">b)", true, "ab"},
      {kLibraryMeta + R"(a<img class="illustration" src="">b)", false, "ab"},
      // The publisher is known only from its META on: an image before it is not the library's.
      {"a" + gaiji + "b" + kLibraryMeta, false, "ab"},
  };
  for (const Case& c : cases) {
    Importer im;
    // On a web page the gaiji note is still written but an illustration gives nothing, as the
    // table's third-from-last pair shows.
    if (c.web) {
      im.item.Kind = fkWeb;
      im.item.Href = "http://h.example/d/p.html";
    }
    const V lines = im.Run(c.page);
    // Checked first because back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    // Only the last line is compared, so whatever lines come before the body do not matter here.
    EXPECT_EQ(lines.back(), c.line) << c.page << (c.web ? " (web)" : "");
  }
}

TEST(HtmlImportImages, OtherPublishersGetNoLibraryNotes) {
  Importer im;
  const V lines =
      im.Run(R"(a<img class="gaiji" alt="※（x）"><img class="illustration" src="f.png">b)");
  // No publisher META: the gaiji and the illustration both vanish, and back() skips the cover
  // block ahead of the body.
  EXPECT_EQ(lines.back(), "ab");
}

TEST(HtmlImportHeader, CoverBlockOfAnotherPublishersPage) {
  Importer im;
  const V lines = im.Run(
      "<html><head><title>こころ</title><meta name=\"author\" content=\" 夏目漱石 \">"
      "<meta name=\"copyright\" content=\"none\"><meta name=\"description\" content=\"d\">"
      "<meta name=\"Author\" content=\"B\"><meta name=\"pub\" content=\"P\">"
      "<meta name=\"dc.publisher\" content=\"X\"><meta name=\"author\" content=\"\"></head><body>本文</body></html>");
  // Each META with content gives "name:content" with the content trimmed; description,
  // dc.publisher and the empty author give nothing, and "Author" stays apart from "author".
  EXPECT_EQ(lines, (V{"こころ", "author:夏目漱石", "copyright:none", "Author:B", "pub:P", kRule55, " yomira format ",
                      kRule55, "本文"}));
}

TEST(HtmlImportHeader, NoTitleGivesAnEmptyFirstLineAndTheLibraryNone) {
  Importer im;
  // Without a TITLE the cover block still starts with a line, left empty.
  EXPECT_EQ(im.Run("<p>x</p>"), (V{"", kRule55, " yomira format ", kRule55, "x"}));
  // The library page gets no cover block even though it has a title.
  EXPECT_EQ(im.Library("<title>T</title><p>x</p>"), V{"x"});
}

TEST(HtmlImportTitle, Table) {
  // Blanks between wide characters vanish while runs between Latin letters become one blank; an
  // empty or absent TITLE keeps the old Title, and only the first TITLE counts.
  const std::pair<std::string, std::string> cases[] = {
      {"<title>題\t名</title>", "題名"},
      {"<title>  a\n b\r\n\fc </title>", "a b c"},
      {"<title></title>", "old"},
      {"<p>no title</p>", "old"},
      {"<title>one</title><title>two</title>", "one"},
  };
  for (const auto& [page, title] : cases) {
    Importer im;
    im.item.Title = "old";
    // Parsed without collecting links; only item.Title is checked.
    im.Run(page, true, false);
    EXPECT_EQ(im.item.Title, title) << page;
  }
  Importer im;
  // The title is also the first line of the cover block.
  EXPECT_EQ(im.Run("<title>題\t名</title>x").front(), "題名");
}

TEST(HtmlImportLinks, Table) {
  struct Case {
    // page is parsed without its lines being checked; only the links it yields are compared.
    std::string page;      // with {} for the links
    std::string itemHref;  // a web page when not empty
    std::string itemBase;
    V expected;            // kind, location
    V titles = {};
  } cases[] = {
      {R"(<a href="x.html#s">X</a>)", "http://h/d/p.html", "", {"1 http://h/d/x.html#s"}},
      {R"(<base href="http://b/e/"><a href="x.html">X</a><map><area href="../m.html" alt="エリア"></map>)",
       "http://h/d/p.html",
       "",
       {"1 http://b/e/x.html", "1 http://b/m.html"},
       {"X", "エリア"}},
      {R"(<a href="c.html">C</a>)", "http://h/d/q.html", "http://h/r/q.html", {"1 http://h/r/c.html"}},
      {R"(<a href="sub/a%20b.html?q=1#s">1</a><a href="/abs/x.txt">2</a><a href="HTTP://A.example/p">3</a>)",
       "",
       "",
       {"0 /t/sub/a b.html", "0 /abs/x.txt", "1 http://a.example/p"}},
      {R"(<a href="../up/./f.html">1</a><a href="%E6%9C%AC.html">2</a><a href="bad%ZZ%FF.html">3</a>)",
       "",
       "",
       {"0 /up/f.html", "0 /t/本.html", "0 /t/bad%ZZ%FF.html"}},
      {R"(<base href="http://b/e/"><a href="x.html">X</a>)", "", "", {"1 http://b/e/x.html"}},
      {R"~(<a href="mailto:a@b">1</a><a href="javascript:x()">2</a><a href="#top">3</a><a href="">4</a>)~"
       R"(<a href="ftp://x">5</a><a href="file:///etc/passwd">6</a><a>7</a><area href="x.html">)",
       "",
       "",
       {}},
      {R"(<a href=" https://h/x "><img alt="表紙"></a><a href="a" title="T"></a><a href="b"><span title="S"></span></a>)"
       R"(<a href="c">line<br>break</a>)",
       "",
       "",
       {"1 https://h/x", "0 /t/a", "0 /t/b", "0 /t/c"},
       {"表紙", "T", "S", "line break"}},
  };
  for (const Case& c : cases) {
    Importer im;
    if (!c.itemHref.empty()) {
      im.item.Kind = fkWeb;
      im.item.Href = c.itemHref;
      im.item.BaseUrl = c.itemBase;
    }
    // parse off, collect on: only the link list is filled.
    im.Run(c.page, false, true);
    EXPECT_EQ(im.Locations(), c.expected) << c.page;
    if (!c.titles.empty()) {
      V titles;
      for (const auto& link : im.links) titles.push_back(link->Title);
      EXPECT_EQ(titles, c.titles) << c.page;
    }
  }
}

// A link's text is the part of the page its element shows, whatever is around it: blanks,
// line breaks and cells before it, preformatted or hidden text around it, links inside it.
TEST(HtmlImportLinks, TextsAreTheLinksOwnWhateverSurroundsThem) {
  // titles holds the expected Title of each link in list order.
  struct Case {
    std::string page;
    V titles;
  } cases[] = {
      {"a <a href=a> x  y </a> b <a href=b>\n<br>z<br></a>", {"x y", "z"}},
      {"<table><tr><td>1<td> <a href=a> c1 </a><td><a href=b><span>c2</span></a></table>", {"c1", "c2"}},
      {"<pre>p  q <a href=a> x  y\nz </a></pre>", {"x y z"}},
      {"<noscript><a href=a>hidden  text</a></noscript><select><a href=b>s</a></select>", {"hidden text", "s"}},
      {"<a href=o>out <a href=i>in</a> tail</a>", {"out", "in"}},  // the parser closes a link at the next
      {"<a href=o>out <b><a href=i>in <i>deep</i></a></b> tail</a>", {"out in deep tail", "in deep"}},
      {"<a href=a><img alt=\"  \"><span title=\" s \"><img alt=i></span></a>", {"s"}},
      {"<a href=a title=t><img alt=i></a><a href=b>&nbsp;</a><map><area href=c alt=m></map>", {"t", "", "m"}},
      {"<a href=a><pre>\n  p  \n</pre></a>", {"p"}},
  };
  for (const Case& c : cases) {
    Importer im;
    // Link texts collapse blanks and trim ends, a link without text falls back to image alt or
    // title attributes, and an outer link keeps the text of links nested in it.
    im.Run(c.page, false, true);
    V titles;
    for (const auto& link : im.links) titles.push_back(link->Title);
    EXPECT_EQ(titles, c.titles) << c.page;
  }
}

TEST(HtmlImportLinks, NestedLinksShareOneBudgetForTheirTexts) {
  // Every link holds all the links after it: the texts alone would be quadratic in the page.
  std::string page;
  // Each of the 3000 links opens 13 bytes of tags and 100 'y', and none closes, so the page is
  // 339,000 bytes.
  const int n = 3000;
  for (int i = 0; i < n; ++i) page += "<a href=x><b>" + std::string(100, 'y');
  Importer im;
  im.Run(page, false, true);
  ASSERT_FALSE(im.links.empty());
  size_t total = 0;
  for (const auto& link : im.links) total += link->Title.size();
  // Without a shared budget the texts would total about 100*3000*3001/2, some 450 million bytes;
  // the bound here is 678,000 plus 1 MiB.
  EXPECT_LE(total, 2 * page.size() + (1u << 20)) << "the shared budget";
  // The outer links get their whole text first (the text past the depth the parser keeps
  // is the deepest element's); the budget ends with the innermost ones.
  EXPECT_EQ(im.links[0]->Title, std::string(100 * n, 'y'));
  EXPECT_EQ(im.links[1]->Title.size(), 100u * (n - 1));
  // The innermost link is reached after the budget is spent, so its text is empty.
  EXPECT_EQ(im.links.back()->Title, "");
}

TEST(HtmlImportLinks, APageGivesAtMostTheLinkCap) {
  std::string page;
  // Each "<a href=a>x</a>" is 15 bytes, so 16 per link is room enough.
  page.reserve(16 * (HtmlImport::kMaxPageLinks + 10));
  for (size_t i = 0; i < HtmlImport::kMaxPageLinks + 10; ++i) page += "<a href=a>x</a>";
  Importer im;
  im.Run(page, false, true);
  // Exactly the cap is kept, and the last kept link still has its text.
  EXPECT_EQ(im.links.size(), HtmlImport::kMaxPageLinks);
  EXPECT_EQ(im.links.back()->Title, "x");
}

TEST(HtmlImportLinks, EntriesCarryThePageAndItsBase) {
  Importer im;
  im.item.Kind = fkWeb;
  im.item.Path = "/cache/yomira_web.html";
  im.item.Href = "http://h/d/p.html";
  im.Run(R"(<a href="x.html">X</a><a href="HTTPS://User@Host.Example:8080/A?B">Y</a>)", false, true);
  ASSERT_EQ(im.links.size(), 2u);
  // Every entry carries the page's kind, its cached Path and its Href as BaseUrl, with Rate 0.
  for (const auto& link : im.links) {
    EXPECT_EQ(link->Kind, fkWeb);
    EXPECT_EQ(link->Rate, 0);
    EXPECT_EQ(link->Path, "/cache/yomira_web.html");
    EXPECT_EQ(link->BaseUrl, "http://h/d/p.html");
  }
  EXPECT_EQ(im.links[0]->Href, "x.html");
  // A relative Href is kept as written; an absolute one has its scheme and host lowered while
  // user, port, path and query keep their case.
  EXPECT_EQ(im.links[1]->Href, "https://User@host.example:8080/A?B");
}

TEST(HtmlImportText, Table) {
  // Points the table covers: an empty paragraph keeps an empty line, leading and trailing BRs
  // vanish, cells are tab-separated, PRE keeps its spaces, hidden elements drop, control
  // references drop and an empty page gives no lines.
  const std::pair<std::string, V> cases[] = {
      {"<p>　一字下げ</p>", {"　一字下げ"}},
      {"a<br>\n b", {"a", "b"}},
      {"<p>a</p><p><br></p><p>b</p>", {"a", "", "b"}},
      {"a<br><br>b", {"a", "", "b"}},
      {"<p>a</p><p>b</p>", {"a", "b"}},
      {"  a \t\r\n  b  <b> c </b> d ", {"a b c d"}},
      {"<div><div>a</div>b<h2>c</h2></div><ul><li>d<li>e</ul>", {"a", "b", "c", "d", "e"}},
      {"<table><tr><td>a</td><td>b</td></tr><tr><th>c</th><td> </td><td>e</td></tr></table>", {"a\tb", "c\t\te"}},
      {"<pre>  a  b\n\n c</pre>d", {"  a  b", "", " c", "d"}},
      {"<head><style>p{}</style><script>x()</script></head><body>a<script>y()</script><noscript>n</noscript>"
       "<select><option>o</select><textarea>t</textarea>b</body>",
       {"ab"}},
      {"a&nbsp;&nbsp;b&nbsp;", {"a  b "}},
      {"<br><br><p>a</p><br>", {"a"}},
      {"a<span>b</span><font>c</font><unknown>d</unknown>", {"abcd"}},
      {"&lt;PBR&gt; &amp; &#x3042;", {"<PBR> & あ"}},
      {"a&#11;b&#0;c", {"abc"}},
      {"", {}},
  };
  for (const auto& [body, lines] : cases) {
    Importer im;
    // Library puts each body after the publisher META, so no cover block precedes it.
    EXPECT_EQ(im.Library(body), lines) << body;
  }
}

TEST(HtmlImportText, DuplicateCodesComeBackAsTheSameCharacters) {
  // NEC-selected IBM rows come back as the IBM rows: the same characters, other bytes.
  Importer im;
  // The bytes after the META are appended raw, so they reach the importer without going through
  // sj.
  V lines{sj(kLibraryMeta) + "\xEE\xEF\xED\x40"};
  im.import.ImportHtml(lines, im.item, true, false);
  ASSERT_EQ(lines.size(), 1u);
  // Compared as UTF-8, so other bytes for the same characters still pass.
  EXPECT_EQ(u8(lines[0]), u8("\xEE\xEF\xED\x40"));
}

TEST(HtmlImportWalk, EveryElementAfterRulesIsVisited) {
  Importer im;
  const V lines = im.Library(
      R"(a<hr>b<hr>c<hr>d<img class="gaiji" alt="※（x）" src="g.png"><a href="last.html">L</a>)");
  // The gaiji and the link after three HRs are still handled, so the walk goes on past each rule.
  EXPECT_EQ(lines, (V{"a", kRule80, "b", kRule80, "c", kRule80, "d※［＃（x）］L"}));
  EXPECT_EQ(im.Locations(), V{"0 /t/last.html"});
}

TEST(HtmlImportWalk, TheHeldLinkListIsLeftAlone) {
  Importer im;
  im.links.push_back(std::make_unique<TFileItem>());
  im.links.back()->Path = "/held";
  // A held list with the book on tab 2 would otherwise lead to a refresh.
  im.host.linkListHeld = true;
  im.host.bookExists = true;
  im.host.bookTab = 2;
  EXPECT_EQ(im.Library(R"(<a href="x.html">x</a>)"), V{"x"});
  // The held entry survives, no new link is added and neither the clear callback nor any host call
  // runs.
  EXPECT_EQ(im.Locations(), V{"0 /held"});
  EXPECT_TRUE(im.host.calls.empty());
}

TEST(HtmlImportWalk, LinksAreClearedOnceBeforeTheNewOnes) {
  Importer im;
  im.links.push_back(std::make_unique<TFileItem>());
  im.host.onShowMessage = nullptr;
  V lines = SplitLines(sj(R"(<a href="x.html">x</a><a href="y.html">y</a>)"));
  // Two new links, one clear: the old entry is gone before they are added.
  im.import.ImportHtml(lines, im.item, false, true);
  EXPECT_EQ(im.host.calls, V{"ClearPageLinks"});
  EXPECT_EQ(im.Locations(), (V{"0 /t/x.html", "0 /t/y.html"}));
  // Neither flag: nothing at all.
  im.host.Clear();
  V untouched{"<p>x</p>"};
  // With neither flag the lines stay raw HTML and no link or call changes.
  im.import.ImportHtml(untouched, im.item, false, false);
  EXPECT_EQ(untouched, V{"<p>x</p>"});
  EXPECT_TRUE(im.host.calls.empty());
  EXPECT_EQ(im.links.size(), 2u);
  // Parsing only keeps the links too.
  im.Run("<p>x</p><a href=z>z</a>", true, false);
  EXPECT_TRUE(im.host.calls.empty());
  EXPECT_EQ(im.links.size(), 2u);
}

TEST(HtmlImportWalk, TheLinkTabIsRefreshedWhenItShows) {
  struct Case {
    bool exists;
    int tab;
    bool held;
    bool collect;
    int refreshes;
  } cases[] = {
      {true, 2, false, true, 1}, {true, 1, false, true, 0}, {true, 2, true, true, 0},
      {false, 2, false, true, 0}, {true, 2, false, false, 0},
  };
  for (const Case& c : cases) {
    Importer im;
    im.host.bookExists = c.exists;
    im.host.bookTab = c.tab;
    im.host.linkListHeld = c.held;
    // Only the first case, with the book present on tab 2, the list not held and links collected,
    // asks for a refresh.
    im.Run("<a href=x>x</a>", true, c.collect);
    EXPECT_EQ(im.host.CallsStartingWith("RefreshBookTab").size(), static_cast<size_t>(c.refreshes))
        << c.exists << c.tab << c.held << c.collect;
  }
}

TEST(HtmlImportRobustness, HostilePagesFinishAndKeepTheirText) {
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * n);
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::string name;
    std::string page;
    V lines;
  };
  // 2 << 20 is 2 MiB of text with no tag, which comes back as one line.
  const std::string plain(2 << 20, 'a');
  const Case cases[] = {
      {"deep divs", repeat("<div>", 200000) + "deep" + repeat("</div>", 200000) + "<p>after</p>", {"deep", "after"}},
      {"unclosed b", repeat("<b>x", 100000), {std::string(100000, 'x')}},
      {"nested tables", repeat("<table><tr><td>", 20000) + "cell", {"cell"}},
      {"huge reference", "a&#3000000000;b", {}},
      {"lone <", "<", {"<"}},
      {"2 MB without a tag", plain, {plain}},
      // The crafted shapes that froze the import (times: bench/html_bench), and a mix.
      {"<? before a tag of many attributes", "<p>a<? <b" + repeat(" a=1 b=2 c", 30000) + ">z", {"a z"}},
      {"one long attribute name", "<p>a<b " + std::string(1 << 20, 'n') + ">z", {"az"}},
      {"nested links", repeat("<a href=\"x\"><b>", 40000) + "t", {"t"}},
      {"end tags of a name never opened", repeat("<div>", 40000) + "x" + repeat("</x>", 40000) + "y", {"xy"}},
      {"links in spans closed by names never opened", repeat("<span><a href=x><i>z", 20000) + repeat("</q></span>", 20000),
       {std::string(20000, 'z')}},
  };
  for (const Case& c : cases) {
    Importer im;
    im.option.ruby_tag = 0;
    const V lines = im.Run(c.page);
    // The huge reference's result is only checked at its ends: one line from 'a' to 'b'.
    if (c.name == "huge reference") {
      ASSERT_EQ(lines.size(), 1u) << c.name;
      EXPECT_EQ(lines[0].front(), 'a');
      EXPECT_EQ(lines[0].back(), 'b');
    } else {
      EXPECT_EQ(lines, c.lines) << c.name;
    }
  }
}

TEST(HtmlImportRobustness, NothingToParseLeavesTheLines) {
  Importer im;
  V lines;
  // An empty page yields no lines, and a single empty line stays as it is; neither gains a cover
  // block.
  im.import.ImportHtml(lines, im.item, true, true);
  EXPECT_TRUE(lines.empty());
  V blank{""};
  im.import.ImportHtml(blank, im.item, true, true);
  EXPECT_EQ(blank, V{""});
}

}  // namespace
}  // namespace yomira
