// Item icons (Image/Prop/Small and Big): the item's quality as the ground, a symbol of its
// category, and its short name, so that sixty gift packs still read apart.
#include <regex>
#include <vector>

#include "figures.h"
#include "motifs.h"
#include "paint.h"
#include "palette.h"

namespace artgen {

namespace {

bool has(const std::string& s, const char* part) {
  return s.find(part) != std::string::npos;
}

void zongzi(Canvas& c, float cx, float cy, float size) {
  U u{cx, cy, size / 2};
  // A rice dumpling: a plump leaf-wrapped pyramid tied with string.
  std::vector<Vec> pts;
  quadPath({0, -0.8f}, {0.25f, -0.45f}, {0.88f, 0.5f}, 6, pts);
  quadPath({0.88f, 0.5f}, {0, 0.9f}, {-0.88f, 0.5f}, 6, pts);
  quadPath({-0.88f, 0.5f}, {-0.25f, -0.45f}, {0, -0.8f}, 6, pts);
  Poly leaf;
  for (auto& v : pts) leaf.pts.push_back(u.p(v.x, v.y));
  sheened(c, leaf, rgb(110, 170, 70), std::max(1.0f, u.l(0.05f)));
  c.fill(u.cap(0, -0.8f, 0.1f, 0.72f, 0.03f), rgb(70, 120, 50));
  c.fill(u.cap(-0.6f, 0.05f, 0.55f, 0.5f, 0.05f), rgb(236, 214, 160));
  c.fill(u.cap(0.6f, 0.05f, -0.55f, 0.5f, 0.05f), rgb(236, 214, 160));
}

void itemFace(Canvas& c, const Item& it, const Catalogue& cat, float cx, float cy, float size) {
  Col tint = gradeMetal(it.quality);
  switch (it.category) {
    case 1:
      if (it.prop == "Writ")
        symbol(c, Symbol::Writ, cx, cy, size);
      else if (has(it.name, "粽"))
        zongzi(c, cx, cy, size * 0.9f);
      else if (has(it.name, "盒"))
        symbol(c, Symbol::Chest, cx, cy, size * 0.9f, tint);
      else if (it.prop == "Forage")
        symbol(c, Symbol::Forage, cx, cy, size);
      else
        symbol(c, Symbol::Pouch, cx, cy, size * 0.9f, rgb(190, 120, 50));
      break;
    case 2:
      symbol(c, Symbol::Scroll, cx, cy, size * 0.9f, gradeColour(it.quality));
      break;
    case 3:
      symbol(c, Symbol::Token, cx, cy, size * 0.95f, shade(gradeMetal(it.quality), 0.85f));
      break;
    case 4:
    case 5: {
      // Card items and fragments show whom they make: a general's bust or a soldier.
      long long card = it.category == 4 ? it.pid : it.target;
      auto ci = cat.items.find(card);
      if (it.category == 5) symbol(c, Symbol::Shard, cx, cy, size, tint);
      if (ci == cat.items.end()) {
        if (it.category == 5)
          symbol(c, Symbol::Scroll, cx, cy, size * 0.7f, gradeColour(it.quality));
        break;
      }
      const std::string& name = ci->second.name;
      auto dot = name.find("·");
      if (dot != std::string::npos) {
        int kind = 0;
        for (int k = 1; k <= 6 && !kind; ++k)
          for (int g = 1; g <= 5; ++g)
            if (cat.soldierNames[k][g] == name.substr(0, dot)) kind = k;
        soldierFigure(c, std::max(1, kind), ci->second.quality, cx, cy - size * 0.45f, size * 0.9f);
      } else {
        const General* g = nullptr;
        for (auto& gen : cat.generals)
          if (gen.name == name) g = &gen;
        BustLook look{g ? g->kind : 1, ci->second.quality, g ? g->power : "qun",
                      hashText(name + (g ? g->abbr : ""))};
        Canvas bust(static_cast<int>(size), static_cast<int>(size));
        generalBust(bust, look, size / 2, size * 0.38f, size * 0.16f);
        c.draw(bust, cx - size / 2, cy - size / 2);
      }
      break;
    }
    case 6:
      if (it.pid == 6003)
        symbol(c, Symbol::Coin, cx, cy, size);
      else if (it.pid == 6004)
        symbol(c, Symbol::Ingot, cx, cy, size);
      else if (it.pid == 6005)
        symbol(c, Symbol::Points, cx, cy, size);
      else if (has(it.name, "钥匙"))
        symbol(c, Symbol::Key, cx, cy, size, tint);
      else
        symbol(c, Symbol::Token, cx, cy, size * 0.95f, rgb(60, 110, 170));
      break;
    case 7:
      symbol(c, Symbol::Gem, cx, cy, size * 0.85f, gradeColour(it.quality));
      break;
    case 9:
      if (has(it.name, "箱"))
        symbol(c, Symbol::Chest, cx, cy, size * 0.9f, tint);
      else
        symbol(c, Symbol::Pouch, cx, cy, size * 0.9f, rgb(190, 40, 50));
      break;
    case 10:
      symbol(c, Symbol::GiftBox, cx, cy, size * 0.85f,
             mix(gradeColour(it.quality), rgb(200, 40, 40), 0.4f));
      break;
    default:
      symbol(c, Symbol::Gem, cx, cy, size * 0.8f, rgb(150, 150, 150));
      break;
  }
}

void paintItem(Canvas& c, const Item& it, const Catalogue& cat, bool big) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  int q = std::clamp(it.quality, 1, 5);
  RoundRect box{2, 2, w - 4, h - 4, w * 0.14f};
  c.fill(box, Radial{{w / 2, h * 0.38f},
                     w * 0.75f,
                     shade(gradeGround(q), 1.9f),
                     shade(gradeGround(q), 0.75f)});
  bool currency = it.pid >= 6003 && it.pid <= 6005;
  // Every gift pack (a Set item named 礼包) shows one shared picture, so that picture carries
  // no pack's name.
  bool sharedGift = it.category == 10 && has(it.name, "礼包");
  bool named = !currency && !sharedGift && it.name != "-" && !it.name.empty();
  float faceY = named ? h * 0.42f : h * 0.5f;
  itemFace(c, it, cat, w / 2, faceY, (named ? 0.66f : 0.8f) * h);
  c.fill(Stroke<RoundRect>{box, std::max(2.0f, w * 0.03f)}, gradeMetal(q));
  if (named) {
    std::string label = shortName(it.name);
    c.fill(RoundRect{w * 0.06f, h * 0.73f, w * 0.88f, h * 0.22f, h * 0.08f},
           Col{0.05f, 0.03f, 0.02f, 0.7f});
    TextStyle st =
        brushStyle(h * (big ? 0.17f : 0.18f), q == 1 ? rgb(240, 240, 240) : gradeColour(q));
    st.shadow = 0;
    drawText(c, label, w / 2, h * 0.84f, st, w * 0.86f);
  }
}

}  // namespace

bool paintItems(Canvas& c, const std::string& path, const Catalogue& cat) {
  static const std::regex prop(R"(Image/Prop/(Small|Big)/(\d+)\.png)");
  std::smatch m;
  if (!std::regex_match(path, m, prop)) return false;
  auto it = cat.items.find(std::stoll(m[2]));
  if (it == cat.items.end()) return false;
  paintItem(c, it->second, cat, m[1] == "Big");
  return true;
}

}  // namespace artgen
