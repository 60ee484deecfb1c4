// The web fetch against a loopback server of the test's own: the dialog's answer, the
// download, the cache files, the captions, the open and the guard against nested opens.
#include "sources/web_fetch.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>

#include "fake_sources_host.h"
#include "platform/atomic_file.h"
#include "platform/datafolder.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

namespace yomira {
namespace {

namespace fs = std::filesystem;
using test::HttpRoute;
using test::HttpTestServer;
using test::SourcesWorld;

// The window as the fetch sees it: the dialog answers from a queue (the proposed text when
// it is empty), captions and input states are recorded, the pump can be scripted.
class FakeWebHost : public WebHost {
 public:
  // Records the proposal and runs the optional hook while the dialog is up. It then answers from
  // the queue front; an empty queue echoes the proposal, and a queued nullopt stands for Cancel.
  std::optional<std::string> PromptUrl(const std::string& proposed) override {
    proposals.push_back(proposed);
    if (whilePrompt) whilePrompt();
    if (answers.empty()) return proposed;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  void SetCaption(const std::string& text) override { captions.push_back(text); }
  void SetInputEnabled(bool enabled) override { inputStates.push_back(enabled); }
  // Counts every pump. A false result from onPump tells the fetch the window has closed; without a
  // hook the window stays open.
  bool PumpEvents() override {
    ++pumps;
    return onPump ? onPump() : true;
  }

  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> proposals, captions;
  std::vector<bool> inputStates;
  // Hooks for re-entry tests: whilePrompt runs inside PromptUrl, and onPump runs inside each event
  // pump.
  std::function<void()> whilePrompt;
  std::function<bool()> onPump;
  int pumps = 0;
};

// One data folder for the process, made before anything asks for it.
const fs::path& Home() {
  // Function-local statics, so the folder is made and YOMIRA_HOME set only on the first call. Both
  // last until the process ends, so every fixture shares one data folder.
  static test::TempDir dir;
  static const bool set = [] { return setenv("YOMIRA_HOME", dir.path().c_str(), 1) == 0; }();
  (void)set;
  return dir.path();
}

class WebFetchTest : public ::testing::Test {
 protected:
  // fetch_ is declared after world_ and web_, so it is built from members that already exist. Each
  // test starts with neither cache file and with a fixed HTTP agent string.
  WebFetchTest() : fetch_(world_.sources, world_.host, web_) {
    EXPECT_EQ(DataFolder(), Home().string());
    fs::remove(HtmlCache());
    fs::remove(TextCache());
    world_.fields.Option.HTTPAgent = "yomira";
  }
  static fs::path HtmlCache() { return Home() / "yomira_web.html"; }
  static fs::path TextCache() { return Home() / "yomira_web.txt"; }
  // Gives both caches known text, so a test can tell which file a fetch replaced, and that a
  // failure replaced neither.
  void SeedCaches() {
    std::ofstream(HtmlCache(), std::ios::binary) << "old html";
    std::ofstream(TextCache(), std::ios::binary) << "old text";
  }
  void ExpectCachesUnchanged() {
    EXPECT_EQ(test::ReadFileBytes(HtmlCache()), "old html");
    EXPECT_EQ(test::ReadFileBytes(TextCache()), "old text");
  }

