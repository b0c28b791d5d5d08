// The interface: buttons with their captions, the common icons, badges and stamps, screen
// titles, list borders, the battle's bars and marks, and the particle texture.
#include <map>
#include <regex>

#include "figures.h"
#include "motifs.h"
#include "paint.h"
#include "palette.h"

namespace artgen {

namespace {

struct ButtonLook {
  const char* caption;
  Col colour;
};

// Captions are what the screens that use each button do with it.
const std::map<std::string, ButtonLook>& buttons() {
  static const Col orange = rgb(226, 110, 30), green = rgb(60, 150, 60), blue = rgb(40, 110, 190),
                   grey = rgb(110, 116, 128), gold = rgb(210, 160, 30), purple = rgb(130, 70, 180),
                   red = rgb(190, 50, 40), teal = rgb(30, 140, 140);
  static const std::map<std::string, ButtonLook> b{
      {"by", {"购买并使用", orange}},  {"buy", {"购买", orange}},
      {"chongshi", {"重试", blue}},    {"close", {"关闭", red}},
      {"cz", {"充值", gold}},          {"dh", {"兑换", teal}},
      {"enter", {"进入游戏", orange}}, {"getjiang", {"领取武将", purple}},
      {"hc", {"合成", green}},         {"mb", {"募兵", blue}},
      {"ok", {"确定", orange}},        {"qw", {"前往", green}},
      {"qx", {"取消", grey}},          {"return", {"返回", red}},
      {"sd", {"扫荡", green}},         {"tj", {"获取途径", blue}},
      {"use", {"使用", orange}},       {"vip", {"VIP特权", gold}},
      {"zx", {"招贤", purple}},
  };
  return b;
}

const std::map<std::string, const char*>& titles() {
  static const std::map<std::string, const char*> t{
      {"bag", "背包"},      {"blcx", "兵临城下"}, {"chat", "聊天"},      {"duihuan", "兑换"},
      {"hd", "活动"},       {"hotel", "酒馆"},    {"huoyue", "活跃度"},  {"jfc", "积分场"},
      {"mail", "邮件"},     {"pmz", "排名战"},    {"sgml", "三顾茅庐"},  {"sign", "签到"},
      {"smsd", "神秘商店"}, {"store", "商城"},    {"task", "任务"},      {"tent", "营帐"},
      {"zhanyi", "战役"},   {"zhengba", "争霸"},  {"zhengzhan", "征战"}, {"zl", "屯田"},
  };
  return t;
}

void autoFight(Canvas& c, int speed, bool down) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Col base = speed == 0 ? rgb(100, 106, 118)
                        : mix(rgb(60, 150, 60), rgb(220, 120, 30), (speed - 1) / 2.0f);
  if (down) base = shade(base, 0.7f);
  float r = w * 0.44f;
  c.fill(Circle{w / 2, h / 2 + 2, r + 3}, kEdge);
  c.fill(Circle{w / 2, h / 2 + (down ? 2.0f : 0), r},
         Radial{{w * 0.4f, h * 0.35f}, r * 1.5f, shade(base, 1.5f), shade(base, 0.7f)});
  c.fill(Stroke<Circle>{Circle{w / 2, h / 2, r * 0.84f}, 2}, shade(base, 1.7f), Blend::Over, 0.7f);
  TextStyle st;
  st.size = h * 0.22f;
  st.fill = rgb(255, 252, 236);
  st.outline = brown();
  st.outlineWidth = 2;
  drawText(c, "自动", w / 2, h * 0.42f, st);
  // The speed: one chevron per step; none when off.
  for (int i = 0; i < speed; ++i) {
    float x = w / 2 + (i - (speed - 1) / 2.0f) * 14;
    Poly chev{{{x - 5, h * 0.6f},
               {x + 1, h * 0.6f},
               {x + 7, h * 0.67f},
               {x + 1, h * 0.74f},
               {x - 5, h * 0.74f},
               {x + 1, h * 0.67f}}};
    c.fill(chev, rgb(255, 240, 150));
  }
  if (speed == 0) drawText(c, "关", w / 2, h * 0.68f, st);
}

void bar(Canvas& c, Col fill, bool back) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  RoundRect box{0.5f, 0.5f, w - 1, h - 1, h / 2};
  if (back) {
    c.fill(box, kEdge);
    c.fill(RoundRect{1.5f, 1.5f, w - 3, h - 3, h / 2 - 1}, rgb(40, 34, 30));
    return;
  }
  c.fill(RoundRect{1.5f, 1.5f, w - 3, h - 3, h / 2 - 1},
         Linear{{0, 0}, {0, h}, shade(fill, 1.4f), shade(fill, 0.75f)});
  c.fill(RoundRect{3, 2, w - 6, (h - 3) * 0.4f, h / 4}, Col{1, 1, 1, 0.35f});
}

