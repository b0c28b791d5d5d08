#include "anims.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "figures.h"
#include "motifs.h"
#include "palette.h"
#include "text.h"

namespace artgen {

using J = nlohmann::json;

std::string sideFileOf(const std::string& file) {
  const std::string ext = ".ExportJson";
  if (file.size() > ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0)
    return file.substr(0, file.size() - ext.size()) + ".parts.json";
  return file + ".parts.json";
}

namespace {

double r2(float v) {
  return std::round(v * 100.0) / 100.0;
}

// A key: only the fields given are written; the loader carries the others over.
struct K {
  float t;
  std::optional<float> x = {}, y = {}, rot = {}, sx = {}, sy = {}, op = {};
  const char* ease = nullptr;
};

J keyJson(const K& k) {
  J j{{"t", r2(k.t)}};
  if (k.x) j["x"] = r2(*k.x);
  if (k.y) j["y"] = r2(*k.y);
  if (k.rot) j["rotation"] = r2(*k.rot);
  if (k.sx) j["scaleX"] = r2(*k.sx);
  if (k.sy) j["scaleY"] = r2(*k.sy);
  if (k.op) j["opacity"] = r2(*k.op);
  if (k.ease) j["ease"] = k.ease;
  return j;
}

J track(std::initializer_list<K> keys) {
  J a = J::array();
  for (auto& k : keys) a.push_back(keyJson(k));
  return a;
}
J track(const std::vector<K>& keys) {
  J a = J::array();
  for (auto& k : keys) a.push_back(keyJson(k));
  return a;
}
// A constant for the whole movement.
J hold(float op) {
  return track({K{0, {}, {}, {}, {}, {}, op}});
}

// A picture cut to the pixels it shows, and where the cut lies in the full picture.
struct Trimmed {
  std::shared_ptr<const Canvas> canvas;
  Box bounds;
};

struct Builder {
  const Animation& anim;
  AnimationArt& art;
  std::set<std::string>& painted;
  std::map<std::string, Trimmed>& trimmed;
  const Catalogue& cat;
  J parts = J::array();
  std::map<std::string, J> keys;  // movement -> {part: keys}

