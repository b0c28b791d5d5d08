// The pictures of the new-player tutorial's own layout (Image/Newbie/): the speech box of the
// naming panel and of the gift presentation, the gift's detail ground, and the buttons (OK with
// its grey look, the random name, the skip). The layout writes the texts, so the box and the
// ground carry none; the buttons carry their captions, as the kit's buttons do.
#include <map>
#include <regex>

#include "motifs.h"
#include "paint.h"
#include "palette.h"
#include "text.h"

namespace artgen {

namespace {

// A speech box: parchment inside a lacquered frame, with a small tail at its left towards the
// speaker's portrait.
void newbieSpeechBox(Canvas& c) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(Poly{{{2, h * 0.42f}, {30, h * 0.32f}, {30, h * 0.56f}}}, rgb(120, 80, 40));
  lacquerPanel(c, 22, 0, w - 22, h, 22, rgb(90, 60, 36), rgb(230, 190, 100));
  parchment(c, 36, 12, w - 50, h - 24, 16, 41);
}

// The random-name button: a die with its pips on a round face.
void newbieDie(Canvas& c, bool pressed) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Col base = pressed ? rgb(170, 110, 40) : rgb(210, 140, 50);
  c.fill(RoundRect{2, 2, w - 4, h - 4, h * 0.3f}, kEdge);
  c.fill(RoundRect{5, 5, w - 10, h - 10, h * 0.28f},
         Linear{{0, 0}, {0, h}, shade(base, 1.3f), shade(base, 0.75f)});
  float s = h * 0.46f, x = (w - s) / 2, y = h * 0.14f;
  c.fill(RoundRect{x, y, s, s, s * 0.18f}, rgb(250, 245, 235));
  c.fill(Stroke<RoundRect>{RoundRect{x, y, s, s, s * 0.18f}, 2}, kEdge);
  const float pips[][2] = {
      {0.25f, 0.25f}, {0.75f, 0.25f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
  for (const auto& p : pips)
    c.fill(Circle{x + s * p[0], y + s * p[1], s * 0.09f}, rgb(190, 30, 30));
  TextStyle st = brushStyle(h * 0.24f, rgb(255, 240, 200));
  drawText(c, "随机", w / 2, h * 0.8f, st, w * 0.9f);
}

}  // namespace

bool paintNewbie(Canvas& c, const std::string& path, const Catalogue&) {
  if (!startsWith(path, "Image/Newbie/")) return false;
  static const std::regex button(R"(Image/Newbie/btn_(ok|skip)(_t|_d)?\.png)");
  std::smatch m;
  if (std::regex_match(path, m, button)) {
    ButtonState st = m[2] == "_t"   ? ButtonState::Pressed
                     : m[2] == "_d" ? ButtonState::Disabled
                                    : ButtonState::Normal;
    if (m[1] == "ok") {
      buttonFace(c, "确定", rgb(226, 110, 30), st);
    } else {
      buttonFace(c, "跳过", rgb(90, 90, 100), st);
    }
    return true;
  }
  const std::string name = baseName(path);
  if (name == "duihua") {
    newbieSpeechBox(c);
  } else if (name == "detail_back") {
    float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    lacquerPanel(c, 0, 0, w, h, 24, rgb(50, 38, 30), rgb(220, 180, 96));
  } else if (name == "btn_random" || name == "btn_random_t") {
    newbieDie(c, name == "btn_random_t");
  } else {
    return false;
  }
  return true;
}

}  // namespace artgen
