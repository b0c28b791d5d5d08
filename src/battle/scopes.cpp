/*
 * Turns a scope code with up to two parameters into the list of units or generals it picks from
 * one army. getBingByScope finds the code in the table of selectors(), which joins the entries of
 * game_config::MS to the functions registered in byName, and calls the match. A Result may hold no
 * value, which callers can tell apart from an empty list. Random scopes draw through the rules of
 * the battle context. Group searches share the _mark field of the units, so old marks must be
 * cleared before a new search spreads. The functions after the selectors answer direct questions
 * about positions, life and groups.
 */
#include "battle/scopes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "battle/army.h"
#include "battle/bing.h"
#include "battle/jiang.h"
#include "common/logger.h"
#include "config/res_config.h"

using game_config::BS;

namespace scopes {

namespace {

// --- arguments ---------------------------------------------------------------------------

// A value read as one number: a number, or a list of exactly one.
std::optional<double> number(const StarValue& v) {
  if (v.isNumber()) return v.number();
  if (v.isList() && v.list().size() == 1) return v.list().front();
  return std::nullopt;
}

// Rounds down, so 2.7 gives 2 and -0.5 gives -1. NaN and infinity give no value, and the clamp to
// one billion either way keeps the cast to int in range.
std::optional<int> whole(const StarValue& v) {
  auto n = number(v);
  if (!n || !std::isfinite(*n)) return std::nullopt;
  return static_cast<int>(std::clamp(std::floor(*n), -1e9, 1e9));
}

// A number or a list of numbers, as whole numbers in the order given.
std::vector<int> wholes(const StarValue& v) {
  std::vector<int> out;
  for (double d : v.list()) {
    if (std::isfinite(d)) out.push_back(static_cast<int>(std::clamp(std::floor(d), -1e9, 1e9)));
  }
  return out;
}

// Logs a pair of code and reason only the first time it occurs, because the set lives as long as
// the program. A scope that is asked for again and again therefore does not fill the log.
void nothingOnce(std::string_view code, const std::string& reason) {
  static std::set<std::string> said;
  std::string key = std::string(code) + ": " + reason;
  if (said.insert(key).second) logger::warn("scope " + key + ", nothing selected");
}

int draw(CArmy& a, int lo, int hi, std::string_view why) {
  return a.context()->rules().draw(lo, hi, why);
}

// The numbers drawn count from 1, so callers subtract 1 before they index a list. Callers treat a
// missing result as a count that cannot be used.
std::optional<std::vector<int>> pick(CArmy& a, int limit, int count, std::string_view why) {
  return a.context()->rules().uniqueInts(limit, count, why);
}

// --- the grid ------------------------------------------------------------------------------

BingList gridRow(const CArmy& a, int r) {
  BingList out;
  for (int c = 1; c <= a._getColCount(); ++c) {
    // Cells without a unit are skipped, so a position in the list is not a column number.
    if (auto b = a.bingAt(r, c)) out.push_back(b);
  }
  return out;
}

BingList gridCol(const CArmy& a, int c) {
  BingList out;
  for (int r = 1; r <= a._getRowCount(); ++r) {
    if (auto b = a.bingAt(r, c)) out.push_back(b);
  }
  return out;
}

BingList joinLines(const CArmy& a, const std::vector<int>& lines, bool rows) {
  BingList out;
  for (int n : lines) {
    auto part = rows ? gridRow(a, n) : gridCol(a, n);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

// Inclusive grid rectangle {c1, r1, c2, r2}, by ascending grid row then column.
BingList rect(const CArmy& a, const std::array<int, 4>& r) {
  BingList out;
  for (int row = r[1]; row <= r[3]; ++row) {
    for (int col = r[0]; col <= r[2]; ++col) {
      if (auto b = a.bingAt(row, col)) out.push_back(b);
    }
  }
  return out;
}

double averageLife(const BingList& list) {
  return CArmy::_getAverageLife(list);
}

double averageAttack(const BingList& list) {
  return CArmy::_getAverageAttack(list);
}

// The units of `next` that `acc` lacks go in front of it, so after several merges the list merged
// last stands first.
BingList unionInto(const BingList& acc, const BingList& next) {
  return concatBingArray(acc, next);
}

// Equal keys keep their earlier order, which decides who is picked when two units tie. Both
// comparisons are strict because std::stable_sort needs an ordering in which no element comes
// before its equal.
template <class T, class Key>
void stableSortBy(std::vector<T>& v, Key key, bool descending) {
  std::stable_sort(v.begin(), v.end(), [&](const T& x, const T& y) {
    return descending ? key(x) > key(y) : key(x) < key(y);
  });
}

// Starts at 1, so the helper general at index 0 is left out. Empty slots are skipped: with only
// slots 1 and 3 filled, index 1 of the list is the general of slot 3.
std::vector<std::shared_ptr<CJiang>> slotGenerals(const CArmy& a) {
  std::vector<std::shared_ptr<CJiang>> out;
  if (!a.jiangs) return out;
  for (int i = 1; i <= game_config::ARMY.nMaxJiang; ++i) {
    if (const auto& j = (*a.jiangs)[static_cast<std::size_t>(i)]) out.push_back(j);
  }
  return out;
}

BingList asBings(const std::vector<std::shared_ptr<CJiang>>& js) {
  return BingList(js.begin(), js.end());
}

// --- families 1 and 2: columns and rows -------------------------------------------------------

Result centre(CArmy& a, std::string_view code, const StarValue& p, bool rows) {
  auto n = whole(p);
  if (!n || *n < 1) {
    nothingOnce(code, "no count");
    return std::nullopt;
  }
  int total = rows ? a._getRowCount() : a._getColCount();
  // Grid numbers, the same on both sides: the n middle lines, cut at the border.
  int from = static_cast<int>(std::floor((total - *n) / 2.0)) + 1;
  std::vector<int> lines;
  for (int k = std::max(1, from); k < from + *n && k <= total; ++k) lines.push_back(k);
  return joinLines(a, lines, rows);
}

Result specific(CArmy& a, std::string_view code, const std::vector<int>& given, bool rows) {
  if (given.empty()) {
    nothingOnce(code, "no row or column");
    return std::nullopt;
  }
  std::vector<int> lines;
  // The numbers given are adjusted for the army's direction before the grid is read, unlike those
  // in centre, which are grid numbers from the start.
  for (int v : given) lines.push_back(rows ? a._adjustRowByDir(v) : a._adjustColByDir(v));
  return joinLines(a, lines, rows);
}

Result random(CArmy& a, std::string_view code, const StarValue& p, bool rows) {
  auto n = whole(p);
  int total = rows ? a._getRowCount() : a._getColCount();
  // The count is capped at the number of lines, so asking for 20 of 8 rows asks the draw for 8.
  // The drawn numbers then go through specific, and the units follow the order of the draw.
  auto drawn = n ? pick(a, total, std::min(*n, total), code) : std::nullopt;
  if (!drawn) {
    nothingOnce(code, "a count below 1");
    return std::nullopt;
  }
  return specific(a, code, *drawn, rows);
}

Result range(CArmy& a, std::string_view code, std::optional<int> first, std::optional<int> last,
             bool rows) {
  if (!first || !last) {
    nothingOnce(code, "no range");
    return std::nullopt;
  }
  int total = rows ? a._getRowCount() : a._getColCount();
  int f = army::toDownRow(*first, total), l = army::toDownRow(*last, total);
  // A range that ends before it starts selects nothing and leaves no log entry.
  if (l < f) return std::nullopt;
  int gf = rows ? a._adjustRowByDir(f) : a._adjustColByDir(f);
  int gl = rows ? a._adjustRowByDir(l) : a._adjustColByDir(l);
  if (gf > gl) std::swap(gf, gl);
  std::vector<int> lines;
  for (int k = gf; k <= gl; ++k) lines.push_back(k);
  return joinLines(a, lines, rows);
}

Result average(CArmy& a, std::string_view code, const StarValue& p, const StarValue& q, bool rows,
               bool life) {
  auto sign = number(p);
  // A null q stands for one line, while a q that cannot be read as a number becomes 0 and is
  // rejected by the check below.
  int k = q.isNull() ? 1 : whole(q).value_or(0);
  if (!sign || *sign == 0 || k < 1) {
    nothingOnce(code, "no order or a count below 1");
    return std::nullopt;
  }
  const CArmy::LineFactor key = life ? &CArmy::_getAverageLife : &CArmy::_getAverageAttack;
  auto lines = rows ? a._getSortedRows(key) : a._getSortedCols(key);
  std::erase_if(lines, [](const BingList& l) { return l.empty(); });  // no average
  // Takes k lines from one end of the sorted list: the front for a negative sign, the back for a
  // positive one. With 8 lines and k = 2 these are indexes 0 and 1, or 6 and 7. Capping `take` at
  // the lines left keeps the unsigned subtraction from wrapping around.
  std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(k), lines.size());
  std::size_t from = *sign < 0 ? 0 : lines.size() - take;
  BingList out;
  for (std::size_t i = from; i < from + take; ++i) {
    out.insert(out.end(), lines[i].begin(), lines[i].end());
  }
  return out;
}

// --- family 3: crossed rows and columns -----------------------------------------------------

Result crossed(const Result& rowPart, const Result& colPart) {
  // One missing part counts as an empty list; the selection has no value only when both parts are
  // missing. A unit standing on a chosen row and a chosen column is listed once for the two,
  // because the column part adds only units the row part lacks.
  if (!rowPart && !colPart) return std::nullopt;
  return unionInto(rowPart.value_or(BingList{}), colPart.value_or(BingList{}));
}

// Limits a count to the rows or columns there are, so 9 with a limit of 8 becomes 8. A value that
// is not a number passes through unchanged, and the selector called next rejects and logs it.
StarValue clampedCount(const StarValue& v, int limit) {
  auto n = whole(v);
  if (!n) return v;
  return StarValue(static_cast<double>(std::min(*n, limit)));
}

// A plain number has no positions, so it gives no value here and range then reports a missing
// range.
std::optional<int> listAt(const StarValue& v, std::size_t i) {
  if (!v.isList() || v.list().size() <= i) return std::nullopt;
  return static_cast<int>(std::floor(v.list()[i]));
}

// --- families 5 and 7: rectangles and crosses -------------------------------------------------

BingList crossAt(const CArmy& a, int gridRow, int gridCol) {
  BingList out;
  auto add = [&](int r, int c) {
    if (auto b = a.bingAt(r, c)) out.push_back(b);
  };
  // The centre comes first, then its neighbours. Row and column are grid numbers here, so a caller
  // that counts by the army's direction must adjust them beforehand.
  add(gridRow, gridCol);
  add(gridRow + 1, gridCol);
  add(gridRow, gridCol - 1);
  add(gridRow, gridCol + 1);
  add(gridRow - 1, gridCol);
  return out;
}

// --- families 6 and 8: groups and kinds -------------------------------------------------------

// Lists of soldiers by size (mode 0), average life (1) or average attack (2); descending when
// the sign is above 0.
void sortLists(std::vector<BingList>& lists, const StarValue& sign, int mode) {
  // A sign that is missing or not a number counts as 0 and sorts ascending. Lists with equal keys
  // stay in the order in which they were built.
  stableSortBy(
      lists,
      [mode](const BingList& l) {
        return mode == 0   ? static_cast<double>(l.size())
               : mode == 1 ? averageLife(l)
                           : averageAttack(l);
      },
      number(sign).value_or(0) > 0);
}

// Goes through getAllGroups, so it overwrites the marks of an earlier search.
std::vector<BingList> sortedGroups(CArmy& a, const StarValue& p, int mode) {
  auto groups = getAllGroups(a);
  sortLists(groups, p, mode);
  return groups;
}

Result groupsBy(CArmy& a, const StarValue& p, const StarValue& q, int mode) {
  auto groups = sortedGroups(a, p, mode);
  // An army without groups gives an empty list when ordered by size, but no value when ordered by
  // an average.
  if (groups.empty()) return mode == 0 ? Result(BingList{}) : std::nullopt;
  // An unreadable count, or one below 1, is taken as 1. A count above the number of groups takes
  // them all.
  int k = whole(q).value_or(1);
  if (k < 1) k = 1;
  BingList out;
  for (std::size_t i = 0; i < groups.size() && i < static_cast<std::size_t>(k); ++i) {
    // Each further group goes in front of those already taken: with k = 2 the second group's units
    // come before the first's.
    out = unionInto(out, groups[i]);
  }
  return out;
}

// Matches the type of the unit's card and skips units without one. The spreading in markSrounds
// compares the unit's own oType instead, so the two need separate care when types change.
BingList ofCardKind(const CArmy& a, int kind) {
  BingList out;
  for (const auto& b : a.allBings()) {
    if (b->data && b->data->oType == kind) out.push_back(b);
  }
  return out;
}

Result kindsBy(CArmy& a, const StarValue& p, const StarValue& q, int mode) {
  std::vector<BingList> lists;
  // Goes through the kinds the army uses, not those found on the grid. When ordering by count, a
  // kind with no unit left stays in as a list of size 0, so in ascending order it comes first and
  // can use up the count k.
  for (const auto& card : a._usingBings) {
    auto list = ofCardKind(a, card->oType);
    if (mode != 0 && list.empty()) continue;  // a kind not on the grid has no average
    lists.push_back(std::move(list));
  }
  sortLists(lists, p, mode);
  int k = whole(q).value_or(1);
  if (k < 1) k = 1;
  BingList out;
  for (std::size_t i = 0; i < lists.size() && i < static_cast<std::size_t>(k); ++i) {
    // Ordering by count merges the lists with the later kind in front; ordering by an average
    // appends them, so the first kind stays in front.
    if (mode == 0) {
      out = unionInto(out, lists[i]);
    } else {
      out.insert(out.end(), lists[i].begin(), lists[i].end());
    }
  }
  return out;
}

// --- family 10: random picks ------------------------------------------------------------------

Result drawFrom(CArmy& a, std::string_view code, const BingList& candidates, const StarValue& p) {
  auto k = whole(p);
  // The draw works on positions in the candidate list, and the result keeps the order of the draw,
  // not that of the grid.
  auto drawn = k ? pick(a, static_cast<int>(candidates.size()), *k, code) : std::nullopt;
  if (!drawn) {
    nothingOnce(code, "a count below 1");
    return std::nullopt;
  }
  BingList out;
  for (int i : *drawn) out.push_back(candidates[static_cast<std::size_t>(i - 1)]);
  return out;
}

// --- family 12: generals ----------------------------------------------------------------------

Result generalsBy(CArmy& a, std::string_view code, const StarValue& p, const StarValue& q,
                  CJiang* leaveOut) {
  auto js = slotGenerals(a);
  auto sign = number(p);
  // Checked before `leaveOut` is removed: an army without generals gives no value, while an army
  // whose only general is the one left out gives an empty list.
  if (js.empty() || !sign) {
    if (!sign) nothingOnce(code, "no order");
    return std::nullopt;
  }
  if (leaveOut) {
    std::erase_if(js, [&](const std::shared_ptr<CJiang>& j) { return j.get() == leaveOut; });
  }
  // A sign of 0 keeps slot order. Otherwise generals are ordered by their skill points, which
  // cdLife holds for them: with points 3, 1, 2, 1 in slots 1 to 4 and a negative sign, the slot
  // order becomes 2, 4, 3, 1.
  if (*sign != 0) {
    stableSortBy(
        js, [](const std::shared_ptr<CJiang>& j) { return j->cdLife; }, *sign > 0);
  }
  // A null or unreadable count means one general and a negative count means zero. A count above
  // the number of generals keeps them all.
  int k = q.isNull() ? 1 : whole(q).value_or(1);
  if (k < 0) k = 0;
  if (static_cast<std::size_t>(k) < js.size()) js.resize(static_cast<std::size_t>(k));
  return asBings(js);
}

// --- the selectors ----------------------------------------------------------------------------

using game_config::MS;

// Builds the selectors under the names that game_config::MS uses as keys. The scope codes are
// separate values and serve here only as labels for draws and log entries.
std::map<std::string, Selector> byName() {
  std::map<std::string, Selector> m;
  auto put = [&](std::string name, Selector s) { m.emplace(std::move(name), std::move(s)); };
  put("All",
      [](CArmy& a, const StarValue&, const StarValue&, CJiang*) -> Result { return a.allBings(); });
  put("None",
      [](CArmy&, const StarValue&, const StarValue&, CJiang*) -> Result { return std::nullopt; });
  // Registers each selector of this family twice, first for columns and then for rows. The lambdas
  // capture `rows` by value because they are called long after the loop variable is gone.
  for (bool rows : {false, true}) {
    std::string f = rows ? "ROW_" : "COL_";
    put(f + "Center", [rows](CArmy& a, const StarValue& p, const StarValue&, CJiang*) {
      return centre(a, rows ? MS.ROW_Center : MS.COL_Center, p, rows);
    });
    put(f + "Random", [rows](CArmy& a, const StarValue& p, const StarValue&, CJiang*) {
      return random(a, rows ? MS.ROW_Random : MS.COL_Random, p, rows);
    });
    put(f + "Specific", [rows](CArmy& a, const StarValue& p, const StarValue&, CJiang*) {
      return specific(a, rows ? MS.ROW_Specific : MS.COL_Specific, wholes(p), rows);
    });
    put(f + "Range", [rows](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) {
      return range(a, rows ? MS.ROW_Range : MS.COL_Range, whole(p), whole(q), rows);
    });
    put(f + "AverageLife", [rows](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) {
      return average(a, rows ? MS.ROW_AverageLife : MS.COL_AverageLife, p, q, rows, true);
    });
    put(f + "AverageAttack", [rows](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) {
      return average(a, rows ? MS.ROW_AverageAttack : MS.COL_AverageAttack, p, q, rows, false);
    });
  }
  put("ROWCOL_Center", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) {
    auto r = centre(a, MS.ROWCOL_Center, clampedCount(p, a._getRowCount()), true);
    auto c = centre(a, MS.ROWCOL_Center, clampedCount(q, a._getColCount()), false);
    return crossed(r, c);
  });
  put("ROWCOL_Random", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) {
    // Rows are drawn before columns in statements of their own. As arguments of one call, C++
    // would leave their order open, and the same sequence of random numbers could then give a
    // different selection.
    auto r = random(a, MS.ROWCOL_Random, clampedCount(p, a._getRowCount()), true);
    auto c = random(a, MS.ROWCOL_Random, clampedCount(q, a._getColCount()), false);
    return crossed(r, c);
  });
  put("ROWCOL_Specific", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) {
    return crossed(specific(a, MS.ROWCOL_Specific, wholes(p), true),
                   specific(a, MS.ROWCOL_Specific, wholes(q), false));
  });
  put("ROWCOL_Range", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) {
    // Each parameter holds the first and last line of its own range, so p = {2, 4} and q = {1, 3}
    // ask for rows 2 to 4 and columns 1 to 3.
    auto r = range(a, MS.ROWCOL_Range, listAt(p, 0), listAt(p, 1), true);
    auto c = range(a, MS.ROWCOL_Range, listAt(q, 0), listAt(q, 1), false);
    return crossed(r, c);
  });
  put("RECT_Specific", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) -> Result {
    if (!p.isList() || !q.isList() || p.list().size() < 2 || q.list().size() < 2) {
      nothingOnce(MS.RECT_Specific, "no corner or size");
      return std::nullopt;
    }
    auto ps = wholes(p), qs = wholes(q);
    // The corner arrives as row then column, while the rectangle helper takes the column first,
    // hence the swapped indexes. The size is passed in the order given.
    return rect(a, a._adjustRectByDir({ps[1], ps[0], qs[0], qs[1]}));
  });
  put("RECT_Random", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) -> Result {
    auto s = whole(p);
    const int R = a._getRowCount(), C = a._getColCount();
    // The square must fit both ways, otherwise the upper bounds of the draws below would fall
    // under 1.
    if (!s || *s < 1 || *s > R || *s > C) {
      nothingOnce(MS.RECT_Random, "no square of that side fits");
      return std::nullopt;
    }
    int k = whole(q).value_or(1);
    std::vector<std::pair<int, int>> corners;
    BingList out;
    // At most 100 draws, since fewer different corners may exist than were asked for: a square as
    // large as the whole grid has just one. The result then holds fewer squares than requested.
    for (int n = 0; n < 100; ++n) {
      // The last corner still leaves room for the square: with R = 8 and a side of 3 the row runs
      // from 1 to 6, and row 6 covers rows 6 to 8.
      int row = draw(a, 1, R - *s + 1, MS.RECT_Random);
      int col = draw(a, 1, C - *s + 1, MS.RECT_Random);
      if (std::find(corners.begin(), corners.end(), std::make_pair(row, col)) == corners.end()) {
        corners.emplace_back(row, col);
        // Different corners can still give overlapping squares, so the union keeps a shared unit
        // from being listed twice.
        out = unionInto(out, rect(a, a._adjustRectByDir({col, row, *s, *s})));
      }
      // Tested after the draw, so at least one square is taken even when k is below 1.
      if (static_cast<int>(corners.size()) >= k) break;
    }
    return out;
  });
  put("GROUP_Random", [](CArmy& a, const StarValue& p, const StarValue&, CJiang*) -> Result {
    auto groups = getAllGroups(a);
    auto k = whole(p);
    if (groups.empty()) return std::nullopt;
    auto drawn = k ? pick(a, static_cast<int>(groups.size()), *k, MS.GROUP_Random) : std::nullopt;
    if (!drawn) {
      nothingOnce(MS.GROUP_Random, "a count below 1");
      return std::nullopt;
    }
    BingList out;
    for (int i : *drawn) {
      const auto& g = groups[static_cast<std::size_t>(i - 1)];
      // Plain appending is enough here, because no unit belongs to two groups.
      out.insert(out.end(), g.begin(), g.end());
    }
    return out;
  });
  put("GROUP_Specific", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) -> Result {
    auto r = whole(p), c = whole(q);
    auto seed = r && c ? a.bingAt(*r, *c) : nullptr;
    if (!seed) return std::nullopt;
    // Without this step the "__S" marks of an earlier call would still be set, and markSrounds
    // would take those units as already visited and stop at them.
    clearBingMarks(a);
    return markSrounds(a, seed, "__S");
  });
  put("GROUP_Count", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) {
    return groupsBy(a, p, q, 0);
  });
  put("GROUP_AverageLife", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) {
    return groupsBy(a, p, q, 1);
  });
  put("GROUP_AverageAttack", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) {
    return groupsBy(a, p, q, 2);
  });
  put("CROSS_Random", [](CArmy& a, const StarValue& p, const StarValue&, CJiang*) -> Result {
    const int R = a._getRowCount(), C = a._getColCount();
    int k = whole(p).value_or(1);
    if (k < 1) k = 1;
    std::vector<std::pair<int, int>> cells;
    BingList out;
    // The limit of 100 draws ends the loop when k exceeds the number of cells. Centres do not
    // repeat, but their arms may overlap, which the union takes care of.
    for (int n = 0; n < 100; ++n) {
      int row = draw(a, 1, R, MS.CROSS_Random);
      int col = draw(a, 1, C, MS.CROSS_Random);
      if (std::find(cells.begin(), cells.end(), std::make_pair(row, col)) == cells.end()) {
        cells.emplace_back(row, col);
        out = unionInto(out, crossAt(a, a._adjustRowByDir(row), a._adjustColByDir(col)));
      }
      if (static_cast<int>(cells.size()) >= k) break;
    }
    return out;
  });
  put("CROSS_Specific", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) -> Result {
    auto r = whole(p), c = whole(q);
    if (!r || !c) {
      nothingOnce(MS.CROSS_Specific, "no cell");
      return std::nullopt;
    }
    return crossAt(a, a._adjustRowByDir(*r), a._adjustColByDir(*c));
  });
  put("BTYPE_Random", [](CArmy& a, const StarValue&, const StarValue&, CJiang*) -> Result {
    if (a._usingBings.empty()) return std::nullopt;
    // Every kind in use has the same place in the draw however many units it has, so a kind with
    // no unit on the grid can be drawn and gives an empty list.
    int i = draw(a, 1, static_cast<int>(a._usingBings.size()), MS.BTYPE_Random);
    return ofCardKind(a, a._usingBings[static_cast<std::size_t>(i - 1)]->oType);
  });
  put("BTYPE_Specific", [](CArmy& a, const StarValue& p, const StarValue&, CJiang*) -> Result {
    auto kind = whole(p);
    if (!kind) {
      nothingOnce(MS.BTYPE_Specific, "no kind");
      return std::nullopt;
    }
    return ofCardKind(a, *kind);
  });
  put("BTYPE_Count", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) {
    return kindsBy(a, p, q, 0);
  });
  put("BTYPE_AverageLife", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) {
    return kindsBy(a, p, q, 1);
  });
  put("BTYPE_AverageAttack", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) {
    return kindsBy(a, p, q, 2);
  });
  put("JTYPE_Random", [](CArmy& a, const StarValue&, const StarValue&, CJiang*) -> Result {
    auto js = slotGenerals(a);
    if (js.empty()) return std::nullopt;
    int i = draw(a, 1, static_cast<int>(js.size()), MS.JTYPE_Random);
    const auto& j = js[static_cast<std::size_t>(i - 1)];
    // Draws a general and selects the soldiers of the kind named in its row, not the general
    // itself. A general without a row falls back to kind 0.
    return ofCardKind(a, j->config ? j->config->oBType : 0);
  });
  put("JTYPE_Specific", [](CArmy& a, const StarValue& p, const StarValue&, CJiang*) -> Result {
    auto jtype = whole(p);
    const game_config::JiangRowPtr* row = jtype ? game_config::Jiangs().find(*jtype) : nullptr;
    if (!row) {
      nothingOnce(MS.JTYPE_Specific, "no general of that type");
      return std::nullopt;
    }
    return ofCardKind(a, (*row)->oBType);
  });
  put("JTYPE_Self", [](CArmy& a, const StarValue&, const StarValue&, CJiang*) -> Result {
    // Relies on currentJiang being set before the call and not on the asking general. The pointer
    // is weak, so a general that no longer exists gives no value.
    auto j = a.currentJiang.lock();
    if (!j || !j->config) return std::nullopt;
    return ofCardKind(a, j->config->oBType);
  });
  put("RANDOM_InRect", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) -> Result {
    if (!q.isList() || q.list().size() < 4) {
      nothingOnce(MS.RANDOM_InRect, "no area");
      return std::nullopt;
    }
    auto v = wholes(q);
    // The area arrives as row, column and two sizes, and the column is moved to the front as in
    // RECT_Specific. The parameters are the other way round here: q describes the area and p is
    // the count.
    return drawFrom(a, MS.RANDOM_InRect, rect(a, a._adjustRectByDir({v[1], v[0], v[2], v[3]})), p);
  });
  put("RANDOM_InCross", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) -> Result {
    if (!q.isList() || q.list().size() < 2) {
      nothingOnce(MS.RANDOM_InCross, "no cell");
      return std::nullopt;
    }
    auto v = wholes(q);
    BingList candidates;
    for (const auto& b : a.allBings()) {
      // The cross here is the whole row and the whole column through the cell, not the five cells
      // of crossAt. The unit on the cell itself meets both conditions but is added once.
      if (b->nRow == v[0] || b->nCol == v[1]) candidates.push_back(b);
    }
    return drawFrom(a, MS.RANDOM_InCross, candidates, p);
  });
  put("RANDOM_InAll", [](CArmy& a, const StarValue& p, const StarValue&, CJiang*) {
    return drawFrom(a, MS.RANDOM_InAll, a.allBings(), p);
  });
  put("BING_Life", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) -> Result {
    auto k = whole(q);
    if (!k || *k < 1) return std::nullopt;
    auto all = a.allBings();
    stableSortBy(
        all, [](const BingPtr& b) { return b->cdLife; }, number(p).value_or(0) > 0);
    BingList out;
    for (const auto& b : all) {
      if (static_cast<int>(out.size()) >= *k) break;
      // Tested while walking the sorted list, so a unit that cannot be a target does not use up
      // the count. If the weakest of three is not a target, k = 2 gives the other two.
      if (b->canBeAttackTarget()) out.push_back(b);
    }
    return out;
  });
  put("BING_State", [](CArmy& a, const StarValue& p, const StarValue&, CJiang*) -> Result {
    auto sign = number(p);
    if (!sign) {
      nothingOnce(MS.BING_State, "no kind of state");
      return std::nullopt;
    }
    // A sign of 0 counts as positive here.
    std::string kind(*sign >= 0 ? res_config::BSAT.ZengYi : res_config::BSAT.JianYi);
    BingList out;
    for (const auto& b : a.allBings()) {
      if (b->hasSkillState(kind)) out.push_back(b);
    }
    return out;
  });
  put("BING_Attack", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) -> Result {
    auto k = whole(q);
    if (!k) {
      nothingOnce(MS.BING_Attack, "no count");
      return std::nullopt;
    }
    auto all = a.allBings();
    stableSortBy(
        all, [](const BingPtr& b) { return b->cdAttack; }, number(p).value_or(0) > 0);
    if (*k < 0) *k = 0;
    // Cuts the sorted list without asking whether a unit can be a target, unlike BING_Life. A
    // count above the number of units returns them all.
    if (static_cast<std::size_t>(*k) < all.size()) all.resize(static_cast<std::size_t>(*k));
    return all;
  });
  put("JIANG_Random", [](CArmy& a, const StarValue& p, const StarValue&, CJiang*) -> Result {
    auto js = slotGenerals(a);
    auto k = whole(p);
    if (js.empty() || !k) return std::nullopt;
    auto drawn = pick(a, static_cast<int>(js.size()), *k, MS.JIANG_Random);
    if (!drawn) {
      nothingOnce(MS.JIANG_Random, "a count below 1");
      return std::nullopt;
    }
    BingList out;
    for (int i : *drawn) out.push_back(js[static_cast<std::size_t>(i - 1)]);
    return out;
  });
  put("JIANG_Life", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang*) {
    return generalsBy(a, MS.JIANG_Life, p, q, nullptr);
  });
  put("JIANG_OtherLife", [](CArmy& a, const StarValue& p, const StarValue& q, CJiang* asking) {
    // The asking general is left out by comparing pointers; a null pointer leaves out nobody.
    return generalsBy(a, MS.JIANG_OtherLife, p, q, asking);
  });
  return m;
}

}  // namespace

