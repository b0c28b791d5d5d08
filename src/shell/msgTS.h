#pragma once

// The push router: between the data events of the player-data layer (server pushes and
// changes of the player model) and the UI events the hall and the screens act on. Each
// data event becomes its UI event at once or, where the player is not where it makes
// sense, waits in a list: a red dot (SHOW_NEW) waits for the home screen of the hall
// scene, the level-up pop-up for the hall scene and the end of a sweep, the new-day
// refresh for the hall scene. Chat messages, server broadcasts and announcements pass at
// once; the ReLogin notice shows whatever the player is doing. The login checks' red-dot
// requests (LOGIN_CHECK_NEW) follow the same rule.
//
// It knows where the player is from two announcements alone: UI_CHANGE_OVER (the screen,
// after every switch) and SCENE_CHANGE (the scene). Each delivery walks the list from the
// newest entry to the oldest and sends every entry that has become deliverable.
//
// What it keeps belongs to one login: LOGOUT and every hall::initGame put it back to its
// start (home screen, hall scene, no sweep, nothing waiting), so nothing of one session
// reaches the next.

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "config/game_config.h"

namespace msgTS {

// Scene names as SCENE_CHANGE carries them.
// clang-format off
#define SANGUO_MSGTS_SCENEID(X) \
  X(battle, "battle") X(hall, "hall")
// clang-format on
SANGUO_CODE_TABLE(SceneIDTable, SANGUO_MSGTS_SCENEID);
inline const SceneIDTable SceneID;

// The ReLogin notice.
inline constexpr const char* kReLoginTitle = "账号重复登录";
inline constexpr const char* kReLoginText =
    "您的账号在另一地点登录，\n您已被迫下线。\n请注意账户安全，谨防密码泄露！";

// A waiting entry: the UI event `name` with its one argument `param` (none when empty),
// sent once the screen `uid` (any when none) and the scene `sid` (any when none) are
// current.
struct Entry {
  std::string name;
  std::optional<int> uid;
  std::optional<std::string> sid;
  std::any param;
};

// Registers the listeners (once; later calls change nothing). The hall loads the router
// first of all when it builds the game scene.
void load();
// Back to the start of a login: screen home, scene "hall", no sweep, nothing waiting.
void reset();

namespace testing {
const std::vector<Entry>& waiting();
int currentUID();
const std::string& currentScene();
bool sweeping();
}  // namespace testing

}  // namespace msgTS
