#include "engine/particle.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>

#include "engine/file_utils.h"
#include "engine/json_numbers.h"
#include "engine/json_reader.h"
#include "engine/log.h"
#include "engine/scheduler.h"

namespace engine {

namespace {

uint64_t nextSeed() {
  static uint64_t counter = 0x9e3779b97f4a7c15ull;
  counter += 0x9e3779b97f4a7c15ull;
  return counter;
}

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// The keys and values of a plist's top-level dict (numbers, strings, booleans).
std::map<std::string, std::string> readPlist(const std::string& text) {
  std::map<std::string, std::string> out;
  static const std::regex entry(
      R"(<key>\s*([^<]*?)\s*</key>\s*(?:<(real|integer|string)>([^<]*)</\2>|<(true|false)\s*/>|<(string)\s*/>))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), entry);
       it != std::sregex_iterator(); ++it) {
    const auto& m = *it;
    if (m[4].matched) {
      out[m[1]] = m[4] == "true" ? "1" : "0";
    } else if (m[5].matched) {
      out[m[1]] = "";
    } else {
      out[m[1]] = m[3];
    }
  }
  return out;
}

std::map<std::string, std::string> readJsonKeys(const std::string& text) {
  std::map<std::string, std::string> out;
  auto j = json_reader::parse(text);
  if (!j.is_object()) throw std::runtime_error("not an object");
  for (auto& [k, v] : j.items()) {
    if (v.is_string()) {
      out[k] = v.get<std::string>();
    } else if (v.is_boolean()) {
      out[k] = v.get<bool>() ? "1" : "0";
    } else if (v.is_number()) {
      out[k] = v.dump();  // the shortest text that reads back as the same number
    }
  }
  return out;
}

}  // namespace

std::shared_ptr<Texture> defaultParticleTexture() {
  static std::shared_ptr<Texture> texture = Texture::generated({32, 32}, []() -> SDL_Surface* {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        float dx = (x + 0.5f - 16) / 16, dy = (y + 0.5f - 16) / 16;
        float d = std::sqrt(dx * dx + dy * dy);
        float a = std::clamp(1 - d, 0.0f, 1.0f);
        uint8_t* p = px + y * s->pitch + x * 4;
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(a * a * 255);
      }
    }
    return s;
  });
  return texture;
}

std::shared_ptr<ParticleSystem> ParticleSystem::create(int totalParticles) {
  auto p = makeNode<ParticleSystem>();
  p->setTotalParticles(totalParticles);
  return p;
}

ParticleSystem::ParticleSystem() : _seed(nextSeed()) {
  _texture = defaultParticleTexture();
}

std::shared_ptr<ParticleSystem> ParticleSystem::createSun() {
  auto p = create(350);
  p->_duration = kDurationInfinity;
  p->_gravity = {0, 0};
  p->_angle = 90;
  p->_angleVar = 360;
  p->_speed = 20;
  p->_speedVar = 5;
  p->_life = 1;
  p->_lifeVar = 0.5f;
  p->_startSize = 30;
  p->_startSizeVar = 10;
  p->_endSize = kStartSizeEqualToEndSize;
  p->_rate = p->_total / p->_life;
  p->_startColor = {0.76f, 0.25f, 0.12f, 1};
  p->_endColor = {0, 0, 0, 1};
  p->_blend = BlendMode::Additive;
  return p;
}

std::shared_ptr<ParticleSystem> ParticleSystem::createFire() {
  auto p = create(250);
  p->_duration = kDurationInfinity;
  p->_gravity = {0, 0};
  p->_angle = 90;
  p->_angleVar = 10;
  p->_speed = 60;
  p->_speedVar = 20;
  p->_posVar = {40, 20};
  p->_life = 3;
  p->_lifeVar = 0.25f;
  p->_startSize = 54;
  p->_startSizeVar = 10;
  p->_endSize = kStartSizeEqualToEndSize;
  p->_rate = p->_total / p->_life;
  p->_startColor = {0.76f, 0.25f, 0.12f, 1};
  p->_endColor = {0, 0, 0, 1};
  p->_blend = BlendMode::Additive;
  return p;
}

