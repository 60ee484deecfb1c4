/*
 * Tests HttpGet against a local HttpTestServer. Each test registers routes that set a body, a
 * status, headers, and whether the server chunks, cuts, delays or stalls. It then runs a GET
 * through Get or a hand-built HttpRequest and checks the HttpStatus, code and body. The cases
 * cover classifying the final answer, a byte cap counted on decoded bytes, redirects, time limits,
 * refused schemes, the headers sent, and the pump callback, which can cancel and during which only
 * some events are delivered.
 */
#include "platform/net/http_transfer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "tests/support/http_test_server.h"

namespace yomira {
namespace {

using test::HttpRoute;
using test::HttpTestServer;

// Accepts any content type that begins "text/".
bool AcceptText(const std::string& type) { return type.rfind("text/", 0) == 0; }

// Defaults: a 32 MiB cap (32 << 20 bytes), a ten-second stall limit, and a pump that never asks to
// stop.
HttpResponse Get(const std::string& url, uint64_t maxBytes = 32ull << 20, long stallMs = 10000) {
  HttpRequest r;
  r.url = url;
  r.userAgent = "yomira";
  r.stallTimeoutMs = stallMs;
  r.maxBytes = maxBytes;
  return HttpGet(r, AcceptText, [] { return true; });
}

HttpRoute WithStatus(HttpRoute r, int status) {
  r.status = status;
  return r;
}

struct Case {
  const char* name;
  HttpRoute route;
  HttpStatus status;
  long code;
  std::string body;  // for Ok
  uint64_t maxBytes = 32ull << 20;
};

TEST(HttpGet, ClassifiesTheFinalAnswer) {
  HttpTestServer server;
  HttpRoute chunked = HttpRoute::Text(std::string(5000, 'c'));
  chunked.chunked = true;
  HttpRoute cutOff = HttpRoute::Text(std::string(1000, 'x'));
  cutOff.headers.emplace_back("Content-Length", "1000");
  // With Content-Length 1000 but the connection closed after 10 bytes, the short body is a
  // Transfer failure, not a page.
  cutOff.closeAfter = 10;
  // A body with no type at all is WrongType, like a type AcceptText refuses.
  HttpRoute untyped;
  untyped.body = "x";
  HttpRoute bigChunked = HttpRoute::Text(std::string(3000, 'b'));
  bigChunked.chunked = true;
  HttpRoute stall = HttpRoute::Text(std::string(100, 's'));
  // Sends one byte and then holds the connection; with the 1000 ms stall limit below, this ends as
  // Timeout.
  stall.stallAfter = 1;
  const Case cases[] = {
      {"text", HttpRoute::Text("hello"), HttpStatus::Ok, 200, "hello"},
      {"chunked", chunked, HttpStatus::Ok, 200, std::string(5000, 'c')},
      {"not-found", WithStatus(HttpRoute::Text("<p>x", "text/html"), 404), HttpStatus::HttpError, 404, ""},
      {"empty-error", WithStatus(HttpRoute::Text(""), 500), HttpStatus::HttpError, 500, ""},
      {"empty", HttpRoute::Text(""), HttpStatus::Empty, 200, ""},
      {"empty-other-type", HttpRoute::Text("", "application/xhtml+xml"), HttpStatus::WrongType, 200, ""},
      {"other-type", HttpRoute::Text("<x/>", "application/xhtml+xml"), HttpStatus::WrongType, 200, ""},
      {"untyped", untyped, HttpStatus::WrongType, 200, ""},
      {"cut-off", cutOff, HttpStatus::Transfer, 200, ""},
      {"too-large-by-length", HttpRoute::Text(std::string(3000, 'l')), HttpStatus::TooLarge, 200, "", 1000},
      {"too-large-chunked", bigChunked, HttpStatus::TooLarge, 200, "", 1000},
      {"at-the-cap", HttpRoute::Text(std::string(1000, 'a')), HttpStatus::Ok, 200, std::string(1000, 'a'), 1000},
      {"stall", stall, HttpStatus::Timeout, 200, "", 32ull << 20},
  };
  for (const Case& c : cases) server.Route(std::string("/") + c.name, c.route);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A stall limit of 1000 ms keeps the stall case short. The cap is inclusive: 1000 bytes under
    // a cap of 1000 is Ok, while 3000 bytes is TooLarge whether the length is announced or
    // chunked.
    const HttpResponse r = Get(server.Url(std::string("/") + c.name), c.maxBytes, 1000);
    EXPECT_EQ(r.status, c.status) << HttpStatusReason(r.status, r.httpCode) << " " << r.detail;
    EXPECT_EQ(r.httpCode, c.code);
    EXPECT_EQ(r.body, c.body);
  }
}

// The body is 64 MiB and the cap is twice that, so only the type refusal can stop the download.
TEST(HttpGet, ARefusedTypeIsNotDownloaded) {
  HttpTestServer server;
  const size_t size = 64u << 20;
  server.Route("/big.xhtml", HttpRoute::Text(std::string(size, 'x'), "application/xhtml+xml"));
  HttpRequest r;
  r.url = server.Url("/big.xhtml");
  r.maxBytes = 2 * size;
  EXPECT_EQ(HttpGet(r, AcceptText, {}).status, HttpStatus::WrongType);
  server.Stop();
  // One request with fewer than half the body's bytes sent shows the client left once it saw the
  // type.
  ASSERT_EQ(server.Requests().size(), 1u);
  // What the socket buffers took before the client went, far from the whole body.
  EXPECT_LT(server.Requests()[0].bodyBytesSent, size / 2);
}

TEST(HttpGet, FollowsRedirectsOnlyToHttpAndOnlyTen) {
  HttpTestServer server;
  server.SetHandler([&server](const test::HttpRecordedRequest& r) -> std::optional<HttpRoute> {
    // /r/<n> redirects n more times, then to the page.
    if (r.target.rfind("/r/", 0) == 0) {
      // /r/<n> forms a chain: /r/10 goes to /r/9 and on to /r/1, which goes to the page, ten
      // redirects in all; /r/11 needs eleven.
      const int n = std::atoi(r.target.c_str() + 3);
      return HttpRoute::Redirect(n > 1 ? "/r/" + std::to_string(n - 1) : "/page.txt", n == 10 ? 301 : 302);
    }
    (void)server;
    return std::nullopt;
  });
  server.Route("/page.txt", HttpRoute::Text("page"));
  server.Route("/to-file", HttpRoute::Redirect("file:///etc/passwd"));
  // At this server's own port: a client that followed it would be seen here.
  server.Route("/to-ftp", HttpRoute::Redirect("ftp://127.0.0.1:" + std::to_string(server.port()) + "/x"));
  // A refused scheme one redirect deep is still refused.
  server.Route("/then-ftp", HttpRoute::Redirect("/to-ftp"));
  server.Route("/to-data", HttpRoute::Redirect("data:text/plain,x"));
  // "../page.txt" is resolved against /relative/a, giving /page.txt; 307 and 308 are followed like
  // 302.
  server.Route("/relative/a", HttpRoute::Redirect("../page.txt", 307));
  server.Route("/scheme-relative", HttpRoute::Redirect("//127.0.0.1:" + std::to_string(server.port()) + "/page.txt", 308));
  // A 302 with no Location header cannot be followed, so it comes back as HttpError with its code.
  server.Route("/no-location", [] {
    HttpRoute r = HttpRoute::Text("<p>moved", "text/html");
    r.status = 302;
    return r;
  }());

  const HttpResponse ten = Get(server.Url("/r/10"));
  EXPECT_EQ(ten.status, HttpStatus::Ok);
  EXPECT_EQ(ten.body, "page");
  EXPECT_EQ(ten.effectiveUrl, server.Url("/page.txt"));

  const HttpResponse eleven = Get(server.Url("/r/11"));
  EXPECT_EQ(eleven.status, HttpStatus::HttpError);
  EXPECT_EQ(eleven.httpCode, 302);  // the redirect that was one too many
  EXPECT_EQ(eleven.body, "");
  for (const char* path : {"/to-file", "/to-ftp", "/then-ftp", "/to-data"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Get(server.Url(path)).status, HttpStatus::SchemeRefused);
  }
  for (const char* path : {"/relative/a", "/scheme-relative"}) {
    SCOPED_TRACE(path);
    const HttpResponse r = Get(server.Url(path));
    EXPECT_EQ(r.status, HttpStatus::Ok);
    EXPECT_EQ(r.body, "page");
    EXPECT_EQ(r.effectiveUrl, server.Url("/page.txt"));
  }
  const HttpResponse stuck = Get(server.Url("/no-location"));
  EXPECT_EQ(stuck.status, HttpStatus::HttpError);
  EXPECT_EQ(stuck.httpCode, 302);
  server.Stop();
  // No request for /x reached the server, so the ftp redirect to its port was never tried.
  for (const auto& r : server.Requests()) EXPECT_NE(r.target, "/x") << r.line;
}

// The windowBits are as in zlib: 31 gives a gzip wrapper, 15 a zlib wrapper, and -15 a bare
// deflate stream. The header names the encoding.
HttpRoute Encoded(const std::string& body, const char* encoding, int windowBits) {
  HttpRoute r = HttpRoute::Text(test::CompressBody(body, windowBits));
  r.headers.emplace_back("Content-Encoding", encoding);
  return r;
}

TEST(HttpGet, ACompressedBodyIsDecodedAndCappedAsDecoded) {
  HttpTestServer server;
  const std::string text = "gzip and deflate bodies arrive as the page itself. ";
  std::string page;
  while (page.size() < 20000) page += text;
  // 4 MiB of one byte: a few KiB on the wire.
  const std::string bomb(4u << 20, 'z');
  server.Route("/gzip", Encoded(page, "gzip", 31));
  server.Route("/deflate", Encoded(page, "deflate", 15));
  server.Route("/bomb", Encoded(bomb, "gzip", 31));
  // The bomb must be small on the wire, so the TooLarge below can only come from counting decoded
  // bytes.
  ASSERT_LT(test::CompressBody(bomb, 31).size(), 64u * 1024);
  for (const char* path : {"/gzip", "/deflate"}) {
    SCOPED_TRACE(path);
    // A cap of exactly the decoded size is Ok, because the cap is compared with what the body
    // decodes to, not with what was sent.
    const HttpResponse r = Get(server.Url(path), page.size());
    EXPECT_EQ(r.status, HttpStatus::Ok) << r.detail;
    EXPECT_EQ(r.body, page);
    // One byte less than the page decodes to is too little.
    EXPECT_EQ(Get(server.Url(path), page.size() - 1).status, HttpStatus::TooLarge);
  }
  // 4 MiB decoded against a 1 MiB cap.
  const HttpResponse r = Get(server.Url("/bomb"), 1u << 20);
  EXPECT_EQ(r.status, HttpStatus::TooLarge);
  EXPECT_EQ(r.body, "");
}

// What Qt says on its message channel while a test runs.
class QtMessages {
 public:
  // Clears what earlier tests saw and installs a handler that records each message's text. The
  // lambda has no captures, so it converts to the plain function pointer Qt takes, and therefore
  // writes to the static list rather than to this object.
  QtMessages() {
    Seen().clear();
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
      Seen().push_back(m.toStdString());
    });
  }
  // Puts back the handler that was in place before, so messages after the test go where they went.
  ~QtMessages() { qInstallMessageHandler(previous_); }
  static std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
  }

 private:
  QtMessageHandler previous_;
};

