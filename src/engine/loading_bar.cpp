#include "engine/loading_bar.h"

#include <algorithm>

namespace engine {

std::shared_ptr<LoadingBar> LoadingBar::create() {
  return makeNode<LoadingBar>();
}

std::shared_ptr<LoadingBar> LoadingBar::create(const std::string& name, float percent,
                                               TextureResType type) {
  auto bar = create();
  bar->loadTexture(name, type);
  bar->setPercent(percent);
  return bar;
}

LoadingBar::LoadingBar() {
  _sprite = Sprite::create();
  _sprite->setAnchorPoint({0, 0});
  _sprite->setVisible(false);
  addProtectedChild(_sprite, -1);
}

bool LoadingBar::loadTexture(const std::string& name, TextureResType type) {
  if (name.empty()) return false;
  _name = name;
  _type = type;
  bool ok = loadSpriteTexture(*_sprite, name, type);
  _sprite->setVisible(true);
  setContentSize(_sprite->getContentSize());
  return ok;
}

void LoadingBar::setPercent(float percent) {
  _percent = std::clamp(percent, 0.0f, 100.0f);
}

void LoadingBar::visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity,
                       Color3B parentColor) {
  if (!isVisible()) return;
  // The hidden part is cut away with a clip rectangle over the image.
  Transform world = parentWorld * getNodeToParentTransform();
  Size s = getContentSize();
  float w = s.width * _percent / 100;
  float x0 = _direction == Direction::LEFT ? 0 : s.width - w;
  Vec2 a = world.apply({x0, 0}), b = world.apply({x0 + w, s.height});
  Rect clip(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
  renderer.pushClipRect(clip);
  Widget::visit(renderer, parentWorld, parentOpacity, parentColor);
  renderer.popClipRect();
}

WidgetPtr LoadingBar::createCloneInstance() const {
  return LoadingBar::create();
}

void LoadingBar::copySpecialProperties(const Widget* model) {
  auto* m = dynamic_cast<const LoadingBar*>(model);
  if (!m) return;
  if (!m->_name.empty()) loadTexture(m->_name, m->_type);
  _percent = m->_percent;
  _direction = m->_direction;
}

}  // namespace engine
