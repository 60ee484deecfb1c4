#include "platform/html/html_tree.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <unordered_map>

#include "platform/text/utf8.h"

namespace yomira {
namespace {

bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
char LowerAscii(char c) { return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Tag and attribute names: one of the first four kinds, then any of these.
bool IsNameStart(char c) { return IsAsciiLetter(c) || c == '_' || c == ':' || c == '.'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c) || c == '-'; }
// A name is read to at most this many bytes; the rest starts another name.
constexpr size_t kMaxNameBytes = 100;

bool EqualsLowerAscii(std::string_view lower, std::string_view any) {
  if (lower.size() != any.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i)
    if (LowerAscii(any[i]) != lower[i]) return false;
  return true;
}

// The code point of the UTF-8 sequence at s[i] (its length in len); bytes that are no
// UTF-8 count one each, as themselves.
uint32_t CodeAt(std::string_view s, size_t i, size_t& len) {
  const auto b = static_cast<unsigned char>(s[i]);
  len = 1;
  if (b < 0x80) return b;
  const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  if (n == 1 || i + n > s.size()) return b;
  uint32_t c = b & (0x3F >> (n - 1));
  for (size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return b;
    c = (c << 6) | (t & 0x3F);
  }
  len = n;
  return c;
}

// XML's characters: others in a page's text are dropped.
bool IsXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Letters beyond ASCII that start a processing instruction's target (the common scripts).
bool IsWideLetter(uint32_t c) {
  return (c >= 0xC0 && c <= 0x2FF && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F && c != 0x37E && c != 0x387) ||
         (c >= 0x3041 && c <= 0x3094) || (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x3105 && c <= 0x312C) ||
         c == 0x3007 || (c >= 0x3021 && c <= 0x3029) || (c >= 0x4E00 && c <= 0x9FA5) || (c >= 0xAC00 && c <= 0xD7A3);
}

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// HTML 4's named character references (case matters).
uint32_t NamedReference(std::string_view name) {
  static const std::unordered_map<std::string_view, uint32_t> table = [] {
    static const std::pair<const char*, uint32_t> entries[] = {
  {"quot", 0x22}, {"amp", 0x26}, {"apos", 0x27}, {"lt", 0x3C}, {"gt", 0x3E}, {"nbsp", 0xA0}, 
  {"iexcl", 0xA1}, {"cent", 0xA2}, {"pound", 0xA3}, {"curren", 0xA4}, {"yen", 0xA5}, {"brvbar", 0xA6}, 
  {"sect", 0xA7}, {"uml", 0xA8}, {"copy", 0xA9}, {"ordf", 0xAA}, {"laquo", 0xAB}, {"not", 0xAC}, 
  {"shy", 0xAD}, {"reg", 0xAE}, {"macr", 0xAF}, {"deg", 0xB0}, {"plusmn", 0xB1}, {"sup2", 0xB2}, 
  {"sup3", 0xB3}, {"acute", 0xB4}, {"micro", 0xB5}, {"para", 0xB6}, {"middot", 0xB7}, {"cedil", 0xB8}, 
  {"sup1", 0xB9}, {"ordm", 0xBA}, {"raquo", 0xBB}, {"frac14", 0xBC}, {"frac12", 0xBD}, {"frac34", 0xBE}, 
  {"iquest", 0xBF}, {"Agrave", 0xC0}, {"Aacute", 0xC1}, {"Acirc", 0xC2}, {"Atilde", 0xC3}, {"Auml", 0xC4}, 
  {"Aring", 0xC5}, {"AElig", 0xC6}, {"Ccedil", 0xC7}, {"Egrave", 0xC8}, {"Eacute", 0xC9}, {"Ecirc", 0xCA}, 
  {"Euml", 0xCB}, {"Igrave", 0xCC}, {"Iacute", 0xCD}, {"Icirc", 0xCE}, {"Iuml", 0xCF}, {"ETH", 0xD0}, 
  {"Ntilde", 0xD1}, {"Ograve", 0xD2}, {"Oacute", 0xD3}, {"Ocirc", 0xD4}, {"Otilde", 0xD5}, {"Ouml", 0xD6}, 
  {"times", 0xD7}, {"Oslash", 0xD8}, {"Ugrave", 0xD9}, {"Uacute", 0xDA}, {"Ucirc", 0xDB}, {"Uuml", 0xDC}, 
  {"Yacute", 0xDD}, {"THORN", 0xDE}, {"szlig", 0xDF}, {"agrave", 0xE0}, {"aacute", 0xE1}, {"acirc", 0xE2}, 
  {"atilde", 0xE3}, {"auml", 0xE4}, {"aring", 0xE5}, {"aelig", 0xE6}, {"ccedil", 0xE7}, {"egrave", 0xE8}, 
  {"eacute", 0xE9}, {"ecirc", 0xEA}, {"euml", 0xEB}, {"igrave", 0xEC}, {"iacute", 0xED}, {"icirc", 0xEE}, 
  {"iuml", 0xEF}, {"eth", 0xF0}, {"ntilde", 0xF1}, {"ograve", 0xF2}, {"oacute", 0xF3}, {"ocirc", 0xF4}, 
  {"otilde", 0xF5}, {"ouml", 0xF6}, {"divide", 0xF7}, {"oslash", 0xF8}, {"ugrave", 0xF9}, {"uacute", 0xFA}, 
  {"ucirc", 0xFB}, {"uuml", 0xFC}, {"yacute", 0xFD}, {"thorn", 0xFE}, {"yuml", 0xFF}, {"OElig", 0x152}, 
  {"oelig", 0x153}, {"Scaron", 0x160}, {"scaron", 0x161}, {"Yuml", 0x178}, {"fnof", 0x192}, {"circ", 0x2C6}, 
  {"tilde", 0x2DC}, {"Alpha", 0x391}, {"Beta", 0x392}, {"Gamma", 0x393}, {"Delta", 0x394}, {"Epsilon", 0x395}, 
  {"Zeta", 0x396}, {"Eta", 0x397}, {"Theta", 0x398}, {"Iota", 0x399}, {"Kappa", 0x39A}, {"Lambda", 0x39B}, 
  {"Mu", 0x39C}, {"Nu", 0x39D}, {"Xi", 0x39E}, {"Omicron", 0x39F}, {"Pi", 0x3A0}, {"Rho", 0x3A1}, 
  {"Sigma", 0x3A3}, {"Tau", 0x3A4}, {"Upsilon", 0x3A5}, {"Phi", 0x3A6}, {"Chi", 0x3A7}, {"Psi", 0x3A8}, 
  {"Omega", 0x3A9}, {"alpha", 0x3B1}, {"beta", 0x3B2}, {"gamma", 0x3B3}, {"delta", 0x3B4}, {"epsilon", 0x3B5}, 
  {"zeta", 0x3B6}, {"eta", 0x3B7}, {"theta", 0x3B8}, {"iota", 0x3B9}, {"kappa", 0x3BA}, {"lambda", 0x3BB}, 
  {"mu", 0x3BC}, {"nu", 0x3BD}, {"xi", 0x3BE}, {"omicron", 0x3BF}, {"pi", 0x3C0}, {"rho", 0x3C1}, 
  {"sigmaf", 0x3C2}, {"sigma", 0x3C3}, {"tau", 0x3C4}, {"upsilon", 0x3C5}, {"phi", 0x3C6}, {"chi", 0x3C7}, 
  {"psi", 0x3C8}, {"omega", 0x3C9}, {"thetasym", 0x3D1}, {"upsih", 0x3D2}, {"piv", 0x3D6}, {"ensp", 0x2002}, 
  {"emsp", 0x2003}, {"thinsp", 0x2009}, {"zwnj", 0x200C}, {"zwj", 0x200D}, {"lrm", 0x200E}, {"rlm", 0x200F}, 
  {"ndash", 0x2013}, {"mdash", 0x2014}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"ldquo", 0x201C}, 
  {"rdquo", 0x201D}, {"bdquo", 0x201E}, {"dagger", 0x2020}, {"Dagger", 0x2021}, {"bull", 0x2022}, {"hellip", 0x2026}, 
  {"permil", 0x2030}, {"prime", 0x2032}, {"Prime", 0x2033}, {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"oline", 0x203E}, 
  {"frasl", 0x2044}, {"euro", 0x20AC}, {"image", 0x2111}, {"weierp", 0x2118}, {"real", 0x211C}, {"trade", 0x2122}, 
  {"alefsym", 0x2135}, {"larr", 0x2190}, {"uarr", 0x2191}, {"rarr", 0x2192}, {"darr", 0x2193}, {"harr", 0x2194}, 
  {"crarr", 0x21B5}, {"lArr", 0x21D0}, {"uArr", 0x21D1}, {"rArr", 0x21D2}, {"dArr", 0x21D3}, {"hArr", 0x21D4}, 
  {"forall", 0x2200}, {"part", 0x2202}, {"exist", 0x2203}, {"empty", 0x2205}, {"nabla", 0x2207}, {"isin", 0x2208}, 
  {"notin", 0x2209}, {"ni", 0x220B}, {"prod", 0x220F}, {"sum", 0x2211}, {"minus", 0x2212}, {"lowast", 0x2217}, 
  {"radic", 0x221A}, {"prop", 0x221D}, {"infin", 0x221E}, {"ang", 0x2220}, {"and", 0x2227}, {"or", 0x2228}, 
  {"cap", 0x2229}, {"cup", 0x222A}, {"int", 0x222B}, {"there4", 0x2234}, {"sim", 0x223C}, {"cong", 0x2245}, 
  {"asymp", 0x2248}, {"ne", 0x2260}, {"equiv", 0x2261}, {"le", 0x2264}, {"ge", 0x2265}, {"sub", 0x2282}, 
  {"sup", 0x2283}, {"nsub", 0x2284}, {"sube", 0x2286}, {"supe", 0x2287}, {"oplus", 0x2295}, {"otimes", 0x2297}, 
  {"perp", 0x22A5}, {"sdot", 0x22C5}, {"lceil", 0x2308}, {"rceil", 0x2309}, {"lfloor", 0x230A}, {"rfloor", 0x230B}, 
  {"lang", 0x2329}, {"rang", 0x232A}, {"loz", 0x25CA}, {"spades", 0x2660}, {"clubs", 0x2663}, {"hearts", 0x2665}, 
  {"diams", 0x2666},     };
    std::unordered_map<std::string_view, uint32_t> m;
    for (const auto& [n, v] : entries) m.emplace(n, v);
    return m;
  }();
  const auto it = table.find(name);
  return it == table.end() ? 0 : it->second;
}

// Attributes that stand for their own name when given no value.
bool IsBooleanAttribute(std::string_view name) {
  for (const char* b : {"checked", "compact", "declare", "defer", "disabled", "ismap", "multiple", "nohref", "noresize",
                        "noshade", "nowrap", "readonly", "selected"})
    if (name == b) return true;
  return false;
}

// What the tree builder knows of a tag.
struct TagInfo {
  bool known = false;  // one of HTML 4's
  bool empty = false;  // never has content (BR, IMG, ...)
  bool raw = false;    // SCRIPT, STYLE: raw text up to their end tag
  uint8_t rank = 0;    // an end tag closes only elements of its rank or lower (index in kRanks)
  int16_t index = -1;  // in the table of elements a start tag closes
  uint32_t local = 0;  // 1 + the name without its namespace prefix; 0 until asked
};

constexpr int kRanks[] = {100, 150, 160, 170, 180, 190, 200, 220};
constexpr size_t kRankCount = std::size(kRanks);

// For each element, the start tags that close it when it is the current element: a new
// paragraph closes an open one, a cell the cell before it, and so on.
const std::pair<const char*, const char*> kClosedBy[] = {
      {"a", "a fieldset table td th"},
      {"address", "dd dl dt form li ul"},
      {"b", "center p td th"},
      {"big", "p"},
      {"caption", "col colgroup tbody tfoot thead tr"},
      {"colgroup", "colgroup tbody tfoot thead tr"},
      {"dd", "dt"},
      {"dir", "dd dl dt form ul"},
      {"dl", "form li"},
      {"dt", "dd dl"},
      {"font", "center td th"},
      {"form", "form"},
      {"h1", "fieldset form li p table"},
      {"h2", "fieldset form li p table"},
      {"h3", "fieldset form li p table"},
      {"h4", "fieldset form li p table"},
      {"h5", "fieldset form li p table"},
      {"h6", "fieldset form li p table"},
      {"head", "a abbr acronym address b bdo big blockquote body br center cite code dd dfn dir div dl dt em fieldset font form frameset h1 h2 h3 h4 h5 h6 hr i iframe img kbd li listing map menu ol p pre q s samp small span strike strong sub sup table tt u ul var xmp"},
      {"i", "center p td th"},
      {"legend", "fieldset"},
      {"li", "li"},
      {"listing", "dd dl dt fieldset form li table ul"},
      {"menu", "dd dl dt form ul"},
      {"ol", "form ul"},
      {"option", "optgroup option"},
      {"p", "address blockquote body caption center col colgroup dd dir div dl dt fieldset form frameset h1 h2 h3 h4 h5 h6 head hr li listing menu ol p pre table tbody td tfoot th title tr ul xmp"},
      {"pre", "dd dl dt fieldset form li table ul"},
      {"s", "p"},
      {"script", "noscript"},
      {"small", "p"},
      {"span", "td th"},
      {"strike", "p"},
      {"style", "body frameset"},
      {"tbody", "tbody tfoot"},
      {"td", "tbody td tfoot th tr"},
      {"tfoot", "tbody"},
      {"th", "tbody td tfoot th tr"},
      {"thead", "tbody tfoot"},
      {"title", "body frameset"},
      {"tr", "tbody tfoot tr"},
      {"tt", "p"},
      {"u", "p td th"},
      {"ul", "address form menu ol pre"},
      {"xmp", "dd dl dt fieldset form li table ul"},
};

// The page's tokens, read once, front to back, each where the last one ended, and the tree
// built from them as they come. This is the one reading of the page: what is bounded is what
// builds the tree.
//
// What each token may cost at most (n: its bytes):
// - a text, comment, doctype, processing instruction: O(n);
// - a character reference: O(n), one hash look-up;
// - a start tag: O(n) to read, one hash look-up per name kept (at most kMaxNames distinct
//   names); each attribute past kMaxStartTagAttributes is read and dropped unlooked-up; a
//   repeated attribute is found by a mark per name, not by comparing with the others; the
//   elements it closes by one look at a short table each; O(1) to push, the checks of the
//   implied HTML, HEAD and BODY by counts, not by a search of the open elements;
// - an end tag: O(n) to read, O(1) to find the element it closes (the open positions of each
//   name are kept) and to decide whether an element of higher rank stands above it (each
//   open element keeps, per rank, the highest one above that rank at or below it);
// - closing elements: each element is closed at most once, so every close is paid for by the
//   start tag that opened it.
// - the text of SCRIPT or STYLE: O(n), one search for its end tag.
// At kMaxOpenElements open elements, the half opened first leave the stack (Retire, O(1) a
// push over the pushes between two): the stack stays bounded, the tree keeps every element
// where the page put it, and what is open last keeps its structure at any depth.
// HtmlTree::steps counts this work; the tests bound it by the page's size.
//
// How the tree is repaired follows libxml2's forgiving HTML parser, so that pages keep
// the text they always gave: implied HTML, HEAD, BODY and P; elements a start tag closes
// (kClosedBy); an end tag closes the elements above its own unless one of higher rank
// stands there; misplaced HTML, HEAD and BODY tags are dropped (with their end tags); texts
// of blanks where markup may not hold text stay as they are.
class Parser {
 public:
  // A NUL ends the page where markup may start; inside a text it reads as a blank.
  Parser(HtmlTree& tree, std::string_view page) : tree_(tree), s_(page) {
    tree_.nodes.emplace_back().kind = HtmlNode::Document;
    for (const char* n : {"area", "base", "basefont", "br", "col", "frame", "hr", "img", "input", "isindex", "link",
                          "meta", "param"})
      Info(Intern(n)).empty = true;
    Info(Intern("script")).raw = true;
    Info(Intern("style")).raw = true;
    const std::pair<const char*, int> ranks[] = {{"div", 150},   {"td", 160},    {"th", 160},   {"tr", 170},
                                                 {"thead", 180}, {"tbody", 180}, {"tfoot", 180}, {"table", 190},
                                                 {"head", 200},  {"body", 200},  {"html", 220}};
    for (const auto& [n, r] : ranks)
      Info(Intern(n)).rank = static_cast<uint8_t>(std::find(std::begin(kRanks), std::end(kRanks), r) - std::begin(kRanks));
    int16_t next = 0;
    for (const auto& [old, closers] : kClosedBy) Info(Intern(old)).index = next++;
    closedBy_.resize(static_cast<size_t>(next));
    for (const auto& [old, closers] : kClosedBy) {
      auto& set = closedBy_[static_cast<size_t>(Info(Intern(old)).index)];
      std::string_view rest = closers;
      while (!rest.empty()) {
        const size_t blank = rest.find(' ');
        set.push_back(Intern(rest.substr(0, blank)));
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
      }
    }
    html_ = Intern("html");
    head_ = Intern("head");
    body_ = Intern("body");
    pTag_ = Intern("p");
    meta_ = Intern("meta");
  }

