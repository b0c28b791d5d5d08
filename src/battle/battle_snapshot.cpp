#include "battle/battle_snapshot.h"

#include <algorithm>
#include <set>

#include "battle/army.h"
#include "battle/jiang.h"
#include "config/game_config.h"

namespace battle_snapshot {

namespace {

using common_tools::NumberText;

// The first fault met, with the path of its field.
struct Check {
  std::optional<std::string> fault;
  bool ok() const { return !fault; }
  void fail(const std::string& path, const std::string& why) {
    if (!fault) fault = path + ": " + why;
  }
};

const Json* field(const Json& record, const char* name) {
  auto it = record.find(name);
  return it == record.end() ? nullptr : &*it;
}

void needNumber(Check& c, const Json& record, const char* name, const std::string& path,
                bool optional = false) {
  const Json* v = field(record, name);
  if (!v) {
    if (!optional) c.fail(path + "." + name, "missing");
    return;
  }
  if (!v->is_number() || !common_tools::readNumber(*v, NumberText::Refused)) {
    c.fail(path + "." + name, "not a finite number");
  }
}

std::optional<int> needWhole(Check& c, const Json& record, const char* name,
                             const std::string& path, bool optional = false) {
  const Json* v = field(record, name);
  if (!v) {
    if (!optional) c.fail(path + "." + name, "missing");
    return std::nullopt;
  }
  auto n = v->is_number() ? common_tools::readWhole<int>(*v, NumberText::Refused) : std::nullopt;
  if (!n) c.fail(path + "." + name, "not a whole number");
  return n;
}

void needBool(Check& c, const Json& record, const char* name, const std::string& path) {
  const Json* v = field(record, name);
  if (!v || !v->is_boolean()) c.fail(path + "." + name, "not a truth value");
}

template <class Table>
bool known(const Table& table, int value) {
  for (const auto& [name, v] : table) {
    if (v == value) return true;
  }
  return false;
}

// A flat list of row, column pairs inside a rows x cols grid.
void needCells(Check& c, const Json& list, const std::string& path, int rows, int cols) {
  if (!list.is_array()) return c.fail(path, "not a list");
  if (list.size() % 2 != 0) return c.fail(path, "not a list of row, column pairs");
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto n = list[i].is_number() ? common_tools::readWhole<int>(list[i], NumberText::Refused)
                                 : std::nullopt;
    const int limit = i % 2 == 0 ? rows : cols;
    if (!n || *n < 1 || *n > limit) {
      return c.fail(path + "[" + std::to_string(i) + "]", "not a cell of the grid");
    }
  }
}

// The JSON writer writes an empty record as an empty list: both read as an empty table.
bool isEmptyTable(const Json& v) {
  return (v.is_object() || v.is_array()) && v.empty();
}

void checkBing(Check& c, const Json& b, const std::string& path, int row, int col,
               const std::set<int>& fielded, bool mayBeEmpty) {
  if (isEmptyTable(b)) {
    if (!mayBeEmpty) c.fail(path, "an empty cell, which this army's grid never has");
    return;
  }
  if (!b.is_object()) return c.fail(path, "not a record");
  auto state = needWhole(c, b, "state", path);
  if (state && !known(game_config::BS, *state)) c.fail(path + ".state", "not a soldier state");
  auto kind = needWhole(c, b, "oType", path);
  auto org = needWhole(c, b, "_orgType", path, true);
  if (org && !fielded.count(*org)) c.fail(path + "._orgType", "a kind the army does not field");
  // A disguise may show a kind the army does not field: the soldier is then built from the
  // card of its kind before the disguise.
  if (kind && !fielded.count(*kind) && !(org && known(game_config::BT, *kind))) {
    c.fail(path + ".oType", "a kind the army does not field");
  }
  for (const char* n : {"cdLife", "rdLife", "cdAttack", "cdDefense", "__cx", "__cy"}) {
    needNumber(c, b, n, path);
  }
  needNumber(c, b, "_nextCDLife", path, true);
  auto r = needWhole(c, b, "nRow", path);
  auto k = needWhole(c, b, "nCol", path);
  if (r && *r != row) c.fail(path + ".nRow", "not the row of its cell");
  if (k && *k != col) c.fail(path + ".nCol", "not the column of its cell");
  needBool(c, b, "__isLifeShow", path);
}

// A list of the places of generals (0 the helper, 1 to 4 the slots, 5 the tactic card) that
// the army `targets` has.
void needPlaces(Check& c, const Json& list, const std::string& path, const CArmy* targets) {
  if (!list.is_array()) return c.fail(path, "not a list");
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto n = list[i].is_number() ? common_tools::readWhole<int>(list[i], NumberText::Refused)
                                 : std::nullopt;
    const bool there = n && targets &&
                       std::any_of(targets->_allJiangs.begin(), targets->_allJiangs.end(),
                                   [&](const auto& g) { return g && g->nIndex == *n; });
    if (!there) return c.fail(path + "[" + std::to_string(i) + "]", "no such general");
  }
}

