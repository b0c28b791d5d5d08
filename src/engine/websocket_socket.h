#pragma once

// The connection itself, one template over a plain or a TLS stream; included by
// websocket_plain.cpp and websocket_tls.cpp only.

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "engine/error_hook.h"
#include "engine/log.h"
#include "engine/net_io.h"
#include "engine/websocket_stream.h"

namespace engine::websocket_stream {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// Runs a handler so that its exception ends only the handler, never the socket
// or the poll of the frame loop; the exception goes to the error hook.
template <class F, class... A>
void guarded(const F& f, A&&... args) {
  if (!f) return;
  guardedCall([&] { f(std::forward<A>(args)...); });
}

// One connection over a plain or a TLS stream. Its pending operations keep it
// alive; the handle the owner holds closes it when the owner lets go.
template <bool Tls>
class Socket final : public WebSocket, public std::enable_shared_from_this<Socket<Tls>> {
  using Lowest = beast::tcp_stream;
  using Next = std::conditional_t<Tls, beast::ssl_stream<Lowest>, Lowest>;
  using Stream = websocket::stream<Next>;

 public:
  Socket(Url url, WebSocketOptions options, std::shared_ptr<ssl::context> tls)
      : url_(std::move(url)),
        options_(std::move(options)),
        tls_(std::move(tls)),
        resolver_(io()),
        ws_(makeStream()) {}

  void start() {
    auto self = this->shared_from_this();
    resolve(resolver_, url_.host, url_.port,
            [self](boost::system::error_code ec, tcp::resolver::results_type results) {
              self->onResolved(ec, std::move(results));
            });
  }

  void onOpen(OpenHandler h) override { onOpen_ = std::move(h); }
  void onMessage(MessageHandler h) override { onMessage_ = std::move(h); }
  void onClose(CloseHandler h) override { onClose_ = std::move(h); }
  void onError(ErrorHandler h) override { onError_ = std::move(h); }
  void clearHandlers() override {
    onOpen_ = nullptr;
    onMessage_ = nullptr;
    onClose_ = nullptr;
    onError_ = nullptr;
  }

  ReadyState readyState() const override { return state_; }

  void send(std::string text) override {
    if (state_ != ReadyState::Open) return;
    outbox_.push_back(std::move(text));
    if (outbox_.size() == 1) writeNext();
  }

  void close() override {
    if (state_ == ReadyState::Closed || state_ == ReadyState::Closing) return;
    if (state_ == ReadyState::Connecting) {
      // Abandon the attempt: cancel what is pending and report the close later,
      // never from inside the caller.
      state_ = ReadyState::Closing;
      resolver_.cancel();
      beast::error_code ignored;
      beast::get_lowest_layer(ws_).socket().close(ignored);
      auto self = this->shared_from_this();
      net::post(io(), [self] { self->finish(false, {}); });
      return;
    }
    state_ = ReadyState::Closing;
    auto self = this->shared_from_this();
    ws_.async_close(websocket::close_code::normal, [self](beast::error_code) {
      // The read loop sees the end of the close handshake and finishes; when it
      // is gone already, finish here.
      if (!self->reading_) self->finish(false, {});
    });
  }

 private:
  Stream makeStream() {
    if constexpr (Tls) {
      return Stream(io(), *tls_);
    } else {
      return Stream(io());
    }
  }

  bool ended() const { return state_ == ReadyState::Closed || state_ == ReadyState::Closing; }

  void onResolved(beast::error_code ec, tcp::resolver::results_type results) {
    if (ended()) return;
    if (ec) return fail("resolve: " + ec.message());
    auto self = this->shared_from_this();
    beast::get_lowest_layer(ws_).expires_after(options_.handshakeTimeout);
    beast::get_lowest_layer(ws_).async_connect(
        results, [self](beast::error_code ec, const tcp::endpoint&) { self->onConnected(ec); });
  }

  void onConnected(beast::error_code ec) {
    if (ended()) return;
    if (ec) return fail("connect: " + ec.message());
    if constexpr (Tls) {
      auto& stream = ws_.next_layer();
      // The host name goes both into SNI and into the certificate check.
      if (!SSL_set_tlsext_host_name(stream.native_handle(), url_.host.c_str()))
        return fail("tls: cannot set the server name");
      stream.set_verify_callback(ssl::host_name_verification(url_.host));
      beast::get_lowest_layer(ws_).expires_after(options_.handshakeTimeout);
      auto self = this->shared_from_this();
      stream.async_handshake(ssl::stream_base::client,
                             [self](beast::error_code ec) { self->onTlsDone(ec); });
    } else {
      startWsHandshake();
    }
  }

