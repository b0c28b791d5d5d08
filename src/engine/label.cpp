/*
 * Breaks a text into lines, measures them and paints them into one surface shown as a texture. A
 * change of text, font or size runs relayout(), which uses the bitmap font if it covers the whole
 * text and otherwise wraps with a TrueType face; applyTextSize() then sets the node's size and
 * invalidates the texture. The texture gets its pixels from renderSurface(), which reuses the
 * stored lines and widths, so layout and painting must agree on line height, outline and shadow
 * room. Colour and alignment changes skip the layout and only invalidate. Parsed bitmap fonts and
 * their page pictures are shared by the labels.
 */
#include "engine/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "engine/file_utils.h"
#include "engine/font_cache.h"

namespace engine {

namespace {

constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

// Rounds to the nearest whole size, never below 1: 12.5 gives 13 and 0.3 gives 1.
int pixelSize(float size) {
  return std::max(1, static_cast<int>(std::lround(size)));
}

// Without a font everything measures 0, so wrapParagraph() finds that each paragraph fits and
// leaves it whole.
float measure(TTF_Font* font, const std::string& text) {
  if (!font || text.empty()) return 0;
  int w = 0, h = 0;
  TTF_SizeUTF8(font, text.c_str(), &w, &h);
  return static_cast<float>(w);
}

// Length of the UTF-8 sequence starting with `c`.
size_t utf8Length(unsigned char c) {
  // The high bits of the first byte tell the length: 0xE4 >> 4 is 0xe, so 3 bytes. A stray
  // continuation byte counts as 1, which keeps the loops over a text moving on.
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xe) return 3;
  if ((c >> 3) == 0x1e) return 4;
  return 1;
}

// Marks that close a phrase: a line never starts with one (a lone "。" under a full line reads
// as a fault), so each stays with the character before it.
bool isClosingMark(const std::string& chunk) {
  static const std::string_view kMarks[] = {"。", "，", "、", "；", "：", "？", "！", "）", "」",
                                            "』", "》", "〉", "】", "〕", "”",  "’",  "．"};
  for (auto m : kMarks) {
    if (chunk == m) return true;
  }
  // An ASCII chunk counts only when it is made of marks alone: "!?" does, "a." does not.
  return !chunk.empty() && chunk.find_first_not_of(".,;:!?)]}") == std::string::npos;
}

// Breaks a paragraph into chunks that may end a line: runs of ASCII letters (words), single
// spaces, and single non-ASCII characters (CJK can break anywhere); a closing mark joins the
// chunk before it.
void splitChunks(const std::string& text, std::vector<std::string>& out) {
  out.clear();
  auto add = [&out](std::string chunk) {
    // Marks pile up on the same chunk, so "好。」" stays together. After a space a mark stands as a
    // chunk of its own.
    if (!out.empty() && out.back() != " " && isClosingMark(chunk)) {
      out.back() += chunk;
    } else {
      out.push_back(std::move(chunk));
    }
  };
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80 || c == ' ') {
      // The minimum keeps a sequence cut off at the end of the text within bounds.
      size_t n = std::min(utf8Length(c), text.size() - i);
      add(text.substr(i, n));
      i += n;
      continue;
    }
    // A run goes up to the next space or non-ASCII byte, so digits and punctuation stay with their
    // word: "Hello," is one chunk.
    size_t j = i;
    while (j < text.size() && static_cast<unsigned char>(text[j]) < 0x80 && text[j] != ' ') ++j;
    add(text.substr(i, j - i));
    i = j;
  }
}

void wrapParagraph(TTF_Font* font, const std::string& paragraph, float width,
                   std::vector<std::string>& lines) {
  // A width of 0 means no wrapping.
  if (width <= 0 || measure(font, paragraph) <= width) {
    lines.push_back(paragraph);
    return;
  }
  std::vector<std::string> chunks;
  splitChunks(paragraph, chunks);
  std::string line;
  for (const auto& chunk : chunks) {
    std::string candidate = line + chunk;
    // Greedy filling, measuring the whole candidate rather than adding up chunk widths. An empty
    // line takes its chunk even if that is too wide, so an overlong word sticks out instead of
    // being split or leaving a blank line before it.
    if (line.empty() || measure(font, candidate) <= width) {
      line = std::move(candidate);
      continue;
    }
    // Trailing spaces do not start the next line.
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
    // The space at which the line broke is dropped. With room for "ab " only, "ab cd" becomes "ab"
    // and "cd".
    line = chunk == " " ? std::string() : chunk;
  }
  lines.push_back(line);
}

