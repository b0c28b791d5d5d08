#pragma once

// Module `items`, the kit's widgets and windows, reached by the game as gItem: the light
// effect, the item tiles, the shared modal windows, and the transient feedback (toast, tip
// banner, notices, system line, guide bubbles).
//
// Creating the kit: the global set-up calls items::load() once, right after the event names
// and before the hall registers its own listeners (so that the toast is forgotten on
// BATTLE_RETURN before the hall empties its tips layer). items::reset() forgets the toast and
// takes the listener off (tests, a restart).
//
// The kit owns no layer: windows go to the hall with SHOW_MODEWIN (its UI layer) or
// SHOW_MODEWIN_FULL (its frame layer), the toast with SHOW_TIPSLAYER; the node travels as an
// engine::NodePtr. Every window pushes its closer onto the back stack (iUImgr) while it is
// open, except where said.
//
// Split by subject: items.cpp (loading, light effect), items_tiles.cpp (item tiles),
// items_dialogs.cpp (modal windows), items_tips.cpp (toast, notices, bubbles), items_cells.cpp
// (list rows), items_detail.cpp (item detail and sources, quality filter, player views) and
// items_quick.cpp (spending confirmation, quick use, quick buy).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/card_data.h"
#include "config/chapter_config.h"
#include "config/prop_config.h"
#include "config/task_config.h"
#include "config/vip_config.h"
#include "data/data_manager_awards.h"
#include "data/user.h"
#include "engine/armature.h"
#include "engine/button.h"
#include "engine/check_box.h"
#include "engine/image_view.h"
#include "engine/text.h"
#include "engine/ui_layout.h"

namespace mail_config {
class CMail;
}

namespace items {

using game_config::CardPtr;
using prop_config::PropPtr;

// ---- the kit ----

void load();
bool isLoaded();
void reset();

// ---- light effect ----

// A new node of the light animation, already playing until its node is removed; the caller
// places it and sets its opacity, colour and scale.
std::shared_ptr<engine::Armature> getLightArm();

// ---- item tiles ----

// Currency items (6003 to 6005: amounts carried as items) and fragments (materials other than
// the four fragment scrolls), the kinds the tiles and windows tell apart.
bool isCurrency(const prop_config::CProp& p);
bool isFragment(const prop_config::CProp& p);
// Every tile is a new widget whose field `object` holds the item (a PropPtr); the caller
// places it and decides what touching it does.

// The 158 × 158 tile: icon, count (field `txt_num`, only when above 0) and name in the quality
// colour (field `txt_name`); a card item gives the named card widget instead, a currency item
// (6003 to 6005) the currency tile. With `hasLight`, a quality above Green glows behind it.
engine::WidgetPtr getPropItemBig(const PropPtr& prop, bool hasLight = false);
// The currency tile, 60 × 60 when `isSmall`, else 158 × 158: icon and the amount grouped by
// three digits (field `txt_num`).
engine::WidgetPtr getItemForValueType(const PropPtr& prop, bool isSmall);
// The 60 × 60 tile: small icon and count; a card item gives the card at scale 0.4, a currency
// item the small currency tile. Only `object` is set.
engine::WidgetPtr getPropItemSmall(const PropPtr& prop);
// The bag's big tile: a material's count turns green once it reaches what one composition or
// use needs, red below.
engine::WidgetPtr getBagPropItem(const PropPtr& prop);
// The store's big tile with the price line under it (fields `icon`, `txt_price`), the sold-out
// stamp when `bought`, and one badge: new, else hot, else the VIP level the item needs while
// the player's is below it.
engine::WidgetPtr getStorePropItem(const PropPtr& prop, bool hasLight = false);
// The tactic row, 340 × 180: icon, count (field `txt_num`, an engine::Text) and name.
engine::WidgetPtr getPropForBingFa(const PropPtr& prop);

// Fields of the tiles: `txt_num` and `txt_price` hold an engine::TextBMFont (the tactic row's
// `txt_num` an engine::Text), `txt_name` an engine::Text, `icon` an engine::ImageView.
inline constexpr const char* kTxtNum = "txt_num";
inline constexpr const char* kTxtName = "txt_name";
inline constexpr const char* kTxtPrice = "txt_price";
inline constexpr const char* kIcon = "icon";

// ---- modal windows ----

// The received-items window "获得物品": the items, then the cards, in a sideways strip; OK
// closes it, then `callback` runs. Nothing at all when `props` is empty.
void showGetProps(const std::vector<PropPtr>& props, const std::vector<CardPtr>& bingjiangs = {},
                  std::function<void()> callback = {});
// The same window on `parent` at `z` (a guided walk's panel, above the hall's layers); a tap
// beside it closes it too.
void showGetPropsOn(const engine::NodePtr& parent, int z, const std::vector<PropPtr>& props,
                    std::function<void()> callback = {});
// The month-card reward window "月卡奖励"; a tap beside it closes it too.
void showYueka(const std::vector<PropPtr>& props, std::function<void()> callback = {});
// A message box. Without `okCallBack` one OK button closes it; with it, cancel (left) closes
// and OK (right) closes and then runs `okCallBack`. A tap beside the box closes it as cancel.
void showMessageBox(const std::string& title, const std::string& txtInfo,
                    std::function<void()> okCallBack = {});
// The ingot-shortage box "元宝不足"; its recharge button opens the recharge overlay.
void showChongzhiBox();
// The feature-unlocked window: the light with the image at `path` scaled `scale`, `txtInfo`
// under them; every close path runs `okCallBack` after closing.
void showUnlock(const std::string& path, float scale, const std::string& txtInfo,
                std::function<void()> okCallBack = {});

// ---- tips and notices ----

// The toast on the hall's tips layer for `time` seconds; a new text while one shows replaces
// its text and restarts its time.
void showTips(const std::string& txt, double time = 1);
// The same toast on the running scene (battle scenes too).
void showTopTips(const std::string& txt, double time = 1);
// A new tip banner (the toast's picture with a text) for the caller to place and remove.
std::shared_ptr<engine::ImageView> getTips(const std::string& txt,
                                           std::optional<engine::Color3B> color = std::nullopt);
// The full-screen notice, closed by a tap anywhere, which then runs `callback`. No back-stack
// entry.
void showFullTips(const std::string& title, const std::string& text,
                  std::function<void()> callback = {});
// The rules window of activities and modes, closed by a tap on it or the back key.
void showExplain(const std::string& title, const std::string& info);
// A line at the bottom of the running scene for 1.6 s, then `callback`.
void showSysInfo(const std::string& txt, std::function<void()> callback = {});
// The highlighted tip window (offered; nothing in the game calls it).
void showLightTips(const std::string& txt, const engine::NodePtr& sp = nullptr);

// The adviser's guide bubble: a 720 × 300 panel that waits off-screen until show().
class CNPCDialog : public engine::Layout {
 public:
  static std::shared_ptr<CNPCDialog> create(const std::string& text, bool isHuiChe);
  const char* kindName() const override { return "CNPCDialog"; }
  // Visible and touchable again, the arrow hidden unless made with it, and slid in from
  // x -1000 to `pos` in 0.3 s.
  void show(engine::Vec2 pos);
  void changeText(const std::string& text);
  // The text at (pos.x - 130, pos.y - 110) from the bubble's centre.
  void changeTextPos(engine::Vec2 pos);
  // Shows or hides the continue arrow.
  void changeHc(bool on);

