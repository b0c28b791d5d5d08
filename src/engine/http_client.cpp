#include "engine/http_client.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <array>
#include <fstream>
#include <optional>
#include <utility>

#include "engine/error_hook.h"
#include "engine/net_io.h"

namespace engine::http {

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

class ExchangeBase {
 public:
  virtual ~ExchangeBase() = default;
  virtual void cancel() = 0;
};

// Where the body goes: kept in the answer, or written to a file.
struct Sink {
  std::string path;  // empty: keep the body in memory
  Progress progress;
};

// One request on one connection. Its pending operations keep it alive.
template <bool Tls>
class Exchange final : public ExchangeBase, public std::enable_shared_from_this<Exchange<Tls>> {
  using Stream = std::conditional_t<Tls, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

 public:
  Exchange(net::io_context& ctx, NetUrl url, Options options, std::shared_ptr<ssl::context> tls,
           bhttp::verb verb, const std::string& body, const std::string& contentType, Sink sink,
           bool wholeDeadline, Done done)
      : url_(std::move(url)),
        options_(std::move(options)),
        tls_(std::move(tls)),
        resolver_(ctx),
        stream_(makeStream(ctx)),
        sink_(std::move(sink)),
        wholeDeadline_(wholeDeadline),
        done_(std::move(done)) {
    // Only the game's own exchanges stand for the headless clock; a blocking one holds its
    // caller anyway.
    if (&ctx == &io()) standing_.emplace();
    req_.method(verb);
    req_.target(url_.target);
    req_.version(11);
    bool defaultPort = url_.port == (url_.tls ? "443" : "80");
    std::string host = url_.host.find(':') != std::string::npos ? "[" + url_.host + "]" : url_.host;
    req_.set(bhttp::field::host, defaultPort ? host : host + ":" + url_.port);
    req_.set(bhttp::field::user_agent, "sanguo");
    req_.set(bhttp::field::connection, "close");
    if (verb == bhttp::verb::post) {
      if (!contentType.empty()) req_.set(bhttp::field::content_type, contentType);
      req_.body() = body;
    }
    req_.prepare_payload();
    parser_.body_limit(options_.bodyLimit);
  }

  void start() {
    auto self = this->shared_from_this();
    if (wholeDeadline_) lowest().expires_after(options_.timeout);
    resolve(resolver_, url_.host, url_.port,
            [self](boost::system::error_code ec, tcp::resolver::results_type results) {
              self->onResolved(ec, std::move(results));
            });
  }

  void cancel() override {
    if (over_) return;
    over_ = true;
    standing_.reset();
    done_ = nullptr;
    sink_.progress = nullptr;
    resolver_.cancel();
    beast::error_code ignored;
    lowest().socket().close(ignored);
  }

  bool over() const { return over_; }

 private:
  Stream makeStream(net::io_context& ctx) {
    if constexpr (Tls) {
      return Stream(ctx, *tls_);
    } else {
      return Stream(ctx);
    }
  }
  beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }
  void arm() {
    if (!wholeDeadline_) lowest().expires_after(options_.timeout);
  }

  void onResolved(beast::error_code ec, tcp::resolver::results_type results) {
    if (over_) return;
    if (ec) return fail("lookup: " + ec.message());
    arm();
    auto self = this->shared_from_this();
    lowest().async_connect(
        results, [self](beast::error_code ec, const tcp::endpoint&) { self->onConnected(ec); });
  }

  void onConnected(beast::error_code ec) {
    if (over_) return;
    if (ec) return fail(timedOut(ec) ? "connect: timed out" : "connect: " + ec.message());
    auto self = this->shared_from_this();
    if constexpr (Tls) {
      // The host name goes both into SNI and into the certificate check.
      if (!SSL_set_tlsext_host_name(stream_.native_handle(), url_.host.c_str()))
        return fail("tls: cannot set the server name");
      stream_.set_verify_callback(ssl::host_name_verification(url_.host));
      arm();
      stream_.async_handshake(ssl::stream_base::client, [self](beast::error_code ec) {
        if (self->over_) return;
        if (ec) return self->fail("tls handshake: " + ec.message());
        self->writeRequest();
      });
    } else {
      writeRequest();
    }
  }