// A server that sends nearly all of a bomb and then holds the connection: only a cap that
// counts decoded bytes as they come ends the transfer before the stall limit.
TEST(HttpGet, CompressedBombsAreRefusedAsSoonAsTheyPassTheCap) {
  HttpTestServer server;
  // 64 MiB of zero bytes, twice the 32 MiB cap used below.
  const std::string zeros(64u << 20, '\0');
  struct Bomb {
    const char* encoding;
    std::string wire;
    HttpStatus status;
  } bombs[] = {
      {"gzip", test::CompressBody(zeros, 31), HttpStatus::TooLarge},
      {"deflate", test::CompressBody(zeros, 15), HttpStatus::TooLarge},
      {"deflate", test::CompressBody(zeros, -15), HttpStatus::TooLarge},  // the bare stream some servers send
      // Encodings this reader does not decode are refused before any of the body is read.
      {"br", std::string(4096, '\x1b'), HttpStatus::Transfer},
      {"zstd", "\x28\xb5\x2f\xfd" + std::string(4096, '\0'), HttpStatus::Transfer},
  };
  QtMessages messages;
  for (size_t i = 0; i < std::size(bombs); ++i) {
    const Bomb& b = bombs[i];
    SCOPED_TRACE(b.encoding);
    HttpRoute route = HttpRoute::Text(b.wire, "text/html");
    route.headers.emplace_back("Content-Encoding", b.encoding);
    // The server sends all but the last 16 bytes and then holds the connection. A body that is
    // never refused would wait out the 60 s stall limit.
    route.stallAfter = static_cast<long>(b.wire.size()) - 16;
    const std::string path = "/bomb" + std::to_string(i);
    server.Route(path, route);
    const HttpResponse r = Get(server.Url(path), 32ull << 20, 60000);
    EXPECT_EQ(r.status, b.status) << r.detail;
    EXPECT_EQ(r.body, "");
  }
  // Nothing was written on Qt's message channel while the bombs were refused.
  EXPECT_EQ(QtMessages::Seen(), std::vector<std::string>{});
}

