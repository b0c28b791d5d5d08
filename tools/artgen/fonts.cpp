#include "fonts.h"

#include <algorithm>

#include "text.h"

namespace artgen {

const std::vector<BitmapFont>& bitmapFonts() {
  static const std::string digits = "0123456789";
  static const std::vector<BitmapFont> fonts{
      {"baoji", digits + "-+", 40, rgb(255, 240, 120), rgb(255, 120, 20), rgb(120, 20, 10)},
      {"diaoxu", digits + "-", 32, rgb(255, 120, 110), rgb(210, 20, 30), rgb(60, 8, 8)},
      {"huixu", digits + "+", 32, rgb(190, 255, 150), rgb(60, 200, 60), rgb(10, 60, 10)},
      {"lianji", digits + "x", 40, rgb(255, 250, 180), rgb(250, 170, 30), rgb(100, 40, 0)},
      {"xiaoguo", "失误反击闪避", 32, rgb(255, 255, 230), rgb(250, 210, 90), rgb(70, 30, 10)},
      {"yelnum", digits + ",./:+-x", 30, rgb(255, 250, 170), rgb(250, 200, 40), rgb(90, 50, 10)},
      {"lvnum", digits, 24, rgb(230, 246, 255), rgb(140, 200, 255), rgb(10, 40, 80)},
      // The frame writes its countdowns ("--:--") and its clock (HH:MM:SS) in it too.
      {"number", digits + ",x/+:-", 24, rgb(255, 255, 255), rgb(220, 220, 220), rgb(40, 30, 20)},
      {"rednum", digits + ",", 28, rgb(255, 150, 130), rgb(230, 40, 40), rgb(70, 10, 10)},
      {"green", digits + ",", 28, rgb(210, 255, 160), rgb(110, 210, 60), rgb(20, 60, 10)},
      {"tongban", digits + ",", 24, rgb(255, 228, 170), rgb(220, 150, 70), rgb(70, 35, 10)},
      {"yuanbao", digits + ",", 24, rgb(255, 246, 170), rgb(255, 204, 0), rgb(90, 60, 0)},
      {"ow", digits + "/ ", 23, rgb(255, 255, 255), rgb(238, 225, 199), rgb(40, 30, 20)},
  };
  return fonts;
}

FontFiles buildFont(const BitmapFont& font) {
  FontFiles f;
  f.fntPath = "Font/" + font.name + ".fnt";
  f.pagePath = "Font/" + font.name + ".png";
  auto chars = characters(font.chars);
  float outline = std::max(1.0f, font.size * 0.08f);
  int cellH = font.size + static_cast<int>(2 * outline) + 4;
  struct Glyph {
    std::string ch;
    int w;
    int advance;  // the glyph's own width and a little of its edge: digits sit close
  };
  std::vector<Glyph> glyphs;
  int total = 0;
  for (auto& ch : chars) {
    float tw = textWidth(ch, static_cast<float>(font.size));
    int w = static_cast<int>(std::ceil(tw + 2 * outline)) + 2;
    glyphs.push_back({ch, w, static_cast<int>(std::lround(tw + outline * 0.8f))});
    total += w + 2;
  }
  int pageW = 256;
  while (pageW < 1024 && total > pageW * 2) pageW *= 2;
  int rows = 1, x = 0;
  for (auto& g : glyphs) {
    if (x + g.w > pageW) {
      ++rows;
      x = 0;
    }
    x += g.w + 2;
  }
  int pageH = 1;
  while (pageH < rows * (cellH + 2)) pageH *= 2;
  f.page = Canvas(pageW, pageH);
  TextStyle st;
  st.size = static_cast<float>(font.size);
  st.fill = font.top;
  st.fill2 = font.bottom;
  st.outline = font.edge;
  st.outlineWidth = outline;
  std::string lines;
  x = 0;
  int y = 0;
  for (auto& g : glyphs) {
    if (x + g.w > pageW) {
      x = 0;
      y += cellH + 2;
    }
    drawText(f.page, g.ch, x + g.w / 2.0f, y + cellH / 2.0f, st);
    unsigned id = 0;
    // The code point of the UTF-8 character.
    const auto* b = reinterpret_cast<const unsigned char*>(g.ch.data());
    if (g.ch.size() == 1)
      id = b[0];
    else if (g.ch.size() == 2)
      id = ((b[0] & 0x1f) << 6) | (b[1] & 0x3f);
    else if (g.ch.size() == 3)
      id = ((b[0] & 0x0f) << 12) | ((b[1] & 0x3f) << 6) | (b[2] & 0x3f);
    int xoffset = -static_cast<int>(std::lround(outline * 0.6f)) - 1;
    lines += "char id=" + std::to_string(id) + " x=" + std::to_string(x) +
             " y=" + std::to_string(y) + " width=" + std::to_string(g.w) +
             " height=" + std::to_string(cellH) + " xoffset=" + std::to_string(xoffset) +
             " yoffset=0 xadvance=" + std::to_string(g.advance) + " page=0 chnl=15\n";
    x += g.w + 2;
  }
  f.fnt = "info face=\"" + font.name + "\" size=" + std::to_string(font.size) +
          " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 "
          "spacing=2,2\n"
          "common lineHeight=" +
          std::to_string(cellH) +
          " base=" + std::to_string(cellH - static_cast<int>(font.size * 0.2f)) +
          " scaleW=" + std::to_string(pageW) + " scaleH=" + std::to_string(pageH) +
          " pages=1 packed=0\n"
          "page id=0 file=\"" +
          font.name +
          ".png\"\n"
          "chars count=" +
          std::to_string(glyphs.size()) + "\n" + lines;
  return f;
}

}  // namespace artgen
