/*
 * Calls the global busy and touch helpers and checks which events, with which arguments, arrive on
 * the UI bus.
 */
#include "common/global.h"

#include <gtest/gtest.h>

#include "common/event.h"

namespace {

namespace MT = event::MessageType;

TEST(Global, BusyAndTouchFunctionsDispatchOnTheUIBus) {
  std::vector<std::string> seen;
  int owner = 0;
  for (auto name : {MT::LOADING, MT::LOADING_COMPLETE, MT::LOADING_TIMEOUT, MT::TOUCH_ENABLED}) {
    // The name is captured by value because the loop variable changes with each pass.
    gUIEventMgr().addListener(name, &owner, [&seen, name](const common::EventArgs& a) {
      std::string line(name);
      // Appends every argument, so a wrong number of them shows up as well as a wrong value.
      for (std::size_t i = 0; i < a.size(); ++i) line += a.get<bool>(i) ? " true" : " false";
      seen.push_back(line);
    });
  }
  global::loading();
  global::loadingComplete();
  global::loadingTimeOut();
  global::setTouchEnabled(false);
  global::setTouchEnabled(false, true);
  EXPECT_EQ(seen, (std::vector<std::string>{"LOADING", "LOADING_COMPLETE", "LOADING_TIMEOUT",
                                            "TOUCH_ENABLED false", "TOUCH_ENABLED false true"}));
  // The listeners refer to a local vector and must not outlive it on the shared bus.
  gUIEventMgr().removeListenersOf(&owner);
}

}  // namespace
