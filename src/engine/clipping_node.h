// Clipping with a stencil: the children show only where the stencil is drawn (inverted: only
// where it is not), e.g. a dimmed screen with one bright hole.
#pragma once

#include <memory>

#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

class ClippingNode : public Node {
 public:
  static std::shared_ptr<ClippingNode> create();
  static std::shared_ptr<ClippingNode> create(const NodePtr& stencil);
  ClippingNode();
  const char* kindName() const override { return "ClippingNode"; }

  // The stencil is drawn in this node's space; a plain node with sprite children makes several
  // holes. Without a stencil nothing shows (inverted: everything shows).
  void setStencil(const NodePtr& stencil);
  NodePtr getStencil() const { return _stencil; }
  // Stencil pixels with alpha above the threshold count (0..1). The rasteriser tests for any
  // alpha, so thresholds above 0 are treated alike.
  void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
  float getAlphaThreshold() const { return _alphaThreshold; }
  void setInverted(bool inverted) { _inverted = inverted; }
  bool isInverted() const { return _inverted; }

  void onEnter() override;
  void onExit() override;
  void visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity,
             Color3B parentColor) override;

 private:
  NodePtr _stencil;
  float _alphaThreshold = 1;
  bool _inverted = false;
  std::shared_ptr<RenderTarget> _content, _mask;
};

// Adds a step that draws `target` (a design-screen-sized target) over the current area.
void drawFullScreenTarget(Renderer& renderer, const std::shared_ptr<RenderTarget>& target);

}  // namespace engine
