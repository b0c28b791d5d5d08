#include "testserver/server_net.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <deque>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "testserver/server_log.h"

namespace server_net {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

namespace {

constexpr auto kHttpTimeout = std::chrono::seconds(10);
constexpr auto kIdleTimeout = std::chrono::seconds(60);
constexpr const char* kServerName = "sanguo-testserver";

class WsSession;

// A handler's fault ends its own work only: it must never unwind through the
// I/O loop that serves every other connection.
template <class F>
void guarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    server_log::error(std::string("connection handler failed: ") + e.what());
  }
}

}  // namespace

// A listening socket and the timer of its pause after a failed accept.
struct NetListener {
  explicit NetListener(net::io_context& io) : acceptor(io), pause(io) {}
  tcp::acceptor acceptor;
  net::steady_timer pause;
  // Whether the failure that started the current pause was logged already.
  bool pausing = false;
};

struct CNetServer::Impl : std::enable_shared_from_this<CNetServer::Impl> {
  explicit Impl(net::io_context& io) : io(io) {}

  net::io_context& io;
  bool stopped = false;
  ConnId nextId = 1;
  std::vector<std::shared_ptr<NetListener>> listeners;
  std::map<ConnId, std::shared_ptr<WsSession>> sessions;

  std::shared_ptr<NetListener> bind(unsigned short port);
};

namespace {

class WsSession : public std::enable_shared_from_this<WsSession> {
 public:
  WsSession(std::shared_ptr<CNetServer::Impl> server, std::shared_ptr<WsHandlers> handlers,
            ConnId id, tcp::socket socket, std::size_t maxMessage)
      : server_(std::move(server)),
        handlers_(std::move(handlers)),
        id_(id),
        ws_(std::move(socket)) {
    ws_.read_message_max(maxMessage);
  }

