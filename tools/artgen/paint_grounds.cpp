// Backgrounds: the screens' grounds, panels and dialogs, the chapter banners and maps, and the
// battle ground of every chapter. Quiet on purpose: gradients, grain and faint silhouettes
// that leave the text and the soldiers over them legible.
#include <map>
#include <regex>

#include "motifs.h"
#include "paint.h"
#include "palette.h"

namespace artgen {

namespace {

enum class Motif { None, Mountains, Roofs, Wall, Lanterns, Grid, Fields, Waves, Stars, Bamboo };

struct Theme {
  Col top, bottom;
  Motif motif;
};

// A silhouette line along the lower part of a ground.
float ridge(float x, float w, uint32_t seed, float amplitude) {
  return amplitude *
         (0.55f * valueNoise(x, 0, w * 0.25f, seed) + 0.3f * valueNoise(x, 0, w * 0.08f, seed + 1) +
          0.15f * valueNoise(x, 0, w * 0.03f, seed + 2));
}

void motif(Canvas& c, Motif m, Col ink, uint32_t seed) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  switch (m) {
    case Motif::Mountains:
      for (int layer = 0; layer < 3; ++layer) {
        float base = h * (0.62f + layer * 0.12f);
        float amp = h * (0.2f - layer * 0.04f);
        float alpha = 0.12f + layer * 0.08f;
        for (int x = 0; x < c.width(); ++x) {
          float top = base - ridge(static_cast<float>(x), w, seed + layer * 11, amp);
          for (int y = std::max(0, static_cast<int>(top)); y < c.height(); ++y)
            c.put(x, y, ink, alpha * std::min(1.0f, (y - top + 1) / 3), Blend::Over);
        }
      }
      break;
    case Motif::Roofs:
      for (int i = 0; i < 3; ++i) {
        float cx = w * (0.2f + 0.3f * i), by = h * (0.72f + 0.04f * (i % 2));
        float rw = w * 0.34f;
        Poly roof{{{cx - rw / 2, by},
                   {cx - rw * 0.36f, by - h * 0.05f},
                   {cx + rw * 0.36f, by - h * 0.05f},
                   {cx + rw / 2, by},
                   {cx + rw * 0.4f, by + h * 0.012f},
                   {cx - rw * 0.4f, by + h * 0.012f}}};
        c.fill(roof, withAlpha(ink, 0.28f));
        c.fill(RoundRect{cx - rw * 0.32f, by + h * 0.012f, rw * 0.64f, h * 0.3f, 0},
               withAlpha(ink, 0.2f));
      }
      break;
    case Motif::Wall:
      for (int x = 0; x < c.width(); x += 48) {
        c.fill(RoundRect{static_cast<float>(x), h * 0.66f, 30, h * 0.05f, 0}, withAlpha(ink, 0.3f));
      }
      c.fill(RoundRect{0, h * 0.7f, w, h * 0.3f, 0}, withAlpha(ink, 0.25f));
      for (int row = 0; row < 8; ++row)
        for (int x = (row % 2) * 30; x < c.width(); x += 60)
          c.fill(
              Stroke<RoundRect>{RoundRect{static_cast<float>(x), h * 0.7f + row * 40.0f, 60, 40, 0},
                                1.5f},
              withAlpha(ink, 0.25f));
      break;
    case Motif::Lanterns:
      for (int i = 0; i < 5; ++i) {
        float cx = w * (0.1f + 0.2f * i), cy = h * (0.12f + 0.05f * (i % 2));
        c.fill(Capsule{{cx, 0}, {cx, cy - 30}, 1.5f}, withAlpha(ink, 0.4f));
        c.glow(Ellipse{cx, cy, 26, 32}, rgb(255, 120, 60), 40, Blend::Over, 0.25f);
        c.fill(Ellipse{cx, cy, 24, 30}, rgb(200, 40, 30), Blend::Over, 0.55f);
        c.fill(RoundRect{cx - 14, cy - 34, 28, 8, 3}, rgb(230, 180, 60), Blend::Over, 0.6f);
        c.fill(RoundRect{cx - 14, cy + 26, 28, 8, 3}, rgb(230, 180, 60), Blend::Over, 0.6f);
      }
      break;
    case Motif::Grid:
      for (int x = 0; x < c.width(); x += 60)
        c.fill(Capsule{{float(x), 0}, {float(x), h}, 0.6f}, withAlpha(ink, 0.18f));
      for (int y = 0; y < c.height(); y += 60)
        c.fill(Capsule{{0, float(y)}, {w, float(y)}, 0.6f}, withAlpha(ink, 0.18f));
      break;
    case Motif::Fields:
      for (int i = 0; i < 10; ++i) {
        float y = h * (0.55f + i * 0.045f);
        c.fill(Capsule{{0, y}, {w, y + h * 0.01f}, 2}, withAlpha(ink, 0.12f));
      }
      break;
    case Motif::Waves:
      for (int row = 0; row < 12; ++row)
        for (int x = -40; x < c.width() + 40; x += 80) {
          float y = h * 0.6f + row * 50.0f;
          c.fill(Stroke<Circle>{Circle{x + (row % 2) * 40.0f, y, 30}, 2}, withAlpha(ink, 0.12f));
        }
      break;
    case Motif::Stars:
      for (int i = 0; i < 140; ++i) {
        float x = hash01(i, 1, seed) * w, y = hash01(i, 2, seed) * h * 0.7f;
        c.fill(Circle{x, y, 0.6f + hash01(i, 3, seed) * 1.6f}, rgb(255, 250, 230), Blend::Over,
               0.5f);
      }
      break;
    case Motif::Bamboo:
      for (int i = 0; i < 7; ++i) {
        float x = w * (0.05f + 0.15f * i) + hash01(i, 4, seed) * 20;
        c.fill(Capsule{{x, 0}, {x, h}, 7}, withAlpha(ink, 0.2f));
        for (float y = 60; y < h; y += 150 + hash01(i, 5, seed) * 40)
          c.fill(Capsule{{x - 8, y}, {x + 8, y}, 2}, withAlpha(ink, 0.3f));
      }
      break;
    case Motif::None:
      break;
  }
}

void ground(Canvas& c, const Theme& t, uint32_t seed) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.paintAll([&](float x, float y) {
    Col col = mix(t.top, t.bottom, y / h);
    float n = valueNoise(x, y, 90, seed) * 0.6f + valueNoise(x, y, 23, seed + 3) * 0.3f +
              hash01(static_cast<int>(x), static_cast<int>(y), seed) * 0.1f;
    return shade(col, 0.9f + 0.2f * n);
  });
  motif(c, t.motif, shade(t.bottom, 0.35f), seed);
  // A vignette keeps the eye on the middle of the screen.
  c.paintAll([&](float x, float y) {
    float dx = (x - w / 2) / (w / 2), dy = (y - h / 2) / (h / 2);
    float k = std::clamp((dx * dx + dy * dy - 0.6f) / 1.4f, 0.0f, 1.0f);
    return Col{0, 0, 0, k * 0.45f};
  });
}

