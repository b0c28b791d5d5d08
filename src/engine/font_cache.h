// Open TrueType faces, shared by labels and placeholders (engine-internal).
#pragma once

#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The face of `path` at `size` pixels (with `outline` pixels of outline); nullptr and one
// warning when it cannot be opened. Faces stay open until closeFonts().
TTF_Font* openFont(const std::string& path, int size, int outline = 0);
void closeFonts();

}  // namespace engine