void listBorder(Canvas& c, const std::string& name) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  bool sel = name.size() > 3 && name.compare(name.size() - 3, 3, "sel") == 0;
  Col base = rgb(70, 52, 36), trim = rgb(190, 150, 80);
  if (startsWith(name, "barrierboss")) base = rgb(100, 36, 30), trim = rgb(236, 170, 60);
  if (name == "barrierlock") base = rgb(60, 60, 62), trim = rgb(120, 120, 124);
  if (startsWith(name, "pay")) base = rgb(90, 64, 20), trim = rgb(246, 200, 60);
  if (startsWith(name, "srv")) base = rgb(40, 54, 76), trim = rgb(140, 170, 210);
  if (startsWith(name, "mail")) base = rgb(60, 50, 40);
  if (name == "user") base = rgb(44, 46, 62), trim = rgb(170, 160, 120);
  if (sel) trim = rgb(255, 230, 120);
  lacquerPanel(c, 1, 1, w - 2, h - 2, std::min(h * 0.18f, 24.0f), base, trim);
  if (sel)
    c.glow(Stroke<RoundRect>{RoundRect{3, 3, w - 6, h - 6, 18}, 2}, rgb(255, 220, 100), 8,
           Blend::Over, 0.6f);
  // The rows write their opening condition at the right; the lock keeps to the corner above it.
  if (name == "barrierlock") symbol(c, Symbol::Lock, w - h * 0.25f, h * 0.28f, h * 0.3f);
}

// The player menu is stacked from slices: 1 its bottom edge, 2 one entry (repeated), 3 its top
// edge. Each slice draws the part of one rounded box that falls on it, so the stack joins
// without a seam at any number of entries.
void menuSlice(Canvas& c, int part) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Col base = rgb(50, 40, 34), trim = rgb(200, 160, 80);
  float top = part == 3 ? 0 : -60, bottom = part == 1 ? h : h + 60;
  float r = 12;
  c.fill(RoundRect{1, top + 1, w - 2, bottom - top - 2, r}, kEdge);
  c.fill(RoundRect{3, top + 3, w - 6, bottom - top - 6, r - 2}, shade(base, 1.1f));
  c.fill(Stroke<RoundRect>{RoundRect{6, top + 6, w - 12, bottom - top - 12, r - 4}, 1.5f}, trim,
         Blend::Over, 0.8f);
  if (part == 2) {
    // A faint rule under each entry.
    c.fill(Capsule{{w * 0.15f, h - 1.5f}, {w * 0.85f, h - 1.5f}, 0.6f}, trim, Blend::Over, 0.35f);
  }
}

void toastStrip(Canvas& c, Col base) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(RoundRect{0, 0, w, h, h / 2}, [&](float x, float) {
    float edge = std::min(x, w - x) / (w * 0.18f);
    return withAlpha(base, 0.82f * std::clamp(edge, 0.0f, 1.0f));
  });
  c.fill(Capsule{{w * 0.1f, 2}, {w * 0.9f, 2}, 1}, rgb(230, 190, 90), Blend::Over, 0.7f);
  c.fill(Capsule{{w * 0.1f, h - 2}, {w * 0.9f, h - 2}, 1}, rgb(230, 190, 90), Blend::Over, 0.7f);
}