const std::map<std::string, Theme>& screenThemes() {
  static const std::map<std::string, Theme> themes{
      {"blcx", {rgb(80, 60, 70), rgb(40, 28, 30), Motif::Wall}},
      {"defaultBG", {rgb(60, 74, 92), rgb(24, 30, 40), Motif::Mountains}},
      {"hall_bg", {rgb(120, 60, 40), rgb(40, 20, 16), Motif::Roofs}},
      {"hall_bg_cj", {rgb(150, 40, 30), rgb(60, 14, 10), Motif::Lanterns}},
      {"hall_bg_qrj", {rgb(140, 90, 110), rgb(50, 30, 40), Motif::Roofs}},
      {"hecheng", {rgb(110, 70, 40), rgb(36, 22, 14), Motif::Grid}},
      {"huodong", {rgb(150, 44, 36), rgb(60, 16, 14), Motif::Lanterns}},
      {"huoyue", {rgb(130, 96, 40), rgb(50, 34, 14), Motif::Stars}},
      {"newbie_bg", {rgb(120, 110, 90), rgb(40, 46, 50), Motif::Mountains}},
      {"sgml", {rgb(70, 100, 70), rgb(24, 40, 28), Motif::Bamboo}},
      {"smsd", {rgb(70, 46, 100), rgb(20, 12, 34), Motif::Stars}},
      {"zhengba", {rgb(110, 40, 40), rgb(30, 12, 14), Motif::Mountains}},
      {"zhengzhan", {rgb(120, 96, 64), rgb(46, 36, 24), Motif::Mountains}},
      {"zhenxing", {rgb(40, 60, 90), rgb(12, 20, 34), Motif::Grid}},
      {"zl", {rgb(110, 120, 60), rgb(40, 50, 20), Motif::Fields}},
  };
  return themes;
}

