#pragma once

// Skill target scopes: the units a skill acts on, by the scope code of the general's
// catalogue row (`game_config::MS`, 44 codes) and the general's two per-star scope values P
// and Q, asked of the army whose units are meant. Also the direct questions effect handlers
// ask while a soldier attacks or is hit, and the largest group the computer attacks with.
//
// Every answer is computed from the grid as it stands; nothing is cached. Row and column
// arguments are army coordinates (row 1 the army's back row, column 1 its own left; the
// upper army mirrors both) unless the code reads grid numbers (`COL_Center`, `ROW_Center`,
// `GROUP_Specific`, `RANDOM_InCross`). A result is a fresh list, or none ("selects
// nothing"), which the skill engine treats as no targets. Sorts are stable: ties keep the
// order the candidates were met in (grid order, card order, slot order). Each random pick
// draws from the battle's rules stream exactly as many numbers as it picks.
//
// Unsound arguments select nothing and are logged once per code and reason: a count below 1
// for a random pick, a missing or non-list argument where one is needed, a square side
// larger than the grid. A code outside the table selects nothing and is logged. Rows,
// columns, kinds and groups without a soldier take no part in an averaged selection.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_tools.h"
#include "config/game_config.h"

class CArmy;
class CBing;
class CJiang;

namespace scopes {

using BingPtr = std::shared_ptr<CBing>;
using BingList = std::vector<BingPtr>;
using Result = std::optional<BingList>;
using game_config::StarValue;

// A selector: (army asked, P, Q, asking general) -> units.
using Selector = std::function<Result(CArmy&, const StarValue& p, const StarValue& q, CJiang*)>;

// The selector of every scope code, built once from `game_config::MS`: code -> `_get` + name.
const common_tools::FrozenMap<Selector>& selectors();

// The units of the army in the scope. A code outside the table selects nothing.
Result getBingByScope(CArmy& army, std::string_view code, const StarValue& p, const StarValue& q,
                      CJiang* asking);

// The list `b` then `a` would make without repeating a soldier of `a`: the soldiers of `b`
// that are not in `a`, in `b`'s order, followed by all of `a`.
BingList concatBingArray(const BingList& a, const BingList& b);

// Groups: connected soldiers of one current kind, each seeded by an attackable soldier met
// in grid order (row 1 first, each row from column 1), listed in flood order from the seed
// (breadth-first over left, right, top, down), in the order the seeds were met.
std::vector<BingList> getAllGroups(CArmy& army);
// The flood from one soldier over its kind, the seed first (states are not tested).
BingList markSrounds(CArmy& army, const BingPtr& seed, const std::string& mark = "__M");
void clearBingMarks(CArmy& army);

// --- direct queries -----------------------------------------------------------------------
// The soldier facing `src` (of the other army) across the field in the same screen column;
// none for another type than M2.SamePosition.
BingPtr getBingBy2PhaseSource(CArmy& army, int type, const CBing& src);
// `count` of the up to eight soldiers around `bing`, drawn at random.
Result getBingFromSround(CArmy& army, const BingPtr& bing, double count);
// The up to `count` soldiers right behind `bing` in its column, ascending grid rows.
Result getBingFromBackContinous(CArmy& army, const BingPtr& bing, double count);
// The soldiers of a window of count + 1 columns around `bing` in its row, `bing` left out.
Result getBingFromLRContinuous(CArmy& army, const BingPtr& bing, double count);
// The attackable soldier of least life in `bing`'s column; the lowest row wins a tie.
BingPtr getBingOfMinLifeInCol(CArmy& army, const BingPtr& bing);
BingPtr getBingOfMinLifeInAll(CArmy& army);
// The largest group (an empty list when there is none).
BingList getBingInMaxGroup(CArmy& army);
Result getBingInjured(CArmy& army);
// Each soldier's neighbours above, left, right and below, then itself; with `keep` false
// every soldier once.
Result getBingAndItsCross(CArmy& army, const BingList& bings, bool keep);
// The general of slots 1 to 4 with the fewest skill points but `jiang`.
std::shared_ptr<CJiang> getJiangOfMinLifeExceptThis(CArmy& army, const CJiang* jiang);
// The first group, by size (largest first when order > 0), whose first soldier's card kind
// is `kind` (the kind the army's current general leads when none); empty when none.
BingList getGroupBTypeCount(CArmy& army, int order, std::optional<int> kind);

}  // namespace scopes
