// Stable interface: textures (image files, placeholders, generated pixels) and the texture cache.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/types.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

// Sizes of images that are not on disk, from the game's resource catalogue.
using AssetSizeLookup = std::function<std::optional<Size>(const std::string& path)>;
void setAssetSizeLookup(AssetSizeLookup lookup);
// The size a placeholder of `path` is drawn at: the lookup's answer, else `fallback`.
Size placeholderSize(const std::string& path, Size fallback = {64, 64});

// An image. Pixels are read lazily: only the size is needed until something is rasterised,
// so headless tests that never draw do not decode images.
class Texture {
 public:
  using Generator = std::function<SDL_Surface*()>;  // returns a new surface or nullptr

  // An image file (already resolved to a full path), or a placeholder when it is missing.
  static std::shared_ptr<Texture> fromFile(const std::string& requested,
                                           const std::string& fullPath);
  static std::shared_ptr<Texture> placeholder(const std::string& requested, Size size);
  // Pixels made on demand (label text); `size` is what they will measure.
  static std::shared_ptr<Texture> generated(Size size, Generator generator);
  // Takes ownership of `surface`.
  static std::shared_ptr<Texture> fromSurface(SDL_Surface* surface, const std::string& name);

  Texture();
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  Size size() const { return _size; }
  const std::string& path() const { return _path; }
  bool isPlaceholder() const { return _placeholder; }
  // Whether the pixels have no alpha channel (a JPEG): drawn at full opacity they need no
  // blending. Known once the pixels were uploaded.
  bool isOpaque() const { return _opaque; }

  // For generated textures: new size, pixels made again on next use.
  void invalidate(Size size);
  // The pixels on `sdl`, uploaded on first use; nullptr if they cannot be made.
  SDL_Texture* sdlTexture(SDL_Renderer* sdl);
  // Drops pixels and uploaded copies (they are made again on demand).
  void releasePixels();

  // Render targets hand their SDL texture through this.
  void adoptTarget(SDL_Texture* target, SDL_Renderer* sdl, Size size);

 private:
  SDL_Surface* makeSurface();
  std::string _path;
  Size _size;
  bool _placeholder = false;
  bool _isTarget = false;
  bool _opaque = false;
  Generator _generator;
  SDL_Surface* _surface = nullptr;  // owned surface for fromSurface
  SDL_Texture* _sdl = nullptr;
  SDL_Renderer* _owner = nullptr;
  uint64_t _ownerGeneration = 0;
};

// A drawing back end announces its SDL renderer's birth and death so that textures uploaded to
// a destroyed renderer are forgotten rather than freed twice.
uint64_t rendererGeneration();
void rendererDestroyed();

class TextureCache {
 public:
  static TextureCache& instance();
  // Loads `path` (looked up through file_utils); missing files give a placeholder and one
  // warning per file. Never null.
  std::shared_ptr<Texture> get(const std::string& path);
  std::shared_ptr<Texture> getPlaceholder(const std::string& path, Size size);
  bool contains(const std::string& path) const;
  // Drops every texture nobody else holds.
  void purgeUnused();
  void purgeAll();

 private:
  std::unordered_map<std::string, std::shared_ptr<Texture>> _textures;
};

// Caches register what to drop when memory is short; `purgeCaches` runs every hook.
void addPurgeHook(std::function<void()> hook);
void purgeCaches();

}  // namespace engine
