// Panels: a widget container with a size, an optional background colour and image, and
// optional clipping of its children to its rectangle.
#pragma once

#include "engine/widget.h"

namespace engine {

class Layout : public Widget {
 public:
  enum class BackGroundColorType : uint8_t { NONE, SOLID };
  enum class BackGroundImageMode : uint8_t { CENTRE, STRETCH };

  static std::shared_ptr<Layout> create();
  Layout();
  const char* kindName() const override { return "Layout"; }

  void setBackGroundColorType(BackGroundColorType type) { _colorType = type; }
  BackGroundColorType getBackGroundColorType() const { return _colorType; }
  // Also switches the colour type to SOLID.
  void setBackGroundColor(Color3B color);
  Color3B getBackGroundColor() const { return _bgColor; }
  void setBackGroundColorOpacity(uint8_t opacity) { _bgOpacity = opacity; }
  uint8_t getBackGroundColorOpacity() const { return _bgOpacity; }

  // An image behind the children: centred at its own size, or stretched over the panel.
  // Returns false when the file or frame is missing (a placeholder is shown instead).
  bool setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void removeBackGroundImage();
  void setBackGroundImageMode(BackGroundImageMode mode);
  BackGroundImageMode getBackGroundImageMode() const { return _imageMode; }
  // Stretching is what a nine-slice image looks like here.
  void setBackGroundImageScale9Enabled(bool on) {
    setBackGroundImageMode(on ? BackGroundImageMode::STRETCH : BackGroundImageMode::CENTRE);
  }
  const std::string& getBackGroundImageName() const { return _imageName; }
  std::shared_ptr<Sprite> getBackGroundImageRenderer() const { return _image; }

  void setClippingEnabled(bool on) { _clipping = on; }
  bool isClippingEnabled() const { return _clipping; }
  bool clipsChildren() const override { return _clipping; }

  void setContentSize(Size size) override;
  void draw(Renderer& renderer, const Transform& world) override;
  void visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity,
             Color3B parentColor) override;

 protected:
  WidgetPtr createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;
  void placeImage();
  // World-space bounding rectangle of the panel (for clipping).
  Rect worldRect(const Transform& world) const;

  BackGroundColorType _colorType = BackGroundColorType::NONE;
  Color3B _bgColor{255, 255, 255};
  uint8_t _bgOpacity = 255;
  std::shared_ptr<Sprite> _image;
  std::string _imageName;
  TextureResType _imageType = TextureResType::LOCAL;
  BackGroundImageMode _imageMode = BackGroundImageMode::CENTRE;
  bool _clipping = false;
};
using Panel = Layout;

}  // namespace engine
