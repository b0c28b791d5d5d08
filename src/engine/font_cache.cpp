#include "engine/font_cache.h"

#include <SDL_ttf.h>

#include <map>
#include <set>
#include <tuple>

#include "engine/log.h"

namespace engine {

namespace {
std::map<std::tuple<std::string, int, int>, TTF_Font*>& fonts() {
  static auto* f = new std::map<std::tuple<std::string, int, int>, TTF_Font*>();
  return *f;
}
}  // namespace

TTF_Font* openFont(const std::string& path, int size, int outline) {
  if (size < 1) size = 1;
  auto key = std::make_tuple(path, size, outline);
  auto& cache = fonts();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    logWarn(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    return cache[key] = nullptr;
  }
  TTF_Font* font = TTF_OpenFont(path.c_str(), size);
  if (!font) {
    static std::set<std::string> warned;
    if (warned.insert(path).second) logWarn("cannot open font " + path + ": " + TTF_GetError());
  } else {
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(font, outline);
  }
  return cache[key] = font;
}

void closeFonts() {
  for (auto& [key, font] : fonts()) {
    if (font) TTF_CloseFont(font);
  }
  fonts().clear();
}

}  // namespace engine