// The picture the toast, the tip banner and the guide bubble share: a dark lacquered scroll
// with room for two lines of text, its ends rolled.
void tipScroll(Canvas& c) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  float roll = 16;
  RoundRect body{roll * 0.6f, h * 0.12f, w - roll * 1.2f, h * 0.76f, 14};
  c.glow(body, Col{0, 0, 0, 1}, 10, Blend::Over, 0.45f);
  c.fill(body, kEdge);
  c.fill(RoundRect{body.x + 2, body.y + 2, body.w - 4, body.h - 4, 12},
         Linear{{0, body.y},
                {0, body.y + body.h},
                Col{0.16f, 0.11f, 0.08f, 0.93f},
                Col{0.09f, 0.06f, 0.05f, 0.93f}});
  c.fill(Stroke<RoundRect>{RoundRect{body.x + 7, body.y + 7, body.w - 14, body.h - 14, 9}, 1.5f},
         rgb(214, 170, 80), Blend::Over, 0.85f);
  for (float x : {roll * 0.7f, w - roll * 0.7f}) {
    c.fill(Capsule{{x, h * 0.06f}, {x, h * 0.94f}, roll * 0.5f}, kEdge);
    c.fill(Capsule{{x, h * 0.06f + 1}, {x, h * 0.94f - 1}, roll * 0.5f - 1.5f},
           Linear{{x - roll * 0.5f, 0}, {x + roll * 0.5f, 0}, rgb(150, 96, 44), rgb(86, 50, 24)});
    for (float y : {h * 0.06f, h * 0.94f}) {
      c.fill(Circle{x, y, roll * 0.42f}, kEdge);
      c.fill(Circle{x, y, roll * 0.34f}, rgb(214, 170, 80));
    }
  }
}

// The guide's adviser, a strategist from the waist up with a feather fan.
void adviser(Canvas& c) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.glow(Ellipse{w / 2, h * 0.62f, w * 0.36f, h * 0.34f}, rgb(255, 230, 160), w * 0.12f,
         Blend::Over, 0.25f);
  generalBust(c, {4, 3, "shu", 20240}, w / 2, h * 0.34f, w * 0.16f);
  // The fan, held up before the chest.
  float fx = w * 0.72f, fy = h * 0.66f;
  c.fill(Capsule{{fx - 10, fy + 30}, {fx, fy}, 3}, rgb(110, 70, 36));
  Poly fan{
      {{fx, fy}, {fx - 26, fy - 40}, {fx - 6, fy - 52}, {fx + 18, fy - 50}, {fx + 30, fy - 30}}};
  c.fill(Stroke<Poly>{fan, 3}, kEdge);
  c.fill(fan, Linear{{fx, fy - 52}, {fx, fy}, rgb(252, 250, 240), rgb(200, 196, 186)});
  for (int i = 0; i < 4; ++i)
    c.fill(Capsule{{fx, fy}, {fx - 18 + i * 14.0f, fy - 46 + std::abs(i - 1.5f) * 4}, 0.8f},
           rgb(150, 146, 136));
}

// The pulsing "go on" mark of the guide bubble: a gold chevron pointing down.
void continueMark(Canvas& c) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.glow(Circle{w / 2, h / 2, w * 0.2f}, rgb(255, 220, 120), w * 0.25f, Blend::Over, 0.35f);
  for (int i = 0; i < 2; ++i) {
    float y = h * (0.26f + i * 0.26f);
    Poly chev{{{w * 0.18f, y},
               {w * 0.34f, y},
               {w * 0.5f, y + h * 0.18f},
               {w * 0.66f, y},
               {w * 0.82f, y},
               {w * 0.5f, y + h * 0.34f}}};
    c.fill(Stroke<Poly>{chev, 3}, kEdge);
    c.fill(chev, Linear{{0, y}, {0, y + h * 0.34f}, rgb(255, 236, 150), rgb(220, 150, 40)});
  }
}

// The name plate of a stage row: a ribbon the general's name is written on.
void namePlate(Canvas& c, bool boss) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Col base = boss ? rgb(150, 30, 26) : rgb(60, 52, 44);
  Col trim = boss ? rgb(250, 200, 80) : rgb(190, 160, 110);
  c.fill(ribbonShape(w, h, h * 0.04f), kEdge);
  c.fill(ribbonShape(w, h, h * 0.1f), Linear{{0, 0},
                                             {0, h},
                                             withAlpha(shade(base, 1.3f), 0.92f),
                                             withAlpha(shade(base, 0.75f), 0.92f)});
  c.fill(Stroke<RoundRect>{RoundRect{w * 0.12f, h * 0.2f, w * 0.76f, h * 0.6f, h * 0.12f}, 1.5f},
         trim, Blend::Over, 0.7f);
  if (boss)
    for (float x : {w * 0.07f, w * 0.93f}) c.fill(Poly{regular(x, h / 2, h * 0.13f, 4, 0)}, trim);
}

