#include "army/army_modules.h"

#include "army/mBingJiang.h"
#include "army/mZhenxing.h"
#include "army/uTent.h"
#include "config/res_config.h"
#include "shell/screen_registry.h"

namespace army_modules {

void load() {
  using res_config::UIID;

  // ---- the cards: the camp, the card detail and the formation editor ----
  // The tutorial and the gift presentation open the card detail directly, with a close
  // callback: mBingJiang::getLayout(parent, card, viewOnly, onClose).
  screen_registry::registerScreen(UIID.tent, uTent::module());
  screen_registry::registerOverlay(UIID.bingjing, mBingJiang::module());
  screen_registry::registerOverlay(UIID.zhenxing, mZhenxing::module());
}

}  // namespace army_modules
