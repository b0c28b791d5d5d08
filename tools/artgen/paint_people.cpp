// Generals (battle icons, small and big portraits, skill names) and soldiers (pictures by kind
// and grade, battle icons, missiles, name plates).
#include <regex>

#include "figures.h"
#include "motifs.h"
#include "paint.h"
#include "palette.h"

namespace artgen {

namespace {

// The ground of a portrait: the power's colour, lighter at the top, with a drift of clouds.
void powerGround(Canvas& c, const std::string& power, uint32_t seed, float radius) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Col base = powerColour(power);
  RoundRect box{0, 0, w, h, radius};
  c.fill(box, [&](float x, float y) {
    float t = y / h;
    Col col = mix(shade(base, 1.35f), shade(base, 0.55f), t);
    float n = valueNoise(x + y * 0.5f, y, w * 0.18f, seed);
    float band = std::fabs(std::sin((y / h * 5 + n * 1.4f) * static_cast<float>(M_PI)));
    return mix(col, shade(col, 1.25f), std::pow(1 - band, 8.0f) * 0.5f);
  });
  c.fill(Stroke<RoundRect>{RoundRect{1, 1, w - 2, h - 2, radius}, 2}, shade(base, 0.45f));
}

// The power's seal: a red square with its character.
void powerSeal(Canvas& c, const std::string& power, float cx, float cy, float size) {
  RoundRect sq{cx - size / 2, cy - size / 2, size, size, size * 0.12f};
  c.fill(sq, rgb(196, 40, 32));
  c.fill(Stroke<RoundRect>{RoundRect{cx - size * 0.4f, cy - size * 0.4f, size * 0.8f, size * 0.8f,
                                     size * 0.08f},
                           std::max(1.0f, size * 0.05f)},
         rgb(255, 236, 200));
  TextStyle st;
  st.size = size * 0.62f;
  st.fill = rgb(255, 240, 210);
  st.weight = size * 0.03f;
  drawText(c, powerName(power), cx, cy, st);
}

BustLook lookOf(const General& g) {
  return {g.kind, g.grade, g.power, hashText(g.name + g.abbr)};
}

// A tactic card's face: a scroll of strategy on parchment rather than a person.
void tacticFace(Canvas& c, const General& g, float cx, float cy, float size) {
  symbol(c, Symbol::Scroll, cx, cy, size, gradeMetal(g.grade));
}

void paintGeneral(Canvas& c, const General& g, int form) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  uint32_t seed = hashText(g.abbr);
  bool tactic = g.power == "tactic";
  if (form == 0) {  // battle icon: inside the grade frame drawn behind it
    Canvas inner(c.width() - 16, c.height() - 16);
    powerGround(inner, g.power, seed, 10);
    if (tactic)
      tacticFace(inner, g, inner.width() / 2.0f, inner.height() / 2.0f, inner.width() * 0.8f);
    else
      generalBust(inner, lookOf(g), inner.width() / 2.0f, inner.height() * 0.42f,
                  inner.width() * 0.2f);
    powerSeal(inner, g.power, 15, 15, 22);
    // Round the corners off what the bust drew past them.
    Canvas mask(inner.width(), inner.height());
    mask.fill(
        RoundRect{0, 0, static_cast<float>(inner.width()), static_cast<float>(inner.height()), 10},
        Col{1, 1, 1, 1});
    for (int y = 0; y < inner.height(); ++y)
      for (int x = 0; x < inner.width(); ++x)
        if (mask.alphaAt(x, y) < 1)
          inner.put(x, y, {0, 0, 0, 1}, 1 - mask.alphaAt(x, y), Blend::Erase);
    c.draw(inner, 8, 8);
    return;
  }
  if (form == 1) {  // small portrait, 100 x 100: the bust with the name along the foot
    powerGround(c, g.power, seed, 8);
    if (tactic)
      tacticFace(c, g, w / 2, h * 0.42f, w * 0.62f);
    else
      generalBust(c, lookOf(g), w / 2, h * 0.36f, w * 0.15f);
    c.fill(RoundRect{2, h * 0.74f, w - 4, h * 0.24f, 6}, Col{0.05f, 0.03f, 0.02f, 0.62f});
    drawText(c, g.name, w / 2, h * 0.86f, brushStyle(h * 0.19f, rgb(255, 236, 190)), w * 0.94f);
    powerSeal(c, g.power, 13, 13, 20);
    return;
  }
  // Big portrait, 300 x 400. The card widgets cut (55, 55, 100, 120) and (55, 55, 100, 135)
  // out of it and the formation slot (100, 70, 190, 310): the name stands left of the head
  // and the head sits where every cut shows it whole (x 102 to 156).
  powerGround(c, g.power, seed, 0);
  // A pale moon behind the head.
  c.glow(Circle{w * 0.43f, h * 0.28f, w * 0.2f}, shade(powerColour(g.power), 1.6f), w * 0.15f,
         Blend::Over, 0.35f);
  if (tactic)
    tacticFace(c, g, w * 0.5f, h * 0.4f, w * 0.6f);
  else
    generalBust(c, lookOf(g), w * 0.43f, h * 0.28f, w * 0.09f);
  drawTextVertical(c, g.name, w * 0.24f, h * 0.16f, brushStyle(w * 0.1f, rgb(255, 238, 196)),
                   h * 0.32f);
  powerSeal(c, g.power, w * 0.85f, h * 0.9f, w * 0.13f);
}

