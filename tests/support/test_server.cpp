#include "support/test_server.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <deque>
#include <optional>
#include <stdexcept>
#include <thread>
#include <variant>

#include "engine/net_io.h"
#include "support/test_server_impl.h"

namespace test_support {

namespace net = boost::asio;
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

// A self-signed certificate for 127.0.0.1 and localhost, made fresh for each
// server so no key ever sits in the repository.
struct SelfSigned {
  std::string certPem;
  std::string keyPem;
};

std::string bioText(BIO* bio) {
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

SelfSigned makeSelfSigned(const std::string& names) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) throw std::runtime_error("test server: key generation failed");
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("sanguo test server"), -1, -1,
                             0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  const std::pair<int, const char*> exts[] = {
      {NID_subject_alt_name, names.c_str()},
      {NID_basic_constraints, "critical,CA:TRUE"},
      {NID_key_usage, "critical,digitalSignature,keyCertSign"},
  };
  for (auto [nid, value] : exts) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  X509_sign(cert, key, EVP_sha256());

  SelfSigned out;
  BIO* certBio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(certBio, cert);
  out.certPem = bioText(certBio);
  BIO_free(certBio);
  BIO* keyBio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
  out.keyPem = bioText(keyBio);
  BIO_free(keyBio);
  X509_free(cert);
  EVP_PKEY_free(key);
  return out;
}

}  // namespace

void TestServer::Impl::accept() {
  auto self = shared_from_this();
  acceptor.async_accept([self](boost::system::error_code ec, tcp::socket socket) {
    if (ec || self->stopped) return;
    ++self->accepted;
    switch (self->mode) {
      case AcceptMode::DropTcp: {
        boost::system::error_code ignored;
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
  if (options.tls) {
    auto made = makeSelfSigned(options.certificateNames);
    impl_->certPem = made.certPem;
    impl_->tls.emplace(ssl::context::tls_server);
    impl_->tls->use_certificate_chain(net::buffer(made.certPem));
    impl_->tls->use_private_key(net::buffer(made.keyPem), ssl::context::pem);
  }
  tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), 0);
  impl_->acceptor.open(endpoint.protocol());
  impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
  impl_->acceptor.bind(endpoint);
  impl_->acceptor.listen();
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
