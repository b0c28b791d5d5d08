#include "army/uStore.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "army/prop_detail.h"
#include "common/event.h"
#include "common/global.h"
#include "config/res_config.h"
#include "config/shop_config.h"
#include "config/vip_config.h"
#include "data/data_manager_login.h"
#include "data/local_data.h"
#include "data/user.h"
#include "engine/layout_reader.h"
#include "engine/weak_ref.h"
#include "modules/vipshop_data.h"
#include "widgets/border.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace uStore {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using prop_config::PropPtr;
using res_config::UIID;

struct StoreState {
  engine::WeakRef layer;
  engine::WidgetPtr self;
  std::shared_ptr<engine::ListView> list;
  std::shared_ptr<engine::Button> buy, tab1, tab2;
  std::shared_ptr<engine::ImageView> back;
  std::shared_ptr<engine::Layout> jifen, det, detBody;
  std::shared_ptr<engine::Text> points;
  std::vector<PropPtr> ingot, point;
  int tab = 0;  // none until a tab opens
  int openedOn = kIngotTab;
  bool tabChosen = false;  // the player picked a tab since the opening
  engine::WeakRef selected;
  std::optional<int> shownPid;  // the item the detail shows
  int running = 0;
  std::uint64_t opening = 0;
};
StoreState& SS() {
  static StoreState s;
  return s;
}

// Where the detail panel puts its parts (points inside pal_det).
constexpr engine::Vec2 kStoreTileAt{20, 76};
constexpr float kStoreTextX = 200;
constexpr float kStoreDescWidth = 270;
constexpr engine::Vec2 kStoreCapAt{20, 40};
constexpr engine::Vec2 kStoreVipAt{400, 40};

bool storeOpen(std::uint64_t opening) {
  return SS().self && SS().opening == opening;
}

// The daily cap of a capped item at a privilege row; none for other items.
std::optional<int> storeCapOf(int pid, const vip_config::VIPPrivilsRow& row) {
  if (pid == vip_config::PidGJLCB) return row.DailyBuyGJLCB;
  if (pid == vip_config::PidSBJYS) return row.DailyBuySBJYS;
  if (pid == vip_config::PidSCL) return row.DailyBuySCL;
  if (pid == vip_config::PidTFL) return row.DailyBuyTFL;
  return std::nullopt;
}

std::optional<double> storeBoughtToday(int pid, const data_manager::VIPPrivils& privils) {
  if (pid == vip_config::PidGJLCB) return privils.getCurrBuyGJLCB();
  if (pid == vip_config::PidSBJYS) return privils.getCurrBuySBJYS();
  if (pid == vip_config::PidSCL) return privils.getCurrBuySCL();
  if (pid == vip_config::PidTFL) return privils.getCurrBuyTFL();
  return std::nullopt;
}

void storeShowNothing() {
  auto& s = SS();
  s.shownPid.reset();
  prop_detail::showNothingChosen(*s.det, *s.detBody);
  s.buy->setEnabled(false);
}

void storeAddLine(const std::string& text) {
  auto line = wt::text(text, "DH", 22, wt::color("green"));
  line->setName("txt_cap");
  line->setAnchorPoint({0, 0.5f});
  line->setPosition(kStoreCapAt);
  SS().detBody->addChild(line, 3);
}

void storeShowDetail(const PropPtr& prop) {
  auto& s = SS();
  auto user = getCurrentUserData();
  s.detBody->removeAllChildren();
  s.shownPid = prop->pid;
  engine::Size size = s.detBody->getContentSize();

  // The big tile without its cell, the name beside it in its quality's colour.
  prop_detail::addTileAndName(*s.detBody, prop, false, kStoreTileAt,
                              {kStoreTextX, size.height - 26});

  const bool ingots = prop->priceUnit == shop_config::PU.Ingot;
  auto icon = wt::image(wt::res(ingots ? "ComYuanbao" : "ComJifen"));
  icon->setScale(0.6f);
  icon->setPosition(kStoreTextX + 18, size.height - 62);
  s.detBody->addChild(icon, 3);
  auto price = wt::bmText(game_tools::formatNumber(prop->price), ingots ? "Yuanbao" : "Tongban");
  price->setName("txt_price");
  price->setAnchorPoint({0, 0.5f});
  price->setPosition(kStoreTextX + 44, size.height - 62);
  s.detBody->addChild(price, 3);
  prop_detail::addDescription(*s.det, *s.detBody, *prop, {kStoreTextX, size.height - 86},
                              kStoreDescWidth);

  const int vip = user ? user->getVIPLevel() : 0;
  std::optional<double> today;
  if (user) today = storeBoughtToday(prop->pid, user->getVIPPrivils());
  CapLine cap = capLine(*prop, vip, today);
  if (cap.text) storeAddLine(*cap.text);
  s.buy->setEnabled(cap.canBuy);
  if (cap.showVipButton) {
    auto vipButton = wt::button(wt::res("BtnVip"), wt::res("BtnVipT"));
    vipButton->setName("btn_vip");
    vipButton->setScale(0.7f);
    vipButton->setPosition(kStoreVipAt);
    s.detBody->addChild(vipButton, 4);
    wt::onTouchUp(vipButton,
                  [] { gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, UIID.pay, kPointTab); });
  }
  if (cap.askLeft) {
    const std::uint64_t opening = s.opening;
    const int pid = prop->pid;
    vipshop_data::getTodayLeftCount(
        [opening, pid, vip](int status, const vipshop_data::Counts& left) {
          auto& st = SS();
          if (status != 0 || !storeOpen(opening) || st.shownPid != pid) return;
          auto it = left.find(pid);
          if (it == left.end()) return;
          storeAddLine(leftLine(vip, it->second));
          if (it->second < 1) st.buy->setEnabled(false);
        });
  }
}