void checkJiang(Check& c, const Json& j, const std::string& path, const CArmy* targets) {
  if (!j.is_object()) return c.fail(path, "not a record");
  auto state = needWhole(c, j, "state", path);
  if (state && !known(game_config::JS, *state)) c.fail(path + ".state", "not a general state");
  needNumber(c, j, "cdLife", path);
  needWhole(c, j, "cdCold", path);
  needWhole(c, j, "_CApp_cdLast", path, true);
  const int rows = targets ? targets->_getRowCount() : 0;
  const int cols = targets ? targets->_getColCount() : 0;
  if (const Json* own = field(j, "_CApp_destBings")) {
    needCells(c, *own, path + "._CApp_destBings", rows, cols);
  }
  if (const Json* own = field(j, "_CApp_destJiangs")) {
    needPlaces(c, *own, path + "._CApp_destJiangs", targets);
  }
  const Json* apps = field(j, "_myApps");
  if (!apps) return;
  if (!apps->is_array()) return c.fail(path + "._myApps", "not a list");
  for (std::size_t i = 0; i < apps->size(); ++i) {
    const auto& a = (*apps)[i];
    std::string p = path + "._myApps[" + std::to_string(i) + "]";
    if (!a.is_object()) {
      c.fail(p, "not a record");
      continue;
    }
    const Json* cells = field(a, "destBings");
    if (!cells) {
      c.fail(p + ".destBings", "missing");
    } else {
      needCells(c, *cells, p + ".destBings", rows, cols);
    }
    if (const Json* places = field(a, "destJiangs")) {
      needPlaces(c, *places, p + ".destJiangs", targets);
    }
    auto last = needWhole(c, a, "cdLast", p);
    if (last && *last < 0) c.fail(p + ".cdLast", "below 0");
  }
}

}  // namespace

