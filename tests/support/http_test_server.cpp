/*
 * Runs a loopback HTTP server for tests: the constructor binds an ephemeral port and starts an
 * accept thread, and each accepted connection gets its own worker thread that runs Serve once and
 * closes the socket. Serve reads and parses the request head, records it under mutex_, and picks
 * an answer: an exact route, then the handler, then a 404. It then shapes the body according to
 * the route's delay, chunk, stall, close and pause fields. The self-pipe wake_ is written once by
 * Stop and never read, so every later poll on wake_[0] returns at once and ends waits in
 * AcceptLoop, Serve and WaitStop. CompressBody and FixtureRoute are standalone helpers for
 * building route bodies and answers.
 */
#include "tests/support/http_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace yomira::test {
namespace {

// ASCII-only and locale-free: bytes outside A-Z pass through unchanged.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Strips spaces and tabs at both ends and also a trailing CR. The CR is there because getline
// splits on '\n' only, so " text/html\r" becomes "text/html".
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Unknown codes get the generic phrase "Status"; clients act on the number.
const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// Loops over partial sends and retries on EINTR. MSG_NOSIGNAL makes a vanished peer return an
// error instead of raising SIGPIPE. A send blocked past the worker's SO_SNDTIMEO also fails here
// and returns false.
bool SendAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t k = ::send(fd, data, n, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    data += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}
bool SendAll(int fd, const std::string& s) { return SendAll(fd, s.data(), s.size()); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%41" becomes 'A'. A '%' without two hex digits after it, as in "%4" or "%zz", is kept
// literally, and '+' is not turned into a space.
std::string PercentDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

HttpRoute HttpRoute::Text(std::string body, std::string type) {
  HttpRoute r;
  r.headers = {{"Content-Type", std::move(type)}};
  r.body = std::move(body);
  return r;
}

// The small HTML body gives the redirect a nonzero Content-Length.
HttpRoute HttpRoute::Redirect(std::string location, int status) {
  HttpRoute r;
  r.status = status;
  r.headers = {{"Location", std::move(location)}, {"Content-Type", "text/html"}};
  r.body = "<p>moved</p>";
  return r;
}

// Linear scan, so with duplicate headers the earliest one wins.
std::optional<std::string> HttpRecordedRequest::Header(const std::string& name) const {
  const std::string want = Lower(name);
  for (const auto& [k, v] : headers)
    if (Lower(k) == want) return v;
  return std::nullopt;
}

HttpTestServer::HttpTestServer() {
  if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("test server: pipe");
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_ < 0) throw std::runtime_error("test server: socket");
  const int one = 1;
  ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, which getsockname reads back.
  addr.sin_port = 0;
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 64) != 0)
    throw std::runtime_error("test server: bind");
  socklen_t len = sizeof addr;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, so port_ and listen_ are set before AcceptLoop reads them.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() { Stop(); }

void HttpTestServer::Stop() {
  // exchange makes Stop idempotent, so the destructor's call after an explicit Stop does nothing.
  if (stop_.exchange(true)) return;
  const char b = 1;
  [[maybe_unused]] const ssize_t w = ::write(wake_[1], &b, 1);
  // Joining the acceptor first guarantees workers_ stops growing before it is taken.
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    workers.swap(workers_);
  }
  // Joined outside the lock because each worker locks mutex_ before it exits; joining while
  // holding it would deadlock.
  for (auto& t : workers) t.join();
  ::close(listen_);
  listen_ = -1;
  ::close(wake_[0]);
  ::close(wake_[1]);
}

std::string HttpTestServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpTestServer::Route(const std::string& path, HttpRoute route) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(route);
}

void HttpTestServer::SetHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handler_ = std::move(handler);
}

void HttpTestServer::SetLog(std::function<void(const HttpRecordedRequest&)> log) {
  std::lock_guard<std::mutex> lock(mutex_);
  log_ = std::move(log);
}

