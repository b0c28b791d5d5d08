#pragma once

#include <SDL.h>

#include "engine/types.h"

namespace screen_pixels {

// How many pixels of the box (in design points, origin bottom left) are clearly lighter than a
// dark background: screen tests ask whether something was drawn there at all, not what.
inline int lit(SDL_Surface* s, const engine::Rect& box) {
  int n = 0;
  for (int y = static_cast<int>(box.origin.y); y < static_cast<int>(box.origin.y + box.size.height);
       ++y) {
    for (int x = static_cast<int>(box.origin.x);
         x < static_cast<int>(box.origin.x + box.size.width); ++x) {
      if (x < 0 || y < 0 || x >= s->w || y >= s->h) continue;
      auto* p = static_cast<Uint8*>(s->pixels) + (s->h - 1 - y) * s->pitch + x * 4;
      if (p[0] + p[1] + p[2] > 300) ++n;
    }
  }
  return n;
}

}  // namespace screen_pixels
