/*
 * Creates touch groups and passes their on/off switch to the shared TouchDispatcher, which
 * create() installs before it builds the node.
 */
#include "engine/touch_group.h"

#include "engine/touch_dispatcher.h"

namespace engine {

std::shared_ptr<TouchGroup> TouchGroup::create() {
  TouchDispatcher::instance().install();
  return makeNode<TouchGroup>();
}

TouchGroup::TouchGroup() = default;

TouchGroup::~TouchGroup() = default;

WidgetPtr TouchGroup::getWidgetByName(const std::string& name) const {
  // Also null when the node found is not a Widget.
  return std::dynamic_pointer_cast<Widget>(findDescendantByName(name));
}

void TouchGroup::setTouchEnabled(bool enabled) {
  _touchEnabled = enabled;
  TouchDispatcher::instance().setNodeTouchEnabled(this, enabled);
}

}  // namespace engine