  // Adds a part (and its picture, once per path).
  void part(const std::string& name, const PartImage& image, float x, float y, float op = 255,
            float ax = 0.5f, float ay = 0.5f, bool add = false, std::optional<Size> drawn = {}) {
    if (painted.insert(image.path).second) art.images.push_back(image);
    Size s = drawn ? *drawn : image.size;
    J p{{"name", name}, {"image", image.path}, {"size", {s.w, s.h}}, {"x", r2(x)}, {"y", r2(y)}};
    if (ax != 0.5f || ay != 0.5f) p["anchor"] = {r2(ax), r2(ay)};
    if (op != 255) p["opacity"] = r2(op);
    if (add) p["blend"] = "add";
    parts.push_back(p);
  }
  // A part whose picture is cut to what it shows: fewer pixels to blend every frame. The part's
  // anchor moves with the cut, so it is drawn exactly where the full picture would be.
  void trimmedPart(const std::string& name, PartImage image, float x, float y, float op, float ax,
                   float ay, bool add = false) {
    auto it = trimmed.find(image.path);
    if (it == trimmed.end()) {
      Canvas full = paintPart(image, cat);
      Box b = full.opaqueBounds(0.01f);
      if (b.x1 <= b.x0 || b.y1 <= b.y0) b = {0, 0, 1, 1};
      Canvas cut(static_cast<int>(b.x1 - b.x0), static_cast<int>(b.y1 - b.y0));
      cut.draw(full, -b.x0, -b.y0, static_cast<float>(full.width()),
               static_cast<float>(full.height()), 1, Blend::Over);
      it = trimmed.emplace(image.path, Trimmed{std::make_shared<const Canvas>(std::move(cut)), b})
               .first;
    }
    const Box& b = it->second.bounds;
    float W = static_cast<float>(image.size.w), H = static_cast<float>(image.size.h);
    float w = b.x1 - b.x0, h = b.y1 - b.y0;
    // The anchor in the full picture's points (y up), then in the cut's fractions.
    float px = ax * W - b.x0, py = ay * H - (H - b.y1);
    image.size = {static_cast<int>(w), static_cast<int>(h)};
    image.canvas = it->second.canvas;
    part(name, image, x, y, op, px / w, py / h, add);
  }
  void keysFor(const std::string& movement, const std::string& partName, J t) {
    keys[movement][partName] = std::move(t);
  }
  bool has(const std::string& movement) const {
    for (auto& m : anim.movements)
      if (m.name == movement) return true;
    return false;
  }
  std::string text() const {
    J mv = J::array();
    for (auto& m : anim.movements) {
      auto it = keys.find(m.name);
      if (it == keys.end()) continue;
      mv.push_back({{"name", m.name}, {"keys", it->second}});
    }
    J doc{
        {"armatures", J::array({{{"armature", anim.name}, {"parts", parts}, {"movements", mv}}})}};
    return doc.dump(1) + "\n";
  }
};

PartImage img(const std::string& path, int w, int h, const std::string& painter, int kind = 0,
              int grade = 0, const std::string& text = "", Col colour = {1, 1, 1, 1}) {
  return {path, {w, h}, painter, kind, grade, text, colour};
}

// --- soldiers
// -------------------------------------------------------------------------------------
constexpr float kFigureTop = 3, kFigureH = 86;

void soldier(Builder& b, int kind, int grade, bool up) {
  const float W = 80, H = 90;
  const std::string ab = kindAbbr(kind), dir = "Armature/Bing/parts/";
  const std::string kc = ab + std::to_string(grade);
  const float f = up ? -1.0f : 1.0f;  // forward: the upper army faces down the screen
  const bool rush = kind == 2 || kind == 3 || kind == 4;
  // The body stands on its feet (anchor near the bottom) so that it squashes and falls there.
  const float bx = W / 2, by = H * 0.04f;
  Vec grip = weaponGrip(kind);
  float gx = W / 2 + grip.x * kFigureH, gyDown = kFigureTop + grip.y * kFigureH;
  float wx = gx, wy = H - gyDown;
  b.part("aura", img(dir + "aura.png", 90, 100, "aura"), W / 2, H / 2, 0, 0.5f, 0.5f, true);
  b.trimmedPart("body", img(dir + kc + "_body.png", 80, 90, "soldier_body", kind, grade), bx, by,
                255, 0.5f, 0.04f);
  b.trimmedPart("weapon", img(dir + kc + "_weapon.png", 80, 90, "soldier_weapon", kind, grade), wx,
                wy, 255, gx / W, 1 - gyDown / H);
  b.part("flash", img(dir + "flash.png", 80, 90, "flash"), W / 2, H / 2, 0, 0.5f, 0.5f, true);
  b.trimmedPart("hit", img(dir + ab + "_hit.png", 80, 80, "hit", kind), W / 2, H / 2, 0, 0.5f, 0.5f,
                kind >= 5);
  b.trimmedPart("missile", img(dir + ab + "_missile.png", 32, 32, "missile", kind), W / 2, H / 2, 0,
                0.5f, 0.5f);

  // Body and weapon move together: one list of (t, dx, dy, turn of the body, swing of the
  // weapon, squash) gives both tracks.
  struct Step {
    float t, dx, dy, turn, swing, sy, op;
    const char* ease;
  };
  auto both = [&](const std::string& mv, std::vector<Step> steps) {
    std::vector<K> body, weapon;
    for (auto& s : steps) {
      float sx = 2 - s.sy;  // squashing keeps the body's volume
      body.push_back(K{s.t, bx + s.dx, by + s.dy, s.turn, sx, s.sy, s.op, s.ease});
      // The hand follows the body: its offset from the feet, squashed and turned with it
      // (clockwise, y up).
      float ox = (wx - bx) * sx, oy = (wy - by) * s.sy;
      float a = s.turn * static_cast<float>(M_PI) / 180, cs = std::cos(a), sn = std::sin(a);
      weapon.push_back(K{s.t,
                         bx + s.dx + ox * cs + oy * sn,
                         by + s.dy - ox * sn + oy * cs,
                         s.turn + s.swing,
                         {},
                         {},
                         s.op,
                         s.ease});
    }
    b.keysFor(mv, "body", track(body));
    b.keysFor(mv, "weapon", track(weapon));
  };
  // The stances a soldier holds most of a battle breathe without turning: an upright picture
  // is a plain copy for the renderer, a turned one a pair of triangles.
  both("ZhanLi", {{0, 0, 0, 0, 0, 1, 255, nullptr},
                  {0.5f, 0, 0.6f, 0, 0, 1.03f, 255, "inout"},
                  {1, 0, 0, 0, 0, 1, 255, "inout"}});
  both("ZengYi", {{0, 0, 0, 0, 0, 1.04f, 255, nullptr},
                  {0.5f, 0, 1, 0, 0, 1.08f, 255, "inout"},
                  {1, 0, 0, 0, 0, 1.04f, 255, "inout"}});
  b.keysFor(
      "ZengYi", "aura",
      track({K{0, {}, {}, {}, 0.95f, 0.95f, 70}, K{0.5f, {}, {}, {}, 1.08f, 1.08f, 170, "inout"},
             K{1, {}, {}, {}, 0.95f, 0.95f, 70, "inout"}}));
  both("YuBei", {{0, 0, 0, 0, 0, 1, 255, nullptr},
                 {0.5f, 0, -1, 0, -28, 0.9f, 255, "out"},
                 {1, 0, -1, 0, -24, 0.93f, 255, "inout"}});
  if (rush) {
    both("GongJi", {{0, 0, 0, 0, 0, 1, 255, nullptr},
                    {0.2f, 0, -3 * f, 0, -35, 0.95f, 255, "out"},
                    {0.45f, 0, 16 * f, 0, 60, 1.06f, 255, "out"},
                    {0.7f, 0, 12 * f, 0, 40, 1.02f, 255, nullptr},
                    {1, 0, 0, 0, 0, 1, 255, "inout"}});
    b.keysFor("GongJi", "hit",
              track({K{0, W / 2, H / 2 + 28 * f, {}, 0.4f, 0.4f, 0},
                     K{0.4f, {}, {}, -20.0f, 0.5f, 0.5f, 0},
                     K{0.5f, {}, {}, 0.0f, 0.8f, 0.8f, 230, "out"},
                     K{0.75f, {}, {}, 15.0f, 1.0f, 1.0f, 0}}));
  } else {
    both("GongJi", {{0, 0, 0, 0, 0, 1, 255, nullptr},
                    {0.3f, 0, 0, 0, -12, 0.96f, 255, "out"},
                    {0.45f, 0, -4 * f, 0, 8, 1.02f, 255, "out"},
                    {1, 0, 0, 0, 0, 1, 255, "inout"}});
    b.keysFor(
        "GongJi", "flash",
        track({K{0, W / 2, H * 0.62f, {}, 0.4f, 0.4f, 0}, K{0.35f, {}, {}, {}, 0.4f, 0.4f, 0},
               K{0.45f, {}, {}, {}, 0.7f, 0.7f, 230, "out"}, K{0.75f, {}, {}, {}, 0.9f, 0.9f, 0}}));
  }
  both("FangYu", {{0, 0, 0, 0, 0, 1, 255, nullptr},
                  {0.2f, 0, -6 * f, 8 * f, 10, 0.94f, 255, "out"},
                  {0.4f, 3, -5 * f, 4 * f, 6, 0.97f, 255, nullptr},
                  {0.6f, -3, -3 * f, 0, 0, 1, 255, nullptr},
                  {1, 0, 0, 0, 0, 1, 255, "inout"}});
  b.keysFor("FangYu", "flash",
            track({K{0, {}, {}, {}, 1.0f, 1.0f, 0}, K{0.15f, {}, {}, {}, {}, {}, 200},
                   K{1, {}, {}, {}, {}, {}, 0, "in"}}));
  b.keysFor("BeiJi", "body", hold(0));
  b.keysFor("BeiJi", "weapon", hold(0));
  b.keysFor(
      "BeiJi", "hit",
      track({K{0, {}, {}, -20.0f, 0.4f, 0.4f, 255}, K{0.35f, {}, {}, 0.0f, 1.0f, 1.0f, 255, "out"},
             K{1, {}, {}, 10.0f, 1.25f, 1.25f, 0, "in"}}));
  both("ShengTian", {{0, 0, 0, 0, 0, 1, 255, nullptr},
                     {0.25f, 0, 2, -10, -10, 1, 255, "out"},
                     {0.7f, 10, -2, 80, 40, 0.9f, 200, "in"},
                     {1, 12, -2, 90, 60, 0.9f, 0, nullptr}});
  both("PaoDong", {{0, 0, 0, 0, 0, 1, 255, nullptr},
                   {0.25f, -2, 4, 0, 0, 0.96f, 255, "out"},
                   {0.5f, 0, 0, 0, 0, 1, 255, "in"},
                   {0.75f, 2, 4, 0, 0, 0.96f, 255, "out"},
                   {1, 0, 0, 0, 0, 1, 255, "in"}});
  b.keysFor("BingQi", "body", hold(0));
  b.keysFor("BingQi", "weapon", hold(0));
  b.keysFor("BingQi", "missile",
            track({K{0, {}, {}, up ? 180.0f : 0.0f, 1.0f, 1.0f, 255},
                   K{0.5f, {}, {}, {}, 1.15f, 1.15f}, K{1, {}, {}, {}, 1.0f, 1.0f}}));
}

// --- state marks, cooldown numbers ------------------------------------------------------------
const std::map<std::string, const char*>& markGlyphs() {
  static const std::map<std::string, const char*> g{
      {"ZJiaGong", "攻"},  {"ZJiaXue", "血"},  {"ZJiaFang", "防"},  {"ZJianShang", "减"},
      {"ZXiXue", "吸"},    {"ZLianSuo", "连"}, {"ZFanJi", "反"},    {"ZZhanSha", "斩"},
      {"ZBaoJi", "暴"},    {"ZShanBi", "闪"},  {"ZShanDian", "电"}, {"ZZhunXin", "准"},
      {"JJianGong", "攻"}, {"JJianXue", "血"}, {"JChenMo", "默"},   {"JShuFu", "缚"},
      {"JShiMing", "盲"},  {"JYouTong", "痛"}, {"JShao", "烧"},     {"JYun", "晕"},
      {"JDu", "毒"},       {"JBing", "冰"},    {"JLeiZhen", "震"},  {"JJiu", "醉"},
      {"Huo", "火"},       {"Lei", "雷"},      {"Du", "毒"},        {"Xin", "心"},
      {"Dao", "刀"},       {"Tao", "桃"}};
  return g;
}

void stateMarks(Builder& b, bool battleState) {
  const std::string dir = battleState ? "Armature/Jiang/parts/" : "Armature/Bing/parts/";
  float w = static_cast<float>(b.anim.size.w), h = static_cast<float>(b.anim.size.h);
  for (auto& m : b.anim.movements) {
    auto g = markGlyphs().find(m.name);
    std::string glyph = g != markGlyphs().end() ? g->second : m.name.substr(0, 1);
    int boost = battleState ? 2 : m.name[0] == 'Z' ? 1 : 0;
    int side = static_cast<int>(std::min(w, h) * 0.8f);
    b.part(m.name, img(dir + "mark_" + m.name + ".png", side, side, "mark", boost, 0, glyph), w / 2,
           h / 2, 0);
    if (battleState) {
      b.keysFor(
          m.name, m.name,
          track({K{0, {}, {}, {}, 0.3f, 0.3f, 0}, K{0.3f, {}, {}, {}, 1.2f, 1.2f, 255, "out"},
                 K{0.6f, {}, {}, {}, 1.0f, 1.0f, 255}, K{1, {}, {}, {}, 1.1f, 1.1f, 0, "in"}}));
    } else {
      b.keysFor(m.name, m.name,
                track({K{0, {}, h / 2, {}, 1.0f, 1.0f, 255},
                       K{0.5f, {}, h / 2 + 3, {}, 1.08f, 1.08f, 255, "inout"},
                       K{1, {}, h / 2, {}, 1.0f, 1.0f, 255, "inout"}}));
    }
  }
}

void cooldownNumbers(Builder& b) {
  float w = static_cast<float>(b.anim.size.w), h = static_cast<float>(b.anim.size.h);
  for (auto& m : b.anim.movements) {
    b.part("n" + m.name,
           img("Armature/Battle/parts/cd_" + m.name + ".png", b.anim.size.w, b.anim.size.h, "digit",
               0, 0, m.name),
           w / 2, h / 2, 0);
    // The number pops in and stays shown when the movement has ended.
    b.keysFor(m.name, "n" + m.name,
              track({K{0, {}, {}, {}, 1.6f, 1.6f, 0}, K{0.4f, {}, {}, {}, 1.0f, 1.0f, 255, "out"},
                     K{1, {}, {}, {}, 1.0f, 1.0f, 255}}));
  }
}

// --- generals' skill shows, opening backs, detail figures
// -----------------------------------------
struct Element {
  const char* glyph;
  Col colour;
};
Element elementOf(const std::string& sound) {
  static const std::map<std::string, Element> e{
      {"skill_magic", {"法", rgb(170, 90, 240)}},   {"skill_ice", {"冰", rgb(120, 220, 255)}},
      {"skill_arrow", {"箭", rgb(240, 200, 90)}},   {"skill_blade", {"斩", rgb(230, 236, 250)}},
      {"skill_poison", {"毒", rgb(120, 220, 80)}},  {"skill_shield", {"盾", rgb(120, 170, 240)}},
      {"skill_wind", {"风", rgb(120, 240, 200)}},   {"skill_drum", {"鼓", rgb(250, 110, 60)}},
      {"skill_roar", {"吼", rgb(255, 150, 40)}},    {"skill_soul", {"魂", rgb(130, 120, 255)}},
      {"skill_fire", {"火", rgb(255, 90, 30)}},     {"skill_heal", {"愈", rgb(120, 250, 130)}},
      {"skill_thunder", {"雷", rgb(255, 240, 80)}}, {"skill_horse", {"骑", rgb(230, 170, 90)}},
      {"skill_curse", {"咒", rgb(200, 80, 220)}},   {"skill_rock", {"石", rgb(200, 170, 130)}}};
  auto it = e.find(sound);
  return it != e.end() ? it->second : Element{"技", rgb(255, 220, 120)};
}

void skillShow(Builder& b, const Catalogue& cat) {
  std::string sound;
  for (auto& g : cat.generals)
    if (g.skillAnim == b.anim.name) {
      sound = g.sound;
      break;
    }
  Element el = elementOf(sound);
  float w = static_cast<float>(b.anim.size.w), h = static_cast<float>(b.anim.size.h);
  int s = static_cast<int>(std::min(w, h));
  const std::string dir = "Armature/Jiang/parts/" + b.anim.name + "_";
  b.part("rays", img(dir + "rays.png", s, s, "rays", 0, 0, "", el.colour), w / 2, h / 2, 0, 0.5f,
         0.5f, true);
  b.part("ring", img(dir + "ring.png", s, s, "ring", 0, 0, "", el.colour), w / 2, h / 2, 0, 0.5f,
         0.5f, true);
  int gs = static_cast<int>(s * 0.62f);
  b.part("glyph", img(dir + "glyph.png", gs, gs, "glyph", 0, 0, el.glyph, el.colour), w / 2, h / 2,
         0);
  for (const char* show : {"Show1", "Show3"}) {
    if (!b.has(show)) continue;
    b.keysFor(
        show, "glyph",
        track({K{0, {}, {}, {}, 0.3f, 0.3f, 0}, K{0.25f, {}, {}, {}, 1.15f, 1.15f, 255, "out"},
               K{0.4f, {}, {}, {}, 1.0f, 1.0f, 255}, K{0.8f, {}, {}, {}, 1.0f, 1.0f, 255},
               K{1, {}, {}, {}, 1.3f, 1.3f, 0, "in"}}));
    b.keysFor(
        show, "ring",
        track({K{0, {}, {}, {}, 0.2f, 0.2f, 255}, K{0.6f, {}, {}, {}, 1.4f, 1.4f, 0, "out"}}));
    b.keysFor(
        show, "rays",
        track({K{0, {}, {}, 0.0f, 0.5f, 0.5f, 0}, K{0.2f, {}, {}, 20.0f, 0.9f, 0.9f, 220, "out"},
               K{1, {}, {}, 90.0f, 1.2f, 1.2f, 0}}));
  }
  if (b.has("Show2")) {
    b.keysFor("Show2", "glyph",
              track({K{0, {}, {}, {}, 1.0f, 1.0f, 255}, K{0.4f, {}, {}, {}, 1.2f, 1.2f, 255, "out"},
                     K{1, {}, {}, {}, 0.9f, 0.9f, 0, "in"}}));
    b.keysFor("Show2", "ring",
              track({K{0, {}, {}, {}, 0.5f, 0.5f, 255}, K{1, {}, {}, {}, 1.5f, 1.5f, 0, "out"}}));
  }
  for (const char* end : {"Show1End", "Show3End"}) {
    if (!b.has(end)) continue;
    b.keysFor(end, "ring",
              track({K{0, {}, {}, {}, 1.4f, 1.4f, 0}, K{0.5f, {}, {}, {}, 0.8f, 0.8f, 255, "in"},
                     K{1, {}, {}, {}, 0.2f, 0.2f, 0}}));
    b.keysFor(end, "glyph",
              track({K{0, {}, {}, {}, 0.6f, 0.6f, 0}, K{0.4f, {}, {}, {}, 1.0f, 1.0f, 200, "out"},
                     K{1, {}, {}, {}, 0.2f, 0.2f, 0, "in"}}));
  }
}

void openingBack(Builder& b) {
  // sjbk_<colour letter>[_<kind abbreviation>]
  const std::string& n = b.anim.name;
  int grade = static_cast<int>(std::string("wgbpo").find(n[5])) + 1;
  int kind = n.size() > 7 ? kindFromAbbr(n.substr(7)) : 0;
  float w = static_cast<float>(b.anim.size.w), h = static_cast<float>(b.anim.size.h);
  const std::string dir = "Armature/Battle/parts/";
  b.part("band",
         img(dir + "sjbk_" + n.substr(5, 1) + "_band.png", b.anim.size.w, b.anim.size.h, "band", 0,
             grade),
         w / 2, h / 2, 0);
  b.part("streak", img(dir + "streak.png", b.anim.size.w, 60, "streak"), w / 2, h * 0.3f, 0, 0.5f,
         0.5f, true);
  if (kind)
    b.part("emblem",
           img(dir + "sjbk_" + std::string(kindAbbr(kind)) + "_emblem.png", 220, 220, "emblem",
               kind, grade),
           w * 0.78f, h / 2, 0);
  b.keysFor("In", "band",
            track({K{0, w / 2 + w, {}, {}, {}, {}, 0}, K{1, w / 2, {}, {}, {}, {}, 255, "out"}}));
  b.keysFor("In", "streak",
            track({K{0, -w / 2, {}, {}, {}, {}, 0}, K{0.6f, w / 2, {}, {}, {}, {}, 220, "out"},
                   K{1, w, {}, {}, {}, {}, 0}}));
  b.keysFor("Out", "band",
            track({K{0, w / 2, {}, {}, {}, {}, 255}, K{1, -w / 2, {}, {}, {}, {}, 0, "in"}}));
  if (kind) {
    b.keysFor("In", "emblem",
              track({K{0, w * 1.3f, {}, -30.0f, 0.6f, 0.6f, 0},
                     K{1, w * 0.78f, {}, 0.0f, 1.0f, 1.0f, 200, "out"}}));
    b.keysFor("Out", "emblem",
              track({K{0, w * 0.78f, {}, 0.0f, 1.0f, 1.0f, 200},
                     K{1, -w * 0.2f, {}, 30.0f, 0.6f, 0.6f, 0, "in"}}));
  }
}

void detailFigure(Builder& b) {
  // uiwj_b, uiwj_<p|o><kind letter>: the glow behind a general in the card detail.
  const std::string& n = b.anim.name;
  int grade = n == "uiwj_b" ? 3 : n[5] == 'p' ? 4 : 5;
  int kind = 0;
  if (n.size() > 6)
    for (int k = 1; k <= 6; ++k)
      if (kindLetter(k) == n[6]) kind = k;
  float w = static_cast<float>(b.anim.size.w), h = static_cast<float>(b.anim.size.h);
  const std::string dir = "Armature/Jiang/parts/";
  Col col = gradeColour(grade);
  b.part("aura",
         img(dir + "aura_" + std::to_string(grade) + ".png", b.anim.size.w, b.anim.size.h, "glow",
             0, 0, "", col),
         w / 2, h / 2, 160, 0.5f, 0.5f, true);
  b.part("rays",
         img(dir + "rays_" + std::to_string(grade) + ".png", b.anim.size.w, b.anim.size.w, "rays",
             0, 0, "", col),
         w / 2, h * 0.55f, 120, 0.5f, 0.5f, true);
  if (kind)
    b.part("emblem",
           img(dir + "emblem_" + kindAbbr(kind) + std::to_string(grade) + ".png", 90, 90, "emblem",
               kind, grade),
           w / 2, h * 0.12f, 220);
  b.keysFor(
      "Default", "aura",
      track({K{0, {}, {}, {}, 0.95f, 0.95f, 120}, K{0.5f, {}, {}, {}, 1.05f, 1.05f, 220, "inout"},
             K{1, {}, {}, {}, 0.95f, 0.95f, 120, "inout"}}));
  b.keysFor("Default", "rays", track({K{0, {}, {}, 0.0f}, K{1, {}, {}, 30.0f}}));
  if (kind)
    b.keysFor("Default", "emblem",
              track({K{0, {}, h * 0.12f}, K{0.5f, {}, h * 0.15f, {}, {}, {}, {}, "inout"},
                     K{1, {}, h * 0.12f, {}, {}, {}, {}, "inout"}}));
}

// --- the interface's animations
// --------------------------------------------------------------------- A plate (text or picture)
// that pops in on a glow: the common shape of banners, stamps and badges. `plates` gives a picture
// per movement (an empty text keeps the first).
struct PlateLook {
  std::string painter;
  Col colour;
  std::map<std::string, std::string> texts;  // movement -> text; "" is every movement's
  float plateW = 0.9f, plateH = 0.6f;        // of the box
};

void plateAnimation(Builder& b, const PlateLook& look) {
  float w = static_cast<float>(b.anim.size.w), h = static_cast<float>(b.anim.size.h);
  const std::string dir = "Armature/" + b.anim.folder + "/parts/" + b.anim.name + "_";
  int pw = static_cast<int>(w * look.plateW), ph = static_cast<int>(h * look.plateH);
  b.part("glow",
         img(dir + "glow.png", std::max(8, b.anim.size.w / 2), std::max(8, b.anim.size.h / 2),
             "glow", 0, 0, "", look.colour),
         w / 2, h / 2, 0, 0.5f, 0.5f, true, Size{b.anim.size.w, b.anim.size.h});
  std::map<std::string, std::string> partOf;  // movement -> plate part
  for (auto& m : b.anim.movements) {
    auto it = look.texts.find(m.name);
    std::string text = it != look.texts.end() ? it->second
                       : look.texts.count("") ? look.texts.at("")
                                              : "";
    std::string pname = "plate_" + std::to_string(std::hash<std::string>{}(text) % 100000);
    if (!partOf.count(m.name)) {
      bool known = false;
      for (auto& [mv, p] : partOf) known = known || p == pname;
      if (!known)
        b.part(pname, img(dir + pname + ".png", pw, ph, look.painter, 0, 0, text, look.colour),
               w / 2, h / 2, 0);
      partOf[m.name] = pname;
    }
  }
  for (auto& m : b.anim.movements) {
    const std::string& p = partOf[m.name];
    if (m.loop) {
      b.keysFor(m.name, p,
                track({K{0, {}, h / 2, {}, 1.0f, 1.0f, 255},
                       K{0.5f, {}, h / 2 + h * 0.02f, {}, 1.04f, 1.04f, 255, "inout"},
                       K{1, {}, h / 2, {}, 1.0f, 1.0f, 255, "inout"}}));
      b.keysFor(
          m.name, "glow",
          track({K{0, {}, {}, {}, 0.9f, 0.9f, 120}, K{0.5f, {}, {}, {}, 1.05f, 1.05f, 220, "inout"},
                 K{1, {}, {}, {}, 0.9f, 0.9f, 120, "inout"}}));
    } else {
      b.keysFor(
          m.name, p,
          track({K{0, {}, h / 2, {}, 1.8f, 1.8f, 0}, K{0.3f, {}, {}, {}, 0.95f, 0.95f, 255, "out"},
                 K{0.45f, {}, {}, {}, 1.05f, 1.05f, 255}, K{0.6f, {}, {}, {}, 1.0f, 1.0f, 255},
                 K{1, {}, {}, {}, 1.0f, 1.0f, 255}}));
      b.keysFor(m.name, "glow",
                track({K{0, {}, {}, {}, 0.5f, 0.5f, 0}, K{0.3f, {}, {}, {}, 1.1f, 1.1f, 255, "out"},
                       K{1, {}, {}, {}, 1.0f, 1.0f, 0, "in"}}));
    }
  }
}

void spinner(Builder& b) {
  float w = static_cast<float>(b.anim.size.w), h = static_cast<float>(b.anim.size.h);
  b.part("ring", img("Armature/UI/parts/uild_ring.png", b.anim.size.w, b.anim.size.h, "spinner"),
         w / 2, h / 2);
  for (auto& m : b.anim.movements)
    b.keysFor(m.name, "ring", track({K{0, {}, {}, 0.0f}, K{1, {}, {}, 360.0f}}));
}

void fullScreenTint(Builder& b, const std::string& painter, Col colour) {
  float w = static_cast<float>(b.anim.size.w), h = static_cast<float>(b.anim.size.h);
  // Drawn at half size and stretched: a soft picture loses nothing.
  b.part("tint",
         img("Armature/" + b.anim.folder + "/parts/" + b.anim.name + "_tint.png", b.anim.size.w / 2,
             b.anim.size.h / 2, painter, 0, 0, "", colour),
         w / 2, h / 2, 0, 0.5f, 0.5f, false, Size{b.anim.size.w, b.anim.size.h});
  for (auto& m : b.anim.movements) {
    if (m.loop)
      b.keysFor(m.name, "tint",
                track({K{0, {}, {}, {}, {}, {}, 160}, K{0.5f, {}, {}, {}, {}, {}, 230, "inout"},
                       K{1, {}, {}, {}, {}, {}, 160, "inout"}}));
    else
      b.keysFor(m.name, "tint",
                track({K{0, {}, {}, {}, {}, {}, 0}, K{0.3f, {}, {}, {}, {}, {}, 255, "out"},
                       K{1, {}, {}, {}, {}, {}, 0, "in"}}));
  }
}

void drifting(Builder& b, const std::string& painter, int count, Col colour) {
  // Petals, lanterns or mist: a few pictures drifting across a full screen, each on its own
  // phase, faded at the ends of their path so the loop does not jump.
  float w = static_cast<float>(b.anim.size.w), h = static_cast<float>(b.anim.size.h);
  const std::string dir = "Armature/" + b.anim.folder + "/parts/";
  for (int i = 0; i < count; ++i) {
    std::string name = "p" + std::to_string(i);
    float phase = static_cast<float>(i) / count;
    uint32_t seed = hashText(b.anim.name) + i;
    if (painter == "mist") {
      float y = h * (0.2f + 0.6f * phase);
      b.part(name, img(dir + b.anim.name + "_mist.png", 360, 150, "mist", 0, 0, "", colour), w / 2,
             y, 0, 0.5f, 0.5f, false, Size{static_cast<int>(w * 1.4f), 300});
      for (auto& m : b.anim.movements)
        b.keysFor(m.name, name,
                  track({K{0, w / 2 - 60 + 120 * phase, {}, {}, {}, {}, 110},
                         K{0.5f, w / 2 + 60 - 120 * phase, {}, {}, {}, {}, 150, "inout"},
                         K{1, w / 2 - 60 + 120 * phase, {}, {}, {}, {}, 110, "inout"}}));
    } else if (painter == "lantern") {
      float x = w * (0.1f + 0.8f * phase);
      b.part(name, img(dir + "lantern.png", 60, 110, "lantern"), x, h - 60 - (i % 2) * 50, 255,
             0.5f, 1.0f);
      for (auto& m : b.anim.movements)
        b.keysFor(m.name, name,
                  track({K{0, {}, {}, -6.0f + 12 * (i % 2)},
                         K{0.5f, {}, {}, 6.0f - 12 * (i % 2), {}, {}, {}, "inout"},
                         K{1, {}, {}, -6.0f + 12 * (i % 2), {}, {}, {}, "inout"}}));
    } else {  // petals
      float x0 = w * hash01(i, 1, seed), x1 = x0 + w * 0.3f;
      b.part(name, img(dir + "petal.png", 24, 20, "petal"), x0, h + 20, 0);
      std::vector<K> keys;
      for (int k = 0; k <= 8; ++k) {
        float t = k / 8.0f, local = std::fmod(phase + t, 1.0f);
        float op = 220 * std::min(1.0f, std::min(local, 1 - local) * 6);
        keys.push_back(K{t,
                         x0 + (x1 - x0) * local + 20 * std::sin(local * 12),
                         h + 20 - (h + 40) * local,
                         360 * local,
                         {},
                         {},
                         op});
      }
      for (auto& m : b.anim.movements) b.keysFor(m.name, name, track(keys));
    }
  }
}

void lightGlow(Builder& b) {
  // The glow behind quality cards and tiles: white, so that the caller's tint colours it.
  float w = static_cast<float>(b.anim.size.w), h = static_cast<float>(b.anim.size.h);
  b.part("glow", img("Armature/UI/parts/light_glow.png", b.anim.size.w, b.anim.size.h, "halo"),
         w / 2, h / 2, 220, 0.5f, 0.5f, true);
  b.part("rays", img("Armature/UI/parts/light_rays.png", b.anim.size.w, b.anim.size.h, "rays"),
         w / 2, h / 2, 200, 0.5f, 0.5f, true);
  for (auto& m : b.anim.movements) {
    b.keysFor(
        m.name, "glow",
        track({K{0, {}, {}, {}, 0.85f, 0.85f, 180}, K{0.5f, {}, {}, {}, 1.0f, 1.0f, 255, "inout"},
               K{1, {}, {}, {}, 0.85f, 0.85f, 180, "inout"}}));
    // Twelve rays: a turn of 30 degrees looks the same as none, so the loop is seamless.
    b.keysFor(m.name, "rays", track({K{0, {}, {}, 0.0f}, K{1, {}, {}, 30.0f}}));
  }
}

void cardGlow(Builder& b, Col colour) {
  float w = static_cast<float>(b.anim.size.w), h = static_cast<float>(b.anim.size.h);
  b.part("frame",
         img("Armature/UI/parts/" + b.anim.name + "_frame.png", b.anim.size.w, b.anim.size.h,
             "frame_glow", 0, 0, "", colour),
         w / 2, h / 2, 200, 0.5f, 0.5f, true);
  for (auto& m : b.anim.movements)
    b.keysFor(
        m.name, "frame",
        track({K{0, {}, {}, {}, 1.0f, 1.0f, 120}, K{0.5f, {}, {}, {}, 1.04f, 1.04f, 255, "inout"},
               K{1, {}, {}, {}, 1.0f, 1.0f, 120, "inout"}}));
}

void plan(Builder& b, const Catalogue& cat) {
  const Animation& a = b.anim;
  const std::string& n = a.name;
  if (a.folder == "Bing" && n.size() == 3 && std::isdigit(static_cast<unsigned char>(n[1]))) {
    int kind = 0;
    for (int k = 1; k <= 6; ++k)
      if (kindLetter(k) == n[0]) kind = k;
    soldier(b, std::max(1, kind), n[1] - '0', n[2] == 'u');
    return;
  }
  if (n == "bz" || n == "bj") return stateMarks(b, false);
  if (n == "j_bstate") return stateMarks(b, true);
  if (n == "bt_skillcd") return cooldownNumbers(b);
  if (n.compare(0, 3, "jn_") == 0) return skillShow(b, cat);
  if (n.compare(0, 5, "sjbk_") == 0) return openingBack(b);
  if (n.compare(0, 5, "uiwj_") == 0) return detailFigure(b);
  if (n == "light") return lightGlow(b);
  if (n == "kpsg_Purple") return cardGlow(b, gradeColour(4));
  if (n == "kpsg_Orange") return cardGlow(b, gradeColour(5));
  if (n == "uild") return spinner(b);
  if (n == "bt_f2end") return fullScreenTint(b, "vignette", rgb(230, 20, 20));
  if (n == "sdx") return fullScreenTint(b, "speedlines", rgb(20, 30, 60));
  if (n == "qrj") return drifting(b, "petal", 10, {});
  if (n == "cj") return drifting(b, "lantern", 4, {});
  if (a.folder == "BattleBack") {
    static const Col tints[] = {rgb(240, 240, 220), rgb(220, 200, 180), rgb(200, 230, 240),
                                rgb(240, 230, 200), rgb(210, 240, 210), rgb(230, 230, 240),
                                rgb(250, 220, 180), rgb(220, 240, 220), rgb(255, 170, 120)};
    int ch = std::clamp(std::atoi(n.c_str()), 1, 9);
    return drifting(b, "mist", 3, tints[ch - 1]);
  }
  static const Col gold = rgb(255, 200, 60), red = rgb(230, 60, 40), blue = rgb(80, 160, 255),
                   green = rgb(120, 220, 90), grey = rgb(150, 150, 160);
  static const std::map<std::string, PlateLook> plates{
      {"uizdks2", {"banner", red, {{"", "开战"}}}},
      {"sfhh", {"banner", gold, {{"wfhh", "我方回合"}, {"dfhh", "敌方回合"}}}},
      // The frame writes the power over this plate: it carries no text of its own.
      {"uizdl", {"banner", gold, {{"", ""}}, 0.9f, 0.8f}},
      {"uizbvs", {"banner", red, {{"", "VS"}}, 0.6f, 0.6f}},
      {"uizbsd", {"rays", gold, {{"", ""}}, 0.9f, 0.9f}},
      {"uizdsl", {"banner", gold, {{"", "胜利"}}}},
      {"uizdsb", {"banner", grey, {{"", "失败"}}}},
      {"uiqdqd", {"stamp", red, {{"", "已签到"}}, 0.8f, 0.8f}},
      {"uiqdlq", {"stamp", red, {{"", "已领取"}}, 0.8f, 0.8f}},
      {"uijj", {"stars", gold, {{"", "5"}}, 0.9f, 0.4f}},
      {"uisj", {"banner", green, {{"ExpUp", "经验"}, {"LevelUp", "升级"}}, 0.9f, 0.3f}},
      {"jianxue2", {"banner", red, {{"", "士气"}}, 0.9f, 0.8f}},
      {"zlbz",
       {"sprout",
        green,
        {{"guang", "0"}, {"planted1", "1"}, {"planted2", "2"}, {"planted3", "3"}, {"bozhong", "0"}},
        0.7f,
        0.8f}},
      {"zlgc",
       {"weather",
        blue,
        {{"qing", "sun"}, {"yin", "cloud"}, {"yu", "rain"}, {"lei", "thunder"}},
        0.7f,
        0.8f}},
      {"zlsh", {"sheaf", gold, {{"1", "1"}, {"2", "2"}, {"3", "3"}}, 0.8f, 0.8f}},
      {"arrow_light", {"arrow", green, {{"", ""}}, 0.8f, 0.8f}},
      {"uihcwj", {"rays", gold, {{"", ""}}, 0.8f, 0.8f}},
      {"uizbs", {"banner", gold, {{"", "胜"}}, 0.5f, 0.9f}},
      {"uizbf", {"banner", grey, {{"", "败"}}, 0.5f, 0.9f}},
      {"uisq", {"stamp", red, {{"", "售罄"}}, 0.8f, 0.8f}},
      {"uirwjs", {"stamp", red, {{"", "完成"}}, 0.8f, 0.8f}},
      {"uizgsj", {"banner", gold, {{"", "等级提升"}}, 0.9f, 0.35f}},
      {"sc3b", {"banner", red, {{"", "首充"}}, 0.9f, 0.6f}},
      {"uizdxj", {"stars", gold, {{"1", "1"}, {"2", "2"}, {"3", "3"}}, 0.9f, 0.6f}},
      {"lq", {"chest", gold, {{"", ""}}, 0.7f, 0.7f}},
  };
  auto it = plates.find(n);
  plateAnimation(b, it != plates.end() ? it->second : PlateLook{"rays", gold, {{"", ""}}});
}

}  // namespace

AnimationArt planAnimations(const Catalogue& cat) {
  AnimationArt art;
  std::set<std::string> painted;
  std::map<std::string, Trimmed> trimmed;
  std::map<std::string, J> docs;
  for (const auto& anim : cat.animations) {
    Builder b{anim, art, painted, trimmed, cat, J::array(), {}};
    plan(b, cat);
    J one = J::parse(b.text());
    J& doc = docs[sideFileOf(anim.file)];
    if (doc.is_null()) doc = J{{"armatures", J::array()}};
    doc["armatures"].push_back(one["armatures"][0]);
  }
  for (auto& [path, doc] : docs) art.sideFiles[path] = doc.dump(1) + "\n";
  return art;
}

// --- the part pictures
// -------------------------------------------------------------------------------
namespace {

void rays(Canvas& c, Col col) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  float r = std::min(w, h) / 2;
  for (int i = 0; i < 12; ++i) {
    float a = i * 30.0f;
    Vec tip = rotate({w / 2, h / 2 - r * 0.98f}, {w / 2, h / 2}, a);
    Vec l = rotate({w / 2 - r * 0.07f, h / 2 - r * 0.15f}, {w / 2, h / 2}, a);
    Vec rr = rotate({w / 2 + r * 0.07f, h / 2 - r * 0.15f}, {w / 2, h / 2}, a);
    Poly ray{{tip, l, {w / 2, h / 2}, rr}};
    c.fill(ray, Radial{{w / 2, h / 2}, r, withAlpha(col, 0.9f), withAlpha(col, 0)});
  }
}

// The light behind cards and tiles: a halo that stays bright well out from the middle, since
// the card or tile it stands behind covers the middle and only the rim shows.
void halo(Canvas& c, Col col) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(Ellipse{w / 2, h / 2, w / 2, h / 2}, [&](float x, float y) {
    float dx = (x - w / 2) / (w / 2), dy = (y - h / 2) / (h / 2);
    float d = std::sqrt(dx * dx + dy * dy);
    return withAlpha(col, 0.95f * std::pow(std::max(0.0f, 1 - d), 0.8f));
  });
}