// The code points of a UTF-8 text (an invalid byte counts as itself).
std::vector<uint32_t> codePoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = std::min(utf8Length(c), s.size() - i);
    // Keeps the payload bits of the first byte, then adds six from each further one: E4 B8 AD has
    // n = 3 and mask 0x0f, giving 0x4, 0x138 and at last 0x4E2D.
    uint32_t cp = n == 1 ? c : c & (0xff >> (n + 1));
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    out.push_back(cp);
    i += n;
  }
  return out;
}

}  // namespace

// The glyph's rectangle on the page picture, the offset from the pen to where it is drawn, and how
// far the pen then moves.
struct BitmapGlyph {
  int x = 0, y = 0, w = 0, h = 0, xoffset = 0, yoffset = 0, xadvance = 0;
};

// Owns the page surface, hence no copying. The mutable members let bitmapPage() load the picture
// through the const pointers that labels hold.
struct BitmapFont {
  int size = 0, lineHeight = 0;
  std::string page;  // asset path of the page picture
  std::unordered_map<uint32_t, BitmapGlyph> glyphs;
  mutable SDL_Surface* pixels = nullptr;  // the page, read on first draw
  mutable bool pixelsTried = false;
  BitmapFont() = default;
  BitmapFont(const BitmapFont&) = delete;
  BitmapFont& operator=(const BitmapFont&) = delete;
  ~BitmapFont() {
    if (pixels) SDL_FreeSurface(pixels);
  }
};

namespace {

// "key=value" fields of one .fnt line; quoted values lose their quotes.
std::map<std::string, std::string> fields(const std::string& line) {
  std::map<std::string, std::string> out;
  std::istringstream in(line);
  std::string token;
  // Tokens end at blanks, so a value reaches only to its first blank, quoted or not. A token
  // without '=', such as the tag that starts the line, is passed over.
  while (in >> token) {
    auto eq = token.find('=');
    if (eq == std::string::npos) continue;
    std::string v = token.substr(eq + 1);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    out[token.substr(0, eq)] = v;
  }
  return out;
}

// Parsed once per file for the process; nullptr when the file is missing or not a bitmap font.
const BitmapFont* bitmapFont(const std::string& fntFile) {
  // Entries are never removed, so labels can keep the raw pointer. A failure is stored as null
  // too, and that file is not read again.
  static std::map<std::string, std::unique_ptr<BitmapFont>> fonts;
  auto it = fonts.find(fntFile);
  if (it != fonts.end()) return it->second.get();
  std::unique_ptr<BitmapFont> font;
  if (auto text = file_utils::readText(fntFile)) {
    font = std::make_unique<BitmapFont>();
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
      auto f = fields(line);
      // A missing field reads as 0.
      auto num = [&](const char* k) { return f.count(k) ? std::atoi(f[k].c_str()) : 0; };
      if (line.rfind("info", 0) == 0) {
        // BMFont files may give the size as a negative number; only its magnitude matters here.
        font->size = std::abs(num("size"));
      } else if (line.rfind("common", 0) == 0) {
        font->lineHeight = num("lineHeight");
      } else if (line.rfind("page", 0) == 0 && num("id") == 0) {
        // The picture's name is relative to the font file: "fonts/a.fnt" with file="a.png" gives
        // "fonts/a.png".
        auto slash = fntFile.find_last_of('/');
        font->page = (slash == std::string::npos ? "" : fntFile.substr(0, slash + 1)) + f["file"];
      } else if (line.rfind("char ", 0) == 0) {
        // The blank in the "char " test keeps the "chars count=..." line from being read as a
        // glyph.
        font->glyphs[static_cast<uint32_t>(num("id"))] = {
            num("x"),       num("y"),       num("width"),   num("height"),
            num("xoffset"), num("yoffset"), num("xadvance")};
      }
    }
    // Without glyphs, a line height or a page the font is of no use; null makes createWithBMFont()
    // labels use the TrueType face.
    if (font->glyphs.empty() || font->lineHeight <= 0 || font->page.empty()) font.reset();
  }
  return (fonts[fntFile] = std::move(font)).get();
}