// The nine chapters: the land each is fought over.
Theme chapterTheme(int n) {
  static const Theme t[] = {
      {rgb(120, 130, 70), rgb(60, 70, 34), Motif::Fields},     // 黄巾之乱: farmland
      {rgb(110, 80, 60), rgb(50, 34, 26), Motif::Mountains},   // 讨伐董卓: the passes
      {rgb(70, 110, 110), rgb(26, 50, 56), Motif::Waves},      // 江夏之战: the river
      {rgb(130, 110, 70), rgb(60, 48, 28), Motif::Fields},     // 兖州之战: plains
      {rgb(90, 110, 80), rgb(36, 50, 32), Motif::Bamboo},      // 宛城之战: woods
      {rgb(120, 120, 130), rgb(50, 54, 64), Motif::Wall},      // 易京之战: the fortress
      {rgb(140, 116, 80), rgb(70, 52, 30), Motif::Mountains},  // 官渡之战: dry land
      {rgb(80, 100, 70), rgb(30, 44, 28), Motif::Mountains},   // 新野之战: hills
      {rgb(60, 80, 110), rgb(60, 24, 20), Motif::Waves},       // 赤壁之战: fire on the water
  };
  return t[std::clamp(n, 1, 9) - 1];
}

void battleGround(Canvas& c, int n) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Theme t = chapterTheme(n);
  uint32_t seed = 1000 + n;
  c.paintAll([&](float x, float y) {
    float n1 = valueNoise(x, y, 120, seed) * 0.55f + valueNoise(x, y, 30, seed + 1) * 0.3f +
               hash01(static_cast<int>(x) / 2, static_cast<int>(y) / 2, seed) * 0.15f;
    Col col = mix(shade(t.top, 0.9f), shade(t.bottom, 1.1f), 0.5f + 0.5f * std::sin(y / h * 3.1f));
    return shade(col, 0.82f + 0.3f * n1);
  });
  // The middle of the field, between the two armies, lies a little lighter; the two ends,
  // where the generals stand, darker.
  c.fill(RoundRect{0, h * 0.4f, w, h * 0.2f, 0}, [&](float, float y) {
    return Col{1, 1, 1, 0.08f * std::max(0.0f, 1 - std::fabs(y - h / 2) / (h * 0.1f))};
  });
  c.fill(RoundRect{0, 0, w, h * 0.12f, 0},
         Linear{{0, 0}, {0, h * 0.12f}, Col{0, 0, 0, 0.4f}, Col{0, 0, 0, 0}});
  c.fill(RoundRect{0, h * 0.88f, w, h * 0.12f, 0},
         Linear{{0, h * 0.88f}, {0, h}, Col{0, 0, 0, 0}, Col{0, 0, 0, 0.4f}});
}

void chapterBanner(Canvas& c, int n, const std::string& name, bool locked) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Theme t = chapterTheme(n);
  Canvas land(c.width(), c.height());
  ground(land, {shade(t.top, 1.2f), t.bottom, Motif::Mountains}, 200 + n);
  Canvas mask(c.width(), c.height());
  mask.fill(RoundRect{4, 4, w - 8, h - 8, 16}, Col{1, 1, 1, 1});
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      float a = mask.alphaAt(x, y);
      if (a <= 0) continue;
      Col col = land.at(x, y);
      if (locked) {
        float g = (col.r + col.g + col.b) / 3 * 0.6f;
        col = {g, g, g, 1};
      }
      c.put(x, y, col, a);
    }
  c.fill(Stroke<RoundRect>{RoundRect{4, 4, w - 8, h - 8, 16}, 4},
         locked ? rgb(110, 110, 110) : rgb(220, 170, 70));
  static const char* numbers[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
  TextStyle small = brushStyle(h * 0.18f, locked ? rgb(180, 180, 180) : rgb(255, 236, 190));
  drawText(c, std::string("第") + numbers[std::clamp(n, 1, 9) - 1] + "章", w * 0.2f, h * 0.3f,
           small);
  drawText(c, name, w * 0.5f, h * 0.56f,
           brushStyle(h * 0.34f, locked ? rgb(170, 170, 170) : rgb(255, 226, 140)), w * 0.6f);
  if (locked) symbol(c, Symbol::Lock, w * 0.86f, h * 0.5f, h * 0.45f);
}

