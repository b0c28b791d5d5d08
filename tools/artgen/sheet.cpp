#include "sheet.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "paint.h"

namespace artgen {

SheetFiles buildSheet(const Catalogue& cat) {
  Size sheet{1024, 1024};
  if (auto it = cat.images.find(kSheetImage); it != cat.images.end()) sheet = it->second;
  // Shelves, tallest frames first; names break ties so the layout never depends on order.
  std::vector<std::pair<std::string, Size>> frames(cat.frames.begin(), cat.frames.end());
  std::stable_sort(frames.begin(), frames.end(),
                   [](const auto& a, const auto& b) { return a.second.h > b.second.h; });
  constexpr int kGap = 2;  // keeps neighbours out of a scaled frame's edge pixels
  SheetFiles out;
  out.image = Canvas(sheet.w, sheet.h);
  nlohmann::json doc;
  doc["texture"] = "UIRes.png";
  doc["frames"] = nlohmann::json::object();
  int x = kGap, y = kGap, shelf = 0;
  for (const auto& [name, size] : frames) {
    if (x + size.w + kGap > sheet.w) {
      x = kGap;
      y += shelf + kGap;
      shelf = 0;
    }
    if (y + size.h + kGap > sheet.h)
      throw std::runtime_error("the UI sheet's frames do not fit its " + std::to_string(sheet.w) +
                               " x " + std::to_string(sheet.h) + " picture");
    Painted f = paintFrame(name, size, cat);
    if (f.generic) out.plainFrames.push_back(name);
    out.image.draw(f.canvas, static_cast<float>(x), static_cast<float>(y), 1, Blend::Over);
    doc["frames"][name] = {{"x", x}, {"y", y}, {"w", size.w}, {"h", size.h}};
    x += size.w + kGap;
    shelf = std::max(shelf, size.h);
  }
  out.json = doc.dump(1) + "\n";
  return out;
}

}  // namespace artgen
