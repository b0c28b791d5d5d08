#include "activities/smsd_ui.h"

#include <algorithm>
#include <any>
#include <functional>
#include <utility>

#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/res_config.h"
#include "config/shop_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/local_data.h"
#include "data/user.h"
#include "engine/action.h"
#include "engine/armature.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/weak_ref.h"
#include "widgets/border.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace smsd_ui {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using prop_config::PropPtr;

constexpr double kSmsdFlipStep = 0.1;
constexpr double kSmsdTurn = 0.2;
// The still sold-out stamp's name, as the store tile names its own.
const std::string kSmsdSoldStamp = "img_sold";

struct SmsdState {
  // The run's.
  std::optional<std::vector<PropPtr>> stock;
  std::optional<common_tools::DateRecord> nextRefresh;
  std::optional<std::int64_t> seconds;
  bool outstanding = false;
  bool fetched = false;   // a fetch succeeded
  bool inFlight = false;  // a fetch waits for its reply
  bool counting = false;
  // The screen's, from getLayout to release.
  engine::WeakRef layer;
  engine::WidgetPtr self;
  std::shared_ptr<engine::ListView> list;
  std::shared_ptr<engine::Button> refresh;
  std::shared_ptr<engine::Text> timeLine, allowLine;
  std::shared_ptr<engine::TextBMFont> price;
  // What the grid's cells are built from: rows built later take what it holds then.
  std::shared_ptr<std::vector<PropPtr>> shown;
  std::uint64_t opening = 0;
};
SmsdState& SMS() {
  static SmsdState s;
  return s;
}

const char kSmsdOwner = 0;
const common::ListenerId kSmsdTimerId(&kSmsdOwner, "smsd_ui.SYS_TIMER");
const common::ListenerId kSmsdScreenId(&kSmsdOwner, "smsd_ui.screen");

bool smsdIsOpen() {
  return static_cast<bool>(SMS().self);
}
bool smsdStillOpen(std::uint64_t opening) {
  return smsdIsOpen() && SMS().opening == opening;
}

long long smsdUsedToday() {
  auto user = getCurrentUserData();
  if (!user) return 0;
  auto used = common_tools::readWhole<long long>(
      common_tools::Json(user->getVIPPrivils().getCurrMSRefresh().value_or(0)));
  return used.value_or(0);
}
long long smsdLeftToday() {
  auto user = getCurrentUserData();
  return user ? refreshesLeft(user->getVIPPrivils()->DailyMSRefresh, smsdUsedToday()) : 0;
}

void smsdSetRefreshable(bool on) {
  auto& b = SMS().refresh;
  if (!b) return;
  b->setTouchEnabled(on);
  b->setBright(on);
}

void smsdTakeTime(const std::optional<common_tools::DateRecord>& next) {
  auto& s = SMS();
  if (!next) return;
  s.nextRefresh = next;
  s.seconds = common_tools::dbTimeToEpoch(*next) - common_tools::serverSeconds();
}

void smsdShowTimeAndCounters() {
  auto& s = SMS();
  if (s.nextRefresh)
    s.seconds = common_tools::dbTimeToEpoch(*s.nextRefresh) - common_tools::serverSeconds();
  if (!smsdIsOpen()) return;
  s.timeLine->setString(s.seconds ? countdownLine(*s.seconds) : "");
  s.allowLine->setString(allowanceLine(smsdLeftToday()));
  s.price->setString(std::to_string(refreshPrice(smsdUsedToday())));
  const std::uint64_t opening = s.opening;
  // The button comes back late and never goes off here.
  s.self->scheduleOnce(
      [opening] {
        if (smsdStillOpen(opening) && smsdLeftToday() > 0) smsdSetRefreshable(true);
      },
      kLateEnable);
}

void smsdOnCell(const engine::WidgetPtr& sender, engine::Widget::TouchEventType type);

// A cell's item as the grid's tiles carry it.
PropPtr smsdItemOf(const engine::WidgetPtr& cell) {
  auto* item = cell ? cell->fieldAs<PropPtr>("object") : nullptr;
  return item ? *item : nullptr;
}

