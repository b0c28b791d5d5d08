// The shared UI sheet: every frame the manifest names, packed into the sheet picture, with the
// sheet file (our JSON sprite-sheet form) that the frame cache loads.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "catalogue.h"

namespace artgen {

inline constexpr const char* kSheetImage = "Image/Common/UIRes.png";
inline constexpr const char* kSheetFile = "Image/Common/UIRes.plist";

struct SheetFiles {
  Canvas image{1, 1};
  std::string json;
  std::vector<std::string> plainFrames;  // frames no painter knew, drawn as plain plates
};

// Throws std::runtime_error when the frames do not fit the sheet's size.
SheetFiles buildSheet(const Catalogue& cat);

}  // namespace artgen