std::optional<std::string> checkArmy(const Json& record, const CArmy& army, const CArmy* enemy,
                                     const std::string& path) {
  Check c;
  if (!record.is_object()) {
    c.fail(path, "not a record");
    return c.fault;
  }
  needNumber(c, record, "nBX", path);
  needNumber(c, record, "nBY", path);
  needBool(c, record, "isNPC", path);
  if (const Json* v = field(record, "isNPC"); v && v->is_boolean() && v->get<bool>() != army.isNPC)
    c.fail(path + ".isNPC", "not this army's side");
  const Json* dir = field(record, "dir");
  if (!dir || !dir->is_string() || dir->get<std::string>() != army.dir) {
    c.fail(path + ".dir", "not this army's direction");
  }
  needWhole(c, record, "cdMorale", path);
  needBool(c, record, "_isYuBeiOK", path);
  needBool(c, record, "_isTouchUp", path);
  if (auto i = needWhole(c, record, "_currentJiangIndex", path, true)) {
    if (*i < 0 || static_cast<std::size_t>(*i) >= army._allJiangs.size()) {
      c.fail(path + "._currentJiangIndex", "no such general");
    }
  }
  std::set<int> fielded;
  for (const auto& card : army._usingBings) fielded.insert(card->oType);
  const Json* rows = field(record, "bingsInfo");
  const int nRows = army._getRowCount(), nCols = army._getColCount();
  if (!rows || !rows->is_array() || rows->size() != static_cast<std::size_t>(nRows)) {
    c.fail(path + ".bingsInfo", "not a list of " + std::to_string(nRows) + " rows");
  } else {
    for (int r = 1; r <= nRows && c.ok(); ++r) {
      const auto& row = (*rows)[static_cast<std::size_t>(r - 1)];
      std::string p = path + ".bingsInfo[" + std::to_string(r - 1) + "]";
      if (!row.is_array() || row.size() != static_cast<std::size_t>(nCols)) {
        c.fail(p, "not a list of " + std::to_string(nCols) + " soldiers");
        break;
      }
      for (int k = 1; k <= nCols; ++k) {
        checkBing(c, row[static_cast<std::size_t>(k - 1)], p + "[" + std::to_string(k - 1) + "]", r,
                  k, fielded, army._mayHaveEmptyCells());
      }
    }
  }
  if (const Json* js = field(record, "jiangsInfo"); js && !isEmptyTable(*js)) {
    if (!js->is_object()) {
      c.fail(path + ".jiangsInfo", "not a record keyed by slot");
    } else {
      for (const auto& [key, value] : js->items()) {
        std::string p = path + ".jiangsInfo." + key;
        auto slot = common_tools::readWhole<int>(Json(key));
        if (!slot || *slot < 1 || *slot > game_config::ARMY.nMaxJiang || !army.jiangs ||
            !(*army.jiangs)[static_cast<std::size_t>(*slot)]) {
          c.fail(p, "no general in that slot");
          continue;
        }
        const auto& j = (*army.jiangs)[static_cast<std::size_t>(*slot)];
        const bool self = j->config && j->config->bIs2Self;
        checkJiang(c, value, p, self ? &army : enemy);
      }
    }
  }
  return c.fault;
}

void saveTo(Json& record, CArmy& my, CArmy& npc, bool isMyTurn, bool isPeaceful) {
  Json mine = Json::object(), theirs = Json::object();
  my.saveTo(mine);
  npc.saveTo(theirs);
  record["myInfo"] = std::move(mine);
  record["npcInfo"] = std::move(theirs);
  record["_gIsMyTurn"] = isMyTurn;
  record["_gIsPeaceful"] = isPeaceful;
}

Outcome restoreFrom(const Json& record, CArmy& my, CArmy& npc,
                    const std::function<void(const Restored&)>& refreshMorale) {
  Outcome out;
  Check c;
  if (!record.is_object()) {
    out.error = "snapshot: not a record";
    return out;
  }
  needBool(c, record, "_gIsMyTurn", "snapshot");
  needBool(c, record, "_gIsPeaceful", "snapshot");
  const Json* mine = field(record, "myInfo");
  const Json* theirs = field(record, "npcInfo");
  if (!mine) c.fail("myInfo", "missing");
  if (!theirs) c.fail("npcInfo", "missing");
  if (c.ok()) c.fault = checkArmy(*mine, my, &npc, "myInfo");
  if (c.ok()) c.fault = checkArmy(*theirs, npc, &my, "npcInfo");
  if (!c.ok()) {
    out.error = *c.fault;
    return out;
  }
  my._restoreGrid(*mine);
  npc._restoreGrid(*theirs);
  my._restoreJiangs(*mine);
  npc._restoreJiangs(*theirs);
  Restored r{record["_gIsMyTurn"].get<bool>(), record["_gIsPeaceful"].get<bool>()};
  out.restored = r;
  if (refreshMorale) refreshMorale(r);
  return out;
}

}  // namespace battle_snapshot