engine::WidgetPtr smsdCellAt(std::size_t place) {
  auto& s = SMS();
  if (!s.list) return nullptr;
  const std::string name = "cell" + std::to_string(place);
  return std::dynamic_pointer_cast<engine::Widget>(engine::findNodeByName(s.list.get(), name));
}

// The grid's cell background and its touch, as every cell of the grid has them.
void smsdDressCell(const engine::WidgetPtr& cell, std::size_t place) {
  cell->addTouchEventListener(smsdOnCell);
  cell->setTouchEnabled(true);
  cell->setName("cell" + std::to_string(place));
  if (auto* panel = dynamic_cast<engine::Layout*>(cell.get())) {
    panel->setBackGroundImageMode(engine::Layout::BackGroundImageMode::CENTRE);
    panel->setBackGroundImage(wt::res("ComItemCell"));
  }
}

void smsdFillGrid() {
  auto& s = SMS();
  if (!smsdIsOpen()) return;
  s.shown = std::make_shared<std::vector<PropPtr>>(s.stock ? *s.stock : std::vector<PropPtr>{});
  auto shown = s.shown;
  game_tools::detail::fillGrid(
      s.list,
      {kPerRow,
       {kCellStep * kPerRow - 8, kRowHeight},
       kCellStep,
       kTileOffset,
       {158, 158},
       "ComItemCell"},
      shown->size(), kMinRows,
      [shown](std::size_t i) -> engine::WidgetPtr {
        return i < shown->size() ? items::getStorePropItem((*shown)[i]) : nullptr;
      },
      smsdOnCell,
      [shown](std::size_t first, std::size_t n) {
        return std::any(std::vector<PropPtr>(shown->begin() + static_cast<long>(first),
                                             shown->begin() + static_cast<long>(first + n)));
      });
}

// Cell k turns edge-on, a new tile of the new stock takes its place and turns face-on.
void smsdFlip(const std::vector<PropPtr>& fresh) {
  auto& s = SMS();
  if (!s.shown || fresh.size() != s.shown->size()) return smsdFillGrid();
  *s.shown = fresh;
  const std::uint64_t opening = s.opening;
  for (std::size_t k = 1; k <= fresh.size(); ++k) {
    auto cell = smsdCellAt(k);
    if (!cell) continue;  // its row was never built: it builds from the new stock
    engine::WeakRef weak(cell);
    PropPtr item = fresh[k - 1];
    auto putNew = [weak, item, k, opening] {
      auto old = weak.lockAs<engine::Widget>();
      if (!old || !old->getParent() || !smsdStillOpen(opening)) return;
      auto tile = items::getStorePropItem(item);
      if (!tile) return;
      old->setName("");
      smsdDressCell(tile, k);
      tile->setPosition(old->getPosition());
      old->getParent()->addChild(tile, old->getLocalZOrder());
      tile->runAction(engine::TurnY::create(kSmsdTurn, 270, 360));
    };
    cell->runAction(
        engine::Sequence::create({engine::DelayTime::create(kSmsdFlipStep * static_cast<double>(k)),
                                  engine::TurnY::create(kSmsdTurn, 0, 90),
                                  engine::CallFunc::create(putNew), engine::RemoveSelf::create()}));
  }
}

// Puts the sold-out mark on a cell (the stamp animation or the still stamp) and clears its
// count, while the cell and its screen stand.
void smsdStamp(const engine::WeakRef& weak, std::uint64_t opening, bool animated) {
  auto cell = weak.lockAs<engine::Widget>();
  if (!cell || !smsdStillOpen(opening)) return;
  if (animated) {
    const auto& cfg = res_config::ARMATURE["SMSDSQ"];
    auto stamp = scene_tools::createArmatureNode({cfg.Path, cfg.Node});
    if (stamp) {
      stamp->setName("arm_sold");
      stamp->setScale(0.8f);
      stamp->setPosition(108, 79);
      cell->addChild(stamp, 7);
      stamp->playDefault();
    }
  } else if (!engine::findNodeByName(cell.get(), kSmsdSoldStamp)) {
    auto stamp = wt::image(wt::res("ComShouqing"));
    stamp->setName(kSmsdSoldStamp);
    stamp->setPosition(118, 79);
    cell->addChild(stamp, 7);
  }
  if (auto* num = cell->fieldAs<std::shared_ptr<engine::TextBMFont>>(items::kTxtNum))
    if (*num) (*num)->setString("");
}