  std::shared_ptr<engine::Text> textLabel() const { return _text; }
  std::shared_ptr<engine::ImageView> arrow() const { return _arrow; }
  std::shared_ptr<engine::ImageView> bubble() const { return _bubble; }

 private:
  bool _isHuiChe = false;
  std::shared_ptr<engine::ImageView> _bubble, _arrow;
  std::shared_ptr<engine::Text> _text;
  friend std::shared_ptr<engine::Layout> getNPCDialog2(const std::string& text);
  void build(const std::string& text, bool withFace);
};
std::shared_ptr<CNPCDialog> getNPCDialog(const std::string& text, bool isHuiChe = false);
// The bubble without the face, the arrow always shown; the caller places it.
std::shared_ptr<engine::Layout> getNPCDialog2(const std::string& text);

// ---- list rows ----
// Each returns a new panel; its field `object` holds the model (the sign-in row: `day`).

// A mail: "系统邮件", its text cut after 40 bytes with "…", the send date, the days left (1 to
// 6, red) and the gift or letter icon.
engine::WidgetPtr getMailListItem(const std::shared_ptr<mail_config::CMail>& mail);
// A recharge tier: ingots, the bonus line while `giftTime` is given, the first-recharge badge
// while nothing was recharged, the price in yuan and the tier picture (a light from 500).
engine::WidgetPtr getPayListItem(const vip_config::PayRow& payInfo,
                                 const std::optional<std::string>& giftTime = std::nullopt);
engine::WidgetPtr getMcardPayListItem(const vip_config::MCardRow& payInfo);
// A sign-in day; fields `txt` (the label), `day`, `isSign`, `props` (the award tiles).
engine::WidgetPtr getSignListItem(int day, bool isSign, bool isToday);
// A task; fields `jindu` (the progress label), `isFinish`, `props`. None without an id.
engine::WidgetPtr getTaskListItem(const std::shared_ptr<task_config::CTask>& task);

// The field names of the rows.
inline constexpr const char* kProps = "props";  // std::vector<engine::WidgetPtr>

// A chapter row with its selected look.
class CChapterRow : public engine::Layout {
 public:
  const char* kindName() const override { return "CChapterRow"; }
  void sel();
  void clear();
  bool locked() const { return _lock; }