  void Run() {
    Prologue();
    Content();
  }

 private:
  // What a node's last child is, as far as a following text cares.
  enum Last : unsigned char { kNone, kElement, kText, kRawText, kOther };
  struct Open {
    int index;      // -1: not kept (the array is full); nothing under it is kept either
    int lastChild;  // its last child, -1 when none
    Last last;
  };

  // ---- reading ----
  // Where the next NUL is, at or after p_ (the page's size when none): p_ only grows, so
  // each byte is looked at once.
  size_t NextNul() {
    if (nul_ < p_ || nul_ == kUnknown) {
      nul_ = s_.find('\0', p_);
      if (nul_ == std::string_view::npos) nul_ = s_.size();
    }
    return nul_;
  }
  bool AtEnd() const { return p_ >= s_.size() || s_[p_] == '\0'; }
  char Cur() const { return p_ < s_.size() ? s_[p_] : '\0'; }
  char At(size_t k) const { return p_ + k < s_.size() ? s_[p_ + k] : '\0'; }
  void SkipBlanks() {
    while (p_ < s_.size() && IsBlank(s_[p_])) ++p_;
  }
  bool StartsNoCase(size_t at, std::string_view lower) const {
    return at + lower.size() <= s_.size() && EqualsLowerAscii(lower, s_.substr(at, lower.size()));
  }
  bool AtComment() const { return Cur() == '<' && At(1) == '!' && At(2) == '-' && At(3) == '-'; }
  bool AtDoctype() const { return Cur() == '<' && At(1) == '!' && StartsNoCase(p_ + 2, "doctype"); }

