#pragma once

// The tutorial's entry points as the shell calls them: the new-player tutorial
// (`newbie`), the feature-unlock guide (`jiesuo`) and the general-combination lesson
// (`mJiangTeach`). The tutorial (src/tutorial) installs its own when it loads; until
// then stand-ins keep the hall usable: the new-player tutorial ends at once (at step 0
// its opening battle is taken as fought, so the hall scene comes up through
// BATTLE_RETURN), the unlock guide does nothing, and the lesson ends at once.

#include <functional>

#include "engine/node.h"
#include "engine/scene.h"

namespace tutorial_entry {

struct Entries {
  // newbie.getLayout(parent, step 0-11): starts the new-player tutorial at that step
  // on `parent` (the hall's tutorial layer); dispatches NEWBIE_OVER at its end.
  std::function<void(const engine::NodePtr& parent, int step)> newbie;
  // jiesuo.check(scene): remembers the hall scene and starts the guided walk of the
  // player's level when it is due.
  std::function<void(const engine::ScenePtr& scene)> jiesuoCheck;
  // mJiangTeach.start(scene): the general-combination lesson; dispatches
  // JIANG_TEACH_OVER at its end.
  std::function<void(const engine::ScenePtr& scene)> jiangTeachStart;
};

// Installs the tutorial's entry points; an empty member keeps its stand-in.
void install(Entries entries);

void newbie(const engine::NodePtr& parent, int step);
void jiesuoCheck(const engine::ScenePtr& scene);
void jiangTeachStart(const engine::ScenePtr& scene);

namespace testing {
// Back to the stand-ins.
void reset();
}  // namespace testing

}  // namespace tutorial_entry