TEST(HttpGet, ABrokenOrCutCompressedBodyIsNoPage) {
  HttpTestServer server;
  const std::string page = "<p>a page that is sent compressed</p>";
  const std::string wire = test::CompressBody(page, 31);
  server.Route("/cut", [&] {
    // Dropping the last 8 bytes removes the gzip trailer (CRC32 and size), so the stream never
    // ends properly and the result is Transfer.
    HttpRoute r = HttpRoute::Text(wire.substr(0, wire.size() - 8), "text/html");
    r.headers.emplace_back("Content-Encoding", "gzip");
    return r;
  }());
  server.Route("/garbage", [&] {
    // Plain text labelled gzip cannot be decoded, which is also a Transfer failure.
    HttpRoute r = HttpRoute::Text(page, "text/html");
    r.headers.emplace_back("Content-Encoding", "gzip");
    return r;
  }());
  // Bytes after a member that begin no other member are passed over, as gzip(1) does.
  server.Route("/trailing", [&] {
    HttpRoute r = HttpRoute::Text(wire + "trailing", "text/html");
    r.headers.emplace_back("Content-Encoding", "gzip");
    return r;
  }());
  server.Route("/whole", [&] {
    HttpRoute r = HttpRoute::Text(wire, "text/html");
    // The encoding name in capitals is still decoded.
    r.headers.emplace_back("Content-Encoding", "GZIP");
    return r;
  }());
  EXPECT_EQ(Get(server.Url("/cut")).status, HttpStatus::Transfer);
  EXPECT_EQ(Get(server.Url("/garbage")).status, HttpStatus::Transfer);
  const HttpResponse trailing = Get(server.Url("/trailing"));
  EXPECT_EQ(trailing.status, HttpStatus::Ok) << trailing.detail;
  EXPECT_EQ(trailing.body, page);
  const HttpResponse whole = Get(server.Url("/whole"));
  EXPECT_EQ(whole.status, HttpStatus::Ok) << whole.detail;
  EXPECT_EQ(whole.body, page);
}

