#pragma once

// The one tile builder of the three growth-gift entries (level gifts `shengji`, online-time gifts
// `zaixian`, cumulative-recharge gifts `leiji`): each asks the states of its kind's rows and lets
// the first row that decides choose its tile; what each kind shows, what a tap does and which
// event makes it ask again are the entries' own (their files), over this class.
//
// What an entry keeps: its tile (from getEntry until the listed tile leaves the screen), the
// row a tap would claim, and whether the tile is listed. A claim goes through the growth gifts'
// claim gate, shared by the three entries, since all claim under one message type and sub-type.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "activities/huodong_entry.h"
#include "modules/growgifts_data.h"

namespace growgifts_entry {

using growgifts_data::RowState;
using huodong_entry::TilePtr;

// The text of the minutes an online row still needs, "m分钟后可以领取".
std::string minutesLeftText(long long minutes);
inline constexpr const char* kMinutesLater = "分钟后可以领取";
// The toast of a refused claim: the row's state text, "未知错误" for 0 or an unknown state.
std::string refusalText(const common_tools::Json& state);
inline constexpr const char* kUnknownRefusal = "未知错误";
// How long the claim toasts show.
inline constexpr double kToastSeconds = 1;

class CGrowEntry : public huodong_entry::CTiledEntry {
 public:
  CGrowEntry(int ggct, std::string artKey);

  void getEntry(huodong_entry::TileCallback callback) override;
  bool hasLoginCheck() const override { return true; }

  int ggct() const { return _ggct; }
  const std::vector<int>& ids() const { return _ids; }
  std::optional<int> claimId() const { return _claimId; }

 protected:
  // How a reply's walk may end for a tile.
  enum class Mode {
    Build,    // getEntry: the tile is listed when it is chosen
    Refresh,  // the tile held is redrawn, never newly listed
  };
  // Asks the states of the entry's rows; `onStates` only on success, with one state per id.
  void queryStates(std::function<void(const std::vector<RowState>&)> onStates);
  // Walks the states as the tile builder does and draws the tile held.
  void applyStates(const std::vector<RowState>& states, Mode mode);
  // Asks again and redraws the tile held, if one is held when the answer comes.
  void refreshTile();
  // The claim of the remembered row from the tile (level and online entries).
  void claimFromTile();

  // The kinds' differences: whether a NotAvailable row decides the tile (the recharge entry
  // passes over such rows as over claimed ones), and what each decision draws.
  virtual bool showsNotAvailable() const { return true; }
  virtual void fillNotAvailable(engine::Layout&, int /*id*/, const RowState&) {}
  virtual void fillAvailable(engine::Layout& tile, int id) = 0;
  // Every row claimed (or passed over): draws the tile and answers whether it is listed.
  virtual bool fillAllClaimed(engine::Layout& tile) = 0;
  // What the kind's tile always shows.
  virtual void decorate(engine::Layout&) {}
  // A state reply came (the recharge entry keeps it for its window).
  virtual void onStates(const std::vector<RowState>&) {}
  // The tile left the screen: the row a tap would claim goes with it, and what the kind kept.
  void onForget() final;
  virtual void onTileForgotten() {}

  // The first row whose state is one of `states`, as (position, state); none when no row is.
  static std::optional<std::pair<std::size_t, int>> firstOf(const std::vector<RowState>& rows,
                                                            std::initializer_list<int> states);
  // Sends LOGIN_CHECK_NEW(huodong): something can be claimed.
  static void announce();
  // The login check of the level and recharge entries: asks the states; at the first claimable
  // row announces it, at the first row not active calls `notActive`; either ends the walk.
  void checkRows(std::function<void(CGrowEntry&)> notActive);

  // A fresh drawing of the tile: the art, and no status, countdown, icons or red dot.
  void clearTile(engine::Layout& tile);

  int _ggct;
  std::string _artKey;
  std::vector<int> _ids;
  std::optional<int> _claimId;
};

// The states of a reply aligned with `count` ids: a missing or malformed element reads as
// Unknown.
std::vector<RowState> alignStates(const common_tools::Json& states, std::size_t count);

}  // namespace growgifts_entry
