#include "engine/clipping_node.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/director.h"
#include "engine/texture.h"

namespace engine {

// The stencil's coverage over the last masked area, kept while the stencil draws the same, and
// what this frame's draw list asks of the masking step. The step holds a plain pointer to it,
// like every command holds its targets: the node outlives the list it drew into.
struct ClippingNode::MaskCache {
  bool valid = false;
  uint64_t signature = 0;
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<uint8_t> inside;  // 1 where the stencil counts, row 0 at the top
  std::vector<uint32_t> pixels, maskPixels;

  struct Request {
    RenderTarget* content = nullptr;
    RenderTarget* mask = nullptr;  // null: the kept mask holds
    uint64_t signature = 0;
    int x = 0, y = 0, w = 0, h = 0;
    bool inverted = false;
    float threshold = 1;
  } request;

  void rasterise(RasterContext& ctx);
};

namespace {

constexpr float kFar = 1e5f;  // beyond any drawing area

struct StencilShape {
  bool empty = true;
  bool solidRect = false;  // exactly one solid axis-aligned quad
  bool plain = true;       // only quads and triangles: drawable into a target of its own size
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounds in world points
  uint64_t signature = 1469598103934665603ull;
};

void mix(uint64_t& h, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

template <class T>
void mixValue(uint64_t& h, const T& v) {
  mix(h, &v, sizeof v);
}

bool counts(uint8_t alpha, float threshold) {
  return threshold >= 1 ? alpha > 0 : alpha > threshold * 255;
}

StencilShape inspect(const Renderer& list, float threshold) {
  StencilShape s;
  auto grow = [&](Vec2 p) {
    if (s.empty) {
      s.x0 = s.x1 = p.x;
      s.y0 = s.y1 = p.y;
      s.empty = false;
    }
    s.x0 = std::min(s.x0, p.x), s.x1 = std::max(s.x1, p.x);
    s.y0 = std::min(s.y0, p.y), s.y1 = std::max(s.y1, p.y);
  };
  const auto& commands = list.commands();
  for (const DrawCommand& c : commands) {
    mixValue(s.signature, c.kind);
    switch (c.kind) {
      case DrawKind::Quad:
        for (const Vec2& p : c.quad) grow(p);
        mixValue(s.signature, c.texture);
        if (c.texture) mixValue(s.signature, c.texture->size());
        mix(s.signature, c.quad, sizeof c.quad);
        mixValue(s.signature, c.src);
        mixValue(s.signature, c.color);
        mixValue(s.signature, c.flipX);
        mixValue(s.signature, c.flipY);
        break;
      case DrawKind::Triangles: {
        mixValue(s.signature, c.texture);
        if (c.texture) mixValue(s.signature, c.texture->size());
        for (uint32_t i = 0; i < c.count; ++i) {
          const Vertex& v = list.vertices()[c.first + i];
          grow(v.pos);
          mixValue(s.signature, v);
        }
        break;
      }
      default:
        s.plain = false;
        break;
    }
  }
  if (!s.plain) {
    s.empty = false;  // custom drawing: assume it covers anything
  } else if (commands.size() == 1) {
    const DrawCommand& c = commands.front();
    const Vec2* q = c.quad;
    s.solidRect = c.kind == DrawKind::Quad && !c.texture && counts(c.color.a, threshold) &&
                  q[0].y == q[1].y && q[0].x == q[3].x && q[2].y == q[3].y && q[1].x == q[2].x;
  }
  return s;
}

bool readPixels(SDL_Renderer* sdl, SDL_Texture* texture, int w, int h, std::vector<uint32_t>& out) {
  if (SDL_SetRenderTarget(sdl, texture) != 0) return false;
  out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  return SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4) == 0;
}

// Switching targets resets the clip, viewport and scale of the area being drawn; this puts
// them back when the masking step is done.
struct SavedTarget {
  SDL_Renderer* sdl;
  SDL_Texture* target;
  SDL_Rect clip{}, viewport{};
  bool clipped;
  float sx = 1, sy = 1;
  explicit SavedTarget(SDL_Renderer* r)
      : sdl(r), target(SDL_GetRenderTarget(r)), clipped(SDL_RenderIsClipEnabled(r)) {
    SDL_RenderGetClipRect(r, &clip);
    SDL_RenderGetViewport(r, &viewport);
    SDL_RenderGetScale(r, &sx, &sy);
  }
  ~SavedTarget() {
    SDL_SetRenderTarget(sdl, target);
    SDL_RenderSetScale(sdl, sx, sy);
    SDL_RenderSetViewport(sdl, &viewport);
    SDL_RenderSetClipRect(sdl, clipped ? &clip : nullptr);
  }
};

}  // namespace

void ClippingNode::MaskCache::rasterise(RasterContext& ctx) {
  const Request& r = request;
  SDL_Texture* contentTex = r.content ? r.content->sdlTexture(ctx.sdl) : nullptr;
  SDL_Texture* maskTex = r.mask ? r.mask->sdlTexture(ctx.sdl) : nullptr;
  if (!contentTex || (r.mask && !maskTex)) return;
  size_t n = static_cast<size_t>(r.w) * static_cast<size_t>(r.h);
  {
    SavedTarget saved(ctx.sdl);
    if (r.mask) {
      valid = false;
      if (!readPixels(ctx.sdl, maskTex, r.w, r.h, maskPixels)) return;
      inside.resize(n);
      for (size_t i = 0; i < n; ++i) {
        // RGBA32 keeps alpha in the fourth byte of each pixel in memory.
        uint8_t alpha = reinterpret_cast<const uint8_t*>(&maskPixels[i])[3];
        inside[i] = counts(alpha, r.threshold) ? 1 : 0;
      }
      valid = true;
      signature = r.signature;
      x = r.x, y = r.y, w = r.w, h = r.h;
    }
    if (!valid || inside.size() != n) return;
    if (!readPixels(ctx.sdl, contentTex, r.w, r.h, pixels)) return;
    const uint8_t drop = r.inverted ? 1 : 0;
    for (size_t i = 0; i < n; ++i) {
      if (inside[i] == drop) pixels[i] = 0;
    }
    if (SDL_UpdateTexture(contentTex, nullptr, pixels.data(), r.w * 4) != 0) return;
  }
  SDL_SetTextureBlendMode(contentTex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(contentTex, 255, 255, 255);
  SDL_SetTextureAlphaMod(contentTex, 255);
  SDL_FRect dst{static_cast<float>(r.x), ctx.height - static_cast<float>(r.y + r.h),
                static_cast<float>(r.w), static_cast<float>(r.h)};
  SDL_RenderCopyF(ctx.sdl, contentTex, nullptr, &dst);
}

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

// The children under the four bands around `hole`: one visit, its commands repeated.
void ClippingNode::visitAround(Renderer& renderer, const Rect& hole, const Transform& parentWorld,
                               uint8_t parentOpacity, Color3B parentColor) {
  const Rect bands[4] = {
      Rect(-kFar, -kFar, 2 * kFar, hole.minY() + kFar),
      Rect(-kFar, hole.maxY(), 2 * kFar, kFar),
      Rect(-kFar, hole.minY(), hole.minX() + kFar, hole.size.height),
      Rect(hole.maxX(), hole.minY(), kFar, hole.size.height),
  };
  renderer.pushClipRect(bands[0]);
  size_t first = renderer.commandCount();
  Node::visit(renderer, parentWorld, parentOpacity, parentColor);
  size_t last = renderer.commandCount();
  renderer.popClipRect();
  for (int i = 1; i < 4; ++i) {
    renderer.pushClipRect(bands[i]);
    renderer.repeatCommands(first, last);
    renderer.popClipRect();
  }
}

void ClippingNode::visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity,
                         Color3B parentColor) {
  if (!isVisible()) return;
  Transform world = parentWorld * getNodeToParentTransform();
  StencilShape shape;
  if (_stencil && _stencil->isVisible()) {
    _stencilList.clear();
    _stencil->visit(_stencilList, world, 255, Color3B::white());
    shape = inspect(_stencilList, _alphaThreshold);
  }
  if (shape.empty) {
    if (_inverted) Node::visit(renderer, parentWorld, parentOpacity, parentColor);
    return;
  }

  if (shape.solidRect) {
    // Whole pixels, so that the bands and the hole neither overlap nor leave a seam.
    float x0 = std::round(shape.x0), y0 = std::round(shape.y0);
    Rect hole(x0, y0, std::round(shape.x1) - x0, std::round(shape.y1) - y0);
    if (hole.size.width <= 0 || hole.size.height <= 0) {
      if (_inverted) Node::visit(renderer, parentWorld, parentOpacity, parentColor);
      return;
    }
    if (_inverted) {
      visitAround(renderer, hole, parentWorld, parentOpacity, parentColor);
    } else {
      renderer.pushClipRect(hole);
      Node::visit(renderer, parentWorld, parentOpacity, parentColor);
      renderer.popClipRect();
    }
    return;
  }

  // Masked pixel by pixel over the stencil's bounds on the drawing area. Custom drawing may
  // expect the whole area, so a stencil or content with any is masked over all of it.
  Size design = Director::kDesignSize;
  float x0 = 0, y0 = 0, x1 = design.width, y1 = design.height;
  if (shape.plain) {
    x0 = std::max(0.0f, std::floor(shape.x0)), y0 = std::max(0.0f, std::floor(shape.y0));
    x1 = std::min(design.width, std::ceil(shape.x1));
    y1 = std::min(design.height, std::ceil(shape.y1));
  }
  if (x1 <= x0 || y1 <= y0) {
    if (_inverted) Node::visit(renderer, parentWorld, parentOpacity, parentColor);
    return;
  }
  Rect area(x0, y0, x1 - x0, y1 - y0);

  if (!_content) _content = std::make_shared<RenderTarget>(area.size);
  if (!_mask) _mask = std::make_shared<RenderTarget>(area.size);
  if (!_cache) _cache = std::make_shared<MaskCache>();
  _content->resize(area.size);
  Transform shift;
  shift.tx = -x0, shift.ty = -y0;
  size_t contentFirst = renderer.commandCount();
  renderer.beginTarget(_content.get());
  Node::visit(renderer, shift * parentWorld, parentOpacity, parentColor);
  renderer.endTarget();
  bool wholeArea = !shape.plain;
  for (size_t i = contentFirst + 1; !wholeArea && i < renderer.commandCount(); ++i) {
    DrawKind k = renderer.commands()[i].kind;
    wholeArea = k == DrawKind::Custom || k == DrawKind::BeginTarget;
  }
  if (wholeArea && shape.plain) {
    // The content has drawing of its own that expects the whole area (a grid effect, a
    // clipping node inside this one): mask over all of it. Rare; the first visit's commands
    // are left behind, drawn into a target that nobody shows.
    area = Rect(0, 0, design.width, design.height);
    x0 = y0 = 0;
    shift = Transform();
    _content->resize(area.size);
    renderer.beginTarget(_content.get());
    Node::visit(renderer, parentWorld, parentOpacity, parentColor);
    renderer.endTarget();
  }
  if (_inverted && !wholeArea) visitAround(renderer, area, parentWorld, parentOpacity, parentColor);

  int ix = static_cast<int>(x0), iy = static_cast<int>(y0);
  int iw = static_cast<int>(area.size.width), ih = static_cast<int>(area.size.height);
  const MaskCache& kept = *_cache;
  bool maskKept = kept.valid && kept.signature == shape.signature && kept.x == ix && kept.y == iy &&
                  kept.w == iw && kept.h == ih;
  if (!maskKept) {
    _mask->resize(area.size);
    renderer.beginTarget(_mask.get());
    _stencil->visit(renderer, shift * world, 255, Color3B::white());
    renderer.endTarget();
  }
  // Set again if the rasteriser computes it; a list built but never drawn leaves it unset.
  _cache->valid = _cache->valid && maskKept;
  _cache->request = {
      _content.get(), maskKept ? nullptr : _mask.get(), shape.signature, ix, iy, iw, ih, _inverted,
      _alphaThreshold};
  renderer.addCustom([cache = _cache.get()](RasterContext& ctx) { cache->rasterise(ctx); });
}

}  // namespace engine
