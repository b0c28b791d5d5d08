// Clipping with a stencil: the children show only where the stencil is drawn (inverted: only
// where it is not), e.g. a dimmed screen with one bright hole.
//
// Cost: a stencil that draws one solid axis-aligned rectangle clips with the renderer's clip
// rectangle (inverted: the children are drawn under the four bands around it), with no
// off-screen work at all. Any other stencil is masked pixel by pixel, but only over the
// stencil's bounding box: outside it the children are drawn directly (inverted) or not at all,
// and the mask is kept from frame to frame while the stencil draws the same thing.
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
  // Stencil pixels with alpha above the threshold count (0..1); at 1 (the default) and above,
  // every pixel with any alpha counts, so a sprite's transparent margin never widens a hole.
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
  struct MaskCache;
  void visitAround(Renderer& renderer, const Rect& hole, const Transform& parentWorld,
                   uint8_t parentOpacity, Color3B parentColor);

  std::shared_ptr<RenderTarget> _content, _mask;
  std::shared_ptr<MaskCache> _cache;
  Renderer _stencilList;  // the stencil's draw list, to see its shape and bounds
};

// Adds a step that draws `target` (a design-screen-sized target) over the current area.
void drawFullScreenTarget(Renderer& renderer, const std::shared_ptr<RenderTarget>& target);

}  // namespace engine
