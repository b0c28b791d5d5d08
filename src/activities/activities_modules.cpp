#include "activities/activities_modules.h"

#include "activities/uChat.h"
#include "activities/uHuoyue.h"
#include "activities/uMail.h"
#include "activities/uTask.h"
#include "config/res_config.h"
#include "shell/screen_registry.h"

namespace activities_modules {

void load() {
  using res_config::UIID;
  // The daily and social screens: tasks, activeness (with its login check), mail and chat.
  screen_registry::registerScreen(UIID.task, uTask::module());
  screen_registry::registerScreen(UIID.huoyue, uHuoyue::module());
  screen_registry::registerScreen(UIID.mail, uMail::module());
  screen_registry::registerScreen(UIID.chat, uChat::module());
}

}  // namespace activities_modules
