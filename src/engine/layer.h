// Stable interface: layers (full-screen groups) and colour layers.
#pragma once

#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

// A full-screen group; its anchor does not move its content.
class Layer : public Node {
 public:
  static std::shared_ptr<Layer> create();
  Layer();
  const char* kindName() const override { return "Layer"; }
};

// A layer filled with one colour (RGB) at an opacity. Its colour and opacity do not cascade
// to its children.
class LayerColor : public Layer {
 public:
  static std::shared_ptr<LayerColor> create(Color4B color);
  static std::shared_ptr<LayerColor> create(Color4B color, float width, float height);
  LayerColor();
  const char* kindName() const override { return "LayerColor"; }
  void setBlendFunc(BlendFunc blend) { _blend = blend; }
  BlendFunc getBlendFunc() const { return _blend; }
  void draw(Renderer& renderer, const Transform& world) override;

 private:
  BlendFunc _blend;
};

}  // namespace engine
