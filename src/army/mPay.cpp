#include "army/mPay.h"

#include <cmath>
#include <cstdint>

#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "config/global_config.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "config/vip_config.h"
#include "data/channel_bridge.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/layout_reader.h"
#include "engine/weak_ref.h"
#include "modules/growgifts_data.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace mPay {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using common_tools::Json;
using res_config::UIID;

struct PayState {
  engine::WeakRef root;
  std::shared_ptr<engine::Layout> window, pay, show, explain, prog;
  std::shared_ptr<engine::ListView> list;
  std::shared_ptr<engine::Button> tabPay, tabVip, left, right;
  std::shared_ptr<engine::ImageView> vipBadge, badge2, badge3, has;
  std::shared_ptr<engine::LoadingBar> bar;
  std::shared_ptr<engine::Text> toPay, toPayAfter, barText;
  iUImgr::Handle handle = 0;
  int tab = kPayTab;
  std::optional<int> viewed;
};
PayState& PS() {
  static PayState s;
  return s;
}

const char kPayOwner = 0;
const common::ListenerId kPayDepositId(&kPayOwner, "mPay.DepositOK");

constexpr float kPayLineStep = 30;
constexpr float kPayTileScale = 0.6f;

std::shared_ptr<data_manager::CUser> payUser() {
  return getCurrentUserData();
}

double payDeposit(const data_manager::CUser* user) {
  return user ? user->userNumOr("deposit", 0) : 0;
}

void payDrawProgress() {
  auto& s = PS();
  auto user = payUser();
  Progress p = progressOf(s.tab, s.viewed.value_or(0), payDeposit(user.get()),
                          user ? user->getVIPLevel() : 0);
  s.viewed = p.level;
  s.prog->setVisible(p.shown);
  s.has->setVisible(p.reached);
  if (!p.shown) return;
  std::string badge = res_config::getVipImg(p.level);
  for (const auto& img : {s.badge2, s.badge3}) {
    img->loadTexture(badge);
    img->setScale(0.5f);
  }
  s.toPay->setString(stillToPay(p));
  s.barText->setString(barText(p));
  s.bar->setPercent(static_cast<float>(p.percent));
  // The words after the amount and the badge follow its width.
  s.toPayAfter->setPositionX(s.toPay->getPositionX() + s.toPay->getContentSize().width + 6);
  s.badge2->setPositionX(s.toPayAfter->getPositionX() + s.toPayAfter->getContentSize().width + 40);
}

void payMark(const std::shared_ptr<engine::Widget>& row, const char* key) {
  if (auto panel = std::dynamic_pointer_cast<engine::Layout>(row))
    panel->setBackGroundImage(wt::res(key));
}

void payStartDeposit(int price) {
  auto user = payUser();
  auto bridge = channel_bridge::current();
  if (!user || !bridge) {
    logger::warn("recharge of " + std::to_string(price) + " yuan: no player or no channel SDK");
    return;
  }
  std::weak_ptr<data_manager::CUser> weak = user;
  std::string name;
  if (user->hasUserData() && user->userData.value("name", Json()).is_string())
    name = user->userData["name"].get<std::string>();
  bridge->deposit(price, 0, std::to_string(user->id), name, depositExt(),
                  [weak](int state, const std::string& transID, int amount,
                         const std::string& platformID, const std::string&) {
                    if (state != 1) return;
                    auto u = weak.lock();
                    if (!u || u != payUser()) {
                      // The channel's own notice reaches the server for this order.
                      logger::warn("recharge " + transID + " of " + std::to_string(amount) +
                                   " yuan paid after its player left");
                      return;
                    }
                    logger::info("recharge " + transID + " of " + std::to_string(amount) +
                                 " yuan paid: submitting it");
                    u->submitDepositInfo(Json(transID), Json(amount), Json(platformID), nullptr);
                  });
}

void payAsk(int price) {
  items::showMessageBox(kPayTitle, payQuestion(price), [price] {
    close();
    scene_tools::delayCall(kDepositDelay, [price] { payStartDeposit(price); });
  });
}

// A recharge row: pressed while touched, a payment on a release that did not drag.
void payRowTouch(const std::shared_ptr<engine::Widget>& row, int price) {
  row->setTouchEnabled(true);
  row->addTouchEventListener(
      [price](const engine::WidgetPtr& sender, engine::Widget::TouchEventType type) {
        int phase = event::phase(type);
        if (phase == event::EventType::began) {
          payMark(sender, "BorderPaySel");
        } else if (phase == event::EventType::move) {
          if (scene_tools::checkMove(sender)) payMark(sender, "BorderPay");
        } else {
          payMark(sender, "BorderPay");
          if (phase == event::EventType::up && !scene_tools::checkMove(sender)) payAsk(price);
        }
      });
}

