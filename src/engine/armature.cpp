#include "engine/armature.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/error_hook.h"
#include "engine/file_utils.h"
#include "engine/json_reader.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/scheduler.h"

namespace engine {

const MovementData* ArmatureData::find(const std::string& movement) const {
  for (auto& m : movements) {
    if (m.name == movement) return &m;
  }
  return nullptr;
}

static ArmatureData parseOne(const nlohmann::json& j) {
  ArmatureData d;
  if (!j.contains("armature") || !j["armature"].is_string()) {
    throw std::runtime_error("\"armature\" (the animation's name) is missing");
  }
  d.name = j["armature"].get<std::string>();
  if (j.contains("contentSize")) {
    auto& s = j["contentSize"];
    if (!s.is_array() || s.size() != 2) throw std::runtime_error("\"contentSize\" must be [w, h]");
    d.contentSize = {s[0].get<float>(), s[1].get<float>()};
  }
  if (j.contains("anchor")) {
    auto& a = j["anchor"];
    if (!a.is_array() || a.size() != 2) throw std::runtime_error("\"anchor\" must be [x, y]");
    d.anchor = {a[0].get<float>(), a[1].get<float>()};
  }
  d.defaultMovement = j.value("defaultMovement", std::string());
  if (!j.contains("movements") || !j["movements"].is_array()) {
    throw std::runtime_error("\"movements\" must be a list");
  }
  for (auto& m : j["movements"]) {
    MovementData md;
    if (!m.contains("name") || !m["name"].is_string()) {
      throw std::runtime_error("a movement of \"" + d.name + "\" has no name");
    }
    md.name = m["name"].get<std::string>();
    md.duration = m.value("duration", 1.0);
    if (!(md.duration >= 0)) {
      throw std::runtime_error("movement \"" + md.name + "\" has a negative duration");
    }
    md.loop = m.value("loop", false);
    d.movements.push_back(md);
  }
  return d;
}

std::vector<ArmatureData> parseArmatureFile(const std::string& text) {
  nlohmann::json j;
  try {
    j = json_reader::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("not JSON: ") + e.what());
  }
  std::vector<ArmatureData> out;
  try {
    if (j.is_object() && j.contains("armatures")) {
      for (auto& a : j["armatures"]) out.push_back(parseOne(a));
    } else if (j.is_object()) {
      out.push_back(parseOne(j));
    } else {
      throw std::runtime_error("the file must hold an object");
    }
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("bad value: ") + e.what());
  }
  return out;
}

ArmatureDataManager& ArmatureDataManager::instance() {
  static ArmatureDataManager manager;
  return manager;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
  if (_files.count(path)) return true;
  if (_failed.count(path)) return false;
  auto text = file_utils::readText(path);
  if (!text) {
    _failed[path] = true;
    logWarn("animation file missing: " + path);
    return false;
  }
  try {
    auto list = parseArmatureFile(*text);
    auto& names = _files[path];
    for (auto& d : list) {
      names.push_back(d.name);
      _armatures[d.name] = d;
    }
  } catch (const std::exception& e) {
    _failed[path] = true;
    logWarn("animation file " + path + " unreadable: " + e.what());
    return false;
  }
  return true;
}

bool ArmatureDataManager::isFileLoaded(const std::string& path) const {
  return _files.count(path) != 0;
}

void ArmatureDataManager::addArmatureData(const ArmatureData& data) {
  _armatures[data.name] = data;
}

const ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const {
  auto it = _armatures.find(name);
  return it == _armatures.end() ? nullptr : &it->second;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& path) {
  auto it = _files.find(path);
  if (it == _files.end()) return;
  for (auto& n : it->second) _armatures.erase(n);
  _files.erase(it);
}

void ArmatureDataManager::clear() {
  _armatures.clear();
  _files.clear();
  _failed.clear();
}

std::shared_ptr<Armature> Armature::create(const std::string& name) {
  auto a = makeNode<Armature>();
  a->_name = name;
  if (auto* d = ArmatureDataManager::instance().getArmatureData(name)) {
    a->_data = *d;
    a->setContentSize(d->contentSize);
    a->setAnchorPoint(d->anchor);
    a->_caption = Label::createWithSystemFont("", "", 16);
    a->_caption->setAnchorPoint({0.5f, 0.5f});
    a->_caption->setPosition(d->contentSize.width / 2, d->contentSize.height / 2);
    a->addChild(a->_caption, 1);
    a->updateCaption();
  } else {
    // Once per name: a missing animation is made again for every unit that shows it.
    static std::set<std::string> warned;
    if (warned.insert(name).second) logWarn("animation not registered: " + name);
  }
  return a;
}

Armature::Armature() = default;

bool Armature::hasMovement(const std::string& movement) const {
  return _data && _data->find(movement) != nullptr;
}

