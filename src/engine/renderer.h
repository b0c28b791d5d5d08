// Stable interface: the draw list that nodes fill each frame and its rasteriser over SDL_Renderer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/types.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Texture;
class RenderTarget;

// How a draw is blended onto what is below it.
enum class BlendMode : uint8_t {
  Alpha,     // source-alpha, one-minus-source-alpha (the default)
  Additive,  // source-alpha, one (glows, particles)
  Multiply,  // destination colour times source colour
  None,      // overwrite
};

// GL-style blend factors as the game's data names them; mapped to the nearest BlendMode.
struct BlendFunc {
  enum Factor : uint32_t {
    ZERO = 0,
    ONE = 1,
    SRC_COLOR = 0x0300,
    ONE_MINUS_SRC_COLOR = 0x0301,
    SRC_ALPHA = 0x0302,
    ONE_MINUS_SRC_ALPHA = 0x0303,
    DST_ALPHA = 0x0304,
    ONE_MINUS_DST_ALPHA = 0x0305,
    DST_COLOR = 0x0306,
    ONE_MINUS_DST_COLOR = 0x0307,
  };
  uint32_t src = SRC_ALPHA;
  uint32_t dst = ONE_MINUS_SRC_ALPHA;
  static constexpr BlendFunc alphaNonPremultiplied() { return {SRC_ALPHA, ONE_MINUS_SRC_ALPHA}; }
  static constexpr BlendFunc alphaPremultiplied() { return {ONE, ONE_MINUS_SRC_ALPHA}; }
  static constexpr BlendFunc additive() { return {SRC_ALPHA, ONE}; }
  static constexpr BlendFunc disable() { return {ONE, ZERO}; }
  BlendMode mode() const;
  constexpr bool operator==(const BlendFunc&) const = default;
};

// A vertex of a triangle list: world position in design points, texture coordinates 0..1
// (v grows downwards in the image), colour.
struct Vertex {
  Vec2 pos;
  Vec2 uv;
  Color4B color;
};

enum class DrawKind : uint8_t {
  Quad,         // a textured (or solid, texture == nullptr) quad
  Triangles,    // a triangle list from the vertex pool
  PushClip,     // intersect the clip rectangle with `clip` (world, axis aligned)
  PopClip,      // restore the previous clip rectangle
  BeginTarget,  // draw into `target` until EndTarget, starting from `color`
  EndTarget,
  MaskTarget,  // keep (or, inverted, drop) the pixels of `target` where `mask` has alpha
  Custom,      // call a custom rasterising step
};

struct DrawCommand {
  DrawKind kind = DrawKind::Quad;
  BlendMode blend = BlendMode::Alpha;
  bool flipX = false, flipY = false;
  bool inverted = false;       // MaskTarget
  Texture* texture = nullptr;  // Quad, Triangles; nullptr draws solid colour
  Color4B color;               // tint and opacity (BeginTarget: the clear colour)
  Vec2 quad[4];                // Quad: world corners bottom-left, bottom-right, top-right, top-left
  Rect src;                    // Quad: texture sub-rectangle in pixels from the image's top left
  uint32_t first = 0, count = 0;   // Triangles: vertex range; Custom: callback index
  Rect clip;                       // PushClip
  RenderTarget* target = nullptr;  // BeginTarget, MaskTarget
  RenderTarget* mask = nullptr;    // MaskTarget
};

// Set while rasterising so that custom steps and targets know where they draw.
struct RasterContext {
  SDL_Renderer* sdl = nullptr;
  Size design;       // the size of the current drawing area in design points
  float height = 0;  // height of the current drawing area, to flip y
};

// The per-frame draw list. Nodes append commands during the visit; `rasterise` draws them.
// Capacity is kept between frames, so a steady scene builds its list without allocating.
class Renderer {
 public:
  using CustomStep = std::function<void(RasterContext&)>;

  void clear();

  void addQuad(Texture* texture, const Rect& src, const Transform& world, const Rect& local,
               Color4B color, BlendMode blend = BlendMode::Alpha, bool flipX = false,
               bool flipY = false);
  void addSolidRect(const Transform& world, const Rect& local, Color4B color,
                    BlendMode blend = BlendMode::Alpha);
  void addTriangles(Texture* texture, const Vertex* vertices, size_t count,
                    BlendMode blend = BlendMode::Alpha);
  void pushClipRect(const Rect& worldRect);
  void popClipRect();
  void beginTarget(RenderTarget* target, Color4B clearColor = {0, 0, 0, 0});
  void endTarget();
  // Keeps the pixels of `target` where `mask` is opaque (inverted: where it is clear).
  void maskTarget(RenderTarget* target, RenderTarget* mask, bool inverted);
  void addCustom(CustomStep step);
  // Appends again the commands [first, last) already in the list (the same textures, vertices
  // and custom steps), e.g. to draw one visit's output under several clip rectangles.
  void repeatCommands(size_t first, size_t last);
  size_t commandCount() const { return _commands.size(); }

  const std::vector<DrawCommand>& commands() const { return _commands; }
  const std::vector<Vertex>& vertices() const { return _vertices; }

  // Draws the list onto `sdl`'s current target, whose drawing area is `design` points.
  void rasterise(SDL_Renderer* sdl, Size design);

 private:
  struct TargetState {  // the drawing area to return to at EndTarget
    SDL_Texture* previous;
    float height;
    Size design;
    float scaleX, scaleY;
    size_t clipDepth;
  };
  std::vector<TargetState> _targets;
  std::vector<DrawCommand> _commands;
  std::vector<Vertex> _vertices;
  std::vector<CustomStep> _custom;
  std::vector<Rect> _clipStack;
  std::vector<int> _scratchIndices;
  std::vector<float> _scratchXY, _scratchUV;
  std::vector<uint8_t> _scratchColor;
  std::vector<uint32_t> _scratchPixels, _scratchMask;
};

// An off-screen texture that nodes can draw their children into (clipping, grid effects).
class RenderTarget {
 public:
  explicit RenderTarget(Size size);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  Size size() const { return _size; }
  void resize(Size size);
  // The target as a texture for a Quad or Triangles command (the same object for the
  // target's whole life).
  Texture* texture() { return _texture.get(); }
  // The SDL texture on `sdl`, created on first use.
  SDL_Texture* sdlTexture(SDL_Renderer* sdl);

 private:
  Size _size;
  std::shared_ptr<Texture> _texture;
};

}  // namespace engine
