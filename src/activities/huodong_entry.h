#pragma once

// What every activity of the hub shares: the contract of an activity entry, the tile it hands to
// the hub (the common tile border with the entry's art and its status lines, icons, badge and
// red dot), the watch that tells an entry its listed tile has left the screen, and the gate that
// keeps one claim of a request kind out at a time.
//
// An activity entry:
//  - getEntry(callback) works on a new tile on each opening of the hub and calls `callback`
//    with it at most once, at once or when a reply arrives, and only when the activity is to be
//    listed;
//  - getLayout(frame) is what a tap on its tile does (the hub passes its frame);
//  - loginCheck(), where it has one, registers the entry's own listeners (once, however often it
//    runs) and sends LOGIN_CHECK_NEW(huodong) when something can be claimed.
// While the hub is open an entry keeps its tile and may redraw it; once the listed tile leaves
// the screen the entry forgets it and what it kept for it. A tile never listed stays the entry's
// until its next getEntry.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/prop_config.h"
#include "engine/image_view.h"
#include "engine/text.h"
#include "engine/ui_layout.h"

namespace huodong_entry {

using TilePtr = std::shared_ptr<engine::Layout>;
using TileCallback = std::function<void(const TilePtr& tile)>;

class CActivityEntry {
 public:
  virtual ~CActivityEntry() = default;
  virtual void getEntry(TileCallback callback) = 0;
  virtual void getLayout(const std::shared_ptr<engine::Layout>& frame) = 0;
  virtual bool hasLoginCheck() const { return false; }
  virtual void loginCheck() {}
};
using EntryPtr = std::shared_ptr<CActivityEntry>;

// An entry whose tile waits for a reply: it holds the tile from getEntry until the listed tile
// leaves the screen, and hands it to the hub at most once.
class CTiledEntry : public CActivityEntry, public std::enable_shared_from_this<CTiledEntry> {
 public:
  // The tile held now (listed or not); none once the listed tile left the screen.
  const std::shared_ptr<engine::Layout>& tile() const { return _tile; }
  bool listed() const { return _listed; }

 protected:
  // Makes a new tile the entry's, to be handed to `callback`; gives the tile's serial.
  std::uint64_t newTile(TileCallback callback);
  // Hands the tile held to the hub, once per tile.
  void listTile();
  // Whether `serial` names the tile held now.
  bool holds(std::uint64_t serial) const { return _tile && _serial == serial; }
  std::uint64_t serial() const { return _serial; }
  // The tile and what was kept for it are forgotten (the listed tile left the screen).
  virtual void onForget() {}
  template <class T>
  std::weak_ptr<T> weakAs() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

  std::shared_ptr<engine::Layout> _tile;

 private:
  bool _listed = false;
  TileCallback _callback;
  // Counts the tiles made, so that the reply for an earlier tile draws nothing on a later one.
  std::uint64_t _serial = 0;
};

// ---- the tile ----

inline constexpr engine::Size kTileSize{680, 190};
// What the hub's rows and a claim say.
inline constexpr const char* kClaim = "点击领取奖励";
inline constexpr const char* kAllClaimed = "奖励已全部领取";
inline constexpr const char* kEndLabel = "活动截止:";

// The names of a tile's parts; each stands at most once on a tile, a new one replaces the old.
inline constexpr const char* kArt = "img_art";
inline constexpr const char* kRedDot = "img_red";
inline constexpr const char* kStatus = "txt_status";
inline constexpr const char* kCountdown = "txt_countdown";
inline constexpr const char* kIcons = "pal_icons";
inline constexpr const char* kBadge = "img_badge";
inline constexpr const char* kEndLine = "txt_end";

// A new tile: 680 x 190, the common tile border, anchored at its centre, taking touches.
TilePtr makeTile();
// The entry's art centred on the tile (an RES key of huodong_config).
void setArt(engine::Layout& tile, const std::string& path);
void setRedDot(engine::Layout& tile, bool on);
// The status line, right-aligned at the bottom; an empty text removes it.
void setStatus(engine::Layout& tile, const std::string& text);
// The countdown line above the status line; an empty text removes it.
void setCountdown(engine::Layout& tile, const std::string& text);
// The reward icons at half size along the bottom; an empty list removes them.
void setIcons(engine::Layout& tile, const std::vector<prop_config::PropPtr>& props);
// A badge at the lower right; an empty path removes it.
void setBadge(engine::Layout& tile, const std::string& path);
// "活动截止:" and `end` at the bottom left.
void setEndLine(engine::Layout& tile, const std::string& end);
// Whether the tile shows the named part now.
bool has(const engine::Layout& tile, const char* part);
// The text of a text part; empty when it is not shown.
std::string textOf(const engine::Layout& tile, const char* part);

// Calls `gone` when the tile leaves the running scene after it was shown there (its hub was
// released, its list removed it). A tile never shown never calls.
void whenLeaving(engine::Layout& tile, std::function<void()> gone);

// ---- one claim at a time ----

// The activity channel keeps one callback per message type and sub-type: a second claim of one
// kind sent before the first's reply would take that reply. A gate stands for one kind of
// claim: `begin` answers false while a claim of its kind waits; the wait ends with the claim's
// reply (`end` with the ticket `begin` gave), when the socket the claim went out on is lost
// (a close calls no waiting callback) and at LOGOUT.
class CClaimGate : public std::enable_shared_from_this<CClaimGate> {
 public:
  // A ticket (above 0) when no claim of this kind waits, else 0.
  std::uint64_t begin();
  void end(std::uint64_t ticket);
  bool waiting() const { return _waiting != 0; }
  void clear() { _waiting = 0; }

 private:
  std::uint64_t _waiting = 0;
  std::uint64_t _next = 0;
};
using GatePtr = std::shared_ptr<CClaimGate>;

// The gate of the growth gifts' claims (sub-type 4 of ActGrowGifts, shared by the level, online
// and recharge entries and the recharge-gift window) and the meal gifts' (sub-type 2 of
// ActTimingGifts).
const GatePtr& growGiftsGate();
const GatePtr& mealGiftsGate();

namespace testing {
// Every gate open again.
void reset();
}  // namespace testing

}  // namespace huodong_entry
