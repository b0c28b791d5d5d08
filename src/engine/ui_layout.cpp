/*
 * Fills a panel with colour, keeps its background sprite fitted to its size and clips its subtree.
 * The setters for image, mode and size call placeImage(), which works out the sprite's position
 * and scale afresh from the current state. visit() wraps Widget::visit() in a clip rectangle when
 * clipping is on, and draw() mixes the background colour with the displayed tint and opacity.
 */
#include "engine/ui_layout.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Layout> Layout::create() {
  return makeNode<Layout>();
}

Layout::Layout() {
  setAnchorPoint({0, 0});
}

void Layout::setBackGroundColor(Color3B color) {
  _bgColor = color;
  _colorType = BackGroundColorType::SOLID;
}

bool Layout::setBackGroundImage(const std::string& name, TextureResType type) {
  // The sprite is made and attached once; later calls only load another texture into it.
  if (!_image) {
    _image = Sprite::create();
    addProtectedChild(_image, -1000);
  }
  _imageName = name;
  _imageType = type;
  bool ok = loadSpriteTexture(*_image, name, type);
  // The new texture may have another size, so the old scale no longer fits.
  placeImage();
  return ok;
}

void Layout::removeBackGroundImage() {
  removeProtectedChild(_image);
  _image.reset();
  _imageName.clear();
}

void Layout::setBackGroundImageMode(BackGroundImageMode mode) {
  _imageMode = mode;
  placeImage();
}

void Layout::setContentSize(Size size) {
  Widget::setContentSize(size);
  placeImage();
}

void Layout::placeImage() {
  if (!_image) return;
  Size s = getContentSize();
  Size img = _image->getContentSize();
  _image->setAnchorPoint({0.5f, 0.5f});
  _image->setPosition(s.width / 2, s.height / 2);
  // The size checks keep an empty image from dividing by zero. A 50 x 50 image on a 200 x 100
  // panel is scaled by 4 and 2.
  if (_imageMode == BackGroundImageMode::STRETCH && img.width > 0 && img.height > 0) {
    _image->setScale(s.width / img.width, s.height / img.height);
  } else {
    _image->setScale(1);
  }
}

void Layout::draw(Renderer& renderer, const Transform& world) {
  if (_colorType == BackGroundColorType::NONE) return;
  Size s = getContentSize();
  // The product is computed as int, so it cannot overflow a byte before the division: 128 * 128 /
  // 255 gives 64.
  uint8_t alpha = static_cast<uint8_t>(_bgOpacity * getDisplayedOpacity() / 255);
  Color3B tint = getDisplayedColor();
  Color4B c(static_cast<uint8_t>(_bgColor.r * tint.r / 255),
            static_cast<uint8_t>(_bgColor.g * tint.g / 255),
            static_cast<uint8_t>(_bgColor.b * tint.b / 255), alpha);
  renderer.addSolidRect(world, Rect(0, 0, s.width, s.height), c);
}

Rect Layout::worldRect(const Transform& world) const {
  Size s = getContentSize();
  Vec2 corners[4] = {world.apply({0, 0}), world.apply({s.width, 0}),
                     world.apply({s.width, s.height}), world.apply({0, s.height})};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  // Under rotation any corner can be the extreme one, so all four are compared; a 10 x 10 panel
  // turned by 45 degrees gives a box about 14.1 wide.
  for (auto& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

void Layout::visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity,
                   Color3B parentColor) {
  if (!isVisible()) return;
  if (!_clipping) {
    Widget::visit(renderer, parentWorld, parentOpacity, parentColor);
    return;
  }
  // The parent's transform comes in, so the panel's own is multiplied on here. The push needs its
  // pop after the subtree, or the clip would stay on for later nodes.
  renderer.pushClipRect(worldRect(parentWorld * getNodeToParentTransform()));
  Widget::visit(renderer, parentWorld, parentOpacity, parentColor);
  renderer.popClipRect();
}

WidgetPtr Layout::createCloneInstance() const {
  return Layout::create();
}

void Layout::copySpecialProperties(const Widget* model) {
  auto* m = dynamic_cast<const Layout*>(model);
  if (!m) return;
  _colorType = m->_colorType;
  _bgColor = m->_bgColor;
  _bgOpacity = m->_bgOpacity;
  _clipping = m->_clipping;
  _imageMode = m->_imageMode;
  // Comes after _imageMode is copied, because placeImage() inside this call reads it.
  if (!m->_imageName.empty()) setBackGroundImage(m->_imageName, m->_imageType);
}

}  // namespace engine
