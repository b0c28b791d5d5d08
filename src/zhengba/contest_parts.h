#pragma once

// What the two contest screens (the points battle, the ranking battle) share: reading other
// players' records, the panels parked off screen, the target detail and the board's rows with
// the player pop-up. Other players' records are outside input: a record without a basic
// record or an id is not shown, a VIP level builds its badge and face border only inside 0 to
// 10, names are shown as plain text, and a card the catalogues lack was already left out (with
// its warning) when the record was read, so its slot shows the blank card.
//
// The target detail (CTargetDetail) fills a detail panel (`pal_config`, its content area
// `pal_det`) for one target: the target's row slides in from the left (0.4 s, eased), under it
// the generals of slots 1 to 4 as detailed formation cards (a tap opens the card detail, view
// only), the animations ZhengBaSD and ZhengBaVS (the second 0.1 s later), the auto-fight switch
// while the VIP level allows it, and the fight buttons by writs (each enabled exactly when the
// writs reach its need; a dimmed button takes no touches). With no writ a writ panel
// ("quickPal", "您的军令不足，请补充！") covers the detail: the quick use of item 1001 when held,
// else of 1002 when held, else the quick buy-and-use of 1002; after its use or purchase the
// buttons are set again. The detail holds one back-stack entry while open; its closer parks
// it (content cleared, writ panel removed, entry popped) and calls the screen's onClosed.
//
// The board row (boardRow): 600 x 110 on "Image/Border/rank_<n>.png" (n = the rank for 1 to 3,
// 4 for ranks 4 to 10, 5 beyond and without a rank), the rank number in the green font above
// 3, the name, the small face of the main general (the default one without) in the VIP face
// border, the VIP badge above VIP 0, an icon and a value; the player's own row carries
// "rank_me.png" and takes no taps. The pop-up (CUserPopup) opens 210 points below the touch
// point with "查看阵型", replacing an earlier one; its entry asks GetUserInfo under the busy
// overlay and shows the formation view, unless the screen went meanwhile.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/user.h"
#include "engine/button.h"
#include "engine/list_view.h"
#include "engine/ui_layout.h"
#include "engine/weak_ref.h"
#include "widgets/iUImgr.h"

namespace contest_parts {

using data_manager::UserPtr;

inline constexpr const char* kWritShort = "您的军令不足，请补充！";
inline constexpr const char* kViewFormation = "查看阵型";
inline constexpr const char* kWritPanelName = "quickPal";
// The board row's size, which its backgrounds are drawn at.
inline constexpr engine::Size kBoardRow{600, 110};
// Where the pop-up opens below the touch point.
inline constexpr float kPopupBelow = 210;

// A listed player the screens can show: a basic record and an id above 0.
bool readable(const UserPtr& user);
// The readable ones, in order; each left out is warned about.
std::vector<UserPtr> readableOnly(const std::vector<UserPtr>& users, const char* what);
// A listed player's VIP level inside 0 to 10.
int vipLevel(const data_manager::CUser& user);

// Off screen and hidden (nothing of it drawn or touched), or back at x 0 and shown.
void park(const engine::WidgetPtr& panel);
void unpark(const engine::WidgetPtr& panel);
bool parked(const engine::WidgetPtr& panel);

// A button dimmed or not: a dimmed one is drawn grey and takes no touches.
void setEnabled(const std::shared_ptr<engine::Button>& button, bool on);

// A touch handler that runs `action` on the touch phase up (for event::addEventListener).
engine::Widget::TouchCallback upOnly(std::function<void()> action);

// The row of a target slides in from the left to `to` in 0.4 s.
void slideIn(const engine::WidgetPtr& row, engine::Vec2 to);

class CTargetDetail : public std::enable_shared_from_this<CTargetDetail> {
 public:
  struct FightButton {
    std::shared_ptr<engine::Button> button;
    int writs;  // the writs it needs
  };
  // `main` is the screen's main panel, parked while the detail is open.
  CTargetDetail(std::shared_ptr<engine::Layout> main, std::shared_ptr<engine::Layout> config,
                std::shared_ptr<engine::Layout> det, std::vector<FightButton> buttons);