TEST(HttpGet, TheLimitsOfTimeHold) {
  HttpTestServer server;
  HttpRoute slowHeaders = HttpRoute::Text("late");
  // Headers come after 5 s, far beyond the 400 ms stall limit of its case.
  slowHeaders.delayMs = 5000;
  HttpRoute trickle = HttpRoute::Text(std::string(100, 't'));
  trickle.stallAfter = 1;
  server.Route("/slow-headers", slowHeaders);
  server.Route("/trickle", trickle);
  const struct {
    const char* path;
    long stallMs, totalMs;
  } cases[] = {
      {"/slow-headers", 400, 300000},  // waiting for the answer counts as a stall
      {"/trickle", 60000, 600},        // the whole transfer's limit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    HttpRequest r;
    r.url = server.Url(c.path);
    r.stallTimeoutMs = c.stallMs;
    r.totalTimeoutMs = c.totalMs;
    // Example: for /slow-headers the bound below is 4000 ms, under the server's 5000 ms delay; for
    // /trickle it is 6000 ms, a tenth of its stall limit.
    const auto start = std::chrono::steady_clock::now();
    const HttpResponse out = HttpGet(r, AcceptText, {});
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(out.status, HttpStatus::Timeout);
    EXPECT_EQ(out.body, "");
    // Ended by this case's limit: the server's delay or the stall limit is ten times longer.
    EXPECT_LT(ms, std::min(c.stallMs, c.totalMs) * 10) << ms;
  }
}

