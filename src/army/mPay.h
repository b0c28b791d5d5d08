#pragma once

// The recharge and VIP screen (overlay `pay`, 54): the recharge tab lists the month card and
// the eleven price tiers and starts a payment through the channel SDK; the VIP tab shows,
// level by level, what a VIP level grants and how far the player is from it. One screen at a
// time: an opening while it stands is ignored.
//
// A payment closes the screen and 0.1 s later hands the price and the player's description
// (the zone's gateway, the payment-notify address and the channel user id, written as one
// JSON object) to the SDK. A paid answer (state 1) is submitted to the game server with
// SubmitDepositInfo, whose reply is not read; nothing is credited here: the ingots and the
// VIP level come only with the server's DepositOK, which the hall shows (and which redraws
// this screen's progress while it stands). Logs name the transaction and the amount only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/image_view.h"
#include "engine/list_view.h"
#include "engine/loading_bar.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/ui_layout.h"
#include "shell/screen_registry.h"

namespace mPay {

inline constexpr int kPayTab = 1;
inline constexpr int kVipTab = 2;
inline constexpr int kMaxLevel = 10;

inline constexpr const char* kPayTitle = "充 值";
inline constexpr const char* kRate = "(1元=10元宝)";
inline constexpr const char* kVipTitle = "VIP 等级特权";
// The deposit call goes this long after the screen closed.
inline constexpr double kDepositDelay = 0.1;

// The progress panel for viewed level `n` on a tab, for a player with `deposit` in total.
struct Progress {
  bool shown = false;    // pal_prog
  bool reached = false;  // img_has
  int level = 0;         // the viewed level after the panel moved it on
  long long need = 0, has = 0;
  int percent = 0;
};
Progress progressOf(int tab, int n, double deposit, int vipLevel);
// The text of the amount still to pay and of the bar.
std::string stillToPay(const Progress& p);
std::string barText(const Progress& p);

// The VIP tab's lines for level n: the threshold lines, then one per privilege raised (label
// and value), then the package's label when level n has one.
struct PrivilegeLine {
  std::string label, value;
};
std::vector<std::string> thresholdLines(int n);
std::vector<PrivilegeLine> privilegeLines(int n);

// The message box before a payment.
std::string payQuestion(int price);
// The custom information of the deposit call: JSON text of {iport, notifyURL, pfUID}.
std::string depositExt();

// Opens the screen in `parent` (the hall's UI layer) on tab `index`: 1 the recharge tab, any
// other value the VIP tab. Nothing while it stands.
void getLayout(const engine::NodePtr& parent, int index);
bool isOpen();
// Removes the screen, takes its back-stack entry off and forgets its state.
void close();
screen_registry::OverlayPtr module();

namespace testing {
engine::WidgetPtr root();
int shownTab();
std::optional<int> viewedLevel();
std::shared_ptr<engine::ListView> payList();
std::shared_ptr<engine::Layout> explain();
std::shared_ptr<engine::Layout> progressPanel();
std::shared_ptr<engine::ImageView> reachedImage();
std::shared_ptr<engine::LoadingBar> bar();
std::shared_ptr<engine::Text> stillToPayLabel();
std::shared_ptr<engine::Text> barLabel();
std::shared_ptr<engine::Button> button(const std::string& name);
void reset();
}  // namespace testing

}  // namespace mPay
