#include "engine/armature.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/error_hook.h"
#include "engine/file_utils.h"
#include "engine/json_numbers.h"
#include "engine/json_reader.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/scheduler.h"
#include "engine/texture.h"

namespace engine {

const MovementData* ArmatureData::find(const std::string& movement) const {
  for (auto& m : movements) {
    if (m.name == movement) return &m;
  }
  return nullptr;
}

namespace {

// Every number of an animation file goes through these (json_numbers.h): the file can come
// with an update package, and the loader names the file beside the key of a refusal.
double checked(const nlohmann::json& v, const std::string& key,
               double low = -json_numbers::kLargest, double high = json_numbers::kLargest) {
  if (auto d = json_numbers::within(v, low, high)) return *d;
  char range[64];
  std::snprintf(range, sizeof range, "from %g to %g", low, high);
  throw std::runtime_error("\"" + key + "\" must be a number " + range);
}

float number(const nlohmann::json& j, const char* key, float fallback) {
  if (!j.contains(key)) return fallback;
  return static_cast<float>(checked(j[key], key));
}

// [x, y] or [w, h] under `key` of `j`.
Vec2 pair(const nlohmann::json& j, const char* key, const std::string& owner) {
  const auto& v = j[key];
  if (!v.is_array() || v.size() != 2)
    throw std::runtime_error("\"" + std::string(key) + "\" of " + owner + " must be [x, y]");
  return {static_cast<float>(checked(v[0], key)), static_cast<float>(checked(v[1], key))};
}

// The pose fields of a part or a key over `base` (fields it does not name keep base's value).
PartPose readPose(const nlohmann::json& j, PartPose base) {
  base.x = number(j, "x", base.x);
  base.y = number(j, "y", base.y);
  base.rotation = number(j, "rotation", base.rotation);
  if (j.contains("scale")) base.scaleX = base.scaleY = number(j, "scale", 1);
  base.scaleX = number(j, "scaleX", base.scaleX);
  base.scaleY = number(j, "scaleY", base.scaleY);
  base.opacity = std::clamp(number(j, "opacity", base.opacity), 0.0f, 255.0f);
  return base;
}

PartEase readEase(const nlohmann::json& j) {
  std::string e = j.value("ease", std::string("linear"));
  if (e == "linear") return PartEase::Linear;
  if (e == "in") return PartEase::In;
  if (e == "out") return PartEase::Out;
  if (e == "inout") return PartEase::InOut;
  throw std::runtime_error("unknown ease \"" + e + "\"");
}

std::vector<ArmaturePart> readParts(const nlohmann::json& list, const std::string& armature) {
  if (!list.is_array())
    throw std::runtime_error("\"parts\" of \"" + armature + "\" must be a list");
  std::vector<ArmaturePart> parts;
  std::set<std::string> names;
  for (auto& p : list) {
    ArmaturePart part;
    if (!p.contains("name") || !p["name"].is_string())
      throw std::runtime_error("a part of \"" + armature + "\" has no name");
    part.name = p["name"].get<std::string>();
    if (!names.insert(part.name).second)
      throw std::runtime_error("part \"" + part.name + "\" is listed twice");
    if (!p.contains("image") || !p["image"].is_string())
      throw std::runtime_error("part \"" + part.name + "\" has no image");
    part.image = p["image"].get<std::string>();
    if (!p.contains("size") || !p["size"].is_array() || p["size"].size() != 2)
      throw std::runtime_error("part \"" + part.name + "\" needs \"size\": [w, h]");
    const Vec2 size = pair(p, "size", "part \"" + part.name + "\"");
    part.size = {size.x, size.y};
    if (p.contains("anchor")) part.anchor = pair(p, "anchor", "part \"" + part.name + "\"");
    part.rest = readPose(p, PartPose{});
    std::string blend = p.value("blend", std::string("alpha"));
    if (blend == "add")
      part.blend = BlendMode::Additive;
    else if (blend != "alpha")
      throw std::runtime_error("unknown blend \"" + blend + "\"");
    parts.push_back(std::move(part));
  }
  return parts;
}

// The keys of one movement, by part name, into tracks in the order of `parts`.
std::vector<std::vector<PartKey>> readTracks(const nlohmann::json& keys,
                                             const std::vector<ArmaturePart>& parts,
                                             const std::string& movement) {
  if (!keys.is_object())
    throw std::runtime_error("\"keys\" of movement \"" + movement + "\" must map parts to keys");
  std::vector<std::vector<PartKey>> tracks(parts.size());
  for (auto& item : keys.items()) {
    const std::string& name = item.key();
    auto& list = item.value();
    auto it = std::find_if(parts.begin(), parts.end(), [&](auto& p) { return p.name == name; });
    if (it == parts.end())
      throw std::runtime_error("movement \"" + movement + "\" keys an unknown part \"" + name +
                               "\"");
    if (!list.is_array()) throw std::runtime_error("the keys of \"" + name + "\" must be a list");
    auto& track = tracks[static_cast<size_t>(it - parts.begin())];
    PartPose pose = it->rest;
    float last = 0;
    for (auto& k : list) {
      PartKey key;
      key.t = number(k, "t", -1);
      if (!(key.t >= last && key.t <= 1))
        throw std::runtime_error("the keys of \"" + name + "\" in \"" + movement +
                                 "\" need rising times from 0 to 1");
      last = key.t;
      pose = readPose(k, pose);
      key.pose = pose;
      key.ease = readEase(k);
      track.push_back(key);
    }
  }
  return tracks;
}

ArmatureData parseOne(const nlohmann::json& j) {
  ArmatureData d;
  if (!j.contains("armature") || !j["armature"].is_string()) {
    throw std::runtime_error("\"armature\" (the animation's name) is missing");
  }
  d.name = j["armature"].get<std::string>();
  const std::string owner = "\"" + d.name + "\"";
  if (j.contains("contentSize")) {
    const Vec2 size = pair(j, "contentSize", owner);
    d.contentSize = {size.x, size.y};
  }
  if (j.contains("anchor")) d.anchor = pair(j, "anchor", owner);
  d.defaultMovement = j.value("defaultMovement", std::string());
  if (j.contains("parts")) d.parts = readParts(j["parts"], d.name);
  if (!j.contains("movements") || !j["movements"].is_array()) {
    throw std::runtime_error("\"movements\" must be a list");
  }
  for (auto& m : j["movements"]) {
    MovementData md;
    if (!m.contains("name") || !m["name"].is_string()) {
      throw std::runtime_error("a movement of \"" + d.name + "\" has no name");
    }
    md.name = m["name"].get<std::string>();
    md.duration = m.contains("duration") ? checked(m["duration"], "duration", 0) : 1.0;
    md.loop = m.value("loop", false);
    if (m.contains("keys")) md.tracks = readTracks(m["keys"], d.parts, md.name);
    d.movements.push_back(md);
  }
  return d;
}

float ease(PartEase e, float t) {
  switch (e) {
    case PartEase::In:
      return t * t;
    case PartEase::Out:
      return 1 - (1 - t) * (1 - t);
    case PartEase::InOut:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case PartEase::Linear:
      break;
  }
  return t;
}

}  // namespace

PartPose samplePose(const std::vector<PartKey>& track, float f) {
  if (track.empty()) return {};
  if (f <= track.front().t) return track.front().pose;
  for (size_t i = 1; i < track.size(); ++i) {
    const PartKey& b = track[i];
    if (f > b.t) continue;
    const PartKey& a = track[i - 1];
    float span = b.t - a.t;
    float k = span > 0 ? ease(b.ease, (f - a.t) / span) : 1;
    auto lerp = [k](float x, float y) { return x + (y - x) * k; };
    return {lerp(a.pose.x, b.pose.x),
            lerp(a.pose.y, b.pose.y),
            lerp(a.pose.rotation, b.pose.rotation),
            lerp(a.pose.scaleX, b.pose.scaleX),
            lerp(a.pose.scaleY, b.pose.scaleY),
            lerp(a.pose.opacity, b.pose.opacity)};
  }
  return track.back().pose;
}

std::string armaturePartsFile(const std::string& file) {
  static const std::string ext = ".ExportJson";
  if (file.size() > ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0)
    return file.substr(0, file.size() - ext.size()) + ".parts.json";
  return file + ".parts.json";
}

void mergeArmatureParts(std::vector<ArmatureData>& animations, const std::string& sideText) {
  nlohmann::json j;
  try {
    j = json_reader::parse(sideText);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("not JSON: ") + e.what());
  }
  if (!j.is_object() || !j.contains("armatures") || !j["armatures"].is_array())
    throw std::runtime_error("a parts file holds {\"armatures\": [...]}");
  // Everything is read first, so that a refused file merges nothing.
  struct Merge {
    ArmatureData* into;
    std::vector<ArmaturePart> parts;
    std::vector<std::pair<MovementData*, std::vector<std::vector<PartKey>>>> tracks;
  };
  std::vector<Merge> merges;
  try {
    for (auto& a : j["armatures"]) {
      std::string name = a.value("armature", std::string());
      auto it = std::find_if(animations.begin(), animations.end(),
                             [&](auto& d) { return d.name == name; });
      if (it == animations.end())
        throw std::runtime_error("names the animation \"" + name + "\" that the file lacks");
      if (a.contains("contentSize") || a.contains("anchor") || a.contains("defaultMovement"))
        throw std::runtime_error("sets the box of \"" + name + "\"; the animation file does");
      Merge m{&*it,
              a.contains("parts") ? readParts(a["parts"], name) : std::vector<ArmaturePart>{},
              {}};
      for (auto& mv : a.value("movements", nlohmann::json::array())) {
        std::string mname = mv.value("name", std::string());
        if (mv.contains("duration") || mv.contains("loop"))
          throw std::runtime_error("sets the timing of \"" + name + "/" + mname +
                                   "\"; only the animation file does");
        auto found = std::find_if(it->movements.begin(), it->movements.end(),
                                  [&](auto& md) { return md.name == mname; });
        if (found == it->movements.end())
          throw std::runtime_error("keys the movement \"" + name + "/" + mname +
                                   "\" that the animation lacks");
        m.tracks.push_back(
            {&*found, readTracks(mv.value("keys", nlohmann::json::object()), m.parts, mname)});
      }
      merges.push_back(std::move(m));
    }
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("bad value: ") + e.what());
  }
  for (auto& m : merges) {
    if (!m.into->parts.empty()) continue;  // the animation's own parts win
    m.into->parts = std::move(m.parts);
    for (auto& [movement, tracks] : m.tracks) movement->tracks = std::move(tracks);
  }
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
  std::vector<ArmatureData> list;
  try {
    list = parseArmatureFile(*text);
  } catch (const std::exception& e) {
    _failed[path] = true;
    logWarn("animation file " + path + " unreadable: " + e.what());
    return false;
  }
  std::string side = armaturePartsFile(path);
  if (auto parts = file_utils::readText(side)) {
    try {
      mergeArmatureParts(list, *parts);
    } catch (const std::exception& e) {
      logWarn("parts file " + side + " refused: " + e.what());
    }
  }
  auto& names = _files[path];
  for (auto& d : list) {
    std::string name = d.name;  // the assignment's right side runs first and moves d
    names.push_back(name);
    _armatures[name] = std::make_shared<const ArmatureData>(std::move(d));
  }
  return true;
}