void payShowPanels() {
  auto& s = PS();
  const bool pay = s.tab == kPayTab;
  s.pay->setPositionX(pay ? 0 : 720);
  s.show->setPositionX(pay ? 720 : 0);
  s.tabPay->loadTextureNormal(pay ? "Image/Army/tab_s.png" : "Image/Army/tab.png");
  s.tabVip->loadTextureNormal(pay ? "Image/Army/tab.png" : "Image/Army/tab_s.png");
}

void payShowRechargeTab() {
  auto& s = PS();
  auto user = payUser();
  s.tab = kPayTab;
  payShowPanels();
  s.list->removeAllItems();
  std::optional<std::string> endText;
  if (auto now = game_tools::getServerTimeS(); now && growgifts_data::isDepositEventRunning(*now))
    endText = growgifts_data::getEndTime();
  for (const auto& card : vip_config::getMCardList()) {
    auto row = items::getMcardPayListItem(card);
    row->setName("row_mcard");
    payRowTouch(row, card.price);
    s.list->pushBackCustomItem(row);
  }
  for (const auto& tier : vip_config::getPayList()) {
    auto row = items::getPayListItem(tier, endText);
    row->setName("row_" + std::to_string(tier.price));
    payRowTouch(row, tier.price);
    s.list->pushBackCustomItem(row);
  }
  s.list->doLayout();
  int vip = user ? user->getVIPLevel() : 0;
  s.viewed = vip == 0 ? 1 : vip;
  payDrawProgress();
}

void payAddText(engine::Layout& into, const std::string& text, engine::Color3B colour, float x,
                float y, const std::string& name) {
  auto t = wt::text(text, "DH", 22, colour);
  t->setName(name);
  t->setAnchorPoint({0, 0.5f});
  t->setPosition(x, y);
  into.addChild(t, 2);
}

void payOnPackageTile(const prop_config::PropPtr& prop) {
  if (prop->ptype == prop_config::PT.BingJiang) {
    if (auto card = prop->changeToBJ())
      gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, UIID.bingjing, card, true);
    return;
  }
  items::showProp(prop);
}

void payDrawPrivileges() {
  auto& s = PS();
  const int n = s.viewed.value_or(0);
  s.vipBadge->loadTexture(res_config::getVipImg(n));
  s.vipBadge->setScale(0.5f);
  s.explain->removeAllChildren();
  engine::Size size = s.explain->getContentSize();
  float y = size.height - kPayLineStep / 2;
  int i = 0;
  for (const auto& line : thresholdLines(n)) {
    payAddText(*s.explain, line, wt::color("huibai"), 10, y, "txt_range" + std::to_string(++i));
    y -= kPayLineStep;
  }
  const engine::Color3B green = game_tools::getLevelColor(2).value_or(engine::Color3B::white());
  i = 0;
  for (const auto& line : privilegeLines(n)) {
    ++i;
    payAddText(*s.explain, line.label, wt::color("huibai"), 10, y, "txt_label" + std::to_string(i));
    float x =
        10 + s.explain->getChildByName("txt_label" + std::to_string(i))->getContentSize().width;
    payAddText(*s.explain, line.value, green, x, y, "txt_value" + std::to_string(i));
    y -= kPayLineStep;
  }
  const auto& reach = vip_config::getVIPPrivils(n).ReachAwards;
  if (n > 0 && !reach.propIDs.empty()) {
    payAddText(*s.explain, vip_config::PrivilsExplain["ReachAwards"], wt::color("huibai"), 10, y,
               "txt_award");
    float x = 10;
    const float tile = 158 * kPayTileScale;
    float top = y - kPayLineStep / 2 - 6;
    for (const auto& prop : prop_config::getWhatPropInGift(reach.propIDs.front())) {
      auto shown = items::getPropItemBig(prop);
      if (!shown) continue;
      shown->setScale(kPayTileScale);
      shown->setPosition(x, top - tile);
      shown->setName("tile_" + std::to_string(prop->pid));
      s.explain->addChild(shown, 2);
      wt::onTouchUp(shown, [prop] { payOnPackageTile(prop); });
      const int pz = prop->config ? prop->config->pz : 1;
      auto count = wt::text("× " + std::to_string(prop->count), "DH", 20,
                            game_tools::getLevelColor(pz).value_or(engine::Color3B::white()));
      count->setName("txt_count_" + std::to_string(prop->pid));
      count->setPosition(x + tile / 2, top - tile - 14);
      s.explain->addChild(count, 2);
      x += tile + 14;
    }
  }
  if (n <= 0) {
    s.left->setEnabled(false);
  } else if (n >= kMaxLevel) {
    s.right->setEnabled(false);
  } else {
    s.left->setEnabled(true);
    s.right->setEnabled(true);
  }
  payDrawProgress();
}

