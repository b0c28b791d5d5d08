#include "army/army_modules.h"

#include "army/mBingJiang.h"
#include "army/mPay.h"
#include "army/mZhenxing.h"
#include "army/uBag.h"
#include "army/uHotel.h"
#include "army/uStore.h"
#include "army/uTent.h"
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

  // ---- the cards: the camp, the card detail and the formation editor ----
  // The tutorial and the gift presentation open the card detail directly, with a close
  // callback: mBingJiang::getLayout(parent, card, viewOnly, onClose).
  screen_registry::registerScreen(UIID.tent, uTent::module());
  screen_registry::registerOverlay(UIID.bingjing, mBingJiang::module());
  screen_registry::registerOverlay(UIID.zhenxing, mZhenxing::module());
}

}  // namespace army_modules