std::shared_ptr<ParticleSystem> ParticleSystem::createWithFile(const std::string& path) {
  auto p = create(0);
  p->_rate = 0;
  auto text = file_utils::readText(path);
  if (!text) {
    logWarn("particle file missing: " + path);
    p->_active = false;
    return p;
  }
  std::map<std::string, std::string> keys;
  try {
    bool json = text->find_first_not_of(" \t\r\n") != std::string::npos &&
                (*text)[text->find_first_not_of(" \t\r\n")] == '{';
    keys = json ? readJsonKeys(*text) : readPlist(*text);
  } catch (const std::exception& e) {
    logWarn("particle file " + path + " unreadable: " + e.what());
    p->_active = false;
    return p;
  }
  // Every number goes through the engine's check of file numbers (json_numbers.h): the file
  // can come with an update package, and a value its field cannot hold refuses the file,
  // naming the key, instead of reaching a cast.
  std::string refused;
  auto numberIn = [&](const char* key, double fallback, double low, double high) {
    auto it = keys.find(key);
    if (it == keys.end() || it->second.empty()) return fallback;
    auto v = json_numbers::fromText(it->second, low, high);
    if (!v && refused.empty()) {
      char range[64];
      std::snprintf(range, sizeof range, "from %g to %g", low, high);
      refused = std::string("\"") + key + "\" must be a number " + range;
    }
    return v.value_or(fallback);
  };
  auto num = [&](const char* key, float fallback) {
    return static_cast<float>(
        numberIn(key, fallback, -json_numbers::kLargest, json_numbers::kLargest));
  };
  auto whole = [&](const char* key, double fallback, double high) {
    double v = numberIn(key, fallback, 0, high);
    if (v != std::floor(v) && refused.empty())
      refused = std::string("\"") + key + "\" must be a whole number";
    return std::floor(v);
  };
  const int total = static_cast<int>(whole("maxParticles", 100, kMaxFileParticles));
  const auto blendSource =
      static_cast<uint32_t>(whole("blendFuncSource", BlendFunc::SRC_ALPHA, UINT32_MAX));
  const auto blendDestination =
      static_cast<uint32_t>(whole("blendFuncDestination", BlendFunc::ONE, UINT32_MAX));
  p->setTotalParticles(total);
  p->_duration = num("duration", kDurationInfinity);
  p->_life = num("particleLifespan", 1);
  p->_lifeVar = num("particleLifespanVariance", 0);
  p->_rate = p->_life > 0 ? p->_total / p->_life : 0;
  p->_angle = num("angle", 90);
  p->_angleVar = num("angleVariance", 0);
  p->_startSize = num("startParticleSize", 16);
  p->_startSizeVar = num("startParticleSizeVariance", 0);
  p->_endSize = num("finishParticleSize", kStartSizeEqualToEndSize);
  p->_endSizeVar = num("finishParticleSizeVariance", 0);
  p->_posVar = {num("sourcePositionVariancex", 0), num("sourcePositionVariancey", 0)};
  p->_startColor = {num("startColorRed", 1), num("startColorGreen", 1), num("startColorBlue", 1),
                    num("startColorAlpha", 1)};
  p->_startColorVar = {num("startColorVarianceRed", 0), num("startColorVarianceGreen", 0),
                       num("startColorVarianceBlue", 0), num("startColorVarianceAlpha", 0)};
  p->_endColor = {num("finishColorRed", 1), num("finishColorGreen", 1), num("finishColorBlue", 1),
                  num("finishColorAlpha", 0)};
  p->_endColorVar = {num("finishColorVarianceRed", 0), num("finishColorVarianceGreen", 0),
                     num("finishColorVarianceBlue", 0), num("finishColorVarianceAlpha", 0)};
  p->_mode = num("emitterType", 0) == 1 ? Mode::RADIUS : Mode::GRAVITY;
  p->_gravity = {num("gravityx", 0), num("gravityy", 0)};
  p->_speed = num("speed", 0);
  p->_speedVar = num("speedVariance", 0);
  p->_radialAccel = num("radialAcceleration", 0);
  p->_tangentialAccel = num("tangentialAcceleration", 0);
  p->_startRadius = num("maxRadius", 0);
  p->_endRadius = num("minRadius", 0);
  p->_rotatePerSecond = num("rotatePerSecond", 0);
  BlendFunc blend{blendSource, blendDestination};
  p->_blend = blend.mode();
  if (!refused.empty()) {
    logWarn("particle file " + path + " unreadable: " + refused);
    p->setTotalParticles(0);
    p->_rate = 0;
    p->_active = false;
    return p;
  }
  auto tex = keys.find("textureFileName");
  if (tex != keys.end() && !tex->second.empty()) {
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    std::string name = file_utils::exists(dir + tex->second) ? dir + tex->second : tex->second;
    if (file_utils::exists(name)) p->setTexture(name);
  }
  return p;
}

