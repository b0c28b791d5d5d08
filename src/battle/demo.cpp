#include "battle/demo.h"

namespace demo {

scripted_battle::CScriptedBattle& module() {
  static auto* m = scripted_battle::newShowcase();
  return *m;
}

}  // namespace demo