void storeClearSelection() {
  auto& s = SS();
  if (auto old = s.selected.lockAs<engine::Widget>()) prop_detail::markTile(old, false);
  s.selected.reset();
}

void storeOnCell(const engine::WidgetPtr& sender, engine::Widget::TouchEventType type) {
  if (event::phase(type) != event::EventType::up) return;
  auto& s = SS();
  PropPtr prop = prop_detail::propOf(sender);
  if (!prop) return;
  s.running = 0;
  if (s.selected.lock() == sender) {
    storeClearSelection();
    storeShowNothing();
    return;
  }
  storeClearSelection();
  prop_detail::markTile(sender, true);
  s.selected = engine::WeakRef(sender);
  storeShowDetail(prop);
}

void storeFill(int tab) {
  auto& s = SS();
  storeClearSelection();
  storeShowNothing();
  const auto& rows = tab == kPointTab ? s.point : s.ingot;
  game_tools::setListDataForProp(
      s.list, rows, kMinRows, kRowHeight, kTileOffset,
      [](const PropPtr& p) { return items::getStorePropItem(p); }, storeOnCell);
}

void storeLookOfTabs() {
  auto& s = SS();
  const bool points = s.tab == kPointTab;
  s.tab1->loadTextureNormal(points ? "Image/Army/tab.png" : "Image/Army/tab_s.png");
  s.tab2->loadTextureNormal(points ? "Image/Army/tab_s.png" : "Image/Army/tab.png");
  s.buy->loadTextures(wt::res(points ? "BtnDH" : "BtnBuy"), wt::res(points ? "BtnDHT" : "BtnBuyT"),
                      "");
  s.back->setFlippedX(points);
  s.jifen->setVisible(points);
}

void storeSelectTab(int tab) {
  auto& s = SS();
  if (s.tab == tab) return;
  s.tab = tab;
  storeLookOfTabs();
  storeFill(tab);
}

void storeShowPoints() {
  auto& s = SS();
  auto user = getCurrentUserData();
  s.points->setString("积分: " + game_config::formatNumber(user ? user->userNumOr("point", 0) : 0));
}

void storeRequestPoints() {
  const std::uint64_t opening = SS().opening;
  vipshop_data::getPointShopPropsList([opening](int, std::vector<PropPtr> list) {
    // A failure gives an empty list, shown like any other.
    if (!storeOpen(opening)) return;
    auto& s = SS();
    s.point = pointRows(std::move(list));
    if (s.openedOn == kPointTab && !s.tabChosen) storeSelectTab(kPointTab);
  });
}

void storeOnBought(const PropPtr& prop, std::uint64_t opening, int status) {
  global::loadingComplete();
  if (status != 0) {
    game_tools::showError(status);
    return;
  }
  const std::string name = prop->config ? prop->config->name : "";
  gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
  if (!storeOpen(opening)) {
    items::showTips(boughtTip(name, 1));
    return;
  }
  auto& s = SS();
  ++s.running;
  items::showTips(boughtTip(name, s.running));
  if (prop->priceUnit == shop_config::PU.Point) storeShowPoints();
  auto tile = s.selected.lockAs<engine::Widget>();
  if (tile) game_tools::propToBag({tile});
  PropPtr shown = prop_detail::propOf(tile);
  if (shown && shown->pid == prop->pid) storeShowDetail(shown);
}