// The tavern row's backdrop: a timbered wall with wine jars and a lantern, kept dark so that
// the row's texts read on it.
void tavernWall(Canvas& c) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  RoundRect box{0, 0, w, h, 12};
  c.fill(box, [&](float x, float y) {
    float plank = std::fmod(y, 32.0f) < 1.5f ? 0.7f : 1.0f;
    float grain = 0.9f + 0.1f * valueNoise(x, y * 4, 40, 77);
    return withAlpha(shade(rgb(74, 46, 28), plank * grain), 0.85f);
  });
  for (float x : {w * 0.3f, w * 0.62f})
    c.fill(RoundRect{x, 0, 10, h, 2}, withAlpha(rgb(46, 28, 18), 0.9f));
  for (int i = 0; i < 3; ++i) {
    float cx = w * 0.78f + i * 38.0f, cy = h * 0.7f - (i % 2) * 8.0f;
    c.fill(Ellipse{cx, cy, 16, 22}, withAlpha(rgb(120, 70, 40), 0.5f));
    c.fill(RoundRect{cx - 8, cy - 32, 16, 10, 3}, withAlpha(rgb(150, 40, 30), 0.5f));
  }
  c.glow(Circle{w * 0.55f, h * 0.3f, 10}, rgb(255, 170, 60), 40, Blend::Over, 0.35f);
  c.fill(Ellipse{w * 0.55f, h * 0.3f, 11, 15}, withAlpha(rgb(210, 60, 30), 0.75f));
}

// A round close button with a cross.
void closeButton(Canvas& c, bool pressed) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  float r = std::min(w, h) * 0.44f;
  Col base = pressed ? rgb(140, 36, 30) : rgb(196, 52, 40);
  c.fill(Circle{w / 2, h / 2 + 2, r + 2}, Col{0, 0, 0, 0.4f});
  c.fill(Circle{w / 2, h / 2, r + 2}, kEdge);
  c.fill(Circle{w / 2, h / 2, r},
         Radial{{w * 0.4f, h * 0.35f}, r * 1.5f, shade(base, 1.5f), shade(base, 0.75f)});
  c.fill(Stroke<Circle>{Circle{w / 2, h / 2, r * 0.84f}, 2}, rgb(250, 200, 90), Blend::Over, 0.8f);
  float a = r * 0.42f;
  for (float s : {1.0f, -1.0f}) {
    Capsule bar{{w / 2 - a, h / 2 - a * s}, {w / 2 + a, h / 2 + a * s}, r * 0.12f};
    c.fill(Capsule{bar.a, bar.b, bar.r + 1.5f}, kEdge);
    c.fill(bar, rgb(255, 246, 228));
  }
}

// A box of the quality filter: the grade's colour and its word, a tick when chosen.
void qualityBox(Canvas& c, int grade, bool ticked) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  static const char* words[] = {"白", "绿", "蓝", "紫", "橙"};
  Col col = gradeColour(grade);
  RoundRect box{3, 3, w - 6, h - 6, 8};
  if (ticked) c.glow(box, col, 4, Blend::Over, 0.8f);
  c.fill(box, kEdge);
  c.fill(
      RoundRect{5, 5, w - 10, h - 10, 6},
      Linear{
          {0, 5}, {0, h - 5}, shade(col, ticked ? 1.2f : 0.7f), shade(col, ticked ? 0.75f : 0.4f)});
  c.fill(Stroke<RoundRect>{RoundRect{8, 8, w - 16, h - 16, 4}, 1.2f}, shade(col, 1.7f), Blend::Over,
         ticked ? 0.9f : 0.45f);
  TextStyle st;
  st.size = h * 0.52f;
  st.fill = ticked ? rgb(255, 255, 255) : shade(huibai(), 0.8f);
  st.weight = 1;
  st.outline = kEdge;
  st.outlineWidth = 1.5f;
  drawText(c, words[std::clamp(grade, 1, 5) - 1], w / 2, h / 2, st);
  if (ticked) symbol(c, Symbol::Check, w * 0.74f, h * 0.72f, h * 0.42f);
}