void chapterMap(Canvas& c, int n, bool elite) {
  Theme t = chapterTheme(n);
  if (elite) t = {mix(t.top, rgb(120, 30, 30), 0.45f), mix(t.bottom, rgb(40, 8, 8), 0.5f), t.motif};
  ground(c, {shade(t.top, 1.1f), t.bottom, Motif::Mountains}, 300 + n + (elite ? 50 : 0));
  // A faint road winding up the map, where the stage list stands.
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Canvas road(c.width(), c.height());
  for (int i = 0; i < 40; ++i) {
    float y0 = h * i / 40.0f, y1 = h * (i + 1) / 40.0f;
    float x0 = w * (0.5f + 0.25f * std::sin(y0 / h * 7 + n)),
          x1 = w * (0.5f + 0.25f * std::sin(y1 / h * 7 + n));
    road.fill(Capsule{{x0, y0}, {x1, y1}, 16}, rgb(230, 210, 170));
  }
  c.draw(road, 0, 0, 0.1f);
}

void panel(Canvas& c, const std::string& name) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  uint32_t seed = hashText(name);
  if (name == "fulltips") {
    c.clear(Col{0.03f, 0.02f, 0.02f, 0.72f});
    return;
  }
  if (name == "back_chat") {
    lacquerPanel(c, 0, 0, w, h, 24, rgb(30, 34, 44), rgb(150, 130, 90));
    return;
  }
  if (name == "list_bg" || name == "mail_bg" || name == "notice") {
    parchment(c, 0, 0, w, h, 22, seed);
    return;
  }
  static const std::map<std::string, Col> bases{
      {"panel1", rgb(70, 40, 30)},    {"panel2", rgb(40, 50, 70)}, {"panel3", rgb(60, 40, 70)},
      {"panel4", rgb(50, 60, 44)},    {"panel5", rgb(64, 50, 34)}, {"store", rgb(80, 36, 30)},
      {"store1", rgb(80, 56, 24)},    {"store2", rgb(50, 40, 80)}, {"yingzhang", rgb(60, 50, 36)},
      {"yingzhang1", rgb(44, 50, 60)}};
  auto it = bases.find(name);
  Col base = it != bases.end() ? it->second : rgb(60, 50, 40);
  lacquerPanel(c, 0, 0, w, h, 28, base, rgb(210, 170, 90));
}

}  // namespace

bool paintGrounds(Canvas& c, const std::string& path, const Catalogue& cat) {
  static const std::regex screen(R"(Image/Background/(\w+)\.jpg)");
  static const std::regex panelRe(R"(Image/Background/(\w+)\.png)");
  static const std::regex banner(R"(Image/Chapter/(\d)(_1)?\.png)");
  static const std::regex map(R"(Image/Chapter/lb([nh])_(\d)\.jpg)");
  static const std::regex battle(R"(Image/Chapter/bb_(\d)\.jpg)");
  std::smatch m;
  if (std::regex_match(path, m, screen)) {
    auto it = screenThemes().find(m[1]);
    Theme t = it != screenThemes().end()
                  ? it->second
                  : Theme{rgb(70, 60, 50), rgb(24, 20, 16), Motif::Mountains};
    ground(c, t, hashText(m[1]));
    return true;
  }
  if (path == "Image/Update/background.jpg") {
    // The start-up's background, behind the update dialog and the login screen.
    ground(c, Theme{rgb(96, 76, 56), rgb(30, 22, 16), Motif::Mountains}, hashText("update"));
    return true;
  }
  if (std::regex_match(path, m, panelRe)) {
    panel(c, m[1]);
    return true;
  }
  if (std::regex_match(path, m, banner)) {
    int n = std::stoi(m[1]);
    std::string name =
        n >= 1 && n <= static_cast<int>(cat.chapters.size()) ? cat.chapters[n - 1] : "";
    chapterBanner(c, n, name, m[2].matched);
    return true;
  }
  if (std::regex_match(path, m, map)) {
    chapterMap(c, std::stoi(m[2]), m[1] == "h");
    return true;
  }
  if (std::regex_match(path, m, battle)) {
    battleGround(c, std::stoi(m[1]));
    return true;
  }
  return false;
}

}  // namespace artgen
