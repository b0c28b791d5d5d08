#pragma once

// The general-combination lesson: once, when the player closes the level-up pop-up of level 5
// (the hall's USER_LV_5, through tutorial_entry's jiangTeachStart, with the back key off until
// JIANG_TEACH_OVER). It keeps nothing on the server and is not resumed.
//
// It first walks the player over the guidance overlay (tutorial/zhezhao.h) into the formation
// editor to deploy the two new generals into the third and fourth general slots (the table
// `formationWalk`), then plays three short scripted battles (battle/jiangTeach: the same four
// generals each time, two of them ready from the start; the table `battles`). Each battle: the
// start animation over the hall scene, a new battle scene, the pre-battle talk on that scene
// (its lines one by one, each with its hole over a general card, a tap taken one second after
// the line showed; the battle starts 0.5 s after the last tap), the battle, the tutorial result
// panel, and back on the hall scene (the first SCENE_CHANGE that is not "battle") the talk that
// proposes the next pair. After the third, a closing talk; its second tap ends the lesson:
// its layer goes with the overlay and JIANG_TEACH_OVER goes out.
//
// The lesson lays its layer (z kLessonZ) with one touch-enabled 720 x 1280 panel on the hall
// scene: the panel takes every tap the hole does not, so only the walk can be followed (the
// hall's touch lock is not used). A LOGOUT ends it where it is, without JIANG_TEACH_OVER: its
// layer goes, the overlay is forgotten and what it scheduled does nothing.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_tools.h"
#include "engine/scene.h"
#include "engine/touch_group.h"
#include "engine/types.h"
#include "engine/ui_layout.h"
#include "widgets/items.h"

namespace mJiangTeach {

inline constexpr const char* kOpening =
    "哇塞，主公帐下又多了两员猛将\n赶快把他们放入到阵型当中吧！";
inline constexpr const char* kClosing1 =
    "主公虽然神功盖世天下无敌，但是\n也不能傲娇哦，以后您招募到\n的武将会有更多的组合。";
inline constexpr const char* kClosing2 = "现在您掌握了基本的武将组合\n就可以驰骋沙场，挥斥方遒啦！";

// The lesson's layer on the hall scene, and the pre-battle talk's on the battle scene.
inline constexpr int kLessonZ = 4;
inline constexpr int kBattleTalkZ = 100;
// A pre-battle line takes a tap this long after it showed; the battle starts this long after
// the last one.
inline constexpr double kLineGate = 1;
inline constexpr double kStartDelay = 0.5;
// Where the talks put the bubble.
inline constexpr engine::Vec2 kBattleBubbleAt{0, 450};
inline constexpr engine::Vec2 kAfterBubbleAt{-50, 650};

enum class StepKind {
  TalkFading,     // the hole beside the screen fades in; the bubble speaks when it is dark
  TalkDark,       // the same, dark at once
  Pointing,       // the hole fades in, then its border flashes and it takes a tap
  QuickPointing,  // the hole, its flashing border and the tap at once
};

struct Event {
  std::string_view name;
  int arg;
};

struct WalkStep {
  const char* id;
  StepKind kind;
  engine::Vec2 hole;
  float sx, sy;
  // The control under the hole, "<layout or screen>:<widget>" ("" beside the screen).
  const char* target;
  // A talk's text ("" keeps the bubble's) and where the bubble slides in.
  std::string speech;
  engine::Vec2 bubbleAt;
  // What the tap sends, in order.
  std::vector<Event> events;
};
// The formation walk, steps 1 to 9.
const std::vector<WalkStep>& formationWalk();

struct Line {
  std::string text;
  engine::Vec2 hole;
  float sx, sy;
  const char* target;
};
struct Battle {
  // The player's general rows by slot, and the enemy's morale.
  std::map<int, common_tools::Json> jiangs;
  int enemyMorale;
  std::vector<Line> lines;
  // The talk back on the hall scene after the battle.
  std::string after;
};
// The three battles in order. The lines name the generals by their catalogue names.
const std::vector<Battle>& battles();

// Begins the lesson on `scene` (the hall scene). Nothing while one runs.
void start(const engine::ScenePtr& scene);

// Registers the LOGOUT clean-up (the module loader, once per run).
void load();

namespace testing {
bool running();
// The formation walk's step (from 0; -1 past it), the battle under way (1 to 3; 0 before the
// first), the line of its pre-battle talk (from 0; -1 outside it).
int step();
int battle();
int line();
std::shared_ptr<engine::Layout> panel();
std::shared_ptr<items::CNPCDialog> bubble();
std::shared_ptr<engine::Layout> talkPanel();
std::shared_ptr<items::CNPCDialog> talkBubble();
void reset();
}  // namespace testing

}  // namespace mJiangTeach
