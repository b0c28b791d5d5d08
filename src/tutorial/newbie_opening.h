#pragma once

// The tutorial's first three steps (the driver is tutorial/newbie):
//  0. the showcase battle on a scene of its own: the opening cut-scene when the battle is ready,
//     the result screen (fight type newbie, won, ratio 0) at its end, whose OK brings the hall up
//     through BATTLE_RETURN; a black layer waits on the tutorial widget, and the return saves 1
//     under the busy overlay (the showcase's automatic fighting switched off first);
//  1. on the black layer: a two-line portrait dialogue, the dream (a sun in the dark, the lord's
//     bewildered line, the adviser's wake-up call), then the naming: a random name proposed,
//     the OK checked by the server (taken, refused, free), the name stored and the save of 2;
//  2. the adviser's call to arms on a dimmed step panel, then the tutorial battle on the
//     tutorial stage through the launcher (no start request), the controller's tutorial mode
//     with three tips; the return saves 3.
// A failed save leaves a control that repeats it: the black layer (0), OK (2, which then sends
// the save alone while the field holds the stored name), a dimmed panel over the hall (3).

#include <string>
#include <vector>

namespace newbie_opening {

void step0();
void step1();
void step2();

// ---- content ----

struct DialogueLine {
  std::string speaker;  // a general's name the portrait dialogue knows
  std::string text;
  std::string side;  // "up" the enemy, "down" the player
};
// Step 1's dialogue: the enemy warlord retreating with a threat, the lord calling after him.
const std::vector<DialogueLine>& dialogue();
inline constexpr const char* kDreamLine = "这……这是哪里？\n方才的厮杀，\n难道只是一场梦？";
inline constexpr const char* kWakeLine = "主公，快醒醒！\n黄巾贼已经杀到\n城门下了！";
inline constexpr const char* kNamePrompt =
    "主公，乱世方起，英雄辈出。\n请为自己取个名号，\n好让青史留名！";
inline constexpr const char* kNameEmpty = "主公起个名字吧！";
inline constexpr const char* kNameTaken = "昵称已经被使用！";
inline constexpr const char* kNameInvalid = "非法用户名！";
inline constexpr const char* kNamePlaceholder = "请输入昵称";
inline constexpr const char* kBattleCall = "主公，黄巾贼来犯！\n请速速出城迎敌！";
// The tutorial battle's tips, one per accepted touch.
const std::vector<std::string>& battleTips();

// ---- the naming's rules ----

inline constexpr int kNameMaxChars = 6;
inline constexpr float kNameFontSize = 43;
// Width of a name as the field measures it, walking its bytes: a byte above 128 counts as a
// character of three bytes and 42 points, any other byte as one of 27.5 points.
float nameWidth(const std::string& name);
// Where the field's left edge goes for a text: x 240 when empty, else 350 - width / 2, so the
// text stays centred.
float nameFieldX(const std::string& name);

// The dream's times from its start.
inline constexpr double kSunAt = 1;
inline constexpr double kDreamLineAt = 2.5;
inline constexpr double kWakeWait = 1;
inline constexpr double kSunGrowWait = 1;
inline constexpr double kSunGrowTime = 0.8;
inline constexpr float kSunGrowScale = 25;
// Step 2: the panel takes its tap this long after the bubble came.
inline constexpr double kBattleTapWait = 0.5;

}  // namespace newbie_opening
