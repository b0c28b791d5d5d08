// The pictures of the contest's and the city defence's screens: the contest hub's two mode
// tiles, the board's row backgrounds (three medals, the top ten, the rest) and the own row's
// overlay, the contest screens' plates, board panel and buttons, and the city defence's token
// plate, award frame and buttons.
#include <string>

#include "motifs.h"
#include "paint.h"
#include "palette.h"
#include "text.h"

namespace artgen {

namespace {

// A hub tile: an evening field under the title, the tile's own motif on the right.
void contestTile(Canvas& c, const std::string& title, bool ranking) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(RoundRect{6, 6, w - 12, h - 12, 14}, Linear{{0, 0},
                                                     {0, h},
                                                     ranking ? rgb(110, 70, 150) : rgb(170, 70, 50),
                                                     ranking ? rgb(40, 24, 60) : rgb(60, 24, 20)});
  // Two banners crossing behind the motif.
  for (int i = 0; i < 2; ++i) {
    float x = w * (0.66f + 0.14f * static_cast<float>(i));
    c.fill(Capsule{{x, h * 0.14f}, {x, h * 0.9f}, 3}, kEdge);
    c.fill(Poly{{{x + 2, h * 0.14f}, {x + 50, h * 0.24f}, {x + 2, h * 0.38f}}},
           i ? rgb(220, 170, 50) : rgb(190, 50, 40));
  }
  symbol(c, ranking ? Symbol::Trophy : Symbol::Points, w * 0.74f, h * 0.55f, h * 0.6f);
  c.fill(Stroke<RoundRect>{RoundRect{6, 6, w - 12, h - 12, 14}, 4}, rgb(200, 160, 80));
  TextStyle st = brushStyle(h * 0.34f, rgb(255, 236, 170));
  drawText(c, title, w * 0.3f, h / 2, st, w * 0.5f);
}

// A board row: a plate by kind, a medal with its place for the first three.
void contestRankRow(Canvas& c, int kind) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  static const Col medal[] = {rgb(236, 190, 60), rgb(200, 200, 210), rgb(200, 120, 60)};
  Col base = kind <= 3   ? shade(medal[kind - 1], 0.45f)
             : kind == 4 ? rgb(50, 70, 96)
                         : rgb(60, 50, 40);
  c.fill(RoundRect{2, 2, w - 4, h - 4, 12},
         Linear{{0, 0}, {0, h}, shade(base, 1.3f), shade(base, 0.8f)});
  c.fill(Stroke<RoundRect>{RoundRect{2, 2, w - 4, h - 4, 12}, 3},
         kind <= 3 ? medal[kind - 1] : rgb(170, 140, 90));
  if (kind <= 3) {
    const float r = h * 0.34f;
    edged(c, Circle{55, h / 2, r}, medal[kind - 1], 2);
    c.fill(Stroke<Circle>{Circle{55, h / 2, r * 0.78f}, 2}, shade(medal[kind - 1], 1.3f));
    TextStyle st = brushStyle(r * 1.2f, rgb(255, 250, 230));
    drawText(c, std::to_string(kind), 55, h / 2, st);
  }
}

// The own row's overlay: a glowing green edge over a faint wash, the middle left clear.
void contestMine(Canvas& c) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(RoundRect{2, 2, w - 4, h - 4, 12}, rgb(120, 230, 90), Blend::Over, 0.12f);
  c.fill(Stroke<RoundRect>{RoundRect{3, 3, w - 6, h - 6, 11}, 5}, rgb(120, 230, 90), Blend::Over,
         0.9f);
  c.fill(Stroke<RoundRect>{RoundRect{8, 8, w - 16, h - 16, 8}, 2}, rgb(230, 255, 200), Blend::Over,
         0.6f);
}

ButtonState contestState(const std::string& name) {
  if (name.size() > 2 && name.compare(name.size() - 2, 2, "_t") == 0) return ButtonState::Pressed;
  if (name.size() > 2 && name.compare(name.size() - 2, 2, "_d") == 0) return ButtonState::Disabled;
  return ButtonState::Normal;
}

