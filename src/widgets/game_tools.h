#pragma once

// Game-wide tools of the UI kit: the texts of the status codes and the one way a screen
// reports a failed request (showError), the server clock, the pop-up animations with their
// touch lock, the long press of cards and rows, prices, digit grouping, grade colours and the
// card order of every card list.
//
// The module is split by subject: game_tools.cpp (status texts, errors, server clock),
// game_tools_ui.cpp (animations, long press, prices, card order), game_tools_grid.cpp (the lazy
// grids) and game_tools_rewards.cpp (the display of gains and the reward flight).

#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/common_tools.h"
#include "config/card_data.h"
#include "engine/list_view.h"
#include "engine/node.h"
#include "engine/types.h"
#include "engine/widget.h"

namespace prop_config {
class CProp;
}
namespace data_manager {
struct VisualAwardInfo;
}

namespace game_tools {

using common_tools::DateRecord;

// ---- status texts and errors ----

// The text of each server status code that has one (1 to 36, 39 and 41).
const std::map<int, std::string>& RT();
// What codes without a text show, 0 included.
inline constexpr const char* kUnknownError = "发生未知错误";
// The text shown for a non-negative status code.
std::string statusText(int code);

// Shows a failed request's status to the player. A negative code (a failure of the link) shows
// no text: it only starts the busy overlay's time-out (global::loadingTimeOut), which ends in
// the logout. Any other code shows its text, or kUnknownError, in the toast on the running
// scene for 1.5 s; 39 (not logged in) also logs the player out 1.5 s later.
void showError(int code);

// The shell's logout to the zone list, which showError calls for status 39. Until the shell
// binds it, such a logout is only logged.
void bindLogout(std::function<void()> logoutAndBackToZoneList);

// ---- the server clock ----

// Sets the clock to the server date `date` read as the device's local time, or to the device's
// current time when none is given, and puts the clock's own SYS_TIMER listener behind every
// listener added so far (exactly one stands however often this is called). The core library's
// day tests read this clock from the first call on.
void setServerTime(const std::optional<DateRecord>& date = std::nullopt);
// The server second; none before the first setServerTime.
std::optional<std::int64_t> getServerTimeS();
// The server second as a local date record; none before the first setServerTime.
std::optional<DateRecord> getServerTime();
// (Re)starts the tick: once per wall-clock second, whatever the global time scale, it
// publishes SYS_TIMER with the server second (the value before the tick's own advance).
void startTimer();
// Stops the tick; the server second and the clock's listener stay.
void stopTimer();
bool isTimerRunning();
// A tick held up this many wall-clock seconds or more fetches the server time again.
inline constexpr std::int64_t kRepairGap = 5;

// ---- pop-up animations ----

// The pop-in: from scale + 0.25 to `scale` in 0.15 s with a back ease-out; no touch lock.
// Nothing without a target.
void animationIn(const engine::NodePtr& target, float scale = 1);
// A pop-up's opening: touch is locked, the target scales from `scale` - 0.2 to `scale` in
// 0.2 s with a back ease-in-out, then touch is unlocked. Nothing without a target.
void animationOpen(const engine::NodePtr& target, float scale = 1);
// A pop-up's closing: touch is locked, the target shrinks by 0.2 in 0.1 s, touch is unlocked,
// then `callback` runs (which removes the pop-up). Only a widget that is still live, that is
// shown under the running scene, is animated; on any other target nothing happens at all: no
// lock, no callback.
void animationClose(const engine::NodePtr& target, std::function<void()> callback = {});

// ---- long press ----

// Called from a cell's touch handler for every phase: shows `backSelected` while held, calls
// `longPressEvent` when held `doLongTime` seconds, `pressEvent` on a release before that
// (also after a drag of more than 20 points, which only cancels the long press), neither on a
// cancel. Leaves the flags "showInfo" and "stop" on the widget.
void doLongPress(const std::shared_ptr<engine::Widget>& sender, int eType,
                 const std::function<void()>& longPressEvent,
                 const std::function<void()>& pressEvent, const std::string& backNormal,
                 const std::string& backSelected, double doLongTime = 0.8);
// The flags doLongPress keeps on its widget.
bool longPressPending(engine::Widget& sender);  // "showInfo"
bool longPressStopped(engine::Widget& sender);  // "stop"

// ---- prices, numbers, colours ----

// Digits grouped by three from the right with ","; a negative number keeps its sign in front.
std::string formatNumber(long long num);
// The refusal text when the current player cannot pay price × num in the item's price unit
// ("元宝不足!", "积分不足!", "铜板不足!"); none when it can (or the unit is none of the three).
std::optional<std::string> checkMoney(const prop_config::CProp& prop, long long num = 1);
// The colour of a colour grade 1 to 5; none for other values.
std::optional<engine::Color3B> getLevelColor(int color);

// ---- card order ----

// The value cards are ordered by: 10 × colour^5, plus 10 × (stars + 1)^3 for a general, plus
// the level.
double cardValue(const game_config::CCardBase& card);
// Deployed cards first, then the others; each group highest value first (reversed: lowest
// first). Equal values keep no particular order.
template <class CardPtr>
std::vector<CardPtr> sortByColor(const std::vector<CardPtr>& cards);
template <class CardPtr>
std::vector<CardPtr> sortByColorReversed(const std::vector<CardPtr>& cards);

// A platform array counted from 0 (data, count) as a list.
template <class T>
std::vector<T> arrayToTable(const T* array, std::size_t count) {
  return std::vector<T>(array, array + count);
}

namespace detail {
template <class CardPtr>
std::vector<CardPtr> sortCards(const std::vector<CardPtr>& cards, bool highestFirst) {
  std::vector<CardPtr> deployed, others;
  for (const auto& c : cards) {
    if (!c) continue;
    (c->num("chuzhan") > 0 ? deployed : others).push_back(c);
  }
  auto order = [highestFirst](const CardPtr& a, const CardPtr& b) {
    double va = cardValue(*a), vb = cardValue(*b);
    return highestFirst ? va > vb : va < vb;
  };
  std::stable_sort(deployed.begin(), deployed.end(), order);
  std::stable_sort(others.begin(), others.end(), order);
  deployed.insert(deployed.end(), others.begin(), others.end());
  return deployed;
}
}  // namespace detail

template <class CardPtr>
std::vector<CardPtr> sortByColor(const std::vector<CardPtr>& cards) {
  return detail::sortCards(cards, true);
}
template <class CardPtr>
std::vector<CardPtr> sortByColorReversed(const std::vector<CardPtr>& cards) {
  return detail::sortCards(cards, false);
}

// ---- lazy grids ----
// A list view filled with a grid of cells whose rows are built only when they first scroll
// into view; rows that leave the view are disabled (hidden, untouchable) and kept. Each row
// carries the fields `data` (its entries, a std::vector of the entry type) and `init` (absent:
// never built, true: built and shown, false: built and hidden). A full cell is named "cell"
// and its entry's place from 1; empty cells have no name. A new fill replaces the rows and the
// scroll listener of the last one.

struct GridMeasures {
  int perRow;
  engine::Size row;
  float cellStep;           // x of cell i is (i - 1) × cellStep
  float cellY;              // y of every cell in its row
  engine::Size emptyCell;   // the panel standing where the data ran out
  std::string cellBackKey;  // RES key of every cell's background
};
namespace detail {
void fillGrid(const std::shared_ptr<engine::ListView>& list, const GridMeasures& m,
              std::size_t count, int initRowNum,
              const std::function<engine::WidgetPtr(std::size_t index)>& build,
              const engine::Widget::TouchCallback& cellClickFunc,
              const std::function<std::any(std::size_t first, std::size_t n)>& rowData);
}  // namespace detail

// Two card rows (340 × 180) a grid row of 680 × 180, at least `initRowNum` rows;
// `getItemFunc(entry, isSale)` builds a cell.
template <class Entry, class F>
void setListDataForCard(const std::shared_ptr<engine::ListView>& list,
                        const std::vector<Entry>& data, int initRowNum, F getItemFunc,
                        engine::Widget::TouchCallback cellClickFunc, bool isSale = false) {
  auto entries = std::make_shared<std::vector<Entry>>(data);
  detail::fillGrid(
      list, {2, {680, 180}, 340, 0, {340, 180}, "ComListItem"}, data.size(), initRowNum,
      [entries, getItemFunc, isSale](std::size_t i) -> engine::WidgetPtr {
        return getItemFunc((*entries)[i], isSale);
      },
      cellClickFunc,
      [entries](std::size_t first, std::size_t n) {
        return std::any(std::vector<Entry>(entries->begin() + first, entries->begin() + first + n));
      });
}

// Four item tiles (158 × 158, 162 apart) a grid row of 650 × `rowHeight`, at `rowMarginY`;
// `getItemFunc(entry)` builds a cell.
template <class Entry, class F>
void setListDataForProp(const std::shared_ptr<engine::ListView>& list,
                        const std::vector<Entry>& data, int initRowNum, float rowHeight,
                        float rowMarginY, F getItemFunc,
                        engine::Widget::TouchCallback cellClickFunc) {
  auto entries = std::make_shared<std::vector<Entry>>(data);
  detail::fillGrid(
      list, {4, {650, rowHeight}, 162, rowMarginY, {158, 158}, "ComItemCell"}, data.size(),
      initRowNum,
      [entries, getItemFunc](std::size_t i) -> engine::WidgetPtr {
        return getItemFunc((*entries)[i]);
      },
      cellClickFunc,
      [entries](std::size_t first, std::size_t n) {
        return std::any(std::vector<Entry>(entries->begin() + first, entries->begin() + first + n));
      });
}

// ---- reward display ----

// Shows what an award gave: a toast of forage, writ and experience; the one-card reveal (one
// card, no item; touch held locked until 0.1 s after it ends) or the ten-card display
// (SHOW_GET_JIANGS); and the received-items window for the items (copper as item 6003, ingots
// as 6004) with the cards, which alone calls `getOkCallback`.
void onUsePropCallBack(const std::shared_ptr<data_manager::VisualAwardInfo>& data,
                       std::function<void()> getOkCallback = {});
// Flies a glow from each tile (its field `object` names the item) to `pos`, or to the bar that
// holds that kind of item; after the last glow is gone calls `callback`, then with `show`
// opens the received-items window with the tiles' items.
void propToBag(const std::vector<engine::WidgetPtr>& props,
               std::optional<engine::Vec2> pos = std::nullopt, bool show = false,
               std::function<void()> callback = {});
// Where propToBag flies an item (none: a tile without an item).
engine::Vec2 bagTarget(const prop_config::CProp* prop);

namespace testing {
// Forgets the server clock (second, tick, wall-clock mark, listener) and the logout binding.
void reset();
}  // namespace testing

}  // namespace game_tools