  void start() {
    websocket::stream_base::timeout timeouts =
        websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeouts.idle_timeout = kIdleTimeout;
    timeouts.keep_alive_pings = true;
    ws_.set_option(timeouts);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, kServerName); }));
    ws_.text(true);
    auto self = shared_from_this();
    ws_.async_accept([self](beast::error_code ec) {
      if (ec) {
        self->server_->sessions.erase(self->id_);
        return;
      }
      self->open_ = true;
      if (self->handlers_->onOpen && !self->server_->stopped)
        guarded([&] { self->handlers_->onOpen(self->id_); });
      self->readNext();
    });
  }

  void send(std::string message) {
    if (!open_ || closing_ || dropped_) return;
    if (unsent_ + message.size() > kMaxUnsent) {
      server_log::warn("connection " + std::to_string(id_) + ": more than " +
                       std::to_string(kMaxUnsent / 1024) + " KiB of answers wait unread; closed");
      dropped_ = true;
      drop();
      return;
    }
    unsent_ += message.size();
    outbox_.push_back(std::move(message));
    if (outbox_.size() == 1) writeNext();
  }

  void close() {
    if (!open_ || closing_) return;
    closing_ = true;
    if (outbox_.empty()) closeNow();
  }

  // Ends the connection at once, without a close handshake (the server stops).
  void drop() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

 private:
  void readNext() {
    auto self = shared_from_this();
    ws_.async_read(buffer_, [self](beast::error_code ec, std::size_t) {
      if (ec) return self->ended(ec);
      std::string message = beast::buffers_to_string(self->buffer_.data());
      self->buffer_.consume(self->buffer_.size());
      if (self->handlers_->onMessage && !self->server_->stopped)
        guarded([&] { self->handlers_->onMessage(self->id_, message, self->ws_.got_text()); });
      self->readNext();
    });
  }

  void writeNext() {
    auto self = shared_from_this();
    ws_.async_write(net::buffer(outbox_.front()), [self](beast::error_code ec, std::size_t) {
      if (ec) {
        self->outbox_.clear();
        self->unsent_ = 0;
        return;
      }
      self->unsent_ -= self->outbox_.front().size();
      self->outbox_.pop_front();
      if (!self->outbox_.empty()) {
        self->writeNext();
      } else if (self->closing_) {
        self->closeNow();
      }
    });
  }

  void closeNow() {
    auto self = shared_from_this();
    ws_.async_close(websocket::close_code::normal, [self](beast::error_code) {});
  }

  // The read loop's end: the peer closed, failed, or sent too much.
  void ended(beast::error_code ec) {
    if (ec == websocket::error::message_too_big)
      server_log::warn("connection " + std::to_string(id_) + ": message too big, closed");
    bool wasOpen = open_;
    open_ = false;
    auto keep = shared_from_this();
    server_->sessions.erase(id_);
    if (wasOpen && handlers_->onClose && !server_->stopped)
      guarded([&] { handlers_->onClose(id_); });
  }

  std::shared_ptr<CNetServer::Impl> server_;
  std::shared_ptr<WsHandlers> handlers_;
  ConnId id_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;
  // The bytes of outbox_ (the message being written included).
  std::size_t unsent_ = 0;
  bool open_ = false;
  bool closing_ = false;
  // Closed for not reading: nothing more is queued.
  bool dropped_ = false;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(std::shared_ptr<CNetServer::Impl> server, std::shared_ptr<HttpHandler> handler,
              tcp::socket socket)
      : server_(std::move(server)), handler_(std::move(handler)), stream_(std::move(socket)) {
    parser_.body_limit(http_service::kMaxBody);
    parser_.header_limit(8 * 1024);
  }

  void start() {
    stream_.expires_after(kHttpTimeout);
    auto self = shared_from_this();
    http::async_read(stream_, buffer_, parser_, [self](beast::error_code ec, std::size_t) {
      if (ec) {
        // An oversized body still gets an answer; anything else just ends.
        if (ec == http::error::body_limit) {
          http_service::Response r;
          r.status = 413;
          r.body = "{\"status\":-1}";
          self->answer(r, 11, false);
        }
        return;
      }
      self->handle();
    });
  }

 private:
  void handle() {
    auto& req = parser_.get();
    http_service::Request request{std::string(req.method_string()), std::string(req.target()),
                                  req.body()};
    unsigned version = req.version();
    bool headOnly = req.method() == http::verb::head;
    if (server_->stopped || !*handler_) {
      http_service::Response unavailable;
      unavailable.status = 503;
      return answer(unavailable, version, headOnly);
    }
    auto self = shared_from_this();
    try {
      (*handler_)(request, [self, version, headOnly](http_service::Response response) {
        self->answer(response, version, headOnly);
      });
    } catch (const std::exception& e) {
      server_log::error(std::string("HTTP request failed: ") + e.what());
      http_service::Response failed;
      failed.status = 500;
      answer(failed, version, headOnly);
    }
  }

  void answer(const http_service::Response& r, unsigned version, bool headOnly) {
    if (answered_) return;
    answered_ = true;
    auto self = shared_from_this();
    if (!r.file.empty()) {
      http::file_body::value_type body;
      beast::error_code ec;
      body.open(r.file.c_str(), beast::file_mode::scan, ec);
      if (!ec) {
        auto res = std::make_shared<http::response<http::file_body>>(
            std::piecewise_construct, std::make_tuple(std::move(body)),
            std::make_tuple(http::status::ok, version));
        res->set(http::field::server, kServerName);
        res->set(http::field::content_type, r.contentType);
        res->keep_alive(false);
        res->prepare_payload();
        http::async_write(stream_, *res,
                          [self, res](beast::error_code, std::size_t) { self->shutdown(); });
        return;
      }
      http_service::Response missing;
      missing.status = 404;
      missing.contentType = "text/plain";
      answered_ = false;
      return answer(missing, version, headOnly);
    }
    auto res = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(r.status), version);
    res->set(http::field::server, kServerName);
    res->set(http::field::content_type, r.contentType);
    res->keep_alive(false);
    if (!headOnly) res->body() = r.body;
    res->prepare_payload();
    http::async_write(stream_, *res,
                      [self, res](beast::error_code, std::size_t) { self->shutdown(); });
  }

  void shutdown() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  }

  std::shared_ptr<CNetServer::Impl> server_;
  std::shared_ptr<HttpHandler> handler_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  http::request_parser<http::string_body> parser_;
  bool answered_ = false;
};

