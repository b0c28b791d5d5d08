// The pictures of the bag, store, tavern and recharge layouts (Image/Army/): the detail
// panels, the windows of the tavern's chooser and settlement and of the recharge screen, the
// tab plates, the plain button face the layouts write their captions on, the points strip,
// the card back of the ten-card show, the VIP badge frame, the progress bar and the reached
// stamp. The layouts write the captions, so only the stamp carries a text of its own.
#include "motifs.h"
#include "paint.h"
#include "palette.h"
#include "text.h"

namespace artgen {

namespace {

void shopsWindow(Canvas& c, Col base) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  lacquerPanel(c, 0, 0, w, h, std::min(w, h) * 0.04f, base, rgb(200, 160, 80));
}

void shopsTab(Canvas& c, bool selected) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Col base = selected ? rgb(170, 96, 40) : rgb(84, 62, 46);
  c.fill(RoundRect{0, 0, w, h, h * 0.3f}, kEdge);
  c.fill(RoundRect{2, 2, w - 4, h - 4, h * 0.3f - 2},
         Linear{{0, 0}, {0, h}, shade(base, 1.3f), shade(base, 0.75f)});
  c.fill(Stroke<RoundRect>{RoundRect{4, 4, w - 8, h - 8, h * 0.3f - 4}, 2},
         selected ? rgb(250, 210, 120) : rgb(150, 120, 80), Blend::Over, 0.8f);
}

void shopsCardBack(Canvas& c) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(RoundRect{0, 0, w, h, 8}, kEdge);
  c.fill(RoundRect{3, 3, w - 6, h - 6, 6},
         Linear{{0, 0}, {0, h}, rgb(120, 36, 30), rgb(60, 16, 14)});
  c.fill(Stroke<RoundRect>{RoundRect{9, 9, w - 18, h - 18, 4}, 2}, rgb(220, 176, 90));
  c.fill(Stroke<Circle>{Circle{w / 2, h / 2, w * 0.3f}, 3}, rgb(220, 176, 90));
  symbol(c, Symbol::Flag, w / 2, h / 2, w * 0.42f, rgb(230, 190, 100));
}

void shopsBar(Canvas& c, bool back) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  if (back) {
    c.fill(RoundRect{0, 0, w, h, h / 2}, kEdge);
    c.fill(RoundRect{2, 2, w - 4, h - 4, h / 2 - 2}, rgb(36, 28, 24));
    return;
  }
  c.fill(RoundRect{2, 2, w - 4, h - 4, h / 2 - 2},
         Linear{{0, 0}, {0, h}, rgb(255, 214, 90), rgb(200, 120, 20)});
  c.fill(RoundRect{6, 4, w - 12, h * 0.3f, h * 0.15f}, {1, 1, 1, 0.35f});
}

}  // namespace

bool paintShops(Canvas& c, const std::string& path, const Catalogue&) {
  if (!startsWith(path, "Image/Army/")) return false;
  const std::string name = baseName(path);
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  if (name == "panel") {
    lacquerPanel(c, 0, 0, w, h, 14, rgb(56, 46, 40), rgb(170, 130, 70));
  } else if (name == "window" || name == "choose") {
    shopsWindow(c, rgb(66, 52, 44));
  } else if (name == "jiesuan") {
    shopsWindow(c, rgb(80, 56, 42));
  } else if (name == "strip") {
    c.fill(RoundRect{0, 0, w, h, h * 0.3f}, withAlpha(ink(), 0.75f));
    c.fill(Stroke<RoundRect>{RoundRect{1, 1, w - 2, h - 2, h * 0.3f}, 2}, rgb(170, 130, 70));
  } else if (name == "tab" || name == "tab_s") {
    shopsTab(c, name == "tab_s");
  } else if (name == "btn" || name == "btn_t") {
    buttonFace(c, "", rgb(170, 100, 40),
               name == "btn" ? ButtonState::Normal : ButtonState::Pressed);
  } else if (name == "cardback") {
    shopsCardBack(c);
  } else if (name == "badgeframe") {
    c.fill(RoundRect{0, 0, w, h, h / 2}, kEdge);
    c.fill(RoundRect{3, 3, w - 6, h - 6, h / 2 - 3},
           Linear{{0, 0}, {0, h}, rgb(90, 66, 50), rgb(40, 30, 24)});
    c.fill(Stroke<RoundRect>{RoundRect{5, 5, w - 10, h - 10, h / 2 - 5}, 2}, rgb(220, 176, 90));
  } else if (name == "barback" || name == "bar") {
    shopsBar(c, name == "barback");
  } else if (name == "has") {
    stamp(c, "已达到", w / 2, h / 2, std::min(w, h) * 0.85f, rgb(200, 40, 30));
  } else {
    return false;
  }
  return true;
}

}  // namespace artgen
