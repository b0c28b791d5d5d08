/*
 * Accepts connections, records their frames and plays the scripted replies. accept() hands each
 * socket to startPlain() or startTls() and then arms itself again; a connection that completes its
 * handshake adds itself to `connections` and passes its frames to Impl::onFrame(). Work advances
 * while engine::pollIo() runs. Pending handlers share ownership of Impl, so it can outlive the
 * TestServer, and `stopped` tells them to do nothing more.
 */
#include "support/test_server.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <deque>
#include <optional>
#include <stdexcept>
#include <thread>
#include <variant>

#include "engine/net_io.h"
#include "support/self_signed.h"
#include "support/test_server_impl.h"

namespace test_support {

namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// Polls first, then checks, then looks at the clock, so even a `bound` of zero gives one poll and
// one check.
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
  // A condition that never holds makes pollUntil() use up the whole span.
  pollUntil([] { return false; }, span);
}

void TestServer::Impl::accept() {
  auto self = shared_from_this();
  acceptor.async_accept([self](boost::system::error_code ec, tcp::socket socket) {
    // Closing the acceptor completes the pending accept with an error; `stopped` also catches an
    // accept that had succeeded before its handler could run. Returning here ends the loop, since
    // accept() is not called again.
    if (ec || self->stopped) return;
    ++self->accepted;
    // The mode is read when the connection arrives, so setAcceptMode() also governs an accept that
    // is already waiting.
    switch (self->mode) {
      case AcceptMode::DropTcp: {
        boost::system::error_code ignored;
        socket.close(ignored);
        break;
      }
      case AcceptMode::Stall:
        // The socket must be stored: left in the handler's parameter, it would close on return and
        // the client would see an error, not silence.
        self->stalled.push_back(std::make_shared<tcp::socket>(std::move(socket)));
        break;
      case AcceptMode::Refuse:
      case AcceptMode::Normal:
      case AcceptMode::Silent:
        if (self->tls) {
          test_server_detail::startTls(self, std::move(socket), *self->tls, self->mode);
        } else {
          test_server_detail::startPlain(self, std::move(socket), self->mode);
        }
        break;
    }
    self->accept();
  });
}

void TestServer::Impl::onFrame(Connection& conn, const std::string& frame) {
  frames.push_back(frame);
  if (handler) handler(conn, frame);
  // With exceptions off, text that is not JSON gives a discarded value, which is no array and so
  // matches no rule.
  Json value = Json::parse(frame, nullptr, false);
  if (!value.is_array() || value.empty() || !value[0].is_number_integer()) return;
  // Each matching rule answers, in the order added. With rules (5, a) and (5, 2, b), the frame
  // [5,0,2] gets a and then b, while [5,0,3] and [5] get only a.
  for (const auto& rule : rules) {
    if (value[0].get<int>() != rule.mt) continue;
    if (rule.smt && (value.size() < 3 || value[2] != *rule.smt)) continue;
    conn.sendJson(rule.reply);
  }
}

TestServer::TestServer() : TestServer(Options{}) {}

TestServer::TestServer(Options options) : impl_(std::make_shared<Impl>()) {
  impl_->options = options;
  // The context must exist before accept() starts, because the accept handler picks TLS or plain
  // by whether `tls` is set.
  if (options.tls) impl_->tls.emplace(serverContext(options.certificateNames, impl_->certPem));
  listenOnLoopback(impl_->acceptor);
  impl_->accept();
}

TestServer::~TestServer() {
  impl_->stopped = true;
  boost::system::error_code ignored;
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
  boost::system::error_code ignored;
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
  // A peer's disconnect shows up only through a failed read, so a Silent connection, which never
  // reads, counts as open until close() or fail() is called on it.
  for (auto& c : impl_->connections) n += c->isOpen() ? 1 : 0;
  return n;
}
std::size_t TestServer::handshakeCount() const {
  return impl_->connections.size();
}
TestServer::Connection& TestServer::latest() {
  if (impl_->connections.empty()) throw std::logic_error("test server: no connection yet");
  // Connections are not removed from the list when they close, so the reference stays valid for
  // the server's lifetime but may name a closed connection.
  return *impl_->connections.back();
}
void TestServer::push(const Json& message) {
  // Searches from the newest back and skips closed connections, so an older one that is still open
  // can get the message.
  for (auto it = impl_->connections.rbegin(); it != impl_->connections.rend(); ++it) {
    if ((*it)->isOpen()) {
      (*it)->sendJson(message);
      return;
    }
  }
  throw std::logic_error("test server: no open connection to push to");
}

}  // namespace test_support
