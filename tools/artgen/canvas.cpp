/*
 * Holds float RGBA pictures in memory, with the distance functions, gradients, noise and colour
 * helpers needed to paint them, and turns them into image files. Pixels are stored premultiplied,
 * meaning colour already multiplied by alpha, and clear, put, sample and scaleAlpha all keep to
 * that form. Both draw methods walk the target pixels, fetch a source colour through sample,
 * divide its alpha out and hand it to put, which does the clipping and blending. Straight colour
 * comes back only on the way out, in at and toSurface, and save writes what toSurface builds.
 */
#include "canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

namespace artgen {

Col rgb(int r, int g, int b, float a) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

Col withAlpha(Col c, float a) {
  c.a = a;
  return c;
}

Col mix(Col a, Col b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Col shade(Col c, float k) {
  if (k <= 1) return {c.r * k, c.g * k, c.b * k, c.a};
  float t = std::min(1.0f, k - 1);
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

// With y growing downwards, positive degrees turn clockwise on screen: (1, 0) about the origin by
// 90 becomes (0, 1).
Vec rotate(Vec p, Vec c, float degrees) {
  float a = degrees * static_cast<float>(M_PI) / 180;
  float cs = std::cos(a), sn = std::sin(a);
  float dx = p.x - c.x, dy = p.y - c.y;
  return {c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs};
}

float Ellipse::d(float x, float y) const {
  // Distance in the unit circle's space, scaled back by the smaller radius: exact on the axes
  // and close enough elsewhere for a one-pixel edge.
  float nx = (x - cx) / rx, ny = (y - cy) / ry;
  return (std::sqrt(nx * nx + ny * ny) - 1) * std::min(rx, ry);
}

// Signed distance, negative inside. The radius is held to half the shorter side, so a 10 by 4 box
// with r = 5 uses 2 and its centre yields -2.
float RoundRect::d(float px, float py) const {
  float rr = std::min({r, w / 2, h / 2});
  float qx = std::fabs(px - (x + w / 2)) - (w / 2 - rr);
  float qy = std::fabs(py - (y + h / 2)) - (h / 2 - rr);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - rr;
}

// Distance to the nearest point of the segment a-b, less the radius. The clamp makes the round
// ends, and when both ends coincide t = 0 leaves a plain circle.
float Capsule::d(float x, float y) const {
  float vx = b.x - a.x, vy = b.y - a.y;
  float wx = x - a.x, wy = y - a.y;
  float len2 = vx * vx + vy * vy;
  float t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.0f, 1.0f) : 0;
  return std::hypot(wx - vx * t, wy - vy * t) - r;
}

Box Capsule::bbox() const {
  return {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
          std::max(a.y, b.y) + r};
}

// Distance to the nearest edge, negative inside by the even-odd rule. Fewer than three points
// enclose nothing, so every position counts as far outside.
float Poly::d(float x, float y) const {
  size_t n = pts.size();
  if (n < 3) return 1e9f;
  float best = 1e18f;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    Vec a = pts[j], b = pts[i];
    float ex = b.x - a.x, ey = b.y - a.y;
    float wx = x - a.x, wy = y - a.y;
    float len2 = ex * ex + ey * ey;
    float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0;
    float dx = wx - ex * t, dy = wy - ey * t;
    best = std::min(best, dx * dx + dy * dy);
    // One end counts as strictly below y and the other not, so a corner shared by two edges isn't
    // counted twice, and horizontal edges are skipped before the division by their zero height.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  float dist = std::sqrt(best);
  return inside ? -dist : dist;
}

// Without points the box stays inverted, x0 greater than x1.
Box Poly::bbox() const {
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (auto& p : pts) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

// Corners alternate between outer and inner radius, starting with a tip at the given angle: five
// points give ten corners 36 degrees apart, and -90 turns the first tip up.
Poly star(float cx, float cy, float outer, float inner, int points, float degrees) {
  Poly p;
  for (int i = 0; i < points * 2; ++i) {
    float a = (degrees + i * 180.0f / points) * static_cast<float>(M_PI) / 180;
    float r = i % 2 ? inner : outer;
    p.pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

Poly regular(float cx, float cy, float r, int sides, float degrees) {
  Poly p;
  for (int i = 0; i < sides; ++i) {
    float a = (degrees + i * 360.0f / sides) * static_cast<float>(M_PI) / 180;
    p.pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

Col Linear::operator()(float x, float y) const {
  float vx = p1.x - p0.x, vy = p1.y - p0.y;
  float len2 = vx * vx + vy * vy;
  float t = len2 > 0 ? std::clamp(((x - p0.x) * vx + (y - p0.y) * vy) / len2, 0.0f, 1.0f) : 0;
  return mix(c0, c1, t);
}

Col Radial::operator()(float x, float y) const {
  float t = r > 0 ? std::clamp(std::hypot(x - c.x, y - c.y) / r, 0.0f, 1.0f) : 0;
  return mix(c0, c1, t);
}

// Unsigned arithmetic wraps, so negative coordinates work too. The low 24 bits fit a float
// exactly, which keeps the result below 1.
float hash01(int x, int y, uint32_t seed) {
  uint32_t h = seed ^ 0x9e3779b9u;
  h ^= static_cast<uint32_t>(x) * 0x85ebca6bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xc2b2ae35u;
  h *= 0x27d4eb2fu;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

// 32-bit FNV-1a. Reading bytes as unsigned gives the same hash whether or not plain char is
// signed.
uint32_t hashText(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

float valueNoise(float x, float y, float cell, uint32_t seed) {
  float fx = x / cell, fy = y / cell;
  // A plain cast would round towards zero and make the cells either side of 0 share a corner;
  // floor keeps tx and ty in range for negative coordinates.
  int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  float tx = fx - ix, ty = fy - iy;
  // Smoothstep flattens the slope at cell borders, hiding the grid in the blend.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
  float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Sizes below 1 become 1, so a canvas always has a pixel; it starts fully clear.
Canvas::Canvas(int w, int h) : _w(std::max(1, w)), _h(std::max(1, h)) {
  _px.assign(static_cast<size_t>(_w) * _h * 4, 0.0f);
}

void Canvas::clear(Col c) {
  for (size_t i = 0; i < _px.size(); i += 4) {
    _px[i] = c.r * c.a;
    _px[i + 1] = c.g * c.a;
    _px[i + 2] = c.b * c.a;
    _px[i + 3] = c.a;
  }
}

// Pixels outside are dropped. Opaque red at cover 0.5 over a clear pixel stores (0.5, 0, 0, 0.5),
// which at reads back as pure red with alpha 0.5.
void Canvas::put(int x, int y, Col c, float cover, Blend mode) {
  if (x < 0 || y < 0 || x >= _w || y >= _h) return;
  float* p = &_px[(static_cast<size_t>(y) * _w + x) * 4];
  float a = std::clamp(c.a * cover, 0.0f, 1.0f);
  switch (mode) {
    case Blend::Over:
      p[0] = c.r * a + p[0] * (1 - a);
      p[1] = c.g * a + p[1] * (1 - a);
      p[2] = c.b * a + p[2] * (1 - a);
      p[3] = a + p[3] * (1 - a);
      break;
    case Blend::Add:
      // Light added over what is there; on a clear pixel it leaves a glow that still blends
      // when the picture is drawn additively or over a dark ground.
      p[0] = std::min(1.0f, p[0] + c.r * a);
      p[1] = std::min(1.0f, p[1] + c.g * a);
      p[2] = std::min(1.0f, p[2] + c.b * a);
      // Alpha grows by the brightest channel, so black adds nothing and the stored colour doesn't
      // outgrow its alpha.
      p[3] = std::min(1.0f, p[3] + a * std::max({c.r, c.g, c.b}));
      break;
    case Blend::Erase:
      for (int i = 0; i < 4; ++i) p[i] *= (1 - a);
      break;
    case Blend::Multiply:
      // Alpha is left alone, so clear pixels stay clear.
      p[0] *= 1 - a + a * c.r;
      p[1] *= 1 - a + a * c.g;
      p[2] *= 1 - a + a * c.b;
      break;
  }
}

// Unlike put, this has no bounds check: x and y must lie inside the canvas.
Col Canvas::at(int x, int y) const {
  const float* p = &_px[(static_cast<size_t>(y) * _w + x) * 4];
  if (p[3] <= 0) return {0, 0, 0, 0};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

bool Canvas::sample(float u, float v, float acc[4]) const {
  // Bilinear, premultiplied, clear outside the picture.
  int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
  float fu = u - iu, fv = v - iv;
  acc[0] = acc[1] = acc[2] = acc[3] = 0;
  for (int k = 0; k < 4; ++k) {
    int su = iu + (k & 1), sv = iv + (k >> 1);
    // Neighbours outside add nothing yet keep their weight, which fades the picture's edges.
    if (su < 0 || sv < 0 || su >= _w || sv >= _h) continue;
    float wgt = ((k & 1) ? fu : 1 - fu) * ((k >> 1) ? fv : 1 - fv);
    const float* p = &_px[(static_cast<size_t>(sv) * _w + su) * 4];
    for (int i = 0; i < 4; ++i) acc[i] += p[i] * wgt;
  }
  // True only with some alpha, so callers may divide by acc[3].
  return acc[3] > 0;
}

void Canvas::draw(const Canvas& src, float x, float y, float w, float h, float opacity,
                  Blend mode) {
  if (w <= 0 || h <= 0) return;
  int x0 = std::max(0, static_cast<int>(std::floor(x)));
  int y0 = std::max(0, static_cast<int>(std::floor(y)));
  int x1 = std::min(_w, static_cast<int>(std::ceil(x + w)));
  int y1 = std::min(_h, static_cast<int>(std::ceil(y + h)));
  float sx = src._w / w, sy = src._h / h;
  for (int ty = y0; ty < y1; ++ty) {
    for (int tx = x0; tx < x1; ++tx) {
      // Sample the source at the target pixel's centre (bilinear, premultiplied).
      float u = (tx + 0.5f - x) * sx - 0.5f, v = (ty + 0.5f - y) * sy - 0.5f;
      float acc[4];
      if (!src.sample(u, v, acc)) continue;
      Col c{acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], 1};
      put(tx, ty, c, acc[3] * opacity, mode);
    }
  }
}

void Canvas::drawTurned(const Canvas& src, float cx, float cy, float degrees, float scale,
                        float opacity, Blend mode) {
  if (scale <= 0) return;
  float a = degrees * static_cast<float>(M_PI) / 180;
  float cs = std::cos(a), sn = std::sin(a);
  float hw = src._w / 2.0f, hh = src._h / 2.0f;
  // Half the scaled diagonal reaches the corners at any angle.
  float r = std::hypot(hw, hh) * scale;
  int x0 = std::max(0, static_cast<int>(std::floor(cx - r)));
  int y0 = std::max(0, static_cast<int>(std::floor(cy - r)));
  int x1 = std::min(_w, static_cast<int>(std::ceil(cx + r)));
  int y1 = std::min(_h, static_cast<int>(std::ceil(cy + r)));
  for (int ty = y0; ty < y1; ++ty) {
    for (int tx = x0; tx < x1; ++tx) {
      float dx = (tx + 0.5f - cx) / scale, dy = (ty + 0.5f - cy) / scale;
      // Turns the target offset backwards into the source, so each target pixel gets a value and
      // no holes appear.
      float u = dx * cs + dy * sn + hw - 0.5f, v = -dx * sn + dy * cs + hh - 0.5f;
      float acc[4];
      if (!src.sample(u, v, acc)) continue;
      put(tx, ty, {acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], 1}, acc[3] * opacity, mode);
    }
  }
}

void Canvas::scaleAlpha(float k) {
  // Colour must shrink along with alpha because it is premultiplied.
  for (auto& v : _px) v *= k;
}

// The far edges are exclusive: a lone pixel at (3, 5) gives 3, 5, 4, 6. If nothing exceeds the
// threshold, the box comes back inverted, with x1 and y1 at 0.
Box Canvas::opaqueBounds(float threshold) const {
  Box b{static_cast<float>(_w), static_cast<float>(_h), 0, 0};
  for (int y = 0; y < _h; ++y) {
    for (int x = 0; x < _w; ++x) {
      if (alphaAt(x, y) <= threshold) continue;
      b.x0 = std::min(b.x0, static_cast<float>(x));
      b.y0 = std::min(b.y0, static_cast<float>(y));
      b.x1 = std::max(b.x1, static_cast<float>(x + 1));
      b.y1 = std::max(b.y1, static_cast<float>(y + 1));
    }
  }
  return b;
}

// The caller owns the surface and must free it; null means SDL couldn't create it.
SDL_Surface* Canvas::toSurface() const {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, _w, _h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int y = 0; y < _h; ++y) {
    // Rows are stepped by pitch, as SDL may pad them beyond four bytes a pixel.
    auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < _w; ++x) {
      const float* p = &_px[(static_cast<size_t>(y) * _w + x) * 4];
      float a = std::clamp(p[3], 0.0f, 1.0f);
      auto to8 = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
      };
      row[x * 4 + 0] = a > 0 ? to8(p[0] / a) : 0;
      row[x * 4 + 1] = a > 0 ? to8(p[1] / a) : 0;
      row[x * 4 + 2] = a > 0 ? to8(p[2] / a) : 0;
      row[x * 4 + 3] = to8(a);
    }
  }
  return s;
}

bool Canvas::save(const std::string& path) const {
  std::error_code ec;
  // Passing ec stops this from throwing; a folder that couldn't be made shows up as a failed write
  // below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  SDL_Surface* s = toSurface();
  if (!s) return false;
  bool ok;
  // Only a lowercase ".jpg" ending selects JPEG, which carries no alpha; any other name gets PNG
  // data.
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0) {
    ok = IMG_SaveJPG(s, path.c_str(), 90) == 0;
  } else {
    ok = IMG_SavePNG(s, path.c_str()) == 0;
  }
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace artgen
