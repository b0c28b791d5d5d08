// Pixels the generator paints into: premultiplied float RGBA, shapes given by signed distance
// (negative inside) so every edge is antialiased the same way at any size, and paints that
// give a colour per point (solid, gradients, a deterministic grain).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace artgen {

// A straight (not premultiplied) colour, components 0..1.
struct Col {
  float r = 0, g = 0, b = 0, a = 1;
};
Col rgb(int r, int g, int b, float a = 1);
Col withAlpha(Col c, float a);
Col mix(Col a, Col b, float t);
// k < 1 darkens toward black, k > 1 lightens toward white (k 2 is white).
Col shade(Col c, float k);

struct Vec {
  float x = 0, y = 0;
};
Vec rotate(Vec p, Vec centre, float degrees);

struct Box {
  float x0, y0, x1, y1;
};

enum class Blend : uint8_t { Over, Add, Erase, Multiply };

// --- shapes (pixel space, y down) -------------------------------------------------------------
struct Circle {
  float cx, cy, r;
  float d(float x, float y) const { return std::hypot(x - cx, y - cy) - r; }
  Box bbox() const { return {cx - r, cy - r, cx + r, cy + r}; }
};

struct Ellipse {
  float cx, cy, rx, ry;
  float d(float x, float y) const;
  Box bbox() const { return {cx - rx, cy - ry, cx + rx, cy + ry}; }
};

struct RoundRect {
  float x, y, w, h, r;
  float d(float px, float py) const;
  Box bbox() const { return {x, y, x + w, y + h}; }
};

// A segment with round ends (strokes, limbs, shafts).
struct Capsule {
  Vec a, b;
  float r;
  float d(float x, float y) const;
  Box bbox() const;
};

struct Poly {
  std::vector<Vec> pts;
  float d(float x, float y) const;
  Box bbox() const;
};
Poly star(float cx, float cy, float outer, float inner, int points, float degrees = -90);
Poly regular(float cx, float cy, float r, int sides, float degrees = -90);

// Everything on the side of a line that its normal n points away from (d < 0 there).
struct HalfPlane {
  Vec p, n;  // n of unit length
  float d(float x, float y) const { return (x - p.x) * n.x + (y - p.y) * n.y; }
  Box bbox() const { return {-1e6f, -1e6f, 1e6f, 1e6f}; }
};

// The band of width w around another shape's edge.
template <class S>
struct Stroke {
  S s;
  float w;
  float d(float x, float y) const { return std::fabs(s.d(x, y)) - w / 2; }
  Box bbox() const {
    Box b = s.bbox();
    return {b.x0 - w, b.y0 - w, b.x1 + w, b.y1 + w};
  }
};
template <class S>
Stroke<S> stroke(S s, float w) {
  return {std::move(s), w};
}

template <class A, class B>
struct Minus {
  A a;
  B b;
  float d(float x, float y) const { return std::max(a.d(x, y), -b.d(x, y)); }
  Box bbox() const { return a.bbox(); }
};
template <class A, class B>
Minus<A, B> minus(A a, B b) {
  return {std::move(a), std::move(b)};
}

template <class A, class B>
struct Both {
  A a;
  B b;
  float d(float x, float y) const { return std::max(a.d(x, y), b.d(x, y)); }
  Box bbox() const { return a.bbox(); }
};
template <class A, class B>
Both<A, B> intersect(A a, B b) {
  return {std::move(a), std::move(b)};
}

// A shape turned about a centre.
template <class S>
struct Turned {
  S s;
  Vec c;
  float cs, sn;
  float d(float x, float y) const {
    float dx = x - c.x, dy = y - c.y;
    return s.d(c.x + dx * cs + dy * sn, c.y - dx * sn + dy * cs);
  }
  Box bbox() const {
    Box b = s.bbox();
    float r = 0;
    for (float px : {b.x0, b.x1})
      for (float py : {b.y0, b.y1}) r = std::max(r, std::hypot(px - c.x, py - c.y));
    return {c.x - r, c.y - r, c.x + r, c.y + r};
  }
};
template <class S>
Turned<S> turned(S s, Vec centre, float degrees) {
  float a = degrees * static_cast<float>(M_PI) / 180;
  return {std::move(s), centre, std::cos(a), std::sin(a)};
}

// --- paints -------------------------------------------------------------------------------------
struct Solid {
  Col c;
  Col operator()(float, float) const { return c; }
};
struct Linear {
  Vec p0, p1;
  Col c0, c1;
  Col operator()(float x, float y) const;
};
struct Radial {
  Vec c;
  float r;
  Col c0, c1;
  Col operator()(float x, float y) const;
};

// A repeatable value in [0, 1) for an integer point and a seed (grain, scatter).
float hash01(int x, int y, uint32_t seed);
uint32_t hashText(const std::string& s);
// Smooth value noise in [0, 1] with features about `cell` pixels wide.
float valueNoise(float x, float y, float cell, uint32_t seed);

