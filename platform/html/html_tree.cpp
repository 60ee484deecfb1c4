#include "platform/html/html_tree.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/text/utf8.h"

namespace yomira {
namespace {

bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
char LowerAscii(char c) { return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsLowerAscii(std::string_view lower, std::string_view any) {
  if (lower.size() != any.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i)
    if (LowerAscii(any[i]) != lower[i]) return false;
  return true;
}

const char* Chars(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

// The page is read here the way libxml2 2.9.14 reads it, so that what is bounded in front
// of the parser is what the parser would have seen.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// The characters of an HTML name (tag or attribute); one starts with the first four kinds.
bool IsNameStart(char c) { return IsAsciiLetter(c) || c == '_' || c == ':' || c == '.'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-'; }
// The parser reads at most this many bytes of a name; the rest starts another name.
constexpr size_t kMaxNameBytes = 100;

// The end of the name at j (at most kMaxNameBytes of name characters).
size_t NameEnd(std::string_view s, size_t j) {
  const size_t stop = std::min(s.size(), j + kMaxNameBytes);
  while (j < stop && IsNameChar(s[j])) ++j;
  return j;
}

std::string LowerName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

// A start tag as the parser reads it: "<", a name, then attributes (a name, blanks, "=",
// blanks, a quoted or bare value) and stray bytes up to ">" or "/>".
struct StartTag {
  std::string_view name;     // as written (not lower-cased), at most kMaxNameBytes
  size_t attributesEnd = 0;  // the ">" or the "/" of "/>"; the page's end when unterminated
  size_t end = 0;            // just after the tag; npos when unterminated
  size_t count = 0;          // attributes, as the parser counts them
  size_t cutFrom = std::string_view::npos;  // where the attribute past kMaxStartTagAttributes starts
};

// s[i] is "<" and s[i + 1] a letter.
StartTag ReadStartTag(std::string_view s, size_t i) {
  const size_t end = s.size();
  StartTag tag;
  size_t j = NameEnd(s, i + 1);
  tag.name = s.substr(i + 1, j - i - 1);
  const auto tagEnd = [&](size_t k) { return k >= end || s[k] == '>' || (s[k] == '/' && k + 1 < end && s[k + 1] == '>'); };
  for (;;) {
    while (j < end && IsBlank(s[j])) ++j;
    if (tagEnd(j)) break;
    if (!IsNameStart(s[j])) {
      // Not an attribute: skipped up to a blank or the end of the tag.
      while (!tagEnd(j) && !IsBlank(s[j])) ++j;
      continue;
    }
    if (++tag.count == kMaxStartTagAttributes + 1) tag.cutFrom = j;
    j = NameEnd(s, j);
    while (j < end && IsBlank(s[j])) ++j;
    if (j >= end || s[j] != '=') continue;
    ++j;
    while (j < end && IsBlank(s[j])) ++j;
    if (j < end && (s[j] == '"' || s[j] == '\'')) {
      const size_t close = s.find(s[j], j + 1);
      j = close == std::string_view::npos ? end : close + 1;
    } else {
      while (j < end && !IsBlank(s[j]) && s[j] != '>') ++j;
    }
  }
  tag.attributesEnd = j;
  tag.end = j >= end ? std::string_view::npos : j + (s[j] == '/' ? 2 : 1);
  return tag;
}

// Whether "<?" at i starts a processing instruction: the parser wants a name (a letter of
// any script, "_" or ":") right after it, else it drops the two bytes and reads on.
bool StartsProcessingInstruction(std::string_view s, size_t i) {
  if (i + 2 >= s.size()) return false;
  const auto c = static_cast<unsigned char>(s[i + 2]);
  if (c < 0x80) return IsAsciiLetter(static_cast<char>(c)) || c == '_' || c == ':';
  int length = 4;
  const int code = xmlGetUTF8Char(reinterpret_cast<const unsigned char*>(s.data() + i + 2), &length);
  return code > 0 && xmlIsLetter(code);
}

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The parser hands the same string (from its dictionary, or a literal for an implied
// element) for the same name: each is looked up once.
class ParsedNameIds {
 public:
  template <class Lookup>
  uint32_t Get(const xmlChar* name, Lookup&& lookup) {
    if (name == last_ && name) return lastId_;
    const auto cached = ids_.find(name);
    const uint32_t id = cached != ids_.end() ? cached->second : ids_.emplace(name, lookup(name)).first->second;
    last_ = name;
    lastId_ = id;
    return id;
  }

 private:
  std::unordered_map<const xmlChar*, uint32_t> ids_;
  const xmlChar* last_ = nullptr;
  uint32_t lastId_ = 0;
};

// What libxml2 does in time that grows with the depth of open elements or the number of a
// tag's attributes is bounded here, in front of the parser, at the points between two of its
// tokens where its own state is known exactly (its stack of open names): each text, comment,
// processing instruction, start tag and closing end tag reports one. From there the next
// tokens are looked at before the parser reads them:
// - an end tag that would close nothing (its name is not open, or an open element of higher
//   rank lies above it, so the parser leaves it) is skipped: the parser would only search
//   its whole stack for it;
// - a start tag that would open an element deeper than kMaxOpenElements is skipped, with
//   everything in it;
// - a start tag with more than kMaxStartTagAttributes attributes has the rest blanked out.
// Skipping moves the parser's read position past the tokens, at points where the parser
// reads its position afresh after reporting. Tokens after one that reports nothing (a
// misplaced <body>) are left to the parser, which stays correct; CapStartTagAttributes
// has capped their attributes beforehand.
class ParserGuard {
 public:
  explicit ParserGuard(xmlParserCtxtPtr ctxt) : ctxt_(ctxt) {}

  // After the parser pushed name (a start tag's, or one it implies).
  void Started(xmlParserCtxtPtr ctxt, const xmlChar* name) {
    const uint32_t id = Id(name);
    Push(id);
    if (static_cast<int>(stack_.size()) != ctxt->nameNr) Resync(ctxt);
    const xmlChar* cur = ctxt->input->cur;
    if (cur >= ctxt->input->end) return;
    if (*cur == '/' && cur + 1 < ctxt->input->end && cur[1] == '>') {
      lastStart_ = {Offset(cur + 2), id};  // closes at once: its end reports
      return;
    }
    if (*cur != '>' || Implied(ctxt, name)) return;
    lastStart_ = {Offset(cur + 1), id};
    const htmlElemDesc* info = htmlTagLookup(name);
    if ((info && info->empty) || names_[id].raw) return;  // the empty one's end reports; raw text follows
    // The parser reads the ">" next: the skip lands on the ">" of the last token skipped.
    Skip(ctxt, cur + 1, true);
  }

  // Before the parser pops name.
  void Ended(xmlParserCtxtPtr ctxt, const xmlChar* name) {
    const uint32_t id = Id(name);
    if (static_cast<int>(stack_.size()) != ctxt->nameNr || stack_.empty() || stack_.back().id != id) Resync(ctxt);
    if (!stack_.empty()) Pop();
    const xmlChar* cur = ctxt->input->cur;
    const uint64_t at = Offset(cur);
    // Only the last pop of a token leaves the stack as the next token finds it: the end
    // tag's own element, or the element that closed at once.
    if ((at == expectedEnd_.offset && id == expectedEnd_.id) || (at == lastStart_.offset && id == lastStart_.id)) {
      expectedEnd_ = {};
      lastStart_ = {};
      Skip(ctxt, cur, false);
    }
  }

  // After a text: at its end the next "<" is the next token. A "<" on its own is the one
  // the parser reports before it reads past it (a "<" that starts no tag).
  void AfterText(xmlParserCtxtPtr ctxt, const xmlChar* ch, int len) {
    if (len == 1 && ch[0] == '<') return;
    const xmlChar* cur = ctxt->input->cur;
    if (cur < ctxt->input->end && *cur == '<') Skip(ctxt, cur, false);
  }

  // After a comment or a processing instruction.
  void AfterMarkup(xmlParserCtxtPtr ctxt) { Skip(ctxt, ctxt->input->cur, false); }

 private:
  // The rank of an end tag: it closes only elements of this rank or lower.
  static constexpr int kRanks[] = {100, 150, 160, 170, 180, 190, 200, 220};
  static constexpr size_t kRankCount = std::size(kRanks);
  static uint8_t RankOf(std::string_view name) {
    static const std::pair<std::string_view, int> ranks[] = {
        {"div", 150},   {"td", 160},    {"th", 160},    {"tr", 170},   {"thead", 180}, {"tbody", 180},
        {"tfoot", 180}, {"table", 190}, {"head", 200},  {"body", 200}, {"html", 220}};
    int rank = 100;
    for (const auto& [n, r] : ranks)
      if (n == name) rank = r;
    return static_cast<uint8_t>(std::find(std::begin(kRanks), std::end(kRanks), rank) - std::begin(kRanks));
  }

  struct Name {
    uint8_t rank = 0;
    bool raw = false;             // SCRIPT, STYLE: raw text follows the start tag
    std::vector<int> positions;   // where it is open in the stack, bottom first
  };
  struct Entry {
    uint32_t id;
    // For each rank, the highest index at or below this entry of a rank above it; -1 for none.
    std::array<int, kRankCount> higher;
  };
  struct Mark {
    uint64_t offset = UINT64_MAX;
    uint32_t id = 0;
  };

  // Offsets in the whole input, which stay true when the parser drops read bytes.
  uint64_t Offset(const xmlChar* p) const {
    return ctxt_->input->consumed + static_cast<uint64_t>(p - ctxt_->input->base);
  }

  uint32_t Id(const xmlChar* name) {
    return byPointer_.Get(name, [this](const xmlChar* n) { return IdOf(n ? Chars(n) : ""); });
  }
  uint32_t IdOf(std::string_view name) {
    const auto it = byName_.find(name);
    if (it != byName_.end()) return it->second;
    const auto id = static_cast<uint32_t>(names_.size());
    Name n;
    n.rank = RankOf(name);
    n.raw = name == "script" || name == "style";
    names_.push_back(std::move(n));
    byName_.emplace(std::string(name), id);
    return id;
  }
  // The id of a name read from the page; -1 when the parser has never opened it.
  int64_t Find(std::string_view lower) const {
    const auto it = byName_.find(lower);
    return it == byName_.end() ? -1 : static_cast<int64_t>(it->second);
  }

  void Push(uint32_t id) {
    Entry e{id, {}};
    const int index = static_cast<int>(stack_.size());
    if (stack_.empty())
      e.higher.fill(-1);
    else
      e.higher = stack_.back().higher;
    const uint8_t rank = names_[id].rank;
    for (size_t r = 0; r < rank; ++r) e.higher[r] = index;
    stack_.push_back(e);
    names_[id].positions.push_back(index);
  }
  void Pop() {
    names_[stack_.back().id].positions.pop_back();
    stack_.pop_back();
  }
  // Takes the parser's stack as it is (it popped without reporting, at a broken tag's end).
  void Resync(xmlParserCtxtPtr ctxt) {
    while (!stack_.empty()) Pop();
    for (int i = 0; i < ctxt->nameNr; ++i) Push(Id(ctxt->nameTab[i]));
  }

  // Whether the parser pushed name for a tag of another name, whose name it has just read.
  bool Implied(xmlParserCtxtPtr ctxt, const xmlChar* name) const {
    const xmlChar* cur = ctxt->input->cur;
    const xmlChar* p = cur;
    while (p > ctxt->input->base && static_cast<size_t>(cur - p) < kMaxNameBytes && IsNameChar(static_cast<char>(p[-1])))
      --p;
    if (p == cur || p == ctxt->input->base || p[-1] != '<') return false;
    const std::string read = LowerName(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(cur - p)));
    return read != Chars(name);
  }

  // Whether the end tag of id would close nothing.
  bool ClosesNothing(int64_t found) const {
    if (found < 0) return true;
    const Name& n = names_[static_cast<size_t>(found)];
    if (n.positions.empty()) return true;
    if (stack_.back().id == static_cast<uint32_t>(found)) return false;
    return stack_.back().higher[n.rank] > n.positions.back();
  }

  // Whether the parser drops a start tag of this name and does nothing else: an html inside
  // the page, a body inside a body (unless it closes what is open first: a paragraph, or
  // what belongs in a head).
  bool Misplaced(const std::string& name) const {
    if (name == "html") return true;
    if (name != "body") return false;
    const int64_t body = Find("body");
    if (body < 0 || names_[static_cast<size_t>(body)].positions.empty()) return false;
    static const std::string_view closedByBody[] = {"p", "style", "title", "script", "head"};
    for (const std::string_view closed : closedByBody) {
      const int64_t id = Find(closed);
      if (id >= 0 && stack_.back().id == static_cast<uint32_t>(id)) return false;
    }
    return true;
  }

  // Looks at the tokens from at on, skips those the parser would spend its time on for
  // nothing, and caps the attributes of the start tag that follows. gt: the parser reads a
  // ">" at its position next.
  void Skip(xmlParserCtxtPtr ctxt, const xmlChar* at, bool gt) {
    // With nothing open the parser may still be in the page's prolog, where it reads blanks
    // after a comment differently; and there a token costs it nothing.
    if (stack_.empty() || names_[stack_.back().id].raw) return;
    xmlChar* base = const_cast<xmlChar*>(ctxt->input->base);
    const std::string_view s(reinterpret_cast<const char*>(base), static_cast<size_t>(ctxt->input->end - base));
    size_t p = static_cast<size_t>(at - base);
    size_t lastEnd = std::string_view::npos;  // just after the last token skipped
    while (p + 2 < s.size() && s[p] == '<') {
      if (s[p + 1] == '/' && IsNameStart(s[p + 2])) {
        const size_t nameEnd = NameEnd(s, p + 2);
        const std::string name = LowerName(s.substr(p + 2, nameEnd - p - 2));
        const size_t close = s.find('>', nameEnd);
        if (close == std::string_view::npos || s.substr(nameEnd, close - nameEnd).find('\0') != std::string_view::npos)
          break;
        // With misplaced html, head or body tags ignored before, the parser counts this one off.
        if (ctxt->depth > 0 && (name == "html" || name == "head" || name == "body")) break;
        const int64_t found = Find(name);
        if (!ClosesNothing(found)) {
          expectedEnd_ = {Offset(base + close + 1), static_cast<uint32_t>(found)};
          break;
        }
        p = lastEnd = close + 1;
        continue;
      }
      if (!IsAsciiLetter(s[p + 1])) break;
      const StartTag tag = ReadStartTag(s, p);
      if (tag.end == std::string_view::npos || s.substr(p, tag.end - p).find('\0') != std::string_view::npos) break;
      if (s[tag.attributesEnd] == '>' && Misplaced(LowerName(tag.name))) {
        // The parser would drop the tag and count it, to ignore an end tag of its name later.
        ++ctxt->depth;
        p = lastEnd = tag.end;
        continue;
      }
      if (stack_.size() >= kMaxOpenElements) {
        p = lastEnd = tag.end;
        continue;
      }
      if (tag.cutFrom != std::string_view::npos)
        std::memset(base + tag.cutFrom, ' ', tag.attributesEnd - tag.cutFrom);
      break;
    }
    if (lastEnd == std::string_view::npos) return;
    ctxt->input->cur = base + lastEnd - (gt ? 1 : 0);
  }

  xmlParserCtxtPtr ctxt_;
  std::vector<Entry> stack_;  // the parser's stack of open names
  std::vector<Name> names_;
  std::unordered_map<std::string, uint32_t, StringHash, std::equal_to<>> byName_;
  ParsedNameIds byPointer_;
  Mark lastStart_;    // where the last start tag ended, and its name
  Mark expectedEnd_;  // the end tag looked at last that closes something
};

// Builds an HtmlTree from the parser's events the way libxml2's own tree builder (SAX2)
// would lay its tree out, with no libxml2 tree at all. The HTML parser itself repairs the
// page (implied HTML, BODY and P, auto-closed elements) from its stack of open names, not
// from the tree: with blanks kept, the one place it reads the tree (to weigh a run of
// blanks) decides nothing. What the builder has to match is where SAX2 puts each node:
// - a text joins the previous child when that is a text of the same kind (a text or the
//   raw text of SCRIPT and STYLE), else it starts a new node; text with no open element is
//   dropped;
// - an element opened with none open goes under the document's first child when that is
//   an element and there is no doctype, else under the document;
// - an element's name loses a namespace prefix ("o:p" is "p"); attributes keep theirs, and
//   a bare boolean one has its name as its value.
class SaxBuilder {
 public:
  SaxBuilder(HtmlTree& tree, size_t pageBytes, size_t expectedNodes, xmlParserCtxtPtr ctxt)
      : tree_(tree), guard_(ctxt) {
    tree_.nodes.reserve(expectedNodes);
    tree_.attributes.reserve(expectedNodes / 8);
    // The texts are never longer than the page.
    tree_.text.reserve(pageBytes);
    tree_.nodes.emplace_back().kind = HtmlNode::Document;
  }

  static void Install(xmlSAXHandler& sax) {
    sax.startElement = StartElement;
    sax.endElement = EndElement;
    sax.characters = Characters;
    sax.cdataBlock = CdataBlock;
    sax.ignorableWhitespace = nullptr;  // blanks are kept: the parser hands them to characters
    sax.comment = Comment;
    sax.processingInstruction = ProcessingInstruction;
  }

 private:
  // What SAX2 would have as the last child of a node, as far as a following text cares.
  enum Last : unsigned char { kNone, kElement, kText, kRawText, kOther };
  struct Open {
    int index;      // -1: not kept (the array is full); nothing under it is kept either
    int lastChild;  // our last child of it, -1 when none
    Last last;
  };

  static SaxBuilder& Of(void* ctx) { return *static_cast<SaxBuilder*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

  static xmlParserCtxtPtr Ctxt(void* ctx) { return static_cast<xmlParserCtxtPtr>(ctx); }
  static void StartElement(void* ctx, const xmlChar* name, const xmlChar** atts) {
    Of(ctx).Start(Ctxt(ctx), name, atts);
    Of(ctx).guard_.Started(Ctxt(ctx), name);
  }
  static void EndElement(void* ctx, const xmlChar* name) {
    Of(ctx).End();
    Of(ctx).guard_.Ended(Ctxt(ctx), name);
  }
  static void Characters(void* ctx, const xmlChar* ch, int len) {
    Of(ctx).AddText(ch, len, kText);
    Of(ctx).guard_.AfterText(Ctxt(ctx), ch, len);
  }
  static void CdataBlock(void* ctx, const xmlChar* ch, int len) { Of(ctx).AddText(ch, len, kRawText); }
  static void Comment(void* ctx, const xmlChar*) {
    Of(ctx).Other();
    Of(ctx).guard_.AfterMarkup(Ctxt(ctx));
  }
  static void ProcessingInstruction(void* ctx, const xmlChar*, const xmlChar*) {
    Of(ctx).Other();
    Of(ctx).guard_.AfterMarkup(Ctxt(ctx));
  }

  // Appends node under parent, after its last child; returns its index, -1 when dropped.
  int Link(int parent, int& lastChild, HtmlNode node) {
    if (parent < 0 || tree_.nodes.size() >= static_cast<size_t>(INT_MAX)) return -1;
    const int index = static_cast<int>(tree_.nodes.size());
    node.parent = parent;
    if (lastChild < 0)
      tree_.nodes[static_cast<size_t>(parent)].firstChild = index;
    else
      tree_.nodes[static_cast<size_t>(lastChild)].nextSibling = index;
    lastChild = index;
    tree_.nodes.push_back(node);
    return index;
  }

  void Start(xmlParserCtxtPtr ctxt, const xmlChar* name, const xmlChar** atts) {
    HtmlNode node;
    node.kind = HtmlNode::Element;
    node.name = TagId(name);
    node.begin = static_cast<uint32_t>(tree_.attributes.size());
    if (atts) {
      for (size_t i = 0; atts[i]; i += 2) {
        HtmlAttribute attribute;
        attribute.name = NameId(Chars(atts[i]));
        attribute.begin = static_cast<uint32_t>(std::min<size_t>(tree_.values.size(), UINT32_MAX));
        // SAX2 gives a bare boolean attribute ("nowrap") its name as its value.
        const xmlChar* value = atts[i + 1] ? atts[i + 1] : htmlIsBooleanAttr(atts[i]) ? atts[i] : nullptr;
        if (value) tree_.values += Chars(value);
        attribute.size = static_cast<uint32_t>(std::min<size_t>(tree_.values.size() - attribute.begin, UINT32_MAX));
        tree_.attributes.push_back(attribute);
        ++node.size;
      }
    }
    int index;
    if (!open_.empty()) {
      Open& parent = open_.back();
      index = Link(parent.index, parent.lastChild, node);
      parent.last = kElement;
    } else if (ctxt->myDoc && ctxt->myDoc->intSubset) {
      index = Link(0, documentLast_, node);  // beside the doctype
    } else if (documentFirst_ == kNone) {
      index = Link(0, documentLast_, node);
      documentFirst_ = kElement;
      root_ = index;
    } else if (documentFirst_ == kElement) {
      index = Link(root_, rootLast_, node);  // SAX2 puts it in the closed first element
    } else {
      index = Link(0, documentLast_, node);  // beside a leading comment
    }
    open_.push_back({index, -1, kNone});
  }

  void End() {
    if (open_.empty()) return;
    if (open_.size() == 1 && open_.back().index == root_ && root_ >= 0) rootLast_ = open_.back().lastChild;
    open_.pop_back();
  }

  void Other() {
    if (!open_.empty())
      open_.back().last = kOther;
    else if (documentFirst_ == kNone)
      documentFirst_ = kOther;
  }

  void AddText(const xmlChar* ch, int len, Last kind) {
    if (open_.empty()) return;  // text outside any element is dropped
    Open& parent = open_.back();
    const std::string_view bytes(Chars(ch), static_cast<size_t>(std::max(len, 0)));
    if (parent.last == kind) {
      if (parent.lastChild >= 0 && tree_.nodes[static_cast<size_t>(parent.lastChild)].kind == HtmlNode::Text)
        AppendText(parent.lastChild, bytes);
      return;
    }
    parent.last = kind;
    HtmlNode node;
    node.kind = HtmlNode::Text;
    node.begin = TextEnd();
    const int at = Link(parent.index, parent.lastChild, node);
    if (at >= 0) AppendText(at, bytes);
  }

  uint32_t TextEnd() const { return static_cast<uint32_t>(std::min<size_t>(tree_.text.size(), UINT32_MAX)); }

  // Appends to the text of node at. Bytes after a NUL are not part of a text: libxml2's
  // texts are C strings.
  void AppendText(int at, std::string_view bytes) {
    HtmlNode& n = tree_.nodes[static_cast<size_t>(at)];
    if (at != lastText_) {
      lastText_ = at;
      textCut_ = false;
      if (static_cast<size_t>(n.begin) + n.size != tree_.text.size()) {
        // Only the text written last grows; should another ever do, it moves to the end.
        const std::string copy = tree_.text.substr(n.begin, n.size);
        n.begin = TextEnd();
        tree_.text += copy;
      }
    }
    if (textCut_) return;
    const size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) {
      bytes = bytes.substr(0, nul);
      textCut_ = true;
    }
    if (tree_.text.size() + bytes.size() > UINT32_MAX) return;
    tree_.text += bytes;
    n.size += static_cast<uint32_t>(bytes.size());
  }

  uint32_t NameId(std::string_view name) {
    std::string lower;
    if (std::any_of(name.begin(), name.end(), IsAsciiUpper)) {
      lower.assign(name);
      for (char& c : lower) c = LowerAscii(c);
      name = lower;
    }
    const auto it = nameIds_.find(name);
    if (it != nameIds_.end()) return it->second;
    // A node holds a name index in 30 bits; a page with more names than that is not one.
    if (tree_.names.size() >= (1u << 30) - 1) return 0;
    const auto id = static_cast<uint32_t>(tree_.names.size());
    tree_.names.emplace_back(name);
    nameIds_.emplace(std::string(name), id);
    return id;
  }

  uint32_t TagId(const xmlChar* parsed) {
    return tagIds_.Get(parsed, [this](const xmlChar* n) { return NameId(LocalName(n ? Chars(n) : "")); });
  }

  // The name without a namespace prefix, as SAX2 splits it: after the first ":" unless
  // the name starts or ends with it there.
  static std::string_view LocalName(std::string_view name) {
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == name.size()) return name;
    return name.substr(colon + 1);
  }

  HtmlTree& tree_;
  ParserGuard guard_;
  std::vector<Open> open_;
  Last documentFirst_ = kNone;  // what came first under the document
  int root_ = -1;               // the document's first child when that is an element
  int rootLast_ = -1;           // its last child once it is closed
  int documentLast_ = -1;
  std::unordered_map<std::string, uint32_t, StringHash, std::equal_to<>> nameIds_;
  ParsedNameIds tagIds_;
  int lastText_ = -1;
  bool textCut_ = false;  // lastText_ has met a NUL
};

// Whether the parser would take the page's first bytes for the mark of an encoding other
// than UTF-8 ("<?xm" is UTF-8's and changes nothing).
bool StartsLikeAnotherEncoding(std::string_view page) {
  if (page.size() < 4) return true;
  const xmlCharEncoding found = xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(page.data()), 4);
  return found != XML_CHAR_ENCODING_NONE && !(found == XML_CHAR_ENCODING_UTF8 && page.compare(0, 3, "\xEF\xBB\xBF") != 0);
}

// libxml2 reads more input only through this; the page is all there from the start.
int NoMoreInput(void*, char*, int) { return 0; }

}  // namespace

std::string_view HtmlTree::Name(const HtmlNode& node) const {
  return node.kind == HtmlNode::Element ? std::string_view(names[node.name]) : std::string_view();
}

std::string_view HtmlTree::Text(const HtmlNode& node) const {
  return node.kind == HtmlNode::Text ? std::string_view(text).substr(node.begin, node.size) : std::string_view();
}

std::string_view HtmlTree::Attribute(const HtmlNode& node, std::string_view name) const {
  if (node.kind != HtmlNode::Element) return {};
  for (uint32_t i = node.begin; i < node.begin + node.size; ++i) {
    const HtmlAttribute& a = attributes[i];
    if (EqualsLowerAscii(names[a.name], name)) return std::string_view(values).substr(a.begin, a.size);
  }
  return {};
}

HtmlTree ParseHtmlTree(std::string utf8) {
  static std::once_flag init;
  std::call_once(init, [] { xmlInitParser(); });

  HtmlTree tree;
  if (utf8.empty() || utf8.size() > static_cast<size_t>(INT_MAX)) return tree;

  // As htmlReadMemory sets the parser up, but reading the page where it is instead of from
  // a copy of it, and with the builder in place of libxml2's tree builder.
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) return tree;
  // The parser reads its input as UTF-8 either way; with an encoder set it first copies the
  // whole page through it. Only a page that is not UTF-8 throughout needs one: without, a
  // byte that is no UTF-8 would switch the parser to Latin-1. A page that starts the way
  // another encoding would (a byte order mark, UTF-16) keeps it too, so that the parser's
  // own look at the first bytes finds what it always found.
  const bool encoder = !IsValidUtf8(utf8) || StartsLikeAnotherEncoding(utf8);
  xmlParserInputPtr input = nullptr;
  if (encoder) {
    xmlParserInputBufferPtr buffer =
        xmlParserInputBufferCreateStatic(utf8.data(), static_cast<int>(utf8.size()), XML_CHAR_ENCODING_NONE);
    input = buffer ? xmlNewIOInputStream(ctxt, buffer, XML_CHAR_ENCODING_NONE) : nullptr;
    if (buffer && !input) xmlFreeParserInputBuffer(buffer);
    if (buffer) buffer->readcallback = NoMoreInput;
  } else {
    // A bare input over the page, which ends in a NUL as the parser wants: no buffer to
    // grow, shrink or convert.
    input = xmlNewInputStream(ctxt);
    if (input) {
      input->base = input->cur = reinterpret_cast<const xmlChar*>(utf8.data());
      input->length = static_cast<int>(utf8.size());
      input->end = input->base + utf8.size();
    }
  }
  if (!input) {
    xmlFreeParserCtxt(ctxt);
    return tree;
  }
  inputPush(ctxt, input);
  htmlDefaultSAXHandlerInit();
  if (ctxt->sax) std::memcpy(ctxt->sax, &htmlDefaultSAXHandler, sizeof(xmlSAXHandlerV1));

