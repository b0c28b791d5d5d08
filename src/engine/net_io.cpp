#include "engine/net_io.h"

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

}  // namespace engine
