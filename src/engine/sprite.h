// Stable interface: sprites (a file, a sub-rectangle, a sprite-sheet frame) and the frame cache.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace engine {

// A rectangle of a texture, as a sprite sheet names it.
struct SpriteFrame {
  std::shared_ptr<Texture> texture;
  Rect rect;             // in the texture, pixels from its top left
  bool rotated = false;  // stored turned 90 degrees clockwise in the sheet
  Vec2 offset;           // of the trimmed rect's centre from the original's centre
  Size originalSize;     // untrimmed size
  static std::shared_ptr<SpriteFrame> create(std::shared_ptr<Texture> texture, Rect rect);
};
using SpriteFramePtr = std::shared_ptr<SpriteFrame>;

// Sprite sheets in our JSON form:
// {"texture": "ui/sheet.png",
//  "frames": {"name.png": {"x":0,"y":0,"w":10,"h":10, "rotated":false,
//                          "offsetX":0,"offsetY":0,"sourceW":10,"sourceH":10}}}
class SpriteFrameCache {
 public:
  static SpriteFrameCache& instance();
  // Loads a sheet (path through file_utils); false with a warning when it is missing or bad.
  bool addSpriteFramesWithFile(const std::string& sheetPath);
  void addSpriteFrame(const SpriteFramePtr& frame, const std::string& name);
  SpriteFramePtr getSpriteFrameByName(const std::string& name) const;
  bool isSheetLoaded(const std::string& sheetPath) const;
  void removeSpriteFrames();
  void removeUnusedSpriteFrames();

 private:
  std::unordered_map<std::string, SpriteFramePtr> _frames;
  std::unordered_map<std::string, bool> _sheets;
};

class Sprite : public Node {
 public:
  static std::shared_ptr<Sprite> create();
  // A whole image; a missing one draws a labelled placeholder (never fails).
  static std::shared_ptr<Sprite> create(const std::string& path);
  static std::shared_ptr<Sprite> create(const std::string& path, const Rect& rect);
  static std::shared_ptr<Sprite> createWithTexture(std::shared_ptr<Texture> texture);
  static std::shared_ptr<Sprite> createWithSpriteFrame(const SpriteFramePtr& frame);
  // A missing frame name gives a placeholder labelled with the name.
  static std::shared_ptr<Sprite> createWithSpriteFrameName(const std::string& name);
  Sprite();
  const char* kindName() const override { return "Sprite"; }

  void setTexture(const std::string& path);
  void setTexture(std::shared_ptr<Texture> texture);
  const std::shared_ptr<Texture>& getTexture() const { return _texture; }
  void setTextureRect(const Rect& rect);
  const Rect& getTextureRect() const { return _rect; }
  void setSpriteFrame(const SpriteFramePtr& frame);
  void setSpriteFrame(const std::string& frameName);
  SpriteFramePtr getSpriteFrame() const;
  void setFlippedX(bool flipped) { _flipX = flipped; }
  void setFlippedY(bool flipped) { _flipY = flipped; }
  bool isFlippedX() const { return _flipX; }
  bool isFlippedY() const { return _flipY; }
  void setBlendFunc(BlendFunc blend) { _blend = blend; }
  BlendFunc getBlendFunc() const { return _blend; }

  void draw(Renderer& renderer, const Transform& world) override;
  // The texture as drawn: a missing image's placeholder is made at the size shown.
  Texture* getDisplayTexture();

 protected:
  std::shared_ptr<Texture> _texture;
  Rect _rect;
  bool _rotated = false;
  Vec2 _frameOffset;
  bool _flipX = false, _flipY = false;
  BlendFunc _blend;
  SpriteFramePtr _frame;
  std::shared_ptr<Texture> _sizedPlaceholder;
};

// Sprites of one sheet drawn together; for us a plain group that remembers its texture.
class SpriteBatchNode : public Node {
 public:
  static std::shared_ptr<SpriteBatchNode> create(const std::string& path);
  const char* kindName() const override { return "SpriteBatchNode"; }
  const std::shared_ptr<Texture>& getTexture() const { return _texture; }

 private:
  std::shared_ptr<Texture> _texture;
};

}  // namespace engine
