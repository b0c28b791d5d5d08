#include "widgets/iUImgr.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "common/event.h"
#include "common/global.h"
#include "config/res_config.h"

namespace iUImgr {

namespace {

struct Entry {
  Handle handle;
  Closer closer;
  bool isReturn;
};

std::vector<Entry> gStack;
Handle gNextHandle = 1;
// Set while closeAll runs, so that a closer calling close() itself cannot switch screens.
bool gClosingAll = false;

Handle push(Closer closer, bool isReturn) {
  Handle h = gNextHandle++;
  gStack.push_back({h, std::move(closer), isReturn});
  return h;
}

std::vector<Entry>::iterator find(Handle handle) {
  return std::find_if(gStack.begin(), gStack.end(),
                      [handle](const Entry& e) { return e.handle == handle; });
}

void goHome() {
  gUIEventMgr().dispatchEvent(event::MessageType::UI_CHANGE, res_config::UIID.home);
}

}  // namespace

Handle open(Closer closer) {
  return push(std::move(closer), false);
}

void close() {
  if (gStack.empty()) {
    if (!gClosingAll) goHome();
    return;
  }
  // A copy: the closer takes its own entry off while it runs.
  Closer top = gStack.back().closer;
  if (top) top();
}

void release() {
  if (!gStack.empty()) gStack.pop_back();
}

void release(Handle handle) {
  auto it = find(handle);
  if (it != gStack.end()) gStack.erase(it);
}

void closeAll() {
  if (gStack.empty() || gClosingAll) return;
  gClosingAll = true;
  // However a closer ends (an error included), the stack ends absent and closing is over.
  struct Done {
    ~Done() {
      gStack.clear();
      gClosingAll = false;
    }
  } done;
  std::vector<Entry> standing = gStack;
  for (auto it = standing.rbegin(); it != standing.rend(); ++it) {
    auto at = find(it->handle);
    if (at == gStack.end()) continue;  // an earlier closer took it off
    if (it->isReturn) {
      gStack.erase(at);
      continue;
    }
    Closer closer = it->closer;
    if (closer) closer();
    release(it->handle);
  }
}

Handle setReturnToWhere(int uid, std::any param, std::function<void()> callback) {
  return push(
      [uid, param = std::move(param), callback = std::move(callback)] {
        gStack.clear();
        gUIEventMgr().dispatchEvent(event::MessageType::UI_CHANGE, uid, param);
        if (callback) callback();
      },
      true);
}

Handle returnAfterSwitch(const std::function<void()>& jump, int uid, std::any param,
                         std::function<void()> callback) {
  // The watch goes off the bus however the jump ends: an error raised by its receiver must not
  // leave it there, where a later screen switch would still set the flag.
  auto switched = std::make_shared<bool>(false);
  struct Watch {
    common::ListenerId id;
    ~Watch() { gUIEventMgr().removeListener(event::MessageType::UI_CHANGE_OVER, id); }
  } watch{common::ListenerId(switched.get(), "iUImgr.switch")};
  gUIEventMgr().addListener(event::MessageType::UI_CHANGE_OVER, watch.id,
                            [switched](const common::EventArgs&) { *switched = true; });
  if (jump) jump();
  if (!*switched) return 0;
  return setReturnToWhere(uid, std::move(param), std::move(callback));
}

std::size_t size() {
  return gStack.size();
}

bool contains(Handle handle) {
  return find(handle) != gStack.end();
}

namespace testing {
void reset() {
  gStack.clear();
  gClosingAll = false;
}
}  // namespace testing

}  // namespace iUImgr
