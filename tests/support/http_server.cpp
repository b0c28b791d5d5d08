/*
 * Accepts loopback connections on one background thread, gives each its own session and lets a
 * replaceable handler decide the reply. A session reads a single request, has it logged and
 * answered through the shared server state, then sends, cuts short or withholds the reply.
 * Sessions and the pending accept hold that state by shared pointer, so teardown has to stop the
 * thread before it releases them. The test's thread and the server's thread meet only under
 * mutexes. The update service is a separate map lookup with its own lock, whose handle function
 * fits as such a handler.
 */
#include "support/http_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <optional>
#include <thread>

#include "support/self_signed.h"

namespace test_support {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// The acceptor is optional so that the destructor can destroy it while the context it is bound to
// still exists.
struct HttpServer::Impl : std::enable_shared_from_this<HttpServer::Impl> {
  explicit Impl(net::io_context& c) : ctx(c), acceptor(std::in_place, c) {}
  net::io_context& ctx;
  std::optional<tcp::acceptor> acceptor;
  std::optional<ssl::context> tls;
  std::string certPem;
  unsigned short port = 0;

  // Guards handler, requests and held. The port, the certificate and the TLS context are set
  // before the thread starts and stay unchanged, so they are read without it.
  mutable std::mutex mutex;
  Handler handler;
  std::vector<Request> requests;
  // Connections held open without an answer until the server goes.
  std::vector<std::shared_ptr<void>> held;

  void accept();
  Reply answer(Request request) {
    Handler h;
    {
      std::lock_guard lock(mutex);
      requests.push_back(request);
      // The handler is copied under the lock and called after it is released, so it may itself
      // call requests() or onRequest() without deadlocking.
      h = handler;
    }
    if (!h) return Reply{404, "", "text/plain", Reply::Mode::Normal, 0};
    return h(request);
  }
};

namespace {

// Nothing owns a session but its pending operation: each completion handler captures self, and
// once none is left the session and its socket are destroyed.
template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
 public:
  Session(std::shared_ptr<HttpServer::Impl> server, Stream stream)
      : server_(std::move(server)), stream_(std::move(stream)) {}

  void start() {
    auto self = this->shared_from_this();
    // Chosen at compile time, because a plain tcp_stream has no async_handshake to compile
    // against.
    if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
      stream_.async_handshake(ssl::stream_base::server, [self](beast::error_code ec) {
        if (!ec) self->read();
      });
    } else {
      read();
    }
  }

 private:
  void read() {
    auto self = this->shared_from_this();
    bhttp::async_read(stream_, buffer_, request_, [self](beast::error_code ec, std::size_t) {
      if (ec) return;
      self->respond();
    });
  }

  void respond() {
    HttpServer::Request r{std::string(request_.method_string()), std::string(request_.target()),
                          request_.body()};
    // The handler runs on the server's only thread, so while it blocks no other connection makes
    // progress.
    HttpServer::Reply reply = server_->answer(std::move(r));
    auto self = this->shared_from_this();
    if (reply.mode == HttpServer::Reply::Mode::Stall) {
      std::lock_guard lock(server_->mutex);
      // Without this reference the session would die when the read handler returns, and the client
      // would see a closed connection instead of silence.
      server_->held.push_back(self);
      return;
    }
    if (reply.mode == HttpServer::Reply::Mode::Truncate) {
      // Written by hand because prepare_payload would announce the true length. With a 10-byte
      // body and truncateAt 4, the header promises 10 and 4 bytes follow; a truncateAt beyond the
      // body sends all of it. The text lives in raw_ since it must outlast the asynchronous write.
      raw_ = "HTTP/1.1 " + std::to_string(reply.status) +
             " OK\r\nContent-Type: " + reply.contentType +
             "\r\nContent-Length: " + std::to_string(reply.body.size()) +
             "\r\nConnection: close\r\n\r\n" + reply.body.substr(0, reply.truncateAt);
      net::async_write(stream_, net::buffer(raw_), [self](beast::error_code, std::size_t) {
        beast::error_code ignored;
        beast::get_lowest_layer(self->stream_).socket().close(ignored);
      });
      return;
    }
    response_.result(static_cast<bhttp::status>(reply.status));
    response_.version(11);
    response_.set(bhttp::field::content_type, reply.contentType);
    response_.keep_alive(false);
    response_.body() = std::move(reply.body);
    // Derives Content-Length from the body, so it has to come after the body is set.
    response_.prepare_payload();
    bhttp::async_write(stream_, response_, [self](beast::error_code, std::size_t) {
      beast::error_code ignored;
      beast::get_lowest_layer(self->stream_).socket().shutdown(tcp::socket::shutdown_send, ignored);
    });
  }