void storeBuy(const PropPtr& prop) {
  auto user = getCurrentUserData();
  if (!user) return;
  const std::uint64_t opening = SS().opening;
  global::loading();
  auto done = [prop, opening](int status) { storeOnBought(prop, opening, status); };
  if (prop->priceUnit == shop_config::PU.Point) {
    user->buyPointProp(prop->pid, 1, done);
  } else {
    user->buyNormalProp(prop->pid, 1, done);
  }
}

void storeOnBuy() {
  auto& s = SS();
  PropPtr prop = prop_detail::propOf(s.selected.lockAs<engine::Widget>());
  if (!prop) return;
  if (auto refusal = game_tools::checkMoney(*prop)) {
    if (prop->priceUnit == shop_config::PU.Ingot) {
      items::showChongzhiBox();
    } else if (prop->priceUnit == shop_config::PU.Point) {
      items::showTips(kNoPoints);
    } else {
      items::showTips(*refusal);
    }
    return;
  }
  const auto& ST = local_data::ST;
  const char* key = prop->priceUnit == shop_config::PU.Point ? ST.XIAOFEI_BUY2 : ST.XIAOFEI_BUY1;
  if (local_data::isEnabled(key)) {
    auto question = items::spendingQuestion(key, prop->price);
    items::showConfirMBox(
        question.title, question.text, [prop] { storeBuy(prop); }, key);
  } else {
    storeBuy(prop);
  }
}

class CStoreScreen : public screen_registry::CScreenModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs& args) override {
    uStore::getLayout(parent, args.getOr<int>(0, kIngotTab));
  }
  void release() override { uStore::release(); }
};

}  // namespace

std::vector<PropPtr> ingotRows() {
  std::vector<PropPtr> hot, plain, vip;
  const auto& catalogue = shop_config::getNormalProps();
  for (const auto& item : catalogue) {
    if (!item) continue;
    auto row = item->clone();
    if (auto level = vipshop_data::getPropVipLevel(row->pid)) {
      row->vipLevel = *level;
      vip.push_back(row);
    } else if (std::find(std::begin(kHotList), std::end(kHotList), row->pid) ==
               std::end(kHotList)) {
      plain.push_back(row);
    }
  }
  long long place = 0;
  for (int pid : kHotList) {
    ++place;
    for (const auto& item : catalogue) {
      if (!item || item->pid != pid || vipshop_data::getPropVipLevel(pid)) continue;
      auto row = item->clone();
      row->isHot = place;
      hot.push_back(row);
    }
  }
  auto byId = [](const PropPtr& a, const PropPtr& b) { return a->pid < b->pid; };
  std::stable_sort(plain.begin(), plain.end(), byId);
  std::stable_sort(vip.begin(), vip.end(), byId);
  std::stable_sort(vip.begin(), vip.end(),
                   [](const PropPtr& a, const PropPtr& b) { return *a->vipLevel < *b->vipLevel; });
  hot.insert(hot.end(), plain.begin(), plain.end());
  hot.insert(hot.end(), vip.begin(), vip.end());
  return hot;
}

std::vector<PropPtr> pointRows(std::vector<PropPtr> list) {
  std::vector<PropPtr> out;
  for (auto& p : list) {
    if (!p) continue;
    p->priceUnit = shop_config::PU.Point;
    out.push_back(std::move(p));
  }
  auto quality = [](const PropPtr& p) { return p->config ? p->config->pz : 0; };
  std::stable_sort(out.begin(), out.end(),
                   [&](const PropPtr& a, const PropPtr& b) { return quality(a) > quality(b); });
  return out;
}

CapLine capLine(const prop_config::CProp& prop, int vip, std::optional<double> today) {
  CapLine out;
  if (auto cap = storeCapOf(prop.pid, vip_config::getVIPPrivils(vip))) {
    out.showVipButton = true;
    if (!today) return out;
    // A count above the cap (the server's) shows none left rather than a negative count.
    double left = std::max(0.0, *cap - *today);
    out.text =
        "VIP " + std::to_string(vip) + " 今日还可购买 " + game_config::formatNumber(left) + " 次";
    out.canBuy = left >= 1;
    return out;
  }
  if (auto need = vipshop_data::getPropVipLevel(prop.pid)) {
    out.showVipButton = true;
    if (vip < *need) {
      out.text = "VIP等级达到 " + std::to_string(*need) + " 可购买";
      out.canBuy = false;
    } else {
      out.askLeft = true;
    }
  }
  return out;
}

std::string leftLine(int vip, long long left) {
  return "VIP " + std::to_string(vip) + " 今日还可购买 " + std::to_string(left) + " 次";
}

std::string boughtTip(const std::string& name, int runningCount) {
  std::string tip = "购买成功 " + name + "x 1";
  if (runningCount >= 2) tip += "\n(本次累计购买" + std::to_string(runningCount) + ")";
  return tip;
}