const common_tools::FrozenMap<Selector>& selectors() {
  // Built on the first call and kept. at() throws std::out_of_range when game_config::MS has a
  // name that byName does not register, so a new scope must be added in both places under the same
  // name.
  static const common_tools::FrozenMap<Selector> table = [] {
    auto named = byName();
    std::vector<common_tools::FrozenMap<Selector>::Entry> entries;
    for (const auto& [name, code] : game_config::MS) entries.emplace_back(code, named.at(name));
    return common_tools::FrozenMap<Selector>(std::move(entries));
  }();
  return table;
}

// An unknown code is logged on every call, not just once. `asking` may be null, as the direct
// queries below show.
Result getBingByScope(CArmy& army, std::string_view code, const StarValue& p, const StarValue& q,
                      CJiang* asking) {
  const Selector* s = selectors().find(std::string(code));
  if (!s) {
    logger::warn("scope code " + std::string(code) + " has no selector, nothing selected");
    return std::nullopt;
  }
  return (*s)(army, p, q, asking);
}

// Puts the units of b that a lacks first and then the whole of a: a = {1, 2} and b = {2, 3} give
// {3, 1, 2}. Only a is searched, so repeats inside either list stay.
BingList concatBingArray(const BingList& a, const BingList& b) {
  BingList out;
  for (const auto& x : b) {
    if (std::find(a.begin(), a.end(), x) == a.end()) out.push_back(x);
  }
  out.insert(out.end(), a.begin(), a.end());
  return out;
}