std::vector<HttpRecordedRequest> HttpTestServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void HttpTestServer::AcceptLoop() {
  while (!stop_) {
    pollfd fds[2] = {{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The wake pipe is checked first, so a stop wins even when a connection is pending.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    workers_.emplace_back([this, fd] {
      // A client that stops reading cannot hold a worker for ever.
      const timeval limit{10, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
      // SIZE_MAX stays in place when Serve returns before recording a request, so no record is
      // updated.
      size_t index = SIZE_MAX;
      const uint64_t sent = Serve(fd, index);
      ::close(fd);
      std::lock_guard<std::mutex> lock(mutex_);
      if (index < requests_.size()) requests_[index].bodyBytesSent = sent;
    });
  }
}

// A negative ms waits with no deadline. The remaining time is recomputed on every pass, so EINTR
// or incoming client bytes do not stretch the total wait. Bytes the client sends are read and
// discarded. Besides a stop, a client close or a poll error also returns true, meaning the caller
// should stop sending.
bool HttpTestServer::WaitStop(int fd, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    int left = -1;
    if (ms >= 0) {
      left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
      if (left <= 0) return false;
    }
    pollfd fds[2] = {{wake_[0], POLLIN, 0}, {fd, POLLIN, 0}};
    const int r = ::poll(fds, 2, left);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 || fds[0].revents) return true;
    if (fds[1].revents) {
      char buf[256];
      const ssize_t k = ::recv(fd, buf, sizeof buf, 0);
      if (k <= 0) return true;  // the client went: nothing more to send
    }
    if (r == 0) return false;
  }
}

uint64_t HttpTestServer::Serve(int fd, size_t& index) {
  // The request head, up to 64 KiB and 10 s.
  std::string head;
  // Gives up collecting after 64 KiB without a blank line. find then returns npos and the whole
  // buffer is parsed as the head.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < (64u << 10)) {
    pollfd fds[2] = {{wake_[0], POLLIN, 0}, {fd, POLLIN, 0}};
    // The 10 s bound applies to each wait for more bytes, not to the whole head. A timeout, error,
    // stop or EOF returns 0 before anything is recorded.
    const int r = ::poll(fds, 2, 10000);
    if (r <= 0 || fds[0].revents) return 0;
    char buf[4096];
    const ssize_t k = ::recv(fd, buf, sizeof buf, 0);
    if (k <= 0) return 0;
    head.append(buf, static_cast<size_t>(k));
  }
  HttpRecordedRequest req;
  std::istringstream in(head.substr(0, head.find("\r\n\r\n")));
  std::string line;
  std::getline(in, line);
  req.line = Trim(line);
  {
    std::istringstream parts(req.line);
    // Splits on whitespace; a missing method or target stays empty.
    parts >> req.method >> req.target;
  }
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Names are kept as sent, values are trimmed, and colon-less lines are skipped.
    req.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
  }
  std::optional<HttpRoute> route;
  std::function<void(const HttpRecordedRequest&)> log;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The position in requests_ lets the worker later store bodyBytesSent into this exact record.
    index = requests_.size();
    requests_.push_back(req);
    log = log_;
    // Matching is exact on the raw path before '?', with no percent decoding.
    const std::string path = req.target.substr(0, req.target.find('?'));
    const auto it = routes_.find(path);
    if (it != routes_.end()) route = it->second;
    else if (handler_) route = handler_(req);
  }
  // log runs outside the lock, so it may call Requests.
  if (log) log(req);
  if (!route) {
    route = HttpRoute::Text("<p>not found</p>", "text/html");
    route->status = 404;
  }
  const HttpRoute& r = *route;
  // A stop or a client close ends the delay with nothing sent; a timeout proceeds normally.
  if (r.delayMs > 0 && WaitStop(fd, r.delayMs)) return 0;

  std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " + Reason(r.status) + "\r\n";
  bool hasLength = false;
  for (const auto& [k, v] : r.headers) {
    out += k + ": " + v + "\r\n";
    // Case-insensitive, so a route's own "content-length" suppresses the automatic one.
    hasLength = hasLength || Lower(k) == "content-length";
  }
  if (r.chunked) out += "Transfer-Encoding: chunked\r\n";
  else if (!hasLength) out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
  out += "Connection: close\r\n\r\n";
  if (!SendAll(fd, out)) return 0;

  uint64_t sent = 0;
  if (r.chunked) {
    // Roughly thirds, capped at 16 KiB: a 10-byte body goes out as chunks of 3, 3, 3 and 1. An
    // empty body sends only the terminator. The stall, close and pause fields are ignored here.
    const size_t piece = std::clamp<size_t>(r.body.size() / 3, 1, 16384);
    for (size_t at = 0; at < r.body.size(); at += piece) {
      const size_t n = std::min(piece, r.body.size() - at);
      std::ostringstream size;
      size << std::hex << n;
      if (!SendAll(fd, size.str() + "\r\n") || !SendAll(fd, r.body.data() + at, n) || !SendAll(fd, "\r\n")) return sent;
      sent += n;
    }
    SendAll(fd, "0\r\n\r\n");
    return sent;
  }
  size_t n = r.body.size();
  // The smaller of stallAfter and closeAfter wins; with a 100-byte body and stallAfter 1, only 1
  // byte is sent.
  if (r.stallAfter >= 0) n = std::min(n, static_cast<size_t>(r.stallAfter));
  if (r.closeAfter >= 0) n = std::min(n, static_cast<size_t>(r.closeAfter));
  // In pieces, so that a client that goes away is noticed with the count of what it got.
  const size_t pauseAt = r.pauseAfter >= 0 ? static_cast<size_t>(r.pauseAfter) : SIZE_MAX;
  for (size_t at = 0; at < n;) {
    if (at == pauseAt && WaitStop(fd, r.pauseMs)) return sent;
    // No write crosses the pause point. With n=100000 and pauseAt=70000 the writes are 65536 and
    // 4464, then the pause, then 30000.
    const size_t k = std::min<size_t>({n - at, 65536, at < pauseAt ? pauseAt - at : SIZE_MAX});
    if (!SendAll(fd, r.body.data() + at, k)) return sent;
    at += k;
    sent += k;
  }
  if (r.stallAfter >= 0) {
    // Waits until the client closes or the server stops; the result is irrelevant because nothing
    // more is sent.
    WaitStop(fd, -1);
    return sent;
  }
  // A FIN follows a complete body. With closeAfter set, the worker's close() ends the truncated
  // answer instead.
  if (r.closeAfter < 0) ::shutdown(fd, SHUT_WR);
  return sent;
}

