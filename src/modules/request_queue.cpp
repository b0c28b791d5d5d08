#include "modules/request_queue.h"

#include "data/ws_client.h"

namespace request_queue {

void CRequestQueue::send(Json body, Reply onReply) {
  // A request out on a socket that is gone without telling (none was open to watch) is over.
  if (out_ && !ws_client::isServerConnected()) giveUp();
  if (out_) {
    held_.emplace_back(std::move(body), std::move(onReply));
    return;
  }
  out_ = true;
  const unsigned serial = ++serial_;
  ws_client::whenSocketLost([this, serial] {
    if (out_ && serial_ == serial) giveUp();
  });
  ws_client::sendRequest(
      body, [this, serial, onReply = std::move(onReply)](int status, const Json& reply) {
        if (!out_ || serial_ != serial) return;
        out_ = false;
        // The next one goes even when this callback throws.
        try {
          if (onReply) onReply(status, reply);
        } catch (...) {
          sendNext();
          throw;
        }
        sendNext();
      });
}

void CRequestQueue::sendNext() {
  if (out_ || held_.empty()) return;
  auto [body, onReply] = std::move(held_.front());
  held_.pop_front();
  send(std::move(body), std::move(onReply));
}

void CRequestQueue::giveUp() {
  out_ = false;
  ++serial_;
  auto waiting = std::move(held_);
  held_.clear();
  for (auto& [body, onReply] : waiting) send(std::move(body), std::move(onReply));
}

void CRequestQueue::forget() {
  out_ = false;
  ++serial_;
  held_.clear();
}

}  // namespace request_queue
