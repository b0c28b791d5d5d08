#include "motifs.h"

#include <vector>

#include "palette.h"

namespace artgen {

Vec U::p(float x, float y) const {
  Vec v{cx + x * s, cy + y * s};
  return rot == 0 ? v : rotate(v, {cx, cy}, rot);
}

Turned<RoundRect> U::rect(float x, float y, float w, float h, float r) const {
  Vec c = p(x + w / 2, y + h / 2);
  RoundRect rr{c.x - w * s / 2, c.y - h * s / 2, w * s, h * s, r * s};
  return turned(rr, c, rot);
}

Turned<Ellipse> U::ellipse(float x, float y, float rx, float ry) const {
  Vec c = p(x, y);
  return turned(Ellipse{c.x, c.y, rx * s, ry * s}, c, rot);
}

Poly U::poly(std::initializer_list<Vec> pts) const {
  Poly out;
  for (auto& v : pts) out.pts.push_back(p(v.x, v.y));
  return out;
}

void quadPath(Vec a, Vec ctrl, Vec b, int steps, std::vector<Vec>& out) {
  for (int i = 0; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps;
    float u = 1 - t;
    out.push_back({u * u * a.x + 2 * u * t * ctrl.x + t * t * b.x,
                   u * u * a.y + 2 * u * t * ctrl.y + t * t * b.y});
  }
}

namespace {

void bow(Canvas& c, const U& u, Col fill) {
  float e = std::max(1.0f, u.l(0.05f));
  // The limb: a band of a circle, cut to the left of the string.
  Vec centre = u.p(0.27f, 0);
  Vec n0 = u.p(-0.1f, 0), n1 = u.p(0.9f, 0);
  float nl = std::hypot(n1.x - n0.x, n1.y - n0.y);
  HalfPlane left{n0, {(n1.x - n0.x) / nl, (n1.y - n0.y) / nl}};
  auto limb = intersect(Stroke<Circle>{Circle{centre.x, centre.y, u.l(1.02f)}, u.l(0.17f)}, left);
  c.fill(Stroke<decltype(limb)>{limb, e * 2}, kEdge);
  c.fill(limb, Linear{u.p(-0.8f, -1), u.p(-0.8f, 1), shade(fill, 1.3f), shade(fill, 0.75f)});
  // The string, drawn to the arrow's nock.
  Col str = rgb(240, 232, 210);
  c.fill(u.cap(-0.12f, -0.93f, 0.42f, 0, 0.035f), str);
  c.fill(u.cap(-0.12f, 0.93f, 0.42f, 0, 0.035f), str);
  // The arrow.
  Col shaft = rgb(226, 204, 160);
  edged(c, u.cap(-0.75f, 0, 0.62f, 0, 0.05f), shaft, e * 0.6f);
  edged(c, u.poly({{0.98f, 0}, {0.6f, -0.2f}, {0.68f, 0}, {0.6f, 0.2f}}), rgb(210, 214, 222),
        e * 0.6f);
  edged(c, u.poly({{0.42f, 0}, {0.2f, -0.2f}, {0.32f, -0.2f}, {0.52f, 0}}), rgb(200, 60, 40),
        e * 0.5f);
  edged(c, u.poly({{0.42f, 0}, {0.2f, 0.2f}, {0.32f, 0.2f}, {0.52f, 0}}), rgb(200, 60, 40),
        e * 0.5f);
}

void shield(Canvas& c, const U& u, Col fill) {
  float e = std::max(1.0f, u.l(0.05f));
  // A blade behind the shield, corner to corner.
  edged(c, u.cap(-0.85f, 0.85f, 0.78f, -0.78f, 0.07f), rgb(222, 226, 232), e * 0.7f);
  edged(c, u.poly({{0.78f, -0.78f}, {0.98f, -0.98f}, {0.7f, -0.86f}}), rgb(222, 226, 232),
        e * 0.7f);
  edged(c, u.cap(-0.55f, 0.35f, -0.35f, 0.55f, 0.08f), rgb(170, 130, 60), e * 0.6f);
  std::vector<Vec> pts;
  pts.push_back({-0.68f, -0.78f});
  pts.push_back({0.68f, -0.78f});
  quadPath({0.68f, -0.1f}, {0.62f, 0.55f}, {0, 0.96f}, 8, pts);
  quadPath({0, 0.96f}, {-0.62f, 0.55f}, {-0.68f, -0.1f}, 8, pts);
  Poly sh;
  for (auto& v : pts) sh.pts.push_back(u.p(v.x, v.y));
  sheened(c, sh, fill, e);
  // Rim and boss.
  Poly inner;
  for (auto& v : pts) inner.pts.push_back(u.p(v.x * 0.78f, -0.05f + (v.y + 0.05f) * 0.8f));
  c.fill(Stroke<Poly>{inner, u.l(0.06f)}, shade(fill, 1.5f), Blend::Over, 0.8f);
  edged(c, u.circle(0, -0.05f, 0.2f), rgb(230, 190, 80), e * 0.6f);
}

void horse(Canvas& c, const U& u, Col fill) {
  float e = std::max(1.0f, u.l(0.05f));
  Poly head = u.poly({{0.02f, -0.98f},
                      {0.2f, -0.66f},
                      {0.5f, -0.45f},
                      {0.72f, -0.05f},
                      {0.82f, 0.45f},
                      {0.78f, 0.96f},
                      {0.02f, 0.96f},
                      {0.05f, 0.55f},
                      {-0.15f, 0.34f},
                      {-0.5f, 0.3f},
                      {-0.78f, 0.36f},
                      {-0.95f, 0.2f},
                      {-0.9f, 0.0f},
                      {-0.55f, -0.38f},
                      {-0.22f, -0.62f},
                      {-0.2f, -0.9f},
                      {-0.06f, -0.7f}});
  sheened(c, head, fill, e);
  // The mane along the neck.
  Col mane = shade(fill, 0.45f);
  for (int i = 0; i < 5; ++i) {
    float t = i / 4.0f;
    float x = 0.18f + 0.6f * t, y = -0.62f + 1.3f * t;
    c.fill(u.cap(x, y, x + 0.22f, y + 0.08f, 0.09f), mane);
  }
  c.fill(u.circle(-0.38f, -0.22f, 0.08f), kEdge);
  c.fill(u.circle(-0.36f, -0.24f, 0.03f), rgb(255, 255, 255));
  c.fill(u.circle(-0.8f, 0.12f, 0.05f), kEdge);
  // A bridle strap.
  c.fill(u.cap(-0.62f, -0.15f, -0.2f, 0.3f, 0.04f), rgb(180, 40, 30));
}

void gourd(Canvas& c, const U& u, Col fill) {
  float e = std::max(1.0f, u.l(0.05f));
  Circle top = u.circle(0, -0.36f, 0.3f), bottom = u.circle(0, 0.38f, 0.52f);
  c.fill(u.cap(0, -0.86f, 0.1f, -0.6f, 0.07f), rgb(110, 70, 30));
  c.fill(Stroke<Circle>{top, e * 2}, kEdge);
  c.fill(Stroke<Circle>{bottom, e * 2}, kEdge);
  Box b{top.cx - bottom.r, top.cy - top.r, top.cx + bottom.r, bottom.cy + bottom.r};
  Linear sheen{{0, b.y0}, {0, b.y1}, shade(fill, 1.4f), shade(fill, 0.7f)};
  c.fill(top, sheen);
  c.fill(bottom, sheen);
  c.fill(u.rect(-0.2f, -0.14f, 0.4f, 0.14f, 0.05f), rgb(200, 40, 36));
  c.fill(u.cap(0.12f, -0.07f, 0.38f, 0.26f, 0.06f), rgb(200, 40, 36));
  c.fill(u.ellipse(0.22f, -0.85f, 0.2f, 0.09f), rgb(80, 150, 60));
  c.fill(u.ellipse(-0.16f, 0.22f, 0.1f, 0.18f), rgb(255, 255, 255), Blend::Over, 0.35f);
}

void flame(Canvas& c, const U& u, Col fill) {
  float e = std::max(1.0f, u.l(0.05f));
  auto tongue = [&](float k, float dx, float dy) {
    std::vector<Vec> pts;
    quadPath({0, -0.98f}, {0.2f, -0.45f}, {0.58f, 0.05f}, 6, pts);
    quadPath({0.58f, 0.05f}, {0.7f, 0.85f}, {0, 0.95f}, 6, pts);
    quadPath({0, 0.95f}, {-0.7f, 0.85f}, {-0.58f, 0.05f}, 6, pts);
    quadPath({-0.58f, 0.05f}, {-0.35f, -0.25f}, {-0.22f, -0.62f}, 4, pts);
    quadPath({-0.22f, -0.62f}, {-0.05f, -0.45f}, {0, -0.98f}, 4, pts);
    Poly p;
    for (auto& v : pts) p.pts.push_back(u.p(dx + v.x * k, dy + (v.y - 0.95f) * k + 0.95f));
    return p;
  };
  Poly outer = tongue(1, 0, 0);
  c.fill(Stroke<Poly>{outer, e * 2}, kEdge);
  Box b = outer.bbox();
  c.fill(outer, Linear{{0, b.y0}, {0, b.y1}, shade(fill, 1.2f), shade(fill, 0.8f)});
  Poly mid = tongue(0.62f, 0.02f, 0);
  c.fill(mid, Linear{{0, b.y0}, {0, b.y1}, rgb(255, 220, 90), rgb(255, 150, 40)});
  Poly core = tongue(0.3f, 0.02f, 0);
  c.fill(core, rgb(255, 250, 220));
}

void talisman(Canvas& c, const U& u, Col fill) {
  float e = std::max(1.0f, u.l(0.05f));
  auto paper = u.rect(-0.46f, -0.92f, 0.92f, 1.7f, 0.06f);
  edged(c, paper, rgb(240, 214, 120), e);
  c.fill(Stroke<Turned<RoundRect>>{u.rect(-0.36f, -0.82f, 0.72f, 1.5f, 0.03f), u.l(0.05f)}, fill);
  TextStyle st;
  st.size = u.l(0.95f);
  st.fill = fill;
  st.weight = u.l(0.04f);
  Vec at = u.p(0, -0.05f);
  drawText(c, "符", at.x, at.y, st);
  c.fill(u.cap(0, 0.8f, 0, 0.98f, 0.05f), fill);
  c.fill(u.circle(0, 0.98f, 0.08f), fill);
}

}  // namespace

void kindEmblem(Canvas& c, int kind, float cx, float cy, float size, Col fill, float rot) {
  U u{cx, cy, size / 2, rot};
  switch (kind) {
    case 1:
      bow(c, u, fill);
      break;
    case 2:
      shield(c, u, fill);
      break;
    case 3:
      horse(c, u, fill);
      break;
    case 4:
      gourd(c, u, fill);
      break;
    case 5:
      flame(c, u, fill);
      break;
    default:
      talisman(c, u, fill);
      break;
  }
}

namespace {

void coin(Canvas& c, const U& u) {
  float e = std::max(1.0f, u.l(0.05f));
  Col copper = rgb(206, 132, 58);
  Circle disc = u.circle(0, 0, 0.92f);
  c.fill(Stroke<Circle>{disc, e * 2}, kEdge);
  c.fill(disc, Radial{u.p(-0.3f, -0.35f), u.l(1.4f), shade(copper, 1.45f), shade(copper, 0.7f)});
  c.fill(Stroke<Circle>{u.circle(0, 0, 0.72f), u.l(0.07f)}, shade(copper, 0.6f));
  auto hole = u.rect(-0.26f, -0.26f, 0.52f, 0.52f, 0.04f);
  c.fill(Stroke<decltype(hole)>{hole, u.l(0.12f)}, shade(copper, 0.6f));
  c.fill(hole, Solid{{0, 0, 0, 1}}, Blend::Erase);
}

void ingot(Canvas& c, const U& u) {
  float e = std::max(1.0f, u.l(0.05f));
  Col gold = rgb(250, 196, 40);
  std::vector<Vec> pts;
  quadPath({-0.98f, -0.32f}, {-0.7f, 0.78f}, {0, 0.72f}, 8, pts);
  quadPath({0, 0.72f}, {0.7f, 0.78f}, {0.98f, -0.32f}, 8, pts);
  quadPath({0.98f, -0.32f}, {0.5f, 0.05f}, {0, 0.05f}, 6, pts);
  quadPath({0, 0.05f}, {-0.5f, 0.05f}, {-0.98f, -0.32f}, 6, pts);
  Poly boat;
  for (auto& v : pts) boat.pts.push_back(u.p(v.x, v.y + 0.1f));
  Circle dome = u.circle(0, -0.05f, 0.42f);
  c.fill(Stroke<Circle>{dome, e * 2}, kEdge);
  c.fill(dome, Radial{u.p(-0.15f, -0.3f), u.l(0.7f), rgb(255, 250, 200), shade(gold, 0.8f)});
  c.fill(Stroke<Poly>{boat, e * 2}, kEdge);
  c.fill(boat, Linear{u.p(0, 0), u.p(0, 0.85f), shade(gold, 1.3f), shade(gold, 0.65f)});
  c.fill(u.ellipse(-0.45f, 0.32f, 0.2f, 0.08f), rgb(255, 255, 230), Blend::Over, 0.6f);
}

void medal(Canvas& c, const U& u) {
  float e = std::max(1.0f, u.l(0.05f));
  Col violet = rgb(140, 90, 220);
  c.fill(u.poly({{-0.45f, -0.98f}, {-0.05f, -0.98f}, {0.15f, -0.3f}, {-0.2f, -0.3f}}),
         rgb(200, 50, 50));
  c.fill(u.poly({{0.45f, -0.98f}, {0.05f, -0.98f}, {-0.15f, -0.3f}, {0.2f, -0.3f}}),
         rgb(60, 90, 200));
  Poly body = regular(u.p(0, 0.25f).x, u.p(0, 0.25f).y, u.l(0.7f), 8, -90 + 22.5f);
  sheened(c, body, violet, e);
  Vec sc = u.p(0, 0.25f);
  Poly st = star(sc.x, sc.y, u.l(0.48f), u.l(0.2f), 5);
  c.fill(st, Linear{u.p(0, -0.2f), u.p(0, 0.7f), rgb(255, 244, 180), rgb(240, 180, 40)});
}

void grain(Canvas& c, const U& u) {
  float e = std::max(1.0f, u.l(0.04f));
  Col stalk = rgb(196, 160, 60), ear = rgb(236, 196, 70);
  for (int i = -2; i <= 2; ++i) {
    float a = i * 0.22f;
    float tx = std::sin(a) * 1.0f, ty = -std::cos(a) * 0.95f;
    edged(c, u.cap(0, 0.92f, tx * 0.7f, ty * 0.55f + 0.1f, 0.04f), stalk, e * 0.5f);
    for (int k = 0; k < 4; ++k) {
      float t = 0.45f + k * 0.16f;
      float x = tx * t * 0.8f, y = 0.92f + (ty * 0.7f - 0.92f) * t;
      edged(c, u.ellipse(x - 0.07f, y, 0.07f, 0.12f), ear, e * 0.4f);
      edged(c, u.ellipse(x + 0.07f, y, 0.07f, 0.12f), ear, e * 0.4f);
    }
  }
  edged(c, u.rect(-0.3f, 0.3f, 0.6f, 0.16f, 0.05f), rgb(60, 130, 60), e * 0.6f);
}

void tally(Canvas& c, const U& u, const char* glyph, Col base) {
  float e = std::max(1.0f, u.l(0.05f));
  auto plate = u.rect(-0.6f, -0.9f, 1.2f, 1.6f, 0.18f);
  sheened(c, plate, base, e);
  c.fill(Stroke<Turned<RoundRect>>{u.rect(-0.48f, -0.78f, 0.96f, 1.36f, 0.12f), u.l(0.06f)},
         rgb(246, 204, 90));
  TextStyle st;
  st.size = u.l(0.95f);
  st.fill = rgb(255, 226, 120);
  st.weight = u.l(0.03f);
  st.outline = kEdge;
  st.outlineWidth = std::max(1.0f, u.l(0.03f));
  Vec at = u.p(0, -0.1f);
  drawText(c, glyph, at.x, at.y, st);
  c.fill(u.cap(0, 0.7f, 0, 0.95f, 0.05f), rgb(220, 40, 40));
  c.fill(u.ellipse(0, 0.98f, 0.12f, 0.07f), rgb(220, 40, 40));
}

void starSymbol(Canvas& c, const U& u, bool filled) {
  float e = std::max(1.0f, u.l(0.06f));
  Vec ctr = u.p(0, 0.06f);
  Poly st = star(ctr.x, ctr.y, u.l(0.98f), u.l(0.42f), 5, -90 + u.rot);
  if (filled) {
    c.fill(Stroke<Poly>{st, e * 2}, rgb(120, 60, 10));
    c.fill(st, Linear{u.p(0, -1), u.p(0, 1), rgb(255, 248, 170), rgb(246, 160, 20)});
    Poly in = star(ctr.x, ctr.y - u.l(0.05f), u.l(0.45f), u.l(0.2f), 5, -90 + u.rot);
    c.fill(in, rgb(255, 255, 230), Blend::Over, 0.6f);
  } else {
    c.fill(Stroke<Poly>{st, e * 2}, rgb(30, 30, 34));
    c.fill(st, rgb(90, 90, 96));
  }
}

void lock(Canvas& c, const U& u) {
  float e = std::max(1.0f, u.l(0.06f));
  c.fill(Stroke<Stroke<Turned<RoundRect>>>{{u.rect(-0.4f, -0.9f, 0.8f, 1.1f, 0.4f), u.l(0.16f)},
                                           e * 2},
         kEdge);
  c.fill(Stroke<Turned<RoundRect>>{u.rect(-0.4f, -0.9f, 0.8f, 1.1f, 0.4f), u.l(0.16f)},
         rgb(200, 204, 212));
  auto body = u.rect(-0.7f, -0.15f, 1.4f, 1.1f, 0.14f);
  sheened(c, body, rgb(236, 180, 50), e);
  c.fill(u.circle(0, 0.28f, 0.14f), kEdge);
  c.fill(u.cap(0, 0.3f, 0, 0.62f, 0.07f), kEdge);
}

void check(Canvas& c, const U& u) {
  Col g = rgb(80, 220, 60);
  c.fill(u.cap(-0.75f, 0.05f, -0.22f, 0.6f, 0.2f), kEdge);
  c.fill(u.cap(-0.22f, 0.6f, 0.8f, -0.7f, 0.2f), kEdge);
  c.fill(u.cap(-0.75f, 0.05f, -0.22f, 0.6f, 0.13f), g);
  c.fill(u.cap(-0.22f, 0.6f, 0.8f, -0.7f, 0.13f), g);
}

void sword(Canvas& c, const U& u) {
  float e = std::max(1.0f, u.l(0.05f));
  U d = u;
  d.rot += 45;
  edged(c, d.poly({{0, -0.98f}, {0.13f, -0.8f}, {0.13f, 0.42f}, {-0.13f, 0.42f}, {-0.13f, -0.8f}}),
        rgb(226, 232, 240), e);
  c.fill(d.cap(0, -0.78f, 0, 0.38f, 0.025f), rgb(150, 160, 176));
  edged(c, d.cap(-0.42f, 0.48f, 0.42f, 0.48f, 0.08f), rgb(236, 180, 50), e * 0.8f);
  edged(c, d.cap(0, 0.5f, 0, 0.85f, 0.07f), rgb(120, 70, 40), e * 0.8f);
  edged(c, d.circle(0, 0.92f, 0.09f), rgb(236, 180, 50), e * 0.8f);
}

void blood(Canvas& c, const U& u) {
  float e = std::max(1.0f, u.l(0.06f));
  std::vector<Vec> pts;
  quadPath({0, -0.98f}, {0.3f, -0.45f}, {0.62f, 0.2f}, 6, pts);
  quadPath({0.62f, 0.2f}, {0.7f, 0.95f}, {0, 0.95f}, 6, pts);
  quadPath({0, 0.95f}, {-0.7f, 0.95f}, {-0.62f, 0.2f}, 6, pts);
  quadPath({-0.62f, 0.2f}, {-0.3f, -0.45f}, {0, -0.98f}, 6, pts);
  Poly drop;
  for (auto& v : pts) drop.pts.push_back(u.p(v.x, v.y));
  sheened(c, drop, rgb(220, 30, 40), e);
  c.fill(u.ellipse(-0.25f, 0.35f, 0.12f, 0.22f), rgb(255, 200, 200), Blend::Over, 0.7f);
}

void textDisc(Canvas& c, const U& u, const char* text, Col base, float textScale = 0.95f) {
  float e = std::max(1.0f, u.l(0.06f));
  Circle d = u.circle(0, 0, 0.92f);
  c.fill(Stroke<Circle>{d, e * 2}, kEdge);
  c.fill(d, Radial{u.p(-0.3f, -0.35f), u.l(1.5f), shade(base, 1.4f), shade(base, 0.7f)});
  c.fill(Stroke<Circle>{u.circle(0, 0, 0.75f), u.l(0.06f)}, shade(base, 1.6f), Blend::Over, 0.7f);
  TextStyle st;
  st.size = u.l(textScale);
  st.fill = rgb(255, 255, 255);
  st.outline = kEdge;
  st.outlineWidth = std::max(1.0f, u.l(0.05f));
  drawText(c, text, u.cx, u.cy, st, u.l(1.6f));
}

void key(Canvas& c, const U& u, Col tint) {
  float e = std::max(1.0f, u.l(0.05f));
  U d = u;
  d.rot += -40;
  Col metal = tint;
  c.fill(Stroke<Stroke<Circle>>{{d.circle(0, -0.5f, 0.35f), d.l(0.16f)}, e * 2}, kEdge);
  c.fill(Stroke<Circle>{d.circle(0, -0.5f, 0.35f), d.l(0.16f)}, metal);
  edged(c, d.rect(-0.08f, -0.15f, 0.16f, 1.1f, 0.04f), metal, e);
  edged(c, d.rect(0.05f, 0.55f, 0.3f, 0.14f, 0.03f), metal, e);
  edged(c, d.rect(0.05f, 0.78f, 0.22f, 0.14f, 0.03f), metal, e);
}

void chest(Canvas& c, const U& u, Col tint) {
  float e = std::max(1.0f, u.l(0.05f));
  Col wood = rgb(150, 86, 40);
  auto body = u.rect(-0.9f, -0.1f, 1.8f, 0.95f, 0.08f);
  sheened(c, body, wood, e);
  std::vector<Vec> pts;
  pts.push_back({-0.9f, -0.1f});
  quadPath({-0.9f, -0.35f}, {0, -1.05f}, {0.9f, -0.35f}, 10, pts);
  pts.push_back({0.9f, -0.1f});
  Poly lid;
  for (auto& v : pts) lid.pts.push_back(u.p(v.x, v.y));
  sheened(c, lid, shade(wood, 1.1f), e);
  for (float x : {-0.55f, 0.55f}) c.fill(u.rect(x - 0.09f, -0.7f, 0.18f, 1.55f, 0.03f), tint);
  edged(c, u.rect(-0.16f, -0.2f, 0.32f, 0.36f, 0.06f), tint, e * 0.8f);
  c.fill(u.circle(0, -0.04f, 0.06f), kEdge);
}

void giftBox(Canvas& c, const U& u, Col tint) {
  float e = std::max(1.0f, u.l(0.05f));
  auto body = u.rect(-0.78f, -0.3f, 1.56f, 1.2f, 0.08f);
  sheened(c, body, tint, e);
  auto lid = u.rect(-0.9f, -0.5f, 1.8f, 0.32f, 0.06f);
  sheened(c, lid, shade(tint, 1.1f), e);
  Col ribbon = rgb(250, 210, 70);
  c.fill(u.rect(-0.13f, -0.5f, 0.26f, 1.4f, 0), ribbon);
  c.fill(u.ellipse(-0.32f, -0.68f, 0.3f, 0.16f), ribbon);
  c.fill(u.ellipse(0.32f, -0.68f, 0.3f, 0.16f), ribbon);
  c.fill(u.circle(0, -0.62f, 0.12f), shade(ribbon, 0.8f));
}

void pouch(Canvas& c, const U& u, Col tint) {
  float e = std::max(1.0f, u.l(0.05f));
  std::vector<Vec> pts;
  quadPath({-0.3f, -0.45f}, {-1.0f, 0.1f}, {-0.7f, 0.8f}, 8, pts);
  quadPath({-0.7f, 0.8f}, {0, 1.05f}, {0.7f, 0.8f}, 8, pts);
  quadPath({0.7f, 0.8f}, {1.0f, 0.1f}, {0.3f, -0.45f}, 8, pts);
  Poly bag;
  for (auto& v : pts) bag.pts.push_back(u.p(v.x, v.y));
  sheened(c, bag, tint, e);
  edged(c, u.poly({{-0.3f, -0.45f}, {-0.5f, -0.92f}, {0, -0.7f}, {0.5f, -0.92f}, {0.3f, -0.45f}}),
        shade(tint, 1.2f), e);
  c.fill(u.rect(-0.4f, -0.52f, 0.8f, 0.14f, 0.05f), rgb(250, 210, 70));
  // Brocade: a few golden rounds.
  for (auto [x, y] : {std::pair{-0.35f, 0.3f}, {0.35f, 0.3f}, {0.0f, 0.6f}, {0.0f, 0.05f}})
    c.fill(Stroke<Circle>{u.circle(x, y, 0.12f), u.l(0.04f)}, rgb(250, 210, 70));
}

void gem(Canvas& c, const U& u, Col tint) {
  float e = std::max(1.0f, u.l(0.05f));
  Poly g = u.poly({{-0.55f, -0.6f}, {0.55f, -0.6f}, {0.9f, -0.15f}, {0, 0.95f}, {-0.9f, -0.15f}});
  sheened(c, g, tint, e);
  c.fill(u.poly({{-0.55f, -0.6f}, {0.55f, -0.6f}, {0.3f, -0.15f}, {-0.3f, -0.15f}}),
         shade(tint, 1.5f), Blend::Over, 0.8f);
  c.fill(u.poly({{-0.3f, -0.15f}, {0.3f, -0.15f}, {0, 0.95f}}), shade(tint, 1.2f), Blend::Over,
         0.5f);
}

void scroll(Canvas& c, const U& u, Col tint) {
  float e = std::max(1.0f, u.l(0.05f));
  // Bamboo slips tied together.
  Col bamboo = rgb(218, 190, 120);
  for (int i = 0; i < 5; ++i) {
    float x = -0.64f + i * 0.32f;
    edged(c, u.rect(x - 0.13f, -0.85f, 0.26f, 1.7f, 0.08f), shade(bamboo, 1.0f - 0.04f * (i % 2)),
          e * 0.7f);
    c.fill(u.cap(x, -0.6f, x, 0.6f, 0.02f), shade(bamboo, 0.6f), Blend::Over, 0.6f);
  }
  c.fill(u.rect(-0.85f, -0.5f, 1.7f, 0.12f, 0.03f), tint);
  c.fill(u.rect(-0.85f, 0.38f, 1.7f, 0.12f, 0.03f), tint);
}

void shard(Canvas& c, const U& u, Col tint) {
  float e = std::max(1.0f, u.l(0.05f));
  Poly p = u.poly({{-0.7f, -0.9f},
                   {0.5f, -0.9f},
                   {0.2f, -0.35f},
                   {0.7f, 0.05f},
                   {0.25f, 0.45f},
                   {0.55f, 0.92f},
                   {-0.7f, 0.92f}});
  sheened(c, p, tint, e);
  c.fill(Stroke<Poly>{u.poly({{-0.55f, -0.75f},
                              {0.3f, -0.75f},
                              {0.05f, -0.35f},
                              {0.5f, 0.05f},
                              {0.1f, 0.45f},
                              {0.35f, 0.78f},
                              {-0.55f, 0.78f}}),
                      u.l(0.05f)},
         shade(tint, 1.6f), Blend::Over, 0.8f);
}

void drum(Canvas& c, const U& u) {
  float e = std::max(1.0f, u.l(0.05f));
  auto body = u.rect(-0.75f, -0.45f, 1.5f, 1.0f, 0.2f);
  sheened(c, body, rgb(180, 40, 36), e);
  edged(c, u.ellipse(0, -0.45f, 0.75f, 0.25f), rgb(236, 214, 170), e);
  for (float x : {-0.5f, -0.17f, 0.17f, 0.5f}) c.fill(u.circle(x, 0.1f, 0.06f), rgb(250, 210, 70));
  edged(c, u.cap(-0.2f, -0.95f, 0.35f, -0.45f, 0.06f), rgb(120, 70, 40), e * 0.6f);
}

void wine(Canvas& c, const U& u) {
  float e = std::max(1.0f, u.l(0.05f));
  std::vector<Vec> pts;
  pts.push_back({-0.3f, -0.6f});
  quadPath({-0.3f, -0.45f}, {-1.0f, -0.3f}, {-0.6f, 0.9f}, 8, pts);
  pts.push_back({0.6f, 0.9f});
  quadPath({0.6f, 0.9f}, {1.0f, -0.3f}, {0.3f, -0.45f}, 8, pts);
  pts.push_back({0.3f, -0.6f});
  Poly jar;
  for (auto& v : pts) jar.pts.push_back(u.p(v.x, v.y));
  sheened(c, jar, rgb(120, 80, 50), e);
  edged(c, u.rect(-0.38f, -0.85f, 0.76f, 0.28f, 0.06f), rgb(200, 60, 40), e);
  c.fill(u.rect(-0.42f, -0.15f, 0.84f, 0.62f, 0.04f), rgb(236, 206, 140));
  TextStyle st;
  st.size = u.l(0.55f);
  st.fill = rgb(40, 20, 10);
  drawText(c, "酒", u.p(0, 0.16f).x, u.p(0, 0.16f).y, st);
}

void arrowSymbol(Canvas& c, const U& u) {
  float e = std::max(1.0f, u.l(0.06f));
  Poly a = u.poly({{-0.85f, -0.28f},
                   {0.1f, -0.28f},
                   {0.1f, -0.7f},
                   {0.92f, 0},
                   {0.1f, 0.7f},
                   {0.1f, 0.28f},
                   {-0.85f, 0.28f}});
  sheened(c, a, rgb(120, 220, 70), e);
}

void plus(Canvas& c, const U& u) {
  textDisc(c, u, "", rgb(60, 170, 70));
  c.fill(u.cap(-0.45f, 0, 0.45f, 0, 0.11f), rgb(255, 255, 255));
  c.fill(u.cap(0, -0.45f, 0, 0.45f, 0.11f), rgb(255, 255, 255));
}

void envelope(Canvas& c, const U& u, Col tint) {
  float e = std::max(1.0f, u.l(0.05f));
  auto body = u.rect(-0.9f, -0.6f, 1.8f, 1.2f, 0.08f);
  sheened(c, body, tint, e);
  c.fill(Stroke<Poly>{u.poly({{-0.85f, -0.55f}, {0, 0.12f}, {0.85f, -0.55f}}), u.l(0.07f)},
         shade(tint, 0.6f));
  edged(c, u.circle(0, 0.1f, 0.18f), rgb(200, 40, 36), e * 0.7f);
}

void hand(Canvas& c, const U& u) {
  float e = std::max(1.0f, u.l(0.05f));
  Col skin = rgb(250, 222, 190);
  edged(c, u.rect(-0.12f, -0.98f, 0.3f, 1.1f, 0.15f), skin, e);
  for (int i = 0; i < 3; ++i)
    edged(c, u.rect(0.18f + i * 0.22f - 0.05f, -0.2f + i * 0.06f, 0.24f, 0.55f, 0.12f), skin, e);
  edged(c, u.rect(-0.45f, -0.05f, 1.2f, 0.95f, 0.35f), skin, e);
  edged(c, u.cap(-0.5f, 0.25f, -0.2f, 0.05f, 0.13f), skin, e);
  c.fill(u.rect(-0.5f, 0.72f, 1.3f, 0.28f, 0.06f), rgb(60, 110, 200));
}

void trophy(Canvas& c, const U& u) {
  float e = std::max(1.0f, u.l(0.05f));
  Col gold = rgb(246, 190, 40);
  std::vector<Vec> pts;
  pts.push_back({-0.6f, -0.85f});
  pts.push_back({0.6f, -0.85f});
  quadPath({0.6f, -0.85f}, {0.6f, 0.1f}, {0.1f, 0.25f}, 6, pts);
  quadPath({-0.1f, 0.25f}, {-0.6f, 0.1f}, {-0.6f, -0.85f}, 6, pts);
  Poly cup;
  for (auto& v : pts) cup.pts.push_back(u.p(v.x, v.y));
  sheened(c, cup, gold, e);
  c.fill(Stroke<Circle>{u.circle(-0.62f, -0.45f, 0.25f), u.l(0.1f)}, gold);
  c.fill(Stroke<Circle>{u.circle(0.62f, -0.45f, 0.25f), u.l(0.1f)}, gold);
  edged(c, u.rect(-0.1f, 0.2f, 0.2f, 0.45f, 0), gold, e);
  edged(c, u.rect(-0.45f, 0.62f, 0.9f, 0.3f, 0.06f), shade(gold, 0.8f), e);
}

void flag(Canvas& c, const U& u, Col tint) {
  float e = std::max(1.0f, u.l(0.05f));
  edged(c, u.cap(-0.6f, -0.95f, -0.6f, 0.95f, 0.06f), rgb(120, 80, 40), e);
  Poly f =
      u.poly({{-0.55f, -0.85f}, {0.8f, -0.7f}, {0.55f, -0.25f}, {0.85f, 0.2f}, {-0.55f, 0.1f}});
  sheened(c, f, tint, e);
}

}  // namespace

void symbol(Canvas& c, Symbol s, float cx, float cy, float size, Col tint) {
  U u{cx, cy, size / 2};
  switch (s) {
    case Symbol::Coin:
      coin(c, u);
      break;
    case Symbol::Ingot:
      ingot(c, u);
      break;
    case Symbol::Points:
      medal(c, u);
      break;
    case Symbol::Forage:
      grain(c, u);
      break;
    case Symbol::Writ:
      tally(c, u, "令", rgb(186, 40, 34));
      break;
    case Symbol::Star:
      starSymbol(c, u, true);
      break;
    case Symbol::StarEmpty:
      starSymbol(c, u, false);
      break;
    case Symbol::Lock:
      lock(c, u);
      break;
    case Symbol::Check:
      check(c, u);
      break;
    case Symbol::Sword:
      sword(c, u);
      break;
    case Symbol::Blood:
      blood(c, u);
      break;
    case Symbol::Exp:
      textDisc(c, u, "经", rgb(110, 70, 200), 1.0f);
      break;
    case Symbol::Level:
      textDisc(c, u, "LV", rgb(40, 120, 200), 0.8f);
      break;
    case Symbol::Deployed:
      textDisc(c, u, "战", rgb(200, 40, 36), 1.0f);
      break;
    case Symbol::Key:
      key(c, u, tint);
      break;
    case Symbol::Chest:
      chest(c, u, tint);
      break;
    case Symbol::GiftBox:
      giftBox(c, u, tint);
      break;
    case Symbol::Pouch:
      pouch(c, u, tint);
      break;
    case Symbol::Gem:
      gem(c, u, tint);
      break;
    case Symbol::Scroll:
      scroll(c, u, tint);
      break;
    case Symbol::Token:
      tally(c, u, "令", tint);
      break;
    case Symbol::Shard:
      shard(c, u, tint);
      break;
    case Symbol::Drum:
      drum(c, u);
      break;
    case Symbol::Wine:
      wine(c, u);
      break;
    case Symbol::Arrow:
      arrowSymbol(c, u);
      break;
    case Symbol::Plus:
      plus(c, u);
      break;
    case Symbol::Envelope:
      envelope(c, u, tint);
      break;
    case Symbol::Hand:
      hand(c, u);
      break;
    case Symbol::Trophy:
      trophy(c, u);
      break;
    case Symbol::Flag:
      flag(c, u, tint);
      break;
  }
}

// --- UI pieces ---------------------------------------------------------------------------------

void lacquerPanel(Canvas& c, float x, float y, float w, float h, float radius, Col base, Col trim) {
  float t = std::max(2.0f, std::min(w, h) * 0.018f);
  RoundRect outer{x, y, w, h, radius};
  c.fill(outer, kEdge);
  RoundRect body{x + t * 0.5f, y + t * 0.5f, w - t, h - t, radius - t * 0.5f};
  c.fill(body, Linear{{0, y}, {0, y + h}, shade(base, 1.25f), shade(base, 0.7f)});
  c.fill(
      Stroke<RoundRect>{RoundRect{x + t * 1.5f, y + t * 1.5f, w - t * 3, h - t * 3, radius - t}, t},
      Linear{{0, y}, {0, y + h}, shade(trim, 1.3f), shade(trim, 0.75f)});
  c.fill(Stroke<RoundRect>{RoundRect{x + t * 3.5f, y + t * 3.5f, w - t * 7, h - t * 7,
                                     std::max(0.0f, radius - t * 3)},
                           std::max(1.0f, t * 0.35f)},
         trim, Blend::Over, 0.5f);
  float stud = t * 1.6f;
  for (float sx : {x + t * 2.2f, x + w - t * 2.2f})
    for (float sy : {y + t * 2.2f, y + h - t * 2.2f}) {
      c.fill(Circle{sx, sy, stud}, kEdge);
      c.fill(
          Circle{sx, sy, stud * 0.75f},
          Radial{{sx - stud * 0.3f, sy - stud * 0.3f}, stud, shade(trim, 1.6f), shade(trim, 0.8f)});
    }
}

void parchment(Canvas& c, float x, float y, float w, float h, float radius, uint32_t seed) {
  float t = std::max(2.0f, std::min(w, h) * 0.015f);
  RoundRect outer{x, y, w, h, radius};
  c.fill(outer, rgb(92, 58, 30));
  RoundRect body{x + t, y + t, w - 2 * t, h - 2 * t, std::max(0.0f, radius - t)};
  Col light = rgb(240, 226, 192), dark = rgb(214, 190, 146);
  c.fill(body, [&](float px, float py) {
    float n = valueNoise(px, py, 40, seed) * 0.6f + valueNoise(px, py, 9, seed + 7) * 0.4f;
    float edge = std::clamp(-body.d(px, py) / (std::min(w, h) * 0.25f), 0.0f, 1.0f);
    return mix(dark, light, std::clamp(0.35f + 0.5f * n * edge + 0.3f * edge, 0.0f, 1.0f));
  });
  c.fill(Stroke<RoundRect>{RoundRect{x + t * 3, y + t * 3, w - 6 * t, h - 6 * t,
                                     std::max(0.0f, radius - 3 * t)},
                           std::max(1.0f, t * 0.5f)},
         rgb(150, 100, 50), Blend::Over, 0.7f);
}

void buttonFace(Canvas& c, const std::string& caption, Col base, ButtonState state) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  float r = h * 0.3f;
  float down = state == ButtonState::Pressed ? h * 0.04f : 0;
  if (state == ButtonState::Disabled) base = mix(rgb(120, 120, 120), base, 0.15f);
  float k = state == ButtonState::Pressed ? 0.72f : state == ButtonState::Disabled ? 0.8f : 1.0f;
  base = shade(base, k);
  // Drop: the lip under the face, gone when pressed.
  c.fill(RoundRect{1, 3, w - 2, h - 4, r}, kEdge);
  RoundRect face{2, 2 + down, w - 4, h - 6 - down * 0.5f, r - 1};
  if (state != ButtonState::Pressed)
    c.fill(RoundRect{2, 5, w - 4, h - 7, r - 1}, shade(base, 0.5f));
  c.fill(face, Linear{{0, face.y}, {0, face.y + face.h}, shade(base, 1.3f), shade(base, 0.78f)});
  if (state != ButtonState::Pressed) {
    RoundRect gloss{6, 5 + down, w - 12, (h - 8) * 0.42f, r * 0.8f};
    c.fill(gloss, Linear{{0, gloss.y}, {0, gloss.y + gloss.h}, {1, 1, 1, 0.45f}, {1, 1, 1, 0.05f}});
  }
  c.fill(Stroke<RoundRect>{RoundRect{4, 4 + down, w - 8, h - 10 - down * 0.5f, r - 3}, 1.5f},
         shade(base, 1.6f), Blend::Over, state == ButtonState::Disabled ? 0.3f : 0.6f);
  TextStyle st;
  st.size = h * 0.44f;
  st.fill = state == ButtonState::Disabled ? rgb(200, 200, 200) : rgb(255, 252, 236);
  st.weight = st.size * 0.04f;
  st.outline = state == ButtonState::Disabled ? rgb(60, 60, 60) : brown();
  st.outlineWidth = std::max(1.5f, h * 0.03f);
  st.shadow = state == ButtonState::Pressed ? 0 : h * 0.03f;
  drawText(c, caption, w / 2, face.y + face.h / 2, st, w - r * 1.2f);
}

