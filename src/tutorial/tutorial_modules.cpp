#include "tutorial/tutorial_modules.h"

#include "tutorial/mNewBieShow.h"
#include "tutorial/newbie.h"

namespace tutorial_modules {

void load() {
  // The opening cut-scene plays over every showcase battle (the tutorial's opening and the
  // development entry share it).
  mNewBieShow::load();

  // The new-player tutorial: the shell's entry `newbie` and the result screen's save of 7.
  newbie::load();
}

}  // namespace tutorial_modules