// --- groups -----------------------------------------------------------------------------------

void clearBingMarks(CArmy& army) {
  for (const auto& b : army.allBings()) b->_mark.clear();
}

// Collects the units of the seed's kind that are connected to it through shared sides, not
// corners. Units already carrying `mark` are not entered, so the mark must be new or cleared
// beforehand.
BingList markSrounds(CArmy& army, const BingPtr& seed, const std::string& mark) {
  BingList out;
  if (!seed) return out;
  seed->_mark = mark;
  out.push_back(seed);
  const int kind = seed->oType;
  // The result list is also the work queue: units found are appended and the loop reaches them
  // later, until no new neighbour turns up.
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto& b = out[i];
    // The coordinates are copied before the inner loop, because push_back may move the list's
    // storage and leave the reference b dangling. Do not use b after the first push_back.
    const std::pair<int, int> around[] = {{b->nRow, b->nCol - 1},
                                          {b->nRow, b->nCol + 1},
                                          {b->nRow + 1, b->nCol},
                                          {b->nRow - 1, b->nCol}};
    for (auto [r, c] : around) {
      auto n = army.bingAt(r, c);
      if (n && n->_mark != mark && n->oType == kind) {
        // Marked before it is queued, so a unit with several neighbours in the group enters the
        // list once.
        n->_mark = mark;
        out.push_back(n);
      }
    }
  }
  return out;
}

