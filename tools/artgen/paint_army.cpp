// The pictures of the camp, the card detail and the formation editor (Image/Army/): the card
// detail's and the panels' grounds, the fragment detail's plate, the camp's tab plates, the lock
// box, the editor's column handles and the chooser's headings, and the buttons with their
// captions (normal, pressed and grey). The layouts write their own labels, so the plates carry
// no text; the buttons and headings do, as the kit's buttons do.
#include <map>
#include <regex>

#include "motifs.h"
#include "paint.h"
#include "palette.h"
#include "text.h"

namespace artgen {

namespace {

struct ArmyButton {
  const char* caption;
  Col colour;
};

const std::map<std::string, ArmyButton>& armyButtons() {
  static const Col orange = rgb(226, 110, 30), green = rgb(60, 150, 60), blue = rgb(40, 110, 190),
                   purple = rgb(130, 70, 180), red = rgb(190, 50, 40), teal = rgb(30, 140, 140);
  static const std::map<std::string, ArmyButton> b{
      {"shengji", {"升级", orange}}, {"jinjie", {"进阶", purple}},  {"yj", {"自动选择", blue}},
      {"sj", {"升级", orange}},      {"jj", {"进阶", purple}},      {"zhenxing", {"阵型", teal}},
      {"sale", {"出售", red}},       {"saleok", {"确认出售", red}}, {"hc", {"合成", green}},
  };
  return b;
}

void armyHeading(Canvas& c, const std::string& text) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(ribbonShape(w, h, h * 0.18f), Linear{{0, 0}, {0, h}, rgb(160, 60, 40), rgb(100, 30, 20)});
  c.fill(Stroke<Poly>{ribbonShape(w, h, h * 0.18f), 2}, rgb(230, 180, 90), Blend::Over, 0.8f);
  TextStyle st = brushStyle(h * 0.52f, rgb(255, 236, 160));
  drawText(c, text, w / 2, h / 2, st, w * 0.8f);
}

// A column handle: a grip of three ridges between two arrows, to drag a column aside.
void armyHandle(Canvas& c, bool held) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Col base = held ? rgb(200, 150, 60) : rgb(150, 110, 60);
  c.fill(RoundRect{1, 1, w - 2, h - 2, h / 2}, kEdge);
  c.fill(RoundRect{3, 3, w - 6, h - 6, h / 2 - 2},
         Linear{{0, 0}, {0, h}, shade(base, 1.35f), shade(base, 0.7f)});
  for (int i = -1; i <= 1; ++i) {
    float x = w / 2 + static_cast<float>(i) * 10;
    c.fill(RoundRect{x - 2, h * 0.28f, 4, h * 0.44f, 2}, shade(base, 0.45f));
  }
  for (int side : {-1, 1}) {
    float tip = side < 0 ? 10.0f : w - 10.0f, back = side < 0 ? 24.0f : w - 24.0f;
    c.fill(Poly{{{tip, h / 2}, {back, h * 0.25f}, {back, h * 0.75f}}}, rgb(255, 240, 200),
           Blend::Over, 0.85f);
  }
}

void armyTab(Canvas& c, bool selected) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  lacquerPanel(c, 0, 0, w, h, h * 0.25f, selected ? rgb(150, 60, 40) : rgb(70, 56, 44),
               selected ? rgb(250, 210, 110) : rgb(180, 140, 80));
}

void armyCheck(Canvas& c, bool cross) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  if (!cross) {
    c.fill(RoundRect{4, 4, w - 8, h - 8, 8}, kEdge);
    c.fill(RoundRect{7, 7, w - 14, h - 14, 6},
           Linear{{0, 0}, {0, h}, rgb(90, 74, 56), rgb(50, 40, 30)});
    return;
  }
  symbol(c, Symbol::Lock, w / 2, h / 2, h * 0.7f, rgb(255, 210, 90));
}

}  // namespace

bool paintArmy(Canvas& c, const std::string& path, const Catalogue&) {
  if (!startsWith(path, "Image/Army/")) return false;
  static const std::regex button(R"(Image/Army/btn_(\w+?)(_t|_d)?\.png)");
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  std::smatch m;
  if (std::regex_match(path, m, button)) {
    auto it = armyButtons().find(m[1]);
    if (it == armyButtons().end()) return false;
    ButtonState st = m[2] == "_t"   ? ButtonState::Pressed
                     : m[2] == "_d" ? ButtonState::Disabled
                                    : ButtonState::Normal;
    buttonFace(c, it->second.caption, it->second.colour, st);
    return true;
  }
  const std::string name = baseName(path);
  if (name == "detail_back") {
    lacquerPanel(c, 0, 0, w, h, 24, rgb(56, 42, 34), rgb(210, 170, 90));
  } else if (name == "panel_back") {
    lacquerPanel(c, 0, 0, w, h, 20, rgb(44, 36, 30), rgb(230, 190, 100));
  } else if (name == "det_back") {
    lacquerPanel(c, 0, 0, w, h, 16, rgb(40, 34, 28), rgb(170, 130, 70));
  } else if (name == "tent_tab" || name == "tent_tab_sel") {
    armyTab(c, name == "tent_tab_sel");
  } else if (name == "lock_box" || name == "lock_cross") {
    armyCheck(c, name == "lock_cross");
  } else if (name == "zx_handle" || name == "zx_handle_t") {
    armyHandle(c, name == "zx_handle_t");
  } else if (name == "head_jiang") {
    armyHeading(c, "选择武将");
  } else if (name == "head_bing") {
    armyHeading(c, "选择士兵");
  } else {
    return false;
  }
  return true;
}

}  // namespace artgen