TEST(HttpGet, RefusesOtherSchemesWithoutARequest) {
  HttpTestServer server;
  const std::string port = std::to_string(server.port());
  const struct {
    std::string url;
    HttpStatus status;
  } cases[] = {
      {"file:///etc/passwd", HttpStatus::SchemeRefused},
      {"ftp://127.0.0.1:" + port + "/x", HttpStatus::SchemeRefused},
      {"httpx://127.0.0.1:" + port + "/", HttpStatus::SchemeRefused},
      {"dict://127.0.0.1:" + port + "/", HttpStatus::SchemeRefused},
      {"127.0.0.1:" + port + "/x", HttpStatus::BadUrl},  // a scheme starts with a letter
      {"/x", HttpStatus::BadUrl},
      {"", HttpStatus::BadUrl},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // No case reaches the server, as the empty Requests check below shows.
    const HttpResponse r = Get(c.url);
    EXPECT_EQ(r.status, c.status);
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpGet, SendsTheAgentWithoutControlBytesAndNoneWhenEmpty) {
  HttpTestServer server;
  server.Route("/ua", HttpRoute::Text("ok"));
  const struct {
    std::string agent;
    std::optional<std::string> seen;
  } cases[] = {
      {"a\r\nX-Evil: 1", "aX-Evil: 1"},
      {"yomira/1.62 (\t)\x7f", "yomira/1.62 ()"},
      // Nothing left: Qt Network sends its own default.
      {"", "Mozilla/5.0"},
      {"\r\n\x01", "Mozilla/5.0"},
  };
  // Each agent goes out in its own request, in order, so requests[i] answers cases[i].
  for (const auto& c : cases) {
    HttpRequest r;
    r.url = server.Url("/ua");
    r.userAgent = c.agent;
    EXPECT_EQ(HttpGet(r, AcceptText, {}).status, HttpStatus::Ok);
  }
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), std::size(cases));
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(i);
    // CR and LF are removed, not turned into a line end, so "X-Evil: 1" stays inside the agent and
    // no X-Evil header exists. Tab and DEL are removed the same way.
    EXPECT_EQ(requests[i].Header("User-Agent"), cases[i].seen);
    EXPECT_FALSE(requests[i].Header("X-Evil"));
    // Only the encodings decoded here as they arrive, where the cap counts what they decode to.
    EXPECT_EQ(requests[i].Header("Accept-Encoding"), "gzip, deflate");
    EXPECT_FALSE(requests[i].Header("Cookie"));
  }
}