void smsdBuy(const engine::WeakRef& cell, const PropPtr& item) {
  auto user = getCurrentUserData();
  if (!user || !item) return;
  if (auto refusal = game_tools::checkMoney(*item)) {
    items::showTips(*refusal);
    return;
  }
  global::loading();
  const std::uint64_t opening = SMS().opening;
  user->buyMysteriousProp(item->pid, 1, [cell, item, opening](int status) {
    auto soldOut = [&] {
      item->bought = true;
      item->count = 0;
    };
    if (status == 0) {
      items::showTips(kBought);
      gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
      soldOut();
      auto tile = cell.lockAs<engine::Widget>();
      if (tile && smsdStillOpen(opening))
        game_tools::propToBag({tile}, std::nullopt, false,
                              [cell, opening] { smsdStamp(cell, opening, true); });
    } else if (status == data_manager::RT.ENoSales) {
      items::showTips(kSoldAlready);
      soldOut();
      smsdStamp(cell, opening, false);
    } else {
      game_tools::showError(status);
    }
    global::loadingComplete();
  });
}

void smsdOpenDetail(const engine::WidgetPtr& cell) {
  PropPtr item = smsdItemOf(cell);
  if (!item) return;
  if (item->bought) return items::showProp(item);
  engine::WeakRef weak(cell);
  items::showProp(item, [weak, item] { smsdBuy(weak, item); });
}

void smsdOnCell(const engine::WidgetPtr& sender, engine::Widget::TouchEventType type) {
  if (event::phase(type) != event::EventType::up) return;
  smsdOpenDetail(sender);
}

// Fetches the stock; on success the open screen shows it (grid, time and counters) and then
// `followUp` runs.
void smsdFetch(std::function<void()> followUp = {}) {
  auto& s = SMS();
  auto user = getCurrentUserData();
  if (!user) return;
  s.outstanding = true;
  s.inFlight = true;
  // Only a fetch the player watches raises the overlay, and a fetch ends only its own.
  const bool overlay = smsdIsOpen();
  if (overlay) {
    global::loading();
    smsdSetRefreshable(false);
    s.timeLine->setString(kRefreshing);
  }
  user->getMysteriousProps(true, [overlay, followUp = std::move(followUp)](
                                     int status, const data_manager::CUser::MysteriousData& data) {
    auto& st = SMS();
    st.inFlight = false;
    if (status == 0) {
      if (data.goods) st.stock = *data.goods;
      smsdTakeTime(data.nextRefresh);
      st.fetched = true;
      st.outstanding = false;
      if (smsdIsOpen()) {
        smsdFillGrid();
        smsdShowTimeAndCounters();
      }
      if (followUp) followUp();
    } else {
      game_tools::showError(status);
    }
    if (overlay) global::loadingComplete();
  });
}

void smsdOnTick(const common::EventArgs&) {
  auto& s = SMS();
  // No next refresh time: no countdown, and so no fetch.
  if (s.outstanding || !s.fetched || !s.seconds) return;
  --*s.seconds;
  if (!smsdIsOpen()) return;
  if (*s.seconds > 0) {
    s.timeLine->setString(countdownLine(*s.seconds));
  } else {
    smsdFetch();
  }
}

void smsdPaidRefresh() {
  auto& s = SMS();
  auto user = getCurrentUserData();
  if (!user) return;
  s.outstanding = true;
  smsdSetRefreshable(false);
  if (s.timeLine) s.timeLine->setString(kRefreshing);
  global::loading();
  const std::uint64_t opening = s.opening;
  user->paidRefreshMSProps([opening](int status, const data_manager::CUser::MysteriousData& data) {
    auto& st = SMS();
    if (status == 0) {
      if (data.goods) st.stock = *data.goods;
      smsdTakeTime(data.nextRefresh);
      if (smsdStillOpen(opening)) {
        if (data.goods) smsdFlip(*data.goods);
        smsdShowTimeAndCounters();
      }
      gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
    } else if (smsdStillOpen(opening)) {
      st.timeLine->setString(kFetchFailed);
    }
    st.outstanding = false;
    global::loadingComplete();
  });
}

