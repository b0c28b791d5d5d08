#include "engine/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/file_utils.h"
#include "engine/font_cache.h"

namespace engine {

namespace {

constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

int pixelSize(float size) {
  return std::max(1, static_cast<int>(std::lround(size)));
}

float measure(TTF_Font* font, const std::string& text) {
  if (!font || text.empty()) return 0;
  int w = 0, h = 0;
  TTF_SizeUTF8(font, text.c_str(), &w, &h);
  return static_cast<float>(w);
}

// Length of the UTF-8 sequence starting with `c`.
size_t utf8Length(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xe) return 3;
  if ((c >> 3) == 0x1e) return 4;
  return 1;
}

// Breaks a paragraph into chunks that may end a line: runs of ASCII letters (words), single
// spaces, and single non-ASCII characters (CJK can break anywhere).
void splitChunks(const std::string& text, std::vector<std::string>& out) {
  out.clear();
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80 || c == ' ') {
      size_t n = std::min(utf8Length(c), text.size() - i);
      out.push_back(text.substr(i, n));
      i += n;
      continue;
    }
    size_t j = i;
    while (j < text.size() && static_cast<unsigned char>(text[j]) < 0x80 && text[j] != ' ') ++j;
    out.push_back(text.substr(i, j - i));
    i = j;
  }
}

void wrapParagraph(TTF_Font* font, const std::string& paragraph, float width,
                   std::vector<std::string>& lines) {
  if (width <= 0 || measure(font, paragraph) <= width) {
    lines.push_back(paragraph);
    return;
  }
  std::vector<std::string> chunks;
  splitChunks(paragraph, chunks);
  std::string line;
  for (const auto& chunk : chunks) {
    std::string candidate = line + chunk;
    if (line.empty() || measure(font, candidate) <= width) {
      line = std::move(candidate);
      continue;
    }
    // Trailing spaces do not start the next line.
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
    line = chunk == " " ? std::string() : chunk;
  }
  lines.push_back(line);
}

}  // namespace

const char* fallbackFontPath() {
  return kFallbackFont;
}

std::string resolveFontPath(const std::string& fontName) {
  if (!fontName.empty()) {
    if (auto found = file_utils::findFile(fontName)) return *found;
    auto slash = fontName.find_last_of('/');
    std::string base = slash == std::string::npos ? fontName : fontName.substr(slash + 1);
    if (auto found = file_utils::findFile("fonts/" + base)) return *found;
  }
  return kFallbackFont;
}

Label::Label() : _fontPath(kFallbackFont) {
  setAnchorPoint({0.5f, 0.5f});
}

Label::~Label() = default;

std::shared_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                            float fontSize, Size dimensions, TextHAlignment hAlign,
                                            TextVAlignment vAlign) {
  auto l = std::make_shared<Label>();
  l->_fontFile = fontFile;
  l->_fontPath = resolveFontPath(fontFile);
  l->_fontSize = fontSize;
  l->_dimensions = dimensions;
  l->_hAlign = hAlign;
  l->_vAlign = vAlign;
  l->_text = text;
  l->relayout();
  return l;
}

std::shared_ptr<Label> Label::createWithSystemFont(const std::string& text,
                                                   const std::string& fontName, float fontSize,
                                                   Size dimensions, TextHAlignment hAlign,
                                                   TextVAlignment vAlign) {
  return createWithTTF(text, fontName, fontSize, dimensions, hAlign, vAlign);
}

std::shared_ptr<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                                               float fallbackSize) {
  // Bitmap fonts are drawn with a TrueType face at the font's own size when it says one.
  float size = fallbackSize;
  if (auto fnt = file_utils::readText(fntFile)) {
    auto at = fnt->find("size=");
    if (at != std::string::npos) {
      int s = std::abs(std::atoi(fnt->c_str() + at + 5));
      if (s > 0) size = static_cast<float>(s);
    }
  }
  auto l = createWithTTF(text, "", size);
  l->_fontFile = fntFile;
  return l;
}

void Label::setString(const std::string& text) {
  if (text == _text) return;
  _text = text;
  relayout();
}

void Label::setFontFile(const std::string& fontFile) {
  _fontFile = fontFile;
  _fontPath = resolveFontPath(fontFile);
  relayout();
}

void Label::setFontSize(float size) {
  if (size == _fontSize) return;
  _fontSize = size;
  relayout();
}

void Label::setTextColor(Color4B color) {
  if (color == _textColor) return;
  _textColor = color;
  if (_texture) _texture->invalidate(_texture->size());
}

void Label::enableOutline(Color4B color, int width) {
  _outlineColor = color;
  _outlineWidth = std::max(0, width);
  relayout();
}

void Label::enableShadow(Color4B color, Size offset, int) {
  _shadow = true;
  _shadowColor = color;
  _shadowOffset = offset;
  relayout();
}

void Label::disableEffects() {
  _shadow = false;
  _outlineWidth = 0;
  relayout();
}

void Label::setDimensions(float width, float height) {
  _dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
  relayout();
}

void Label::setMaxLineWidth(float width) {
  _maxLineWidth = std::max(0.0f, width);
  relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  if (h == _hAlign && v == _vAlign) return;
  _hAlign = h;
  _vAlign = v;
  if (_texture) _texture->invalidate(_texture->size());
}

