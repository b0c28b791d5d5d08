// The pictures of the daily and social screens (Image/Daily/, and the task list's two title
// banners): the activeness tier buttons, the score bar and the rows' bars with their tracks,
// the arrow under the shown tier, the strip behind a tier's items, the chat's input frame and
// its send button. The layouts write the buttons' captions; only the banners carry a text.
#include "motifs.h"
#include "paint.h"
#include "palette.h"
#include "text.h"

namespace artgen {

namespace {

void dailyTier(Canvas& c, bool pressed) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Col base = pressed ? rgb(120, 70, 30) : rgb(150, 92, 40);
  c.fill(RoundRect{0, 0, w, h, h * 0.22f}, kEdge);
  c.fill(RoundRect{3, 3, w - 6, h - 6, h * 0.2f},
         Linear{{0, 0}, {0, h}, shade(base, 1.35f), shade(base, 0.7f)});
  c.fill(Stroke<RoundRect>{RoundRect{6, 6, w - 12, h - 12, h * 0.16f}, 2}, rgb(240, 200, 110),
         Blend::Over, 0.8f);
  // The chest stands faded behind the caption the layout writes over it.
  c.glow(Circle{w / 2, h * 0.5f, h * 0.2f}, rgb(255, 220, 120), h * 0.25f, Blend::Over, 0.35f);
  Canvas chest(static_cast<int>(w), static_cast<int>(h));
  symbol(chest, Symbol::Chest, w / 2, h * 0.5f, h * 0.7f, rgb(200, 140, 50));
  c.draw(chest, 0, 0, 0.55f);
}

void dailyBar(Canvas& c, bool track) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  if (track) {
    c.fill(RoundRect{0, 0, w, h, h / 2}, kEdge);
    c.fill(RoundRect{2, 2, w - 4, h - 4, h / 2 - 2}, rgb(40, 30, 26));
    return;
  }
  c.fill(RoundRect{2, 2, w - 4, h - 4, h / 2 - 2},
         Linear{{0, 0}, {0, h}, rgb(140, 230, 90), rgb(40, 140, 30)});
  c.fill(RoundRect{6, 3, w - 12, h * 0.3f, h * 0.15f}, {1, 1, 1, 0.35f});
}

void dailyArrow(Canvas& c) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Poly tip{{{w / 2, 1}, {w - 1, h - 1}, {1, h - 1}}};
  c.fill(Stroke<Poly>{tip, 2}, kEdge);
  c.fill(tip, Linear{{0, 0}, {0, h}, rgb(255, 236, 120), rgb(230, 150, 30)});
}

void dailyStrip(Canvas& c) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(RoundRect{0, 0, w, h, 14}, withAlpha(ink(), 0.7f));
  c.fill(Stroke<RoundRect>{RoundRect{2, 2, w - 4, h - 4, 12}, 2}, rgb(190, 150, 80));
}

void dailyInput(Canvas& c) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(RoundRect{0, 0, w, h, h * 0.25f}, kEdge);
  c.fill(RoundRect{3, 3, w - 6, h - 6, h * 0.22f},
         Linear{{0, 0}, {0, h}, rgb(36, 30, 26), rgb(62, 52, 44)});
  c.fill(Stroke<RoundRect>{RoundRect{5, 5, w - 10, h - 10, h * 0.2f}, 1.5f}, rgb(170, 130, 70),
         Blend::Over, 0.8f);
}

}  // namespace

bool paintDailySocial(Canvas& c, const std::string& path, const Catalogue&) {
  if (path == "Image/Common/mtasktitle.png") {
    titlePlate(c, "主线任务", rgb(150, 40, 30), rgb(255, 226, 150));
    return true;
  }
  if (path == "Image/Common/dtasktitle.png") {
    titlePlate(c, "日常任务", rgb(30, 80, 130), rgb(230, 240, 255));
    return true;
  }
  if (!startsWith(path, "Image/Daily/")) return false;
  const std::string name = baseName(path);
  if (name == "tier" || name == "tier_t") {
    dailyTier(c, name == "tier_t");
  } else if (name == "bar" || name == "rowbar") {
    dailyBar(c, false);
  } else if (name == "barback" || name == "rowbarback") {
    dailyBar(c, true);
  } else if (name == "arrow") {
    dailyArrow(c);
  } else if (name == "awardback") {
    dailyStrip(c);
  } else if (name == "input") {
    dailyInput(c);
  } else if (name == "send" || name == "send_t" || name == "send_d") {
    buttonFace(c, "", rgb(60, 130, 60),
               name == "send"     ? ButtonState::Normal
               : name == "send_t" ? ButtonState::Pressed
                                  : ButtonState::Disabled);
  } else {
    return false;
  }
  return true;
}

}  // namespace artgen