void smsdOnRefresh() {
  auto user = getCurrentUserData();
  if (!user) return;
  const long long price = refreshPrice(smsdUsedToday());
  if (user->userNumOr("ingot", 0) < static_cast<double>(price)) return items::showChongzhiBox();
  const char* key = local_data::ST.XIAOFEI_SMSD_REF;
  if (!local_data::isEnabled(key)) return smsdPaidRefresh();
  auto question = items::spendingQuestion(key, price);
  items::showConfirMBox(question.title, question.text, smsdPaidRefresh, key);
}

// The screen's widgets and listeners go (the layer stays as it is).
void smsdForgetScreen() {
  auto& s = SMS();
  auto& bus = gUIEventMgr();
  for (auto e : {MT::DATA_REFRESH_COMPLETE, MT::SMSD_XUAN, MT::SMSD_BUY, MT::LOGOUT})
    bus.removeListener(e, kSmsdScreenId);
  s.layer.reset();
  s.self.reset();
  s.list.reset();
  s.refresh.reset();
  s.timeLine.reset();
  s.allowLine.reset();
  s.price.reset();
  s.shown.reset();
  ++s.opening;
}

// The three lines of the screen, in code: the countdown, the price, the allowance.
void smsdAddLines(engine::Widget& root) {
  auto& s = SMS();
  s.timeLine = wt::text("", "DH", 26, wt::color("huibai"));
  wt::outline(*s.timeLine, wt::color("brown"));
  s.timeLine->setName("txt_time");
  s.timeLine->setPosition(360, 1000);
  root.addChild(s.timeLine, 3);

  auto label = wt::text(kPriceLabel, "DH", 26, wt::color("huibai"));
  wt::outline(*label, wt::color("brown"));
  label->setName("txt_price_label");
  label->setAnchorPoint({1, 0.5f});
  label->setPosition(340, 330);
  root.addChild(label, 3);
  auto ingot = wt::image(wt::res("ComYuanbao"));
  ingot->setScale(0.8f);
  ingot->setName("img_ingot");
  ingot->setPosition(372, 330);
  root.addChild(ingot, 3);
  s.price = wt::bmText("", "Yuanbao");
  s.price->setName("txt_price");
  s.price->setAnchorPoint({0, 0.5f});
  s.price->setPosition(400, 330);
  root.addChild(s.price, 3);

  s.allowLine = wt::text("", "DH", 26, wt::color("huibai"));
  wt::outline(*s.allowLine, wt::color("brown"));
  s.allowLine->setName("txt_allowance");
  s.allowLine->setPosition(360, 280);
  root.addChild(s.allowLine, 3);
}

class CSmsdScreen : public screen_registry::CScreenModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs&) override {
    smsd_ui::getLayout(parent);
  }
  void release() override { smsd_ui::release(); }
  bool hasLoginCheck() const override { return true; }
  void loginCheck() override { smsd_ui::loginCheck(); }
};

}  // namespace

std::string countdownLine(std::int64_t seconds) {
  return "距离下次物品刷新时间  " +
         common_tools::formatUTCTime(std::max<std::int64_t>(0, seconds) % 86400);
}

std::string allowanceLine(long long left) {
  return "今日可手动刷新次数：" + std::to_string(left);
}

long long refreshesLeft(long long allowance, long long used) {
  return std::max(0LL, allowance - std::max(0LL, used));
}

long long refreshPrice(long long used) {
  return shop_config::msRefreshPrice(used);
}

bool redDotAt(std::int64_t seconds) {
  return seconds >= kFreshStock;
}