void getLayout(const engine::NodePtr& parent, int index) {
  auto& s = SS();
  auto user = getCurrentUserData();
  ++s.opening;
  s.layer = parent;
  s.tab = 0;
  s.tabChosen = false;
  s.running = 0;
  s.openedOn = index == kPointTab ? kPointTab : kIngotTab;
  auto frame = border::getBorder(wt::res("TitleStore"));
  s.self = engine::LayoutReader::load("UI/Store/Store.ExportJson");
  frame->addChild(s.self, 1);
  parent->addChild(frame);
  s.tab1 = engine::findWidget<engine::Button>(s.self.get(), "fenlei_1");
  s.tab2 = engine::findWidget<engine::Button>(s.self.get(), "fenlei_2");
  s.list = engine::findWidget<engine::ListView>(s.self.get(), "list");
  s.buy = engine::findWidget<engine::Button>(s.self.get(), "btn_buy");
  s.back = engine::findWidget<engine::ImageView>(s.self.get(), "img_bg");
  s.jifen = engine::findWidget<engine::Layout>(s.self.get(), "pal_jifen");
  s.det = engine::findWidget<engine::Layout>(s.self.get(), "pal_det");
  s.back->loadTexture(wt::res("BackStore"));

  s.detBody = prop_detail::addBody(*s.det);

  s.buy->setEnabled(false);
  engine::Size strip = s.jifen->getContentSize();
  auto icon = wt::image(wt::res("ComJifen"));
  icon->setScale(0.6f);
  icon->setPosition(30, strip.height / 2);
  s.jifen->addChild(icon, 1);
  s.points = wt::text("", "DH", 24, wt::color("yellow"));
  s.points->setName("txt_points");
  s.points->setAnchorPoint({0, 0.5f});
  s.points->setPosition(56, strip.height / 2);
  s.jifen->addChild(s.points, 1);
  storeShowPoints();
  if (!user || user->getVIPLevel() < vip_config::MAX_VIP_LEVEL) {
    auto tip = wt::text(kPointsTip, "DH", 18, wt::color("huibai"));
    tip->setName("txt_tip");
    tip->setAnchorPoint({1, 0.5f});
    tip->setPosition(strip.width - 10, strip.height / 2);
    s.jifen->addChild(tip, 1);
  }
  s.jifen->setVisible(false);

  wt::onTouchUp(s.tab1, [] {
    SS().tabChosen = true;
    storeSelectTab(kIngotTab);
  });
  wt::onTouchUp(s.tab2, [] {
    SS().tabChosen = true;
    storeSelectTab(kPointTab);
  });
  wt::onTouchUp(s.buy, storeOnBuy);

  s.ingot = ingotRows();
  s.point.clear();
  storeShowNothing();
  storeRequestPoints();
  if (s.openedOn == kIngotTab) storeSelectTab(kIngotTab);
}

void release() {
  auto& s = SS();
  if (auto layer = s.layer.lock()) layer->removeAllChildren();
  auto opening = s.opening + 1;
  s = StoreState{};
  s.opening = opening;
}

screen_registry::ScreenPtr module() {
  static const screen_registry::ScreenPtr store = std::make_shared<CStoreScreen>();
  return store;
}

namespace testing {
engine::WidgetPtr root() {
  return SS().self;
}
int currentTab() {
  return SS().tab;
}
int runningCount() {
  return SS().running;
}
std::shared_ptr<engine::ListView> list() {
  return SS().list;
}
std::shared_ptr<engine::Button> buyButton() {
  return SS().buy;
}
std::shared_ptr<engine::Button> tab(int index) {
  return index == kPointTab ? SS().tab2 : SS().tab1;
}
std::shared_ptr<engine::Layout> detail() {
  return SS().detBody;
}
std::shared_ptr<engine::Layout> pointsPanel() {
  return SS().jifen;
}
std::shared_ptr<engine::ImageView> background() {
  return SS().back;
}
engine::WidgetPtr selected() {
  return SS().selected.lockAs<engine::Widget>();
}
engine::WidgetPtr cell(const std::string& name) {
  return prop_detail::builtCell(SS().list, name);
}
const std::vector<PropPtr>& rows(int tab) {
  return tab == kPointTab ? SS().point : SS().ingot;
}
void showRows(int tab, std::vector<PropPtr> rows) {
  auto& s = SS();
  (tab == kPointTab ? s.point : s.ingot) = std::move(rows);
  s.tab = tab;
  storeLookOfTabs();
  storeFill(tab);
}
void reset() {
  release();
  SS() = StoreState{};
}
}  // namespace testing

}  // namespace uStore
