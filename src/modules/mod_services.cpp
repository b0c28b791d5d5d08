#include "modules/mod_services.h"

#include "modules/activeness_data.h"
#include "modules/mods_data.h"
#include "modules/newbie_data.h"
#include "modules/sweep_data.h"
#include "modules/vipshop_data.h"

namespace mod_services {

void load() {
  activeness_data::load();
  sweep_data::load();
  vipshop_data::load();
  newbie_data::load();
  mods_data::load();
}

}  // namespace mod_services
