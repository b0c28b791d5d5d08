// Stable interface: text labels (TrueType via SDL2_ttf, and bitmap-font labels).
#pragma once

#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace engine {

struct BitmapFont;  // a parsed .fnt file (label.cpp)

enum class TextHAlignment : uint8_t { LEFT, CENTER, RIGHT };
enum class TextVAlignment : uint8_t { TOP, CENTER, BOTTOM };

// The font file a font name resolves to: the name itself or fonts/<name> under the assets
// when present, else the CJK fallback face, so Chinese is always legible.
std::string resolveFontPath(const std::string& fontName);
const char* fallbackFontPath();

// A line of text or a block of lines. "\n" breaks lines; with a width set (dimensions or
// max line width) long lines wrap (between words, or anywhere in CJK text). The content
// size is the text's size, or the fixed dimensions when they are set. Text pixels are made
// only when the label is rasterised, and kept until the text or its style changes.
class Label : public Node {
 public:
  static std::shared_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                              float fontSize, Size dimensions = {},
                                              TextHAlignment hAlign = TextHAlignment::LEFT,
                                              TextVAlignment vAlign = TextVAlignment::TOP);
  static std::shared_ptr<Label> createWithSystemFont(const std::string& text,
                                                     const std::string& fontName, float fontSize,
                                                     Size dimensions = {},
                                                     TextHAlignment hAlign = TextHAlignment::LEFT,
                                                     TextVAlignment vAlign = TextVAlignment::TOP);
  // A bitmap-font label: the glyphs of the font's page picture (an AngelCode .fnt in text
  // form). When the font or its picture is missing, or the text has a character the font
  // lacks, it draws with a TrueType face at the font's own size (else `fallbackSize`), so no
  // text goes missing.
  static std::shared_ptr<Label> createWithBMFont(const std::string& fntFile,
                                                 const std::string& text, float fallbackSize = 24);
  Label();
  ~Label() override;
  const char* kindName() const override { return "Label"; }

  void setString(const std::string& text);
  const std::string& getString() const { return _text; }
  void setFontFile(const std::string& fontFile);
  const std::string& getFontFile() const { return _fontFile; }
  // Whether the text is drawn from a bitmap font's glyphs (not its TrueType stand-in).
  bool usesBitmapGlyphs() const { return _bitmapLayout; }
  void setFontSize(float size);
  float getFontSize() const { return _fontSize; }
  void setTextColor(Color4B color);
  Color4B getTextColor() const { return _textColor; }
  void enableOutline(Color4B color, int width = 1);
  void enableShadow(Color4B color = {0, 0, 0, 128}, Size offset = {2, -2}, int blur = 0);
  void disableEffects();
  bool hasOutline() const { return _outlineWidth > 0; }
  // A fixed box (0 = free in that direction).
  void setDimensions(float width, float height);
  Size getDimensions() const { return _dimensions; }
  void setMaxLineWidth(float width);
  void setAlignment(TextHAlignment h) { setAlignment(h, _vAlign); }
  void setAlignment(TextHAlignment h, TextVAlignment v);
  void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, _vAlign); }
  void setVerticalAlignment(TextVAlignment v) { setAlignment(_hAlign, v); }
  TextHAlignment getHorizontalAlignment() const { return _hAlign; }
  TextVAlignment getVerticalAlignment() const { return _vAlign; }
  void setLineSpacing(float spacing);
  // Number of laid-out lines (after wrapping).
  int getLineCount();
  // The size of the laid-out text, effects included; within fixed dimensions it stands where
  // the alignments put it (screen checks read what a label shows from it).
  Size getTextSize() const { return _textSize; }
  void setBlendFunc(BlendFunc blend) { _blend = blend; }

  void setContentSize(Size size) override;
  void draw(Renderer& renderer, const Transform& world) override;
  // The text pixels (made on demand).
  Texture* getTexture();

 private:
  void relayout();
  bool layoutBitmap();
  // The content size from the laid-out text (or the fixed dimensions); pixels made anew.
  void applyTextSize();
  SDL_Surface* renderSurface();
  void renderBitmap(SDL_Surface* out);
  std::string _text, _fontFile, _fontPath;
  const BitmapFont* _bitmap = nullptr;  // the parsed .fnt of a bitmap-font label
  bool _bitmapLayout = false;           // the current text is laid out from it
  float _fontSize = 24;
  Color4B _textColor{255, 255, 255, 255};
  Color4B _outlineColor{0, 0, 0, 255}, _shadowColor{0, 0, 0, 128};
  int _outlineWidth = 0;
  bool _shadow = false;
  Size _shadowOffset{2, -2};
  Size _dimensions;
  float _maxLineWidth = 0, _lineSpacing = 0;
  TextHAlignment _hAlign = TextHAlignment::LEFT;
  TextVAlignment _vAlign = TextVAlignment::TOP;
  BlendFunc _blend;
  std::vector<std::string> _lines;
  std::vector<float> _lineWidths;
  Size _textSize;  // laid-out text, effects included
  std::shared_ptr<Texture> _texture;
};

}  // namespace engine
