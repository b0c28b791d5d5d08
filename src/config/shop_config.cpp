/*
 * Reads three shop tables from JSON, checks their ids against prop_config and hands out priced
 * items. The ingot and point shops share one path: loadParallel reads ids, prices and a unit into
 * a Priced, and build turns that into item objects. The mysterious shop is a map by id, which
 * makeMysteriousStock combines with the server's list. Each table sits in a function-local static,
 * so it is read on first use and kept; a read that throws leaves the static unset, and the next
 * call tries again.
 */
#include "config/shop_config.h"

#include <stdexcept>

#include "config/catalog_loader.h"
#include "config/config_util.h"

namespace shop_config {

using common_tools::Json;
using prop_config::PropPtr;

namespace {

int unitOf(const catalog_loader::Row& r, const char* field) {
  return r.code(field, PU, "PU");
}

// ids and prices run in parallel: prices[i] belongs to ids[i], and unit covers the whole list.
struct Priced {
  std::vector<int> ids;
  std::vector<long long> prices;
  int unit = 0;
};

Priced loadParallel(const char* name, const char* idsField, const char* pricesField,
                    const char* unitField) {
  catalog_loader::CatalogFile file(name);
  auto r = file.top();
  Priced p;
  p.ids = config_util::ints(r, idsField);
  for (int id : p.ids)
    if (!prop_config::getPropByPID(id)) r.fail(idsField, "names no item " + std::to_string(id));
  // The id count goes into this read because build and getPointPrice index prices by the position
  // of an id.
  p.prices = r.integers(pricesField, p.ids.size());
  for (long long price : p.prices)
    if (price < 0) r.fail(pricesField, "a price is never negative");
  p.unit = unitOf(r, unitField);
  return p;
}

const Priced& normal() {
  static const Priced p = loadParallel("shops.json", "SNormal", "SNormalPrice", "SNormalPU");
  return p;
}

const Priced& point() {
  static const Priced p = loadParallel("shop_point.json", "SPoint", "SPointPrice", "SPointPU");
  return p;
}

std::vector<PropPtr> build(const Priced& p) {
  std::vector<PropPtr> out;
  for (std::size_t i = 0; i < p.ids.size(); ++i) {
    auto prop = prop_config::getPropByPID(p.ids[i]);
    prop->price = p.prices[i];
    prop->priceUnit = p.unit;
    out.push_back(std::move(prop));
  }
  return out;
}

std::map<int, Price> loadMysterious() {
  catalog_loader::CatalogFile file("shop_myst.json");
  std::map<int, Price> out;
  for (const auto& r : file.rows("SMysteriousProps", "pid")) {
    long long pid = r.integer("pid");
    if (!prop_config::getPropByPID(pid)) r.fail("pid", "names no item");
    Price price{r.integerIn("price", 0, 1000000000), unitOf(r, "unit")};
    // emplace leaves an existing key alone and reports false, so a repeated pid is rejected
    // instead of silently losing its second price.
    if (!out.emplace(static_cast<int>(pid), price).second) r.fail("pid", "listed twice");
  }
  return out;
}

}  // namespace

const std::vector<PropPtr>& getNormalProps() {
  static const std::vector<PropPtr> list = build(normal());
  return list;
}

PropPtr getNormalPropByID(long long pid) {
  for (const auto& prop : getNormalProps())
    if (prop->pid == pid) return prop;
  return nullptr;
}

const std::vector<PropPtr>& getPointProps() {
  static const std::vector<PropPtr> list = build(point());
  return list;
}

const std::vector<int>& SNormal() {
  return normal().ids;
}
const std::vector<long long>& SNormalPrice() {
  return normal().prices;
}
int SNormalPU() {
  return normal().unit;
}

const std::vector<int>& SPoint() {
  return point().ids;
}
const std::vector<long long>& SPointPrice() {
  return point().prices;
}

// Scans from the front, so an id listed twice would give its first price.
std::optional<long long> getPointPrice(long long pid) {
  const auto& ids = point().ids;
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == pid) return point().prices[i];
  return std::nullopt;
}

const std::map<int, Price>& getMysteriousProps() {
  static const std::map<int, Price> table = loadMysterious();
  return table;
}

const std::map<int, Price>& SMysteriousProps() {
  return getMysteriousProps();
}

std::pair<bool, bool> getPropShop(long long pid) {
  bool inPoint = getPointPrice(pid).has_value();
  // The range test must come before the cast: 4294967297 would narrow to 1 and could match a real
  // id.
  bool inMyst =
      pid >= INT32_MIN && pid <= INT32_MAX && getMysteriousProps().count(static_cast<int>(pid)) > 0;
  return {inPoint, inMyst};
}

std::vector<PropPtr> makeMysteriousStock(const Json& pairs) {
  std::vector<PropPtr> out;
  if (!pairs.is_array()) return out;
  const auto& shop = getMysteriousProps();
  // Steps over whole pairs only: with 5 entries it handles 0-1 and 2-3, and entry 4 is left to the
  // warning below.
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    auto pid = config_util::toInt(pairs[i]);
    auto it = pid ? shop.find(*pid) : shop.end();
    if (it == shop.end()) {
      config_util::warn("mysterious shop: unknown item " + pairs[i].dump() + " skipped");
      continue;
    }
    auto prop = prop_config::getPropByPID(*pid);
    if (!prop) continue;
    prop->price = it->second.price;
    prop->priceUnit = it->second.unit;
    // A flag that does not read as a number counts as 1, so the item shows as bought rather than
    // for sale.
    bool bought = config_util::toNumber(pairs[i + 1]).value_or(1) != 0;
    prop->bought = bought;
    prop->count = bought ? 0 : 1;
    out.push_back(std::move(prop));
  }
  if (pairs.size() % 2 != 0) config_util::warn("mysterious shop: odd stock list, last id skipped");
  return out;
}

std::string shortfallText(int unit) {
  if (unit == PU.Ingot) return "元宝不足!";
  if (unit == PU.Point) return "积分不足!";
  if (unit == PU.Money) return "铜板不足!";
  throw std::invalid_argument("ERROR: unknown price unit " + std::to_string(unit));
}

void load() {
  getNormalProps();
  getPointProps();
  getMysteriousProps();
}

}  // namespace shop_config
