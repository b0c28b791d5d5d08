#include "zhengba/zhengba_modules.h"

#include "config/res_config.h"
#include "shell/screen_registry.h"
#include "zhengba/config.h"
#include "zhengba/jifenzhan.h"
#include "zhengba/paimingzhan.h"
#include "zhengba/uList.h"

namespace zhengba_modules {

void load() {
  auto& hubConfig = zhengba_config::config();
  hubConfig.registerMode("jifenzhan", jifenzhan::module());
  hubConfig.registerMode("paimingzhan", paimingzhan::module());
  screen_registry::registerScreen(res_config::UIID.zhengba, zhengba_uList::module());
  // What stands while a hall does: the jump into the contest, and the LOGOUT listeners that
  // drop the points battle's targets and the ranking battle's players above.
  screen_registry::addHallHook("zhengba", [] {
    zhengba_uList::listen();
    jifenzhan::listen();
    paimingzhan::listen();
  });
}

}  // namespace zhengba_modules
