// Particle emitters: programmatic (with the "sun" and "fire" presets) or read from a particle
// file (the usual plist keys, or the same keys as a JSON object).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace engine {

// Colour components 0..1 (larger values are clamped when drawn).
struct Color4F {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color4F() = default;
  constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color4F&) const = default;
};

class ParticleSystem : public Node {
 public:
  enum class Mode : uint8_t { GRAVITY, RADIUS };
  // FREE: particles stay where they were born when the emitter moves; RELATIVE/GROUPED: they
  // move with it.
  enum class PositionType : uint8_t { FREE, RELATIVE, GROUPED };
  static constexpr float kDurationInfinity = -1;
  static constexpr float kStartSizeEqualToEndSize = -1;

  static std::shared_ptr<ParticleSystem> create(int totalParticles = 100);
  static std::shared_ptr<ParticleSystem> createSun();
  static std::shared_ptr<ParticleSystem> createFire();
  // The most particles a particle file may ask for (its "maxParticles").
  static constexpr int kMaxFileParticles = 10000;
  // A missing or malformed file, or one with a number its field cannot hold (a count beyond
  // kMaxFileParticles, a value beyond +-1e9, a fraction for a whole number), logs a warning
  // naming the file and the key and gives an emitter that emits nothing.
  static std::shared_ptr<ParticleSystem> createWithFile(const std::string& path);
  ParticleSystem();
  const char* kindName() const override { return "ParticleSystem"; }

  // --- emission ---
  void setTotalParticles(int total);
  int getTotalParticles() const { return _total; }
  void setDuration(float seconds) { _duration = seconds; }
  float getDuration() const { return _duration; }
  void setEmissionRate(float perSecond) { _rate = perSecond; }
  float getEmissionRate() const { return _rate; }
  void setLife(float seconds) { _life = seconds; }
  float getLife() const { return _life; }
  void setLifeVar(float seconds) { _lifeVar = seconds; }
  float getLifeVar() const { return _lifeVar; }
  void setPosVar(Vec2 variance) { _posVar = variance; }
  Vec2 getPosVar() const { return _posVar; }
  void setSourcePosition(Vec2 position) { _source = position; }
  void setAngle(float degrees) { _angle = degrees; }
  void setAngleVar(float degrees) { _angleVar = degrees; }

  // --- gravity mode ---
  void setEmitterMode(Mode mode) { _mode = mode; }
  Mode getEmitterMode() const { return _mode; }
  void setGravity(Vec2 gravity) { _gravity = gravity; }
  Vec2 getGravity() const { return _gravity; }
  void setSpeed(float speed) { _speed = speed; }
  float getSpeed() const { return _speed; }
  void setSpeedVar(float speed) { _speedVar = speed; }
  void setRadialAccel(float a) { _radialAccel = a; }
  void setTangentialAccel(float a) { _tangentialAccel = a; }
  // --- radius mode ---
  void setStartRadius(float r) { _startRadius = r; }
  void setEndRadius(float r) { _endRadius = r; }
  void setRotatePerSecond(float degrees) { _rotatePerSecond = degrees; }

  // --- look ---
  void setStartColor(Color4F c) { _startColor = c; }
  Color4F getStartColor() const { return _startColor; }
  void setStartColorVar(Color4F c) { _startColorVar = c; }
  void setEndColor(Color4F c) { _endColor = c; }
  Color4F getEndColor() const { return _endColor; }
  void setEndColorVar(Color4F c) { _endColorVar = c; }
  void setStartSize(float s) { _startSize = s; }
  float getStartSize() const { return _startSize; }
  void setStartSizeVar(float s) { _startSizeVar = s; }
  // kStartSizeEqualToEndSize keeps each particle at its start size.
  void setEndSize(float s) { _endSize = s; }
  float getEndSize() const { return _endSize; }
  void setEndSizeVar(float s) { _endSizeVar = s; }
  void setTexture(std::shared_ptr<Texture> texture) { _texture = std::move(texture); }
  void setTexture(const std::string& path);
  void setBlendAdditive(bool additive) {
    _blend = additive ? BlendMode::Additive : BlendMode::Alpha;
  }
  bool isBlendAdditive() const { return _blend == BlendMode::Additive; }
  void setBlendFunc(BlendFunc blend) { _blend = blend.mode(); }
  void setPositionType(PositionType type) { _positionType = type; }
  PositionType getPositionType() const { return _positionType; }

  // --- life cycle ---
  // Stops emitting; live particles finish their lives.
  void stopSystem();
  // Starts over: no particles, emitting, duration from now.
  void resetSystem();
  bool isActive() const { return _active; }
  int getParticleCount() const {
    const_cast<ParticleSystem*>(this)->catchUp();
    return static_cast<int>(_particles.size());
  }
  // Removes the emitter from its parent once it has stopped and its last particle died.
  void setAutoRemoveOnFinish(bool on) { _autoRemove = on; }
  bool isAutoRemoveOnFinish() const { return _autoRemove; }

  // Advances the simulation by `dt` game seconds (the frame does this while running).
  void update(double dt);
  // Runs the simulation deferred over skipped frames (done before drawing and before any
  // question about the particles): only the last stretch that live particles can have seen
  // is simulated, in 1/60 s steps.
  void catchUp();
  void onEnter() override;
  void draw(Renderer& renderer, const Transform& world) override;

 private:
  struct Particle {
    Vec2 pos, startPos, dir;
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0, timeToLive = 0;
    float radialAccel = 0, tangentialAccel = 0;
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
  };
  float random11();  // -1..1
  void addParticle();
  void scheduleTimers();
  void onFrame(double dt);
  // The longest life a particle can have.
  float maxLife() const { return std::max(0.0f, _life + std::abs(_lifeVar)); }

  int _total = 100;
  float _duration = kDurationInfinity;
  float _rate = 10;
  float _life = 1, _lifeVar = 0;
  Vec2 _posVar, _source;
  float _angle = 90, _angleVar = 0;
  Mode _mode = Mode::GRAVITY;
  Vec2 _gravity;
  float _speed = 0, _speedVar = 0, _radialAccel = 0, _tangentialAccel = 0;
  float _startRadius = 0, _endRadius = 0, _rotatePerSecond = 0;
  Color4F _startColor{1, 1, 1, 1}, _startColorVar{0, 0, 0, 0};
  Color4F _endColor{1, 1, 1, 0}, _endColorVar{0, 0, 0, 0};
  float _startSize = 16, _startSizeVar = 0, _endSize = kStartSizeEqualToEndSize, _endSizeVar = 0;
  std::shared_ptr<Texture> _texture;
  BlendMode _blend = BlendMode::Additive;
  PositionType _positionType = PositionType::FREE;
  bool _active = true, _autoRemove = false;
  double _elapsed = 0, _emitCounter = 0;
  // Game seconds of skipped frames not simulated yet, and the time left to the last
  // particle's death as of the last simulation (for the removal of a finished emitter).
  double _pending = 0, _lastDeath = 0;
  std::vector<Particle> _particles;
  std::vector<Vertex> _vertices;
  uint64_t _seed;
  TimerHandle _updateTimer = 0, _durationTimer = 0;
};

// The soft round dot particles use when no texture is given.
std::shared_ptr<Texture> defaultParticleTexture();

}  // namespace engine