std::vector<BingList> getAllGroups(CArmy& army) {
  clearBingMarks(army);
  std::vector<BingList> groups;
  for (const auto& b : army.allBings()) {
    // A unit that cannot be a target starts no group, but markSrounds may still take it into the
    // group of a neighbour of its kind. A single unit forms a group of its own.
    if (!b->_mark.empty() || !b->canBeAttackTarget()) continue;
    groups.push_back(markSrounds(army, b, std::to_string(groups.size() + 1)));
  }
  return groups;
}

// --- direct queries ---------------------------------------------------------------------------

BingPtr getBingBy2PhaseSource(CArmy& army, int type, const CBing& src) {
  if (type != game_config::M2.SamePosition) return nullptr;
  // Mirrors the row and keeps the column: in an army with 8 rows, a source in row 3 maps to row 6.
  return army.bingAt(army._getRowCount() + 1 - src.nRow, src.nCol);
}

Result getBingFromSround(CArmy& army, const BingPtr& bing, double count) {
  if (!bing || std::isnan(count) || count < 1) return std::nullopt;
  // A cell has eight neighbours, so larger counts are cut to 8, which also keeps the later cast to
  // int in range.
  count = std::min(count, 8.0);
  BingList candidates;
  const int r = bing->nRow, c = bing->nCol;
  const std::pair<int, int> cells[] = {{r - 1, c - 1}, {r - 1, c},    {r - 1, c + 1},
                                       {r, c - 1},     {r, c + 1},    {r + 1, c - 1},
                                       {r + 1, c},     {r + 1, c + 1}};
  for (auto [row, col] : cells) {
    if (auto b = army.bingAt(row, col)) candidates.push_back(b);
  }
  auto drawn = army.context()->rules().uniqueInts(static_cast<int>(candidates.size()),
                                                  static_cast<int>(count), "around");
  BingList out;
  // When the draw gives nothing, the result is an empty list and not a missing value.
  if (drawn) {
    for (int i : *drawn) out.push_back(candidates[static_cast<std::size_t>(i - 1)]);
  }
  return out;
}

