/*
 * Reads the gift packs from gifts.json into one frozen table and answers lookups by pack kind. The
 * table is built on the first access, which load() can force early, and stays unchanged
 * afterwards. Item lists are built later, per kind, from the ids and counts in the row.
 */
#include "config/gift_config.h"

#include <map>

#include "config/catalog_loader.h"
#include "config/config_util.h"
#include "config/shop_config.h"

namespace gift_config {

namespace {

common_tools::FrozenTable<int, GiftRow> readTables() {
  catalog_loader::CatalogFile file("gifts.json");
  std::vector<std::pair<int, GiftRow>> rows;
  catalog_loader::IdSet ids("gt");
  for (const auto& r : file.rows("rows", "gt")) {
    GiftRow g;
    ids.add(r);
    g.gt = r.code("gt", GT, "GT");
    g.name = r.text("name");
    g.propIDs = config_util::ints(r, "propIDs");
    // Checking ids here makes an unknown item fail at load, not when a pack's items are first
    // built.
    for (int id : g.propIDs)
      if (!prop_config::getPropByPID(id)) r.fail("propIDs", "names no item " + std::to_string(id));
    // Counts pair with propIDs by position, so the list length is passed along: three ids need
    // three counts.
    g.propCounts = r.integers("propCounts", g.propIDs.size());
    g.money = r.integerOr("money", 0);
    g.ingot = r.integerOr("ingot", 0);
    g.droit = r.texts("droit");
    g.glpp.last = static_cast<int>(r.integerIn("last", 1, 3650));
    g.glpp.price = r.integerIn("price", 0, 1000000000);
    g.glpp.PU = r.code("PU", shop_config::PU, "PU");
    rows.emplace_back(g.gt, std::move(g));
  }
  if (rows.size() != GT.size()) file.fail("needs one pack of each kind");
  return common_tools::FrozenTable<int, GiftRow>(std::move(rows));
}

const common_tools::FrozenTable<int, GiftRow>& gifts() {
  // If reading throws, the static stays uninitialised and the next call reads the file again.
  static const auto table = readTables();
  return table;
}

}  // namespace

const GiftRow& getGiftByGT(int gt) {
  return gifts()[gt];
}
const GLPPRow& getGLPPByGT(int gt) {
  return gifts()[gt].glpp;
}
int getGiftLevelByGT(int gt) {
  // The result equals the argument; the lookup only makes an unknown kind fail.
  return gifts()[gt].gt;
}
const std::vector<std::string>& getDroitByGT(int gt) {
  return gifts()[gt].droit;
}
const std::string& getNameByGT(int gt) {
  return gifts()[gt].name;
}

const std::vector<prop_config::PropPtr>& getPropsByGT(int gt) {
  static std::map<int, std::vector<prop_config::PropPtr>> built;
  // Looked up before the cache, so an unknown kind raises the table's error and leaves no entry.
  const GiftRow& row = gifts()[gt];
  auto it = built.find(gt);
  if (it == built.end()) {
    it = built.emplace(gt, prop_config::getPropsByPIDsAndCounts(row.propIDs, row.propCounts)).first;
  }
  // Map nodes never move, so earlier references survive later insertions; all callers share the
  // same item pointers.
  return it->second;
}

const std::vector<prop_config::PropPtr>& getYinHuProps() {
  return getPropsByGT(GT.YinHu);
}
const std::vector<prop_config::PropPtr>& getJinFengProps() {
  return getPropsByGT(GT.JinFeng);
}
const std::vector<prop_config::PropPtr>& getYuLongProps() {
  return getPropsByGT(GT.YuLong);
}

void load() {
  gifts();
}

}  // namespace gift_config