bool ArmatureDataManager::isFileLoaded(const std::string& path) const {
  return _files.count(path) != 0;
}

void ArmatureDataManager::addArmatureData(const ArmatureData& data) {
  _armatures[data.name] = std::make_shared<const ArmatureData>(data);
}

const ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const {
  auto it = _armatures.find(name);
  return it == _armatures.end() ? nullptr : it->second.get();
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::shareArmatureData(
    const std::string& name) const {
  auto it = _armatures.find(name);
  return it == _armatures.end() ? nullptr : it->second;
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
  // Nodes share their animation's data: a battle makes a hundred soldiers of a few kinds.
  if (auto d = ArmatureDataManager::instance().shareArmatureData(name)) {
    a->_data = d;
    a->setContentSize(d->contentSize);
    a->setAnchorPoint(d->anchor);
    if (!d->parts.empty()) {
      for (auto& part : d->parts)
        a->_partTextures.push_back(TextureCache::instance().get(part.image));
      return a;
    }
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
  _current = m;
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

void Armature::drawParts(Renderer& renderer, const Transform& world) {
  float f =
      _duration > 0 ? static_cast<float>(std::clamp(getCurrentTime() / _duration, 0.0, 1.0)) : 0;
  Color3B tint = getDisplayedColor();
  float nodeOpacity = getDisplayedOpacity() / 255.0f;
  const auto& parts = _data->parts;
  for (size_t i = 0; i < parts.size(); ++i) {
    const ArmaturePart& part = parts[i];
    const PartPose pose = _current && i < _current->tracks.size() && !_current->tracks[i].empty()
                              ? samplePose(_current->tracks[i], f)
                              : part.rest;
    float opacity = pose.opacity * nodeOpacity;
    if (opacity < 0.5f || pose.scaleX == 0 || pose.scaleY == 0) continue;
    // Clockwise rotation with y up, as nodes turn.
    float r = pose.rotation * static_cast<float>(M_PI) / 180, cs = std::cos(r), sn = std::sin(r);
    float ax = part.anchor.x * part.size.width, ay = part.anchor.y * part.size.height;
    float a = cs * pose.scaleX, b = -sn * pose.scaleX, c = sn * pose.scaleY, d = cs * pose.scaleY;
    Transform local{a, b, c, d, pose.x - (a * ax + c * ay), pose.y - (b * ax + d * ay)};
    Texture* texture = _partTextures[i].get();
    Size ts = texture->size();
    renderer.addQuad(texture, Rect(0, 0, ts.width, ts.height), world * local,
                     Rect(0, 0, part.size.width, part.size.height),
                     Color4B(tint, static_cast<uint8_t>(std::lround(opacity))), part.blend);
  }
}

void Armature::draw(Renderer& renderer, const Transform& world) {
  if (!_data) return;
  if (!_data->parts.empty()) {
    drawParts(renderer, world);
    return;
  }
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
