// The bitmap fonts the screens and the battle name (digits for levels, counts, prices, power,
// damage and healing, and the battle's effect words), each a page picture and its .fnt file in
// the text form of the AngelCode format.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace artgen {

struct BitmapFont {
  std::string name;   // Font/<name>.fnt
  std::string chars;  // UTF-8
  int size;           // pixel size of the glyphs
  Col top, bottom;    // fill gradient
  Col edge;
};
const std::vector<BitmapFont>& bitmapFonts();

struct FontFiles {
  std::string fntPath, pagePath;
  std::string fnt;
  Canvas page{1, 1};
};
FontFiles buildFont(const BitmapFont& font);

}  // namespace artgen
