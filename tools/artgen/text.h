// Chinese text for the pictures, set in WenQuanYi Zen Hei. SDL_ttf shares one FreeType library
// between its faces, so every call into it is serialised here; the painting around it runs on
// the generator's threads.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace artgen {

// Opens the face once; false when the font file is missing.
bool initText(const std::string& fontPath);
void closeText();

struct TextStyle {
  float size = 24;  // pixel size of the face
  Col fill{1, 1, 1, 1};
  Col fill2{1, 1, 1, 0};  // with alpha > 0: a top-to-bottom gradient from fill to fill2
  float weight = 0;       // extra stroke width in the fill colour (a brush-like heavier face)
  Col outline{0, 0, 0, 0};
  float outlineWidth = 0;
  float shadow = 0;  // offset of a soft dark shadow down and right, 0 for none
  float shadowAlpha = 0.5f;
};

// The text's alpha as a canvas (white), with `grow` pixels of stroke added all round.
Canvas textMask(const std::string& utf8, float size, float grow = 0);

// Draws one line centred on (cx, cy), shrunk to fit `maxWidth` when that is above 0.
void drawText(Canvas& canvas, const std::string& utf8, float cx, float cy, TextStyle style,
              float maxWidth = 0);
// One character under another, centred on cx, starting at `top`; shrunk to fit `maxHeight`.
void drawTextVertical(Canvas& canvas, const std::string& utf8, float cx, float top, TextStyle style,
                      float maxHeight = 0);
// The UTF-8 characters of a text.
std::vector<std::string> characters(const std::string& utf8);
// The advance width of a line at a pixel size.
float textWidth(const std::string& utf8, float size);

}  // namespace artgen
