/*
 * Holds the soldier and general catalogues and gives access to battle constants, layout values and
 * switches by name. load() reads bings.json and jiangs.json into one Catalogues object, which
 * cat() fetches on first use and the lookups share. General types must run from 1 without gaps,
 * because rows and star values are found by position. Unknown names end in missingName, which
 * throws, while several general lookups return an empty result instead. References into the
 * catalogues are valid only until unload().
 */
#include "config/game_config.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "config/catalog_loader.h"
#include "config/config_util.h"
#include "config/res_config.h"

namespace game_config {

using catalog_loader::CatalogError;
using catalog_loader::CatalogFile;
using catalog_loader::Row;

// Keyed by (kind - 1) * 5 + colour, five names to a kind: kind 3 with colour 2 gives 12.
// loadDescriptions uses the same key, so the order here must match the kind and colour codes.
const FrozenTable<int, std::string> BName{
    {1, "短弓兵"},  {2, "劲弩兵"},  {3, "诸葛弩"},  {4, "无当飞军"},  {5, "横江射手"},
    {6, "校刀手"},  {7, "青州兵"},  {8, "陷阵营"},  {9, "先登死士"},  {10, "近卫甲兵"},
    {11, "轻骑兵"}, {12, "铁骑兵"}, {13, "骁骑营"}, {14, "并州狼骑"}, {15, "西凉铁骑"},
    {16, "药术士"}, {17, "仙术士"}, {18, "天术士"}, {19, "驱妖法师"}, {20, "度厄真人"},
    {21, "炎术士"}, {22, "霜术士"}, {23, "雷术士"}, {24, "冰焰法师"}, {25, "风雨天师"},
    {26, "禁术士"}, {27, "咒术士"}, {28, "妖术士"}, {29, "邪魔法师"}, {30, "太平术士"},
};

namespace {

// Never returns, which is why the name lookups can end with this call and no return value. The
// stack is printed first, so the log shows who asked for the name.
[[noreturn]] void missingName(std::string_view name) {
  common_tools::detail::printStack();
  throw common_tools::FrozenTableError("ERROR: " + std::string(name) + " not exist!");
}

// Members of the layout by name.
const std::vector<std::pair<std::string_view, double BattleLayout::*>>& layoutMembers() {
// Expands each entry of the SANGUO_BF list into its name and a pointer to the member of that name,
// ignoring the value. A member added to that list can thus be read and set by name with no change
// here.
#define SANGUO_BF_MEMBER(name, value) {#name, &BattleLayout::name},
  static const std::vector<std::pair<std::string_view, double BattleLayout::*>> members{
      SANGUO_BF(SANGUO_BF_MEMBER)};
#undef SANGUO_BF_MEMBER
  return members;
}

// Built once from a compact table into keys such as "TBH_3_1". The transparent comparison
// std::less<> lets a string_view be looked up without making a string.
const std::map<std::string, int, std::less<>>& sizeEntries() {
  // kind_colour -> TBW, TBH, BBW, BBH (0: no entry).
  static const std::map<std::string, int, std::less<>> entries = [] {
    struct Line {
      const char* kc;
      int tbw, tbh, bbw, bbh;
    };
    const Line lines[] = {
        {"1_4", 0, 0, 73, 73},   {"1_5", 70, 70, 73, 73}, {"2_5", 70, 70, 73, 73},
        {"3_1", 0, 70, 0, 0},    {"3_2", 0, 68, 0, 0},    {"3_3", 68, 65, 0, 0},
        {"3_4", 65, 68, 68, 63}, {"3_5", 63, 65, 68, 60}, {"5_3", 70, 73, 73, 73},
        {"5_4", 65, 73, 70, 73}, {"5_5", 60, 65, 60, 65}, {"6_1", 0, 70, 0, 67},
        {"6_2", 70, 65, 65, 63}, {"6_3", 70, 65, 65, 63}, {"6_4", 67, 63, 63, 63},
        {"6_5", 63, 65, 63, 63},
    };
    std::map<std::string, int, std::less<>> out;
    for (const auto& l : lines) {
      const std::pair<const char*, int> cols[] = {
          {"TBW_", l.tbw}, {"TBH_", l.tbh}, {"BBW_", l.bbw}, {"BBH_", l.bbh}};
      for (const auto& [prefix, v] : cols)
        if (v != 0) out.emplace(std::string(prefix) + l.kc, v);
    }
    return out;
  }();
  return entries;
}

// --- Loaded catalogues -----------------------------------------------------------

struct Catalogues {
  FrozenTable<int, std::string> bdesc;
  JiangTable jiangs;
  std::vector<JiangRowPtr> byType;  // types run 1..N, so a type is its place
  // One table for each name in kStarTableNames, in that order; the accessors JLastRound() to
  // JSkillArg2() depend on these positions.
  StarTable stars[7];
  // Indexed by the kind code itself, so place 0 stays unused.
  std::vector<int> pools[kBingKindCount + 1];
  // Empty when the file has no JColor member; getJiangsByColor then returns empty lists.
  std::vector<std::vector<int>> jcolor;
};

// Held by pointer so that an empty pointer can mean "not loaded" and unload() can return to that
// state.
std::unique_ptr<Catalogues>& loaded() {
  static std::unique_ptr<Catalogues> c;
  return c;
}

FrozenTable<int, std::string> loadDescriptions() {
  CatalogFile file("bings.json");
  std::vector<FrozenTable<int, std::string>::Entry> entries;
  std::set<int> seen;
  for (const Row& row : file.rows("descriptions")) {
    int kind = row.code("btype", BT, "BT");
    int color = row.code("color", CLR, "CLR");
    // Folds kind and colour into one number, so a single set finds both repeated and missing
    // pairs. Kind 2 with colour 1 is (2 - 1) * 5 + 1 = 6.
    int idx = (kind - 1) * kColorCount + color;
    if (!seen.insert(idx).second)
      row.fail("color", "kind " + std::to_string(kind) + " colour " + std::to_string(color) +
                            " is described twice");
    std::string text = row.text("text");
    if (text.empty()) row.fail("text", "empty");
    entries.emplace_back(idx, std::move(text));
  }
  // Every kind and colour pair must have been seen, so a missing description stops the load
  // instead of surfacing at a later lookup.
  for (int kind = 1; kind <= kBingKindCount; ++kind)
    for (int color = 1; color <= kColorCount; ++color)
      if (!seen.count((kind - 1) * kColorCount + color))
        throw CatalogError(file.name(), "", "descriptions",
                           "kind " + std::to_string(kind) + " colour " + std::to_string(color) +
                               " has no description");
  // The file may list the pairs in any order; sorting puts the entries in key order.
  std::sort(entries.begin(), entries.end());
  return FrozenTable<int, std::string>(std::move(entries));
}

const char* const kStarTableNames[7] = {"JLastRound", "JColdRound", "JLifeConsume", "JScopeArg1",
                                        "JScopeArg2", "JSkillArg1", "JSkillArg2"};

// `argument` widens what is accepted: a plain number is allowed in each table, while the NULL text
// and a list of numbers pass only in argument tables. Anything else is the row's error, with the
// star and the value in the message.
StarValue readStarValue(const Row& row, const char* field, std::size_t star, const Json& v,
                        bool argument) {
  auto where = [&] { return "star " + std::to_string(star) + " (" + v.dump() + ")"; };
  if (v.is_number()) return StarValue(v.get<double>());
  if (argument && v.is_string() && v.get<std::string>() == common_tools::NULL_TEXT)
    return StarValue();
  if (argument && v.is_array()) {
    std::vector<double> list;
    for (const auto& e : v) {
      if (!e.is_number()) row.fail(field, where() + " holds something other than numbers");
      list.push_back(e.get<double>());
    }
    return StarValue(std::move(list));
  }
  row.fail(field, where() + (argument ? " is not a number, a list of numbers or \"NULL\""
                                      : " is not a number"));
}

bool inList(const std::vector<std::string>& list, const std::string& v) {
  for (const auto& e : list)
    if (e == v) return true;
  return false;
}

// Fills `stars` by table and star as a side effect while building the row. The codes and marks are
// checked on the way, so a bad one fails at load and not in a battle.
JiangRowPtr readJiang(const Row& row, StarValue (&stars)[7][MAX_NUMSTAR + 1]) {
  auto r = std::make_shared<JiangRow>();
  r->jtype = config_util::intField(row, "jtype");
  if (r->jtype < 1) row.fail("jtype", "the type " + std::to_string(r->jtype) + " is below 1");
  r->sName = row.text("sName");
  r->oBType = row.code("oBType", BT, "BT");
  r->sAbbr = row.text("sAbbr");
  r->sSkill = row.text("sSkill");
  r->sDesc = row.text("sDesc");
  r->sSName = row.text("sSName");
  r->sSAbbr = row.text("sSAbbr");
  r->sSEShow = row.textOr("sSEShow", "");
  r->sSEFinish = row.textOr("sSEFinish", "");
  r->sJBS = row.textOr("sJBS", "");
  // Empty means the general has none and is let through; other text must be in the resource list.
  if (!r->sJBS.empty() && !inList(res_config::JBS, r->sJBS))
    row.fail("sJBS", "\"" + r->sJBS + "\" is no movement of JBS");
  r->sBSA = row.textOr("sBSA", "");
  if (!r->sBSA.empty() && !inList(res_config::BSA, r->sBSA))
    row.fail("sBSA", "\"" + r->sBSA + "\" is no state mark of BSA");
  r->oScopeType = row.code("oScopeType", MS, "MS");
  r->oSkillType = row.code("oSkillType", MT, "MT");
  r->oSkillLast = row.code("oSkillLast", ML, "ML");
  r->oSkillAdd = row.code("oSkillAdd", MA, "MA");
  r->bIs2Self = row.flag("bIs2Self");
  r->bIs2Phase = row.flagOr("bIs2Phase", false);
  // A two-phase general must name its second phase, so the field is read even when absent in order
  // to raise the error. For others it is read only if present.
  if (r->bIs2Phase || row.has("o2PhaseType")) r->o2PhaseType = row.code("o2PhaseType", M2, "M2");
  for (int t = 0; t < 7; ++t) {
    // One entry for each star from 0 to MAX_NUMSTAR, hence the extra one.
    const Json& list = row.list(kStarTableNames[t], MAX_NUMSTAR + 1);
    // Tables 0 to 2 hold plain numbers; from 3 on they are the argument tables, which may also
    // hold lists or the NULL text.
    for (std::size_t s = 0; s < list.size(); ++s)
      stars[t][s] = readStarValue(row, kStarTableNames[t], s, list[s], t >= 3);
  }
  return r;
}

void loadJiangs(Catalogues& c) {
  CatalogFile file("jiangs.json");
  catalog_loader::IdSet ids("jtype");
  // An ordered map, so rows may stand in any order in the file and still come out by ascending
  // type below.
  std::map<int, std::pair<JiangRowPtr, std::array<std::array<StarValue, MAX_NUMSTAR + 1>, 7>>>
      byType;
  for (const Row& row : file.rows("rows", "jtype")) {
    ids.add(row);
    StarValue stars[7][MAX_NUMSTAR + 1];
    JiangRowPtr r = readJiang(row, stars);
    auto& slot = byType[r->jtype];
    slot.first = r;
    for (int t = 0; t < 7; ++t)
      for (int s = 0; s <= MAX_NUMSTAR; ++s) slot.second[t][s] = std::move(stars[t][s]);
  }
  // The star tables are read by place, so the types must run 1..N.
  int expected = 1;
  for (const auto& [jtype, slot] : byType) {
    // Types 1, 2, 4 fail when 4 is met while 3 is expected, and the error names type 3 as missing.
    if (jtype != expected)
      throw CatalogError(file.name(), "jtype " + std::to_string(expected), "jtype",
                         "missing: the types must run from 1 without gaps");
    ++expected;
  }
  std::vector<JiangTable::Entry> entries;
  for (auto& [jtype, slot] : byType) {
    entries.emplace_back(jtype, slot.first);
    c.byType.push_back(slot.first);
    for (int t = 0; t < 7; ++t)
      for (int s = 0; s <= MAX_NUMSTAR; ++s) c.stars[t].push_back(slot.second[t][s]);
    // Types above kJiangPoolBound keep their row and star values but are never drawn by
    // randomGetJiangByBType.
    if (jtype <= kJiangPoolBound) c.pools[slot.first->oBType].push_back(jtype);
  }
  c.jiangs = JiangTable(std::move(entries));

  Row top = file.top();
  if (top.has("JColor")) {
    const Json& lists = top.list("JColor", kColorCount);
    for (std::size_t i = 0; i < lists.size(); ++i) {
      std::vector<int> types;
      if (!lists[i].is_array())
        top.fail("JColor", "entry " + std::to_string(i + 1) + " is not a list");
      for (const auto& t : lists[i]) {
        // Each listed type must be among the rows just read, so a type returned by
        // getJiangsByColor has a row.
        if (!t.is_number_integer() || !byType.count(t.get<int>()))
          top.fail("JColor", "entry " + std::to_string(i + 1) + " names " + t.dump() +
                                 ", which is no general type");
        types.push_back(t.get<int>());
      }
      c.jcolor.push_back(std::move(types));
    }
  }
}

// Must not be reached from within loading: loaded() is still empty at that point, so the call
// would start load() again without end.
Catalogues& cat() {
  if (!loaded()) load();
  return *loaded();
}

}  // namespace

// --- Battle constants by name ----------------------------------------------------

double ArmyConstants::get(std::string_view name) const {
  // The counts are ints and are widened to double here, so that one function serves both counts
  // and durations.
  if (name == "nRowCount") return nRowCount;
  if (name == "nColCount") return nColCount;
  if (name == "nBingCount") return nBingCount;
  if (name == "nMaxJiang") return nMaxJiang;
  if (name == "tJShow") return tJShow;
  if (name == "tJShowIn") return tJShowIn;
  if (name == "tJShowOut") return tJShowOut;
  if (name == "tLifeChangeDuration") return tLifeChangeDuration;
  if (name == "tThrowDuration") return tThrowDuration;
  if (name == "tMoveDuration") return tMoveDuration;
  if (name == "tRaiseJiangDuration") return tRaiseJiangDuration;
  if (name == "tRaiseJiangStay") return tRaiseJiangStay;
  if (name == "tRecruitDuration") return tRecruitDuration;
  if (name == "tRoundGap1") return tRoundGap1;
  if (name == "tRoundGap2") return tRoundGap2;
  if (name == "tRowAttackGap") return tRowAttackGap;
  if (name == "tShengTianDuration") return tShengTianDuration;
  missingName(name);
}

void ArmyConstants::set(std::string_view name, double value) {
  int* counts[] = {&nRowCount, &nColCount, &nBingCount, &nMaxJiang};
  const char* countNames[] = {"nRowCount", "nColCount", "nBingCount", "nMaxJiang"};
  // Counts are tried first because they need the cast to int, which drops the fraction: 3.9 is
  // stored as 3. An unknown name falls through both loops and throws with nothing changed.
  for (int i = 0; i < 4; ++i) {
    if (name == countNames[i]) {
      *counts[i] = static_cast<int>(value);
      return;
    }
  }
  std::pair<const char*, double*> durations[] = {
      {"tJShow", &tJShow},
      {"tJShowIn", &tJShowIn},
      {"tJShowOut", &tJShowOut},
      {"tLifeChangeDuration", &tLifeChangeDuration},
      {"tThrowDuration", &tThrowDuration},
      {"tMoveDuration", &tMoveDuration},
      {"tRaiseJiangDuration", &tRaiseJiangDuration},
      {"tRaiseJiangStay", &tRaiseJiangStay},
      {"tRecruitDuration", &tRecruitDuration},
      {"tRoundGap1", &tRoundGap1},
      {"tRoundGap2", &tRoundGap2},
      {"tRowAttackGap", &tRowAttackGap},
      {"tShengTianDuration", &tShengTianDuration},
  };
  for (auto& [n, p] : durations) {
    if (name == n) {
      *p = value;
      return;
    }
  }
  missingName(name);
}

double BattleLayout::get(std::string_view name) const {
  for (const auto& [n, member] : layoutMembers())
    if (n == name) return this->*member;
  missingName(name);
}

void BattleLayout::set(std::string_view name, double value) {
  for (const auto& [n, member] : layoutMembers()) {
    if (n == name) {
      // Writes through the member pointer into this object, so the shared name list serves any
      // BattleLayout.
      this->*member = value;
      return;
    }
  }
  missingName(name);
}

bool EffectSwitches::get(std::string_view name) const {
  if (name == "BLCXMarchMode") return BLCXMarchMode;
  if (name == "MainJiangFirstShow") return MainJiangFirstShow;
  if (name == "PanShowDetails") return PanShowDetails;
  if (name == "PanSlowDown") return PanSlowDown;
  if (name == "TwoTapChangeBackImage") return TwoTapChangeBackImage;
  missingName(name);
}

void EffectSwitches::set(std::string_view name, bool value) {
  // Only the flag changes. The layout values that hang on BLCXMarchMode are written by
  // applySwitches, which has to run after the switch is turned on.
  std::pair<const char*, bool*> all[] = {{"BLCXMarchMode", &BLCXMarchMode},
                                         {"MainJiangFirstShow", &MainJiangFirstShow},
                                         {"PanShowDetails", &PanShowDetails},
                                         {"PanSlowDown", &PanSlowDown},
                                         {"TwoTapChangeBackImage", &TwoTapChangeBackImage}};
  for (auto& [n, p] : all) {
    if (name == n) {
      *p = value;
      return;
    }
  }
  missingName(name);
}

std::optional<int> SizeTable::operator[](std::string_view key) const {
  const auto& e = sizeEntries();
  auto it = e.find(key);
  // A missing key is an ordinary answer here, not an error as with the constants above.
  if (it == e.end()) return std::nullopt;
  return it->second;
}

std::size_t SizeTable::size() const {
  return sizeEntries().size();
}

// --- Lookups -----------------------------------------------------------------------

int getBAttackTypeByBID(int btype) {
  return BAT[btype];
}

std::string getBingName(int btype, int color, int number) {
  // A colour outside 1-5 would land on another kind's unit name, so it is
  // refused here rather than by the name list.
  if (!CLRS.contains(color)) missingName("color=" + std::to_string(color));
  // Colour 6 of kind 1 would give 6, the first name of kind 2, hence the check above.
  int idx = (btype - 1) * kColorCount + color;
  const std::string& unit = BName[idx];
  const std::string& grade = BLEVEL[number];
  std::string name;
  // The 2 is the length in bytes of the middle dot in UTF-8.
  name.reserve(unit.size() + 2 + grade.size());
  return name.append(unit).append("·").append(grade);
}

const FrozenTable<int, std::string>& BDesc() {
  return cat().bdesc;
}

const std::vector<double>& StarValue::list() const {
  // A null value has no list, so a shared empty one is returned and callers can loop without a
  // test.
  static const std::vector<double> none;
  return values_ ? *values_ : none;
}

Json StarValue::toJson() const {
  // The null text is the same one readStarValue accepts, so a null value is written back as it was
  // read. The null test also comes before front(), which needs an element.
  if (isNull()) return std::string(common_tools::NULL_TEXT);
  if (isNumber()) return list().front();
  return Json(list());
}

const JiangTable& Jiangs() {
  return cat().jiangs;
}
const StarTable& JLastRound() {
  return cat().stars[0];
}
const StarTable& JColdRound() {
  return cat().stars[1];
}
const StarTable& JLifeConsume() {
  return cat().stars[2];
}
const StarTable& JScopeArg1() {
  return cat().stars[3];
}
const StarTable& JScopeArg2() {
  return cat().stars[4];
}
const StarTable& JSkillArg1() {
  return cat().stars[5];
}
const StarTable& JSkillArg2() {
  return cat().stars[6];
}

// Places count from 1, so type t with star s is at (t - 1) * (MAX_NUMSTAR + 1) + s + 1. Type 2
// with star 0 is thus at MAX_NUMSTAR + 2, right after the last star of type 1.
const StarValue& starAt(const StarTable& table, int place) {
  if (place < 1 || static_cast<std::size_t>(place) > table.size())
    missingName(std::to_string(place));
  return table[static_cast<std::size_t>(place - 1)];
}

// Returns a shared pointer, so the row outlives unload(), unlike the pointer from findJiangRow.
// Use this where an unknown type is an error.
JiangRowPtr getJiangConfigByType(int jtype) {
  if (const JiangRowPtr* row = findJiangRow(jtype)) return *row;
  return Jiangs()[jtype];  // the frozen table's error
}

// Gives null for an unknown type. The pointer refers into the loaded table and must not be kept
// across unload().
const JiangRowPtr* findJiangRow(int jtype) {
  const auto& byType = cat().byType;
  if (jtype < 1 || static_cast<std::size_t>(jtype) > byType.size()) return nullptr;
  return &byType[static_cast<std::size_t>(jtype - 1)];
}

std::string getJiangIconByType(int jtype) {
  const auto& byType = cat().byType;
  // An unknown type gives an empty file name instead of an error.
  if (jtype < 1 || static_cast<std::size_t>(jtype) > byType.size()) return "";
  return res_config::getJiangBattleIconFileC(*byType[static_cast<std::size_t>(jtype - 1)]);
}

const std::vector<int>& jiangPool(int btype) {
  static const std::vector<int> none;
  // Tested before cat(), so a bad kind neither indexes outside the pools nor triggers loading.
  if (btype < 1 || btype > kBingKindCount) return none;
  return cat().pools[btype];
}

std::optional<int> randomGetJiangByBType(int btype) {
  const std::vector<int>& pool = jiangPool(btype);
  if (pool.empty()) return std::nullopt;
  auto n = static_cast<std::int64_t>(pool.size());
  // The draw runs from 1 to the pool size; taking 1 off makes it an index. The empty pool was
  // turned away above, as it leaves nothing to draw from.
  return pool[static_cast<std::size_t>(common_tools::randomInt(1, n) - 1)];
}

// Takes a general's type, not a kind, and draws from the pool of that general's kind. The given
// type is not excluded, so it may come back itself.
std::optional<int> randomGetJiangByBType1(int jtype) {
  return randomGetJiangByBType(getJiangConfigByType(jtype)->oBType);
}

std::vector<int> getJiangsByColor(int clr) {
  const auto& jc = cat().jcolor;
  if (clr < 1 || static_cast<std::size_t>(clr) > jc.size()) return {};
  return jc[static_cast<std::size_t>(clr - 1)];
}

// --- Loading -------------------------------------------------------------------------

void load() {
  if (loaded()) return;
  // Filled aside and stored only when both files have been read. If either throws, loaded() stays
  // empty and the next use tries again.
  auto c = std::make_unique<Catalogues>();
  c->bdesc = loadDescriptions();
  loadJiangs(*c);
  loaded() = std::move(c);
  applySwitches();
}

void unload() {
  // The next lookup loads the files afresh; references taken from the old tables are dead from
  // here on.
  loaded().reset();
}

void applySwitches() {
  // Writes only while the switch is on; with it off, the layout values stay as they are.
  if (EESwitches.BLCXMarchMode) {
    BF.BlcxTurnCountY = 1225;
    BF.BlcxKillCountY = 1225;
  }
}

}  // namespace game_config
