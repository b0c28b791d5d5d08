#include "activities/activities_modules.h"

#include "activities/farming_ui.h"
#include "activities/sgml_ui.h"
#include "activities/smsd_ui.h"
#include "config/res_config.h"
#include "shell/screen_registry.h"

namespace activities_modules {

void load() {
  using res_config::UIID;

  // The draw, the mysterious shop and forage farming: screens of their own, each with the
  // login check that starts its countdown.
  screen_registry::registerScreen(UIID.sgml, sgml_ui::module());
  screen_registry::registerScreen(UIID.smsd, smsd_ui::module());
  screen_registry::registerScreen(UIID.zl, farming_ui::module());
}

}  // namespace activities_modules