void ParticleSystem::setTotalParticles(int total) {
  _total = std::max(0, total);
  if (static_cast<int>(_particles.size()) > _total) _particles.resize(static_cast<size_t>(_total));
}

void ParticleSystem::setTexture(const std::string& path) {
  _texture = TextureCache::instance().get(path);
}

float ParticleSystem::random11() {
  // xorshift64*: each emitter has its own deterministic sequence.
  _seed ^= _seed >> 12;
  _seed ^= _seed << 25;
  _seed ^= _seed >> 27;
  uint64_t v = _seed * 2685821657736338717ull;
  return static_cast<float>((v >> 11) * (1.0 / 9007199254740992.0)) * 2 - 1;
}

void ParticleSystem::stopSystem() {
  catchUp();
  _active = false;
  _elapsed = _duration;
  _emitCounter = 0;
  if (_durationTimer) unschedule(_durationTimer);
  _durationTimer = 0;
}

void ParticleSystem::resetSystem() {
  _pending = 0;
  _active = true;
  _elapsed = 0;
  _emitCounter = 0;
  _particles.clear();
  if (_durationTimer) unschedule(_durationTimer);
  _durationTimer = 0;
  scheduleTimers();
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleTimers();
}

void ParticleSystem::scheduleTimers() {
  auto& s = Scheduler::instance();
  std::weak_ptr<Node> weak = weak_from_this();
  if (!_updateTimer || !s.isScheduled(_updateTimer)) {
    _updateTimer = schedule(
        [weak](double dt) {
          if (auto self = std::static_pointer_cast<ParticleSystem>(weak.lock())) self->onFrame(dt);
        },
        0);
  }
  // The end of emission is a timer of its own so that it falls exactly on the duration.
  if (_active && _duration >= 0 && (!_durationTimer || !s.isScheduled(_durationTimer))) {
    _durationTimer = scheduleOnce(
        [weak] {
          if (auto self = std::static_pointer_cast<ParticleSystem>(weak.lock())) {
            self->_durationTimer = 0;
            self->stopSystem();
          }
        },
        std::max(0.0, _duration - _elapsed));
  }
}

void ParticleSystem::addParticle() {
  Particle p;
  float life = std::max(0.0f, _life + _lifeVar * random11());
  p.timeToLive = life;
  Vec2 offset{_source.x + _posVar.x * random11(), _source.y + _posVar.y * random11()};
  if (_positionType == PositionType::FREE) {
    p.startPos = convertToWorldSpace({0, 0});
  }
  p.pos = offset;
  auto color = [&](Color4F base, Color4F var) {
    return Color4F{clamp01(base.r + var.r * random11()), clamp01(base.g + var.g * random11()),
                   clamp01(base.b + var.b * random11()), clamp01(base.a + var.a * random11())};
  };
  Color4F start = color(_startColor, _startColorVar);
  Color4F end = color(_endColor, _endColorVar);
  p.color = start;
  float inv = life > 0 ? 1 / life : 0;
  p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                  (end.a - start.a) * inv};
  float startSize = std::max(0.0f, _startSize + _startSizeVar * random11());
  p.size = startSize;
  if (_endSize == kStartSizeEqualToEndSize) {
    p.deltaSize = 0;
  } else {
    float endSize = std::max(0.0f, _endSize + _endSizeVar * random11());
    p.deltaSize = (endSize - startSize) * inv;
  }
  float a = static_cast<float>((_angle + _angleVar * random11()) * M_PI / 180);
  if (_mode == Mode::GRAVITY) {
    float speed = _speed + _speedVar * random11();
    p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
    p.radialAccel = _radialAccel;
    p.tangentialAccel = _tangentialAccel;
  } else {
    p.radius = _startRadius;
    p.deltaRadius = (_endRadius - _startRadius) * inv;
    p.angle = a;
    p.degreesPerSecond = static_cast<float>(_rotatePerSecond * M_PI / 180);
  }
  _particles.push_back(p);
}