void badge(Canvas& c, const std::string& text, float cx, float cy, float r, Col base) {
  float e = std::max(1.0f, r * 0.08f);
  Circle d{cx, cy, r};
  c.fill(Circle{cx, cy, r + e}, kEdge);
  c.fill(d,
         Radial{{cx - r * 0.3f, cy - r * 0.4f}, r * 1.6f, shade(base, 1.45f), shade(base, 0.7f)});
  c.fill(Stroke<Circle>{Circle{cx, cy, r * 0.82f}, r * 0.07f}, shade(base, 1.7f), Blend::Over,
         0.7f);
  TextStyle st;
  st.size = r * (characters(text).size() > 1 ? 0.8f : 1.15f);
  st.fill = rgb(255, 255, 255);
  st.weight = r * 0.03f;
  st.outline = kEdge;
  st.outlineWidth = std::max(1.0f, r * 0.07f);
  drawText(c, text, cx, cy, st, r * 1.7f);
}

void stamp(Canvas& c, const std::string& text, float cx, float cy, float size, Col colour,
           float rot) {
  // A round seal: a double ring with the text across it.
  int n = std::max<int>(1, static_cast<int>(characters(text).size()));
  int side = static_cast<int>(size) + 8;
  Canvas s(side, side);
  float r = size / 2, t = std::max(2.0f, size * 0.06f);
  float mid = side / 2.0f;
  s.fill(Stroke<Circle>{Circle{mid, mid, r - t / 2}, t}, colour);
  s.fill(Stroke<Circle>{Circle{mid, mid, r - t * 2.2f}, t * 0.45f}, colour);
  TextStyle st;
  st.size = n <= 1 ? size * 0.56f : n == 2 ? size * 0.4f : size * 0.3f;
  st.fill = colour;
  st.weight = st.size * 0.06f;
  // A band behind the text, as seals carry it.
  if (n > 2)
    s.fill(RoundRect{mid - r * 0.95f, mid - st.size * 0.62f, r * 1.9f, st.size * 1.24f, 3},
           shade(colour, 1.05f));
  if (n > 2) st.fill = rgb(255, 244, 230);
  drawText(s, text, mid, mid, st, r * 1.8f);
  // Ink that did not take: a few pale specks.
  uint32_t seed = hashText(text);
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (hash01(x / 2, y / 2, seed) > 0.95f) s.put(x, y, {0, 0, 0, 1}, 0.35f, Blend::Erase);
  c.drawTurned(s, cx, cy, rot);
}

