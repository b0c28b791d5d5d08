#include "engine/sprite.h"

#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/file_utils.h"
#include "engine/json_numbers.h"
#include "engine/json_reader.h"
#include "engine/log.h"

namespace engine {

std::shared_ptr<SpriteFrame> SpriteFrame::create(std::shared_ptr<Texture> texture, Rect rect) {
  auto f = std::make_shared<SpriteFrame>();
  f->texture = std::move(texture);
  f->rect = rect;
  f->originalSize = rect.size;
  return f;
}

// ---- frame cache ----

SpriteFrameCache& SpriteFrameCache::instance() {
  static SpriteFrameCache* cache = [] {
    auto* c = new SpriteFrameCache();
    addPurgeHook([c] { c->removeUnusedSpriteFrames(); });
    return c;
  }();
  return *cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetPath) {
  if (_sheets.count(sheetPath)) return true;
  auto text = file_utils::readText(sheetPath);
  if (!text) {
    logWarn("missing sprite sheet " + sheetPath);
    return false;
  }
  try {
    auto doc = json_reader::parse(*text);
    std::string texturePath = doc.value("texture", std::string());
    if (texturePath.empty()) {
      // Beside the sheet, same name with .png.
      texturePath = sheetPath.substr(0, sheetPath.find_last_of('.')) + ".png";
    } else if (texturePath.find('/') == std::string::npos) {
      auto slash = sheetPath.find_last_of('/');
      if (slash != std::string::npos) texturePath = sheetPath.substr(0, slash + 1) + texturePath;
    }
    auto texture = TextureCache::instance().get(texturePath);
    // Every number goes through the engine's check of file numbers (json_numbers.h): a sheet
    // can come with an update package, and a value its field cannot hold (a place or size
    // below 0 or beyond 1e9) refuses the sheet, naming the frame and the key.
    std::map<std::string, SpriteFramePtr> read;
    for (auto& item : doc.at("frames").items()) {
      const std::string name = item.key();
      const auto& f = item.value();
      if (!f.is_object()) throw std::runtime_error("frame \"" + name + "\" is not a record");
      auto field = [&](const char* key, float fallback, bool signedValue) {
        if (!f.contains(key)) return fallback;
        const double low = signedValue ? -json_numbers::kLargest : 0;
        if (auto v = json_numbers::finite(f[key], low, json_numbers::kLargest)) return *v;
        throw std::runtime_error("frame \"" + name + "\": \"" + key + "\" must be a number from " +
                                 (signedValue ? "-1e9" : "0") + " to 1e9");
      };
      auto frame = std::make_shared<SpriteFrame>();
      frame->texture = texture;
      frame->rect = Rect(field("x", 0, false), field("y", 0, false), field("w", 0, false),
                         field("h", 0, false));
      frame->rotated = f.value("rotated", false);
      frame->offset = Vec2(field("offsetX", 0, true), field("offsetY", 0, true));
      frame->originalSize = Size(field("sourceW", frame->rect.size.width, false),
                                 field("sourceH", frame->rect.size.height, false));
      read[name] = frame;
    }
    // A refused sheet adds no frame at all.
    for (auto& [name, frame] : read) _frames[name] = frame;
  } catch (const std::exception& e) {
    logWarn("bad sprite sheet " + sheetPath + ": " + e.what());
    return false;
  }
  _sheets[sheetPath] = true;
  return true;
}

void SpriteFrameCache::addSpriteFrame(const SpriteFramePtr& frame, const std::string& name) {
  _frames[name] = frame;
}

SpriteFramePtr SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = _frames.find(name);
  return it == _frames.end() ? nullptr : it->second;
}

bool SpriteFrameCache::isSheetLoaded(const std::string& sheetPath) const {
  return _sheets.count(sheetPath) != 0;
}

