#include "engine/progress_timer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

ProgressTimer::ProgressTimer() {
  setAnchorPoint({0.5f, 0.5f});
}

std::shared_ptr<ProgressTimer> ProgressTimer::create(const std::shared_ptr<Sprite>& sprite) {
  auto p = std::make_shared<ProgressTimer>();
  p->setSprite(sprite);
  return p;
}

void ProgressTimer::setPercentage(float percent) {
  _percentage = std::clamp(percent, 0.0f, 100.0f);
}

void ProgressTimer::setSprite(const std::shared_ptr<Sprite>& sprite) {
  _sprite = sprite;
  setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::draw(Renderer& renderer, const Transform& world) {
  if (!_sprite || !_sprite->getTexture() || _percentage <= 0) return;
  Texture* texture = _sprite->getDisplayTexture();
  Size size = getContentSize();
  if (size.width <= 0 || size.height <= 0) return;
  Rect rect = texture->isPlaceholder() ? Rect(0, 0, texture->size().width, texture->size().height)
                                       : _sprite->getTextureRect();
  Size ts = texture->size();
  Color4B color(Color3B{static_cast<uint8_t>(getDisplayedColor().r * _sprite->getColor().r / 255),
                        static_cast<uint8_t>(getDisplayedColor().g * _sprite->getColor().g / 255),
                        static_cast<uint8_t>(getDisplayedColor().b * _sprite->getColor().b / 255)},
                static_cast<uint8_t>(getDisplayedOpacity() * _sprite->getOpacity() / 255));
  BlendMode blend = _sprite->getBlendFunc().mode();
  float alpha = _percentage / 100.0f;

  if (_type == Type::BAR) {
    // The shown part as fractions of the sprite, growing from the midpoint.
    float fx = _barChangeRate.x > 0 ? alpha : 1, fy = _barChangeRate.y > 0 ? alpha : 1;
    float mx = std::clamp(_midpoint.x, 0.0f, 1.0f), my = std::clamp(_midpoint.y, 0.0f, 1.0f);
    float x0 = mx - mx * fx, x1 = mx + (1 - mx) * fx;
    float y0 = my - my * fy, y1 = my + (1 - my) * fy;
    Rect local(x0 * size.width, y0 * size.height, (x1 - x0) * size.width, (y1 - y0) * size.height);
    Rect src(rect.minX() + x0 * rect.size.width, rect.minY() + (1 - y1) * rect.size.height,
             (x1 - x0) * rect.size.width, (y1 - y0) * rect.size.height);
    renderer.addQuad(texture, src, world, local, color, blend);
    return;
  }

  // Radial: a fan from the midpoint through the rectangle's corners up to the sweep angle.
  constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
  Vec2 c(_midpoint.x * size.width, _midpoint.y * size.height);
  float sweep = alpha * kTwoPi;
  float dir = _reverse ? -1.0f : 1.0f;
  // Angle measured clockwise from twelve o'clock (anticlockwise when reversed).
  auto angleOf = [&](Vec2 p) {
    float a = std::atan2(dir * (p.x - c.x), p.y - c.y);
    return a < 0 ? a + kTwoPi : a;
  };
  auto pointAt = [&](float a) {
    float dx = dir * std::sin(a), dy = std::cos(a);
    float t = 1e30f;
    if (dx > 1e-7f) t = std::min(t, (size.width - c.x) / dx);
    if (dx < -1e-7f) t = std::min(t, -c.x / dx);
    if (dy > 1e-7f) t = std::min(t, (size.height - c.y) / dy);
    if (dy < -1e-7f) t = std::min(t, -c.y / dy);
    if (t > 1e29f) t = 0;
    return Vec2(c.x + dx * t, c.y + dy * t);
  };
  float stops[6];
  int n = 0;
  stops[n++] = 0;
  float corners[4] = {angleOf({0, 0}), angleOf({size.width, 0}), angleOf({size.width, size.height}),
                      angleOf({0, size.height})};
  std::sort(corners, corners + 4);
  for (float a : corners) {
    if (a > 0 && a < sweep) stops[n++] = a;
  }
  stops[n++] = sweep;
  auto vertex = [&](Vec2 p) {
    float u = (rect.minX() + p.x / size.width * rect.size.width) / ts.width;
    float v = (rect.minY() + (1 - p.y / size.height) * rect.size.height) / ts.height;
    return Vertex{world.apply(p), {u, v}, color};
  };
  _scratch.clear();
  Vertex centre = vertex(c);
  for (int i = 0; i + 1 < n; ++i) {
    _scratch.push_back(centre);
    _scratch.push_back(vertex(pointAt(stops[i])));
    _scratch.push_back(vertex(pointAt(stops[i + 1])));
  }
  renderer.addTriangles(texture, _scratch.data(), _scratch.size(), blend);
}

}  // namespace engine