void ParticleSystem::onFrame(double dt) {
  if (!Scheduler::instance().isSkipping()) {
    catchUp();
    update(dt);
    return;
  }
  _pending += dt;
  // A finished emitter still leaves its parent on the first frame after its last particle.
  if (!_active && _autoRemove && _pending >= _lastDeath) catchUp();
}

void ParticleSystem::catchUp() {
  if (_pending <= 0) return;
  double left = _pending;
  _pending = 0;
  auto keep = shared_from_this();
  // What came before the last stretch a particle can live is gone by now: age what lives
  // and move the emission clock on, without making particles that would be dead already.
  const double horizon = maxLife() + 1.0 / 60;
  if (left > horizon) {
    const double skipped = left - horizon;
    for (auto& p : _particles) p.timeToLive -= static_cast<float>(skipped);
    std::erase_if(_particles, [](const Particle& p) { return p.timeToLive <= 0; });
    if (_active) {
      _elapsed += skipped;
      _emitCounter = 0;
    }
    left = horizon;
  }
  constexpr double kStep = 1.0 / 60;
  while (left > 1e-12 && getParent()) {
    const double dt = std::min(kStep, left);
    update(dt);
    left -= dt;
  }
}

void ParticleSystem::update(double dtd) {
  float dt = static_cast<float>(dtd);
  if (_active && _rate > 0) {
    float rate = 1 / _rate;
    if (static_cast<int>(_particles.size()) < _total) _emitCounter += dt;
    while (static_cast<int>(_particles.size()) < _total && _emitCounter > rate) {
      addParticle();
      _emitCounter -= rate;
    }
    _elapsed += dt;
    if (_duration >= 0 && _elapsed >= _duration) stopSystem();
  }
  for (auto& p : _particles) {
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) continue;
    if (_mode == Mode::GRAVITY) {
      Vec2 radial;
      float len = p.pos.length();
      if (len > 0) radial = p.pos * (1 / len);
      Vec2 tangential(-radial.y, radial.x);
      Vec2 acc = _gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
      p.dir += acc * dt;
      p.pos += p.dir * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      p.pos = Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
  }
  std::erase_if(_particles, [](const Particle& p) { return p.timeToLive <= 0; });
  _lastDeath = 0;
  for (const auto& p : _particles)
    _lastDeath = std::max(_lastDeath, static_cast<double>(p.timeToLive));
  if (!_active && _particles.empty() && _autoRemove && getParent()) {
    auto self = shared_from_this();
    removeFromParent();
  }
}

void ParticleSystem::draw(Renderer& renderer, const Transform& world) {
  catchUp();
  if (_particles.empty()) return;
  _vertices.clear();
  _vertices.reserve(_particles.size() * 6);
  Color3B tint = getDisplayedColor();
  float opacity = getDisplayedOpacity() / 255.0f;
  for (auto& p : _particles) {
    float h = p.size / 2;
    Vec2 c;
    Transform t = world;
    if (_positionType == PositionType::FREE) {
      c = p.startPos + p.pos;
      t = Transform::identity();
    } else {
      c = p.pos;
    }
    Color4B col(static_cast<uint8_t>(clamp01(p.color.r) * tint.r),
                static_cast<uint8_t>(clamp01(p.color.g) * tint.g),
                static_cast<uint8_t>(clamp01(p.color.b) * tint.b),
                static_cast<uint8_t>(clamp01(p.color.a) * opacity * 255));
    Vec2 bl = t.apply({c.x - h, c.y - h}), br = t.apply({c.x + h, c.y - h});
    Vec2 tr = t.apply({c.x + h, c.y + h}), tl = t.apply({c.x - h, c.y + h});
    _vertices.push_back({bl, {0, 1}, col});
    _vertices.push_back({br, {1, 1}, col});
    _vertices.push_back({tr, {1, 0}, col});
    _vertices.push_back({bl, {0, 1}, col});
    _vertices.push_back({tr, {1, 0}, col});
    _vertices.push_back({tl, {0, 0}, col});
  }
  renderer.addTriangles(_texture.get(), _vertices.data(), _vertices.size(), _blend);
}

}  // namespace engine