  // A tag or attribute name at p_ (lower-cased, at most kMaxNameBytes); "" when none starts there.
  std::string_view ReadName() {
    if (!IsNameStart(Cur())) return {};
    const size_t start = p_, stop = std::min(s_.size(), p_ + kMaxNameBytes);
    while (p_ < stop && IsNameChar(s_[p_])) ++p_;
    return Lower(s_.substr(start, p_ - start));
  }
  std::string_view Lower(std::string_view name) {
    if (!std::any_of(name.begin(), name.end(), IsAsciiUpper)) return name;
    lower_.assign(name);
    for (char& c : lower_) c = LowerAscii(c);
    return lower_;
  }
  // An XML name (a doctype's, a processing instruction's target, a reference's): its length
  // at p_, 0 for none. Beyond ASCII, the letters of the common scripts and the kana marks.
  size_t XmlNameLength() const {
    size_t q = p_;
    while (q < s_.size()) {
      const char c = s_[q];
      if (IsAsciiLetter(c) || c == '_' || c == ':' || (q > p_ && (IsDigit(c) || c == '.' || c == '-'))) {
        ++q;
        continue;
      }
      if (static_cast<unsigned char>(c) < 0x80) break;
      size_t len = 0;
      const uint32_t code = CodeAt(s_, q, len);
      const bool mark = code == 0x3099 || code == 0x309A || code == 0x309D || code == 0x309E || code == 0x30FC ||
                        code == 0x30FD || code == 0x30FE || code == 0x3005 || code == 0xB7;
      if (!IsWideLetter(code) && !(q > p_ && mark)) break;
      q += len;
    }
    return q - p_;
  }

