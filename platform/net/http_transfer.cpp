#include "platform/net/http_transfer.h"

#include "platform/net/input_refusal.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

namespace yomira {
namespace {

using Clock = std::chrono::steady_clock;

// Data Qt may hold for us before the socket is left unread: a refused or oversized body
// stops at the socket instead of being downloaded into memory.
constexpr qint64 kReadBuffer = 256 * 1024;
// The longest wait for events, so that limits and the pump are looked at often enough.
constexpr int kRoundMs = 50;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The scheme before the first ":", lower-cased; "" when the text does not start with one.
std::string SchemeOf(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return "";
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    const char c = url[i];
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool ok = alpha || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return "";
    scheme += Lower(c);
  }
  return scheme;
}

bool HttpScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

bool Is2xx(long code) { return code >= 200 && code <= 299; }

// The codes whose Location is followed (301/302/303 become a GET, which ours is anyway).
bool IsRedirect(long code) { return code == 300 || code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

// The encodings a body is decoded from here, as it arrives: Qt would decode them too, but
// only after buffering, so a small bomb would be refused late or not at all. The other
// compressions (br, zstd, compress) are refused; a server that sends them unasked gets no
// reading. Any other token compresses nothing ("identity", and what misconfigured servers
// send: "none", "utf-8", ...), so the body is read as it is.
constexpr const char* kAcceptEncoding = "gzip, deflate";

// A gzip or deflate body decoded piece by piece; the caller checks each piece's size.
class BodyDecoder {
 public:
  enum Kind { kIdentity, kGzip, kDeflate };
  explicit BodyDecoder(Kind kind) : kind_(kind) {}
  ~BodyDecoder() {
    if (started_) inflateEnd(&z_);
  }
  BodyDecoder(const BodyDecoder&) = delete;
  BodyDecoder& operator=(const BodyDecoder&) = delete;

  // The Content-Encoding as sent (a list of tokens); nullopt for one not decoded here.
  static std::optional<Kind> KindOf(const QByteArray& encoding) {
    Kind kind = kIdentity;
    int compressions = 0;
    for (const QByteArray& token : encoding.split(',')) {
      const QByteArray e = token.trimmed().toLower();
      if (e == "gzip" || e == "x-gzip") {
        kind = kGzip;
        ++compressions;
      } else if (e == "deflate") {
        kind = kDeflate;
        ++compressions;
      } else if (e == "br" || e == "zstd" || e == "compress" || e == "x-compress") {
        return std::nullopt;
      }
    }
    // Compressions stacked on one another are not undone here.
    if (compressions > 1) return std::nullopt;
    return kind;
  }

  enum Fed { kFed, kTooLarge, kBroken };
  // Appends what data decodes to onto out, never past limit bytes in all: a piece that would
  // pass it is refused before it is kept.
  Fed Feed(const char* data, size_t size, std::string& out, uint64_t limit) {
    if (kind_ == kIdentity) {
      if (out.size() + size > limit) return kTooLarge;
      out.append(data, size);
      return kFed;
    }
    if (!started_) {
      // The stream's kind is told by its first two bytes, which may come in two pieces.
      if (!head_.empty() || size < 2) {
        head_.append(data, size);
        if (head_.size() < 2) return kFed;
        const std::string head = std::move(head_);
        head_.clear();
        if (!Start(head[0], head[1])) return kBroken;
        return Inflate(head.data(), head.size(), out, limit);
      }
      if (!Start(data[0], data[1])) return kBroken;
    }
    return Inflate(data, size, out, limit);
  }

  // Whether the body ended where a stream ends (always for an unencoded body). A lone 0x1F
  // after a gzip member is the start of a member cut short.
  bool Complete() const {
    return kind_ == kIdentity || trailing_ || (ended_ && (head_.empty() || head_[0] != '\x1f'));
  }

 private:
  bool Start(char first, char second) {
    int windowBits = 15 + 16;  // gzip
    if (kind_ == kDeflate) {
      // "deflate" is meant as zlib's stream; some servers send the bare one.
      const auto b0 = static_cast<unsigned char>(first);
      const auto b1 = static_cast<unsigned char>(second);
      windowBits = (b0 & 0x0F) == 8 && ((b0 << 8) | b1) % 31 == 0 ? 15 : -15;
    }
    if (inflateInit2(&z_, windowBits) != Z_OK) return false;
    started_ = true;
    return true;
  }

  Fed Inflate(const char* data, size_t size, std::string& out, uint64_t limit) {
    while (size > 0 && !trailing_) {
      if (!ended_) {
        size_t used = 0;
        if (const Fed fed = Run(data, size, out, limit, used); fed != kFed) return fed;
        if (used == 0) return kBroken;  // no way on through the rest
        data += used;
        size -= used;
        continue;
      }
      // A gzip body may hold several members, read one after another; its first two bytes
      // tell a member. Whatever else follows the last stream is passed over, as gzip(1) and
      // browsers pass it over: the page before it is whole.
      const size_t take = std::min(size, 2 - head_.size());
      head_.append(data, take);
      data += take;
      size -= take;
      if (kind_ == kGzip && head_ == std::string_view("\x1f", 1)) continue;
      if (kind_ != kGzip || head_ != std::string_view("\x1f\x8b", 2)) {
        trailing_ = true;
        break;
      }
      if (inflateReset(&z_) != Z_OK) return kBroken;
      ended_ = false;
      const std::string magic = std::move(head_);
      head_.clear();
      size_t used = 0;
      if (const Fed fed = Run(magic.data(), magic.size(), out, limit, used); fed != kFed) return fed;
    }
    return kFed;
  }

  // Inflates data until it is used up or the stream ends; used says how much was read.
  Fed Run(const char* data, size_t size, std::string& out, uint64_t limit, size_t& used) {
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z_.avail_in = static_cast<uInt>(size);
    char piece[64 * 1024];
    while (z_.avail_in > 0 && !ended_) {
      z_.next_out = reinterpret_cast<Bytef*>(piece);
      z_.avail_out = sizeof piece;
      const int rc = inflate(&z_, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return kBroken;
      const size_t made = sizeof piece - z_.avail_out;
      if (out.size() + made > limit) return kTooLarge;
      out.append(piece, made);
      if (rc == Z_STREAM_END) ended_ = true;
      else if (rc == Z_BUF_ERROR && made == 0) break;
    }
    used = size - z_.avail_in;
    return kFed;
  }

  Kind kind_;
  z_stream z_{};
  std::string head_;  // a stream's first bytes, while they wait for the second
  bool started_ = false;
  bool ended_ = false;     // at the end of a stream (of a gzip member), nothing of another begun
  bool trailing_ = false;  // what follows the last stream, passed over
};

// What ended one request.
enum class HopEnd {
  Finished,   // the reply finished by itself (its error says how)
  Redirect,   // a redirect's headers came; its body is not read
  Refused,    // a final code or type that is not taken; the body is not read
  TooLarge,
  Encoding,   // an encoding not decoded here, or a broken stream
  Timeout,
  Cancelled,
};

struct Hop {
  HopEnd end = HopEnd::Finished;
  bool headers = false;
  long code = 0;
  std::string contentType;
  std::string location;  // as sent, for a redirect
  std::string contentEncoding;
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  std::string errorText;
};

struct Limits {
  Clock::time_point deadline;  // of the whole transfer
  std::chrono::milliseconds connect, stall;
  uint64_t maxBytes = 0;
};

// One GET of url, its body appended to body while it is taken.
Hop RunHop(QNetworkAccessManager& nam, const QUrl& url, const std::string& agent, const Limits& limits,
           const HttpAcceptType& acceptType, const HttpPump& pump, bool& pumpStopped, std::string& body) {
  QNetworkRequest request(url);
  // Each hop is looked at here before it is followed.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  // No cookie goes from one hop or one fetch to the next.
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setTransferTimeout(0);  // the limits are ours, below
  if (!agent.empty()) request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray::fromStdString(agent));
  // Set here, so that Qt hands the body on as it came and the decoding below counts it.
  request.setRawHeader("Accept-Encoding", kAcceptEncoding);

  Hop hop;
  bool finished = false;
  bool sent = false;
  bool taking = false;  // the final answer's body is being read
  const Clock::time_point start = Clock::now();
  Clock::time_point lastProgress = start;
  std::unique_ptr<QNetworkReply> reply(nam.get(request));
  reply->setReadBufferSize(kReadBuffer);
  QNetworkReply* r = reply.get();
  // Set by the handlers; the reply is aborted by the loop, outside its own signals.
  bool stop = false;
  std::unique_ptr<BodyDecoder> decoder;
  // Takes what has come of the body; false once the hop has to end.
  const auto take = [&](const QByteArray& data) {
    const BodyDecoder::Fed fed = decoder->Feed(data.constData(), static_cast<size_t>(data.size()), body, limits.maxBytes);
    if (fed == BodyDecoder::kFed) return true;
    hop.end = fed == BodyDecoder::kTooLarge ? HopEnd::TooLarge : HopEnd::Encoding;
    return false;
  };

  QObject::connect(r, &QNetworkReply::requestSent, r, [&] {
    sent = true;
    lastProgress = Clock::now();
  });
  QObject::connect(r, &QNetworkReply::metaDataChanged, r, [&] {
    sent = true;
    lastProgress = Clock::now();
    if (hop.headers || stop) return;
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return;
    hop.headers = true;
    hop.code = status.toInt();
    hop.contentType = r->rawHeader("Content-Type").toStdString();
    hop.location = r->rawHeader("Location").toStdString();
    hop.contentEncoding = r->rawHeader("Content-Encoding").toStdString();
    if (IsRedirect(hop.code) && !hop.location.empty()) {
      hop.end = HopEnd::Redirect;
      stop = true;
    } else if (!Is2xx(hop.code) || !acceptType || !acceptType(hop.contentType)) {
      hop.end = HopEnd::Refused;
      stop = true;
    } else if (const auto kind = BodyDecoder::KindOf(r->rawHeader("Content-Encoding")); !kind) {
      hop.end = HopEnd::Encoding;
      stop = true;
    } else {
      decoder = std::make_unique<BodyDecoder>(*kind);
      bool known = false;
      const qlonglong length = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
      // A stated length counts only for a body that is not decompressed on its way to us.
      if (known && length > 0 && *kind == BodyDecoder::kIdentity &&
          static_cast<uint64_t>(length) > limits.maxBytes) {
        hop.end = HopEnd::TooLarge;
        stop = true;
      } else {
        taking = true;
      }
    }
  });
  QObject::connect(r, &QIODevice::readyRead, r, [&] {
    lastProgress = Clock::now();
    if (!taking || stop) return;
    const qint64 n = r->bytesAvailable();
    if (n <= 0) return;
    if (!take(r->read(n))) stop = true;
  });
  QObject::connect(r, &QNetworkReply::downloadProgress, r, [&] { lastProgress = Clock::now(); });
  QObject::connect(r, &QNetworkReply::finished, r, [&] { finished = true; });

  QEventLoop loop;
  QTimer round;
  round.start(kRoundMs);
  while (!finished && !stop) {
    // Painting, timers, the network and a close request go on; the user's input is dropped.
    loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (finished || stop) break;
    const Clock::time_point now = Clock::now();
    if (now >= limits.deadline || (!sent && now - start > limits.connect) || (sent && now - lastProgress > limits.stall)) {
      hop.end = HopEnd::Timeout;
      stop = true;
      break;
    }
    // Outside every network signal: the pump may run event handlers of any kind.
    if (pump && !pump()) {
      pumpStopped = true;
      hop.end = HopEnd::Cancelled;
      stop = true;
      break;
    }
  }
  if (!finished) {
    r->disconnect();
    r->abort();
  } else {
    hop.error = r->error();
    hop.errorText = r->errorString().toStdString();
    // A body that came whole in one piece after the last round.
    if (taking && hop.end == HopEnd::Finished && r->bytesAvailable() > 0) take(r->readAll());
    // A compressed body cut off before its stream's end is no page.
    if (taking && hop.end == HopEnd::Finished && hop.error == QNetworkReply::NoError && !decoder->Complete())
      hop.end = HopEnd::Encoding;
  }
  return hop;
}

HttpStatus FromNetworkError(QNetworkReply::NetworkError e, bool headers) {
  switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
      return headers ? HttpStatus::Transfer : HttpStatus::Connect;
    case QNetworkReply::TimeoutError:
      return HttpStatus::Timeout;
    case QNetworkReply::ProtocolUnknownError:
      return HttpStatus::SchemeRefused;
    default:
      return HttpStatus::Transfer;
  }
}

}  // namespace

