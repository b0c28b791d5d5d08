// Stable interface: progress timers (bars and radial sweeps over a sprite).
#pragma once

#include <memory>
#include <vector>

#include "engine/node.h"
#include "engine/sprite.h"

namespace engine {

// Shows part of a sprite by percentage 0-100.
// Bar: grows from `midpoint` along the axes whose `barChangeRate` is 1; midpoint (0, y) with
// rate (1, 0) grows from the left, (1, y) from the right, (x, 0) with rate (0, 1) from the
// bottom. Radial: sweeps clockwise from twelve o'clock around `midpoint`, anticlockwise when
// reversed.
class ProgressTimer : public Node {
 public:
  enum class Type : uint8_t { RADIAL, BAR };
  static std::shared_ptr<ProgressTimer> create(const std::shared_ptr<Sprite>& sprite);
  ProgressTimer();
  const char* kindName() const override { return "ProgressTimer"; }

  void setType(Type type) { _type = type; }
  Type getType() const { return _type; }
  void setPercentage(float percent);
  float getPercentage() const { return _percentage; }
  void setMidpoint(Vec2 midpoint) { _midpoint = midpoint; }
  Vec2 getMidpoint() const { return _midpoint; }
  void setBarChangeRate(Vec2 rate) { _barChangeRate = rate; }
  Vec2 getBarChangeRate() const { return _barChangeRate; }
  void setReverseDirection(bool reverse) { _reverse = reverse; }
  bool isReverseDirection() const { return _reverse; }
  void setSprite(const std::shared_ptr<Sprite>& sprite);
  const std::shared_ptr<Sprite>& getSprite() const { return _sprite; }

  void draw(Renderer& renderer, const Transform& world) override;

 private:
  std::shared_ptr<Sprite> _sprite;
  Type _type = Type::RADIAL;
  float _percentage = 0;
  Vec2 _midpoint{0.5f, 0.5f};
  Vec2 _barChangeRate{1, 1};
  bool _reverse = false;
  std::vector<Vertex> _scratch;
};

}  // namespace engine