Result getBingFromBackContinous(CArmy& army, const BingPtr& bing, double count) {
  if (!bing || std::isnan(count)) return std::nullopt;
  const bool up = army.isUp();
  const int R = army._getRowCount();
  // A unit already in its army's last row has nobody behind it, which gives no value. A count
  // below 1 for any other unit gives an empty list.
  if ((up && bing->nRow >= R) || (!up && bing->nRow <= 1)) return std::nullopt;
  BingList out;
  if (count < 1) return out;
  int n = static_cast<int>(std::min(std::floor(count), 1e6));
  // Behind means higher row numbers for the upper army and lower ones for the other. With n = 2, a
  // unit in row 3 looks at rows 4 and 5 or at rows 1 and 2. The result runs by ascending row in
  // both cases.
  int from = up ? bing->nRow + 1 : std::max(1, bing->nRow - n);
  int to = up ? std::min(R, bing->nRow + n) : bing->nRow - 1;
  for (int row = from; row <= to; ++row) {
    if (auto b = army.bingAt(row, bing->nCol)) out.push_back(b);
  }
  return out;
}

Result getBingFromLRContinuous(CArmy& army, const BingPtr& bing, double count) {
  if (!bing || std::isnan(count)) return std::nullopt;
  int n = static_cast<int>(std::clamp(std::floor(count), -1e6, 1e6));
  // Spans n + 1 columns including the unit's own. In column 4, n = 2 gives columns 3 to 5, and n =
  // 3 gives 3 to 6, with the odd one on the right.
  int start = bing->nCol - static_cast<int>(std::floor(n / 2.0));
  int end = start + n;
  if (start < 1) {
    // Columns lost beyond the left border are added on the right: in column 1 with n = 2, the span
    // 0 to 2 becomes 1 to 3. The right border only cuts, so fewer units come back there.
    end += 1 - start;
    start = 1;
  }
  end = std::min(end, army._getColCount());
  BingList left, right;
  for (int col = start; col <= end; ++col) {
    auto b = army.bingAt(bing->nRow, col);
    if (!b || b == bing) continue;
    (col < bing->nCol ? left : right).push_back(b);
  }
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

BingPtr getBingOfMinLifeInCol(CArmy& army, const BingPtr& bing) {
  if (!bing) return nullptr;
  BingPtr held;
  for (const auto& b : gridCol(army, bing->nCol)) {
    if (!b->canBeAttackTarget()) continue;
    // The strict comparison keeps the first unit found on a tie, which is the one in the lowest
    // row.
    if (!held || b->cdLife < held->cdLife) held = b;
  }
  return held;
}

BingPtr getBingOfMinLifeInAll(CArmy& army) {
  // Order -1 sorts by ascending life and the count 1 keeps the weakest unit that can be a target.
  auto r = getBingByScope(army, MS.BING_Life, StarValue(-1), StarValue(1), nullptr);
  return r && !r->empty() ? r->front() : nullptr;
}

BingList getBingInMaxGroup(CArmy& army) {
  // Orders the groups by descending size and keeps one; of equally large groups the one found
  // first wins.
  return groupsBy(army, StarValue(1), StarValue(1), 0).value_or(BingList{});
}

Result getBingInjured(CArmy& army) {
  // An army without units gives no value, while an army with nobody injured gives an empty list.
  if (army.bings.empty()) return std::nullopt;
  BingList out;
  for (const auto& b : army.allBings()) {
    if (b->isInjured()) out.push_back(b);
  }
  return out;
}

Result getBingAndItsCross(CArmy& army, const BingList& bings, bool keep) {
  if (bings.empty()) return std::nullopt;
  BingList out;
  auto add = [&](const BingPtr& b) {
    if (!b) return;
    // With `keep` set, repeats stay: two units side by side are each listed twice, once for
    // themselves and once as the other's neighbour. Without it each appears once, at its first
    // place.
    if (!keep && std::find(out.begin(), out.end(), b) != out.end()) return;
    out.push_back(b);
  };
  for (const auto& b : bings) {
    if (!b) continue;
    add(army.bingAt(b->nRow + 1, b->nCol));
    add(army.bingAt(b->nRow, b->nCol - 1));
    add(army.bingAt(b->nRow, b->nCol + 1));
    add(army.bingAt(b->nRow - 1, b->nCol));
    // The unit itself follows its neighbours, the reverse of crossAt, so code that relies on the
    // order cannot exchange the two.
    add(b);
  }
  return out;
}

std::shared_ptr<CJiang> getJiangOfMinLifeExceptThis(CArmy& army, const CJiang* jiang) {
  auto js = slotGenerals(army);
  // Asks for as many generals as there are, so the whole sorted list comes back and the second
  // weakest is at hand when the weakest is the excluded one.
  auto sorted = generalsBy(army, MS.JIANG_Life, StarValue(-1),
                           StarValue(static_cast<double>(js.size())), nullptr);
  if (!sorted) return nullptr;
  for (const auto& b : *sorted) {
    // The cast holds because generalsBy returns nothing but generals. On equal points the lower
    // slot wins.
    if (b.get() != jiang) return std::static_pointer_cast<CJiang>(b);
  }
  return nullptr;
}

BingList getGroupBTypeCount(CArmy& army, int order, std::optional<int> kind) {
  if (!kind) {
    auto j = army.currentJiang.lock();
    // Without a given kind, the soldier kind of the current general is used, or 0 when there is
    // none.
    kind = j && j->config ? j->config->oBType : 0;
  }
  for (const auto& g : sortedGroups(army, StarValue(order > 0 ? 1 : -1), 0)) {
    // The front unit is the seed the group grew from, and its card type stands for the whole
    // group. The first match is the largest group of that kind when order is above 0, otherwise
    // the smallest.
    if (!g.empty() && g.front()->data && g.front()->data->oType == *kind) return g;
  }
  return {};
}

}  // namespace scopes
