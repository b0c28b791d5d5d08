#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace boost::asio::ssl {
class context;
}

namespace engine {

// The one I/O context of the game. It never runs on a thread of its own: the
// frame loop polls it once per frame, so every network callback runs on the
// game's thread between input and the scheduler.
boost::asio::io_context& io();

// Runs the handlers that are ready now, without blocking.
void pollIo();

// The game's connections that stand now: a WebSocket from its start to its end, an
// asynchronous HTTP exchange until its answer. A headless run lets no network deadline pass
// while one stands before that deadline has passed in real time too (engine/app.h). Each
// connection holds a mark while it stands.
class ConnectionMark {
 public:
  ConnectionMark();
  ~ConnectionMark();
  ConnectionMark(const ConnectionMark&) = delete;
  ConnectionMark& operator=(const ConnectionMark&) = delete;
};
std::size_t standingConnections();

// A URL as the network clients use it: scheme kind, host, port and target.
struct NetUrl {
  bool tls = false;
  std::string host;    // without brackets for IPv6
  std::string port;    // "1".."65535"; the scheme's default when the URL names none
  std::string target;  // the path and query, "/" when the URL has none
};

// Parses "<plainScheme>host[:port][/target]" or the same with `tlsScheme`
// (e.g. "ws://" and "wss://"). Nothing for another scheme, an empty host, a
// bracket left open, or a port that is not a number from 1 to 65535.
std::optional<NetUrl> parseNetUrl(std::string_view url, std::string_view plainScheme,
                                  std::string_view tlsScheme);

// Looks `host` up for `port` with `resolver` and calls `done` on the resolver's
// context, never from inside the call. A numeric address needs no lookup: it is
// answered at once, where Asio's resolver would run a helper thread of its own.
using ResolveDone = std::function<void(boost::system::error_code ec,
                                       boost::asio::ip::tcp::resolver::results_type results)>;
void resolve(boost::asio::ip::tcp::resolver& resolver, const std::string& host,
             const std::string& port, ResolveDone done);

// A TLS client context that verifies the peer: TLS 1.2 and later, the system's
// trust store when `useSystemTrust`, and the certificates of `trustedPem`
// beside it. Nothing (with the reason in `error`) when the PEM text is bad.
std::shared_ptr<boost::asio::ssl::context> makeClientTlsContext(const std::string& trustedPem,
                                                                bool useSystemTrust,
                                                                std::string& error);

}  // namespace engine