  // ---- the document's start ----
  void Prologue() {
    SkipBlanks();
    CommentsAndInstructions();
    if (AtDoctype()) Doctype();
    SkipBlanks();
    CommentsAndInstructions();
  }
  void CommentsAndInstructions() {
    while (AtComment() || (Cur() == '<' && At(1) == '?')) {
      if (AtComment()) Comment();
      if (Cur() == '<' && At(1) == '?') Instruction();
      SkipBlanks();
    }
  }

  // "<!--" to the first "-->" or "--!>" after it; unterminated: the rest of the page.
  void Comment() {
    const size_t open = p_ + 4;
    size_t end = std::string_view::npos;
    for (size_t k = s_.find("--", open); k != std::string_view::npos && k + 2 < s_.size(); k = s_.find("--", k + 1)) {
      ++tree_.steps;
      if (s_[k + 2] == '>') {
        end = k + 3;
        break;
      }
      if (s_[k + 2] == '!' && k + 3 < s_.size() && s_[k + 3] == '>') {
        end = k + 4;
        break;
      }
    }
    if (end == std::string_view::npos) {  // a NUL inside ends nothing
      p_ = s_.size();
      return;
    }
    p_ = end;
    Other();
  }

  // "<?" and a target up to ">"; without a target the two bytes are dropped.
  void Instruction() {
    p_ += 2;
    const size_t target = XmlNameLength();
    if (target == 0) return;
    const size_t gt = s_.find('>', p_ + target);
    if (gt == std::string_view::npos) {  // a NUL inside ends nothing
      p_ = s_.size();
      return;
    }
    p_ = gt + 1;
    Other();
  }

  // A quoted literal at p_ (to its quote; unterminated: the rest); false when none starts here.
  bool Literal(std::string_view* value) {
    const char q = Cur();
    if (q != '"' && q != '\'') return false;
    const size_t close = s_.find(q, p_ + 1);
    if (close == std::string_view::npos || NextNul() < close) {
      p_ = s_.size();
      return true;
    }
    if (value) *value = s_.substr(p_ + 1, close - p_ - 1);
    p_ = close + 1;
    return true;
  }

  // "<!DOCTYPE", a name, then PUBLIC or SYSTEM and their quoted literals (a ">" inside them
  // ends nothing), then anything up to ">".
  void Doctype() {
    p_ += 9;
    SkipBlanks();
    p_ += XmlNameLength();
    SkipBlanks();
    std::string_view publicId;
    bool hasPublic = false;
    if (StartsNoCase(p_, "system")) {
      p_ += 6;
      SkipBlanks();
      Literal(nullptr);
    } else if (StartsNoCase(p_, "public")) {
      p_ += 6;
      SkipBlanks();
      hasPublic = Literal(&publicId);
      SkipBlanks();
      Literal(nullptr);
    }
    const size_t gt = s_.find('>', std::min(p_, s_.size()));
    p_ = gt == std::string_view::npos || NextNul() < gt ? s_.size() : gt + 1;
    if (!doctype_) {
      doctype_ = true;
      const bool pubidChars = std::all_of(publicId.begin(), publicId.end(), [](char c) {
        return IsAsciiLetter(c) || IsDigit(c) || std::string_view(" \r\n-'()+,./:=?;!*#@$_%").find(c) != std::string_view::npos;
      });
      strictBody_ = hasPublic && pubidChars &&
                    (EqualsLowerAscii("-//w3c//dtd html 4.01//en", publicId) ||
                     EqualsLowerAscii("-//w3c//dtd html 4//en", publicId));
    }
  }