Poly ribbonShape(float w, float h, float inset) {
  float f = std::min(w * 0.05f, h);  // how deep the ends fold in
  float y0 = inset, y1 = h - inset;
  return Poly{{{0, y0 + f * 0.3f},
               {w * 0.12f, y0},
               {w * 0.88f, y0},
               {w, y0 + f * 0.3f},
               {w - f, h / 2},
               {w, y1 - f * 0.3f},
               {w * 0.88f, y1},
               {w * 0.12f, y1},
               {0, y1 - f * 0.3f},
               {f, h / 2}}};
}

void titlePlate(Canvas& c, const std::string& text, Col base, Col textColour) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(ribbonShape(w, h, h * 0.05f), kEdge);
  Poly inner = ribbonShape(w, h, h * 0.1f);
  c.fill(inner, Linear{{0, 0}, {0, h}, shade(base, 1.3f), shade(base, 0.7f)});
  c.fill(Stroke<RoundRect>{RoundRect{w * 0.14f, h * 0.18f, w * 0.72f, h * 0.64f, h * 0.1f}, 1.5f},
         rgb(250, 210, 90), Blend::Over, 0.6f);
  drawText(c, text, w / 2, h / 2, brushStyle(h * 0.56f, textColour), w * 0.7f);
}

TextStyle brushStyle(float size, Col fill, Col edge) {
  TextStyle st;
  st.size = size;
  st.fill = shade(fill, 1.15f);
  st.fill2 = shade(fill, 0.85f);
  st.weight = std::max(1.0f, size * 0.06f);
  st.outline = edge;
  st.outlineWidth = std::max(1.0f, size * 0.07f);
  st.shadow = std::max(1.0f, size * 0.06f);
  st.shadowAlpha = 0.45f;
  return st;
}

}  // namespace artgen