void Label::setLineSpacing(float spacing) {
  _lineSpacing = spacing;
  relayout();
}

int Label::getLineCount() {
  return static_cast<int>(_lines.size());
}

void Label::setContentSize(Size size) {
  // A label's size follows its text unless it has fixed dimensions.
  Node::setContentSize(size);
}

void Label::relayout() {
  _lines.clear();
  _lineWidths.clear();
  TTF_Font* font = openFont(_fontPath, pixelSize(_fontSize));
  float wrap = _dimensions.width > 0 ? _dimensions.width : _maxLineWidth;
  wrap -= 2.0f * _outlineWidth;
  size_t start = 0;
  while (true) {
    size_t nl = _text.find('\n', start);
    std::string paragraph = _text.substr(start, nl == std::string::npos ? nl : nl - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    wrapParagraph(font, paragraph, wrap > 0 ? wrap : 0, _lines);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  float widest = 0;
  for (auto& line : _lines) {
    _lineWidths.push_back(measure(font, line));
    widest = std::max(widest, _lineWidths.back());
  }
  float lineHeight = (font ? static_cast<float>(TTF_FontLineSkip(font)) : _fontSize) + _lineSpacing;
  float extraW = 2.0f * _outlineWidth + (_shadow ? std::fabs(_shadowOffset.width) : 0);
  float extraH = 2.0f * _outlineWidth + (_shadow ? std::fabs(_shadowOffset.height) : 0);
  if (_text.empty()) widest = 0;
  _textSize =
      Size(std::ceil(widest + extraW),
           std::ceil(lineHeight * static_cast<float>(_lines.size()) - _lineSpacing + extraH));
  if (_text.empty()) _textSize = Size(0, _textSize.height);
  Size content(_dimensions.width > 0 ? _dimensions.width : _textSize.width,
               _dimensions.height > 0 ? _dimensions.height : _textSize.height);
  Node::setContentSize(content);
  if (!_texture) {
    std::weak_ptr<Node> weak = weak_from_this();
    _texture = Texture::generated(content, [weak]() -> SDL_Surface* {
      auto self = std::static_pointer_cast<Label>(weak.lock());
      return self ? self->renderSurface() : nullptr;
    });
  } else {
    _texture->invalidate(content);
  }
}

SDL_Surface* Label::renderSurface() {
  Size content = getContentSize();
  int w = std::max(1, static_cast<int>(std::ceil(content.width)));
  int h = std::max(1, static_cast<int>(std::ceil(content.height)));
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 0, 0, 0, 0));
  TTF_Font* font = openFont(_fontPath, pixelSize(_fontSize));
  if (!font || _text.empty()) return out;
  TTF_Font* outlineFont =
      _outlineWidth > 0 ? openFont(_fontPath, pixelSize(_fontSize), _outlineWidth) : nullptr;
  float lineHeight = static_cast<float>(TTF_FontLineSkip(font)) + _lineSpacing;
  float o = static_cast<float>(_outlineWidth);
  float sx = _shadow ? _shadowOffset.width : 0, sy = _shadow ? -_shadowOffset.height : 0;  // y down
  float blockH = _textSize.height;
  float top = 0;
  if (_vAlign == TextVAlignment::CENTER) top = (h - blockH) / 2;
  if (_vAlign == TextVAlignment::BOTTOM) top = h - blockH;
  // The shadow is drawn where the text would be moved by its offset; make room on that side.
  float padX = sx < 0 ? -sx : 0, padY = sy < 0 ? -sy : 0;
  float extraW = 2 * o + std::fabs(sx);

  auto blit = [&](TTF_Font* f, const std::string& line, Color4B color, float x, float y) {
    SDL_Surface* s =
        TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
    if (!s) return;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), s->w, s->h};
    SDL_BlitSurface(s, nullptr, out, &dst);
    SDL_FreeSurface(s);
  };

  for (size_t i = 0; i < _lines.size(); ++i) {
    const std::string& line = _lines[i];
    if (line.empty()) continue;
    float lw = _lineWidths[i] + extraW;
    float x = 0;
    if (_hAlign == TextHAlignment::CENTER) x = (w - lw) / 2;
    if (_hAlign == TextHAlignment::RIGHT) x = w - lw;
    float y = top + lineHeight * static_cast<float>(i);
    x += padX;
    y += padY;
    if (_shadow) {
      Color4B sc = _shadowColor;
      if (outlineFont)
        blit(outlineFont, line, sc, x + sx, y + sy);
      else
        blit(font, line, sc, x + o + sx, y + o + sy);
    }
    if (outlineFont) blit(outlineFont, line, _outlineColor, x, y);
    blit(font, line, _textColor, x + o, y + o);
  }
  return out;
}

Texture* Label::getTexture() {
  return _texture.get();
}

void Label::draw(Renderer& renderer, const Transform& world) {
  if (_text.empty() || !_texture) return;
  Size size = _texture->size();
  Color4B color(getDisplayedColor(), getDisplayedOpacity());
  renderer.addQuad(_texture.get(), Rect(0, 0, std::ceil(size.width), std::ceil(size.height)), world,
                   Rect(0, 0, std::ceil(size.width), std::ceil(size.height)), color, _blend.mode());
}

}  // namespace engine
