#include "activities/activities_modules.h"

#include "activities/farming_ui.h"
#include "activities/huodong_config.h"
#include "activities/sgml_ui.h"
#include "activities/smsd_ui.h"
#include "activities/uChat.h"
#include "activities/uHuodong.h"
#include "activities/uHuoyue.h"
#include "activities/uMail.h"
#include "activities/uSign.h"
#include "activities/uTask.h"
#include "config/res_config.h"
#include "shell/screen_registry.h"

namespace activities_modules {

void load() {
  using res_config::UIID;
  screen_registry::registerScreen(UIID.huodong, uHuodong::module());
  screen_registry::registerScreen(UIID.sign, uSign::module());
  screen_registry::setHubLoginCheck(huodong_config::loginCheckAll);
  // OPEN_HUODONG stands for as long as the game runs: the hook puts it back at each hall.
  screen_registry::addHallHook("uHuodong", uHuodong::listen);
  uHuodong::listen();

  // The draw, the mysterious shop and forage farming: screens of their own, each with the
  // login check that starts its countdown.
  screen_registry::registerScreen(UIID.sgml, sgml_ui::module());
  screen_registry::registerScreen(UIID.smsd, smsd_ui::module());
  screen_registry::registerScreen(UIID.zl, farming_ui::module());

  // The daily and social screens: tasks, activeness (with its login check), mail and chat.
  screen_registry::registerScreen(UIID.task, uTask::module());
  screen_registry::registerScreen(UIID.huoyue, uHuoyue::module());
  screen_registry::registerScreen(UIID.mail, uMail::module());
  screen_registry::registerScreen(UIID.chat, uChat::module());
}

}  // namespace activities_modules
