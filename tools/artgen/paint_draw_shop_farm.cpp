// The pictures of the recruiting draw, the mysterious shop and forage farming (Image/Sgml/,
// Image/Smsd/, Image/Zl/): the draw's three visit tiles (a lacquered band per kind, its
// medallion with a general's bust and one to three stars on the left; the layout writes the
// visit's name), the free mark and the price plate; the shop's frame behind its grid; the
// farming plots (tilled earth in a wooden fence) and the progress bar with its groove.
#include "figures.h"
#include "motifs.h"
#include "paint.h"
#include "palette.h"
#include "text.h"

namespace artgen {

namespace {

struct DrawShopFarmTile {
  Col base, trim;
  int grade;  // the bust's metal and the medallion's ring
  int stars;
};

void drawShopFarmTile(Canvas& c, const DrawShopFarmTile& t, uint32_t seed) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  lacquerPanel(c, 0, 0, w, h, 18, t.base, t.trim);
  // A faint cloud grain across the band.
  c.fill(RoundRect{8, 8, w - 16, h - 16, 12}, [&](float x, float y) {
    float n = valueNoise(x, y, 40, seed);
    return withAlpha(shade(t.base, 1.4f), 0.18f * n);
  });
  // The medallion: a ring in the grade's metal round the bust.
  const float cx = 95, cy = h / 2, r = h * 0.38f;
  c.fill(Circle{cx, cy, r + 6}, kEdge);
  c.fill(Circle{cx, cy, r + 4}, gradeMetal(t.grade));
  c.fill(Circle{cx, cy, r},
         Radial{{cx, cy - r * 0.3f}, r * 1.3f, shade(t.base, 1.5f), shade(t.base, 0.6f)});
  BustLook look;
  look.kind = 1 + static_cast<int>(seed % 6);
  look.grade = t.grade;
  look.seed = seed;
  Canvas bust(static_cast<int>(r * 2), static_cast<int>(r * 2));
  generalBust(bust, look, r, r * 0.8f, r * 0.38f);
  c.draw(bust, cx - r, cy - r);
  for (int i = 0; i < t.stars; ++i) {
    float sx = cx + (static_cast<float>(i) - (static_cast<float>(t.stars) - 1) / 2) * 24;
    symbol(c, Symbol::Star, sx, h - 18, 24);
  }
}

}  // namespace

bool paintDrawShopFarm(Canvas& c, const std::string& path, const Catalogue&) {
  const bool sgml = startsWith(path, "Image/Sgml/"), smsd = startsWith(path, "Image/Smsd/"),
             zl = startsWith(path, "Image/Zl/");
  if (!sgml && !smsd && !zl) return false;
  const std::string name = baseName(path);
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  if (sgml && (name == "tile1" || name == "tile2" || name == "tile3")) {
    static const DrawShopFarmTile tiles[] = {
        {rgb(92, 62, 40), rgb(200, 150, 80), 2, 1},
        {rgb(40, 66, 96), rgb(150, 190, 230), 3, 2},
        {rgb(84, 40, 92), rgb(240, 190, 90), 5, 3},
    };
    int k = trailingNumber(name) - 1;
    drawShopFarmTile(c, tiles[k], hashText(name));
  } else if (sgml && name == "mianfei") {
    c.fill(RoundRect{0, 0, w, h, h * 0.3f}, kEdge);
    c.fill(RoundRect{2, 2, w - 4, h - 4, h * 0.3f - 2},
           Linear{{0, 0}, {0, h}, rgb(220, 60, 40), rgb(140, 24, 18)});
    c.fill(Stroke<RoundRect>{RoundRect{5, 5, w - 10, h - 10, h * 0.3f - 5}, 2}, rgb(250, 210, 120));
    drawText(c, "免费", w / 2, h / 2, brushStyle(h * 0.55f, rgb(255, 236, 190)), w * 0.8f);
  } else if (sgml && name == "money") {
    c.fill(RoundRect{0, 0, w, h, h / 2}, withAlpha(ink(), 0.8f));
    c.fill(Stroke<RoundRect>{RoundRect{1, 1, w - 2, h - 2, h / 2 - 1}, 2}, rgb(170, 130, 70));
  } else if (smsd && name == "frame") {
    lacquerPanel(c, 0, 0, w, h, 20, rgb(60, 40, 56), rgb(200, 160, 80));
    c.fill(RoundRect{18, 18, w - 36, h - 36, 10}, withAlpha(ink(), 0.55f));
  } else if (zl && name == "plot") {
    // Tilled earth with its furrows between two rails and two posts.
    c.fill(RoundRect{6, 6, w - 12, h - 12, 16}, rgb(70, 44, 24));
    c.fill(RoundRect{16, 16, w - 32, h - 32, 10}, [&](float x, float y) {
      float furrow = 0.5f + 0.5f * std::sin(y * 0.35f);
      float n = valueNoise(x, y, 12, 91);
      return mix(rgb(96, 62, 34), rgb(140, 96, 52), 0.55f * furrow + 0.3f * n);
    });
    for (float y : {26.0f, h - 26}) c.fill(RoundRect{4, y - 5, w - 8, 10, 4}, rgb(150, 104, 56));
    for (float x : {10.0f, w - 10}) {
      c.fill(RoundRect{x - 7, 0, 14, h, 5}, kEdge);
      c.fill(RoundRect{x - 5, 2, 10, h - 4, 4},
             Linear{{x - 5, 0}, {x + 5, 0}, rgb(176, 126, 70), rgb(110, 72, 36)});
    }
  } else if (zl && name == "bar") {
    c.fill(RoundRect{0, 0, w, h, h / 2},
           Linear{{0, 0}, {0, h}, rgb(190, 230, 90), rgb(90, 150, 30)});
    c.fill(RoundRect{6, 3, w - 12, h * 0.3f, h * 0.15f}, {1, 1, 1, 0.35f});
  } else if (zl && name == "barback") {
    c.fill(RoundRect{0, 0, w, h, h / 2}, kEdge);
    c.fill(RoundRect{3, 3, w - 6, h - 6, h / 2 - 3}, rgb(40, 30, 22));
    c.fill(Stroke<RoundRect>{RoundRect{1, 1, w - 2, h - 2, h / 2 - 1}, 2}, rgb(200, 160, 80));
  } else {
    return false;
  }
  return true;
}

}  // namespace artgen
