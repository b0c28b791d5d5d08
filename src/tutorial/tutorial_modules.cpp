#include "tutorial/tutorial_modules.h"

#include "tutorial/mNewBieShow.h"

namespace tutorial_modules {

void load() {
  // The opening cut-scene plays over every showcase battle (the tutorial's opening and the
  // development entry share it).
  mNewBieShow::load();
}

}  // namespace tutorial_modules
