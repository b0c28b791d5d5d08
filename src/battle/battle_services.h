#pragma once

// What the battle asks of the screens above it: the result screen (`uFightResult`), the
// city-defence data (`blcx_data`) and the tutorial's showcase cut-scene
// (`mNewBieShow.start`). Those subsystems sit above the battle, so each registers its part
// here when it loads; until one has, the battle uses the stand-in named with each part,
// which does the least the battle needs of it.

#include <functional>
#include <optional>

#include "data/user.h"
#include "engine/scene.h"

namespace battle_services {

// --- the result screen ---
struct ResultScreen {
  // Builds the result panel over the running battle scene and reports the outcome (the won
  // flag and the winner's remaining morale in percent) for the fight type set before.
  std::function<void(bool isWin, int ratio)> getLayout;
  // The fight type the result screen reports (3: the tutorial's opening).
  std::function<void(int fightType)> setFightType;
};
// Registers the result screen; a part left empty keeps its stand-in.
void setResultScreen(ResultScreen screen);
// Stand-in: an info line "battle result: won|lost <ratio>".
void showResult(bool isWin, int ratio);
// Stand-in: nothing.
void setFightType(int fightType);

// --- the city-defence data ---
struct CityDefence {
  // The round limit of a run.
  std::function<int()> getMaxRound;
  // A new player model mirroring the user's fielded soldiers, with other generals.
  std::function<data_manager::UserPtr(const data_manager::UserPtr& user)> generateAnEnemy;
};
void setCityDefence(CityDefence data);
// Stand-ins: the city-defence data module's own (modules/blcx_data): the player's morale, and
// the mirror of the user's formation with other generals of the same soldier kinds.
int getMaxRound();
data_manager::UserPtr generateAnEnemy(const data_manager::UserPtr& user);

// --- the tutorial's showcase ---
// What the cut-scene may do with the battle it plays on.
struct ShowcaseBattle {
  std::function<void(bool visible)> setJiangsVisible;
  std::function<void(std::optional<int> level)> start;
};
using Showcase = std::function<void(const engine::ScenePtr& scene, const ShowcaseBattle& battle)>;
void setShowcase(Showcase showcase);
// Stand-in (no cut-scene): the fight type 3, and 1 s later (on the scene's clock) the battle
// starts at automatic level 1, as the cut-scene ends.
void startShowcase(const engine::ScenePtr& scene, const ShowcaseBattle& battle);

// Forgets every registration (tests).
void resetForTests();

}  // namespace battle_services
