// Image views: an image file or sprite frame, optionally stretched to a set size, flippable.
#pragma once

#include "engine/widget.h"

namespace engine {

class ImageView : public Widget {
 public:
  static std::shared_ptr<ImageView> create();
  static std::shared_ptr<ImageView> create(const std::string& name,
                                           TextureResType type = TextureResType::LOCAL);
  ImageView();
  const char* kindName() const override { return "ImageView"; }

  // False when the image or frame does not exist, so the caller can load a fallback; the view
  // then shows the engine's labelled placeholder until another image is loaded.
  bool loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
  bool isTextureLoaded() const { return _loaded; }
  const std::string& getTextureName() const { return _name; }
  std::shared_ptr<Sprite> getVirtualRenderer() const { return _sprite; }

  void setFlippedX(bool flipped);
  bool isFlippedX() const { return _sprite->isFlippedX(); }
  void setFlippedY(bool flipped);
  bool isFlippedY() const { return _sprite->isFlippedY(); }
  void setBlendFunc(BlendFunc blend) { _sprite->setBlendFunc(blend); }

  // true: the size set on the widget is ignored and follows the image; false: the widget
  // keeps the size set on it and the image stretches to it (what setScale9Enabled(true) asks).
  void ignoreContentAdaptWithSize(bool ignore);
  void setScale9Enabled(bool on) { ignoreContentAdaptWithSize(!on); }
  void setContentSize(Size size) override;

 protected:
  WidgetPtr createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;
  void relayout();

  std::shared_ptr<Sprite> _sprite;
  std::string _name;
  TextureResType _type = TextureResType::LOCAL;
  bool _loaded = false;
  bool _adaptToImage = true;
};

}  // namespace engine
