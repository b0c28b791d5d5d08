/*
 * Carries one accepted connection from the WebSocket handshake to its end. start() answers the
 * upgrade, registers the connection with the server and begins the read loop, which hands each
 * frame to Impl::onFrame(). Outgoing messages pass through one queue and are written one at a
 * time. refuse() is the other path, a plain HTTP answer without a WebSocket.
 */
#pragma once

// The server side of one WebSocket connection, over a plain or a TLS stream;
// included by test_server_plain.cpp and test_server_tls.cpp only.

#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <utility>

#include "engine/net_io.h"
#include "support/test_server_impl.h"

namespace test_support::test_server_detail {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// Must be owned by a shared_ptr before start(), since each asynchronous operation holds the object
// through shared_from_this(). `open_` gates all sending: it turns true after the handshake and
// false for good on close(), fail() or a read error.
template <class Ws>
class Conn final : public TestServer::Connection, public std::enable_shared_from_this<Conn<Ws>> {
 public:
  Conn(std::weak_ptr<TestServer::Impl> server, Ws ws, bool silent)
      : server_(std::move(server)), ws_(std::move(ws)), silent_(silent) {}

  void start() {
    ws_.text(true);
    auto self = this->shared_from_this();
    ws_.async_accept([self](beast::error_code ec) {
      // A failed handshake leaves the connection unregistered, and it is destroyed once this
      // handler lets go of it.
      if (ec) return;
      self->open_ = true;
      if (auto server = self->server_.lock()) server->connections.push_back(self);
      // Beast handles pings and close frames only during a read, so without one they stay
      // unanswered.
      if (!self->silent_) self->readNext();
    });
  }

  void send(const std::string& text) override { queue(text, false); }
  void sendBinary(const std::string& bytes) override { queue(bytes, true); }

  void sendSplit(const std::string& text, std::size_t frameSize) override {
    std::size_t at = 0;
    // Each piece is a complete message of its own. 10000 bytes at 4096 give 4096, 4096 and 1808;
    // 8192 bytes give two full pieces and an empty one. `frameSize` must be above zero, as `at`
    // advances by it.
    while (text.size() - at >= frameSize) {
      send(text.substr(at, frameSize));
      at += frameSize;
    }
    send(text.substr(at));
  }

  void sendLater(const std::string& text, std::chrono::milliseconds delay) override {
    auto timer = std::make_shared<net::steady_timer>(engine::io(), delay);
    auto self = this->shared_from_this();
    // The handler holds the timer, because destroying it on return would cancel the wait. If the
    // connection has closed by the time it fires, queue() drops the text.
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
    // Works on the TCP socket beneath the WebSocket and TLS layers, so neither can say goodbye.
    // Errors are ignored because the peer may already be gone.
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  bool isOpen() const override { return open_; }
  const std::vector<std::string>& frames() const override { return frames_; }

 private:
  void readNext() {
    auto self = this->shared_from_this();
    ws_.async_read(buffer_, [self](beast::error_code ec, std::size_t) {
      // The peer's orderly close also arrives here as an error, so any end of the connection stops
      // the loop.
      if (ec) {
        self->open_ = false;
        return;
      }
      std::string text = beast::buffers_to_string(self->buffer_.data());
      // The text is copied out first; without consume(), the next message would be appended to
      // this one.
      self->buffer_.consume(self->buffer_.size());
      self->frames_.push_back(text);
      if (auto server = self->server_.lock()) server->onFrame(*self, text);
      // The frame handler may have called close() or fail(), so the state is checked again before
      // reading on.
      if (self->open_) self->readNext();
    });
  }

  void queue(const std::string& bytes, bool binary) {
    if (!open_) return;
    outbox_.emplace_back(bytes, binary);
    // Beast allows one write at a time. The message being written stays at the front until it
    // finishes, so a size of one means that no write is running.
    if (outbox_.size() == 1) writeNext();
  }

  void writeNext() {
    auto self = this->shared_from_this();
    // The text or binary choice is a setting of the stream, so it is set again for each message.
    ws_.binary(outbox_.front().second);
    // The buffer only points at the queued string. Adding to the back of a deque leaves its
    // elements in place, so send() during a write is harmless to it.
    ws_.async_write(net::buffer(outbox_.front().first), [self](beast::error_code ec, std::size_t) {
      self->outbox_.pop_front();
      if (ec) {
        self->outbox_.clear();
        return;
      }
      if (!self->outbox_.empty()) self->writeNext();
    });
  }

  // Weak because the server owns its connections; a shared_ptr back would keep both alive forever.
  std::weak_ptr<TestServer::Impl> server_;
  Ws ws_;
  beast::flat_buffer buffer_;
  std::deque<std::pair<std::string, bool>> outbox_;  // bytes, sent as binary
  std::vector<std::string> frames_;
  bool open_ = false;
  bool silent_ = false;
};

// Answers the upgrade request with 403 and closes.
template <class Stream>
void refuse(std::shared_ptr<Stream> stream) {
  // Buffer, request and response live in shared_ptrs captured by the handlers, since they must
  // outlast this function.
  auto buffer = std::make_shared<beast::flat_buffer>();
  auto request = std::make_shared<http::request<http::string_body>>();
  http::async_read(
      *stream, *buffer, *request, [stream, buffer, request](beast::error_code ec, std::size_t) {
        if (ec) return;
        auto response = std::make_shared<http::response<http::string_body>>(http::status::forbidden,
                                                                            request->version());
        response->body() = "refused";
        // Sets Content-Length from the body, so it must follow the body's assignment.
        response->prepare_payload();
        http::async_write(*stream, *response, [stream, response](beast::error_code, std::size_t) {
          beast::error_code ignored;
          beast::get_lowest_layer(*stream).socket().shutdown(tcp::socket::shutdown_both, ignored);
        });
      });
}

}  // namespace test_support::test_server_detail