// The month card: a gold pass with its name.
void monthCard(Canvas& c) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.glow(RoundRect{w * 0.16f, h * 0.12f, w * 0.68f, h * 0.76f, 10}, rgb(255, 210, 80), 8,
         Blend::Over, 0.5f);
  RoundRect card{w * 0.16f, h * 0.12f, w * 0.68f, h * 0.76f, 10};
  c.fill(card, kEdge);
  c.fill(RoundRect{card.x + 2, card.y + 2, card.w - 4, card.h - 4, 8},
         Linear{{0, card.y}, {0, card.y + card.h}, rgb(250, 214, 96), rgb(190, 120, 30)});
  c.fill(Stroke<RoundRect>{RoundRect{card.x + 6, card.y + 6, card.w - 12, card.h - 12, 6}, 1.5f},
         rgb(120, 60, 20), Blend::Over, 0.8f);
  drawTextVertical(c, "月卡", w / 2, card.y + card.h * 0.12f,
                   brushStyle(h * 0.26f, rgb(170, 30, 24)), card.h * 0.76f);
}

void separator(Canvas& c, Col colour) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(RoundRect{0, h * 0.25f, w, h * 0.5f, h * 0.25f}, [&](float x, float) {
    float edge = std::min(x, w - x) / (w * 0.3f);
    return withAlpha(colour, std::clamp(edge, 0.0f, 1.0f));
  });
  c.fill(Poly{{{w / 2 - h, h / 2}, {w / 2, 0}, {w / 2 + h, h / 2}, {w / 2, h}}},
         shade(colour, 1.3f));
}

void frameBar(Canvas& c, bool top) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Col base = rgb(58, 34, 26);
  c.fill(RoundRect{0, 0, w, h, 0},
         Linear{{0, 0}, {0, h}, shade(base, top ? 1.3f : 0.8f), shade(base, top ? 0.8f : 1.3f)});
  float edgeY = top ? h - 6 : 6;
  c.fill(Capsule{{0, edgeY}, {w, edgeY}, 3}, rgb(210, 164, 70));
  c.fill(Capsule{{0, edgeY + (top ? -6.0f : 6.0f)}, {w, edgeY + (top ? -6.0f : 6.0f)}, 1},
         rgb(210, 164, 70), Blend::Over, 0.6f);
  for (float x = 40; x < w; x += 120)
    c.fill(Poly{regular(x, h / 2, 8, 4, 0)}, rgb(210, 164, 70), Blend::Over, 0.35f);
}

void hole(Canvas& c) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.glow(Circle{w / 2, h / 2, w * 0.38f}, Col{1, 1, 1, 1}, w * 0.1f, Blend::Over);
}

void finger(Canvas& c, bool down) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  if (down) c.glow(Circle{w * 0.45f, h * 0.1f, 6}, rgb(255, 240, 160), 14, Blend::Over, 0.9f);
  symbol(c, Symbol::Hand, w / 2, h * (down ? 0.55f : 0.5f), h * 0.86f);
}

void defaultFace(Canvas& c) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(RoundRect{2, 2, w - 4, h - 4, w * 0.15f}, rgb(70, 70, 74));
  c.fill(Circle{w / 2, h * 0.4f, w * 0.2f}, rgb(130, 130, 136));
  c.fill(Ellipse{w / 2, h * 0.95f, w * 0.38f, h * 0.32f}, rgb(130, 130, 136));
}

void itemCell(Canvas& c, const std::string& name) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  bool sel = name == "itemcellsel";
  Col base = name == "itemcellblcx" ? rgb(70, 40, 40) : rgb(52, 44, 38);
  c.fill(RoundRect{2, 2, w - 4, h - 4, w * 0.14f}, kEdge);
  c.fill(RoundRect{4, 4, w - 8, h - 8, w * 0.12f},
         Radial{{w / 2, h * 0.4f}, w * 0.7f, shade(base, 1.6f), shade(base, 0.8f)});
  c.fill(Stroke<RoundRect>{RoundRect{7, 7, w - 14, h - 14, w * 0.1f}, 1.5f}, rgb(190, 150, 80),
         Blend::Over, 0.7f);
  if (sel)
    c.glow(Stroke<RoundRect>{RoundRect{4, 4, w - 8, h - 8, w * 0.12f}, 3}, rgb(255, 220, 90), 6,
           Blend::Over);
}

}  // namespace

