// The pictures of the hall's own layouts: the frame bars (top bar, portrait ring, the three
// bars, the recharge button, the tab plates), the home screen's entry plates, the level-up
// pop-up's headings, the settings buttons and the digits of the power roll. The layouts write
// the captions over the plates, so the plates carry no text of their own.
#include "motifs.h"
#include "paint.h"
#include "palette.h"
#include "text.h"

namespace artgen {

namespace {

void bar(Canvas& c, Col colour) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(RoundRect{0, 0, w, h, h / 2}, kEdge);
  c.fill(RoundRect{1, 1, w - 2, h - 2, h / 2 - 1},
         Linear{{0, 0}, {0, h}, shade(colour, 1.4f), shade(colour, 0.75f)});
  c.fill(RoundRect{3, 2, w - 6, h * 0.35f, h * 0.2f}, {1, 1, 1, 0.35f});
}

void plate(Canvas& c, bool pressed, Col base) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  lacquerPanel(c, 0, 0, w, h, std::min(w, h) * 0.12f, pressed ? shade(base, 0.7f) : base,
               rgb(200, 160, 80));
}

void heading(Canvas& c) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(ribbonShape(w, h, h * 0.3f), Linear{{0, 0}, {0, h}, rgb(170, 60, 40), rgb(110, 30, 20)});
  c.fill(Stroke<Poly>{ribbonShape(w, h, h * 0.3f), 2}, rgb(230, 180, 90), Blend::Over, 0.8f);
}

void digit(Canvas& c, const std::string& text) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  TextStyle st;
  st.size = h * 0.85f;
  st.fill = rgb(255, 236, 120);
  st.fill2 = rgb(236, 150, 30);
  st.weight = st.size * 0.05f;
  st.outline = brown();
  st.outlineWidth = 2;
  drawText(c, text, w / 2, h / 2, st, w);
}

}  // namespace

bool paintHall(Canvas& c, const std::string& path, const Catalogue&) {
  const std::string name = baseName(path);
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  if (startsWith(path, "Image/Frame/")) {
    if (name == "top") {
      lacquerPanel(c, 0, 0, w, h, 10, rgb(62, 52, 44), rgb(200, 160, 80));
    } else if (name == "face") {
      c.fill(Stroke<Circle>{Circle{w / 2, h / 2, w / 2 - 4}, 6}, rgb(200, 160, 80));
      c.fill(Stroke<Circle>{Circle{w / 2, h / 2, w / 2 - 1}, 2}, kEdge);
    } else if (name == "bar_back") {
      c.fill(RoundRect{0, 0, w, h, h / 2}, kEdge);
      c.fill(RoundRect{1, 1, w - 2, h - 2, h / 2 - 1}, rgb(30, 26, 22));
    } else if (name == "exp") {
      bar(c, rgb(110, 190, 60));
    } else if (name == "liangcao") {
      bar(c, rgb(220, 170, 50));
    } else if (name == "junling") {
      bar(c, rgb(70, 130, 210));
    } else if (name == "pay" || name == "pay_t") {
      buttonFace(c, "+", rgb(210, 160, 30),
                 name == "pay" ? ButtonState::Normal : ButtonState::Pressed);
    } else if (name == "tab" || name == "tab_t") {
      plate(c, name == "tab_t", rgb(80, 56, 40));
    } else {
      return false;
    }
    return true;
  }
  if (path == "Image/Home/entry.png" || path == "Image/Home/entry_t.png") {
    plate(c, name == "entry_t", rgb(70, 60, 50));
    return true;
  }
  if (path == "Image/LevelUp/row.png" || path == "Image/LevelUp/reward.png") {
    heading(c);
    return true;
  }
  if (path == "Image/Setting/btn.png" || path == "Image/Setting/btn_t.png") {
    buttonFace(c, "", rgb(160, 100, 40),
               name == "btn" ? ButtonState::Normal : ButtonState::Pressed);
    return true;
  }
  if (path == "Image/Setting/close.png" || path == "Image/Setting/close_t.png") {
    badge(c, "×", w / 2, h / 2, std::min(w, h) / 2 - 3,
          name == "close" ? rgb(190, 50, 40) : rgb(130, 34, 28));
    return true;
  }
  if (startsWith(path, "Image/Number/")) {
    digit(c, name);
    return true;
  }
  return false;
}

}  // namespace artgen
