/*
 * Creates the showcase battle on first use and keeps it.
 */
#include "battle/newbieShow.h"

namespace newbieShow {

scripted_battle::CScriptedBattle& module() {
  static auto* m = scripted_battle::newShowcase();
  return *m;
}

}  // namespace newbieShow
