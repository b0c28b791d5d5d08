#include "engine/clipping_node.h"

#include <SDL.h>

#include "engine/director.h"

namespace engine {

std::shared_ptr<ClippingNode> ClippingNode::create() {
  return makeNode<ClippingNode>();
}

std::shared_ptr<ClippingNode> ClippingNode::create(const NodePtr& stencil) {
  auto c = create();
  c->setStencil(stencil);
  return c;
}

ClippingNode::ClippingNode() = default;

void ClippingNode::setStencil(const NodePtr& stencil) {
  if (_stencil && isRunning()) _stencil->onExit();
  _stencil = stencil;
  if (_stencil && isRunning()) _stencil->onEnter();
}

void ClippingNode::onEnter() {
  Node::onEnter();
  // The stencil is not a child but may run actions (a moving hole).
  if (_stencil) _stencil->onEnter();
}

void ClippingNode::onExit() {
  if (_stencil) _stencil->onExit();
  Node::onExit();
}

void drawFullScreenTarget(Renderer& renderer, const std::shared_ptr<RenderTarget>& target) {
  renderer.addCustom([target](RasterContext& ctx) {
    SDL_Texture* tex = target->sdlTexture(ctx.sdl);
    if (!tex) return;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    Size s = target->size();
    SDL_FRect dst{0, ctx.height - s.height, s.width, s.height};
    SDL_RenderCopyF(ctx.sdl, tex, nullptr, &dst);
  });
}

void ClippingNode::visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity,
                         Color3B parentColor) {
  if (!isVisible()) return;
  if (!_stencil || !_stencil->isVisible()) {
    if (_inverted) Node::visit(renderer, parentWorld, parentOpacity, parentColor);
    return;
  }
  Size design = Director::kDesignSize;
  if (!_content) _content = std::make_shared<RenderTarget>(design);
  if (!_mask) _mask = std::make_shared<RenderTarget>(design);
  Transform world = parentWorld * getNodeToParentTransform();
  renderer.beginTarget(_content.get());
  Node::visit(renderer, parentWorld, parentOpacity, parentColor);
  renderer.endTarget();
  renderer.beginTarget(_mask.get());
  _stencil->visit(renderer, world, 255, Color3B::white());
  renderer.endTarget();
  renderer.maskTarget(_content.get(), _mask.get(), _inverted);
  drawFullScreenTarget(renderer, _content);
}

}  // namespace engine
