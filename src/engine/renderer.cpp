#include "engine/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/texture.h"

namespace engine {

BlendMode BlendFunc::mode() const {
  if (src == ONE && dst == ZERO) return BlendMode::None;
  if (dst == ONE) return BlendMode::Additive;
  if (src == DST_COLOR || (src == ZERO && dst == SRC_COLOR)) return BlendMode::Multiply;
  return BlendMode::Alpha;
}

namespace {

SDL_BlendMode toSdl(BlendMode mode) {
  switch (mode) {
    case BlendMode::Additive:
      return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply:
      return SDL_BLENDMODE_MOD;
    case BlendMode::None:
      return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha:
      break;
  }
  return SDL_BLENDMODE_BLEND;
}

}  // namespace

void Renderer::clear() {
  _commands.clear();
  _vertices.clear();
  _custom.clear();
}

void Renderer::addQuad(Texture* texture, const Rect& src, const Transform& world, const Rect& local,
                       Color4B color, BlendMode blend, bool flipX, bool flipY) {
  if (color.a == 0 && blend != BlendMode::None) return;
  DrawCommand& c = _commands.emplace_back();
  c.kind = DrawKind::Quad;
  c.blend = blend;
  c.flipX = flipX;
  c.flipY = flipY;
  c.texture = texture;
  c.color = color;
  c.src = src;
  c.quad[0] = world.apply({local.minX(), local.minY()});
  c.quad[1] = world.apply({local.maxX(), local.minY()});
  c.quad[2] = world.apply({local.maxX(), local.maxY()});
  c.quad[3] = world.apply({local.minX(), local.maxY()});
}

void Renderer::addSolidRect(const Transform& world, const Rect& local, Color4B color,
                            BlendMode blend) {
  addQuad(nullptr, {}, world, local, color, blend);
}

void Renderer::addTriangles(Texture* texture, const Vertex* vertices, size_t count,
                            BlendMode blend) {
  if (count < 3) return;
  DrawCommand& c = _commands.emplace_back();
  c.kind = DrawKind::Triangles;
  c.blend = blend;
  c.texture = texture;
  c.first = static_cast<uint32_t>(_vertices.size());
  c.count = static_cast<uint32_t>(count - count % 3);
  _vertices.insert(_vertices.end(), vertices, vertices + c.count);
}

void Renderer::pushClipRect(const Rect& worldRect) {
  DrawCommand& c = _commands.emplace_back();
  c.kind = DrawKind::PushClip;
  c.clip = worldRect;
}

void Renderer::popClipRect() {
  _commands.emplace_back().kind = DrawKind::PopClip;
}

void Renderer::beginTarget(RenderTarget* target, Color4B clearColor) {
  DrawCommand& c = _commands.emplace_back();
  c.kind = DrawKind::BeginTarget;
  c.target = target;
  c.color = clearColor;
}

void Renderer::endTarget() {
  _commands.emplace_back().kind = DrawKind::EndTarget;
}

void Renderer::maskTarget(RenderTarget* target, RenderTarget* mask, bool inverted) {
  DrawCommand& c = _commands.emplace_back();
  c.kind = DrawKind::MaskTarget;
  c.target = target;
  c.mask = mask;
  c.inverted = inverted;
}

void Renderer::addCustom(CustomStep step) {
  DrawCommand& c = _commands.emplace_back();
  c.kind = DrawKind::Custom;
  c.first = static_cast<uint32_t>(_custom.size());
  _custom.push_back(std::move(step));
}

void Renderer::repeatCommands(size_t first, size_t last) {
  last = std::min(last, _commands.size());
  if (first >= last) return;
  _commands.reserve(_commands.size() + (last - first));  // no reallocation while copying
  for (size_t i = first; i < last; ++i) _commands.push_back(_commands[i]);
}

namespace {

// Reads a target's pixels as RGBA32.
bool readTarget(SDL_Renderer* sdl, SDL_Texture* texture, int w, int h, std::vector<uint32_t>& out) {
  SDL_Texture* previous = SDL_GetRenderTarget(sdl);
  if (SDL_SetRenderTarget(sdl, texture) != 0) return false;
  out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  bool ok = SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4) == 0;
  SDL_SetRenderTarget(sdl, previous);
  return ok;
}

}  // namespace

