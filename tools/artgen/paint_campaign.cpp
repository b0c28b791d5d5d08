// The pictures of the campaign's screens: the campaign hub's two mode tiles, the campaign
// screen's tabs, buttons, star bar, star box and reward strip, the help panel's chooser titles
// and the result screen's two ways out of a lost battle.
#include "motifs.h"
#include "paint.h"
#include "palette.h"
#include "text.h"

namespace artgen {

namespace {

// A hub tile: a landscape under a title plate, the tile's own motif on the right.
void campaignTile(Canvas& c, const std::string& title, bool city) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(RoundRect{6, 6, w - 12, h - 12, 14}, Linear{{0, 0},
                                                     {0, h},
                                                     city ? rgb(150, 100, 70) : rgb(90, 130, 160),
                                                     city ? rgb(70, 40, 30) : rgb(40, 60, 40)});
  // Far hills over the ground (the canvas counts y downwards).
  std::vector<Vec> hills{{6, h * 0.65f}};
  for (int i = 0; i <= 12; ++i) {
    float x = 6 + (w - 12) * static_cast<float>(i) / 12.0f;
    hills.push_back({x, h * (0.5f + 0.12f * static_cast<float>((i * 7) % 5) / 4.0f)});
  }
  hills.push_back({w - 6, h * 0.65f});
  hills.push_back({w - 6, h - 6});
  hills.push_back({6, h - 6});
  c.fill(Poly{hills}, shade(city ? rgb(90, 60, 40) : rgb(60, 80, 50), 0.8f), Blend::Over, 0.9f);
  if (city) {
    // A wall with crenels along its top and a gate at its foot.
    float top = h * 0.36f, bottom = h * 0.84f, x0 = w * 0.5f, ww = w * 0.42f;
    for (int i = 0; i < 7; ++i)
      c.fill(RoundRect{x0 + static_cast<float>(i) * w * 0.06f, top - 14, w * 0.035f, 18, 2},
             rgb(150, 130, 110));
    c.fill(RoundRect{x0, top, ww, bottom - top, 4}, rgb(150, 130, 110));
    float gate = (bottom - top) * 0.6f;
    c.fill(RoundRect{w * 0.66f, bottom - gate, w * 0.1f, gate + 10, 30}, rgb(40, 26, 20));
    c.fill(Stroke<RoundRect>{RoundRect{x0, top, ww, bottom - top, 4}, 3}, kEdge);
  } else {
    // Banners over the field.
    for (int i = 0; i < 4; ++i) {
      float x = w * (0.58f + 0.1f * static_cast<float>(i));
      c.fill(Capsule{{x, h * 0.2f}, {x, h * 0.86f}, 3}, kEdge);
      c.fill(Poly{{{x + 2, h * 0.2f}, {x + 46, h * 0.29f}, {x + 2, h * 0.42f}}},
             i % 2 ? rgb(190, 50, 40) : rgb(220, 170, 50));
    }
    symbol(c, Symbol::Sword, w * 0.5f, h * 0.5f, h * 0.55f);
  }
  c.fill(Stroke<RoundRect>{RoundRect{6, 6, w - 12, h - 12, 14}, 4}, rgb(200, 160, 80));
  TextStyle st = brushStyle(h * 0.34f, rgb(255, 236, 170));
  drawText(c, title, w * 0.26f, h / 2, st, w * 0.45f);
}

void campaignBar(Canvas& c, bool back) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(RoundRect{0, 0, w, h, h / 2}, kEdge);
  if (back) {
    c.fill(RoundRect{2, 2, w - 4, h - 4, h / 2 - 2}, rgb(40, 34, 28));
  } else {
    c.fill(RoundRect{2, 2, w - 4, h - 4, h / 2 - 2},
           Linear{{0, 0}, {0, h}, rgb(255, 220, 90), rgb(200, 130, 20)});
    c.fill(RoundRect{5, h * 0.55f, w - 10, h * 0.3f, h * 0.15f}, {1, 1, 1, 0.35f});
  }
}

ButtonState campaignState(const std::string& name) {
  if (name.size() > 2 && name.compare(name.size() - 2, 2, "_t") == 0) return ButtonState::Pressed;
  if (name.size() > 2 && name.compare(name.size() - 2, 2, "_d") == 0) return ButtonState::Disabled;
  return ButtonState::Normal;
}

std::string campaignStem(const std::string& name) {
  auto cut = name.find('_');
  return cut == std::string::npos ? name : name.substr(0, cut);
}

}  // namespace

bool paintCampaign(Canvas& c, const std::string& path, const Catalogue&) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const std::string name = baseName(path);
  if (path == "Image/Border/zhanyi.png") {
    campaignTile(c, "战役", false);
    return true;
  }
  if (path == "Image/Border/blcx.png") {
    campaignTile(c, "兵临城下", true);
    return true;
  }
  if (startsWith(path, "Image/Zhanyi/") || startsWith(path, "Image/Zhandou/")) {
    const std::string stem = campaignStem(name);
    struct Face {
      const char* stem;
      const char* caption;
      Col colour;
    };
    static const Face faces[] = {
        {"putong", "普通", rgb(60, 120, 170)},       {"jingying", "精英", rgb(150, 70, 170)},
        {"fight", "出战", rgb(190, 50, 40)},         {"zhenxing", "阵型", rgb(60, 150, 60)},
        {"qianghua", "强化武将", rgb(226, 110, 30)}, {"store", "前往商城", rgb(210, 160, 30)},
    };
    for (const auto& f : faces) {
      if (stem != f.stem) continue;
      buttonFace(c, f.caption, f.colour, campaignState(name));
      return true;
    }
    if (name == "bar" || name == "bar_back") {
      campaignBar(c, name == "bar_back");
      return true;
    }
    if (name == "box") {
      symbol(c, Symbol::Chest, w / 2, h / 2, h * 0.9f, rgb(200, 150, 60));
      return true;
    }
    if (name == "strip") {
      c.fill(ribbonShape(w, h, h * 0.12f),
             Linear{{0, 0}, {0, h}, rgb(120, 50, 36), rgb(70, 26, 20)}, Blend::Over, 0.85f);
      c.fill(Stroke<Poly>{ribbonShape(w, h, h * 0.12f), 3}, rgb(230, 180, 90), Blend::Over, 0.8f);
      return true;
    }
    return false;
  }
  if (path == "Image/FightHelp/yuanjiang.png") {
    titlePlate(c, "雇佣援将", rgb(150, 50, 36), rgb(255, 236, 170));
    return true;
  }
  if (path == "Image/FightHelp/bingfa.png") {
    titlePlate(c, "选择兵法", rgb(60, 70, 130), rgb(255, 236, 170));
    return true;
  }
  return false;
}

}  // namespace artgen
