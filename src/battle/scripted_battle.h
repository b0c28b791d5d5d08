#pragma once

// Battles fought with fixed rosters instead of the player's cards: the tutorial's showcase
// (`newbieShow`, and its development twin `demo`) and the general-combination lesson
// (`jiangTeach`). Each module keeps one `CScriptedBattle`, with its own controller, for the
// life of the program; its roster tables are public and read at `init`.
//
// A soldier row is {btype, color, level, number}, a general row {jtype, color, star, level,
// InitEnabled[, InitCD]}. At `init` each row is copied into a fresh card record, so a battle
// never writes the module's rows (a card's record is its unit's record during the battle).
//
// The battles have no automatic-fighting buttons (a level passed to `start` still fights
// automatically at that level's speed), play "Audio/Music/battle3.mp3", show the first
// chapter's background, allow no background swap and no main-general rule, and end through
// `onFinish` whether the player won or lost. Nothing is sent to the game server.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "battle/controller.h"
#include "common/common_tools.h"
#include "engine/scene.h"

namespace scripted_battle {

using Json = common_tools::Json;

inline constexpr const char* kMusic = "Audio/Music/battle3.mp3";

// A soldier row and a general row.
Json bingRow(int btype, int color, int level, int number);
Json jiangRow(int jtype, int color, int star, int level, bool initEnabled,
              std::optional<int> initCD = std::nullopt);

class CScriptedBattle {
 public:
  CScriptedBattle();

  int myMorale = 1;
  std::vector<Json> myBingsData;
  std::map<int, Json> myJiangsData;  // slot 1 to 4
  std::optional<Json> myYuanJiang;
  int enemyMorale = 1;
  std::vector<Json> enemyBingsData;
  std::map<int, Json> enemyJiangsData;
  std::optional<Json> enemyYuanJiang;

  // onInitFinish(): 0.2 s after the battle is built; onTurnFinish(n): after each enemy
  // attack with the number of finished enemy turns; onFinish(): at the end, won or lost.
  // False (nothing built) when a roster cannot make an army.
  bool init(const engine::ScenePtr& scene, std::function<void()> onInitFinish,
            std::function<void(int)> onTurnFinish, std::function<void()> onFinish);
  void start(std::optional<int> level = std::nullopt);
  void stop();
  void setJiangsVisible(bool value);
  void turnOnNBMode(std::vector<std::string> tips);

  CBattle& controller() { return *_battle; }

 private:
  BattlePtr _battle;
};

// A battle with the showcase's rosters (the player at morale 99 against 28). Kept by its
// module to the end of the program.
CScriptedBattle* newShowcase();
// A battle with the lesson's rosters before a caller changes them (20 against 3, no enemy
// generals).
CScriptedBattle* newLesson();

}  // namespace scripted_battle
