// The pictures of the activity hub: the tiles of its entries (drawn at the tile border's size
// with a clear rim, so the border and its pressed look show round them) and the gift-code
// window's ground. A tile carries its caption and emblem in its upper half: the hub writes its
// status lines, reward icons, badges and red dot over the lower half and the right corner.
#include <map>

#include "motifs.h"
#include "paint.h"
#include "palette.h"

namespace artgen {

namespace {

struct ActivityTile {
  const char* caption;
  const char* subtitle;  // a second, smaller line under the caption; empty for none
  Col base;
  Symbol emblem;
  Col tint;
};

const std::map<std::string, ActivityTile>& activityTiles() {
  static const std::map<std::string, ActivityTile> tiles{
      {"enter_chongzhi", {"充值豪礼", "", rgb(170, 110, 30), Symbol::Ingot, {1, 1, 1, 1}}},
      {"enter_leijichongzhi", {"累计充值", "", rgb(150, 60, 110), Symbol::GiftBox, {1, 1, 1, 1}}},
      {"enter_qiandao", {"每日签到", "", rgb(60, 110, 150), Symbol::Scroll, rgb(230, 200, 140)}},
      {"enter_qiandao3", {"夏日签到", "", rgb(30, 140, 150), Symbol::Scroll, rgb(250, 230, 120)}},
      {"enter_shengji", {"升级礼包", "", rgb(70, 130, 60), Symbol::Trophy, {1, 1, 1, 1}}},
      {"enter_zaixian", {"在线礼包", "", rgb(60, 90, 160), Symbol::Chest, rgb(230, 180, 80)}},
      {"entry_duihuan", {"礼包兑换", "", rgb(120, 80, 50), Symbol::Key, {1, 1, 1, 1}}},
      {"entry_food1", {"午时犒赏", "12:00-13:00", rgb(180, 120, 40), Symbol::Forage, {1, 1, 1, 1}}},
      {"entry_food2", {"晚间犒赏", "18:00-19:00", rgb(170, 80, 40), Symbol::Wine, {1, 1, 1, 1}}},
      {"entry_food3", {"夜宵犒赏", "21:00-22:00", rgb(80, 60, 130), Symbol::Wine, {1, 1, 1, 1}}},
      {"entry_zhanyi1", {"节日征战", "", rgb(150, 40, 40), Symbol::Flag, {1, 1, 1, 1}}},
  };
  return tiles;
}

void activityTile(Canvas& c, const ActivityTile& t, uint32_t seed) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float rim = 12;
  RoundRect plate{rim, rim, w - 2 * rim, h - 2 * rim, 14};
  c.fill(plate, Linear{{0, rim}, {0, h - rim}, shade(t.base, 1.15f), shade(t.base, 0.45f)});
  // A light band behind the caption, grain over the whole plate.
  c.fill(RoundRect{rim + 6, rim + 6, w - 2 * rim - 12, h * 0.42f, 10},
         Linear{{0, rim},
                {0, h * 0.5f},
                withAlpha(rgb(255, 240, 200), 0.28f),
                withAlpha(rgb(255, 240, 200), 0.0f)});
  for (int i = 0; i < 40; ++i) {
    float x = rim + hash01(i, 1, seed) * (w - 2 * rim);
    float y = rim + hash01(i, 2, seed) * (h - 2 * rim);
    c.fill(Circle{x, y, 2 + hash01(i, 3, seed) * 5}, withAlpha(rgb(255, 255, 255), 0.06f));
  }
  c.fill(Stroke<RoundRect>{plate, 2}, rgb(230, 190, 100), Blend::Over, 0.7f);
  symbol(c, t.emblem, w - 130, h * 0.32f, h * 0.4f, t.tint);
  drawText(c, t.caption, w * 0.36f, h * 0.3f, brushStyle(h * 0.26f, rgb(255, 226, 140)), w * 0.55f);
  if (*t.subtitle) {
    TextStyle st;
    st.size = h * 0.13f;
    st.fill = huibai();
    st.outline = brown();
    st.outlineWidth = 2;
    drawText(c, t.subtitle, w * 0.36f, h * 0.5f, st, w * 0.5f);
  }
}

// The gift-code window's ground: a warm lacquer with a faint lattice.
void giftCodeGround(Canvas& c) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const uint32_t seed = hashText("duihuan");
  c.paintAll([&](float x, float y) {
    Col col = mix(rgb(120, 60, 40), rgb(40, 18, 14), y / h);
    return shade(col, 0.9f + 0.2f * valueNoise(x, y, 80, seed));
  });
  for (float x = 0; x < w; x += 90) c.fill(Capsule{{x, 0}, {x, h}, 1.5f}, rgb(0, 0, 0, 0.18f));
  for (float y = 0; y < h; y += 90) c.fill(Capsule{{0, y}, {w, y}, 1.5f}, rgb(0, 0, 0, 0.18f));
  c.fill(Circle{w / 2, h * 0.5f, w * 0.42f}, rgb(255, 220, 150, 0.08f));
}

}  // namespace

bool paintActivities(Canvas& c, const std::string& path, const Catalogue&) {
  if (!startsWith(path, "Image/Huodong/")) return false;
  const std::string name = baseName(path);
  if (name == "duihuan") {
    giftCodeGround(c);
    return true;
  }
  auto it = activityTiles().find(name);
  if (it == activityTiles().end()) return false;
  activityTile(c, it->second, hashText(name));
  return true;
}

}  // namespace artgen