void glowDisc(Canvas& c, Col col) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(Ellipse{w / 2, h / 2, w / 2, h / 2}, [&](float x, float y) {
    float dx = (x - w / 2) / (w / 2), dy = (y - h / 2) / (h / 2);
    float d = std::sqrt(dx * dx + dy * dy);
    return withAlpha(col, std::pow(std::max(0.0f, 1 - d), 1.6f));
  });
}

void banner(Canvas& c, const std::string& text, Col col) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Poly ribbon = ribbonShape(w, h, h * 0.12f);
  c.fill(ribbon, Col{0.08f, 0.04f, 0.03f, 0.78f});
  c.fill(Stroke<Poly>{ribbon, 2.5f}, col);
  drawText(c, text, w / 2, h / 2, brushStyle(h * 0.55f, shade(col, 1.3f)), w * 0.8f);
}

void starsPlate(Canvas& c, int count) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  float size = std::min(h * 0.9f, w / std::max(count, 1) * 0.9f);
  for (int i = 0; i < count; ++i)
    symbol(c, Symbol::Star, w / 2 + (i - (count - 1) / 2.0f) * size * 1.05f, h / 2, size);
}

void weather(Canvas& c, const std::string& kind) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  auto cloud = [&](Col col) {
    for (auto [x, y, r] :
         {std::tuple{0.35f, 0.5f, 0.18f}, {0.55f, 0.42f, 0.22f}, {0.72f, 0.52f, 0.16f}})
      c.fill(Circle{w * x, h * y, std::min(w, h) * r}, col);
    c.fill(RoundRect{w * 0.25f, h * 0.5f, w * 0.55f, h * 0.17f, h * 0.08f}, col);
  };
  if (kind == "sun") {
    c.glow(Circle{w / 2, h / 2, std::min(w, h) * 0.2f}, rgb(255, 200, 60), std::min(w, h) * 0.2f,
           Blend::Over, 0.8f);
    c.fill(Circle{w / 2, h / 2, std::min(w, h) * 0.2f}, rgb(255, 220, 80));
  } else {
    cloud(kind == "cloud" ? rgb(220, 224, 232) : rgb(150, 156, 170));
    if (kind == "rain")
      for (int i = 0; i < 5; ++i)
        c.fill(
            Capsule{{w * (0.32f + i * 0.09f), h * 0.75f}, {w * (0.3f + i * 0.09f), h * 0.88f}, 2},
            rgb(120, 180, 255));
    if (kind == "thunder")
      c.fill(Poly{{{w * 0.55f, h * 0.62f},
                   {w * 0.44f, h * 0.8f},
                   {w * 0.52f, h * 0.8f},
                   {w * 0.45f, h * 0.98f},
                   {w * 0.64f, h * 0.74f},
                   {w * 0.55f, h * 0.74f}}},
             rgb(255, 230, 60));
  }
}