 private:
  friend engine::WidgetPtr getChapterListItem(const chapter_config::ChapterPtr&, bool);
  bool _lock = false;
};
engine::WidgetPtr getChapterListItem(const chapter_config::ChapterPtr& chapter,
                                     bool lockLast = false);

// The sweep source of a won campaign stage (STP.zhanyi of the sweep module), sent with SAODANG
// by a stage row's sweep button.
inline constexpr int kSweepFromCampaign = 1;

// A stage row (and its compact form in the item-source window).
class CBarrierRow : public engine::Layout {
 public:
  const char* kindName() const override { return "CBarrierRow"; }
  void sel();
  void clear();
  // "今日可挑战次数: " and the count, red at 0 or below; kept in `c_txt`, the count in
  // `jyCount`.
  void showCount(long long count);
  // `num` of three stars; at 3 with `showBtn` the sweep button `btn_sd`. Nothing below 1.
  void showStar(std::optional<int> num, bool showBtn = false);
  std::optional<long long> jyCount() const { return _jyCount; }
  std::optional<int> star() const { return _star; }
  std::shared_ptr<engine::Text> countLabel() const { return _count; }
  std::shared_ptr<engine::Button> sweepButton() const { return _sweep; }
  const chapter_config::BarrierPtr& barrier() const { return _barrier; }

 private:
  friend struct BarrierRowMaker;
  chapter_config::BarrierPtr _barrier;
  std::shared_ptr<engine::Text> _count;
  std::shared_ptr<engine::Button> _sweep;
  std::optional<long long> _jyCount;
  std::optional<int> _star;
};
engine::WidgetPtr getBarrierListItem(const chapter_config::BarrierPtr& barrier);
engine::WidgetPtr getBarrierListItemForQuick(const chapter_config::BarrierPtr& barrier);
// An opponent of the points battle; none without a user. Not touchable.
engine::WidgetPtr getZhengBaListItem(const std::shared_ptr<data_manager::CUser>& user);
// A general at work in the tavern; field `txt_time`. Marks the work stopped past 48 hours.
engine::WidgetPtr getHotelItem(const game_config::JiangPtr& jiang);

// ---- item detail, sources, filter, player views ----

// The item detail window; with `buyFunc` a buy button that closes it and buys at once.
void showProp(const PropPtr& prop, std::function<void()> buyFunc = {});
// Where an item comes from: its hint, the stages that drop it (a tap jumps there and leaves a
// way back to the camp's fragments with this window), or the shops that sell it.
void showPropFrom(const PropPtr& prop);
// Four exclusive check boxes for the qualities 2 to 5; each change dispatches PZCHECKBOX.
std::shared_ptr<engine::Layout> getPZCheckBox();
// The player menu ("查看阵型"); a tapped entry calls `callback` with its text.
std::shared_ptr<engine::Layout> getShowUserPanel(std::function<void(const std::string&)> callback);
// Another player's formation, read-only; `finishCallback` after it has closed.
void showZhenxing(const data_manager::CUser::UserInfo& user,
                  std::function<void()> finishCallback = {});

// ---- spending ----

// The question asked before a spend that a switch of local_data::ST guards: its title and text
// for the amount `n` (the decimal number, no separators), `unit` naming the currency where the
// spend's unit varies (the recruiting draw's visits). A key that guards no spend is an error.
struct SpendingQuestion {
  std::string title, text;
};
SpendingQuestion spendingQuestion(const std::string& stName, long long n = 0,
                                  const std::string& unit = "");

// The spending confirmation: OK writes the "下次不再提示" choice under `stName` (-1 ticked, 0 not)
// and spends at once; every other way out writes nothing and spends nothing.
void showConfirMBox(const std::string& title, const std::string& txtInfo,
                    std::function<void()> okCallBack, const std::string& stName);
// The quick-use panel for an item the player owns, already opening; the caller places it.
// `callback(data)` after the use's reply, whatever its status (no data after a failure).
std::shared_ptr<engine::Layout> getQuickUsePanel(
    const PropPtr& prop, const std::string& tips,
    std::function<void(const std::shared_ptr<data_manager::VisualAwardInfo>&)> callback = {},
    std::function<void()> closeCallback = {});
// The quick-buy panel for an item of the normal store, already opening; with `use` the item
// is used once bought. `callback` after a successful purchase (and use).
std::shared_ptr<engine::Layout> getQuickBuyPanel(int pid, const std::string& tips, bool use,
                                                 std::function<void()> callback = {});

namespace testing {
// The toast while one exists, else nullptr.
engine::NodePtr toast();
bool toastShowing();
}  // namespace testing

}  // namespace items