TEST(HttpGet, APumpThatSaysStopCancelsAndIsNotAskedAgain) {
  HttpTestServer server;
  HttpRoute stall = HttpRoute::Text(std::string(100, 's'));
  stall.stallAfter = 1;
  server.Route("/stall", stall);
  HttpRequest r;
  r.url = server.Url("/stall");
  r.stallTimeoutMs = 60000;
  int calls = 0;
  // The pump answers true, true, then false. The third answer cancels, and calls staying at 3
  // shows the pump is not asked again. The 60 s stall limit means only the pump can end this
  // transfer.
  const HttpResponse out = HttpGet(r, AcceptText, [&] { return ++calls < 3; });
  EXPECT_EQ(out.status, HttpStatus::Cancelled);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(out.body, "");
}

// Records the type of every event it is given.
class EventRecorder : public QObject {
 public:
  // Takes every event and keeps its type, so what was delivered, and in what order, can be
  // compared.
  bool event(QEvent* e) override {
    types.push_back(e->type());
    return true;
  }
  std::vector<QEvent::Type> types;
};

TEST(HttpGet, EventsGoOnWhileTheUsersInputIsDropped) {
  HttpTestServer server;
  HttpRoute slow = HttpRoute::Text("slow");
  // A 300 ms delay keeps HttpGet waiting long enough for the pump to run before the answer comes.
  slow.delayMs = 300;
  server.Route("/slow", slow);
  EventRecorder recorder;
  // Posted before the request: a key press, a user event and a mouse press. Only the user event
  // may be delivered during the request.
  QCoreApplication::postEvent(&recorder, new QEvent(QEvent::KeyPress));
  QCoreApplication::postEvent(&recorder, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&recorder, new QEvent(QEvent::MouseButtonPress));
  HttpRequest r;
  r.url = server.Url("/slow");
  std::vector<size_t> seenAtPump;
  const HttpResponse out = HttpGet(r, AcceptText, [&] {
    seenAtPump.push_back(recorder.types.size());
    return true;
  });
  EXPECT_EQ(out.status, HttpStatus::Ok);
  // The key and mouse presses are dropped, not held back: neither appears even after the request.
  EXPECT_EQ(recorder.types, (std::vector<QEvent::Type>{QEvent::User}));
  ASSERT_FALSE(seenAtPump.empty());
  EXPECT_EQ(seenAtPump.front(), 1u);  // delivered before the answer came
  // Afterwards input goes through again.
  QCoreApplication::postEvent(&recorder, new QEvent(QEvent::KeyPress));
  // Delivers the posted event at once, so the recorder shows it without running an event loop.
  QCoreApplication::sendPostedEvents(&recorder);
  EXPECT_EQ(recorder.types, (std::vector<QEvent::Type>{QEvent::User, QEvent::KeyPress}));
}

TEST(HttpGet, IgnoresProxiesOfTheEnvironment) {
  HttpTestServer server;
  server.Route("/a.txt", HttpRoute::Text("direct"));
  const char* names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"};
  // Each proxy variable points at port 1 on loopback, so a client that used one would not reach
  // the server.
  for (const char* n : names) setenv(n, "http://127.0.0.1:1", 1);
  const HttpResponse r = Get(server.Url("/a.txt"));
  // Unset before the checks, so later tests run without these variables.
  for (const char* n : names) unsetenv(n);
  EXPECT_EQ(r.status, HttpStatus::Ok);
  EXPECT_EQ(r.body, "direct");
}

TEST(HttpGet, AClosedPortIsAConnectFailure) {
  // A port that was free a moment ago and has nobody listening.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port is left zero, so bind takes any free port, and getsockname then reads which one it
  // was.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  const int port = ntohs(addr.sin_port);
  ::close(fd);
  // The socket was closed without listening, so nothing accepts on that port and the connect is
  // refused.
  const HttpResponse r = Get("http://127.0.0.1:" + std::to_string(port) + "/x");
  EXPECT_EQ(r.status, HttpStatus::Connect);
  EXPECT_EQ(HttpStatusReason(r.status, r.httpCode), "connect");
}

}  // namespace
}  // namespace yomira
