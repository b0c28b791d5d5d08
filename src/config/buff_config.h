#pragma once

// Timed bonuses shown as badges in the frame's top bar with the days or uses
// left: the month card and double experience.

#include <memory>
#include <string>
#include <vector>

#include "common/common_tools.h"

namespace buff_config {

struct BuffRow {
  int id = 0;  // nothing reads it; buffs are addressed by row
  std::string name;
  std::string unit;
  std::string path;  // badge picture
};

// The rows by position (row 1 is BFS()[0]).
const std::vector<BuffRow>& BFS();

// The row of double experience.
inline constexpr int BUFF_SBJY_INDEX = 2;
// The row of the month card.
inline constexpr int BUFF_MCARD_INDEX = 1;

class CBuff;
using BuffPtr = std::shared_ptr<CBuff>;

class CBuff : public common_tools::Class<CBuff> {
 public:
  // A buff over row `row`, without count; none when there is no such row.
  static BuffPtr newInstance1(int row);

  int bid = 0;
  std::string path;
  std::string name;
  std::string unit;
  // Days left of the month card, uses left of double experience.
  long long count = 0;

  const std::string& getSPIconFile() const { return path; }
  // What the top bar writes beside the badge: the count followed directly by
  // the unit, or nothing when the count is not above 0.
  std::string getBadgeText() const;
};

// Reads the tables now rather than on first use, so that start-up finds a
// broken data file at once (a catalog_loader::CatalogError). Later calls do nothing.
void load();

}  // namespace buff_config