  void writeRequest() {
    arm();
    auto self = this->shared_from_this();
    bhttp::async_write(stream_, req_, [self](beast::error_code ec, std::size_t) {
      if (self->over_) return;
      if (ec) return self->fail("send: " + ec.message());
      self->arm();
      bhttp::async_read_header(self->stream_, self->buffer_, self->parser_,
                               [self](beast::error_code ec, std::size_t) { self->onHeader(ec); });
    });
  }

  void onHeader(beast::error_code ec) {
    if (over_) return;
    if (ec) return fail(readError(ec));
    response_.status = static_cast<int>(parser_.get().result_int());
    if (auto length = parser_.content_length()) total_ = *length;
    if (!sink_.path.empty()) {
      if (response_.status != 200)
        return fail("the server answered " + std::to_string(response_.status));
      file_.open(sink_.path, std::ios::binary | std::ios::trunc);
      if (!file_) return fail("cannot write " + sink_.path);
    }
    readBody();
  }

  void readBody() {
    if (parser_.is_done()) return complete();
    parser_.get().body().data = chunk_.data();
    parser_.get().body().size = chunk_.size();
    arm();
    auto self = this->shared_from_this();
    bhttp::async_read(stream_, buffer_, parser_,
                      [self](beast::error_code ec, std::size_t) { self->onBody(ec); });
  }

  void onBody(beast::error_code ec) {
    if (over_) return;
    if (ec == bhttp::error::need_buffer) ec = {};
    if (ec) return fail(readError(ec));
    std::size_t got = chunk_.size() - parser_.get().body().size;
    if (got > 0) {
      received_ += got;
      if (sink_.path.empty()) {
        response_.body.append(chunk_.data(), got);
      } else {
        file_.write(chunk_.data(), static_cast<std::streamsize>(got));
        if (!file_) return fail("cannot write " + sink_.path);
      }
      if (sink_.progress) {
        auto progress = sink_.progress;
        guardedCall([&] { progress(received_, total_); });
        if (over_) return;
      }
    }
    readBody();
  }

  static bool timedOut(beast::error_code ec) {
    return ec == beast::error::timeout || ec == net::error::operation_aborted;
  }
  std::string readError(beast::error_code ec) const {
    if (timedOut(ec)) return "read: timed out";
    if (ec == bhttp::error::body_limit)
      return "read: the answer is over " + std::to_string(options_.bodyLimit) + " bytes";
    if (ec == bhttp::error::partial_message || ec == bhttp::error::end_of_stream ||
        ec == net::error::eof || ec == ssl::error::stream_truncated)
      return "read: the answer was cut short";
    return "read: " + ec.message();
  }

  void complete() {
    if (file_.is_open()) {
      file_.close();
      if (!file_) return fail("cannot write " + sink_.path);
    }
    finish();
  }
  void fail(std::string reason) {
    response_.error = std::move(reason);
    finish();
  }
  void finish() {
    if (over_) return;
    over_ = true;
    standing_.reset();
    beast::error_code ignored;
    lowest().socket().close(ignored);
    if (file_.is_open()) file_.close();
    auto done = std::move(done_);
    done_ = nullptr;
    sink_.progress = nullptr;
    if (done) guardedCall([&] { done(response_); });
  }

  NetUrl url_;
  Options options_;
  std::shared_ptr<ssl::context> tls_;
  tcp::resolver resolver_;
  Stream stream_;
  Sink sink_;
  bool wholeDeadline_;
  Done done_;
  bhttp::request<bhttp::string_body> req_;
  bhttp::response_parser<bhttp::buffer_body> parser_;
  beast::flat_buffer buffer_;
  std::array<char, 64 * 1024> chunk_{};
  std::ofstream file_;
  Response response_;
  std::uint64_t received_ = 0;
  std::optional<std::uint64_t> total_;
  std::optional<ConnectionMark> standing_;
  bool over_ = false;
};

