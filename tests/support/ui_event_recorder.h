#pragma once

// A stand-in for the hall's answers to UI events, for tests of the layers below
// the hall. It records every UI event it listens to, and answers the way the hall
// does where a test can observe it: windows go onto its three layers, screen
// switches are acknowledged with UI_CHANGE_OVER, the busy overlay and the touch
// switch keep their state. It also becomes the UI layer for event::addEventListener.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/event_dispatcher.h"
#include "engine/node.h"

namespace test_support {

class UIEventRecorder {
 public:
  struct Event {
    std::string name;
    common::EventArgs args;
  };

  UIEventRecorder();
  ~UIEventRecorder();
  UIEventRecorder(const UIEventRecorder&) = delete;
  UIEventRecorder& operator=(const UIEventRecorder&) = delete;

  // Every recorded event, in order of dispatch.
  std::vector<Event> events;
  std::vector<std::string> names() const;
  std::size_t count(const std::string& name) const;
  // The latest event of that name, or nullptr.
  const Event* last(const std::string& name) const;
  void clear() { events.clear(); }

  // The hall's layers: UI (the current screen and SHOW_MODEWIN), frame
  // (SHOW_MODEWIN_FULL) and tips (SHOW_TIPSLAYER).
  engine::NodePtr uiLayer, frameLayer, tipsLayer;

  // Screen switching: the current screen id, and an optional builder called for a
  // new screen with the event's arguments.
  std::optional<long long> currentScreen;
  std::function<void(long long id, const common::EventArgs& args)> buildScreen;

  // Touch switch and busy overlay.
  bool touchEnabled = true;
  bool touchHeld = false;
  bool busyShown = false;
  // System lines the hall would show ("服务器连接失败！" on a time-out).
  std::vector<std::string> systemLines;

 private:
  void listen(std::string_view name, std::function<void(const common::EventArgs&)> answer = {});
  void showOn(const engine::NodePtr& layer, const common::EventArgs& args, bool defaultZ);
  std::vector<std::string> listened_;
};

// A node argument as sent (a node or a widget pointer), or nullptr.
engine::NodePtr nodeArg(const common::EventArgs& args, std::size_t i);

}  // namespace test_support
