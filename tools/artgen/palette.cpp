#include "palette.h"

#include <algorithm>

namespace artgen {

namespace {
int clampGrade(int g) {
  return std::clamp(g, 1, 5);
}
}  // namespace

Col gradeColour(int grade) {
  static const Col c[] = {rgb(255, 255, 255), rgb(147, 230, 11), rgb(0, 160, 255),
                          rgb(192, 115, 249), rgb(255, 153, 0)};
  return c[clampGrade(grade) - 1];
}

Col gradeMetal(int grade) {
  static const Col c[] = {rgb(196, 200, 206), rgb(92, 196, 64), rgb(40, 140, 236),
                          rgb(168, 88, 232), rgb(246, 176, 38)};
  return c[clampGrade(grade) - 1];
}

Col gradeGround(int grade) {
  static const Col c[] = {rgb(70, 72, 78), rgb(34, 74, 30), rgb(22, 50, 96), rgb(62, 30, 92),
                          rgb(104, 58, 14)};
  return c[clampGrade(grade) - 1];
}

Col powerColour(const std::string& power) {
  if (power == "wei") return rgb(52, 88, 150);
  if (power == "shu") return rgb(54, 122, 64);
  if (power == "wu") return rgb(168, 50, 40);
  if (power == "qun") return rgb(150, 120, 60);
  return rgb(96, 76, 120);
}

const char* powerName(const std::string& power) {
  if (power == "wei") return "魏";
  if (power == "shu") return "蜀";
  if (power == "wu") return "吴";
  if (power == "qun") return "群";
  return "策";
}

const char* kindAbbr(int kind) {
  static const char* a[] = {"gb", "bb", "qb", "ys", "fs", "ws"};
  return a[std::clamp(kind, 1, 6) - 1];
}

char kindLetter(int kind) {
  return "gbqyfw"[std::clamp(kind, 1, 6) - 1];
}

const char* kindWord(int kind) {
  static const char* w[] = {"弓兵", "步兵", "骑兵", "药师", "法师", "巫师"};
  return w[std::clamp(kind, 1, 6) - 1];
}

Col kindAccent(int kind) {
  static const Col c[] = {rgb(150, 98, 50), rgb(150, 156, 170), rgb(120, 76, 44),
                          rgb(96, 170, 90), rgb(232, 96, 36),   rgb(130, 70, 170)};
  return c[std::clamp(kind, 1, 6) - 1];
}

int kindFromAbbr(const std::string& abbr) {
  for (int k = 1; k <= 6; ++k)
    if (abbr == kindAbbr(k)) return k;
  return 0;
}

}  // namespace artgen