SDL_Surface* bitmapPage(const BitmapFont& font) {
  if (!font.pixelsTried) {
    // Set before loading, so a page that is missing or unreadable is tried only once.
    font.pixelsTried = true;
    if (auto path = file_utils::findFile(font.page)) {
      if (SDL_Surface* s = IMG_Load(path->c_str())) {
        // Brought to the format of the label surfaces, whatever the picture file uses, so that
        // renderBitmap() can tint and blend it.
        font.pixels = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
      }
    }
  }
  return font.pixels;
}

}  // namespace

const char* fallbackFontPath() {
  return kFallbackFont;
}

// Tries the name as given, then its last part under "fonts/" ("ui/x.ttf" becomes "fonts/x.ttf"),
// then the fallback face. The result is never empty, but the fallback is not checked to exist.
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
  // Laid out once all fields are set. It cannot happen in the constructor: applyTextSize() calls
  // weak_from_this(), which yields nothing until a shared_ptr owns the label.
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
  // Without its glyphs a bitmap font is drawn with a TrueType face at the font's own size.
  const BitmapFont* font = bitmapFont(fntFile);
  // `_fontPath` keeps the constructor's fallback face, which relayout() uses at this size when
  // layoutBitmap() refuses the text.
  float size = font && font->size > 0 ? static_cast<float>(font->size) : fallbackSize;
  auto l = std::make_shared<Label>();
  l->_fontFile = fntFile;
  l->_bitmap = font;
  l->_fontSize = size;
  l->_text = text;
  l->relayout();
  return l;
}

void Label::setString(const std::string& text) {
  if (text == _text) return;
  _text = text;
  relayout();
}

void Label::setFontFile(const std::string& fontFile) {
  _fontFile = fontFile;
  _bitmap = nullptr;  // a TrueType face from now on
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
  // The colour changes no measurement, so the texture is repainted at its present size.
  if (_texture) _texture->invalidate(_texture->size());
}

void Label::enableOutline(Color4B color, int width) {
  _outlineColor = color;
  _outlineWidth = std::max(0, width);
  // The outline takes room from the wrapping width and adds to the text size, so the lines may
  // break differently.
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
  // 0 on an axis lets the label follow its text there; negative values become 0.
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
  // Alignment only moves lines within the same area, so the stored layout stays valid.
  if (_texture) _texture->invalidate(_texture->size());
}

void Label::setLineSpacing(float spacing) {
  _lineSpacing = spacing;
  relayout();
}

int Label::getLineCount() {
  // Counts lines after wrapping; an empty text has one.
  return static_cast<int>(_lines.size());
}

void Label::setContentSize(Size size) {
  // A label's size follows its text unless it has fixed dimensions.
  Node::setContentSize(size);
}

