// The parts cards are composed of (frames of the shared UI sheet: borders, backs, formation
// slots, kind flags, icon backs, the small card icons) and the card-related pictures outside
// the sheet (small card flags, detail stages, VIP badges and face frames).
#include <regex>

#include "motifs.h"
#include "paint.h"
#include "palette.h"

namespace artgen {

namespace {

// A metal band along a rounded box's edge, lit from the top left.
void metalRing(Canvas& c, RoundRect box, float band, Col metal) {
  c.fill(Stroke<RoundRect>{box, band + 2}, kEdge);
  RoundRect mid{box.x, box.y, box.w, box.h, box.r};
  c.fill(
      Stroke<RoundRect>{mid, band},
      Linear{
          {box.x, box.y}, {box.x + box.w, box.y + box.h}, shade(metal, 1.5f), shade(metal, 0.6f)});
  RoundRect inner{box.x + band * 0.5f, box.y + band * 0.5f, box.w - band, box.h - band,
                  std::max(0.0f, box.r - band * 0.5f)};
  c.fill(Stroke<RoundRect>{inner, 1.2f}, shade(metal, 0.4f));
  RoundRect outer{box.x - band * 0.5f, box.y - band * 0.5f, box.w + band, box.h + band,
                  box.r + band * 0.5f};
  c.fill(Stroke<RoundRect>{outer, 1.0f}, shade(metal, 1.7f), Blend::Over, 0.6f);
}

void jewel(Canvas& c, float cx, float cy, float r, Col colour) {
  c.fill(Circle{cx, cy, r + 1.5f}, kEdge);
  c.fill(
      Circle{cx, cy, r},
      Radial{{cx - r * 0.35f, cy - r * 0.35f}, r * 1.6f, shade(colour, 1.7f), shade(colour, 0.6f)});
}

// The inside of a card: the grade's ground with a lattice.
void cardBack(Canvas& c, RoundRect box, int grade) {
  Col g = gradeGround(grade);
  c.fill(box, [&](float x, float y) {
    Col col = mix(shade(g, 1.5f), shade(g, 0.75f), (y - box.y) / box.h);
    float lx = std::fmod(x + y + 400, 14.0f), ly = std::fmod(x - y + 400, 14.0f);
    bool line = lx < 1.0f || ly < 1.0f;
    return line ? shade(col, 1.2f) : col;
  });
}

void cornerOrnaments(Canvas& c, RoundRect box, float size, Col metal) {
  for (float x : {box.x + size * 0.9f, box.x + box.w - size * 0.9f})
    for (float y : {box.y + size * 0.9f, box.y + box.h - size * 0.9f}) {
      Poly d = regular(x, y, size, 4, 0);
      c.fill(Stroke<Poly>{d, 2}, kEdge);
      c.fill(
          d,
          Linear{
              {x - size, y - size}, {x + size, y + size}, shade(metal, 1.6f), shade(metal, 0.7f)});
    }
}

void border(Canvas& c, int grade, bool general) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Col metal = gradeMetal(grade);
  float band = general ? 7.0f : 6.0f;
  RoundRect box{band / 2 + 2, band / 2 + 2, w - band - 4, h - band - 4, 10};
  if (general) {
    // The general card's lower layer carries the back as well; the portrait goes over it.
    cardBack(c, RoundRect{4, 4, w - 8, h - 8, 9}, grade);
  }
  metalRing(c, box, band, metal);
  if (general)
    metalRing(c, RoundRect{band + 5, band + 5, w - 2 * band - 10, h - 2 * band - 10, 6}, 2, metal);
  cornerOrnaments(c, box, general ? 6.0f : 5.0f, metal);
  // The grade's jewel at the foot (Orange adds two).
  jewel(c, w / 2, h - band / 2 - 3, general ? 6.0f : 5.0f, gradeColour(grade));
  if (grade == 5) {
    jewel(c, w / 2 - 18, h - band / 2 - 3, 3.5f, gradeColour(grade));
    jewel(c, w / 2 + 18, h - band / 2 - 3, 3.5f, gradeColour(grade));
  }
}

void borderTop(Canvas& c, int grade) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Col metal = gradeMetal(grade);
  // A crest over the portrait's top edge: an arch with the grade's jewel.
  std::vector<Vec> pts;
  pts.push_back({4, h * 0.2f});
  quadPath({w * 0.2f, h * 0.2f}, {w * 0.5f, -h * 0.25f}, {w * 0.8f, h * 0.2f}, 10, pts);
  pts.push_back({w - 4, h * 0.2f});
  pts.push_back({w - 4, h * 0.42f});
  quadPath({w * 0.78f, h * 0.42f}, {w * 0.5f, h * 0.05f}, {w * 0.22f, h * 0.42f}, 10, pts);
  pts.push_back({4, h * 0.42f});
  Poly crest{pts};
  sheened(c, crest, metal, 1.5f);
  jewel(c, w / 2, h * 0.2f, 6, gradeColour(grade));
  for (float x : {w * 0.12f, w * 0.88f}) jewel(c, x, h * 0.31f, 3, shade(metal, 1.2f));
}

