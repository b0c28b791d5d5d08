#include "army/uHotel.h"

#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/layout_reader.h"
#include "engine/weak_ref.h"
#include "widgets/border.h"
#include "widgets/cards.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/modal_frame.h"
#include "widgets/widget_tools.h"

namespace uHotel {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using game_config::JiangPtr;

constexpr engine::Size kHotelRow{680, 190};

struct HotelState {
  engine::WeakRef layer;
  engine::WidgetPtr self;
  std::shared_ptr<engine::ListView> list, chooseList;
  std::shared_ptr<engine::Layout> choose, chooseInner, jiesuan, jiesuanInner, jiesuanBody;
  std::shared_ptr<engine::Button> paiqian, cancel, guidui, close;
  std::shared_ptr<engine::Text> count, cap;
  std::vector<JiangPtr> workers;
  engine::WeakRef chosenCell;
  JiangPtr chosen;
  JiangPtr settling;  // the worker the settlement panel shows
  bool fetching = false;
  iUImgr::Handle chooseHandle = 0, jiesuanHandle = 0;
  std::uint64_t opening = 0;
};
HotelState& HS() {
  static HotelState s;
  return s;
}

const char kHotelOwner = 0;
const common::ListenerId kHotelTimerId(&kHotelOwner, "uHotel.SYS_TIMER");

bool hotelOpen(std::uint64_t opening) {
  return HS().self && HS().opening == opening;
}

std::int64_t hotelStartOf(const game_config::CJiangData& jiang) {
  const common_tools::Json* work = data_manager::workInfoOf(jiang);
  return work ? common_tools::dbTimeToEpoch(work->value("start_time", common_tools::Json())) : 0;
}

bool hotelStopped(const game_config::CJiangData& jiang) {
  const common_tools::Json* work = data_manager::workInfoOf(jiang);
  return work && work->value("stop", false);
}

double hotelNumber(const game_config::CJiangData& jiang, const char* key) {
  const common_tools::Json* work = data_manager::workInfoOf(jiang);
  if (!work) return 0;
  auto v = data_manager::readNumber(work->value(key, common_tools::Json()));
  return v ? *v : 0;
}

// A row that takes the pressed look while touched and acts on a release that did not drag.
void hotelPressable(const std::shared_ptr<engine::Layout>& row, std::function<void()> action) {
  row->setTouchEnabled(true);
  row->addTouchEventListener([action = std::move(action)](const engine::WidgetPtr& sender,
                                                          engine::Widget::TouchEventType type) {
    auto panel = std::dynamic_pointer_cast<engine::Layout>(sender);
    if (!panel) return;
    int phase = event::phase(type);
    if (phase == event::EventType::began) {
      panel->setBackGroundImage(wt::res("BorderDefaultSel"));
    } else if (phase == event::EventType::move) {
      if (scene_tools::checkMove(sender)) panel->setBackGroundImage(wt::res("BorderDefault"));
    } else {
      panel->setBackGroundImage(wt::res("BorderDefault"));
      if (phase == event::EventType::up && !scene_tools::checkMove(sender) && action) action();
    }
  });
}

void hotelOpenChooser();
void hotelOpenSettlement(const JiangPtr& worker);
void hotelFetch();

std::shared_ptr<engine::Layout> hotelExtraRowOf(ExtraRow kind) {
  auto row = wt::panel(kHotelRow, wt::res("BorderDefault"));
  if (kind == ExtraRow::Add) {
    row->setName("row_add");
    auto plus = wt::image(wt::res("ComImgAdd"));
    plus->setPosition(250, 95);
    row->addChild(plus, 1);
    auto dispatch = wt::image(wt::res("ComPaiqian"));
    dispatch->setPosition(330, 95);
    row->addChild(dispatch, 1);
    auto text = wt::text("派遣武将打工", "DH", 28, wt::color("huibai"));
    text->setAnchorPoint({0, 0.5f});
    text->setPosition(380, 95);
    row->addChild(text, 1);
    hotelPressable(row, hotelOpenChooser);
  } else {
    row->setName("row_vip");
    auto more = wt::image(wt::res("ComHotelMV"));
    more->setPosition(120, 95);
    row->addChild(more, 1);
    auto text = wt::text("VIP等级越高，可派遣打工武将越多。", "DH", 26, wt::color("huibai"));
    text->setAnchorPoint({0, 0.5f});
    text->setPosition(170, 95);
    row->addChild(text, 1);
  }
  return row;
}

void hotelBuildList() {
  auto& s = HS();
  auto user = getCurrentUserData();
  const int cap = user ? user->getVIPPrivils()->MaxWorkers : 0;
  s.list->removeAllItems();
  for (const auto& worker : s.workers) {
    auto row = std::dynamic_pointer_cast<engine::Layout>(items::getHotelItem(worker));
    if (!row) continue;
    JiangPtr w = worker;
    hotelPressable(row, [w] { hotelOpenSettlement(w); });
    s.list->pushBackCustomItem(row);
  }
  ExtraRow extra = extraRow(s.workers.size(), cap);
  if (extra != ExtraRow::None) s.list->pushBackCustomItem(hotelExtraRowOf(extra));
  s.list->doLayout();
  s.count->setString(std::to_string(s.workers.size()));
  s.cap->setString(std::to_string(cap));
}

void hotelFetch() {
  auto& s = HS();
  auto user = getCurrentUserData();
  if (!user) return;
  s.fetching = true;
  const std::uint64_t opening = s.opening;
  user->getUserWorkers(true, [opening](int status, std::vector<JiangPtr> workers) {
    if (!hotelOpen(opening)) return;
    auto& st = HS();
    st.fetching = false;
    if (status != 0) {
      game_tools::showError(status);
      return;
    }
    st.workers = std::move(workers);
    hotelBuildList();
  });
}

// The label of a worker's row: the row's field `txt_time`.
std::shared_ptr<engine::Text> hotelTimeLabel(std::size_t index) {
  auto row = HS().list->getItem(index);
  auto* label = row ? row->fieldAs<std::shared_ptr<engine::Text>>("txt_time") : nullptr;
  return label ? *label : nullptr;
}

void hotelOnTick(const common::EventArgs& a) {
  auto& s = HS();
  if (!s.self || s.fetching) return;
  const std::int64_t now = a.getOr<std::int64_t>(0, 0);
  bool reload = false;
  for (std::size_t i = 0; i < s.workers.size(); ++i) {
    const auto& worker = s.workers[i];
    if (!worker || hotelStopped(*worker)) continue;
    auto label = hotelTimeLabel(i);
    std::int64_t elapsed = now - hotelStartOf(*worker);
    switch (tickOf(elapsed)) {
      case Tick::Stop: {
        common_tools::Json work = *data_manager::workInfoOf(*worker);
        work["stop"] = true;
        data_manager::setWorkInfo(*worker, work);
        if (label) {
          label->setString(kStopped);
          label->setTextColor(engine::Color4B(wt::color("red")));
        }
        break;
      }
      case Tick::Reload:
        reload = true;
        break;
      case Tick::Show:
        if (label)
          label->setString(common_tools::formatUTCTime(std::max<std::int64_t>(0, elapsed)));
        break;
    }
  }
  if (reload) hotelFetch();
}

// ---- the chooser ----

void hotelCloseChooser() {
  auto& s = HS();
  if (!s.choose || !s.choose->isVisible()) return;
  s.chooseList->removeAllItems();
  s.choose->setVisible(false);
  iUImgr::release(s.chooseHandle);
  s.chooseHandle = 0;
  s.chosen.reset();
  s.chosenCell.reset();
}

void hotelOnChooserCell(const engine::WidgetPtr& sender, engine::Widget::TouchEventType type) {
  if (event::phase(type) != event::EventType::up) return;
  auto& s = HS();
  auto* card = sender->fieldAs<JiangPtr>(cards::kObject);
  if (!card || !*card) return;
  auto mark = [](const engine::WidgetPtr& cell, bool on) {
    if (auto panel = std::dynamic_pointer_cast<engine::Layout>(cell))
      panel->setBackGroundImage(wt::res(on ? "ComListItemSel" : "ComListItem"));
  };
  auto old = s.chosenCell.lockAs<engine::Widget>();
  if (old) mark(old, false);
  if (old == sender) {
    s.chosen.reset();
    s.chosenCell.reset();
    return;
  }
  mark(sender, true);
  s.chosen = *card;
  s.chosenCell = engine::WeakRef(sender);
}

void hotelOpenChooser() {
  auto& s = HS();
  auto user = getCurrentUserData();
  if (!user || s.choose->isVisible()) return;
  s.chosen.reset();
  s.chosenCell.reset();
  s.choose->setVisible(true);
  s.chooseHandle = iUImgr::open(hotelCloseChooser);
  auto generals = game_tools::sortByColor(user->getCanWorkJiangs());
  game_tools::setListDataForCard(
      s.chooseList, generals, 3,
      [](const JiangPtr& j, bool isSale) { return cards::getJiangListItem(j, isSale); },
      hotelOnChooserCell);
  game_tools::animationOpen(s.chooseInner);
}

void hotelDispatch() {
  auto& s = HS();
  auto user = getCurrentUserData();
  if (!s.chosen || !user) return;
  const long long jid = static_cast<long long>(s.chosen->num("id"));
  hotelCloseChooser();
  global::loading();
  const std::uint64_t opening = s.opening;
  user->makeJiangWork(jid, [opening](int status) {
    global::loadingComplete();
    if (status != 0) {
      game_tools::showError(status);
      return;
    }
    if (hotelOpen(opening)) hotelFetch();
  });
}

// ---- the settlement panel ----

void hotelCloseSettlement() {
  auto& s = HS();
  if (!s.jiesuan || !s.jiesuan->isVisible()) return;
  s.jiesuanBody->removeAllChildren();
  s.jiesuan->setVisible(false);
  iUImgr::release(s.jiesuanHandle);
  s.jiesuanHandle = 0;
  s.settling.reset();
}

void hotelOpenSettlement(const JiangPtr& worker) {
  auto& s = HS();
  if (!worker || s.jiesuan->isVisible()) return;
  s.settling = worker;
  s.jiesuanBody->removeAllChildren();
  engine::Size size = s.jiesuanBody->getContentSize();
  auto title = wt::text(kSettlementTitle, "DH", 34, wt::color("orange"));
  wt::outline(*title, wt::color("brown"));
  title->setName("txt_title");
  title->setPosition(size.width / 2, size.height - 50);
  s.jiesuanBody->addChild(title, 2);

  std::int64_t now = game_tools::getServerTimeS().value_or(0);
  bool early = now - hotelStartOf(*worker) < kMinWork;
  s.guidui->setEnabled(!early);
  if (early) {
    auto why = wt::text(kTooEarly, "DH", 22, wt::color("red"));
    why->setName("txt_early");
    why->setPosition(s.guidui->getPosition());
    s.jiesuanBody->addChild(why, 2);
  }
  auto income = wt::text(kIncome, "DH", 28, wt::color("huibai"));
  income->setName("txt_income");
  income->setAnchorPoint({0, 0.5f});
  income->setPosition(110, size.height / 2 + 20);
  s.jiesuanBody->addChild(income, 2);
  float x = 110 + income->getContentSize().width + 10;
  auto copper = wt::image(wt::res("ComTongban"));
  copper->setScale(0.6f);
  copper->setPosition(x + 20, size.height / 2 + 20);
  s.jiesuanBody->addChild(copper, 2);
  double total = hotelNumber(*worker, "time_salary") + hotelNumber(*worker, "hired_rewards");
  auto sum = wt::bmText(game_config::formatNumber(total), "Tongban");
  sum->setName("txt_sum");
  sum->setAnchorPoint({0, 0.5f});
  sum->setPosition(x + 46, size.height / 2 + 20);
  s.jiesuanBody->addChild(sum, 2);

  s.jiesuan->setVisible(true);
  s.jiesuanHandle = iUImgr::open(hotelCloseSettlement);
  game_tools::animationOpen(s.jiesuanInner);
}

void hotelRetire() {
  auto& s = HS();
  auto user = getCurrentUserData();
  if (!s.settling || !user) return;
  const long long jid = static_cast<long long>(s.settling->num("id"));
  global::loading();
  const std::uint64_t opening = s.opening;
  user->makeJiangRetire(jid, [opening](int status, std::optional<double> ts) {
    global::loadingComplete();
    if (status != 0) {
      game_tools::showError(status);
      return;
    }
    items::showTips(retireTip(ts.value_or(0)));
    gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
    if (!hotelOpen(opening)) return;
    hotelCloseSettlement();
    hotelFetch();
  });
}

class CHotelScreen : public screen_registry::CScreenModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs&) override {
    uHotel::getLayout(parent);
  }
  void release() override { uHotel::release(); }
};

}  // namespace

