#include "game/game_modules.h"

#include "activities/activities_modules.h"
#include "army/army_modules.h"
#include "tutorial/tutorial_modules.h"
#include "zhengba/zhengba_modules.h"
#include "zhengzhan/zhengzhan_modules.h"

namespace game_modules {

void load() {
  // Lower folders first: a higher one may replace a service a lower one gave.
  zhengzhan_modules::load();
  zhengba_modules::load();
  army_modules::load();
  activities_modules::load();
  tutorial_modules::load();
}

}  // namespace game_modules