  // An element starts at "<", a text at or after one: twice the page's "<" count is room
  // for the nodes of about any page, so the array seldom has to move (and be held twice).
  // What is reserved and never written costs no memory.
  const size_t expectedNodes = 2 * static_cast<size_t>(std::count(utf8.begin(), utf8.end(), '<')) + 64;
  xmlDocPtr doc = nullptr;
  {
    SaxBuilder builder(tree, utf8.size(), expectedNodes, ctxt);
    if (ctxt->sax) SaxBuilder::Install(*ctxt->sax);
    ctxt->_private = &builder;
    htmlCtxtUseOptions(ctxt, HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                 HTML_PARSE_IGNORE_ENC | XML_PARSE_HUGE);
    ctxt->html = 1;
    if (encoder) {
      if (xmlCharEncodingHandlerPtr utf8Handler = xmlFindCharEncodingHandler("UTF-8"))
        xmlSwitchToEncoding(ctxt, utf8Handler);
    }
    // A META charset must not switch it either.
    if (ctxt->input->encoding) xmlFree(const_cast<xmlChar*>(ctxt->input->encoding));
    ctxt->input->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
    htmlParseDocument(ctxt);
    // SAX2 still made the document: it holds no more than the doctype.
    doc = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    ctxt->_private = nullptr;
  }
  xmlFreeParserCtxt(ctxt);
  if (!doc) return HtmlTree();
  xmlFreeDoc(doc);
  tree.ok = true;
  return tree;
}

namespace {

bool StartsWithNoCase(std::string_view s, size_t at, std::string_view lower) {
  return at + lower.size() <= s.size() && EqualsLowerAscii(lower, s.substr(at, lower.size()));
}

// Where the markup that starts at "<" at pos ends (just after it), for the kinds the parser
// reads as one piece; npos when it runs to the end of the page. Not for start tags.
size_t SkipMarkup(std::string_view s, size_t pos) {
  const auto after = [&](size_t found, size_t length) {
    return found == std::string_view::npos ? std::string_view::npos : found + length;
  };
  if (s.compare(pos, 4, "<!--") == 0) {
    // Ends at "-->" or "--!>" after the opening.
    for (size_t k = s.find("--", pos + 4); k != std::string_view::npos; k = s.find("--", k + 1)) {
      if (k + 2 < s.size() && s[k + 2] == '>') return k + 3;
      if (k + 3 < s.size() && s[k + 2] == '!' && s[k + 3] == '>') return k + 4;
    }
    return std::string_view::npos;
  }
  // A doctype, a processing instruction or an end tag: up to the next ">".
  return after(s.find('>', pos + 2), 1);
}

}  // namespace

size_t CapStartTagAttributes(std::string& page) {
  // The parser stops reading at a NUL; what follows is left as it is.
  const std::string_view s(page.data(), std::min(page.size(), page.find('\0')));
  const size_t end = s.size();
  size_t removed = 0;
  size_t write = 0, kept = 0;  // page[0, write) is final; page[kept, ...) is still to move there
  const auto drop = [&](size_t from, size_t to) {
    if (write != kept) std::memmove(page.data() + write, page.data() + kept, from - kept);
    write += from - kept;
    kept = to;
  };
  size_t i = 0;
  while (i < end) {
    i = s.find('<', i);
    if (i == std::string_view::npos || i + 1 >= end) break;
    const char next = s[i + 1];
    if (next == '?' && !StartsProcessingInstruction(s, i)) {
      i += 2;  // the parser drops "<?" and reads what follows as the page
      continue;
    }
    if (next == '!' || next == '?' || next == '/') {
      const bool markup = next == '?' || (next == '/' && i + 2 < end && IsNameStart(s[i + 2])) ||
                          s.compare(i, 4, "<!--") == 0 || StartsWithNoCase(s, i + 2, "doctype");
      if (!markup) {
        ++i;  // read as text
        continue;
      }
      i = SkipMarkup(s, i);
      continue;
    }
    if (!IsAsciiLetter(next)) {
      ++i;
      continue;
    }
    const StartTag start = ReadStartTag(s, i);
    const std::string_view tag = start.name;
    if (start.cutFrom != std::string_view::npos) {
      drop(start.cutFrom, start.attributesEnd);
      removed += start.count - kMaxStartTagAttributes;
    }
    if (start.end == std::string_view::npos) break;
    const bool selfClosing = s[start.attributesEnd] == '/';
    i = start.end;
    // The text of SCRIPT and STYLE runs to the first "</" and its name, in any case.
    const bool rawText = EqualsLowerAscii("script", tag) || EqualsLowerAscii("style", tag);
    if (rawText && !selfClosing) {
      const std::string lower = LowerName(tag);
      size_t close = s.find("</", i);
      while (close != std::string_view::npos && !StartsWithNoCase(s, close + 2, lower)) close = s.find("</", close + 1);
      i = close;
    }
  }
  if (removed == 0) return 0;
  drop(page.size(), page.size());
  page.resize(write);
  return removed;
}

}  // namespace yomira
