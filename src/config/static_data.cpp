/*
 * Runs each catalogue's own load() in a fixed order.
 */
#include "config/static_data.h"

#include "config/buff_config.h"
#include "config/chapter_config.h"
#include "config/exp_config.h"
#include "config/game_config.h"
#include "config/gift_config.h"
#include "config/prop_config.h"
#include "config/shop_config.h"
#include "config/sign_config.h"
#include "config/task_config.h"
#include "config/vip_config.h"

namespace static_data {

void load() {
  game_config::load();
  exp_config::load();
  vip_config::load();
  prop_config::load();
  // Stays after prop_config, because loading the shops looks up their item ids there and rejects
  // those it cannot find.
  shop_config::load();
  buff_config::load();
  gift_config::load();
  task_config::load();
  sign_config::load();
  chapter_config::load();
}

}  // namespace static_data