void formationSlot(Canvas& c, int grade) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Col g = gradeGround(grade);
  RoundRect box{2, 2, w - 4, h - 4, 12};
  c.fill(box, Radial{{w / 2, h * 0.4f}, h * 0.7f, shade(g, 1.9f), shade(g, 0.7f)});
  for (int i = 1; i < 6; ++i)
    c.fill(
        Capsule{{w * 0.15f, h * (0.15f + i * 0.13f)}, {w * 0.85f, h * (0.15f + i * 0.13f)}, 0.5f},
        shade(g, 2.0f), Blend::Over, 0.25f);
  c.fill(Ellipse{w / 2, h * 0.82f, w * 0.38f, h * 0.06f}, Col{0, 0, 0, 0.35f});
  c.fill(Stroke<RoundRect>{box, 3}, shade(gradeMetal(grade), 1.1f));
}

void kindFlag(Canvas& c, int kind, int grade) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  // A swallow-tailed banner on a pole.
  c.fill(Capsule{{3.5f, 2}, {3.5f, h - 2}, 2}, rgb(110, 70, 36));
  c.fill(Circle{3.5f, 2.5f, 2.5f}, rgb(236, 190, 60));
  Poly banner{{{6, 4}, {w - 1, 4}, {w - 1, h - 3}, {(6 + w) / 2, h - 10}, {6, h - 3}}};
  c.fill(Stroke<Poly>{banner, 2.4f}, kEdge);
  Col col = grade == 1 ? rgb(196, 200, 210) : gradeColour(grade);
  c.fill(banner, Linear{{0, 4}, {0, h}, shade(col, 1.15f), shade(col, 0.65f)});
  c.fill(Capsule{{7, 7}, {w - 2, 7}, 1}, shade(col, 1.6f), Blend::Over, 0.8f);
  kindEmblem(c, kind, (6 + w) / 2, h * 0.42f, h * 0.46f, rgb(255, 250, 236));
}

void iconBack(Canvas& c, int grade) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  RoundRect box{5, 5, w - 10, h - 10, 12};
  c.fill(box, Radial{{w / 2, h * 0.4f},
                     h * 0.7f,
                     shade(gradeGround(grade), 1.4f),
                     shade(gradeGround(grade), 0.6f)});
  metalRing(c, box, 6, gradeMetal(grade));
  cornerOrnaments(c, box, 5, gradeMetal(grade));
}

void tacticBack(Canvas& c) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  parchment(c, 4, 4, w - 8, h - 8, 12, 77);
  for (float x : {18.0f, w - 18})
    for (float y : {18.0f, h - 18})
      c.fill(Stroke<Circle>{Circle{x, y, 7}, 2}, rgb(120, 70, 30), Blend::Over, 0.7f);
}

}  // namespace