// Uses level 9 and memLevel 9 in one call. The output is sized by deflateBound so that Z_FINISH
// can complete at once; any other result throws. The buffer is resized to total_out before
// deflateEnd.
std::string CompressBody(const std::string& data, int windowBits) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}

std::optional<HttpRoute> FixtureRoute(const std::string& root, const HttpRecordedRequest& request) {
  const std::string& target = request.target;
  const size_t q = target.find('?');
  // Only the path is percent-decoded, so "%2e%2e" is already ".." when the escape check runs.
  const std::string path = PercentDecode(target.substr(0, q));
  const std::string query = q == std::string::npos ? "" : target.substr(q + 1);

  // Counts down hop by hop: /redirect/3/a.txt goes to /redirect/2/a.txt, then /redirect/1/a.txt,
  // then /a.txt. A count of 0 or a non-number falls through to the file lookup.
  if (path.rfind("/redirect/", 0) == 0) {
    const std::string rest = path.substr(10);
    const size_t slash = rest.find('/');
    if (slash != std::string::npos) {
      const int n = std::atoi(rest.substr(0, slash).c_str());
      const std::string tail = rest.substr(slash + 1);
      if (n > 1) return HttpRoute::Redirect("/redirect/" + std::to_string(n - 1) + "/" + tail);
      if (n == 1) return HttpRoute::Redirect("/" + tail);
    }
  }
  // Everything after "url=", including later parameters, is decoded as the target.
  if (path == "/to" && query.rfind("url=", 0) == 0) return HttpRoute::Redirect(PercentDecode(query.substr(4)));
  if (path == "/stall") {
    // Content-Length announces 100 bytes but only 1 is sent, so the client sees a hung, truncated
    // body.
    HttpRoute r = HttpRoute::Text(std::string(100, 'x'));
    r.stallAfter = 1;
    return r;
  }
  if (path.rfind("/big/", 0) == 0) {
    // Non-digits give 0 and an empty body; sizes above 1 GiB fall through to the file lookup.
    const long long n = std::atoll(path.substr(5).c_str());
    if (n >= 0 && n <= (1ll << 30)) return HttpRoute::Text(std::string(static_cast<size_t>(n), 'x'));
  }
  if (path == "/ua") return HttpRoute::Text(request.Header("User-Agent").value_or(""));

  // A file under root; no way out of it.
  if (path.empty() || path[0] != '/' || path.find("/..") != std::string::npos) return std::nullopt;
  const std::string file = root + path;
  struct stat st;
  // Directories and missing paths return nullopt, which becomes a 404.
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::ifstream f(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << f.rdbuf();
  const size_t dot = path.rfind('.');
  // Lower-cased, so ".HTML" maps to text/html. A dot in a directory name yields a long extension
  // such as ".v/file", which maps to octet-stream.
  const std::string ext = dot == std::string::npos ? "" : Lower(path.substr(dot));
  std::string type = "application/octet-stream";
  if (ext == ".html" || ext == ".htm") type = "text/html";
  else if (ext == ".txt") type = "text/plain";
  else if (ext == ".xhtml") type = "application/xhtml+xml";
  return HttpRoute::Text(bytes.str(), type);
}

}  // namespace yomira::test
