#include "shell/tutorial_entry.h"

#include <utility>

#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"

namespace tutorial_entry {

namespace {

namespace MT = event::MessageType;

Entries& installed() {
  static Entries e;
  return e;
}

// The stand-ins answer on the next frame: the hall registers its NEWBIE_OVER listener
// only after it has started the tutorial.
void newbieStandIn(const engine::NodePtr&, int step) {
  logger::info("tutorial: none in this build, step " + std::to_string(step) + " ends at once");
  scene_tools::delayCall(0, [step] {
    if (step == 0) gUIEventMgr().dispatchEvent(MT::BATTLE_RETURN);
    gUIEventMgr().dispatchEvent(MT::NEWBIE_OVER);
  });
}

void jiangTeachStandIn(const engine::ScenePtr&) {
  logger::info("tutorial: no general-combination lesson in this build");
  scene_tools::delayCall(0, [] { gUIEventMgr().dispatchEvent(MT::JIANG_TEACH_OVER); });
}

}  // namespace

void install(Entries entries) {
  auto& e = installed();
  if (entries.newbie) e.newbie = std::move(entries.newbie);
  if (entries.jiesuoCheck) e.jiesuoCheck = std::move(entries.jiesuoCheck);
  if (entries.jiangTeachStart) e.jiangTeachStart = std::move(entries.jiangTeachStart);
}

void newbie(const engine::NodePtr& parent, int step) {
  if (auto& f = installed().newbie) return f(parent, step);
  newbieStandIn(parent, step);
}

void jiesuoCheck(const engine::ScenePtr& scene) {
  if (auto& f = installed().jiesuoCheck) f(scene);
}

void jiangTeachStart(const engine::ScenePtr& scene) {
  if (auto& f = installed().jiangTeachStart) return f(scene);
  jiangTeachStandIn(scene);
}

namespace testing {
void reset() {
  installed() = Entries{};
}
}  // namespace testing

}  // namespace tutorial_entry
