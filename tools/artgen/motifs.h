// The shapes the pictures are built from: the six soldier-kind emblems, the currency icons,
// the small symbols of cards and tiles, and the panels, buttons, badges and stamps of the UI.
// Each draws centred on a point at a size in pixels, so one motif serves a 30-point sheet
// frame and a 320-point portrait alike.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "text.h"

namespace artgen {

// Unit coordinates (-1..1 across `s` pixels of half size) turned by `rot` degrees.
struct U {
  float cx, cy, s, rot = 0;
  Vec p(float x, float y) const;
  float l(float v) const { return v * s; }
  Circle circle(float x, float y, float r) const { return {p(x, y).x, p(x, y).y, r * s}; }
  Capsule cap(float x0, float y0, float x1, float y1, float r) const {
    return {p(x0, y0), p(x1, y1), r * s};
  }
  Turned<RoundRect> rect(float x, float y, float w, float h, float r) const;
  Turned<Ellipse> ellipse(float x, float y, float rx, float ry) const;
  Poly poly(std::initializer_list<Vec> pts) const;
};

// Points along a quadratic curve from a to b (steps + 1 of them), appended to `out`.
void quadPath(Vec a, Vec ctrl, Vec b, int steps, std::vector<Vec>& out);

inline const Col kEdge = rgb(30, 20, 14);

// Fills a shape with a darker edge band: the motif reads on light and dark grounds.
template <class S>
void edged(Canvas& c, const S& shape, Col fill, float edge, Col edgeCol = kEdge) {
  c.fill(Stroke<S>{shape, edge * 2}, edgeCol);
  c.fill(shape, fill);
}

// A vertical sheen over a fill: lighter at the top, darker at the bottom of its box.
template <class S>
void sheened(Canvas& c, const S& shape, Col fill, float edge) {
  Box b = shape.bbox();
  c.fill(Stroke<S>{shape, edge * 2}, kEdge);
  c.fill(shape, Linear{{0, b.y0}, {0, b.y1}, shade(fill, 1.35f), shade(fill, 0.7f)});
}

// --- soldier kinds ---------------------------------------------------------------------------
// The kind's emblem (bow, shield and blade, horse, gourd, flame, talisman) in `fill` with a
// dark edge; `size` is the emblem's full height.
void kindEmblem(Canvas& c, int kind, float cx, float cy, float size, Col fill, float rot = 0);

// --- currencies and item symbols ---------------------------------------------------------------
enum class Symbol {
  Coin,    // 铜板: a round copper coin with a square hole
  Ingot,   // 元宝: a gold boat-shaped ingot
  Points,  // 积分: a violet medal
  Forage,  // 粮草: a sheaf of grain
  Writ,    // 军令: a red command tally
  Star,
  StarEmpty,
  Lock,
  Check,
  Sword,
  Blood,
  Exp,
  Level,
  Deployed,
  Key,
  Chest,
  GiftBox,
  Pouch,
  Gem,
  Scroll,
  Token,  // a recruiting token (令牌)
  Shard,  // a card fragment
  Drum,
  Wine,
  Arrow,
  Plus,
  Envelope,
  Hand,
  Trophy,
  Flag,
};
// A symbol of full height `size`; `tint` colours the symbols that have no colour of their own
// (tokens, gems, chests, scrolls).
void symbol(Canvas& c, Symbol s, float cx, float cy, float size, Col tint = {1, 1, 1, 1});

// --- UI pieces ---------------------------------------------------------------------------------
// A lacquered panel: a dark gradient of `base`, a `trim` edge and studs at the corners.
void lacquerPanel(Canvas& c, float x, float y, float w, float h, float radius, Col base, Col trim);
// A sheet of parchment with a brown edge.
void parchment(Canvas& c, float x, float y, float w, float h, float radius, uint32_t seed);

enum class ButtonState { Normal, Pressed, Disabled };
// A bevelled button face filling the canvas, with its caption.
void buttonFace(Canvas& c, const std::string& caption, Col base, ButtonState state);

// A round or shield-shaped badge with a short text (新, 热, VIP 3, BOSS).
void badge(Canvas& c, const std::string& text, float cx, float cy, float r, Col base);
// An ink stamp: a double ring or frame in `colour` with the text, turned by `rot` degrees.
void stamp(Canvas& c, const std::string& text, float cx, float cy, float size, Col colour,
           float rot = -12);
// A horizontal ribbon with folded-in ends, `inset` from the top and bottom of a w x h box.
Poly ribbonShape(float w, float h, float inset);
// A horizontal title plate with brush text (screen titles, banners).
void titlePlate(Canvas& c, const std::string& text, Col base, Col textColour);

// The brush-like style of names: heavy strokes, a dark edge and a shadow.
TextStyle brushStyle(float size, Col fill, Col edge = {0.12f, 0.08f, 0.05f, 1});

}  // namespace artgen