class Handle final : public Request {
 public:
  explicit Handle(std::weak_ptr<ExchangeBase> exchange) : exchange_(std::move(exchange)) {}
  void cancel() override {
    if (auto e = exchange_.lock()) e->cancel();
  }

 private:
  std::weak_ptr<ExchangeBase> exchange_;
};

std::optional<bhttp::verb> verbOf(std::string_view method) {
  if (method == "GET") return bhttp::verb::get;
  if (method == "POST") return bhttp::verb::post;
  return std::nullopt;
}

// Makes and starts the exchange, or gives the reason it cannot start.
std::shared_ptr<ExchangeBase> begin(net::io_context& ctx, std::string_view method,
                                    std::string_view url, const Options& options,
                                    const std::string& body, const std::string& contentType,
                                    Sink sink, bool wholeDeadline, Done done, std::string& error) {
  auto verb = verbOf(method);
  if (!verb) {
    error = "unsupported method " + std::string(method);
    return nullptr;
  }
  auto parsed = parseNetUrl(url, "http://", "https://");
  if (!parsed) {
    error = "not an http:// or https:// address";
    return nullptr;
  }
  if (!parsed->tls && !options.allowPlain) {
    error = "plain http is not allowed here";
    return nullptr;
  }
  if (parsed->tls) {
    auto tls = makeClientTlsContext(options.trustedPem, options.useSystemTrust, error);
    if (!tls) return nullptr;
    auto ex = std::make_shared<Exchange<true>>(ctx, std::move(*parsed), options, tls, *verb, body,
                                               contentType, std::move(sink), wholeDeadline,
                                               std::move(done));
    ex->start();
    return ex;
  }
  auto ex = std::make_shared<Exchange<false>>(ctx, std::move(*parsed), options, nullptr, *verb,
                                              body, contentType, std::move(sink), wholeDeadline,
                                              std::move(done));
  ex->start();
  return ex;
}

RequestPtr beginAsync(std::string_view method, std::string_view url, const Options& options,
                      const std::string& body, const std::string& contentType, Sink sink,
                      Done done) {
  std::string error;
  auto ex =
      begin(io(), method, url, options, body, contentType, std::move(sink), false, done, error);
  if (ex) return std::make_shared<Handle>(ex);
  // A request that cannot start still answers, later, like any other failure.
  struct Failed final : Request {
    bool cancelled = false;
    void cancel() override { cancelled = true; }
  };
  auto failed = std::make_shared<Failed>();
  net::post(io(), [failed, done = std::move(done), error] {
    if (failed->cancelled || !done) return;
    Response r;
    r.error = error;
    guardedCall([&] { done(r); });
  });
  return failed;
}

}  // namespace

Response fetch(std::string_view method, std::string_view url, const Options& options,
               const std::string& body, const std::string& contentType) {
  net::io_context ctx{1};
  Response result;
  bool answered = false;
  std::string error;
  auto ex = begin(
      ctx, method, url, options, body, contentType, Sink{}, true,
      [&](const Response& r) {
        result = r;
        answered = true;
      },
      error);
  if (!ex) {
    result.error = error;
    return result;
  }
  // The stream's own deadline ends every step of the exchange; this bound also
  // covers a name lookup, which that deadline does not.
  ctx.run_for(options.timeout + std::chrono::milliseconds(200));
  if (!answered) {
    ex->cancel();
    result = Response{};
    result.error = "timed out";
  }
  return result;
}

RequestPtr send(std::string_view method, std::string_view url, const Options& options,
                const std::string& body, const std::string& contentType, Done done) {
  return beginAsync(method, url, options, body, contentType, Sink{}, std::move(done));
}

RequestPtr download(std::string_view url, const std::string& path, const Options& options,
                    Progress progress, Done done) {
  return beginAsync("GET", url, options, {}, {}, Sink{path, std::move(progress)}, std::move(done));
}

}  // namespace engine::http