  // ---- the content ----
  void Content() {
    int current = Top();  // the element the last tag left current, as the raw text sees it
    size_t currentDepth = stack_.size();
    for (;;) {
      ++tree_.steps;
      if (AtEnd()) break;
      if (Cur() == '<' && At(1) == '/') {
        if (EndTag() && (current >= 0 || stack_.empty())) {
          current = Top();
          currentDepth = stack_.size();
        }
        continue;
      }
      if (Cur() == '<' && (IsAsciiLetter(At(1)) || At(1) == '_' || At(1) == ':')) {
        // A start tag that closes the current element closes it before anything else.
        const size_t at = p_;
        ++p_;
        const uint32_t name = Intern(ReadName());
        nameEnd_ = p_;
        nameId_ = name;
        p_ = at;
        if (!stack_.empty() && Closes(name, stack_.back().name)) {
          AutoClose(name);
          continue;
        }
      }
      if (!stack_.empty() && currentDepth >= stack_.size() && current != Top()) {
        current = Top();
        currentDepth = stack_.size();
        continue;
      }
      if (current >= 0 && Info(static_cast<uint32_t>(current)).raw) {
        RawText(static_cast<uint32_t>(current));
        continue;
      }
      if (AtDoctype()) Doctype();
      if (AtComment()) {
        Comment();
      } else if (Cur() == '<' && At(1) == '?') {
        Instruction();
      } else if (Cur() == '<' && IsAsciiLetter(At(1))) {
        StartTag();
        current = Top();
        currentDepth = stack_.size();
      } else if (Cur() == '<') {
        Text("<", false);
        ++p_;
      } else if (Cur() == '&') {
        Reference();
      } else if (!AtEnd()) {
        CharData();
      }
    }
  }

  // The text of SCRIPT or STYLE: everything up to "</" and its name (in any case).
  void RawText(uint32_t name) {
    const std::string_view n = tree_.names[name];
    size_t q = p_;
    for (;;) {
      ++tree_.steps;
      q = s_.find("</", q);
      if (q == std::string_view::npos || StartsNoCase(q + 2, n)) break;
      ++q;
    }
    const size_t end = std::min(q == std::string_view::npos ? s_.size() : q, s_.size());
    const std::string_view raw = Clean(s_.substr(p_, end - p_));
    p_ = end;
    AddText(raw, kRawText);
  }

  // A text up to the next "<" or "&"; a text of blanks where markup may not hold text is
  // kept as it is, any other opens a paragraph where no element but HTML or HEAD holds it.
  void CharData() {
    const size_t start = p_;
    while (p_ < s_.size() && s_[p_] != '<' && s_[p_] != '&') ++p_;
    const std::string_view run = Clean(s_.substr(start, p_ - start));
    if (run.empty()) return;
    const bool blanks = std::all_of(run.begin(), run.end(), IsBlank);
    if (!(blanks && (AtEnd() || Cur() == '<') &&
          (stack_.empty() || Top() == static_cast<int>(html_) || Top() == static_cast<int>(head_) ||
           (Top() == static_cast<int>(body_) && strictBody_))))
      CheckParagraph();
    AddText(run, kText);
  }

  // The text without the characters XML has not (controls, U+FFFE, U+FFFF); a NUL is a blank.
  std::string_view Clean(std::string_view run) {
    const auto bad = [&run](size_t i) -> size_t {  // the length of the bad character at i, 0 when good
      const auto b = static_cast<unsigned char>(run[i]);
      if (b < 0x20) return b != '\t' && b != '\n' && b != '\r' ? 1 : 0;
      if (b == 0xEF && i + 2 < run.size() && static_cast<unsigned char>(run[i + 1]) == 0xBF &&
          (static_cast<unsigned char>(run[i + 2]) == 0xBE || static_cast<unsigned char>(run[i + 2]) == 0xBF))
        return 3;
      return 0;
    };
    size_t i = 0;
    while (i < run.size() && bad(i) == 0) ++i;
    if (i == run.size()) return run;
    clean_.assign(run.substr(0, i));
    while (i < run.size()) {
      const size_t n = bad(i);
      if (n == 0) {
        clean_ += run[i++];
        continue;
      }
      if (run[i] == '\0') clean_ += ' ';
      i += n;
    }
    return clean_;
  }

  void Text(std::string_view bytes, bool paragraph) {
    if (paragraph) CheckParagraph();
    AddText(bytes, kText);
  }

  // "&#...;", "&#x...;" or "&name;": the character, else what was written (an invalid
  // number gives nothing).
  void Reference() {
    if (At(1) == '#') {
      const uint32_t c = CharReference();
      if (c == 0) return;
      std::string out;
      AppendUtf8(out, c);
      Text(out, true);
      return;
    }
    std::string_view name;
    const uint32_t c = NamedReferenceAt(name);
    if (c == 0) {
      Text("&", true);
      AddText(name, kText);
      return;
    }
    std::string out;
    AppendUtf8(out, c);
    Text(out, true);
  }

  // At "&" (not "&#"): reads the name after it (an XML name: letters of any script).
  // Returns its character when the name is known and ";" follows (read too), else 0.
  uint32_t NamedReferenceAt(std::string_view& name) {
    ++p_;
    const size_t start = p_;
    p_ += XmlNameLength();
    name = s_.substr(start, p_ - start);
    const uint32_t c = !name.empty() && Cur() == ';' ? NamedReference(name) : 0;
    if (c != 0) ++p_;
    return c;
  }

  // At "&#": the number (0 when it is no character), read up to ";" or a non-digit.
  uint32_t CharReference() {
    p_ += 2;
    const bool hex = Cur() == 'x' || Cur() == 'X';
    if (hex) ++p_;
    uint32_t value = 0;
    while (p_ < s_.size() && s_[p_] != ';') {
      const char c = s_[p_];
      int digit = -1;
      if (IsDigit(c)) digit = c - '0';
      else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) break;
      if (value < 0x110000) value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
      ++p_;
    }
    if (Cur() == ';') ++p_;
    return IsXmlChar(value) ? value : 0;
  }