std::string rulesText() {
  return "1.任何武将均可派往酒馆，每名武将在打工期间最多获得10次雇佣收入。\n\n"
         "2.已出战武将被派往酒馆打工，不影响武将参加战斗。但不能被出售或被当做升级、进阶材料。\n\n"
         "3.酒馆会给与打工武将辛苦费，时间越长收入越多，每次最多48小时。\n\n"
         "4.玩家可以支付铜板，向酒馆雇佣武将作为援将，酒馆收入部分中介费用。\n\n"
         "5.援将可参与\"征战\"、\"兵临城下\"活动。\n\n"
         "6.酒馆将根据武将实力制定佣金价格。\n\n"
         "7.VIP等级越高，可派遣打工武将越多。";
}

ExtraRow extraRow(std::size_t workers, int cap) {
  if (static_cast<long long>(workers) < cap) return ExtraRow::Add;
  if (workers < static_cast<std::size_t>(kMaxWorkersAtAll)) return ExtraRow::MoreVip;
  return ExtraRow::None;
}

Tick tickOf(std::int64_t elapsed) {
  if (elapsed > kStintShown) return Tick::Stop;
  if (elapsed >= 1 && (elapsed - 1) % kReloadEvery == 0) return Tick::Reload;
  return Tick::Show;
}

