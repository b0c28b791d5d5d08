#pragma once

// One request of a core message type out at a time. A core request's reply is matched on its
// message type alone and one callback waits per type, so a second request of the type sent
// before the first one's reply would take that reply. A queue holds what is asked meanwhile
// and sends it, in order, once the reply of the one before it has come.
//
// The link never calls the callback of a request whose socket closed: when the socket is lost
// the one out is given up and the held ones are sent again (they get the link's own answer
// while it is down). `forget` (at a logout) drops them all, and a reply that comes for a
// given-up or forgotten request calls nothing.

#include <deque>
#include <functional>
#include <utility>

#include "common/common_tools.h"

namespace request_queue {

using common_tools::Json;
using Reply = std::function<void(int status, const Json& reply)>;

class CRequestQueue {
 public:
  CRequestQueue() = default;
  CRequestQueue(const CRequestQueue&) = delete;
  CRequestQueue& operator=(const CRequestQueue&) = delete;

  // Sends `body` (through ws_client::sendRequest) now when no request of the queue waits for
  // its reply, else once every one before it has been answered.
  void send(Json body, Reply onReply);
  // Drops the held requests and gives up the one out, calling none of them.
  void forget();
  // A request of the queue waits for its reply.
  bool waiting() const { return out_; }
  std::size_t held() const { return held_.size(); }

 private:
  void giveUp();
  void sendNext();

  bool out_ = false;
  // Counts the requests sent, so that the reply of one given up can't end a later one's wait.
  unsigned serial_ = 0;
  std::deque<std::pair<Json, Reply>> held_;
};

}  // namespace request_queue