void SpriteFrameCache::removeSpriteFrames() {
  _frames.clear();
  _sheets.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
  bool removed = false;
  for (auto it = _frames.begin(); it != _frames.end();) {
    if (it->second.use_count() == 1) {
      it = _frames.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  if (removed) _sheets.clear();  // a sheet with dropped frames must load again
}

// ---- sprite ----

Sprite::Sprite() {
  setAnchorPoint({0.5f, 0.5f});
}

std::shared_ptr<Sprite> Sprite::create() {
  return std::make_shared<Sprite>();
}

std::shared_ptr<Sprite> Sprite::create(const std::string& path) {
  auto s = create();
  s->setTexture(path);
  return s;
}

std::shared_ptr<Sprite> Sprite::create(const std::string& path, const Rect& rect) {
  auto s = create();
  s->setTexture(path);
  s->setTextureRect(rect);
  return s;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture> texture) {
  auto s = create();
  s->setTexture(std::move(texture));
  return s;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrame(const SpriteFramePtr& frame) {
  auto s = create();
  s->setSpriteFrame(frame);
  return s;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
  auto s = create();
  s->setSpriteFrame(name);
  return s;
}

void Sprite::setTexture(const std::string& path) {
  setTexture(TextureCache::instance().get(path));
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
  _texture = std::move(texture);
  _frame = nullptr;
  _rotated = false;
  _frameOffset = {};
  Size size = _texture ? _texture->size() : Size();
  _rect = Rect(0, 0, size.width, size.height);
  setContentSize(size);
}

void Sprite::setTextureRect(const Rect& rect) {
  _rect = rect;
  setContentSize(rect.size);
}

void Sprite::setSpriteFrame(const SpriteFramePtr& frame) {
  if (!frame) return;
  _texture = frame->texture;
  _frame = frame;
  _rect = frame->rect;
  _rotated = frame->rotated;
  _frameOffset = frame->offset;
  setContentSize(frame->originalSize);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
  if (auto frame = SpriteFrameCache::instance().getSpriteFrameByName(frameName)) {
    setSpriteFrame(frame);
    return;
  }
  // A frame that no sheet defines: a file of that name, else a placeholder.
  setTexture(frameName);
}

SpriteFramePtr Sprite::getSpriteFrame() const {
  if (_frame) return _frame;
  return SpriteFrame::create(_texture, _rect);
}

void Sprite::draw(Renderer& renderer, const Transform& world) {
  if (!_texture) return;
  Color4B color(getDisplayedColor(), getDisplayedOpacity());
  Size content = getContentSize();
  if (_texture->isPlaceholder()) {
    // Placeholders take the size they are shown at.
    Texture* shown = getDisplayTexture();
    Size ts = shown->size();
    renderer.addQuad(shown, Rect(0, 0, ts.width, ts.height), world,
                     Rect(0, 0, content.width, content.height), color, _blend.mode(), _flipX,
                     _flipY);
    return;
  }
  float w = _rotated ? _rect.size.height : _rect.size.width;
  float h = _rotated ? _rect.size.width : _rect.size.height;
  // Trimmed frames sit inside their original size, shifted by their offset (y up).
  float x = (content.width - w) / 2 + _frameOffset.x;
  float y = (content.height - h) / 2 + _frameOffset.y;
  if (!_frame) x = y = 0;
  if (_rotated) {
    // Stored turned clockwise: draw the stored rect turned back.
    Transform turn{0, 1, -1, 0, x + w, y};
    renderer.addQuad(_texture.get(), _rect, world * turn, Rect(0, 0, h, w), color, _blend.mode(),
                     _flipY, _flipX);
    return;
  }
  renderer.addQuad(_texture.get(), _rect, world, Rect(x, y, w, h), color, _blend.mode(), _flipX,
                   _flipY);
}

Texture* Sprite::getDisplayTexture() {
  if (!_texture || !_texture->isPlaceholder()) return _texture.get();
  Size content = getContentSize();
  if (content.width <= 0 || content.height <= 0 || content == _texture->size()) {
    return _texture.get();
  }
  if (!_sizedPlaceholder || _sizedPlaceholder->size() != content) {
    _sizedPlaceholder = Texture::placeholder(_texture->path(), content);
  }
  return _sizedPlaceholder.get();
}

std::shared_ptr<SpriteBatchNode> SpriteBatchNode::create(const std::string& path) {
  auto n = std::make_shared<SpriteBatchNode>();
  n->_texture = TextureCache::instance().get(path);
  return n;
}

}  // namespace engine