  // Members are built in this order and destroyed in reverse, so fetch_ goes before the hosts it
  // was given and before the server.
  HttpTestServer server_;
  SourcesWorld world_;
  FakeWebHost web_;
  WebFetch fetch_;
};

// Blanks and control bytes at either end go, DEL included, and everything from the first '#' on is
// dropped. A text that is only a fragment, or only blanks, becomes empty.
TEST(WebFetchText, NormalizeUrl) {
  const std::pair<std::string, std::string> cases[] = {
      {" \t http://h/a#b#c \r\n", "http://h/a"},
      {"#x", ""},
      {"http://h/a", "http://h/a"},
      {"\x7fhttp://h/\x01", "http://h/"},
      {"", ""},
      {"  ", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(WebFetch::NormalizeUrl(in), out) << test::hex(in);
}

// ContentKind trims, ignores case and finds text/html even inside a parameter, ahead of
// text/plain; XHTML and an empty type are neither. CharsetOf needs the whole parameter name in any
// case, allows blanks around '=', strips quotes, and gives empty when the value is missing.
TEST(WebFetchText, ContentKindAndCharset) {
  const std::pair<std::string, TWebContentKind> kinds[] = {
      {"text/html; charset=x", wcHtml}, {" TEXT/HTML ", wcHtml}, {"text/plain", wcText},
      {"application/xhtml+xml", wcOther}, {"", wcOther},          {"text/plain; x=text/html", wcHtml},
  };
  for (const auto& [type, kind] : kinds) EXPECT_EQ(WebFetch::ContentKind(type), kind) << type;
  const std::pair<std::string, std::string> charsets[] = {
      {"text/html; charset=Shift_JIS", "Shift_JIS"}, {"text/plain;charset=\"UTF-8\"", "UTF-8"},
      {"text/plain; CHARSET = euc-jp ; x=y", "euc-jp"}, {"text/plain; xcharset=utf-8", ""},
      {"text/plain", ""},                             {"text/plain; charset=", ""},
  };
  for (const auto& [type, charset] : charsets) EXPECT_EQ(WebFetch::CharsetOf(type), charset) << type;
}

// The host is percent-decoded and lower-cased, without user info, port or IPv6 brackets. A text
// without a scheme gives empty.
TEST(WebFetchText, HostOfUrl) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://ex%61mple.com/x", "example.com"}, {"http://u:p@h:8080/p", "h"}, {"http://[::1]:80/", "::1"},
      {"HTTP://Example.COM/", "example.com"},    {"example.com/x", ""},       {"", ""},
  };
  for (const auto& [url, host] : cases) EXPECT_EQ(WebFetch::HostOfUrl(url), host) << url;
}

TEST(WebFetchText, RandomTextsNeverBreakTheParsers) {
  std::mt19937 rng(22);
  const std::string alphabet = std::string("http:/#%@[]:;=\" \t\r\nabcHTMLcharset") + '\x7f' + '\x01' + "\xe3\x81\x82";
  // 3000 texts of 0 to 39 bytes; seven bytes in eight come from the alphabet and the rest can be
  // any byte. The checks hold for every input: no '#' survives, the result never starts with a
  // blank, a control byte or DEL, it is a substring of the input, and the charset is never longer
  // than the input.
  for (int i = 0; i < 3000; ++i) {
    std::string s;
    const int n = static_cast<int>(rng() % 40);
    for (int k = 0; k < n; ++k) s += rng() % 8 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng() % 256);
    const std::string u = WebFetch::NormalizeUrl(s);
    EXPECT_EQ(u.find('#'), std::string::npos) << test::hex(s);
    // The blanks before a fragment stay (they are part of the path); the ends of the text do not.
    if (!u.empty()) {
      EXPECT_GT(static_cast<unsigned char>(u.front()), 0x20) << test::hex(s);
      EXPECT_NE(u.front(), '\x7f') << test::hex(s);
    }
    EXPECT_NE(s.find(u), std::string::npos) << test::hex(s);
    WebFetch::ContentKind(s);
    EXPECT_LE(WebFetch::CharsetOf(s).size(), s.size());
    WebFetch::HostOfUrl(s);
  }
}

// One route with the expected outcome: whether FetchUrl succeeds, the content kind it reports, and
// the reason it records.
struct FetchCase {
  const char* path;
  HttpRoute route;
  bool ok;
  TWebContentKind kind;
  std::string reason;
};

TEST_F(WebFetchTest, FetchWritesTheCacheOfItsKindOrLeavesBothAlone) {
  const std::string sjis = test::sj(u8"<title>猫</title><p>吾輩は猫である。");
  HttpRoute chunked = HttpRoute::Text(std::string(3000, 'c'));
  chunked.chunked = true;
  HttpRoute untyped;
  untyped.body = "x";
  HttpRoute cutOff = HttpRoute::Text(std::string(1000, 'x'));
  // Content-Length promises 1000 bytes, but the server closes after 10, which makes a short
  // transfer.
  cutOff.headers.emplace_back("Content-Length", "1000");
  cutOff.closeAfter = 10;
  HttpRoute notFound = HttpRoute::Text("<p>x", "text/html");
  notFound.status = 404;
  HttpRoute stall = HttpRoute::Text(std::string(100, 's'));
  // The server goes silent after the first byte and holds the connection, so the stall limit set
  // below ends the fetch with "timeout".
  stall.stallAfter = 1;
  const FetchCase cases[] = {
      {"/sjis.html", HttpRoute::Text(sjis, "text/html; charset=Shift_JIS"), true, wcHtml, "ok"},
      {"/upper.txt", HttpRoute::Text("upper", "TEXT/PLAIN"), true, wcText, "ok"},
      {"/chunked.txt", chunked, true, wcText, "ok"},
      {"/page.xhtml", HttpRoute::Text("<x/>", "application/xhtml+xml"), false, wcOther, "type"},
      {"/untyped", untyped, false, wcOther, "type"},
      {"/empty.txt", HttpRoute::Text(""), false, wcText, "empty"},
      {"/missing.html", notFound, false, wcHtml, "http-404"},
      {"/cut.txt", cutOff, false, wcText, "transfer"},
      {"/big.txt", HttpRoute::Text(std::string(2u << 20, 'b')), false, wcText, "too-large"},
      {"/stall.txt", stall, false, wcText, "timeout"},
  };
  // Caps lowered for the test: 1 MiB of body, so the 2 MiB route is too large, and one second of
  // silence before the fetch counts as stalled.
  fetch_.MaxBytes = 1u << 20;
  fetch_.StallMs = 1000;
  for (const FetchCase& c : cases) server_.Route(c.path, c.route);
  for (const FetchCase& c : cases) {
    SCOPED_TRACE(c.path);
    SeedCaches();
    web_.captions.clear();
    web_.inputStates.clear();
    TWebContentKind kind = wcOther;
    WebFetchResult r;
    const std::string url = server_.Url(c.path);
    // The kind is reported even on failure: the 404 still names HTML and the empty body still
    // names text, while a type that is neither gives wcOther.
    EXPECT_EQ(fetch_.FetchUrl(url, kind, r), c.ok);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(r.reason, c.reason);
    // Every fetch, good or bad, shows the "Open URL" caption first and a Success or Failure
    // caption last. It disables input for the transfer and enables it again afterwards.
    const std::vector<std::string> captions = {"Open URL [" + url + "] - yomira",
                                               (c.ok ? "Success [" : "Failure [") + url + "] - yomira"};
    EXPECT_EQ(web_.captions, captions);
    EXPECT_EQ(web_.inputStates, (std::vector<bool>{false, true}));
    if (!c.ok) {
      ExpectCachesUnchanged();
      continue;
    }
    // Success writes only the cache of the reported kind, byte for byte as served, and leaves the
    // other cache's seeded text alone.
    const fs::path written = kind == wcHtml ? HtmlCache() : TextCache();
    const fs::path other = kind == wcHtml ? TextCache() : HtmlCache();
    EXPECT_EQ(r.cachePath, written.string());
    EXPECT_EQ(test::ReadFileBytes(written), c.route.body);
    EXPECT_EQ(test::ReadFileBytes(other), kind == wcHtml ? "old text" : "old html");
  }
  // An empty answer writes no file at all.
  fs::remove(TextCache());
  // With the text cache removed beforehand, the failed empty fetch must not leave a file behind.
  TWebContentKind kind;
  EXPECT_FALSE(fetch_.FetchUrl(server_.Url("/empty.txt"), kind));
  EXPECT_FALSE(fs::exists(TextCache()));
}

TEST_F(WebFetchTest, AFailedCacheWriteIsAFailureAndKeepsTheOldFile) {
  server_.Route("/a.txt", HttpRoute::Text("new"));
  SeedCaches();
  // The hook fails the atomic write at its rename step. The old cache must survive, the usual
  // error message must appear, and nothing must join the history.
  SetAtomicWriteFailHook([](AtomicWriteStep step) { return step == AtomicWriteStep::Rename; });
  const bool opened = fetch_.OpenUrl(server_.Url("/a.txt"), 0);
  // Cleared right after the call, so the tests that follow write normally.
  SetAtomicWriteFailHook(nullptr);
  EXPECT_FALSE(opened);
  ExpectCachesUnchanged();
  EXPECT_EQ(web_.captions.back(), "Failure [" + server_.Url("/a.txt") + "] - yomira");
  EXPECT_EQ(world_.host.messages, (std::vector<std::string>{"[ " + server_.Url("/a.txt") + " ]\nURLを開けませんでした。"}));
  EXPECT_TRUE(world_.fields.RecentFiles.empty());
}

TEST_F(WebFetchTest, ARedirectedPageKeepsItsAddressAndResolvesAgainstTheFinalOne) {
  server_.Route("/a", HttpRoute::Redirect("/b.html", 301));
  server_.Route("/b.html", HttpRoute::Text("<p>b", "text/html"));
  // Href and GetLocation keep the address asked for, while BaseUrl is the address after the 301,
  // so relative links resolve against /b.html.
  EXPECT_TRUE(fetch_.OpenUrl(server_.Url("/a"), 0));
  ASSERT_EQ(world_.fields.RecentFiles.size(), 1u);
  const TFileItem& e = *world_.fields.RecentFiles[0];
  EXPECT_EQ(e.Kind, fkWeb);
  EXPECT_EQ(e.Href, server_.Url("/a"));
  EXPECT_EQ(e.BaseUrl, server_.Url("/b.html"));
  EXPECT_EQ(e.GetLocation(), server_.Url("/a"));
  EXPECT_EQ(e.Path, HtmlCache().string());
}

TEST_F(WebFetchTest, AnErrorPageIsNotOpened) {
  HttpRoute notFound = HttpRoute::Text("<p>x", "text/html");
  notFound.status = 404;
  server_.Route("/missing.html", notFound);
  SeedCaches();
  const std::string url = server_.Url("/missing.html");
  EXPECT_FALSE(fetch_.OpenUrl(url, 0));
  EXPECT_EQ(web_.captions.back(), "Failure [" + url + "] - yomira");
  EXPECT_EQ(world_.host.messages, (std::vector<std::string>{"[ " + url + " ]\nURLを開けませんでした。"}));
  EXPECT_TRUE(world_.fields.RecentFiles.empty());
  // No relayout happens, so the document on screen stays as it was.
  EXPECT_TRUE(world_.host.CallsStartingWith("Relayout").empty());
  ExpectCachesUnchanged();
}

// Bodies as servers send them: gzip in several members, a stream whose first byte comes
// alone, encodings that compress nothing; and bodies cut or broken in any member, which are
// no page at all, never the part of it that decoded.
TEST_F(WebFetchTest, EveryMemberOfABodyIsReadAndACutOrBrokenOneFails) {
  std::string page;
  for (int k = 0; page.size() < 300000; ++k) page += "line " + std::to_string(k) + " of a page sent compressed\n";
  const size_t half = page.size() / 2;
  // Two gzip members, each half of a page of over 300000 bytes (31 gives gzip framing here, 15
  // zlib and -15 raw deflate, as the case names show). A reader that stopped after the first
  // member would write only half the page.
  const std::string first = test::CompressBody(page.substr(0, half), 31), second = test::CompressBody(page.substr(half), 31);
  // 40 members of 1 MiB each: the cap counts what all of them decode to.
  std::string manyMembers;
  // Each member decodes to 1 MiB, so the too-large result can only come from counting across
  // members.
  for (int k = 0; k < 40; ++k) manyMembers += test::CompressBody(std::string(1u << 20, 'z'), 31);
  std::string badCheck = second;
  // A gzip member ends with a CRC-32 and then a 4-byte length, so size - 6 falls inside the CRC.
  badCheck[badCheck.size() - 6] ^= 0x55;  // the second member's CRC
  const struct {
    const char* path;
    std::string wire;
    const char* encoding;
    long pauseAfter;  // the body's first piece, when it comes alone
    const char* reason;
  } cases[] = {
      {"/two-members.txt", first + second, "gzip", -1, "ok"},
      {"/second-member-late.txt", first + second, "x-gzip", static_cast<long>(first.size()) + 1, "ok"},
      {"/zlib-one-byte-first.txt", test::CompressBody(page, 15), "deflate", 1, "ok"},
      {"/raw-one-byte-first.txt", test::CompressBody(page, -15), "deflate", 1, "ok"},
      {"/none.txt", page, "none", -1, "ok"},
      {"/utf-8.txt", page, "utf-8", 10, "ok"},
      {"/identity-list.txt", first + second, "identity, gzip", -1, "ok"},
      {"/cut-second-member.txt", first + second.substr(0, second.size() - 8), "gzip", -1, "transfer"},
      {"/cut-in-second-header.txt", first + second.substr(0, 5), "gzip", -1, "transfer"},
      {"/broken-second-member.txt", first + badCheck, "gzip", -1, "transfer"},
      // What begins no member after the last one is passed over, as gzip(1) passes it over.
      {"/garbage-after-a-member.txt", first + second + "<p>trailer", "gzip", -1, "ok"},
      {"/zeros-after-a-member.txt", first + second + std::string(8, '\0'), "gzip", -1, "ok"},
      {"/after-zlib-end.txt", test::CompressBody(page, 15) + "x", "deflate", -1, "ok"},
      {"/byte-after-a-member.txt", first + second + "\x1f", "gzip", -1, "transfer"},
      {"/magic-alone-after-a-member.txt", first + "\x1f\x8b", "gzip", -1, "transfer"},
      {"/one-byte-only.txt", test::CompressBody(page, 15).substr(0, 1), "deflate", -1, "transfer"},
      {"/bomb-in-members.txt", manyMembers, "gzip", -1, "too-large"},
      {"/two-compressions.txt", first + second, "gzip, gzip", -1, "transfer"},
      {"/compress.txt", first + second, "compress", -1, "transfer"},
      {"/zstd.txt", first + second, "zstd", -1, "transfer"},
  };
  for (const auto& c : cases) {
    HttpRoute route = HttpRoute::Text(c.wire);
    route.headers.emplace_back("Content-Encoding", c.encoding);
    route.pauseAfter = c.pauseAfter;
    // The first piece is followed by a 300 ms pause, so the decoder must cope with a member, or a
    // zlib stream, split across reads.
    route.pauseMs = 300;
    server_.Route(c.path, route);
  }
  // In short: any cut, a broken CRC, a lone byte or magic after the last member, stacked encodings
  // and unknown encodings give "transfer". Data that cannot begin a member, trailing zeros and
  // bytes after a zlib end are passed over. "none" and "utf-8" are read as no compression.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    SeedCaches();
    TWebContentKind kind = wcOther;
    WebFetchResult r;
    const bool ok = std::string(c.reason) == "ok";
    EXPECT_EQ(fetch_.FetchUrl(server_.Url(c.path), kind, r), ok);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(web_.captions.back(), (ok ? "Success [" : "Failure [") + server_.Url(c.path) + "] - yomira");
    if (ok) {
      // Success means the whole decoded page, both members, reached the text cache. The HTML cache
      // keeps its seeded text because every route here is plain text.
      EXPECT_EQ(test::ReadFileBytes(TextCache()), page);
      EXPECT_EQ(test::ReadFileBytes(HtmlCache()), "old html");
    } else {
      ExpectCachesUnchanged();
    }
  }
}

// A page of 64 MiB of zeros, gzip'ed to some 64 KiB; the server holds the connection after
// all but its last bytes, so only a cap on the decoded size ends the fetch before the stall
// limit.
TEST_F(WebFetchTest, CompressedBombsAreAFailedFetchAtOnce) {
  const std::string gzip = test::CompressBody(std::string(64u << 20, '\0'), 31);
  const std::pair<const char*, std::string> bombs[] = {{"gzip", gzip}, {"br", std::string(4096, '\x1b')}};
  // A 60-second limit, so a quick failure shows that the cap or a decoding error ended the fetch,
  // not the stall timer.
  world_.fields.Option.TimeOut = 60;
  SeedCaches();
  for (const auto& [encoding, wire] : bombs) {
    SCOPED_TRACE(encoding);
    HttpRoute route = HttpRoute::Text(wire, "text/html");
    route.headers.emplace_back("Content-Encoding", encoding);
    // The server holds back the last 16 bytes, so the fetch can end early only by giving up
    // itself.
    route.stallAfter = static_cast<long>(wire.size()) - 16;
    const std::string path = std::string("/bomb-") + encoding + ".html";
    server_.Route(path, route);
    const std::string url = server_.Url(path);
    TWebContentKind kind = wcOther;
    WebFetchResult result;
    EXPECT_FALSE(fetch_.FetchUrl(url, kind, result));
    EXPECT_EQ(result.reason, std::string(encoding) == "gzip" ? "too-large" : "transfer") << "not the stall limit";
    world_.host.messages.clear();
    // OpenUrl on the same route must fail the same way and show exactly one error message, hence
    // the messages cleared just above.
    EXPECT_FALSE(fetch_.OpenUrl(url, 0));
    EXPECT_EQ(web_.captions.back(), "Failure [" + url + "] - yomira");
    EXPECT_EQ(world_.host.messages, (std::vector<std::string>{"[ " + url + " ]\nURLを開けませんでした。"}));
  }
  ExpectCachesUnchanged();
}

TEST_F(WebFetchTest, OtherSchemesAreRefusedWithoutARequest) {
  // A file address, an ftp address pointed at the live test server's port, and a near-miss scheme
  // each get both captions and the open error, yet the server records no request.
  for (const std::string& url : std::vector<std::string>{"file:///etc/passwd", "ftp://127.0.0.1:" + std::to_string(server_.port()) + "/x",
                                std::string("httpx://h/")}) {
    SCOPED_TRACE(url);
    web_.captions.clear();
    world_.host.Clear();
    EXPECT_FALSE(fetch_.OpenUrl(url, 0));
    EXPECT_EQ(web_.captions, (std::vector<std::string>{"Open URL [" + url + "] - yomira", "Failure [" + url + "] - yomira"}));
    EXPECT_EQ(world_.host.messages, (std::vector<std::string>{"[ " + url + " ]\nURLを開けませんでした。"}));
  }
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(WebFetchTest, TheDialogsAnswerDecides) {
  server_.Route("/a.txt", HttpRoute::Text("a"));
  const std::string port = std::to_string(server_.port());
  // Cancel: nothing at all.
  web_.answers = {std::nullopt};
  // Cancel records the proposal but brings no caption, no message and no request.
  EXPECT_FALSE(fetch_.OpenUrl("http://", 0));
  EXPECT_EQ(web_.proposals, (std::vector<std::string>{"http://"}));
  EXPECT_TRUE(world_.host.messages.empty());
  EXPECT_TRUE(web_.captions.empty());
  // Too short to be an address, and "http" alone, which is tried and fails.
  web_.answers = {std::string("abc"), std::string("http")};
  // "abc" gets the invalid-address message, while "http" is tried and fails as unopenable; neither
  // reaches the server.
  EXPECT_FALSE(fetch_.OpenUrl("http://", 0));
  EXPECT_FALSE(fetch_.OpenUrl("http://", 0));
  EXPECT_EQ(world_.host.messages,
            (std::vector<std::string>{"[ abc ]\nURLが無効です。", "[ http ]\nURLを開けませんでした。"}));
  EXPECT_TRUE(server_.Requests().empty());
  // An edited address with blanks and a fragment.
  world_.host.Clear();
  // Leading blanks, the line end and the fragment are stripped before the request, so the server
  // sees /a.txt and the history entry keeps the cleaned address.
  web_.answers = {"  http://127.0.0.1:" + port + "/a.txt#y \n"};
  EXPECT_TRUE(fetch_.OpenUrl("http://", 1234));
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(server_.Requests()[0].target, "/a.txt");
  ASSERT_EQ(world_.fields.RecentFiles.size(), 1u);
  const TFileItem& e = *world_.fields.RecentFiles[0];
  EXPECT_EQ(e.Kind, fkWeb);
  EXPECT_EQ(e.Rate, 1234);
  EXPECT_EQ(e.Href, "http://127.0.0.1:" + port + "/a.txt");
  EXPECT_EQ(e.BaseUrl, "");
  // The position passed to OpenUrl becomes the entry's Rate and is the pending position when the
  // relayout runs.
  EXPECT_EQ(world_.pendingAtRelayout, (std::vector<int>{1234}));
  EXPECT_TRUE(world_.host.messages.empty());
  EXPECT_FALSE(world_.fields.Loading);
}

TEST_F(WebFetchTest, TimeOutIsClampedInTheLiveRecord) {
  server_.Route("/a.txt", HttpRoute::Text("a"));
  // The three pairs show the setting being clamped between 1 and 60 in the options themselves: 0
  // becomes 1, 120 becomes 60, and 30 stays.
  for (const auto& [given, kept] : {std::pair{0, 1}, std::pair{120, 60}, std::pair{30, 30}}) {
    world_.fields.Option.TimeOut = given;
    TWebContentKind kind;
    EXPECT_TRUE(fetch_.FetchUrl(server_.Url("/a.txt"), kind));
    EXPECT_EQ(world_.fields.Option.TimeOut, kept);
  }
}

TEST_F(WebFetchTest, AnHtmlPageAndATextPageKeepBothCaches) {
  server_.Route("/p.html", HttpRoute::Text("<p>h", "text/html"));
  server_.Route("/p.txt", HttpRoute::Text("t"));
  EXPECT_TRUE(fetch_.OpenUrl(server_.Url("/p.html"), 0));
  EXPECT_TRUE(fetch_.OpenUrl(server_.Url("/p.txt"), 0));
  EXPECT_EQ(test::ReadFileBytes(HtmlCache()), "<p>h");
  EXPECT_EQ(test::ReadFileBytes(TextCache()), "t");
  // The two kinds use separate cache files, so the text page leaves the HTML cache alone. The
  // history lists the latest open first.
  EXPECT_EQ(world_.HistoryLocations(), (std::vector<std::string>{server_.Url("/p.txt"), server_.Url("/p.html")}));
}

TEST_F(WebFetchTest, TheDeclaredCharsetChoosesTheCodePage) {
  // 40 bytes of UTF-8 without a byte 0x80: alone, they read as Shift-JIS.
  const std::string body = "abcd" + std::string(reinterpret_cast<const char*>(u8"あいうえおかきくけこさし"));
  ASSERT_EQ(body.size(), 40u);
  ASSERT_EQ(body.find('\x80'), std::string::npos);
  server_.Route("/utf8.txt", HttpRoute::Text(body, "text/plain; charset=UTF-8"));
  server_.Route("/plain.txt", HttpRoute::Text(body, "text/plain"));
  EXPECT_TRUE(fetch_.OpenUrl(server_.Url("/utf8.txt"), 0));
  // A declared UTF-8 charset selects the code page recorded here, and the line comes out as the
  // same text in cp932; with no charset the same bytes are taken as 932.
  EXPECT_EQ(world_.fields.DocumentCodePage, -65001);
  ASSERT_FALSE(world_.fields.SourceLines.empty());
  EXPECT_SJ_EQ(world_.fields.SourceLines[0], u8"abcdあいうえおかきくけこさし");
  EXPECT_TRUE(fetch_.OpenUrl(server_.Url("/plain.txt"), 0));
  EXPECT_EQ(world_.fields.DocumentCodePage, 932);
}

TEST_F(WebFetchTest, ClosingTheWindowCancelsQuietly) {
  HttpRoute stall = HttpRoute::Text(std::string(100, 's'));
  stall.stallAfter = 1;
  server_.Route("/stall", stall);
  world_.fields.Option.TimeOut = 60;
  // The window closes at the fourth round of events.
  web_.onPump = [this] { return web_.pumps < 4; };
  EXPECT_FALSE(fetch_.OpenUrl(server_.Url("/stall"), 0));
  // Pumping stops at the first false, the fourth pump. A closed window brings no message, no
  // history entry and no relayout, and input is enabled again.
  EXPECT_EQ(web_.pumps, 4);
  EXPECT_TRUE(world_.host.messages.empty());
  EXPECT_TRUE(world_.fields.RecentFiles.empty());
  EXPECT_TRUE(world_.host.CallsStartingWith("Relayout").empty());
  EXPECT_FALSE(world_.fields.Loading);
  EXPECT_EQ(web_.inputStates, (std::vector<bool>{false, true}));
}

TEST_F(WebFetchTest, NestedOpensAreRefusedAndForwardedFilesWaitTheirTurn) {
  server_.Route("/a.txt", HttpRoute::Text("page"));
  HttpRoute slow = HttpRoute::Text("slow");
  // The delay keeps the download running long enough for the event pump to be called during it.
  slow.delayMs = 200;
  server_.Route("/slow.txt", slow);
  std::vector<bool> nested;
  // From inside the dialog and from inside the download.
  web_.whilePrompt = [&] {
    // The first nested open comes from inside the dialog and the second from the first pump of the
    // download. Both are refused while the outer open runs, so there is only one prompt and one
    // request.
    if (nested.empty()) nested.push_back(fetch_.OpenUrl(server_.Url("/a.txt"), 0));
  };
  web_.onPump = [&] {
    if (nested.size() == 1) nested.push_back(fetch_.OpenUrl(server_.Url("/a.txt"), 0));
    return true;
  };
  EXPECT_TRUE(fetch_.OpenUrl(server_.Url("/slow.txt"), 0));
  EXPECT_EQ(nested, (std::vector<bool>{false, false}));
  EXPECT_EQ(web_.proposals.size(), 1u);
  EXPECT_EQ(server_.Requests().size(), 1u);

  // A file forwarded while the dialog is up opens after the page.
  test::TempDir dir;
  const std::string local = (dir / "b.txt").string();
  std::ofstream(local, std::ios::binary) << "b";
  world_.fields.RecentFiles.clear();
  web_.onPump = nullptr;
  // A file forwarded while the dialog is up waits and opens after the page, so it is listed first
  // in the history as the latest entry.
  web_.whilePrompt = [&] { world_.sources.WMCopyData(local); };
  EXPECT_TRUE(fetch_.OpenUrl(server_.Url("/a.txt"), 0));
  EXPECT_EQ(world_.HistoryLocations(), (std::vector<std::string>{local, server_.Url("/a.txt")}));
}

}  // namespace
}  // namespace yomira
