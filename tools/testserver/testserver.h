#pragma once

// The bundled local game server as one object: the zone list, the gateway and
// the game server (WebSocket), and the update and channel account services
// (HTTP), all on 127.0.0.1, on ports counted from one base:
//
//   zone list  base + 0    gateway  base + 1
//   game       base + 87   HTTP     base + 88
//
// A base of 0 picks four free ports (tests; the executable then prints them).
// The server runs on the I/O context it is given: the executable runs it,
// tests poll the game's own context, so that the client and the server turn
// in one loop on the one thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>

#include "testserver/server_clock.h"

namespace testserver {

inline constexpr unsigned short kDefaultPortBase = 8000;
inline constexpr unsigned short kGatewayOffset = 1;
inline constexpr unsigned short kGameOffset = 87;
inline constexpr unsigned short kHttpOffset = 88;
// The largest WebSocket message a connection may send before it is closed.
inline constexpr std::size_t kMaxMessage = 64 * 1024;

struct Options {
  unsigned short portBase = kDefaultPortBase;
  // The writable folder: players.db, update/versions.json, update/files/,
  // giftcodes.json.
  std::string dataDir;
  // Development requests are answered only with this on.
  bool dev = false;
  // Seconds since the epoch; empty reads the system clock.
  server_clock::Source clock;
  // Seeds the server's random generator; 0 takes one from the system.
  std::uint64_t seed = 0;
  // Called once if the server stops on its own: its player file could not be
  // written (a full disk), so nothing of that turn was answered. The
  // executable then ends with a non-zero status.
  std::function<void(const std::string& why)> onFailure;
};

struct Ports {
  unsigned short zonelist = 0, gateway = 0, game = 0, http = 0;
};

class CTestServer {
 public:
  CTestServer(boost::asio::io_context& io, Options options);
  ~CTestServer();
  CTestServer(const CTestServer&) = delete;
  CTestServer& operator=(const CTestServer&) = delete;

  // Loads the catalogues, opens the player file and listens; a port in use or
  // an unreadable player file is a std::runtime_error naming it.
  const Ports& start();
  // Closes every listener and connection; the player file stays as written.
  void stop();

  const Ports& ports() const;
  // {"zonelist":P0,"gateway":P1,"game":P2,"http":P3}
  std::string portsJson() const;
  // "127.0.0.1:<port>"
  std::string address(unsigned short port) const;

  // Lets time act (the new day's push); the executable calls it every second.
  void tick();
  // Requests the game server answered so far.
  std::uint64_t answered() const;
  // The player file's current record of a player; null when none.
  std::string playerRecord(long long playerId) const;
  // Tests only: replaces a player's record (JSON text of a player document),
  // to set up a state that play would take long to reach.
  void replacePlayerRecord(long long playerId, const std::string& record);
  // Gives a player a system mail with an attachment (JSON text of
  // {exp, money, propIDs, propCounts}) and, when the player is connected,
  // pushes NewMail once the mail is on disk. False for an unknown player or an
  // attachment that is no such object; nothing is then changed.
  bool giveMail(long long playerId, const std::string& message, const std::string& attachment);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace testserver