  // An attribute value up to stop (a quote; 0: a blank or ">"), references decoded; a
  // reference to no character ends what is kept of it.
  void AttributeValue(char stop, std::string& out) {
    bool cut = false;
    while (p_ < s_.size() && s_[p_] != '\0' && s_[p_] != stop) {
      const char c = s_[p_];
      if (stop == 0 && (c == '>' || IsBlank(c))) break;
      if (c != '&') {
        if (!cut) out += c;
        ++p_;
        continue;
      }
      if (At(1) == '#') {
        const uint32_t v = CharReference();
        if (v == 0) cut = true;
        if (!cut) AppendUtf8(out, v);
        continue;
      }
      std::string_view name;
      const uint32_t v = NamedReferenceAt(name);
      if (v != 0) {
        if (!cut) AppendUtf8(out, v);
      } else if (!cut) {
        out += '&';
        out += name;
      }
    }
  }

  // "<name", attributes, then ">" or "/>".
  void StartTag() {
    ++p_;
    uint32_t name;
    if (nameEnd_ > p_) {  // the content loop has just read it
      p_ = nameEnd_;
      name = nameId_;
    } else {
      name = Intern(ReadName());
    }
    nameEnd_ = 0;
    AutoClose(name);
    CheckImplied(name);
    bool discard = false;
    if (!stack_.empty() && name == html_) discard = true;
    if (stack_.size() != 1 && name == head_) discard = true;
    if (name == body_ && OpenCount(body_) > 0) discard = true;
    if (discard) ++discarded_;

    // The attributes: the first of each name, at most kMaxStartTagAttributes of them.
    const uint32_t firstAttribute = static_cast<uint32_t>(tree_.attributes.size());
    uint32_t kept = 0;
    ++tagStamp_;
    SkipBlanks();
    while (!AtEnd() && Cur() != '>' && !(Cur() == '/' && At(1) == '>')) {
      ++tree_.steps;
      const std::string_view attribute = ReadName();
      if (attribute.empty()) {
        while (!AtEnd() && !IsBlank(Cur()) && Cur() != '>' && !(Cur() == '/' && At(1) == '>')) ++p_;
        SkipBlanks();
        continue;
      }
      // Past the cap an attribute is read, not kept: its name is not even looked up.
      const bool full = kept >= kMaxStartTagAttributes || discard;
      const uint32_t id = full ? 0 : Intern(attribute);
      value_.clear();
      bool hasValue = false;
      SkipBlanks();
      if (Cur() == '=') {
        ++p_;
        SkipBlanks();
        hasValue = true;
        if (Cur() == '"' || Cur() == '\'') {
          const char q = Cur();
          ++p_;
          AttributeValue(q, value_);
          if (Cur() == q) ++p_;
        } else {
          AttributeValue(0, value_);
        }
      }
      if (stamp_.size() <= id) stamp_.resize(tree_.names.size(), 0);
      if (!full && stamp_[id] != tagStamp_) {
        stamp_[id] = tagStamp_;
        ++kept;
        HtmlAttribute a;
        a.name = id;
        a.begin = static_cast<uint32_t>(std::min<size_t>(tree_.values.size(), UINT32_MAX));
        if (hasValue)
          tree_.values += value_;
        else if (IsBooleanAttribute(tree_.names[id]))
          tree_.values += tree_.names[id];
        a.size = static_cast<uint32_t>(std::min<size_t>(tree_.values.size() - a.begin, UINT32_MAX));
        tree_.attributes.push_back(a);
      }
      SkipBlanks();
    }
    if (kept > 0) tree_.attributes.back().last = 1;
    if (!discard) Push(name, kept > 0 ? firstAttribute : HtmlNode::kNoAttributes);
    if (stack_.empty()) {
      if (Cur() == '>') ++p_;
      return;
    }
    if (Cur() == '/' && At(1) == '>') {
      p_ += 2;
      Pop(true);
      return;
    }
    if (Cur() != '>') {
      Pop(false);  // the page ended inside the tag
      return;
    }
    ++p_;
    if (Info(stack_.back().name).empty) Pop(true);
  }

  // "</name", anything up to ">". Returns whether it closed its element.
  bool EndTag() {
    p_ += 2;
    const std::string_view read = ReadName();
    if (read.empty()) return false;
    const auto known = ids_.find(read);
    SkipBlanks();
    if (Cur() != '>') {
      const size_t gt = s_.find('>', p_);
      p_ = gt == std::string_view::npos || NextNul() < gt ? NextNul() : gt;
    }
    if (Cur() == '>') ++p_;
    if (known == ids_.end()) return false;
    const uint32_t name = known->second;
    if (discarded_ > 0 && (name == html_ || name == body_ || name == head_)) {
      --discarded_;
      return false;
    }
    if (OpenCount(name) == 0) return false;
    const int at = positions_[name].back();
    // An element of higher rank above it keeps the end tag from closing anything.
    if (stack_.back().higher[Info(name).rank] > at) return false;
    while (static_cast<int>(stack_.size()) > at + 1) Pop(true);
    Pop(true);
    return true;
  }

  // ---- the open elements ----
  struct Entry {
    uint32_t name;
    // For each rank, the highest position at or below this entry of an element of a higher rank; -1 when none.
    std::array<int, kRankCount> higher;
  };

  int Top() const { return stack_.empty() ? -1 : static_cast<int>(stack_.back().name); }
  size_t OpenCount(uint32_t name) const { return name < positions_.size() ? positions_[name].size() : 0; }

  bool Closes(uint32_t newName, uint32_t open) {
    const int16_t index = Info(open).index;
    if (index < 0) return false;
    const auto& set = closedBy_[static_cast<size_t>(index)];
    tree_.steps += set.size();
    return std::find(set.begin(), set.end(), newName) != set.end();
  }
  void AutoClose(uint32_t name) {
    while (!stack_.empty() && Closes(name, stack_.back().name)) Pop(true);
  }