  std::shared_ptr<HttpServer::Impl> server_;
  Stream stream_;
  beast::flat_buffer buffer_;
  bhttp::request<bhttp::string_body> request_;
  bhttp::response<bhttp::string_body> response_;
  std::string raw_;
};

}  // namespace

void HttpServer::Impl::accept() {
  auto self = shared_from_this();
  acceptor->async_accept([self](beast::error_code ec, tcp::socket socket) {
    if (ec) return;
    if (self->tls) {
      using S = beast::ssl_stream<beast::tcp_stream>;
      std::make_shared<Session<S>>(self, S(beast::tcp_stream(std::move(socket)), *self->tls))
          ->start();
    } else {
      std::make_shared<Session<beast::tcp_stream>>(self, beast::tcp_stream(std::move(socket)))
          ->start();
    }
    // Asks for the next connection; each async_accept delivers just one.
    self->accept();
  });
}

HttpServer::HttpServer() : HttpServer(Options{}) {}

HttpServer::HttpServer(Options options)
    : ctx_(std::make_unique<net::io_context>(1)), impl_(std::make_shared<Impl>(*ctx_)) {
  if (options.tls) impl_->tls.emplace(serverContext(options.certificateNames, impl_->certPem));
  listenOnLoopback(*impl_->acceptor);
  impl_->port = impl_->acceptor->local_endpoint().port();
  // The accept must be pending before the thread starts, since run() returns at once when the
  // context has no work.
  impl_->accept();
  thread_ = std::thread([ctx = ctx_.get()] { ctx->run(); });
}

HttpServer::~HttpServer() {
  ctx_->stop();
  // After the join no handler can run, so the rest of the teardown has the state to itself.
  thread_.join();
  // Everything bound to the context goes before it; dropping the context drops
  // the handlers still pending, and with them the sessions they hold.
  impl_->acceptor.reset();
  {
    std::lock_guard lock(impl_->mutex);
    // Held sessions point back to the Impl that stores them; clearing the list breaks that cycle,
    // which would otherwise keep both alive.
    impl_->held.clear();
  }
  ctx_.reset();
}

unsigned short HttpServer::port() const {
  return impl_->port;
}

std::string HttpServer::origin() const {
  return std::string(impl_->tls ? "https://" : "http://") +
         "127.0.0.1:" + std::to_string(impl_->port);
}

const std::string& HttpServer::certificatePem() const {
  return impl_->certPem;
}

void HttpServer::onRequest(Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->handler = std::move(handler);
}

std::vector<HttpServer::Request> HttpServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

// --- UpdateService ---

void UpdateService::setAnswer(const std::string& version, const std::string& answer) {
  std::lock_guard lock(mutex_);
  answers_[version] = answer;
}

void UpdateService::setFile(const std::string& name, std::string bytes) {
  std::lock_guard lock(mutex_);
  files_[name] = std::move(bytes);
  // New bytes are served whole again, so a cut has to be set after the file, not before.
  truncated_.erase(name);
}

void UpdateService::truncateFile(const std::string& name, std::size_t bytes) {
  std::lock_guard lock(mutex_);
  truncated_[name] = bytes;
}

void UpdateService::stallQuestions(bool on) {
  std::lock_guard lock(mutex_);
  stall_ = on;
}

HttpServer::Reply UpdateService::handle(const HttpServer::Request& request) {
  using Mode = HttpServer::Reply::Mode;
  std::lock_guard lock(mutex_);
  std::string target = request.target;
  if (request.method != "GET" || target.rfind(kPrefix, 0) != 0) return {404, "", "text/plain"};
  std::string rest = target.substr(std::string(kPrefix).size());
  // For kPrefix followed by "next?version=1.2", rest is "next?version=1.2" and the version "1.2";
  // any other rest is taken whole as a file name.
  const std::string question = "next?version=";
  if (rest.rfind(question, 0) == 0) {
    std::string version = rest.substr(question.size());
    // Noted before the stall check, so a test can see that a question arrived even though it gets
    // no answer.
    asked_.push_back(version);
    if (stall_) return {200, "", "text/plain", Mode::Stall};
    auto it = answers_.find(version);
    return {200, it == answers_.end() ? "" : it->second, "text/plain"};
  }
  // Names that end in a 404 are recorded too.
  fetched_.push_back(rest);
  auto it = files_.find(rest);
  if (it == files_.end()) return {404, "", "text/plain"};
  HttpServer::Reply reply{200, it->second, "application/zip"};
  if (auto cut = truncated_.find(rest); cut != truncated_.end()) {
    reply.mode = Mode::Truncate;
    reply.truncateAt = cut->second;
  }
  return reply;
}

std::vector<std::string> UpdateService::asked() const {
  std::lock_guard lock(mutex_);
  return asked_;
}

std::vector<std::string> UpdateService::fetched() const {
  std::lock_guard lock(mutex_);
  return fetched_;
}

}  // namespace test_support
