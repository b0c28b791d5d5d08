#include "engine/net_io.h"

#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>

#include <atomic>
#include <charconv>

namespace engine {

boost::asio::io_context& io() {
  static boost::asio::io_context context{1};
  return context;
}

void pollIo() {
  auto& context = io();
  context.poll();
  // poll() stops the context when it runs out of work; later work must still run.
  if (context.stopped()) context.restart();
}

namespace {
// Atomic: a connection may be let go on another thread than the game's.
std::atomic<std::size_t> gStandingConnections{0};
}  // namespace

ConnectionMark::ConnectionMark() {
  gStandingConnections.fetch_add(1, std::memory_order_relaxed);
}
ConnectionMark::~ConnectionMark() {
  gStandingConnections.fetch_sub(1, std::memory_order_relaxed);
}
std::size_t standingConnections() {
  return gStandingConnections.load(std::memory_order_relaxed);
}

std::optional<NetUrl> parseNetUrl(std::string_view url, std::string_view plainScheme,
                                  std::string_view tlsScheme) {
  NetUrl out;
  if (url.starts_with(plainScheme)) {
    url.remove_prefix(plainScheme.size());
  } else if (url.starts_with(tlsScheme)) {
    out.tls = true;
    url.remove_prefix(tlsScheme.size());
  } else {
    return std::nullopt;
  }
  auto slash = url.find('/');
  std::string_view authority = url.substr(0, slash);
  out.target = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
  std::string_view host = authority;
  std::string_view port = out.tls ? "443" : "80";
  if (authority.starts_with('[')) {
    auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(1, close - 1);
    auto rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return std::nullopt;
      port = rest.substr(1);
    }
  } else if (auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return std::nullopt;
  unsigned value = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
    return std::nullopt;
  out.host = std::string(host);
  out.port = std::string(port);
  return out;
}

void resolve(boost::asio::ip::tcp::resolver& resolver, const std::string& host,
             const std::string& port, ResolveDone done) {
  using tcp = boost::asio::ip::tcp;
  boost::system::error_code ec;
  auto address = boost::asio::ip::make_address(host, ec);
  if (!ec) {
    auto results = tcp::resolver::results_type::create(
        tcp::endpoint(address, static_cast<unsigned short>(std::stoi(port))), host, port);
    boost::asio::post(resolver.get_executor(),
                      [done = std::move(done), results] { done({}, results); });
    return;
  }
  resolver.async_resolve(host, port, std::move(done));
}

std::shared_ptr<boost::asio::ssl::context> makeClientTlsContext(const std::string& trustedPem,
                                                                bool useSystemTrust,
                                                                std::string& error) {
  namespace ssl = boost::asio::ssl;
  auto ctx = std::make_shared<ssl::context>(ssl::context::tls_client);
  boost::system::error_code ec;
  ctx->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                   ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
  ctx->set_verify_mode(ssl::verify_peer);
  if (useSystemTrust) ctx->set_default_verify_paths(ec);  // a missing store is no error
  if (!trustedPem.empty()) {
    ctx->add_certificate_authority(boost::asio::buffer(trustedPem), ec);
    if (ec) {
      error = "bad trusted certificate: " + ec.message();
      return nullptr;
    }
  }
  return ctx;
}

}  // namespace engine