std::string CleanUserAgent(const std::string& agent) {
  std::string out;
  for (const char ch : agent) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7F) out += ch;
  }
  return out;
}

std::string HttpStatusReason(HttpStatus status, long httpCode) {
  switch (status) {
    case HttpStatus::Ok: return "ok";
    case HttpStatus::BadUrl: return "bad-url";
    case HttpStatus::SchemeRefused: return "scheme";
    case HttpStatus::Connect: return "connect";
    case HttpStatus::Timeout: return "timeout";
    case HttpStatus::HttpError: return "http-" + std::to_string(httpCode);
    case HttpStatus::WrongType: return "type";
    case HttpStatus::Empty: return "empty";
    case HttpStatus::TooLarge: return "too-large";
    case HttpStatus::Transfer: return "transfer";
    case HttpStatus::Cancelled: return "cancelled";
  }
  return "transfer";
}

HttpResponse HttpGet(const HttpRequest& request, const HttpAcceptType& acceptType, const HttpPump& pump) {
  HttpResponse out;
  const std::string scheme = SchemeOf(request.url);
  if (scheme.empty()) {
    out.status = HttpStatus::BadUrl;
    return out;
  }
  if (!HttpScheme(scheme)) {
    out.status = HttpStatus::SchemeRefused;
    return out;
  }
  QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(request.url), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) {
    out.status = HttpStatus::BadUrl;
    return out;
  }
  if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
    out.detail = "no event loop on this thread";
    return out;
  }
  url.setFragment(QString());

  InputRefusal refusal;
  QNetworkAccessManager nam;
  // Direct access: a proxy from the environment would carry loopback and private traffic away.
  nam.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  nam.setAutoDeleteReplies(false);
  nam.setStrictTransportSecurityEnabled(false);

  const Clock::time_point start = Clock::now();
  Limits limits;
  limits.deadline = start + std::chrono::milliseconds(std::max(1L, request.totalTimeoutMs));
  limits.connect = std::chrono::milliseconds(std::max(1L, request.connectTimeoutMs));
  limits.stall = std::chrono::milliseconds(std::max(1L, request.stallTimeoutMs));
  limits.maxBytes = request.maxBytes;
  const std::string agent = CleanUserAgent(request.userAgent);

  std::string body;
  bool pumpStopped = false;
  long redirects = 0;
  bool redirected = false;
  for (;;) {
    body.clear();
    const Hop hop = RunHop(nam, url, agent, limits, acceptType, pump, pumpStopped, body);
    if (hop.headers) out.httpCode = hop.code;
    out.contentType = hop.contentType;
    if (hop.end == HopEnd::Cancelled) {
      out.status = HttpStatus::Cancelled;
      break;
    }
    if (hop.end == HopEnd::Timeout) {
      out.status = HttpStatus::Timeout;
      break;
    }
    if (hop.end == HopEnd::Redirect) {
      if (redirects >= request.maxRedirects) {
        // One redirect too many: the answer is that redirect's code.
        out.status = HttpStatus::HttpError;
        out.detail = "too many redirects";
        break;
      }
      const QUrl target = url.resolved(QUrl::fromEncoded(QByteArray::fromStdString(hop.location), QUrl::TolerantMode));
      const std::string targetScheme = target.scheme().toLower().toStdString();
      if (!HttpScheme(targetScheme)) {
        out.status = HttpStatus::SchemeRefused;
        out.detail = "redirect to " + targetScheme;
        break;
      }
      if (!target.isValid() || target.host().isEmpty()) {
        out.status = HttpStatus::BadUrl;
        break;
      }
      ++redirects;
      redirected = true;
      url = target.adjusted(QUrl::RemoveFragment);
      continue;
    }
    if (!hop.headers) {
      // No answer at all: the name, the connection or TLS failed, or the peer hung up.
      out.status = hop.error == QNetworkReply::NoError ? HttpStatus::Transfer : FromNetworkError(hop.error, false);
      out.detail = hop.errorText;
      break;
    }
    // The final answer decides, in this order.
    if (!Is2xx(hop.code)) {
      out.status = HttpStatus::HttpError;
    } else if (!acceptType || !acceptType(hop.contentType)) {
      out.status = HttpStatus::WrongType;
    } else if (hop.end == HopEnd::TooLarge) {
      out.status = HttpStatus::TooLarge;
    } else if (hop.end == HopEnd::Encoding) {
      out.status = HttpStatus::Transfer;
      out.detail = "content encoding \"" + hop.contentEncoding + "\" refused or broken";
    } else if (hop.error != QNetworkReply::NoError) {
      out.status = FromNetworkError(hop.error, true);
      out.detail = hop.errorText;
    } else if (body.empty()) {
      out.status = HttpStatus::Empty;
    } else {
      out.status = HttpStatus::Ok;
      out.body = std::move(body);
    }
    break;
  }
  out.effectiveUrl = redirected ? url.toEncoded().toStdString() : request.url;
  return out;
}

}  // namespace yomira
