#include "text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <mutex>

namespace artgen {

namespace {

std::mutex gMutex;
std::string gFontPath;
std::map<int, TTF_Font*> gFaces;

TTF_Font* face(int size) {
  auto it = gFaces.find(size);
  if (it != gFaces.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(gFontPath.c_str(), size, 0);
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  gFaces[size] = f;
  return f;
}

int px(float size) {
  return std::max(4, static_cast<int>(std::lround(size)));
}

}  // namespace

bool initText(const std::string& fontPath) {
  std::lock_guard lock(gMutex);
  if (TTF_WasInit() == 0 && TTF_Init() != 0) return false;
  gFontPath = fontPath;
  return face(24) != nullptr;
}

void closeText() {
  std::lock_guard lock(gMutex);
  for (auto& [size, f] : gFaces)
    if (f) TTF_CloseFont(f);
  gFaces.clear();
  TTF_Quit();
}

std::vector<std::string> characters(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
    n = std::min(n, s.size() - i);
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

float textWidth(const std::string& utf8, float size) {
  std::lock_guard lock(gMutex);
  TTF_Font* f = face(px(size));
  if (!f || utf8.empty()) return 0;
  int w = 0, h = 0;
  TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
  return static_cast<float>(w);
}

Canvas textMask(const std::string& utf8, float size, float grow) {
  SDL_Surface* s = nullptr;
  {
    std::lock_guard lock(gMutex);
    TTF_Font* f = face(px(size));
    if (f && !utf8.empty()) {
      int g = std::max(0, static_cast<int>(std::lround(grow)));
      TTF_SetFontOutline(f, g);
      s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
      TTF_SetFontOutline(f, 0);
    }
  }
  if (!s) return Canvas(1, 1);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return Canvas(1, 1);
  Canvas c(rgba->w, rgba->h);
  for (int y = 0; y < rgba->h; ++y) {
    auto* row = static_cast<uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      float a = row[x * 4 + 3] / 255.0f;
      if (a > 0) c.put(x, y, {1, 1, 1, 1}, a, Blend::Over);
    }
  }
  SDL_FreeSurface(rgba);
  return c;
}

namespace {

// The layers of one styled text with the base (unstroked) glyph box at (x, y).
void drawStyled(Canvas& canvas, const std::string& utf8, float x, float y, const TextStyle& st) {
  float grow = st.weight;
  Canvas base = textMask(utf8, st.size, 0);
  if (st.shadow > 0) {
    float g = grow + st.outlineWidth;
    Canvas m = textMask(utf8, st.size, g + 1);
    canvas.fillMask(m, static_cast<int>(std::lround(x - g - 1 + st.shadow)),
                    static_cast<int>(std::lround(y - g - 1 + st.shadow)), Solid{{0, 0, 0, 1}},
                    Blend::Over, st.shadowAlpha);
  }
  if (st.outlineWidth > 0 && st.outline.a > 0) {
    float g = grow + st.outlineWidth;
    Canvas m = textMask(utf8, st.size, g);
    canvas.fillMask(m, static_cast<int>(std::lround(x - g)), static_cast<int>(std::lround(y - g)),
                    Solid{st.outline});
  }
  Canvas m = grow > 0 ? textMask(utf8, st.size, grow) : base;
  int ox = static_cast<int>(std::lround(x - (grow > 0 ? std::lround(grow) : 0)));
  int oy = static_cast<int>(std::lround(y - (grow > 0 ? std::lround(grow) : 0)));
  if (st.fill2.a > 0) {
    Linear paint{
        {0, static_cast<float>(oy)}, {0, static_cast<float>(oy + m.height())}, st.fill, st.fill2};
    canvas.fillMask(m, ox, oy, paint);
  } else {
    canvas.fillMask(m, ox, oy, Solid{st.fill});
  }
}

}  // namespace

void drawText(Canvas& canvas, const std::string& utf8, float cx, float cy, TextStyle style,
              float maxWidth) {
  if (utf8.empty()) return;
  float extra = 2 * (style.weight + style.outlineWidth);
  float w = textWidth(utf8, style.size);
  if (maxWidth > 0 && w + extra > maxWidth && w > 0) {
    float k = (maxWidth - extra) / w;
    style.size = std::max(6.0f, style.size * k);
    style.weight *= std::max(0.5f, k);
  }
  Canvas base = textMask(utf8, style.size, 0);
  drawStyled(canvas, utf8, cx - base.width() / 2.0f, cy - base.height() / 2.0f, style);
}

void drawTextVertical(Canvas& canvas, const std::string& utf8, float cx, float top, TextStyle style,
                      float maxHeight) {
  auto chars = characters(utf8);
  if (chars.empty()) return;
  float step = style.size * 1.02f + style.weight;
  if (maxHeight > 0 && step * chars.size() > maxHeight) {
    float k = maxHeight / (step * chars.size());
    style.size *= k;
    style.weight *= std::max(0.5f, k);
    step = style.size * 1.02f + style.weight;
  }
  for (size_t i = 0; i < chars.size(); ++i) {
    float cy = top + step * (i + 0.5f);
    Canvas base = textMask(chars[i], style.size, 0);
    drawStyled(canvas, chars[i], cx - base.width() / 2.0f, cy - base.height() / 2.0f, style);
  }
}

}  // namespace artgen