// A bitmap layout when the font has every character of the text and its page can be read:
// lines break only at "\n", each as wide as its glyphs' advances.
bool Label::layoutBitmap() {
  // Cleared first, so that each early return sends renderSurface() down the TrueType path. The
  // results are built in locals and stored only once the whole text has passed.
  _bitmapLayout = false;
  if (!_bitmap || !bitmapPage(*_bitmap)) return false;
  std::vector<std::string> lines;
  std::vector<float> widths;
  size_t start = 0;
  while (true) {
    size_t nl = _text.find('\n', start);
    std::string line = _text.substr(start, nl == std::string::npos ? nl : nl - start);
    float width = 0;
    const BitmapGlyph* last = nullptr;
    for (uint32_t cp : codePoints(line)) {
      auto g = _bitmap->glyphs.find(cp);
      // One character without a glyph refuses the whole text, so a label never mixes the two kinds
      // of font.
      if (g == _bitmap->glyphs.end()) return false;
      if (!last) width += std::max(0, -g->second.xoffset);  // a first glyph reaching left
      width += static_cast<float>(g->second.xadvance);
      last = &g->second;
    }
    // With xoffset 1, w 10 and xadvance 8, the last glyph ends 3 pixels past its advance, and the
    // line grows by 3.
    if (last) width += std::max(0, last->xoffset + last->w - last->xadvance);  // and right
    lines.push_back(line);
    widths.push_back(width);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  _lines = std::move(lines);
  _lineWidths = std::move(widths);
  float widest = *std::max_element(_lineWidths.begin(), _lineWidths.end());
  float lineHeight = static_cast<float>(_bitmap->lineHeight) + _lineSpacing;
  // The spacing lies between lines only, so the last one is taken off: height 20, spacing 4 and 3
  // lines give 24 * 3 - 4 = 68.
  _textSize = Size(std::ceil(widest), std::ceil(lineHeight * _lines.size() - _lineSpacing));
  // An empty text has no width but keeps the height of one line.
  if (_text.empty()) _textSize = Size(0, _textSize.height);
  _bitmapLayout = true;
  return true;
}

void Label::relayout() {
  _lines.clear();
  _lineWidths.clear();
  if (layoutBitmap()) {
    applyTextSize();
    return;
  }
  TTF_Font* font = openFont(_fontPath, pixelSize(_fontSize));
  // A fixed width wins over the maximum line width. The outline needs room on both sides: 200 with
  // an outline of 2 leaves 196 for the glyphs.
  float wrap = _dimensions.width > 0 ? _dimensions.width : _maxLineWidth;
  wrap -= 2.0f * _outlineWidth;
  size_t start = 0;
  while (true) {
    size_t nl = _text.find('\n', start);
    std::string paragraph = _text.substr(start, nl == std::string::npos ? nl : nl - start);
    // Drops the '\r' of a "\r\n" line end, which would otherwise be measured and drawn.
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    // With no width set, an outline takes `wrap` below 0; that is passed as 0, no wrapping.
    wrapParagraph(font, paragraph, wrap > 0 ? wrap : 0, _lines);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  float widest = 0;
  for (auto& line : _lines) {
    // Kept index for index with `_lines`, without outline or shadow; renderSurface() adds those
    // itself.
    _lineWidths.push_back(measure(font, line));
    widest = std::max(widest, _lineWidths.back());
  }
  float lineHeight = (font ? static_cast<float>(TTF_FontLineSkip(font)) : _fontSize) + _lineSpacing;
  // The outline counts on both sides, the shadow on the one it falls to: an outline of 2 and a
  // shadow offset of 3 add 7. renderSurface() must work out the same `extraW`.
  float extraW = 2.0f * _outlineWidth + (_shadow ? std::fabs(_shadowOffset.width) : 0);
  float extraH = 2.0f * _outlineWidth + (_shadow ? std::fabs(_shadowOffset.height) : 0);
  if (_text.empty()) widest = 0;
  _textSize =
      Size(std::ceil(widest + extraW),
           std::ceil(lineHeight * static_cast<float>(_lines.size()) - _lineSpacing + extraH));
  if (_text.empty()) _textSize = Size(0, _textSize.height);
  applyTextSize();
}

void Label::applyTextSize() {
  Size content(_dimensions.width > 0 ? _dimensions.width : _textSize.width,
               _dimensions.height > 0 ? _dimensions.height : _textSize.height);
  Node::setContentSize(content);
  if (!_texture) {
    // The label owns the texture and the texture holds this callback, so a shared pointer here
    // would keep both alive for good. Once the label is gone the callback gives null.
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
  // An empty text has width 0, so the surface is kept at least one pixel each way.
  int w = std::max(1, static_cast<int>(std::ceil(content.width)));
  int h = std::max(1, static_cast<int>(std::ceil(content.height)));
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 0, 0, 0, 0));
  if (_bitmapLayout) {
    renderBitmap(out);
    return out;
  }
  TTF_Font* font = openFont(_fontPath, pixelSize(_fontSize));
  if (!font || _text.empty()) return out;
  // This face draws each glyph grown by the outline width on every side, so the fill goes `o`
  // further right and down to sit in its middle.
  TTF_Font* outlineFont =
      _outlineWidth > 0 ? openFont(_fontPath, pixelSize(_fontSize), _outlineWidth) : nullptr;
  float lineHeight = static_cast<float>(TTF_FontLineSkip(font)) + _lineSpacing;
  float o = static_cast<float>(_outlineWidth);
  float sx = _shadow ? _shadowOffset.width : 0, sy = _shadow ? -_shadowOffset.height : 0;  // y down
  float blockH = _textSize.height;
  float top = 0;
  // A block of 40 in a height of 100 starts at 30. One taller than the surface gets a negative top
  // and is clipped at both ends.
  if (_vAlign == TextVAlignment::CENTER) top = (h - blockH) / 2;
  if (_vAlign == TextVAlignment::BOTTOM) top = h - blockH;
  // The shadow is drawn where the text would be moved by its offset; make room on that side.
  float padX = sx < 0 ? -sx : 0, padY = sy < 0 ? -sy : 0;
  float extraW = 2 * o + std::fabs(sx);

  auto blit = [&](TTF_Font* f, const std::string& line, Color4B color, float x, float y) {
    SDL_Surface* s =
        TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
    if (!s) return;
    // Blending keeps the transparent parts of each layer from wiping out what lies beneath.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), s->w, s->h};
    SDL_BlitSurface(s, nullptr, out, &dst);
    SDL_FreeSurface(s);
  };

  for (size_t i = 0; i < _lines.size(); ++i) {
    const std::string& line = _lines[i];
    // Skipped lines still count in `i`, so blank lines keep their height.
    if (line.empty()) continue;
    // Lines are aligned with their outline and shadow included, so neither is pushed over the edge
    // on the right.
    float lw = _lineWidths[i] + extraW;
    float x = 0;
    if (_hAlign == TextHAlignment::CENTER) x = (w - lw) / 2;
    if (_hAlign == TextHAlignment::RIGHT) x = w - lw;
    float y = top + lineHeight * static_cast<float>(i);
    x += padX;
    y += padY;
    // Painted back to front: shadow, outline, fill. Without an outline face the shadow copies the
    // fill, so it starts from the fill's place, `o` included.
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

// Places the glyphs as layoutBitmap() measured them; outline and shadow have no part here.
void Label::renderBitmap(SDL_Surface* out) {
  SDL_Surface* page = bitmapPage(*_bitmap);
  if (!page) return;
  // The glyphs carry their own colours; the text colour tints them.
  SDL_SetSurfaceColorMod(page, _textColor.r, _textColor.g, _textColor.b);
  // The page is shared by all labels of this font, so tint and opacity set here must be put back
  // at the end.
  SDL_SetSurfaceAlphaMod(page, _textColor.a);
  SDL_SetSurfaceBlendMode(page, SDL_BLENDMODE_BLEND);
  float lineHeight = static_cast<float>(_bitmap->lineHeight) + _lineSpacing;
  float top = 0;
  if (_vAlign == TextVAlignment::CENTER) top = (out->h - _textSize.height) / 2;
  if (_vAlign == TextVAlignment::BOTTOM) top = out->h - _textSize.height;
  for (size_t i = 0; i < _lines.size(); ++i) {
    float x = 0;
    if (_hAlign == TextHAlignment::CENTER) x = (out->w - _lineWidths[i]) / 2;
    if (_hAlign == TextHAlignment::RIGHT) x = out->w - _lineWidths[i];
    float y = top + lineHeight * static_cast<float>(i);
    auto points = codePoints(_lines[i]);
    // Moves the pen right by the room that layoutBitmap() added for a first glyph reaching left:
    // an xoffset of -2 starts it at 2. The lookups with at() find their glyphs because the layout
    // refused texts with unknown characters.
    if (!points.empty()) x += std::max(0, -_bitmap->glyphs.at(points.front()).xoffset);
    for (uint32_t cp : points) {
      const BitmapGlyph& g = _bitmap->glyphs.at(cp);
      SDL_Rect src{g.x, g.y, g.w, g.h};
      // Only the position drawn at is rounded; the pen keeps the half pixel that centring may
      // give.
      SDL_Rect dst{static_cast<int>(std::lround(x)) + g.xoffset,
                   static_cast<int>(std::lround(y)) + g.yoffset, g.w, g.h};
      SDL_BlitSurface(page, &src, out, &dst);
      x += static_cast<float>(g.xadvance);
    }
  }
  // White and full opacity leave the page untinted for the next label.
  SDL_SetSurfaceColorMod(page, 255, 255, 255);
  SDL_SetSurfaceAlphaMod(page, 255);
}

Texture* Label::getTexture() {
  return _texture.get();
}

void Label::draw(Renderer& renderer, const Transform& world) {
  if (_text.empty() || !_texture) return;
  Size size = _texture->size();
  // The text colour is already in the pixels; this is the node's own colour and opacity, handed
  // over with the quad.
  Color4B color(getDisplayedColor(), getDisplayedOpacity());
  // Rounded up like the surface in renderSurface(), so a width of 100.5 covers all 101 pixels.
  renderer.addQuad(_texture.get(), Rect(0, 0, std::ceil(size.width), std::ceil(size.height)), world,
                   Rect(0, 0, std::ceil(size.width), std::ceil(size.height)), color, _blend.mode());
}

}  // namespace engine