template <class OnSocket>
void acceptLoop(std::shared_ptr<CNetServer::Impl> server, std::shared_ptr<NetListener> listener,
                OnSocket onSocket) {
  listener->acceptor.async_accept(
      [server, listener, onSocket](beast::error_code ec, tcp::socket socket) {
        if (server->stopped || !listener->acceptor.is_open()) return;
        if (!ec || ec == net::error::connection_aborted) {
          if (!ec) {
            if (listener->pausing) server_log::info("accepting connections again");
            listener->pausing = false;
            // Replies are small and awaited one by one: no batching delay.
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            onSocket(std::move(socket));
          }
          return acceptLoop(server, listener, onSocket);
        }
        // No descriptor (or memory) is free: an accept at once would fail at once
        // again, and the loop would spin on a core. The waiting connections stay
        // in the backlog until one is free.
        if (!listener->pausing)
          server_log::warn("cannot accept a connection (" + ec.message() +
                           "); trying again every " + std::to_string(kAcceptPauseMs) + " ms");
        listener->pausing = true;
        listener->pause.expires_after(std::chrono::milliseconds(kAcceptPauseMs));
        listener->pause.async_wait([server, listener, onSocket](beast::error_code waited) {
          if (waited || server->stopped || !listener->acceptor.is_open()) return;
          acceptLoop(server, listener, onSocket);
        });
      });
}

}  // namespace

std::shared_ptr<NetListener> CNetServer::Impl::bind(unsigned short port) {
  auto listener = std::make_shared<NetListener>(io);
  auto& acceptor = listener->acceptor;
  tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), port);
  beast::error_code ec;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec)
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                             ec.message());
  listeners.push_back(listener);
  return listener;
}

CNetServer::CNetServer(net::io_context& io) : impl_(std::make_shared<Impl>(io)) {}

CNetServer::~CNetServer() {
  stop();
}

unsigned short CNetServer::listenWebSocket(unsigned short port, WsHandlers handlers,
                                           std::size_t maxMessage) {
  auto listener = impl_->bind(port);
  auto shared = std::make_shared<WsHandlers>(std::move(handlers));
  auto server = impl_;
  acceptLoop(impl_, listener, [server, shared, maxMessage](tcp::socket socket) {
    ConnId id = server->nextId++;
    auto session = std::make_shared<WsSession>(server, shared, id, std::move(socket), maxMessage);
    server->sessions[id] = session;
    session->start();
  });
  return listener->acceptor.local_endpoint().port();
}

unsigned short CNetServer::listenHttp(unsigned short port, HttpHandler handler) {
  auto listener = impl_->bind(port);
  auto shared = std::make_shared<HttpHandler>(std::move(handler));
  auto server = impl_;
  acceptLoop(impl_, listener, [server, shared](tcp::socket socket) {
    std::make_shared<HttpSession>(server, shared, std::move(socket))->start();
  });
  return listener->acceptor.local_endpoint().port();
}

void CNetServer::send(ConnId id, std::string message) {
  auto it = impl_->sessions.find(id);
  if (it != impl_->sessions.end()) it->second->send(std::move(message));
}

void CNetServer::close(ConnId id) {
  auto it = impl_->sessions.find(id);
  if (it != impl_->sessions.end()) it->second->close();
}

void CNetServer::stop() {
  if (impl_->stopped) return;
  impl_->stopped = true;
  for (auto& listener : impl_->listeners) {
    beast::error_code ignored;
    listener->acceptor.close(ignored);
    listener->pause.cancel();
  }
  auto sessions = std::move(impl_->sessions);
  impl_->sessions.clear();
  for (auto& [id, session] : sessions) session->drop();
}

std::size_t CNetServer::connectionCount() const {
  return impl_->sessions.size();
}

}  // namespace server_net
