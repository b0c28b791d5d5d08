#include "engine/image_view.h"

namespace engine {

std::shared_ptr<ImageView> ImageView::create() {
  return makeNode<ImageView>();
}

std::shared_ptr<ImageView> ImageView::create(const std::string& name, TextureResType type) {
  auto v = create();
  v->loadTexture(name, type);
  return v;
}

ImageView::ImageView() {
  _sprite = Sprite::create();
  _sprite->setVisible(false);
  addProtectedChild(_sprite, -1);
}

bool ImageView::loadTexture(const std::string& name, TextureResType type) {
  if (name.empty()) return false;
  _name = name;
  _type = type;
  _loaded = loadSpriteTexture(*_sprite, name, type);
  _sprite->setVisible(true);
  if (_adaptToImage) Widget::setContentSize(_sprite->getContentSize());
  relayout();
  return _loaded;
}

void ImageView::setFlippedX(bool flipped) {
  _sprite->setFlippedX(flipped);
}
void ImageView::setFlippedY(bool flipped) {
  _sprite->setFlippedY(flipped);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
  _adaptToImage = ignore;
  if (_adaptToImage && !_name.empty()) Widget::setContentSize(_sprite->getContentSize());
  relayout();
}

void ImageView::setContentSize(Size size) {
  _adaptToImage = false;
  Widget::setContentSize(size);
  relayout();
}

void ImageView::relayout() {
  Size s = getContentSize();
  Size img = _sprite->getContentSize();
  _sprite->setAnchorPoint({0.5f, 0.5f});
  _sprite->setPosition(s.width / 2, s.height / 2);
  if (!_adaptToImage && img.width > 0 && img.height > 0) {
    _sprite->setScale(s.width / img.width, s.height / img.height);
  } else {
    _sprite->setScale(1);
  }
}

WidgetPtr ImageView::createCloneInstance() const {
  return ImageView::create();
}

void ImageView::copySpecialProperties(const Widget* model) {
  auto* m = dynamic_cast<const ImageView*>(model);
  if (!m) return;
  Size size = getContentSize();
  _adaptToImage = m->_adaptToImage;
  if (!m->_name.empty()) loadTexture(m->_name, m->_type);
  if (!_adaptToImage) Widget::setContentSize(size);
  _sprite->setFlippedX(m->_sprite->isFlippedX());
  _sprite->setFlippedY(m->_sprite->isFlippedY());
  _sprite->setBlendFunc(m->_sprite->getBlendFunc());
  relayout();
}

}  // namespace engine
