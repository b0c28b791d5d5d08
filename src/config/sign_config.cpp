/*
 * Reads the 30 sign-in rows once, checks them and serves each day's reward as a raw row or as item
 * objects. getSignAwardInfo guards the day range for the item functions, getSignProps builds and
 * caches a day's items, and getSignShowProps extends a copy of that list with the currencies.
 */
#include "config/sign_config.h"

#include <map>

#include "config/catalog_loader.h"
#include "config/config_util.h"

namespace sign_config {

namespace {

std::vector<SignRow> readTables() {
  catalog_loader::CatalogFile file("sign_props.json");
  auto rows = file.rows("SignProps", "day");
  if (rows.size() != TOTAL_SIGN_DAY) file.fail("needs one row for each of the 30 days");
  std::vector<SignRow> out;
  for (const auto& r : rows) {
    // out holds the days accepted so far, so the first row must be day 1; getSignAwardInfo depends
    // on this when it reads day d at index d - 1.
    if (r.integer("day") != static_cast<long long>(out.size()) + 1)
      r.fail("day", "days run 1 to 30 in row order");
    SignRow s;
    s.ingot = r.integerIn("ingot", 0, 1000000000);
    s.money = r.integerIn("money", 0, 1000000000);
    s.propIDs = config_util::ints(r, "propIDs");
    s.propCounts = r.integers("propCounts", s.propIDs.size());
    out.push_back(std::move(s));
  }
  return out;
}

const std::vector<SignRow>& table() {
  static const std::vector<SignRow> rows = readTables();
  return rows;
}

}  // namespace

const std::vector<SignRow>& SignProps() {
  return table();
}

const SignRow* getSignAwardInfo(int day) {
  if (day < 1 || day > TOTAL_SIGN_DAY) return nullptr;
  return &table()[day - 1];
}

const std::vector<prop_config::PropPtr>& getSignProps(int day) {
  // A std::map keeps its elements in place as others are added, so references returned for earlier
  // days stay valid.
  static std::map<int, std::vector<prop_config::PropPtr>> built;
  static const std::vector<prop_config::PropPtr> none;
  const SignRow* row = getSignAwardInfo(day);
  if (!row) {
    config_util::warn("no sign-in day " + std::to_string(day));
    return none;
  }
  auto it = built.find(day);
  if (it == built.end()) {
    it = built.emplace(day, prop_config::getPropsByPIDsAndCounts(row->propIDs, row->propCounts))
             .first;
  }
  return it->second;
}

std::vector<prop_config::PropPtr> getSignShowProps(int day) {
  // Copies the pointers, not the items: the cached list does not grow, but changing a day's item
  // here would change it for every caller.
  std::vector<prop_config::PropPtr> out = getSignProps(day);
  const SignRow* row = getSignAwardInfo(day);
  if (!row) return out;
  auto currency = [&out](int pid, long long amount) {
    if (amount <= 0) return;
    auto prop = prop_config::getPropByPID(pid);
    if (!prop) return;
    prop->count = amount;
    out.push_back(std::move(prop));
  };
  currency(prop_config::PID_MONEY, row->money);
  currency(prop_config::PID_INGOT, row->ingot);
  return out;
}

void load() {
  table();
}

}  // namespace sign_config
