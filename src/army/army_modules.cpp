#include "army/army_modules.h"

#include "army/mPay.h"
#include "army/uBag.h"
#include "army/uHotel.h"
#include "army/uStore.h"
#include "config/res_config.h"
#include "shell/screen_registry.h"

namespace army_modules {

void load() {
  using res_config::UIID;
  // The bag with its ten-card show, the store, the tavern and the recharge screen. The show's
  // listener stands from each hall's start, over every screen.
  screen_registry::registerScreen(UIID.bag, uBag::module());
  screen_registry::registerScreen(UIID.store, uStore::module());
  screen_registry::registerScreen(UIID.hotel, uHotel::module());
  screen_registry::registerOverlay(UIID.pay, mPay::module());
  screen_registry::addHallHook("uBag", uBag::load);
}

}  // namespace army_modules
