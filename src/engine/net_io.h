#pragma once

#include <boost/asio/io_context.hpp>

namespace engine {

// The one I/O context of the game. It never runs on a thread of its own: the
// frame loop polls it once per frame, so every network callback runs on the
// game's thread between input and the scheduler.
boost::asio::io_context& io();

// Runs the handlers that are ready now, without blocking.
void pollIo();

}  // namespace engine