bool paintCardParts(Canvas& c, const std::string& name, const Catalogue&) {
  static const std::regex bingBorder(R"(bing_border([1-5])\.png)");
  static const std::regex bingBack(R"(bing_back_([1-5])\.png)");
  static const std::regex jiangBorder(R"(jiang_border([1-5])(_top)?\.png)");
  static const std::regex zx(R"(zxbg([1-5])\.png)");
  static const std::regex flag(R"(([a-z]{2})_([1-5])\.png)");
  static const std::regex jBack(R"(j_back_([1-5])\.png)");
  std::smatch m;
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  if (std::regex_match(name, m, bingBorder)) {
    border(c, std::stoi(m[1]), false);
  } else if (std::regex_match(name, m, bingBack)) {
    cardBack(c, RoundRect{4, 4, w - 8, h - 8, 9}, std::stoi(m[1]));
  } else if (std::regex_match(name, m, jiangBorder)) {
    if (m[2].matched)
      borderTop(c, std::stoi(m[1]));
    else
      border(c, std::stoi(m[1]), true);
  } else if (std::regex_match(name, m, zx)) {
    formationSlot(c, std::stoi(m[1]));
  } else if (std::regex_match(name, m, flag) && kindFromAbbr(m[1])) {
    kindFlag(c, kindFromAbbr(m[1]), std::stoi(m[2]));
  } else if (std::regex_match(name, m, jBack)) {
    iconBack(c, std::stoi(m[1]));
  } else if (name == "bf_bg.png") {
    tacticBack(c);
  } else if (name == "card_att.png") {
    symbol(c, Symbol::Sword, w / 2, h / 2, h * 0.92f);
  } else if (name == "card_blood.png") {
    symbol(c, Symbol::Blood, w / 2, h / 2, h * 0.88f);
  } else if (name == "card_chuzhan.png") {
    symbol(c, Symbol::Deployed, w / 2, h / 2, h * 0.95f);
  } else if (name == "card_exp.png") {
    symbol(c, Symbol::Exp, w / 2, h / 2, h * 0.95f);
  } else if (name == "card_lv.png") {
    symbol(c, Symbol::Level, w / 2, h / 2, h * 0.95f);
  } else if (name == "card_star.png") {
    symbol(c, Symbol::Star, w / 2, h / 2, h * 0.95f);
  } else if (name == "card_starbg.png") {
    symbol(c, Symbol::StarEmpty, w / 2, h / 2, h * 0.95f);
  } else if (name == "card_tongban.png") {
    symbol(c, Symbol::Coin, w / 2, h / 2, h * 0.92f);
  } else if (name == "com_gift.png") {
    symbol(c, Symbol::GiftBox, w / 2, h / 2, h * 0.85f, rgb(210, 50, 50));
  } else {
    return false;
  }
  return true;
}

namespace {

// "VIP" and the level in the badges' lettering.
void vipText(Canvas& c, int level, float cx, float cy, float size, Col fill, float maxWidth) {
  TextStyle st;
  st.size = size;
  st.fill = fill;
  st.weight = 1;
  st.outline = kEdge;
  st.outlineWidth = 1.5f;
  drawText(c, "VIP" + std::to_string(level), cx, cy, st, maxWidth);
}

}  // namespace