std::string contestStem(const std::string& name) {
  std::string stem = name;
  if (stem.size() > 2 && (contestState(stem) != ButtonState::Normal)) stem.resize(stem.size() - 2);
  return stem;
}

struct ContestFace {
  const char* stem;
  const char* caption;
  Col colour;
};

bool contestButton(Canvas& c, const std::string& name, const ContestFace* faces, int count) {
  const std::string stem = contestStem(name);
  for (int i = 0; i < count; ++i) {
    if (stem != faces[i].stem) continue;
    buttonFace(c, faces[i].caption, faces[i].colour, contestState(name));
    return true;
  }
  return false;
}

}  // namespace

bool paintContest(Canvas& c, const std::string& path, const Catalogue&) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const std::string name = baseName(path);
  if (path == "Image/Border/jifenzhan.png") {
    contestTile(c, "积分战", false);
    return true;
  }
  if (path == "Image/Border/paimingzhan.png") {
    contestTile(c, "排名战", true);
    return true;
  }
  if (path == "Image/Border/rank_me.png") {
    contestMine(c);
    return true;
  }
  if (startsWith(path, "Image/Border/rank_")) {
    const int kind = trailingNumber(name);
    if (kind < 1 || kind > 5) return false;
    contestRankRow(c, kind);
    return true;
  }
  if (startsWith(path, "Image/Zhengba/")) {
    static const ContestFace faces[] = {
        {"shuaxin", "刷新", rgb(60, 120, 170)},   {"jifenbang", "积分榜", rgb(150, 70, 170)},
        {"zhenxing", "阵型", rgb(60, 150, 60)},   {"duihuan", "兑换", rgb(210, 160, 30)},
        {"zhandou", "战斗", rgb(190, 50, 40)},    {"qlzhandou", "全力战斗", rgb(226, 110, 30)},
        {"paiming", "排行榜", rgb(150, 70, 170)}, {"shuoming", "规则", rgb(60, 120, 170)},
    };
    if (contestButton(c, name, faces, static_cast<int>(std::size(faces)))) return true;
    if (name == "board") {
      lacquerPanel(c, 0, 0, w, h, 24, rgb(70, 44, 30), rgb(210, 170, 90));
      return true;
    }
    if (name == "info" || name == "rankbar") {
      c.fill(RoundRect{2, 2, w - 4, h - 4, h * 0.25f},
             Linear{{0, 0}, {0, h}, rgb(90, 56, 36), rgb(50, 30, 20)}, Blend::Over, 0.85f);
      c.fill(Stroke<RoundRect>{RoundRect{2, 2, w - 4, h - 4, h * 0.25f}, 3}, rgb(210, 170, 90));
      return true;
    }
    return false;
  }
  if (startsWith(path, "Image/Huodong/blcx_")) {
    static const ContestFace faces[] = {
        {"blcx_tiaozhan", "挑战", rgb(190, 50, 40)},
        {"blcx_zhenxing", "阵型", rgb(60, 150, 60)},
        {"blcx_shuoming", "规则", rgb(60, 120, 170)},
    };
    if (contestButton(c, name, faces, static_cast<int>(std::size(faces)))) return true;
    if (name == "blcx_frame") {
      c.fill(RoundRect{3, 3, w - 6, h - 6, 16},
             Linear{{0, 0}, {0, h}, rgb(110, 80, 50), rgb(60, 40, 26)});
      c.fill(Stroke<RoundRect>{RoundRect{3, 3, w - 6, h - 6, 16}, 4}, rgb(220, 180, 90));
      return true;
    }
    if (name == "blcx_line") {
      c.fill(ribbonShape(w, h, h * 0.1f), Linear{{0, 0}, {0, h}, rgb(120, 50, 36), rgb(70, 26, 20)},
             Blend::Over, 0.85f);
      c.fill(Stroke<Poly>{ribbonShape(w, h, h * 0.1f), 3}, rgb(230, 180, 90), Blend::Over, 0.8f);
      return true;
    }
    return false;
  }
  return false;
}

}  // namespace artgen