void sprout(Canvas& c, int stage) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(Ellipse{w / 2, h * 0.85f, w * 0.35f, h * 0.08f}, rgb(110, 76, 40));
  if (stage == 0) {
    c.glow(Circle{w / 2, h * 0.7f, w * 0.08f}, rgb(255, 250, 180), w * 0.2f, Blend::Over, 0.8f);
    return;
  }
  float top = h * (0.75f - stage * 0.18f);
  c.fill(Capsule{{w / 2, h * 0.84f}, {w / 2, top}, 2.5f}, rgb(70, 150, 50));
  for (int i = 0; i < stage; ++i) {
    float y = h * 0.78f - i * h * 0.15f;
    c.fill(Ellipse{w / 2 - w * 0.08f, y, w * 0.09f, h * 0.04f}, rgb(100, 190, 70));
    c.fill(Ellipse{w / 2 + w * 0.08f, y - h * 0.04f, w * 0.09f, h * 0.04f}, rgb(100, 190, 70));
  }
  if (stage == 3) symbol(c, Symbol::Forage, w / 2, top, h * 0.3f);
}

void soldierHit(Canvas& c, int kind) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  float r = std::min(w, h) / 2;
  switch (kind) {
    case 1:  // splinters of an arrow strike
      for (int i = 0; i < 8; ++i) {
        Vec a = rotate({w / 2, h / 2 - r * 0.2f}, {w / 2, h / 2}, i * 45.0f + 10);
        Vec b = rotate({w / 2, h / 2 - r * 0.85f}, {w / 2, h / 2}, i * 45.0f + 10);
        c.fill(Capsule{a, b, r * 0.05f}, rgb(255, 240, 200));
      }
      break;
    case 5:  // a burst of fire
      c.glow(Circle{w / 2, h / 2, r * 0.3f}, rgb(255, 120, 30), r * 0.6f, Blend::Over);
      for (int i = 0; i < 6; ++i)
        kindEmblem(c, 5, w / 2 + r * 0.55f * std::cos(i * 1.05f),
                   h / 2 + r * 0.55f * std::sin(i * 1.05f), r * 0.5f, rgb(250, 120, 30));
      break;
    case 6:  // a curse swirl
      for (int i = 0; i < 3; ++i)
        c.fill(Stroke<Circle>{Circle{w / 2, h / 2, r * (0.3f + 0.22f * i)}, r * 0.08f},
               rgb(190, 100, 240), Blend::Over, 0.9f - 0.2f * i);
      break;
    default: {  // the slash of a close fighter: a crescent across the target
      auto crescent =
          minus(Circle{w * 0.46f, h * 0.54f, r * 0.78f}, Circle{w * 0.6f, h * 0.42f, r * 0.74f});
      c.glow(crescent, rgb(255, 240, 200), r * 0.18f, Blend::Over, 0.7f);
      c.fill(crescent, rgb(255, 255, 255));
      break;
    }
  }
}

