#pragma once

// The globals of the global set-up that every layer reaches: the UI event bus and
// the busy and touch functions. They only dispatch on the bus; the hall answers.
// (The set-up sequence itself, the seed and the error hook, belong to the shell.)

#include "common/event_dispatcher.h"

// The global UI event bus, keyed by the names of event::MessageType. One for the
// whole run: made on first use (the global set-up uses it first), never replaced
// and never emptied.
CEventDispatcher& gUIEventMgr();

namespace global {

// LOADING, LOADING_COMPLETE and LOADING_TIMEOUT, with no arguments.
void loading();
void loadingComplete();
void loadingTimeOut();

// TOUCH_ENABLED with `enabled` and, when given, the hold flag.
void setTouchEnabled(bool enabled);
void setTouchEnabled(bool enabled, bool hold);

}  // namespace global