size_t Armature::getMovementCount() const {
  return _data ? _data->movements.size() : 0;
}

std::vector<std::string> Armature::getMovementNames() const {
  std::vector<std::string> out;
  if (_data) {
    for (auto& m : _data->movements) out.push_back(m.name);
  }
  return out;
}

void Armature::play(const std::string& movement, int loop) {
  cancelEnd();
  const MovementData* m = _data ? _data->find(movement) : nullptr;
  _movement = movement;
  _elapsed = 0;
  _mark = Scheduler::instance().scaledTime();
  _paused = false;
  if (!m) {
    static std::set<std::string> warned;
    if (warned.insert(_name + "/" + movement).second) {
      logWarn("animation \"" + _name + "\" has no movement \"" + movement + "\"");
    }
    // End at once (next frame) so that a caller waiting for the end is not stuck.
    _playing = true;
    _looping = false;
    _duration = 0;
    scheduleEnd();
    updateCaption();
    return;
  }
  _duration = m->duration;
  _looping = loop > 0 || (loop != kLoopOnce && m->loop);
  _playing = true;
  scheduleEnd();
  updateCaption();
}

void Armature::playWithIndex(size_t index, int loop) {
  if (!_data || index >= _data->movements.size()) {
    logWarn("animation \"" + _name + "\" has no movement number " + std::to_string(index));
    return;
  }
  play(_data->movements[index].name, loop);
}

void Armature::playDefault(int loop) {
  if (!_data || _data->movements.empty()) {
    logWarn("animation \"" + _name + "\" has no movements");
    return;
  }
  play(_data->defaultMovement.empty() ? _data->movements.front().name : _data->defaultMovement,
       loop);
}

void Armature::stop() {
  cancelEnd();
  _playing = false;
  _paused = false;
}

void Armature::pause() {
  if (!_playing || _paused) return;
  fold();
  cancelEnd();
  _paused = true;
}

void Armature::resume() {
  if (!_playing || !_paused) return;
  _paused = false;
  _mark = Scheduler::instance().scaledTime();
  scheduleEnd();
}

void Armature::fold() {
  double now = Scheduler::instance().scaledTime();
  if (_playing && !_paused) _elapsed += (now - _mark) * _speed;
  _mark = now;
}

double Armature::getCurrentTime() const {
  double t = _elapsed;
  if (_playing && !_paused) t += (Scheduler::instance().scaledTime() - _mark) * _speed;
  if (_looping && _duration > 0) t = std::fmod(t, _duration);
  return t;
}

void Armature::setSpeedScale(float speed) {
  if (speed < 0) speed = 0;
  fold();
  _speed = speed;
  if (_playing && !_paused) {
    cancelEnd();
    scheduleEnd();
  }
}

void Armature::scheduleEnd() {
  if (_looping || _speed <= 0) return;
  double remaining = std::max(0.0, _duration - _elapsed) / _speed;
  std::weak_ptr<Node> weak = weak_from_this();
  _endTimer = scheduleOnce(
      [weak] {
        if (auto self = std::static_pointer_cast<Armature>(weak.lock())) self->finish();
      },
      remaining);
}

void Armature::cancelEnd() {
  if (_endTimer) unschedule(_endTimer);
  _endTimer = 0;
}

void Armature::finish() {
  _endTimer = 0;
  fold();
  _elapsed = _duration;
  _playing = false;
  std::string name = _movement;
  auto cb = _callback;
  if (cb) guardedCall([&] { cb(name); });
}

void Armature::updateCaption() {
  if (!_caption) return;
  _caption->setString(_movement.empty() ? _name : _name + "\n" + _movement);
}

void Armature::draw(Renderer& renderer, const Transform& world) {
  if (!_data) return;
  Size s = getContentSize();
  double phase = _duration > 0 ? getCurrentTime() / _duration : 0;
  float pulse = static_cast<float>(0.5 + 0.5 * std::sin(phase * 2 * M_PI));
  Color3B c = getDisplayedColor();
  auto alpha = static_cast<uint8_t>(getDisplayedOpacity() * (0.25f + 0.3f * pulse));
  renderer.addSolidRect(
      world, Rect(0, 0, s.width, s.height),
      Color4B(static_cast<uint8_t>(60 * c.r / 255), static_cast<uint8_t>(140 * c.g / 255),
              static_cast<uint8_t>(220 * c.b / 255), alpha));
  Color4B edge(c.r, c.g, c.b, getDisplayedOpacity());
  float t = 2;
  renderer.addSolidRect(world, Rect(0, 0, s.width, t), edge);
  renderer.addSolidRect(world, Rect(0, s.height - t, s.width, t), edge);
  renderer.addSolidRect(world, Rect(0, 0, t, s.height), edge);
  renderer.addSolidRect(world, Rect(s.width - t, 0, t, s.height), edge);
}

}  // namespace engine