  // Parks the panel (at the screen's opening).
  void reset();
  // Parks the main panel and shows the detail of `target` over BackHecheng with `row` (the
  // target's own row, sliding in).
  void open(const UserPtr& target, const engine::WidgetPtr& row);
  // The closer: parks it and brings the main panel back on the default background; nothing
  // while closed.
  void close();
  // The fight buttons by the player's writs; the writ panel with none.
  void setButtons();
  bool isOpen() const { return _handle != 0; }

  engine::WidgetPtr row() const { return _row.lockAs<engine::Widget>(); }
  engine::WidgetPtr writPanel() const { return _writPanel.lockAs<engine::Widget>(); }
  std::vector<engine::WidgetPtr> generals() const;

 private:
  void clearContent();
  void offerWrits();

  std::shared_ptr<engine::Layout> _main, _config, _det;
  std::vector<FightButton> _buttons;
  engine::WeakRef _row, _writPanel;
  std::vector<engine::WeakRef> _content;
  iUImgr::Handle _handle = 0;
};

// A board row (see above). `icon` is an image path, `value` the text after it; `plain` stands
// it on "rank_5.png" whatever the rank.
std::shared_ptr<engine::Layout> boardRow(const UserPtr& user, int rank, bool isMe,
                                         const std::string& icon, const std::string& value,
                                         bool plain = false);

// The player pop-up of a board, standing on `holder` (the board's full-screen backdrop).
class CUserPopup : public std::enable_shared_from_this<CUserPopup> {
 public:
  // `alive` tells whether the screen that asked still stands.
  CUserPopup(std::shared_ptr<engine::Widget> holder, std::function<bool()> alive)
      : _holder(std::move(holder)), _alive(std::move(alive)) {}
  // Opens it for `user` below the touch point `at` (world), replacing an earlier one.
  void show(const UserPtr& user, engine::Vec2 at);
  void close();
  engine::WidgetPtr panel() const { return _panel.lockAs<engine::Widget>(); }

 private:
  std::shared_ptr<engine::Widget> _holder;
  std::function<bool()> _alive;
  engine::WeakRef _panel;
};

// Makes a board row tappable for the pop-up, except the own row.
void bindBoardRow(const std::shared_ptr<engine::Layout>& row, const UserPtr& user, bool isMe,
                  const std::weak_ptr<CUserPopup>& popup);

// The board pop-up (`pal_show`, parked while closed) with its framed panel and list, the button
// that opens it (dimmed while it is open) and the player pop-up, which a tap on the backdrop
// or the panel closes. It holds one back-stack entry while open.
class CBoard : public std::enable_shared_from_this<CBoard> {
 public:
  // `alive` tells whether the screen that asked still stands.
  CBoard(std::shared_ptr<engine::Layout> show, std::shared_ptr<engine::Layout> pal,
         std::shared_ptr<engine::ListView> list, std::shared_ptr<engine::Button> button,
         std::function<bool()> alive);
  // Parks it (at the screen's opening) and binds the backdrop.
  void reset();
  // Opens it emptied on the border's default background; false when it is open already.
  bool open();
  // Fills the list with one item per maker, a holder of its size whose row (the maker's, at
  // the holder's origin) is built only when the holder first comes into view: a board of
  // hundreds builds the rows shown. A new fill replaces the last one.
  struct Entry {
    engine::Size size;
    std::function<engine::WidgetPtr()> make;
  };
  void fill(std::vector<Entry> entries);
  void close();
  bool isOpen() const { return _handle != 0; }
  const std::shared_ptr<engine::ListView>& list() const { return _list; }
  const std::shared_ptr<engine::Layout>& backdrop() const { return _show; }
  const std::shared_ptr<engine::Layout>& panel() const { return _pal; }
  const std::shared_ptr<CUserPopup>& popup() const { return _popup; }

 private:
  std::shared_ptr<engine::Layout> _show, _pal;
  std::shared_ptr<engine::ListView> _list;
  std::shared_ptr<engine::Button> _button;
  std::shared_ptr<CUserPopup> _popup;
  iUImgr::Handle _handle = 0;
};

}  // namespace contest_parts
