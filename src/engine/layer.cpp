#include "engine/layer.h"

#include "engine/director.h"

namespace engine {

Layer::Layer() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::kDesignSize);
}

std::shared_ptr<Layer> Layer::create() {
  return std::make_shared<Layer>();
}

// Its colour and opacity are its fill: a dimmed backdrop must not dim or tint what it holds.
LayerColor::LayerColor() {
  setCascadeOpacityEnabled(false);
  setCascadeColorEnabled(false);
}

std::shared_ptr<LayerColor> LayerColor::create(Color4B color) {
  auto l = std::make_shared<LayerColor>();
  l->setColor(color.rgb());
  l->setOpacity(color.a);
  return l;
}

std::shared_ptr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
  auto l = create(color);
  l->setContentSize({width, height});
  return l;
}

void LayerColor::draw(Renderer& renderer, const Transform& world) {
  Size s = getContentSize();
  renderer.addSolidRect(world, Rect(0, 0, s.width, s.height),
                        Color4B(getDisplayedColor(), getDisplayedOpacity()), _blend.mode());
}

}  // namespace engine
