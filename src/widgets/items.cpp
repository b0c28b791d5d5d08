// The kit's loading and the light effect.
#include "widgets/items.h"

#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/res_config.h"

namespace items {

namespace detail {
void forgetToast();
}

namespace {
bool gLoaded = false;
const common::ListenerId& battleReturnId() {
  static const int owner = 0;
  static const common::ListenerId id(&owner, "items");
  return id;
}
}  // namespace

void load() {
  if (gLoaded) return;
  gLoaded = true;
  // The hall empties its tips layer on the same event; the toast must be forgotten first so
  // that the next one is made anew.
  gUIEventMgr().addListener(event::MessageType::BATTLE_RETURN, battleReturnId(),
                            [](const common::EventArgs&) { detail::forgetToast(); });
}

bool isLoaded() {
  return gLoaded;
}

void reset() {
  gUIEventMgr().removeListener(event::MessageType::BATTLE_RETURN, battleReturnId());
  detail::forgetToast();
  gLoaded = false;
}

std::shared_ptr<engine::Armature> getLightArm() {
  const auto& cfg = res_config::ARMATURE["Light"];
  auto node = scene_tools::createArmatureNode({cfg.Path, cfg.Node});
  if (node) node->playDefault();
  return node;
}

}  // namespace items