void markBadge(Canvas& c, const std::string& glyph, int family) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Col base = family == 1 ? rgb(60, 170, 60) : family == 0 ? rgb(180, 40, 60) : rgb(220, 120, 30);
  float r = std::min(w, h) * 0.4f;
  c.fill(Circle{w / 2, h / 2, r + 1.5f}, kEdge);
  c.fill(Circle{w / 2, h / 2, r},
         Radial{{w * 0.4f, h * 0.35f}, r * 1.6f, shade(base, 1.5f), shade(base, 0.7f)});
  TextStyle st;
  st.size = r * 1.15f;
  st.fill = rgb(255, 255, 255);
  st.outline = kEdge;
  st.outlineWidth = 1.5f;
  drawText(c, glyph, w / 2, h / 2, st);
  if (family < 2) {  // the arrow of a boost (up) or a weakening (down)
    float ax = w / 2 + r * 0.8f, ay = h / 2 - r * 0.55f;
    bool upArrow = family == 1;
    Poly arrow{
        {{ax, upArrow ? ay - r * 0.4f : ay + r * 0.4f}, {ax - r * 0.3f, ay}, {ax + r * 0.3f, ay}}};
    c.fill(Stroke<Poly>{arrow, 2}, kEdge);
    c.fill(arrow, upArrow ? rgb(255, 240, 90) : rgb(255, 120, 120));
  }
}

}  // namespace