void paintSkillName(Canvas& c, const General& g) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  // An ink swash behind the name.
  c.fill(Ellipse{w / 2, h / 2, w * 0.46f, h * 0.4f}, Col{0.08f, 0.04f, 0.02f, 0.55f});
  c.glow(Ellipse{w / 2, h / 2, w * 0.3f, h * 0.18f}, gradeColour(std::max(3, g.grade)), h * 0.3f,
         Blend::Over, 0.45f);
  drawText(c, g.skill, w / 2, h / 2, brushStyle(h * 0.62f, rgb(255, 226, 120)), w * 0.9f);
}

// Soldier pictures: the figure of its kind and grade on a ground of the grade.
void soldierGround(Canvas& c, int kind, int grade, float radius) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Col base = gradeGround(grade);
  c.fill(
      RoundRect{0, 0, w, h, radius},
      Radial{{w * 0.45f, h * 0.3f}, std::max(w, h) * 0.9f, shade(base, 1.7f), shade(base, 0.8f)});
  // The kind's emblem large and faint behind the figure.
  Canvas ghost(c.width(), c.height());
  kindEmblem(ghost, kind, w * 0.68f, h * 0.62f, std::min(w, h) * 0.7f,
             shade(gradeMetal(grade), 1.3f));
  c.draw(ghost, 0, 0, 0.22f);
}

void paintSoldier(Canvas& c, int kind, int grade, int form) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  if (form == 1) {  // small picture, 100 x 100
    soldierGround(c, kind, grade, 8);
    soldierFigure(c, kind, grade, w * 0.46f, h * 0.06f, h * 0.9f);
    c.fill(Stroke<RoundRect>{RoundRect{1, 1, w - 2, h - 2, 8}, 2}, gradeMetal(grade));
    return;
  }
  // Big picture, 320 x 420; the card widgets cut (23, 60, 112, 122), (23, 60, 100, 124) and
  // (25, 0, 155, 210) out of it, so the figure stands in the upper left.
  soldierGround(c, kind, grade, 0);
  c.glow(Circle{w * 0.25f, h * 0.3f, w * 0.12f}, shade(gradeColour(grade), 1.2f), w * 0.2f,
         Blend::Over, 0.3f);
  soldierFigure(c, kind, grade, w * 0.25f, h * 0.07f, h * 0.44f);
  kindEmblem(c, kind, w * 0.72f, h * 0.72f, w * 0.38f, shade(gradeMetal(grade), 1.15f));
}

void paintNamePlate(Canvas& c, const std::string& name, int grade) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(RoundRect{w * 0.06f, h * 0.1f, w * 0.88f, h * 0.8f, h * 0.4f},
         Linear{{0, 0}, {0, h}, Col{0.1f, 0.06f, 0.04f, 0.75f}, Col{0.05f, 0.03f, 0.02f, 0.85f}});
  drawText(c, name, w / 2, h / 2, brushStyle(h * 0.62f, gradeColour(grade)), w * 0.84f);
}

}  // namespace

bool paintPeople(Canvas& c, const std::string& path, const Catalogue& cat) {
  static const std::regex jiang(R"(Image/Jiang/(\w+?)(_1|_2)?\.png)");
  static const std::regex skill(R"(Image/JSkillName/(\w+)\.png)");
  static const std::regex bingPic(R"(Image/Bing/([a-z]{2})([1-5])_([12])\.png)");
  static const std::regex bingIcon(R"(Image/Bing/([a-z]{2})\.png)");
  static const std::regex bullet(R"(Image/Bing/([a-z]{2})_bullet_([ud])\.png)");
  static const std::regex plate(R"(Image/Bing/Name/(Small|Big)/([a-z]{2})_([1-5])\.png)");
  std::smatch m;
  if (std::regex_match(path, m, jiang)) {
    auto it = cat.generalByAbbr.find(m[1]);
    if (it == cat.generalByAbbr.end()) return false;
    paintGeneral(c, *it->second, m[2] == "_1" ? 1 : m[2] == "_2" ? 2 : 0);
    return true;
  }
  if (std::regex_match(path, m, skill)) {
    auto it = cat.generalBySkillImage.find(m[1]);
    if (it == cat.generalBySkillImage.end()) return false;
    paintSkillName(c, *it->second);
    return true;
  }
  if (std::regex_match(path, m, bingPic)) {
    int kind = kindFromAbbr(m[1]);
    if (!kind) return false;
    paintSoldier(c, kind, std::stoi(m[2]), std::stoi(m[3]));
    return true;
  }
  if (std::regex_match(path, m, bingIcon)) {
    int kind = kindFromAbbr(m[1]);
    if (!kind) return false;
    soldierFigure(c, kind, 3, c.width() / 2.0f, c.height() * 0.02f, c.height() * 0.96f);
    return true;
  }
  if (std::regex_match(path, m, bullet)) {
    int kind = kindFromAbbr(m[1]);
    if (!kind) return false;
    // "d" is the player's side, at the bottom: its missiles fly up.
    soldierMissile(c, kind, m[2] == "d" ? 0 : 180);
    return true;
  }
  if (std::regex_match(path, m, plate)) {
    int kind = kindFromAbbr(m[2]), grade = std::stoi(m[3]);
    if (!kind) return false;
    std::string name = cat.soldierNames[kind][grade];
    paintNamePlate(c, name.empty() ? kindWord(kind) : name, grade);
    return true;
  }
  return false;
}

}  // namespace artgen