  void onTlsDone(beast::error_code ec) {
    if (ended()) return;
    if (ec) return fail("tls handshake: " + ec.message());
    startWsHandshake();
  }

  void startWsHandshake() {
    // From here the WebSocket layer keeps its own time-outs: the handshake bound,
    // and once open the idle time-out with keep-alive pings.
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = options_.handshakeTimeout;
    timeout.idle_timeout = options_.idleTimeout;
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.read_message_max(options_.maxMessageSize);
    ws_.text(true);
    auto self = this->shared_from_this();
    ws_.async_handshake(url_.host + ":" + url_.port, url_.target,
                        [self](beast::error_code ec) { self->onHandshake(ec); });
  }

  void onHandshake(beast::error_code ec) {
    if (ended()) return;
    if (ec) return fail("handshake: " + ec.message());
    state_ = ReadyState::Open;
    readNext();
    // Copies: a handler that drops the socket clears the stored ones while it runs.
    auto keep = this->shared_from_this();
    auto handler = onOpen_;
    guarded(handler);
  }

  void readNext() {
    reading_ = true;
    auto self = this->shared_from_this();
    ws_.async_read(buffer_, [self](beast::error_code ec, std::size_t) { self->onRead(ec); });
  }

  void onRead(beast::error_code ec) {
    reading_ = false;
    if (state_ == ReadyState::Closed) return;
    if (ec) {
      if (state_ == ReadyState::Closing) return finish(false, {});
      if (ec == websocket::error::closed || ec == beast::error::timeout) {
        // A close from the peer, or a peer that stopped answering pings: both are
        // closes for the owner, who reconnects.
        return finish(false, {});
      }
      if (ec == websocket::error::message_too_big)
        return fail("message over " + std::to_string(options_.maxMessageSize) + " bytes");
      return fail("read: " + ec.message());
    }
    std::string text = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    auto keep = this->shared_from_this();
    if (!ws_.got_text()) {
      // The game speaks text frames only; a binary one is no message of it.
      logWarn("WebSocket " + url_.host + ":" + url_.port + ": a binary frame of " +
              std::to_string(text.size()) + " bytes was dropped");
    } else if (state_ == ReadyState::Open) {
      auto handler = onMessage_;
      guarded(handler, text);
    }
    if (state_ == ReadyState::Open || (state_ == ReadyState::Closing && !reading_)) readNext();
  }

  void writeNext() {
    auto self = this->shared_from_this();
    ws_.async_write(net::buffer(outbox_.front()),
                    [self](beast::error_code ec, std::size_t) { self->onWritten(ec); });
  }

  void onWritten(beast::error_code ec) {
    if (!outbox_.empty()) outbox_.pop_front();
    if (ended()) return;
    if (ec) return fail("write: " + ec.message());
    if (!outbox_.empty()) writeNext();
  }

  void fail(const std::string& reason) { finish(true, reason); }

  void finish(bool error, const std::string& reason) {
    if (state_ == ReadyState::Closed) return;
    state_ = ReadyState::Closed;
    standing_.reset();
    outbox_.clear();
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    // Handlers are moved out first: the socket ends once, and a handler that
    // drops its owner's last reference must not destroy what is running.
    auto keep = this->shared_from_this();
    auto onError = std::move(onError_);
    auto onClose = std::move(onClose_);
    clearHandlers();
    if (error) {
      guarded(onError, reason);
    } else {
      guarded(onClose);
    }
  }

  Url url_;
  WebSocketOptions options_;
  std::shared_ptr<ssl::context> tls_;
  tcp::resolver resolver_;
  Stream ws_;
  beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;
  ReadyState state_ = ReadyState::Connecting;
  std::optional<ConnectionMark> standing_{std::in_place};
  bool reading_ = false;
  OpenHandler onOpen_;
  MessageHandler onMessage_;
  CloseHandler onClose_;
  ErrorHandler onError_;
};

}  // namespace engine::websocket_stream