std::string retireTip(double ts) {
  // The pay is a whole number of copper; anything else is shown as the catalogue shows numbers.
  auto whole = common_tools::readWhole<long long>(common_tools::Json(ts));
  return "获得打工收入 " + (whole ? std::to_string(*whole) : game_config::formatNumber(ts)) +
         " 铜板";
}

void getLayout(const engine::NodePtr& parent) {
  auto& s = HS();
  ++s.opening;
  s.layer = parent;
  auto frame = border::getBorder(wt::res("TitleHotel"));
  s.self = engine::LayoutReader::load("UI/Hotel/Hotel.ExportJson");
  frame->addChild(s.self, 1);
  parent->addChild(frame);
  s.list = engine::findWidget<engine::ListView>(s.self.get(), "list");
  s.count = engine::findWidget<engine::Text>(s.self.get(), "txt_workers");
  s.cap = engine::findWidget<engine::Text>(s.self.get(), "txt_max");
  s.choose = engine::findWidget<engine::Layout>(s.self.get(), "pal_choose");
  s.chooseInner = engine::findWidget<engine::Layout>(s.choose.get(), "pal_choose_in");
  s.chooseList = engine::findWidget<engine::ListView>(s.choose.get(), "list");
  s.paiqian = engine::findWidget<engine::Button>(s.choose.get(), "btn_paiqian");
  s.cancel = engine::findWidget<engine::Button>(s.choose.get(), "btn_cancel");
  s.jiesuan = engine::findWidget<engine::Layout>(s.self.get(), "pal_jiesuan");
  s.jiesuanInner = engine::findWidget<engine::Layout>(s.jiesuan.get(), "pal_jiesuan_in");
  s.guidui = engine::findWidget<engine::Button>(s.jiesuan.get(), "btn_guidui");
  s.close = engine::findWidget<engine::Button>(s.jiesuan.get(), "btn_close");
  auto rules = engine::findWidget<engine::Button>(s.self.get(), "btn_shuoming");

  s.jiesuanBody = engine::Layout::create();
  s.jiesuanBody->setContentSize(s.jiesuanInner->getContentSize());
  s.jiesuanBody->setName("jiesuan_body");
  s.jiesuanInner->addChild(s.jiesuanBody, 1);
  s.choose->setVisible(false);
  s.jiesuan->setVisible(false);

  wt::onTouchUp(rules, [] { items::showExplain(kRulesTitle, rulesText()); });
  wt::onTouchUp(s.choose, hotelCloseChooser);
  wt::onTouchUp(s.chooseInner, [] {});
  wt::onTouchUp(s.cancel, hotelCloseChooser);
  wt::onTouchUp(s.paiqian, hotelDispatch);
  wt::onTouchUp(s.jiesuan, [] {});
  wt::onTouchUp(s.close, hotelCloseSettlement);
  wt::onTouchUp(s.guidui, hotelRetire);

  s.count->setString("0");
  auto user = getCurrentUserData();
  s.cap->setString(std::to_string(user ? user->getVIPPrivils()->MaxWorkers : 0));
  gUIEventMgr().addListener(MT::SYS_TIMER, kHotelTimerId, hotelOnTick);
  hotelFetch();
}