bool paintCardImages(Canvas& c, const std::string& path, const Catalogue&) {
  static const std::regex smallFlag(R"(Image/Common/jiang_flag([1-5])_small\.png)");
  static const std::regex stage(R"(Image/Background/bingjiang_stage_([1-5])\.png)");
  static const std::regex vip(R"(Image/Common/VIP(\d+)\.png)");
  static const std::regex vipProp(R"(Image/Common/vip(\d+)_prop\.png)");
  static const std::regex face(R"(Image/Common/face_([1-5])_(top|bot)\.png)");
  std::smatch m;
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  if (std::regex_match(path, m, smallFlag)) {
    int g = std::stoi(m[1]);
    Col col = g == 1 ? rgb(196, 200, 210) : gradeColour(g);
    symbol(c, Symbol::Flag, w / 2, h / 2, h * 0.9f, col);
    return true;
  }
  if (std::regex_match(path, m, stage)) {
    int g = std::stoi(m[1]);
    Col col = gradeColour(g), metal = gradeMetal(g);
    c.glow(Ellipse{w / 2, h * 0.72f, w * 0.3f, h * 0.08f}, col, w * 0.18f, Blend::Over, 0.5f);
    c.fill(Ellipse{w / 2, h * 0.76f, w * 0.44f, h * 0.11f}, shade(metal, 0.45f));
    c.fill(Ellipse{w / 2, h * 0.72f, w * 0.44f, h * 0.11f},
           Radial{{w / 2, h * 0.7f}, w * 0.44f, shade(metal, 1.4f), shade(metal, 0.7f)});
    c.fill(Stroke<Ellipse>{Ellipse{w / 2, h * 0.72f, w * 0.36f, h * 0.085f}, 3}, shade(col, 1.5f),
           Blend::Over, 0.8f);
    // Light rising from the stage.
    c.fill(RoundRect{w * 0.12f, h * 0.1f, w * 0.76f, h * 0.62f, w * 0.3f},
           Linear{{0, h * 0.1f}, {0, h * 0.72f}, withAlpha(col, 0), withAlpha(col, 0.35f)});
    return true;
  }
  if (std::regex_match(path, m, vip)) {
    int level = std::stoi(m[1]);
    Col col = level == 0 ? rgb(130, 130, 130)
                         : mix(rgb(230, 170, 40), rgb(220, 40, 40), std::min(1.0f, level / 10.0f));
    c.fill(RoundRect{1, 1, w - 2, h - 2, h * 0.4f}, kEdge);
    c.fill(RoundRect{2.5f, 2.5f, w - 5, h - 5, h * 0.35f},
           Linear{{0, 0}, {0, h}, shade(col, 1.4f), shade(col, 0.75f)});
    vipText(c, level, w / 2, h / 2, h * 0.62f, rgb(255, 252, 236), w - 6);
    return true;
  }
  if (std::regex_match(path, m, vipProp)) {
    // The store tile's corner ribbon: the VIP level an item is sold from.
    int level = std::stoi(m[1]);
    Col col = mix(rgb(200, 40, 36), rgb(150, 30, 160), std::min(1.0f, level / 10.0f));
    Poly tab{{{1, 1}, {w - 1, 1}, {w - h * 0.3f, h / 2}, {w - 1, h - 1}, {1, h - 1}}};
    c.fill(Stroke<Poly>{tab, 2.5f}, kEdge);
    c.fill(tab, Linear{{0, 0}, {0, h}, shade(col, 1.35f), shade(col, 0.75f)});
    c.fill(Capsule{{4, 4}, {w - h * 0.3f - 4, 4}, 1}, rgb(255, 220, 120), Blend::Over, 0.7f);
    vipText(c, level, (w - h * 0.3f) / 2 + 1, h / 2, h * 0.55f, rgb(255, 236, 150),
            w - h * 0.3f - 6);
    return true;
  }
  if (std::regex_match(path, m, face)) {
    int tier = std::stoi(m[1]);
    bool top = m[2] == "top";
    Col metal = tier == 1 ? rgb(160, 150, 140)
                          : mix(rgb(200, 160, 80), rgb(255, 200, 40), (tier - 2) / 3.0f);
    if (top) {
      std::vector<Vec> pts{{2, h - 2}};
      quadPath({2, h * 0.7f}, {w / 2, -h * 0.3f}, {w - 2, h * 0.7f}, 12, pts);
      pts.push_back({w - 2, h - 2});
      pts.push_back({w - 10, h - 2});
      quadPath({w - 10, h * 0.8f}, {w / 2, h * 0.1f}, {10, h * 0.8f}, 12, pts);
      pts.push_back({10, h - 2});
      sheened(c, Poly{pts}, metal, 1.5f);
      for (int i = 0; i < tier; ++i) {
        float x = w / 2 + (i - (tier - 1) / 2.0f) * 14;
        jewel(c, x, h * 0.32f, 3.5f, tier >= 4 ? rgb(220, 40, 40) : rgb(60, 160, 230));
      }
    } else {
      auto plate = RoundRect{4, h * 0.15f, w - 8, h * 0.7f, h * 0.3f};
      sheened(c, plate, metal, 1.5f);
      for (int i = 0; i < tier; ++i) {
        float x = w / 2 + (i - (tier - 1) / 2.0f) * 14;
        jewel(c, x, h / 2, 3.5f, tier >= 4 ? rgb(220, 40, 40) : rgb(60, 160, 230));
      }
    }
    return true;
  }
  return false;
}

}  // namespace artgen
