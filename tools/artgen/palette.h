// The game's visual vocabulary: colour grades, the four powers, the six soldier kinds and the
// colours the generated pictures share, so that one grade or one power looks the same on a
// frame, a portrait, a flag and an item.
#pragma once

#include <string>

#include "canvas.h"

namespace artgen {

// Colour grades 1 White .. 5 Orange as the UI kit shows them (names, glows).
Col gradeColour(int grade);
// The metal of a grade's frames: silver, jade, azure, violet, gold.
Col gradeMetal(int grade);
// A dark ground of the grade's hue, for card backs and slots.
Col gradeGround(int grade);

// Powers by catalogue key: "wei", "shu", "wu", "qun", "tactic".
Col powerColour(const std::string& power);
const char* powerName(const std::string& power);  // 魏 蜀 吴 群, 策 for tactics

// Soldier kinds 1..6 (BT): archers, infantry, cavalry, apothecaries, mages, sorcerers.
const char* kindAbbr(int kind);             // gb bb qb ys fs ws
char kindLetter(int kind);                  // g b q y f w
const char* kindWord(int kind);             // 弓兵 步兵 ...
Col kindAccent(int kind);                   // the emblem's own colour
int kindFromAbbr(const std::string& abbr);  // 0 when unknown

// Text colours of the game.
inline Col brown() {
  return rgb(96, 60, 31);
}
inline Col huibai() {
  return rgb(238, 225, 199);
}
inline Col ink() {
  return rgb(28, 22, 18);
}

}  // namespace artgen
