// Keyframed parts of every animation: the part pictures and, per animation file, the side file
// that the armature loader merges into the file's movements. The movements' names, durations
// and loop flags stay the animation file's own; the keys are set in fractions of each
// movement's duration.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "canvas.h"
#include "catalogue.h"

namespace artgen {

// One part picture to paint.
struct PartImage {
  std::string path;  // under the output folder
  Size size;
  std::string painter;  // which drawing (see anims.cpp)
  int kind = 0, grade = 0;
  std::string text;
  Col colour;
  // Painted while planning (pictures trimmed to what they show), else painted by paintPart.
  std::shared_ptr<const Canvas> canvas = nullptr;
};

struct AnimationArt {
  std::vector<PartImage> images;
  std::map<std::string, std::string> sideFiles;  // path -> JSON text
};

AnimationArt planAnimations(const Catalogue& cat);
Canvas paintPart(const PartImage& part, const Catalogue& cat);

// The side file that goes with an animation file: "X.ExportJson" -> "X.parts.json".
std::string sideFileOf(const std::string& animationFile);

}  // namespace artgen
