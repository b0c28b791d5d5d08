#include "support/test_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <optional>
#include <stdexcept>
#include <thread>
#include <variant>

#include "engine/net_io.h"
#include "support/self_signed.h"

namespace test_support {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  auto until = std::chrono::steady_clock::now() + bound;
  while (true) {
    engine::pollIo();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void pollFor(std::chrono::milliseconds span) {
  pollUntil([] { return false; }, span);
}

namespace {

using PlainWs = websocket::stream<beast::tcp_stream>;
using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

}  // namespace

struct Rule {
  int mt;
  std::optional<int> smt;
  Json reply;
};

struct TestServer::Impl : std::enable_shared_from_this<TestServer::Impl> {
  Options options;
  tcp::acceptor acceptor{engine::io()};
  std::optional<ssl::context> tls;
  std::string certPem;
  AcceptMode mode = AcceptMode::Normal;
  FrameHandler handler;
  std::vector<Rule> rules;
  std::vector<std::string> frames;
  std::vector<std::shared_ptr<Connection>> connections;  // handshake completed
  std::size_t accepted = 0;
  bool stopped = false;
  // Raw sockets of stalled connections, kept open until the server goes.
  std::vector<std::shared_ptr<tcp::socket>> stalled;

  void accept();
  void onFrame(Connection& conn, const std::string& frame);
};

namespace {

template <class Ws>
class Conn final : public TestServer::Connection, public std::enable_shared_from_this<Conn<Ws>> {
 public:
  Conn(std::weak_ptr<TestServer::Impl> server, Ws ws, bool silent)
      : server_(std::move(server)), ws_(std::move(ws)), silent_(silent) {}

  void start() {
    ws_.text(true);
    auto self = this->shared_from_this();
    ws_.async_accept([self](beast::error_code ec) {
      if (ec) return;
      self->open_ = true;
      if (auto server = self->server_.lock()) server->connections.push_back(self);
      if (!self->silent_) self->readNext();
    });
  }

  void send(const std::string& text) override {
    if (!open_) return;
    outbox_.push_back(text);
    if (outbox_.size() == 1) writeNext();
  }

  void sendSplit(const std::string& text, std::size_t frameSize) override {
    std::size_t at = 0;
    while (text.size() - at >= frameSize) {
      send(text.substr(at, frameSize));
      at += frameSize;
    }
    send(text.substr(at));
  }

  void sendLater(const std::string& text, std::chrono::milliseconds delay) override {
    auto timer = std::make_shared<net::steady_timer>(engine::io(), delay);
    auto self = this->shared_from_this();
    timer->async_wait([self, timer, text](beast::error_code ec) {
      if (!ec) self->send(text);
    });
  }

  void close() override {
    if (!open_) return;
    open_ = false;
    auto self = this->shared_from_this();
    ws_.async_close(websocket::close_code::normal, [self](beast::error_code) {});
  }

  void fail() override {
    open_ = false;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  bool isOpen() const override { return open_; }
  const std::vector<std::string>& frames() const override { return frames_; }

 private:
  void readNext() {
    auto self = this->shared_from_this();
    ws_.async_read(buffer_, [self](beast::error_code ec, std::size_t) {
      if (ec) {
        self->open_ = false;
        return;
      }
      std::string text = beast::buffers_to_string(self->buffer_.data());
      self->buffer_.consume(self->buffer_.size());
      self->frames_.push_back(text);
      if (auto server = self->server_.lock()) server->onFrame(*self, text);
      if (self->open_) self->readNext();
    });
  }

  void writeNext() {
    auto self = this->shared_from_this();
    ws_.async_write(net::buffer(outbox_.front()), [self](beast::error_code ec, std::size_t) {
      self->outbox_.pop_front();
      if (ec) {
        self->outbox_.clear();
        return;
      }
      if (!self->outbox_.empty()) self->writeNext();
    });
  }

  std::weak_ptr<TestServer::Impl> server_;
  Ws ws_;
  beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;
  std::vector<std::string> frames_;
  bool open_ = false;
  bool silent_ = false;
};

// Answers the upgrade request with 403 and closes.
template <class Stream>
void refuse(std::shared_ptr<Stream> stream) {
  auto buffer = std::make_shared<beast::flat_buffer>();
  auto request = std::make_shared<http::request<http::string_body>>();
  http::async_read(
      *stream, *buffer, *request, [stream, buffer, request](beast::error_code ec, std::size_t) {
        if (ec) return;
        auto response = std::make_shared<http::response<http::string_body>>(http::status::forbidden,
                                                                            request->version());
        response->body() = "refused";
        response->prepare_payload();
        http::async_write(*stream, *response, [stream, response](beast::error_code, std::size_t) {
          beast::error_code ignored;
          beast::get_lowest_layer(*stream).socket().shutdown(tcp::socket::shutdown_both, ignored);
        });
      });
}

}  // namespace

void TestServer::Impl::accept() {
  auto self = shared_from_this();
  acceptor.async_accept([self](beast::error_code ec, tcp::socket socket) {
    if (ec || self->stopped) return;
    ++self->accepted;
    switch (self->mode) {
      case AcceptMode::DropTcp: {
        beast::error_code ignored;
        socket.close(ignored);
        break;
      }
      case AcceptMode::Stall:
        self->stalled.push_back(std::make_shared<tcp::socket>(std::move(socket)));
        break;
      case AcceptMode::Refuse:
      case AcceptMode::Normal:
      case AcceptMode::Silent:
        if (self->tls) {
          auto stream = std::make_shared<beast::ssl_stream<beast::tcp_stream>>(
              beast::tcp_stream(std::move(socket)), *self->tls);
          auto mode = self->mode;
          std::weak_ptr<Impl> weak = self;
          stream->async_handshake(
              ssl::stream_base::server, [stream, mode, weak](beast::error_code ec) {
                if (ec) return;
                if (mode == AcceptMode::Refuse) return refuse(stream);
                auto conn = std::make_shared<Conn<TlsWs>>(weak, TlsWs(std::move(*stream)),
                                                          mode == AcceptMode::Silent);
                conn->start();
              });
        } else if (self->mode == AcceptMode::Refuse) {
          refuse(std::make_shared<beast::tcp_stream>(std::move(socket)));
        } else {
          auto conn = std::make_shared<Conn<PlainWs>>(self, PlainWs(std::move(socket)),
                                                      self->mode == AcceptMode::Silent);
          conn->start();
        }
        break;
    }
    self->accept();
  });
}

void TestServer::Impl::onFrame(Connection& conn, const std::string& frame) {
  frames.push_back(frame);
  if (handler) handler(conn, frame);
  Json value = Json::parse(frame, nullptr, false);
  if (!value.is_array() || value.empty() || !value[0].is_number_integer()) return;
  for (const auto& rule : rules) {
    if (value[0].get<int>() != rule.mt) continue;
    if (rule.smt && (value.size() < 3 || value[2] != *rule.smt)) continue;
    conn.sendJson(rule.reply);
  }
}

TestServer::TestServer() : TestServer(Options{}) {}

TestServer::TestServer(Options options) : impl_(std::make_shared<Impl>()) {
  impl_->options = options;
  if (options.tls) impl_->tls.emplace(serverContext(options.certificateNames, impl_->certPem));
  listenOnLoopback(impl_->acceptor);
  impl_->accept();
}

TestServer::~TestServer() {
  impl_->stopped = true;
  beast::error_code ignored;
  impl_->acceptor.close(ignored);
  for (auto& conn : impl_->connections) conn->fail();
  for (auto& socket : impl_->stalled) socket->close(ignored);
  // The cancelled operations finish in later polls; they hold the state they
  // touch. No poll here: the client under test must not hear of the end while
  // the test's own objects are being destroyed.
}

unsigned short TestServer::port() const {
  return impl_->acceptor.local_endpoint().port();
}
std::string TestServer::address() const {
  return "127.0.0.1:" + std::to_string(port());
}
std::string TestServer::url() const {
  return std::string(impl_->tls ? "wss://" : "ws://") + address() + "/";
}
const std::string& TestServer::certificatePem() const {
  return impl_->certPem;
}
void TestServer::setAcceptMode(AcceptMode mode) {
  impl_->mode = mode;
}
void TestServer::dropStalled() {
  beast::error_code ignored;
  for (auto& socket : impl_->stalled) socket->close(ignored);
  impl_->stalled.clear();
}
void TestServer::onFrame(FrameHandler handler) {
  impl_->handler = std::move(handler);
}
void TestServer::replyTo(int mt, Json reply) {
  impl_->rules.push_back({mt, std::nullopt, std::move(reply)});
}
void TestServer::replyTo(int mt, int smt, Json reply) {
  impl_->rules.push_back({mt, smt, std::move(reply)});
}
const std::vector<std::string>& TestServer::frames() const {
  return impl_->frames;
}
std::vector<Json> TestServer::jsonFrames() const {
  std::vector<Json> out;
  for (const auto& f : impl_->frames) {
    Json v = Json::parse(f, nullptr, false);
    out.push_back(v.is_discarded() ? Json() : v);
  }
  return out;
}
void TestServer::clearFrames() {
  impl_->frames.clear();
}
std::size_t TestServer::connectionCount() const {
  return impl_->accepted;
}
std::size_t TestServer::openCount() const {
  std::size_t n = 0;
  for (auto& c : impl_->connections) n += c->isOpen() ? 1 : 0;
  return n;
}
std::size_t TestServer::handshakeCount() const {
  return impl_->connections.size();
}
TestServer::Connection& TestServer::latest() {
  if (impl_->connections.empty()) throw std::logic_error("test server: no connection yet");
  return *impl_->connections.back();
}
void TestServer::push(const Json& message) {
  for (auto it = impl_->connections.rbegin(); it != impl_->connections.rend(); ++it) {
    if ((*it)->isOpen()) {
      (*it)->sendJson(message);
      return;
    }
  }
  throw std::logic_error("test server: no open connection to push to");
}

}  // namespace test_support