  // HTML opens first; HEAD for what belongs there before anything else, BODY for the rest.
  void CheckImplied(uint32_t name) {
    if (name == html_) return;
    if (stack_.empty()) Push(html_);
    if (name == body_ || name == head_) return;
    const std::string_view n = tree_.names[name];
    if (stack_.size() <= 1 && (n == "script" || n == "style" || n == "meta" || n == "link" || n == "title" || n == "base")) {
      if (sawHead_ || sawBody_) return;
      Push(head_);
    } else if (n != "noframes" && n != "frame" && n != "frameset") {
      if (sawBody_ || OpenCount(body_) > 0 || OpenCount(head_) > 0) return;
      Push(body_);
    }
  }

  // Text where no element, or only HTML or HEAD, holds it opens a paragraph.
  void CheckParagraph() {
    if (!stack_.empty() && Top() != static_cast<int>(html_) && Top() != static_cast<int>(head_)) return;
    AutoClose(pTag_);
    CheckImplied(pTag_);
    Push(pTag_);
  }

  void Push(uint32_t name, uint32_t firstAttribute = HtmlNode::kNoAttributes) {
    // Past the bound the current element closes first: the depth stays bounded.
    ++tree_.steps;
    if (stack_.size() >= kMaxOpenElements) Retire();
    if (name == head_) sawHead_ = true;
    if (name == body_) sawBody_ = true;
    Entry e{name, {}};
    const int index = static_cast<int>(stack_.size());
    if (stack_.empty())
      e.higher.fill(-1);
    else
      e.higher = stack_.back().higher;
    for (size_t r = 0; r < Info(name).rank; ++r) e.higher[r] = index;
    stack_.push_back(e);
    if (positions_.size() <= name) positions_.resize(tree_.names.size());
    positions_[name].push_back(index);
    Start(name, firstAttribute);
  }
  // Takes the half of the open elements above HTML and BODY that were opened first off the
  // stack: they stay in the tree, around what is open, and close with the first of them
  // left open; an end tag no longer finds them. What was opened last keeps its structure
  // (a table's rows and cells, a link around its text). Done once per kRetired pushes, its
  // cost is a few steps per element.
  void Retire() {
    constexpr size_t kKept = 2;
    constexpr size_t kRetired = kMaxOpenElements / 2;
    const size_t hi = kKept + kRetired;
    ++mark_;
    for (size_t i = kKept; i < stack_.size(); ++i) {
      const uint32_t name = stack_[i].name;
      if (seen_.size() <= name) seen_.resize(tree_.names.size(), 0);
      if (seen_[name] == mark_) continue;
      seen_[name] = mark_;
      std::vector<int>& at = positions_[name];
      const auto from = std::lower_bound(at.begin(), at.end(), static_cast<int>(kKept));
      const auto to = std::lower_bound(from, at.end(), static_cast<int>(hi));
      for (auto it = to; it != at.end(); ++it) *it -= static_cast<int>(kRetired);
      at.erase(from, to);
    }
    tree_.steps += stack_.size();
    stack_.erase(stack_.begin() + kKept, stack_.begin() + static_cast<std::ptrdiff_t>(hi));
    open_.erase(open_.begin() + kKept, open_.begin() + static_cast<std::ptrdiff_t>(hi));
    for (size_t i = kKept; i < stack_.size(); ++i) {
      stack_[i].higher = stack_[i - 1].higher;
      for (size_t r = 0; r < Info(stack_[i].name).rank; ++r) stack_[i].higher[r] = static_cast<int>(i);
    }
  }

  // reported: false when the page ended inside the element's start tag (nothing follows).
  void Pop(bool reported) {
    ++tree_.steps;
    positions_[stack_.back().name].pop_back();
    stack_.pop_back();
    if (reported) End();
  }

  // ---- names ----
  // Each name once. Past kMaxNames distinct names (a real page has a few hundred) every new
  // one is the same "?", a name no tag can have: a page of millions of made-up names keeps
  // its memory and its time; its made-up elements stay elements, matched by that name.
  uint32_t Intern(std::string_view name) {
    // Most pages use a few names again and again: a small cache by length and ends first.
    const size_t slot = name.empty() ? 0
                                     : (name.size() * 131 + static_cast<unsigned char>(name.front()) * 31 +
                                        static_cast<unsigned char>(name.back())) % kRecent;
    const uint32_t recent = recent_[slot];
    if (recent < tree_.names.size() && tree_.names[recent] == name) return recent;
    const uint32_t id = Find(name);
    recent_[slot] = id;
    return id;
  }
  uint32_t Find(std::string_view name) {
    const auto it = ids_.find(name);
    if (it != ids_.end()) return it->second;
    if (ids_.size() >= kMaxNames && name != "?") return Find("?");
    const auto id = static_cast<uint32_t>(tree_.names.size());
    tree_.names.emplace_back(name);
    ids_.emplace(std::string(name), id);
    return id;
  }
  TagInfo& Info(uint32_t name) {
    if (info_.size() <= name) info_.resize(tree_.names.size());
    return info_[name];
  }

  // ---- the tree ----
  // Where each node goes, as libxml2's tree builder puts it:
  // - a text joins the previous child when that is a text of the same kind (a text or the
  //   raw text of SCRIPT and STYLE), else it starts a new node; text with no open element is
  //   dropped;
  // - an element opened with none open goes under the document's first child when that is
  //   an element and there is no doctype, else under the document.
  int Link(int parent, int& lastChild, HtmlNode node) {
    if (parent < 0 || tree_.nodes.size() >= static_cast<size_t>(INT_MAX)) return -1;
    const int index = static_cast<int>(tree_.nodes.size());
    node.parent = parent;
    // A node's first child is always made right after it: a node takes children only while
    // it is the current one, and the closed first element only when it has one already or
    // nothing was made after it.
    if (lastChild < 0 && index != parent + 1) return -1;
    if (lastChild < 0)
      tree_.nodes[static_cast<size_t>(parent)].hasChild = 1;
    else
      tree_.nodes[static_cast<size_t>(lastChild)].nextSibling = index;
    lastChild = index;
    tree_.nodes.push_back(node);
    return index;
  }

