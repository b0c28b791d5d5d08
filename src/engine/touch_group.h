// A touch group: a layer that holds a widget tree on any scene, with one switch for all of
// its touches.
#pragma once

#include "engine/layer.h"
#include "engine/widget.h"

namespace engine {

class TouchGroup : public Layer {
 public:
  static std::shared_ptr<TouchGroup> create();
  TouchGroup();
  ~TouchGroup() override;
  const char* kindName() const override { return "TouchGroup"; }

  void addWidget(const WidgetPtr& widget, int z = 0) { addChild(widget, z); }
  void removeWidget(const WidgetPtr& widget) { removeChild(widget); }
  void clear() { removeAllChildren(); }
  // Depth-first by name; nullptr when absent.
  WidgetPtr getWidgetByName(const std::string& name) const;
  // Off: nothing in the group receives touches (they fall through to what lies below).
  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return _touchEnabled; }

 private:
  bool _touchEnabled = true;
};

}  // namespace engine
