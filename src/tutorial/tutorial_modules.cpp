#include "tutorial/tutorial_modules.h"

#include <utility>

#include "shell/tutorial_entry.h"
#include "tutorial/jiesuo.h"
#include "tutorial/mJiangTeach.h"
#include "tutorial/mNewBieShow.h"
#include "tutorial/newbie.h"

namespace tutorial_modules {

void load() {
  // The opening cut-scene plays over every showcase battle (the tutorial's opening and the
  // development entry share it).
  mNewBieShow::load();

  // The feature-unlock guide (its level-up listener and LOGOUT clean-up stand for the whole
  // run) and the general-combination lesson, with the hall's two entries into them.
  jiesuo::load();
  mJiangTeach::load();
  tutorial_entry::Entries entries;
  entries.jiesuoCheck = jiesuo::check;
  entries.jiangTeachStart = mJiangTeach::start;
  tutorial_entry::install(std::move(entries));

  // The new-player tutorial: the shell's entry `newbie` and the result screen's save of 7.
  newbie::load();
}

}  // namespace tutorial_modules