void getLayout(const engine::NodePtr& parent) {
  auto& s = SMS();
  if (smsdIsOpen()) smsdForgetScreen();
  ++s.opening;
  s.layer = parent;
  auto frame = border::getBorder(wt::res("TitleSMSD"), wt::res("BackSmsd"));
  s.self = engine::LayoutReader::load("UI/Huodong/Smsd_UI.ExportJson");
  frame->addChild(s.self, 1);
  parent->addChild(frame);
  s.refresh = engine::findWidget<engine::Button>(s.self.get(), "btn_shuaxin");
  s.list = engine::findWidget<engine::ListView>(s.self.get(), "lsv_smsd");
  // Bound first: binding makes the button touchable, and the counters decide.
  wt::onTouchUp(s.refresh, smsdOnRefresh);
  smsdAddLines(*s.self);
  if (smsdLeftToday() <= 0) smsdSetRefreshable(false);

  smsdFillGrid();
  if (s.stock) {
    smsdShowTimeAndCounters();
  } else if (!s.inFlight) {
    // Nothing fetched yet (the login's fetch failed or never ran): the screen asks itself.
    smsdFetch();
  }

  auto& bus = gUIEventMgr();
  bus.addListener(MT::DATA_REFRESH_COMPLETE, kSmsdScreenId,
                  [](const common::EventArgs&) { smsdShowTimeAndCounters(); });
  bus.addListener(MT::SMSD_XUAN, kSmsdScreenId, [](const common::EventArgs&) {
    if (auto first = smsdCellAt(1)) smsdOpenDetail(first);
  });
  bus.addListener(MT::SMSD_BUY, kSmsdScreenId, [](const common::EventArgs&) {
    if (auto first = smsdCellAt(1)) smsdBuy(engine::WeakRef(first), smsdItemOf(first));
  });
  // A logout takes the scene, and this screen with it, without a release.
  bus.addListener(MT::LOGOUT, kSmsdScreenId, [](const common::EventArgs&) { smsdForgetScreen(); });
}

void release() {
  auto layer = SMS().layer.lock();
  smsdForgetScreen();
  if (layer) layer->removeAllChildren();
}

void loginCheck() {
  smsdFetch([] {
    auto& s = SMS();
    if (s.seconds && redDotAt(*s.seconds))
      gUIEventMgr().dispatchEvent(MT::LOGIN_CHECK_NEW, res_config::UIID.smsd);
    gUIEventMgr().addListener(MT::SYS_TIMER, kSmsdTimerId, smsdOnTick);
    s.counting = true;
  });
}

screen_registry::ScreenPtr module() {
  static const screen_registry::ScreenPtr screen = std::make_shared<CSmsdScreen>();
  return screen;
}

namespace testing {
engine::WidgetPtr root() {
  return SMS().self;
}
std::shared_ptr<engine::ListView> list() {
  return SMS().list;
}
std::shared_ptr<engine::Button> refreshButton() {
  return SMS().refresh;
}
std::shared_ptr<engine::Text> timeLine() {
  return SMS().timeLine;
}
std::shared_ptr<engine::Text> allowanceLine() {
  return SMS().allowLine;
}
std::string priceText() {
  return SMS().price ? SMS().price->getString() : "";
}
engine::WidgetPtr cell(const std::string& name) {
  auto& s = SMS();
  return s.list
             ? std::dynamic_pointer_cast<engine::Widget>(engine::findNodeByName(s.list.get(), name))
             : nullptr;
}
const std::optional<std::vector<PropPtr>>& stock() {
  return SMS().stock;
}
std::optional<std::int64_t> seconds() {
  return SMS().seconds;
}
bool outstanding() {
  return SMS().outstanding;
}
bool counting() {
  return SMS().counting;
}
void setStock(std::vector<PropPtr> stock, std::optional<common_tools::DateRecord> next) {
  auto& s = SMS();
  s.stock = std::move(stock);
  smsdTakeTime(next);
  s.fetched = true;
  smsdFillGrid();
}
void reset() {
  gUIEventMgr().removeListener(MT::SYS_TIMER, kSmsdTimerId);
  release();
  auto opening = SMS().opening;
  SMS() = SmsdState{};
  SMS().opening = opening + 1;
}
}  // namespace testing

}  // namespace smsd_ui
