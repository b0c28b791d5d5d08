/*
 * Loads the buff rows from the catalogue once and builds CBuff objects from them by position, so
 * the order of the rows in the file decides which buff a number means.
 */
#include "config/buff_config.h"

#include "config/catalog_loader.h"
#include "config/res_config.h"

namespace buff_config {

namespace {

std::vector<BuffRow> readTables() {
  catalog_loader::CatalogFile file("buffs.json");
  std::vector<BuffRow> rows;
  for (const auto& r : file.rows("rows", "id")) {
    BuffRow b;
    b.id = static_cast<int>(r.integer("id"));
    b.name = r.text("name");
    b.unit = r.text("unit");
    b.path = res_config::RES[r.key("res", res_config::RES, "RES")];
    rows.push_back(std::move(b));
  }
  return rows;
}

}  // namespace

const std::vector<BuffRow>& BFS() {
  // If readTables throws, the static stays unset and the next call reads the file again.
  static const std::vector<BuffRow> rows = readTables();
  return rows;
}

BuffPtr CBuff::newInstance1(int row) {
  const auto& rows = BFS();
  if (row < 1 || row > static_cast<int>(rows.size())) return nullptr;
  auto buff = newInstance();
  const BuffRow& r = rows[row - 1];
  // bid holds the row counted from 1, not the id column.
  buff->bid = row;
  buff->path = r.path;
  buff->name = r.name;
  buff->unit = r.unit;
  return buff;
}

std::string CBuff::getBadgeText() const {
  return count > 0 ? std::to_string(count) + unit : std::string();
}

void load() {
  BFS();
}

}  // namespace buff_config