class Canvas {
 public:
  Canvas(int w, int h);
  int width() const { return _w; }
  int height() const { return _h; }

  void clear(Col c);
  // Composites colour c with coverage `cover` (0..1) onto one pixel.
  void put(int x, int y, Col c, float cover, Blend mode = Blend::Over);

  template <class S, class P>
  void fill(const S& shape, const P& paint, Blend mode = Blend::Over, float opacity = 1) {
    Box b = shape.bbox();
    int x0 = std::max(0, static_cast<int>(std::floor(b.x0 - 1)));
    int y0 = std::max(0, static_cast<int>(std::floor(b.y0 - 1)));
    int x1 = std::min(_w, static_cast<int>(std::ceil(b.x1 + 1)));
    int y1 = std::min(_h, static_cast<int>(std::ceil(b.y1 + 1)));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        float px = x + 0.5f, py = y + 0.5f;
        float cover = std::clamp(0.5f - shape.d(px, py), 0.0f, 1.0f);
        if (cover <= 0) continue;
        put(x, y, paint(px, py), cover * opacity, mode);
      }
    }
  }
  template <class S>
  void fill(const S& shape, Col c, Blend mode = Blend::Over, float opacity = 1) {
    fill(shape, Solid{c}, mode, opacity);
  }
  // Paints every pixel (backgrounds).
  template <class P>
  void paintAll(const P& paint, Blend mode = Blend::Over, float opacity = 1) {
    for (int y = 0; y < _h; ++y)
      for (int x = 0; x < _w; ++x) put(x, y, paint(x + 0.5f, y + 0.5f), opacity, mode);
  }
  // A soft glow: a shape's inside plus a falloff of `radius` pixels outside it.
  template <class S>
  void glow(const S& shape, Col c, float radius, Blend mode = Blend::Add, float opacity = 1) {
    Box b = shape.bbox();
    int x0 = std::max(0, static_cast<int>(std::floor(b.x0 - radius - 1)));
    int y0 = std::max(0, static_cast<int>(std::floor(b.y0 - radius - 1)));
    int x1 = std::min(_w, static_cast<int>(std::ceil(b.x1 + radius + 1)));
    int y1 = std::min(_h, static_cast<int>(std::ceil(b.y1 + radius + 1)));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        float d = shape.d(x + 0.5f, y + 0.5f);
        float k = d <= 0 ? 1.0f : std::max(0.0f, 1.0f - d / radius);
        if (k <= 0) continue;
        put(x, y, c, k * k * opacity, mode);
      }
    }
  }

  // Draws `src` with its top left at (x, y), scaled to w x h (bilinear), at `opacity`.
  void draw(const Canvas& src, float x, float y, float w, float h, float opacity = 1,
            Blend mode = Blend::Over);
  void draw(const Canvas& src, float x, float y, float opacity = 1, Blend mode = Blend::Over) {
    draw(src, x, y, static_cast<float>(src.width()), static_cast<float>(src.height()), opacity,
         mode);
  }
  // Draws `src` turned by `degrees` and scaled by `scale` about its centre, which lands on
  // (cx, cy).
  void drawTurned(const Canvas& src, float cx, float cy, float degrees, float scale = 1,
                  float opacity = 1, Blend mode = Blend::Over);
  // Uses `mask`'s alpha as coverage for `paint`, mask's top left at (x, y).
  template <class P>
  void fillMask(const Canvas& mask, int x, int y, const P& paint, Blend mode = Blend::Over,
                float opacity = 1) {
    for (int my = 0; my < mask.height(); ++my) {
      int ty = y + my;
      if (ty < 0 || ty >= _h) continue;
      for (int mx = 0; mx < mask.width(); ++mx) {
        int tx = x + mx;
        if (tx < 0 || tx >= _w) continue;
        float a = mask.alphaAt(mx, my);
        if (a <= 0) continue;
        put(tx, ty, paint(tx + 0.5f, ty + 0.5f), a * opacity, mode);
      }
    }
  }
  float alphaAt(int x, int y) const { return _px[(static_cast<size_t>(y) * _w + x) * 4 + 3]; }
  // Straight colour of a pixel.
  Col at(int x, int y) const;
  // Multiplies every pixel's alpha (fades a finished picture).
  void scaleAlpha(float k);
  // The bounding box of pixels with alpha above `threshold`; empty (x1 < x0) if none.
  Box opaqueBounds(float threshold = 0.02f) const;

  // 8-bit straight RGBA copy (caller frees).
  SDL_Surface* toSurface() const;
  // Writes PNG, or JPEG (quality 90, no alpha) when the name ends in .jpg; false on failure.
  bool save(const std::string& path) const;

 private:
  // The premultiplied colour at pixel coordinates (u, v) of this picture; false when clear.
  bool sample(float u, float v, float acc[4]) const;
  int _w, _h;
  std::vector<float> _px;  // premultiplied r, g, b, a
};

}  // namespace artgen