void payShowVipTab() {
  auto& s = PS();
  auto user = payUser();
  s.tab = kVipTab;
  payShowPanels();
  if (!s.viewed) s.viewed = user ? user->getVIPLevel() : 0;
  payDrawPrivileges();
}

void payStep(int by) {
  auto& s = PS();
  s.viewed = std::clamp(s.viewed.value_or(0) + by, 0, kMaxLevel);
  payDrawPrivileges();
}

class CPayOverlay : public screen_registry::COverlayModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs& args) override {
    mPay::getLayout(parent, args.getOr<int>(0, kPayTab));
  }
};

}  // namespace

Progress progressOf(int tab, int n, double deposit, int vipLevel) {
  Progress p;
  p.level = n;
  while (true) {
    if (tab == kVipTab && (p.level == 0 || p.level <= vipLevel)) {
      p.shown = false;
      p.reached = true;
      return p;
    }
    auto need = vip_config::getRangeForVIPLevel(p.level);
    p.need = need.value_or(0);
    p.has = static_cast<long long>(std::floor(std::max(0.0, deposit)));
    if (tab != kVipTab && p.need - deposit <= 0) {
      if (p.level + 1 > kMaxLevel) {
        p.shown = false;
        p.reached = false;
        return p;
      }
      ++p.level;
      continue;
    }
    p.shown = true;
    p.reached = false;
    p.percent = p.need > 0 ? static_cast<int>(std::floor(std::max(0.0, deposit) /
                                                         static_cast<double>(p.need) * 100))
                           : 100;
    p.percent = std::clamp(p.percent, 0, 100);
    return p;
  }
}

std::string stillToPay(const Progress& p) {
  return game_tools::formatNumber(std::max(0LL, p.need - p.has));
}

std::string barText(const Progress& p) {
  return std::to_string(p.has) + "/" + std::to_string(p.need);
}

std::vector<std::string> thresholdLines(int n) {
  std::vector<std::string> out;
  if (n <= 0) return out;
  auto range = vip_config::getRangeForVIPLevel(n);
  out.push_back("累计消费 " + game_tools::formatNumber(range.value_or(0)) +
                " 元，即可享受该等级特权。");
  if (n > 1) out.push_back("包含VIP " + std::to_string(n - 1) + "所有特权。");
  return out;
}

std::vector<PrivilegeLine> privilegeLines(int n) {
  std::vector<PrivilegeLine> out;
  const auto& row = vip_config::getVIPPrivils(n);
  for (const auto& field : vip_config::PrivilsExplainOrder) {
    if (field == "ReachAwards") continue;
    int value = row.value(field);
    if (value <= 0) continue;
    if (n > 0 && vip_config::getVIPPrivils(n - 1).value(field) == value) continue;
    out.push_back({vip_config::PrivilsExplain[field], std::to_string(value)});
  }
  return out;
}

std::string payQuestion(int price) {
  return "即将跳转到充值界面\n\n 需支付 RMB " + std::to_string(price) + " 元";
}

std::string depositExt() {
  // Every value comes from outside (the zone list, the settings, the channel): the writer
  // quotes them, so none can change the record's shape.
  Json iport = data_manager::gCurrentZone.is_object()
                   ? data_manager::gCurrentZone.value("iport", Json(""))
                   : Json("");
  Json pfUID =
      data_manager::gRuntimeConfig.PFUid.is_null() ? Json("") : data_manager::gRuntimeConfig.PFUid;
  Json ext = Json::object();
  ext["iport"] = iport.is_null() ? Json("") : iport;
  ext["notifyURL"] = global_config::DP_CALLBACK_URL;
  ext["pfUID"] = pfUID;
  return common_tools::JSON.encode(ext);
}

