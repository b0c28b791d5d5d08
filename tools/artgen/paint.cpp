#include "paint.h"

#include <cctype>

#include "motifs.h"
#include "palette.h"
#include "text.h"

namespace artgen {

std::string baseName(const std::string& path) {
  auto slash = path.find_last_of('/');
  std::string b = slash == std::string::npos ? path : path.substr(slash + 1);
  auto dot = b.find_last_of('.');
  return dot == std::string::npos ? b : b.substr(0, dot);
}

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

int trailingNumber(const std::string& s) {
  int end = static_cast<int>(s.size());
  while (end > 0 && !std::isdigit(static_cast<unsigned char>(s[end - 1]))) --end;
  int begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(s[begin - 1]))) --begin;
  if (begin == end) return -1;
  return std::stoi(s.substr(begin, end - begin));
}

std::string shortName(const std::string& name) {
  auto chars = characters(name);
  if (chars.size() <= 4) return name;
  // A soldier card: the unit and its grade letter without the dot between them.
  if (auto dot = name.find("·"); dot != std::string::npos) {
    std::string joined = name.substr(0, dot) + name.substr(dot + std::string("·").size());
    if (characters(joined).size() <= 4) return joined;
  }
  // Numbered rows (levels, amounts, days, VIP) are told apart by their number.
  std::string digits;
  size_t at = std::string::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(name[i]))) {
      if (at == std::string::npos) at = i;
      digits += name[i];
    } else if (!digits.empty()) {
      break;
    }
  }
  if (!digits.empty()) {
    if (name.compare(0, 3, "VIP") == 0) return "VIP" + digits;
    std::string after = name.substr(at + digits.size());
    auto rest = characters(after);
    std::string unit = rest.empty() || rest[0] == ")" || rest[0] == "(" ? "" : rest[0];
    std::string before = at >= 3 ? name.substr(at - 3, 3) : "";
    if (before == "第") return "第" + digits + unit;
    return digits + unit;
  }
  // Otherwise the name's head: 高级招贤令 -> 高级招贤.
  std::string out;
  for (size_t i = 0; i < 4; ++i) out += chars[i];
  return out;
}

Painted paintImage(const std::string& path, Size size, const Catalogue& cat) {
  Painted p{Canvas(size.w, size.h)};
  Canvas& c = p.canvas;
  // The campaign's and the contest's tiles and the board's rows stand among the list borders,
  // so their painters go before theirs.
  if (paintCampaign(c, path, cat) || paintContest(c, path, cat) || paintPeople(c, path, cat) ||
      paintCardImages(c, path, cat) || paintItems(c, path, cat) || paintGrounds(c, path, cat) ||
      paintInterface(c, path, cat) || paintHall(c, path, cat) || paintShops(c, path, cat) ||
      paintActivities(c, path, cat) || paintArmy(c, path, cat) || paintDrawShopFarm(c, path, cat) ||
      paintDailySocial(c, path, cat) || paintNewbie(c, path, cat) || paintGuidance(c, path, cat))
    return p;
  p.generic = true;
  lacquerPanel(c, 0, 0, static_cast<float>(size.w), static_cast<float>(size.h),
               std::min(size.w, size.h) * 0.15f, rgb(70, 60, 50), rgb(200, 160, 80));
  TextStyle st;
  st.size = std::min(size.h * 0.4f, 24.0f);
  st.fill = huibai();
  st.outline = kEdge;
  st.outlineWidth = 1;
  drawText(c, baseName(path), size.w / 2.0f, size.h / 2.0f, st, size.w * 0.9f);
  return p;
}

Painted paintFrame(const std::string& name, Size size, const Catalogue& cat) {
  Painted p{Canvas(size.w, size.h)};
  if (!paintCardParts(p.canvas, name, cat)) {
    p.generic = true;
    lacquerPanel(p.canvas, 0, 0, static_cast<float>(size.w), static_cast<float>(size.h), 6,
                 rgb(70, 60, 50), rgb(200, 160, 80));
  }
  return p;
}

}  // namespace artgen
