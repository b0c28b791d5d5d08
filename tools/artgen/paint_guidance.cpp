// The pictures of the feature-unlock window: one medallion per feature that opens at a level
// (the draw, the mysterious shop, the contest), drawn with the feature's emblem and caption, for
// the window's light to shine behind.
#include <map>

#include "motifs.h"
#include "paint.h"
#include "palette.h"
#include "text.h"

namespace artgen {

namespace {

struct UnlockMedal {
  const char* caption;
  Col base;
  Symbol emblem;
  Col tint;
};

const std::map<std::string, UnlockMedal>& unlockMedals() {
  static const std::map<std::string, UnlockMedal> medals{
      {"Image/Common/home_sgml.png",
       {"三顾茅庐", rgb(60, 120, 70), Symbol::Scroll, rgb(240, 210, 150)}},
      {"Image/Common/home_smsd.png",
       {"神秘商店", rgb(100, 60, 140), Symbol::Gem, rgb(200, 150, 255)}},
      {"Image/Common/frame_pvp.png", {"争霸", rgb(150, 40, 36), Symbol::Flag, {1, 1, 1, 1}}},
  };
  return medals;
}

void unlockMedal(Canvas& c, const UnlockMedal& m, uint32_t seed) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float r = std::min(w, h) / 2 - 3;
  const Vec centre{w / 2, h / 2};
  c.fill(Circle{centre.x, centre.y, r}, kEdge);
  c.fill(Circle{centre.x, centre.y, r - 2}, Radial{{centre.x - r * 0.3f, centre.y - r * 0.35f},
                                                   r * 1.4f,
                                                   shade(m.base, 1.5f),
                                                   shade(m.base, 0.5f)});
  for (int i = 0; i < 30; ++i) {
    const float x = centre.x + (hash01(i, 1, seed) - 0.5f) * r * 1.4f;
    const float y = centre.y + (hash01(i, 2, seed) - 0.5f) * r * 1.4f;
    c.fill(Circle{x, y, 1.5f + hash01(i, 3, seed) * 3}, withAlpha(rgb(255, 255, 255), 0.07f));
  }
  c.fill(Stroke<Circle>{Circle{centre.x, centre.y, r - 6}, 3}, rgb(230, 190, 100), Blend::Over,
         0.85f);
  symbol(c, m.emblem, centre.x, centre.y - r * 0.2f, r * 0.85f, m.tint);
  drawText(c, m.caption, centre.x, centre.y + r * 0.5f, brushStyle(r * 0.3f, rgb(255, 230, 150)),
           r * 1.5f);
}

}  // namespace

bool paintGuidance(Canvas& c, const std::string& path, const Catalogue&) {
  auto it = unlockMedals().find(path);
  if (it == unlockMedals().end()) return false;
  unlockMedal(c, it->second, hashText(path));
  return true;
}

}  // namespace artgen