void getLayout(const engine::NodePtr& parent, int index) {
  if (isOpen()) return;
  auto& s = PS();
  s = PayState{};
  auto root = std::dynamic_pointer_cast<engine::Layout>(
      engine::LayoutReader::load("UI/Chongzhi/Chongzhi.ExportJson"));
  if (!root) throw engine::Error("UI/Chongzhi/Chongzhi.ExportJson: the root is not a panel");
  s.root = engine::WeakRef(root);
  s.window = engine::findWidget<engine::Layout>(root.get(), "pal_window");
  s.pay = engine::findWidget<engine::Layout>(root.get(), "pal_pay");
  s.list = engine::findWidget<engine::ListView>(s.pay.get(), "list");
  s.show = engine::findWidget<engine::Layout>(root.get(), "pal_show");
  auto img1 = engine::findWidget<engine::ImageView>(s.show.get(), "img1");
  s.vipBadge = engine::findWidget<engine::ImageView>(img1.get(), "img_vip");
  s.explain = engine::findWidget<engine::Layout>(s.show.get(), "pal_explain");
  s.left = engine::findWidget<engine::Button>(root.get(), "btn_left");
  s.right = engine::findWidget<engine::Button>(root.get(), "btn_right");
  s.prog = engine::findWidget<engine::Layout>(root.get(), "pal_prog");
  s.badge2 = engine::findWidget<engine::ImageView>(s.prog.get(), "img2");
  s.badge3 = engine::findWidget<engine::ImageView>(s.prog.get(), "img3");
  auto barBack = engine::findWidget<engine::ImageView>(s.prog.get(), "img_bar");
  s.bar = engine::findWidget<engine::LoadingBar>(barBack.get(), "pro_bar");
  s.toPay = engine::findWidget<engine::Text>(s.prog.get(), "txt_topay");
  s.toPayAfter = engine::findWidget<engine::Text>(s.prog.get(), "txt_post");
  s.barText = engine::findWidget<engine::Text>(s.prog.get(), "txt_bar");
  s.has = engine::findWidget<engine::ImageView>(root.get(), "img_has");
  s.tabPay = engine::findWidget<engine::Button>(root.get(), "btn_chongzhi");
  s.tabVip = engine::findWidget<engine::Button>(root.get(), "btn_tequan");
  auto closeButton = engine::findWidget<engine::Button>(root.get(), "btn_close");
  s.toPay->setTextColor(engine::Color4B(wt::color("yuanbao")));

  // The tabs' titles, once per opening.
  auto payTitle = engine::findWidget<engine::Text>(s.pay.get(), "txt_title");
  payTitle->setString(kPayTitle);
  engine::findWidget<engine::Text>(s.pay.get(), "txt_rate")->setString(kRate);
  engine::findWidget<engine::Text>(s.show.get(), "txt_title")->setString(kVipTitle);

  root->setTouchEnabled(true);
  wt::onTouchUp(s.window, [] {});
  wt::onTouchUp(closeButton, [] { close(); });
  wt::onTouchUp(s.tabPay, [] {
    if (PS().tab != kPayTab) payShowRechargeTab();
  });
  wt::onTouchUp(s.tabVip, [] {
    if (PS().tab != kVipTab) payShowVipTab();
  });
  wt::onTouchUp(s.left, [] { payStep(-1); });
  wt::onTouchUp(s.right, [] { payStep(1); });
  data_manager::addListener(data_manager::DE.DepositOK, kPayDepositId,
                            [](const common::EventArgs&) {
                              if (isOpen()) payDrawProgress();
                            });
  parent->addChild(root, 10);
  if (index == kPayTab) {
    payShowRechargeTab();
  } else {
    payShowVipTab();
  }
  game_tools::animationOpen(s.window);
  s.handle = iUImgr::open([] { close(); });
}

bool isOpen() {
  return PS().root.alive();
}

void close() {
  auto& s = PS();
  data_manager::removeListener(data_manager::DE.DepositOK, kPayDepositId);
  if (s.handle) iUImgr::release(s.handle);
  if (auto root = s.root.lock()) root->removeFromParent();
  s = PayState{};
}

screen_registry::OverlayPtr module() {
  static const screen_registry::OverlayPtr pay = std::make_shared<CPayOverlay>();
  return pay;
}

namespace testing {
engine::WidgetPtr root() {
  return PS().root.lockAs<engine::Widget>();
}
int shownTab() {
  return PS().tab;
}
std::optional<int> viewedLevel() {
  return PS().viewed;
}
std::shared_ptr<engine::ListView> payList() {
  return PS().list;
}
std::shared_ptr<engine::Layout> explain() {
  return PS().explain;
}
std::shared_ptr<engine::Layout> progressPanel() {
  return PS().prog;
}
std::shared_ptr<engine::ImageView> reachedImage() {
  return PS().has;
}
std::shared_ptr<engine::LoadingBar> bar() {
  return PS().bar;
}
std::shared_ptr<engine::Text> stillToPayLabel() {
  return PS().toPay;
}
std::shared_ptr<engine::Text> barLabel() {
  return PS().barText;
}
std::shared_ptr<engine::Button> button(const std::string& name) {
  auto& s = PS();
  if (name == "btn_left") return s.left;
  if (name == "btn_right") return s.right;
  if (name == "btn_chongzhi") return s.tabPay;
  if (name == "btn_tequan") return s.tabVip;
  auto root = s.root.lock();
  return root ? std::dynamic_pointer_cast<engine::Button>(engine::findNodeByName(root.get(), name))
              : nullptr;
}
void reset() {
  close();
}
}  // namespace testing

}  // namespace mPay