Canvas paintPart(const PartImage& p, const Catalogue&) {
  if (p.canvas) return *p.canvas;
  Canvas c(p.size.w, p.size.h);
  float w = static_cast<float>(p.size.w), h = static_cast<float>(p.size.h);
  const std::string& k = p.painter;
  if (k == "soldier_body") {
    soldierFigure(c, p.kind, p.grade, w / 2, kFigureTop, kFigureH, false);
  } else if (k == "soldier_weapon") {
    soldierWeapon(c, p.kind, p.grade, w / 2, kFigureTop, kFigureH);
  } else if (k == "missile") {
    soldierMissile(c, p.kind, 0);
  } else if (k == "hit") {
    soldierHit(c, p.kind);
  } else if (k == "aura") {
    glowDisc(c, rgb(255, 210, 80));
  } else if (k == "flash") {
    glowDisc(c, rgb(255, 120, 100));
  } else if (k == "glow") {
    glowDisc(c, p.colour);
  } else if (k == "halo") {
    halo(c, p.colour);
  } else if (k == "rays") {
    rays(c, p.colour);
  } else if (k == "ring") {
    float r = std::min(w, h) / 2;
    c.glow(Stroke<Circle>{Circle{w / 2, h / 2, r * 0.7f}, r * 0.06f}, p.colour, r * 0.2f,
           Blend::Over);
  } else if (k == "glyph") {
    c.glow(Circle{w / 2, h / 2, w * 0.3f}, p.colour, w * 0.2f, Blend::Over, 0.6f);
    drawText(c, p.text, w / 2, h / 2, brushStyle(h * 0.7f, shade(p.colour, 1.3f)), w * 0.95f);
  } else if (k == "mark") {
    markBadge(c, p.text, p.kind);
  } else if (k == "digit") {
    if (p.text == "0") {
      symbol(c, Symbol::Star, w / 2, h / 2, h * 0.8f);
    } else {
      TextStyle st = brushStyle(h * 0.8f, rgb(255, 230, 120));
      drawText(c, p.text, w / 2, h / 2, st, w);
    }
  } else if (k == "band") {
    Col col = gradeColour(p.grade);
    c.fill(RoundRect{0, h * 0.1f, w, h * 0.8f, 0}, [&](float x, float y) {
      float fade = std::min(1.0f, std::min(x, w - x) / (w * 0.15f));
      float t = std::fabs(y - h / 2) / (h * 0.4f);
      return withAlpha(mix(shade(col, 0.5f), shade(col, 0.2f), t), 0.85f * fade);
    });
    c.fill(Capsule{{0, h * 0.1f}, {w, h * 0.1f}, 2}, col);
    c.fill(Capsule{{0, h * 0.9f}, {w, h * 0.9f}, 2}, col);
  } else if (k == "streak") {
    c.fill(RoundRect{0, h * 0.4f, w, h * 0.2f, h * 0.1f}, [&](float x, float) {
      return Col{1, 1, 1,
                 0.8f * std::sin(std::clamp(x / w, 0.0f, 1.0f) * static_cast<float>(M_PI))};
    });
  } else if (k == "emblem") {
    c.glow(Circle{w / 2, h / 2, w * 0.25f}, gradeColour(p.grade), w * 0.2f, Blend::Over, 0.6f);
    kindEmblem(c, p.kind, w / 2, h / 2, h * 0.72f, shade(gradeMetal(p.grade), 1.3f));
  } else if (k == "frame_glow") {
    c.glow(Stroke<RoundRect>{RoundRect{w * 0.12f, h * 0.1f, w * 0.76f, h * 0.8f, 14}, 4}, p.colour,
           w * 0.1f, Blend::Over);
  } else if (k == "spinner") {
    float r = std::min(w, h) * 0.36f;
    for (int i = 0; i < 12; ++i) {
      Vec at = rotate({w / 2, h / 2 - r}, {w / 2, h / 2}, i * 30.0f);
      c.fill(Circle{at.x, at.y, std::min(w, h) * 0.05f},
             withAlpha(rgb(255, 220, 120), 0.15f + 0.85f * i / 11.0f));
    }
  } else if (k == "vignette") {
    c.paintAll([&](float x, float y) {
      float dx = (x - w / 2) / (w / 2), dy = (y - h / 2) / (h / 2);
      float d = std::clamp((dx * dx + dy * dy - 0.35f) / 1.2f, 0.0f, 1.0f);
      return withAlpha(p.colour, d * 0.8f);
    });
  } else if (k == "speedlines") {
    c.paintAll([&](float x, float y) {
      float dx = (x - w / 2) / (w / 2), dy = (y - h / 2) / (h / 2);
      float d = std::clamp((dx * dx + dy * dy - 0.2f) / 1.2f, 0.0f, 1.0f);
      float a = std::atan2(dy, dx);
      float line = hash01(static_cast<int>((a + 4) * 40), 0, 9) > 0.8f ? 0.25f : 0;
      return withAlpha(p.colour, std::min(1.0f, d * 0.7f + line * d));
    });
  } else if (k == "mist") {
    c.fill(RoundRect{0, 0, w, h, 0}, [&](float x, float y) {
      float edge = std::min(
          {x / (w * 0.3f), (w - x) / (w * 0.3f), y / (h * 0.4f), (h - y) / (h * 0.4f), 1.0f});
      float n = valueNoise(x, y, 40, 17) * 0.7f + valueNoise(x, y, 12, 18) * 0.3f;
      return withAlpha(p.colour, std::max(0.0f, edge) * n * 0.35f);
    });
  } else if (k == "petal") {
    c.fill(Ellipse{w / 2, h / 2, w * 0.45f, h * 0.3f}, rgb(250, 190, 210));
    c.fill(Ellipse{w * 0.42f, h * 0.45f, w * 0.2f, h * 0.1f}, rgb(255, 230, 240));
  } else if (k == "lantern") {
    c.fill(Capsule{{w / 2, 0}, {w / 2, h * 0.2f}, 1.5f}, rgb(80, 50, 30));
    c.glow(Ellipse{w / 2, h * 0.55f, w * 0.42f, h * 0.3f}, rgb(255, 120, 60), w * 0.15f,
           Blend::Over, 0.6f);
    c.fill(Ellipse{w / 2, h * 0.55f, w * 0.42f, h * 0.3f}, rgb(210, 40, 30));
    c.fill(RoundRect{w * 0.28f, h * 0.2f, w * 0.44f, h * 0.08f, 3}, rgb(230, 180, 60));
    c.fill(RoundRect{w * 0.28f, h * 0.82f, w * 0.44f, h * 0.08f, 3}, rgb(230, 180, 60));
    TextStyle st;
    st.size = w * 0.42f;
    st.fill = rgb(255, 220, 120);
    drawText(c, "福", w / 2, h * 0.55f, st);
  } else if (k == "banner") {
    banner(c, p.text, p.colour);
  } else if (k == "stamp") {
    stamp(c, p.text, w / 2, h / 2, std::min(w, h) * 0.85f, p.colour);
  } else if (k == "stars") {
    starsPlate(c, std::max(1, std::atoi(p.text.c_str())));
  } else if (k == "weather") {
    weather(c, p.text);
  } else if (k == "sprout") {
    sprout(c, std::atoi(p.text.c_str()));
  } else if (k == "sheaf") {
    int n = std::max(1, std::atoi(p.text.c_str()));
    for (int i = 0; i < n; ++i)
      symbol(c, Symbol::Forage, w / 2 + (i - (n - 1) / 2.0f) * h * 0.4f, h / 2, h * 0.7f);
  } else if (k == "arrow") {
    symbol(c, Symbol::Arrow, w / 2, h / 2, std::min(w, h) * 0.8f);
  } else if (k == "chest") {
    symbol(c, Symbol::Chest, w / 2, h / 2, std::min(w, h) * 0.8f, rgb(236, 190, 60));
  }
  return c;
}

}  // namespace artgen
