#pragma once

// A scripted WebSocket server on an ephemeral loopback port, for tests of the
// server link. It runs on the game's own I/O context (engine::io()), so it turns
// exactly when the client's poll loop turns: call pollUntil() instead of
// running the context.
//
// It records every frame it receives, answers frames with scripted replies,
// pushes at will, splits long messages into frames of 4096 bytes, holds or
// delays replies, and can refuse, stall, close or fail a connection. One server
// can stand for the zone-list server, a gateway or the game server.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace test_support {

using Json = nlohmann::json;

// Polls engine::io() until `done` holds or `bound` of wall-clock time has passed.
// Gives whether `done` held.
bool pollUntil(const std::function<bool()>& done,
               std::chrono::milliseconds bound = std::chrono::milliseconds(5000));
// Polls for a fixed wall-clock span (to show that nothing more happens).
void pollFor(std::chrono::milliseconds span);

class TestServer {
 public:
  // What the server does with a new TCP connection.
  enum class AcceptMode {
    Normal,   // completes the WebSocket handshake
    Refuse,   // answers the upgrade with 403: an error before open
    Stall,    // accepts TCP and never answers the handshake
    DropTcp,  // closes the TCP connection at once: an error before open
    Silent,   // completes the handshake, then never reads: pings go unanswered
  };

  struct Options {
    bool tls = false;  // serve wss:// with a self-signed certificate made at start
    // The subject alternative names of that certificate.
    std::string certificateNames = "IP:127.0.0.1,DNS:localhost";
  };

  class Connection;
  // Called for every received frame, after it is recorded. `frame` is the raw text.
  using FrameHandler = std::function<void(Connection& conn, const std::string& frame)>;

  TestServer();
  explicit TestServer(Options options);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  unsigned short port() const;
  // "127.0.0.1:<port>", the form the game's settings and gateways use.
  std::string address() const;
  // The URL with the scheme the server speaks.
  std::string url() const;
  // The self-signed certificate (PEM) when serving TLS; empty otherwise.
  const std::string& certificatePem() const;

  void setAcceptMode(AcceptMode mode);
  // Drops the TCP connections held in Stall mode: an error before open.
  void dropStalled();
  // Replaces the frame handler; by default frames are only recorded.
  void onFrame(FrameHandler handler);
  // Scripted reply: answers every frame whose JSON array starts with `mt` (and,
  // when `smt` is given, has it third) with `reply`, after the frame handler.
  void replyTo(int mt, Json reply);
  void replyTo(int mt, int smt, Json reply);

  // Every frame received, over all connections, in order of arrival.
  const std::vector<std::string>& frames() const;
  // The frames decoded as JSON (a frame that is not JSON gives a null).
  std::vector<Json> jsonFrames() const;
  void clearFrames();

  // Connections accepted so far (TCP accepted), in order.
  std::size_t connectionCount() const;
  // Connections whose WebSocket handshake completed and that are still open.
  std::size_t openCount() const;
  // Connections whose WebSocket handshake completed, open or not. The client
  // may hear its socket open a poll before the server has counted it: wait for
  // this to grow before using latest().
  std::size_t handshakeCount() const;
  // The latest connection that completed its handshake; throws when none.
  Connection& latest();

  class Connection {
   public:
    virtual ~Connection() = default;
    // Sends one text frame.
    virtual void send(const std::string& text) = 0;
    // Sends one binary frame (the game speaks text; a client must drop it).
    virtual void sendBinary(const std::string& bytes) = 0;
    void sendJson(const Json& value) { send(value.dump()); }
    // Sends `text` as frames of `frameSize` bytes and a shorter rest (the rest
    // is an empty frame when the length is a multiple of the size).
    virtual void sendSplit(const std::string& text, std::size_t frameSize = 4096) = 0;
    // Sends after `delay` of wall-clock time.
    virtual void sendLater(const std::string& text, std::chrono::milliseconds delay) = 0;
    // A close handshake with a normal code.
    virtual void close() = 0;
    // Drops the TCP connection without a close frame: an error for the peer.
    virtual void fail() = 0;
    virtual bool isOpen() const = 0;
    virtual const std::vector<std::string>& frames() const = 0;
  };

  // Sends a push (or any text) on the latest open connection.
  void push(const Json& message);

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace test_support
