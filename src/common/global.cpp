/*
 * Defines the single UI event bus and the wrappers that turn loading and touch calls into a
 * message type with plain arguments on it.
 */
#include "common/global.h"

#include "common/event.h"

CEventDispatcher& gUIEventMgr() {
  // Built on the first call, so static initializers elsewhere can use it in any order.
  static CEventDispatcher bus;
  return bus;
}

namespace global {

void loading() {
  gUIEventMgr().dispatchEvent(event::MessageType::LOADING);
}
void loadingComplete() {
  gUIEventMgr().dispatchEvent(event::MessageType::LOADING_COMPLETE);
}
void loadingTimeOut() {
  gUIEventMgr().dispatchEvent(event::MessageType::LOADING_TIMEOUT);
}

void setTouchEnabled(bool enabled) {
  gUIEventMgr().dispatchEvent(event::MessageType::TOUCH_ENABLED, enabled);
}
void setTouchEnabled(bool enabled, bool hold) {
  gUIEventMgr().dispatchEvent(event::MessageType::TOUCH_ENABLED, enabled, hold);
}

}  // namespace global
