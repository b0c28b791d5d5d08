#include "engine/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <vector>

#include "engine/file_utils.h"
#include "engine/font_cache.h"
#include "engine/label.h"
#include "engine/log.h"

namespace engine {

namespace {

AssetSizeLookup& sizeLookup() {
  static AssetSizeLookup lookup;
  return lookup;
}

uint64_t& generation() {
  static uint64_t g = 1;
  return g;
}

// Width and height from a PNG header, without decoding the image.
std::optional<Size> pngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24];
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(signature, signature + 8, header)) return std::nullopt;
  auto be32 = [&](int at) {
    return (uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) |
           (uint32_t(header[at + 2]) << 8) | uint32_t(header[at + 3]);
  };
  return Size(static_cast<float>(be32(16)), static_cast<float>(be32(20)));
}

uint32_t hashOf(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

std::string baseName(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A muted colour from the path, a darker frame and the file name, so a missing image is
// easy to spot and to name on a screenshot.
SDL_Surface* drawPlaceholder(const std::string& path, Size size) {
  int w = std::clamp(static_cast<int>(size.width + 0.5f), 1, 4096);
  int h = std::clamp(static_cast<int>(size.height + 0.5f), 1, 4096);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  uint32_t hash = hashOf(path);
  Uint8 r = static_cast<Uint8>(80 + (hash & 0x7f)),
        g = static_cast<Uint8>(80 + ((hash >> 8) & 0x7f)),
        b = static_cast<Uint8>(80 + ((hash >> 16) & 0x7f));
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r / 2, g / 2, b / 2, 230));
  int border = std::max(1, std::min(w, h) / 32);
  SDL_Rect inner{border, border, std::max(0, w - 2 * border), std::max(0, h - 2 * border)};
  SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, r, g, b, 200));
  std::string name = baseName(path);
  if (name.empty() || w < 8 || h < 8) return s;
  int fontSize = std::clamp(h / 5, 8, 28);
  TTF_Font* font = openFont(fallbackFontPath(), fontSize);
  if (!font) return s;
  SDL_Surface* text = TTF_RenderUTF8_Blended(font, name.c_str(), SDL_Color{255, 255, 255, 255});
  if (!text) return s;
  SDL_Rect dst{0, 0, text->w, text->h};
  if (dst.w > w - 2 * border) {
    // Scale the name down to fit the width.
    float k = static_cast<float>(w - 2 * border) / static_cast<float>(dst.w);
    dst.w = static_cast<int>(dst.w * k);
    dst.h = static_cast<int>(dst.h * k);
  }
  dst.x = (w - dst.w) / 2;
  dst.y = (h - dst.h) / 2;
  SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
  SDL_BlitScaled(text, nullptr, s, &dst);
  SDL_FreeSurface(text);
  return s;
}

std::vector<std::function<void()>>& purgeHooks() {
  static auto* hooks = new std::vector<std::function<void()>>();
  return *hooks;
}

}  // namespace

void setAssetSizeLookup(AssetSizeLookup lookup) {
  sizeLookup() = std::move(lookup);
}

Size placeholderSize(const std::string& path, Size fallback) {
  if (sizeLookup()) {
    if (auto size = sizeLookup()(path); size && size->width > 0 && size->height > 0) return *size;
  }
  return fallback;
}

uint64_t rendererGeneration() {
  return generation();
}
void rendererDestroyed() {
  ++generation();
}

Texture::Texture() = default;

Texture::~Texture() {
  if (_sdl && _ownerGeneration == generation()) SDL_DestroyTexture(_sdl);
  if (_surface) SDL_FreeSurface(_surface);
}

std::shared_ptr<Texture> Texture::fromFile(const std::string& requested,
                                           const std::string& fullPath) {
  auto t = std::make_shared<Texture>();
  t->_path = fullPath;
  if (auto size = pngSize(fullPath)) {
    t->_size = *size;
    return t;
  }
  SDL_Surface* s = IMG_Load(fullPath.c_str());
  if (!s) {
    logWarn("cannot read image " + requested + ": " + IMG_GetError());
    return placeholder(requested, placeholderSize(requested));
  }
  t->_size = Size(static_cast<float>(s->w), static_cast<float>(s->h));
  t->_surface = s;
  return t;
}

std::shared_ptr<Texture> Texture::placeholder(const std::string& requested, Size size) {
  auto t = std::make_shared<Texture>();
  t->_path = requested;
  t->_size = size;
  t->_placeholder = true;
  return t;
}