void Renderer::rasterise(SDL_Renderer* sdl, Size design) {
  if (!sdl) return;
  RasterContext ctx{sdl, design, design.height};
  std::vector<TargetState>& targets = _targets;  // kept between frames: no allocation
  targets.clear();
  _clipStack.clear();
  SDL_RenderSetClipRect(sdl, nullptr);

  auto applyClip = [&] {
    if (_clipStack.empty()) {
      SDL_RenderSetClipRect(sdl, nullptr);
      return;
    }
    const Rect& r = _clipStack.back();
    SDL_Rect rect{static_cast<int>(std::floor(r.minX())),
                  static_cast<int>(std::floor(ctx.height - r.maxY())),
                  std::max(0, static_cast<int>(std::ceil(r.size.width))),
                  std::max(0, static_cast<int>(std::ceil(r.size.height)))};
    if (rect.w == 0 || rect.h == 0) rect = {-1, -1, 1, 1};  // clip everything
    SDL_RenderSetClipRect(sdl, &rect);
  };

  for (const DrawCommand& c : _commands) {
    switch (c.kind) {
      case DrawKind::Quad: {
        SDL_Texture* tex = c.texture ? c.texture->sdlTexture(sdl) : nullptr;
        if (c.texture && !tex) break;
        const float H = ctx.height;
        const Vec2* q = c.quad;
        bool axisAligned =
            q[0].y == q[1].y && q[0].x == q[3].x && q[2].y == q[3].y && q[1].x == q[2].x;
        if (axisAligned) {
          float x0 = std::min(q[0].x, q[1].x), x1 = std::max(q[0].x, q[1].x);
          float y0 = std::min(q[0].y, q[3].y), y1 = std::max(q[0].y, q[3].y);
          SDL_FRect dst{x0, H - y1, x1 - x0, y1 - y0};
          if (!tex) {
            SDL_SetRenderDrawBlendMode(sdl, toSdl(c.blend));
            SDL_SetRenderDrawColor(sdl, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_RenderFillRectF(sdl, &dst);
            break;
          }
          bool fx = c.flipX != (q[1].x < q[0].x);
          bool fy = c.flipY != (q[3].y < q[0].y);
          SDL_Rect src{static_cast<int>(c.src.origin.x), static_cast<int>(c.src.origin.y),
                       static_cast<int>(c.src.size.width), static_cast<int>(c.src.size.height)};
          // An opaque picture at full opacity covers what is below: copying is enough.
          bool cover = c.blend == BlendMode::Alpha && c.color.a == 255 && c.texture->isOpaque();
          SDL_SetTextureBlendMode(tex, cover ? SDL_BLENDMODE_NONE : toSdl(c.blend));
          SDL_SetTextureColorMod(tex, c.color.r, c.color.g, c.color.b);
          SDL_SetTextureAlphaMod(tex, c.color.a);
          if (fx || fy) {
            int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
            SDL_RenderCopyExF(sdl, tex, &src, &dst, 0, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
          } else {
            SDL_RenderCopyF(sdl, tex, &src, &dst);
          }
          break;
        }
        // Rotated or skewed: two triangles.
        float xy[8];
        float uv[8];
        SDL_Color col[4];
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (c.texture) {
          Size ts = c.texture->size();
          if (ts.width > 0 && ts.height > 0) {
            u0 = c.src.minX() / ts.width, u1 = c.src.maxX() / ts.width;
            v0 = c.src.minY() / ts.height, v1 = c.src.maxY() / ts.height;
          }
        }
        if (c.flipX) std::swap(u0, u1);
        if (c.flipY) std::swap(v0, v1);
        // corners bl, br, tr, tl; v grows downwards in the image
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v1, v1, v0, v0};
        for (int i = 0; i < 4; ++i) {
          xy[2 * i] = q[i].x;
          xy[2 * i + 1] = H - q[i].y;
          uv[2 * i] = us[i];
          uv[2 * i + 1] = vs[i];
          col[i] = {c.color.r, c.color.g, c.color.b, c.color.a};
        }
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        if (tex)
          SDL_SetTextureBlendMode(tex, toSdl(c.blend));
        else
          SDL_SetRenderDrawBlendMode(sdl, toSdl(c.blend));
        SDL_RenderGeometryRaw(sdl, tex, xy, 8, col, sizeof(SDL_Color), uv, 8, 4, indices, 6, 4);
        break;
      }
      case DrawKind::Triangles: {
        SDL_Texture* tex = c.texture ? c.texture->sdlTexture(sdl) : nullptr;
        if (c.texture && !tex) break;
        _scratchXY.resize(c.count * 2);
        _scratchUV.resize(c.count * 2);
        _scratchColor.resize(c.count * 4);
        for (uint32_t i = 0; i < c.count; ++i) {
          const Vertex& v = _vertices[c.first + i];
          _scratchXY[2 * i] = v.pos.x;
          _scratchXY[2 * i + 1] = ctx.height - v.pos.y;
          _scratchUV[2 * i] = v.uv.x;
          _scratchUV[2 * i + 1] = v.uv.y;
          _scratchColor[4 * i] = v.color.r;
          _scratchColor[4 * i + 1] = v.color.g;
          _scratchColor[4 * i + 2] = v.color.b;
          _scratchColor[4 * i + 3] = v.color.a;
        }
        if (tex)
          SDL_SetTextureBlendMode(tex, toSdl(c.blend));
        else
          SDL_SetRenderDrawBlendMode(sdl, toSdl(c.blend));
        SDL_RenderGeometryRaw(sdl, tex, _scratchXY.data(), 8,
                              reinterpret_cast<const SDL_Color*>(_scratchColor.data()), 4,
                              _scratchUV.data(), 8, static_cast<int>(c.count), nullptr, 0, 0);
        break;
      }
      case DrawKind::PushClip: {
        Rect r = c.clip;
        if (!_clipStack.empty()) {
          const Rect& top = _clipStack.back();
          float x0 = std::max(r.minX(), top.minX()), y0 = std::max(r.minY(), top.minY());
          float x1 = std::min(r.maxX(), top.maxX()), y1 = std::min(r.maxY(), top.maxY());
          r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
        }
        _clipStack.push_back(r);
        applyClip();
        break;
      }
      case DrawKind::PopClip:
        if (!_clipStack.empty()) _clipStack.pop_back();
        applyClip();
        break;
      case DrawKind::BeginTarget: {
        if (!c.target) break;
        SDL_Texture* tex = c.target->sdlTexture(sdl);
        if (!tex) break;
        TargetState state{SDL_GetRenderTarget(sdl), ctx.height, ctx.design, 1, 1,
                          _clipStack.size()};
        SDL_RenderGetScale(sdl, &state.scaleX, &state.scaleY);
        targets.push_back(state);
        SDL_SetRenderTarget(sdl, tex);
        SDL_RenderSetScale(sdl, 1, 1);
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderClear(sdl);
        ctx.height = c.target->size().height;
        ctx.design = c.target->size();
        break;
      }
      case DrawKind::EndTarget: {
        if (targets.empty()) break;
        TargetState state = targets.back();
        targets.pop_back();
        SDL_SetRenderTarget(sdl, state.previous);
        SDL_RenderSetScale(sdl, state.scaleX, state.scaleY);
        ctx.height = state.height;
        ctx.design = state.design;
        _clipStack.resize(std::min(_clipStack.size(), state.clipDepth));
        applyClip();
        break;
      }
      case DrawKind::MaskTarget: {
        if (!c.target || !c.mask) break;
        SDL_Texture* content = c.target->sdlTexture(sdl);
        SDL_Texture* mask = c.mask->sdlTexture(sdl);
        if (!content || !mask) break;
        int w = static_cast<int>(c.target->size().width),
            h = static_cast<int>(c.target->size().height);
        int mw = static_cast<int>(c.mask->size().width),
            mh = static_cast<int>(c.mask->size().height);
        std::vector<uint32_t>& pixels = _scratchPixels;
        std::vector<uint32_t>& maskPixels = _scratchMask;
        if (!readTarget(sdl, content, w, h, pixels) || !readTarget(sdl, mask, mw, mh, maskPixels))
          break;
        // RGBA32 keeps alpha in the fourth byte of each pixel in memory.
        auto alphaOf = [](const uint32_t& p) { return reinterpret_cast<const uint8_t*>(&p)[3]; };
        for (int y = 0; y < h; ++y) {
          uint32_t* row = pixels.data() + static_cast<size_t>(y) * w;
          const uint32_t* maskRow =
              y < mh ? maskPixels.data() + static_cast<size_t>(y) * mw : nullptr;
          for (int x = 0; x < w; ++x) {
            bool inMask = maskRow && x < mw && alphaOf(maskRow[x]) > 0;
            if (inMask == c.inverted) row[x] = 0;
          }
        }
        // Targets cannot be updated directly: draw the masked pixels back through a surface.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
        if (!s) break;
        SDL_Texture* tmp = SDL_CreateTextureFromSurface(sdl, s);
        SDL_FreeSurface(s);
        if (!tmp) break;
        SDL_Texture* previous = SDL_GetRenderTarget(sdl);
        float sx, sy;
        SDL_RenderGetScale(sdl, &sx, &sy);
        SDL_SetRenderTarget(sdl, content);
        SDL_RenderSetScale(sdl, 1, 1);
        SDL_SetTextureBlendMode(tmp, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(sdl, tmp, nullptr, nullptr);
        SDL_SetRenderTarget(sdl, previous);
        SDL_RenderSetScale(sdl, sx, sy);
        SDL_DestroyTexture(tmp);
        applyClip();
        break;
      }
      case DrawKind::Custom:
        if (c.first < _custom.size() && _custom[c.first]) _custom[c.first](ctx);
        break;
    }
  }
  while (!targets.empty()) {
    SDL_SetRenderTarget(sdl, targets.back().previous);
    SDL_RenderSetScale(sdl, targets.back().scaleX, targets.back().scaleY);
    targets.pop_back();
  }
  SDL_RenderSetClipRect(sdl, nullptr);
}

// ---- render targets ----

RenderTarget::RenderTarget(Size size) : _size(size), _texture(std::make_shared<Texture>()) {
  _texture->invalidate(size);
}

RenderTarget::~RenderTarget() = default;

void RenderTarget::resize(Size size) {
  if (size == _size) return;
  _size = size;
  _texture->invalidate(size);  // made again at the new size on next use
}

SDL_Texture* RenderTarget::sdlTexture(SDL_Renderer* sdl) {
  if (SDL_Texture* existing = _texture->sdlTexture(sdl)) return existing;
  int w = std::max(1, static_cast<int>(std::ceil(_size.width)));
  int h = std::max(1, static_cast<int>(std::ceil(_size.height)));
  SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  // The same Texture object stays: draw lists may already point at it.
  _texture->adoptTarget(t, sdl, Size(static_cast<float>(w), static_cast<float>(h)));
  return t;
}

}  // namespace engine