void release() {
  auto& s = HS();
  gUIEventMgr().removeListener(MT::SYS_TIMER, kHotelTimerId);
  if (auto layer = s.layer.lock()) layer->removeAllChildren();
  auto opening = s.opening + 1;
  s = HotelState{};
  s.opening = opening;
}

screen_registry::ScreenPtr module() {
  static const screen_registry::ScreenPtr hotel = std::make_shared<CHotelScreen>();
  return hotel;
}

namespace testing {
engine::WidgetPtr root() {
  return HS().self;
}
std::shared_ptr<engine::ListView> list() {
  return HS().list;
}
std::shared_ptr<engine::Text> countLabel() {
  return HS().count;
}
std::shared_ptr<engine::Text> capLabel() {
  return HS().cap;
}
std::shared_ptr<engine::Layout> chooser() {
  return HS().choose;
}
std::shared_ptr<engine::ListView> chooserList() {
  return HS().chooseList;
}
std::shared_ptr<engine::Layout> settlement() {
  return HS().jiesuan;
}
std::shared_ptr<engine::Button> retireButton() {
  return HS().guidui;
}
std::shared_ptr<engine::Button> dispatchButton() {
  return HS().paiqian;
}
bool fetching() {
  return HS().fetching;
}
JiangPtr chosen() {
  return HS().chosen;
}
void reset() {
  release();
  HS() = HotelState{};
}
}  // namespace testing

}  // namespace uHotel