std::shared_ptr<Texture> Texture::generated(Size size, Generator generator) {
  auto t = std::make_shared<Texture>();
  t->_size = size;
  t->_generator = std::move(generator);
  return t;
}

std::shared_ptr<Texture> Texture::fromSurface(SDL_Surface* surface, const std::string& name) {
  auto t = std::make_shared<Texture>();
  t->_path = name;
  t->_surface = surface;
  if (surface) t->_size = Size(static_cast<float>(surface->w), static_cast<float>(surface->h));
  return t;
}

void Texture::invalidate(Size size) {
  _size = size;
  releasePixels();
}

void Texture::releasePixels() {
  if (_isTarget) {
    if (_sdl && _ownerGeneration == generation()) SDL_DestroyTexture(_sdl);
    _sdl = nullptr;
    _owner = nullptr;
    return;
  }
  if (_sdl && _ownerGeneration == generation()) SDL_DestroyTexture(_sdl);
  _sdl = nullptr;
  _owner = nullptr;
  if (_surface && (_generator || !_path.empty()) && !_placeholder) {
    // Surfaces made from files or generators can be made again; adopted ones cannot.
    bool remakeable = _generator || pngSize(_path).has_value();
    if (remakeable) {
      SDL_FreeSurface(_surface);
      _surface = nullptr;
    }
  }
}

SDL_Surface* Texture::makeSurface() {
  if (_surface) return _surface;
  if (_generator) return _generator();
  if (_placeholder) return drawPlaceholder(_path, _size);
  if (!_path.empty()) {
    if (SDL_Surface* s = IMG_Load(_path.c_str())) return s;
    logWarn("cannot read image " + _path + ": " + IMG_GetError());
    _placeholder = true;
    return drawPlaceholder(_path, _size);
  }
  return nullptr;
}

SDL_Texture* Texture::sdlTexture(SDL_Renderer* sdl) {
  if (_sdl && _owner == sdl && _ownerGeneration == generation()) return _sdl;
  if (_isTarget) return nullptr;
  if (_sdl && _ownerGeneration == generation()) SDL_DestroyTexture(_sdl);
  _sdl = nullptr;
  SDL_Surface* s = makeSurface();
  if (!s) return nullptr;
  _opaque = s->format->Amask == 0 && !s->format->palette;
  _sdl = SDL_CreateTextureFromSurface(sdl, s);
  if (s != _surface) SDL_FreeSurface(s);
  if (!_sdl) return nullptr;
  SDL_SetTextureBlendMode(_sdl, SDL_BLENDMODE_BLEND);
  _owner = sdl;
  _ownerGeneration = generation();
  return _sdl;
}

void Texture::adoptTarget(SDL_Texture* target, SDL_Renderer* sdl, Size size) {
  if (_sdl && _sdl != target && _ownerGeneration == generation()) SDL_DestroyTexture(_sdl);
  _isTarget = true;
  _sdl = target;
  _owner = sdl;
  _ownerGeneration = generation();
  _size = size;
}

// ---- cache ----

TextureCache& TextureCache::instance() {
  static TextureCache* cache = new TextureCache();
  return *cache;
}

std::shared_ptr<Texture> TextureCache::get(const std::string& path) {
  auto it = _textures.find(path);
  if (it != _textures.end()) return it->second;
  std::shared_ptr<Texture> texture;
  if (auto full = file_utils::findFile(path)) {
    texture = Texture::fromFile(path, *full);
  } else {
    static std::set<std::string> warned;
    if (warned.insert(path).second) logWarn("missing image " + path + ", drawn as a placeholder");
    texture = Texture::placeholder(path, placeholderSize(path));
  }
  _textures[path] = texture;
  return texture;
}

std::shared_ptr<Texture> TextureCache::getPlaceholder(const std::string& path, Size size) {
  std::string key = path + "#" + std::to_string(static_cast<int>(size.width)) + "x" +
                    std::to_string(static_cast<int>(size.height));
  auto it = _textures.find(key);
  if (it != _textures.end()) return it->second;
  auto texture = Texture::placeholder(path, size);
  _textures[key] = texture;
  return texture;
}

bool TextureCache::contains(const std::string& path) const {
  return _textures.count(path) != 0;
}

void TextureCache::purgeUnused() {
  std::erase_if(_textures, [](const auto& kv) { return kv.second.use_count() == 1; });
}

void TextureCache::purgeAll() {
  _textures.clear();
}

void addPurgeHook(std::function<void()> hook) {
  purgeHooks().push_back(std::move(hook));
}

void purgeCaches() {
  for (auto& hook : purgeHooks()) hook();
  TextureCache::instance().purgeUnused();
}

}  // namespace engine
