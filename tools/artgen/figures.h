// People: the soldier of each kind and grade (whole figure, and its weapon apart for the
// animation), and the bust of each general, varied by the general's own name so that 285
// portraits do not look alike.
#pragma once

#include <string>

#include "canvas.h"

namespace artgen {

// A soldier standing in a box of height `h` whose top centre is (cx, top): head, headgear of
// its kind, armour in the grade's metal, the kind's emblem on its chest, its weapon unless
// `weapon` is false.
void soldierFigure(Canvas& c, int kind, int grade, float cx, float top, float h,
                   bool weapon = true);
// The weapon alone, in the same box, so that it can swing on its own.
void soldierWeapon(Canvas& c, int kind, int grade, float cx, float top, float h);
// Where the weapon is held in that box (its pivot), as fractions of the box height from
// (cx, top).
Vec weaponGrip(int kind);

// What a soldier of the kind throws, filling the canvas and pointing up when `rot` is 0 (the
// close fighters throw a stone).
void soldierMissile(Canvas& c, int kind, float rot);

struct BustLook {
  int kind = 1;  // the soldier kind the general leads: sets the headgear and the weapon
  int grade = 3;
  std::string power;
  uint32_t seed = 0;  // from the general's name
};
// A general from the chest up, head centre (cx, headY), head radius r.
void generalBust(Canvas& c, const BustLook& look, float cx, float headY, float r);

}  // namespace artgen