bool paintInterface(Canvas& c, const std::string& path, const Catalogue& cat) {
  static const std::regex button(R"(Image/Button/(\w+?)(_t|_d)?\.png)");
  static const std::regex title(R"(Image/Title/(\w+)\.png)");
  static const std::regex borderRe(R"(Image/Border/(\w+)\.png)");
  static const std::regex af(R"(Image/Battle/af_(\d)_(up|down)\.png)");
  static const std::regex common(R"(Image/Common/(\w+)\.png)");
  static const std::regex quality(R"(Image/Common/pz_([2-5])(_s)?\.png)");
  std::smatch m;
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  if (std::regex_match(path, m, button)) {
    if (m[1] == "close") {
      closeButton(c, m[2] == "_t");
      return true;
    }
    auto it = buttons().find(m[1]);
    if (it == buttons().end()) return false;
    ButtonState st = m[2] == "_t"   ? ButtonState::Pressed
                     : m[2] == "_d" ? ButtonState::Disabled
                                    : ButtonState::Normal;
    buttonFace(c, it->second.caption, it->second.colour, st);
    return true;
  }
  if (std::regex_match(path, m, title)) {
    auto it = titles().find(m[1]);
    if (it == titles().end()) return false;
    titlePlate(c, it->second, rgb(130, 40, 30), rgb(255, 226, 140));
    return true;
  }
  if (std::regex_match(path, m, borderRe)) {
    listBorder(c, m[1]);
    return true;
  }
  if (startsWith(path, "Image/Update/")) {
    // The start-up's own pictures: the update dialog, its two buttons and the progress bar,
    // which the login screen's bar shares.
    std::string n = baseName(path);
    bool down = n == "ok_down" || n == "exit_down";
    if (n == "prg_back") {
      bar(c, {}, true);
    } else if (n == "prg_bar") {
      bar(c, rgb(240, 170, 40), false);
    } else if (n == "ok_normal" || n == "ok_down") {
      buttonFace(c, "确定", rgb(226, 110, 30), down ? ButtonState::Pressed : ButtonState::Normal);
    } else if (n == "exit_normal" || n == "exit_down") {
      buttonFace(c, "退出", rgb(110, 116, 128), down ? ButtonState::Pressed : ButtonState::Normal);
    } else if (n == "dlg_back") {
      lacquerPanel(c, 0, 0, w, h, 28, rgb(70, 40, 30), rgb(210, 170, 90));
    } else {
      return false;
    }
    return true;
  }
  if (std::regex_match(path, m, af)) {
    autoFight(c, std::stoi(m[1]), m[2] == "down");
    return true;
  }
  if (startsWith(path, "Image/Battle/") || startsWith(path, "Image/Blcx/")) {
    std::string n = baseName(path);
    if (n == "b_back") {
      c.fill(Ellipse{w / 2, h * 0.55f, w * 0.42f, h * 0.2f}, Col{0, 0, 0, 0.35f});
      c.fill(Stroke<Ellipse>{Ellipse{w / 2, h * 0.55f, w * 0.42f, h * 0.2f}, 1.5f},
             Col{1, 1, 1, 0.12f});
    } else if (n == "blood") {
      for (int i = 0; i < 7; ++i) {
        float x = w * (0.3f + 0.4f * hash01(i, 1, 5)), y = h * (0.3f + 0.4f * hash01(i, 2, 5));
        c.fill(Ellipse{x, y, w * (0.06f + 0.12f * hash01(i, 3, 5)),
                       h * (0.05f + 0.08f * hash01(i, 4, 5))},
               rgb(140, 10, 10), Blend::Over, 0.7f);
      }
    } else if (n == "bing_life_back" || n == "jiang_lifebg" || n == "morale_bg") {
      bar(c, {}, true);
    } else if (n == "bing_life_high") {
      bar(c, rgb(80, 210, 60), false);
    } else if (n == "bing_life_mid") {
      bar(c, rgb(240, 200, 40), false);
    } else if (n == "bing_life_low") {
      bar(c, rgb(220, 40, 40), false);
    } else if (n == "jiang_lifeft") {
      bar(c, rgb(60, 150, 240), false);
    } else if (n == "morale_ft") {
      bar(c, rgb(240, 170, 40), false);
    } else if (n == "morale_ft_jy") {
      bar(c, rgb(200, 50, 200), false);
    } else if (n == "jiang_areaback") {
      c.fill(RoundRect{0, 0, w, h, 0},
             Linear{{0, 0}, {0, h}, Col{0.1f, 0.06f, 0.04f, 0.2f}, Col{0.1f, 0.06f, 0.04f, 0.7f}});
      c.fill(Capsule{{0, 2}, {w, 2}, 1.5f}, rgb(200, 160, 80), Blend::Over, 0.7f);
    } else if (n == "jiang_frameback") {
      c.fill(Stroke<RoundRect>{RoundRect{3, 3, w - 6, h - 6, 10}, 4}, rgb(210, 170, 80));
      c.fill(Stroke<RoundRect>{RoundRect{3, 3, w - 6, h - 6, 10}, 1}, kEdge);
    } else if (n == "straight_kill") {
      c.glow(Ellipse{w / 2, h / 2, w * 0.35f, h * 0.22f}, rgb(255, 120, 40), h * 0.3f, Blend::Over,
             0.5f);
      drawText(c, "连斩", w * 0.38f, h / 2, brushStyle(h * 0.5f, rgb(255, 220, 90)), w * 0.6f);
    } else if (n == "killcount" || n == "turncount") {
      toastStrip(c, rgb(40, 24, 16));
      drawText(c, n == "killcount" ? "杀敌" : "回合", w * 0.3f, h / 2,
               brushStyle(h * 0.5f, rgb(255, 230, 150)));
    } else {
      return false;
    }
    return true;
  }
  if (startsWith(path, "Particle/")) {
    c.glow(Circle{w / 2, h / 2, w * 0.12f}, Col{1, 1, 1, 1}, w * 0.38f, Blend::Over);
    return true;
  }
  if (std::regex_match(path, m, quality)) {
    qualityBox(c, std::stoi(m[1]), m[2].matched);
    return true;
  }
  if (!std::regex_match(path, m, common)) return false;
  std::string n = m[1];
  float s = std::min(w, h);
  static const std::map<std::string, std::pair<const char*, Col>> badges{
      {"buff1", {"月卡", rgb(200, 140, 30)}},  {"buff4", {"双倍", rgb(120, 70, 200)}},
      {"itemhot", {"热", rgb(220, 60, 30)}},   {"itemnew", {"新", rgb(60, 170, 60)}},
      {"imgnewsrv", {"新", rgb(60, 170, 60)}}, {"imgbaoman", {"满", rgb(200, 40, 36)}},
      {"pay3bei", {"3倍", rgb(220, 60, 30)}},  {"paiming", {"名", rgb(210, 160, 30)}},
      {"leiji", {"累计", rgb(200, 120, 30)}},  {"guanzhu", {"关注", rgb(40, 130, 200)}},
      {"paiqian", {"派", rgb(90, 120, 70)}},   {"hotelmv", {"酒", rgb(150, 80, 40)}},
      {"zhandouli", {"战", rgb(200, 50, 40)}}, {"imgyuan", {"元", rgb(200, 50, 40)}},
      {"yuan", {"元", rgb(200, 50, 40)}},
  };
  static const std::map<std::string, const char*> stamps{{"sign", "已签到"},
                                                         {"shouqing", "售罄"},
                                                         {"pvpwin", "胜"},
                                                         {"pvplose", "败"},
                                                         {"yilingqu", "已领取"},
                                                         {"keyilingqu", "可领取"},
                                                         {"shijianweidao", "时间未到"},
                                                         {"weishangbang", "未上榜"},
                                                         {"rwjs", "完成"}};
  if (auto b = badges.find(n); b != badges.end()) {
    badge(c, b->second.first, w / 2, h / 2, s * 0.42f, b->second.second);
  } else if (auto st = stamps.find(n); st != stamps.end()) {
    Col col = n == "pvplose" || n == "weishangbang" || n == "shijianweidao" ? rgb(110, 110, 120)
              : n == "keyilingqu"                                           ? rgb(40, 150, 40)
                                                                            : rgb(200, 30, 30);
    stamp(c, st->second, w / 2, h / 2, s * 0.85f, col);
  } else if (n == "arrow") {
    symbol(c, Symbol::Arrow, w / 2, h / 2, s * 0.8f);
  } else if (n == "barb" || n == "bart") {
    frameBar(c, n == "bart");
  } else if (n == "buffjiuguan") {
    symbol(c, Symbol::Wine, w / 2, h / 2, s * 0.8f);
  } else if (n == "jiuguan") {
    tavernWall(c);
  } else if (n == "isboss" || n == "notboss") {
    namePlate(c, n == "isboss");
  } else if (n == "huiche") {
    continueMark(c);
  } else if (n == "com_yueka") {
    monthCard(c);
  } else if (n == "check" || n == "checks") {
    c.fill(RoundRect{s * 0.14f, s * 0.14f, s * 0.72f, s * 0.72f, s * 0.12f}, kEdge);
    c.fill(RoundRect{s * 0.18f, s * 0.18f, s * 0.64f, s * 0.64f, s * 0.1f},
           Linear{{0, 0}, {0, s}, rgb(250, 240, 220), rgb(200, 180, 150)});
    if (n == "checks") symbol(c, Symbol::Check, w / 2, h / 2, s * 0.62f);
  } else if (startsWith(n, "defaultface")) {
    defaultFace(c);
  } else if (n == "defaultprop" || n == "jiangcarddefault" || n == "unloadcard") {
    itemCell(c, "itemcell");
    TextStyle q = brushStyle(s * 0.5f, rgb(200, 190, 170));
    drawText(c, n == "unloadcard" ? "卸下" : "?", w / 2, h / 2, q, w * 0.8f);
  } else if (n == "dialog") {
    parchment(c, 0, 0, w, h, 20, 11);
  } else if (n == "fenge") {
    separator(c, rgb(210, 170, 90));
  } else if (n == "tiao") {
    separator(c, rgb(160, 150, 140));
  } else if (n == "fingerdown" || n == "fingerup") {
    finger(c, n == "fingerdown");
  } else if (n == "giftborder") {
    c.glow(Stroke<RoundRect>{RoundRect{8, 8, w - 16, h - 16, 10}, 3}, rgb(255, 220, 90), 7,
           Blend::Over);
  } else if (n == "imgadd") {
    symbol(c, Symbol::Plus, w / 2, h / 2, s * 0.8f);
  } else if (n == "imgjiangli") {
    symbol(c, Symbol::GiftBox, w / 2, h / 2, s * 0.8f, rgb(210, 50, 50));
  } else if (n == "imgyuanbao" || n == "yuanbao") {
    symbol(c, Symbol::Ingot, w / 2, h / 2, s * 0.8f);
  } else if (n == "yuanbao2" || n == "yuanbao3") {
    int pile = n == "yuanbao2" ? 2 : 3;
    for (int i = 0; i < pile; ++i)
      symbol(c, Symbol::Ingot, w * (0.3f + 0.4f * i / std::max(1, pile - 1)),
             h * (0.62f - 0.12f * (i % 2)), s * 0.55f);
  } else if (n == "tongban") {
    symbol(c, Symbol::Coin, w / 2, h / 2, s * 0.8f);
  } else if (n == "jifen") {
    symbol(c, Symbol::Points, w / 2, h / 2, s * 0.85f);
  } else if (n == "input") {
    c.fill(RoundRect{1, 1, w - 2, h - 2, h * 0.3f}, kEdge);
    c.fill(RoundRect{3, 3, w - 6, h - 6, h * 0.26f}, rgb(248, 240, 222));
  } else if (startsWith(n, "itemcell")) {
    itemCell(c, n);
  } else if (n == "listitem" || n == "listitemsel" || n == "zxlistitem" || n == "zxlistitemsel") {
    listBorder(c, n);
  } else if (n == "lock") {
    symbol(c, Symbol::Lock, w / 2, h / 2, s * 0.8f);
  } else if (n == "tips") {
    tipScroll(c);
  } else if (n == "logininfo") {
    toastStrip(c, rgb(20, 14, 10));
  } else if (n == "tipssystem") {
    toastStrip(c, rgb(90, 20, 16));
  } else if (n == "maillogo" || n == "mailnormal") {
    symbol(c, Symbol::Envelope, w / 2, h / 2, s * 0.8f,
           n == "maillogo" ? rgb(240, 210, 150) : rgb(210, 200, 180));
  } else if (n == "newbie") {
    hole(c);
  } else if (n == "npc") {
    adviser(c);
  } else if (n == "redpoint") {
    c.fill(Circle{w / 2, h / 2, s * 0.3f}, kEdge);
    c.fill(Circle{w / 2, h / 2, s * 0.26f},
           Radial{{w * 0.42f, h * 0.4f}, s * 0.35f, rgb(255, 120, 100), rgb(200, 10, 10)});
  } else if (startsWith(n, "usershow")) {
    menuSlice(c, trailingNumber(n));
  } else {
    return false;
  }
  (void)cat;
  return true;
}

}  // namespace artgen
