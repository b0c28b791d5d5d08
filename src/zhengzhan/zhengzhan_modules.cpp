#include "zhengzhan/zhengzhan_modules.h"

#include "config/res_config.h"
#include "shell/screen_registry.h"
#include "zhengzhan/blcx.h"
#include "zhengzhan/config.h"
#include "zhengzhan/hub.h"
#include "zhengzhan/mFightHelp.h"
#include "zhengzhan/saodang.h"
#include "zhengzhan/uFightResult.h"
#include "zhengzhan/uList.h"
#include "zhengzhan/zhanyi.h"

namespace zhengzhan_modules {

void load() {
  auto& hubConfig = zhengzhan_config::config();
  hubConfig.registerMode("zhanyi", zhanyi::module());
  hubConfig.registerMode("blcx", blcx::module());
  screen_registry::registerScreen(res_config::UIID.zhengzhan, zhengzhan_uList::module());
  uFightResult::load();
  // What stands while a hall does: the jumps into the campaign, the sweep, and the help
  // panel's return from battle (after the hall's own, before the open screen's).
  screen_registry::addHallHook("zhengzhan", [] {
    zhengzhan_uList::listen();
    zhanyi::listen();
    saodang::listen();
    mFightHelp::listen();
  });
}

}  // namespace zhengzhan_modules