  void Start(uint32_t name, uint32_t firstAttribute) {
    HtmlNode node;
    node.kind = HtmlNode::Element;
    node.name = LocalName(name);
    node.begin = firstAttribute;
    Open open{-1, -1, kNone};
    if (!open_.empty()) {
      Open& parent = open_.back();
      open.index = Link(parent.index, parent.lastChild, node);
      parent.last = kElement;
    } else if (doctype_) {
      open.index = Link(0, documentLast_, node);  // beside the doctype
    } else if (documentFirst_ == kNone) {
      open.index = Link(0, documentLast_, node);
      documentFirst_ = kElement;
      root_ = open.index;
    } else if (documentFirst_ == kElement) {
      open.index = Link(root_, rootLast_, node);  // into the closed first element
    } else {
      open.index = Link(0, documentLast_, node);  // beside a leading comment
    }
    open_.push_back(open);
  }

  // The name without a namespace prefix ("o:p" is "p"), unless the name starts or ends at
  // its first colon; what the open elements are matched by keeps it.
  uint32_t LocalName(uint32_t name) {
    TagInfo& info = Info(name);
    if (info.local == 0) {
      const std::string_view n = tree_.names[name];
      const size_t colon = n.find(':');
      const bool split = colon != std::string_view::npos && colon != 0 && colon + 1 != n.size();
      Info(name).local = split ? Intern(std::string(n.substr(colon + 1))) + 1 : name + 1;
    }
    return Info(name).local - 1;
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

  void AddText(std::string_view bytes, Last kind) {
    if (open_.empty() || bytes.empty()) return;  // text outside any element is dropped
    Open& parent = open_.back();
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

  // Appends to the text of node at; each text ends at a NUL.
  void AppendText(int at, std::string_view bytes) {
    HtmlNode& n = tree_.nodes[static_cast<size_t>(at)];
    if (tree_.text.size() + bytes.size() + 1 > UINT32_MAX) return;
    if (at != lastText_) {
      lastText_ = at;
      if (n.begin != TextEnd()) {
        // Only the text written last grows; should another ever do, it moves to the end.
        const std::string copy(tree_.text.c_str() + n.begin);
        n.begin = TextEnd();
        tree_.text += copy;
      }
      tree_.text += '\0';
    }
    tree_.text.pop_back();
    tree_.text += bytes;
    tree_.text += '\0';
  }

  static constexpr size_t kUnknown = SIZE_MAX;
  static constexpr size_t kMaxNames = 1 << 16;
  static constexpr size_t kRecent = 64;
  std::array<uint32_t, kRecent> recent_ = [] {
    std::array<uint32_t, kRecent> a{};
    a.fill(UINT32_MAX);
    return a;
  }();

  HtmlTree& tree_;
  std::string_view s_;
  size_t p_ = 0;
  size_t nul_ = kUnknown;
  std::string lower_, value_, clean_;
  size_t nameEnd_ = 0;   // where the start tag's name read by the content loop ends
  uint32_t nameId_ = 0;  // and that name

  std::unordered_map<std::string, uint32_t, StringHash, std::equal_to<>> ids_;
  std::vector<TagInfo> info_;
  std::vector<std::vector<uint32_t>> closedBy_;
  uint32_t html_ = 0, head_ = 0, body_ = 0, pTag_ = 0, meta_ = 0;
  std::vector<uint32_t> stamp_;  // by name: the start tag that last gave that attribute
  uint32_t tagStamp_ = 0;

  std::vector<Entry> stack_;
  std::vector<std::vector<int>> positions_;  // by name: where it is open, bottom first
  std::vector<uint32_t> seen_;               // by name: the last Retire that met it
  uint32_t mark_ = 0;
  size_t discarded_ = 0;  // misplaced HTML, HEAD and BODY tags dropped, whose end tags are dropped too
  bool sawHead_ = false, sawBody_ = false;
  bool doctype_ = false;
  bool strictBody_ = false;  // the doctype is HTML 4's strict one: blanks in BODY hold no text

  std::vector<Open> open_;  // the open elements' nodes
  Last documentFirst_ = kNone;
  int root_ = -1;
  int rootLast_ = -1;
  int documentLast_ = -1;
  int lastText_ = -1;  // the text node written last
};

}  // namespace

std::string_view HtmlTree::Name(const HtmlNode& node) const {
  return node.kind == HtmlNode::Element ? std::string_view(names[node.name]) : std::string_view();
}

std::string_view HtmlTree::Text(const HtmlNode& node) const {
  return node.kind == HtmlNode::Text ? std::string_view(text.c_str() + node.begin) : std::string_view();
}

size_t HtmlTree::AttributeCount(const HtmlNode& node) const {
  if (node.kind != HtmlNode::Element || node.begin == HtmlNode::kNoAttributes) return 0;
  size_t i = node.begin;
  while (!attributes[i].last) ++i;
  return i - node.begin + 1;
}

std::string_view HtmlTree::Attribute(const HtmlNode& node, std::string_view name) const {
  if (node.kind != HtmlNode::Element || node.begin == HtmlNode::kNoAttributes) return {};
  for (size_t i = node.begin;; ++i) {
    const HtmlAttribute& a = attributes[i];
    if (EqualsLowerAscii(names[a.name], name)) return std::string_view(values).substr(a.begin, a.size);
    if (a.last) return {};
  }
}

HtmlTree ParseHtmlTree(std::string_view utf8) {
  HtmlTree tree;
  if (utf8.empty() || utf8.size() > kMaxHtmlPageBytes) return tree;
  // An element starts at "<" and a letter, a text at or after one: twice their count is
  // room for the nodes of about any page, so the array seldom has to move. A "<" that
  // starts no tag makes no node, and reserves none.
  size_t tags = 0;
  for (size_t i = 0; i + 1 < utf8.size(); ++i) tags += utf8[i] == '<' && IsAsciiLetter(utf8[i + 1]);
  tree.nodes.reserve(2 * tags + 64);
  tree.text.reserve(utf8.size());
  Parser(tree, utf8).Run();
  tree.ok = true;
  return tree;
}

}  // namespace yomira
