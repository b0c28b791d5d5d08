#include "zhengba/paimingzhan.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "engine/action.h"
#include "engine/layout_reader.h"
#include "engine/text.h"
#include "engine/weak_ref.h"
#include "modules/acts_data.h"
#include "modules/pvpranking_data.h"
#include "widgets/border.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"
#include "zhengba/config.h"
#include "zhengba/contest_parts.h"
#include "zhengzhan/battle_launch.h"

namespace paimingzhan {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
namespace cp = contest_parts;
using data_manager::UserPtr;
using Users = std::vector<UserPtr>;

constexpr std::int64_t kPmzDay = 86400;
constexpr double kPmzRefreshHidden = 1;
constexpr engine::Vec2 kPmzBadgeAt{600, 100};
constexpr engine::Vec2 kPmzExtraRowAt{320, 80};

struct PmzState {
  engine::WidgetPtr root;  // kept alive while the screen stands
  std::shared_ptr<engine::Layout> main, info, config, det;
  std::shared_ptr<engine::ListView> list;
  std::shared_ptr<engine::Button> refresh, fight;
  std::shared_ptr<engine::TextBMFont> rank;
  std::optional<Users> above;
  UserPtr selected;
  pvpranking_data::Rank ownRank;
  // The clock: the opening countdown in ticks, the closing moment, the warning once.
  std::optional<std::int64_t> countdown, closing;
  bool warned = false;
  // Open as the last loading said (targets may show), not closing or closed.
  bool fieldOpen = false;
  bool refreshResting = false;
  // One loading at a time; one asked meanwhile runs when it lands.
  bool loadingOut = false, loadAgain = false;
  std::optional<std::int64_t> reloadedFor;
  int loadings = 0;
  std::shared_ptr<cp::CTargetDetail> detail;
  std::shared_ptr<cp::CBoard> board;
  engine::WeakRef extraRow;
  iUImgr::Handle handle = 0;
  // Counts the openings, so that an answer to an earlier one touches nothing.
  unsigned opening = 0;
};
PmzState& PS() {
  static PmzState s;
  return s;
}

const char kPmzOwner = 0;
const common::ListenerId kPmzId(&kPmzOwner, "paimingzhan");

// Players above, kept between openings only until LOGOUT drops them (release does too).
bool pmzOpen() {
  return static_cast<bool>(PS().root);
}
bool pmzCurrent(unsigned opening) {
  return pmzOpen() && PS().opening == opening;
}

void pmzRefreshLook() {
  auto& s = PS();
  const bool show = s.fieldOpen && !s.refreshResting && s.ownRank && *s.ownRank > 5;
  s.refresh->setVisible(show);
}

void pmzShowRank() {
  auto& s = PS();
  s.rank->setString(s.ownRank ? std::to_string(*s.ownRank) : "未上榜");
  pmzRefreshLook();
}

void pmzAskRank() {
  const unsigned opening = PS().opening;
  pvpranking_data::getMyRank([opening](int status, pvpranking_data::Rank rank) {
    if (!pmzCurrent(opening) || status != 0) return;
    PS().ownRank = rank;
    pmzShowRank();
  });
}

// ---- the targets ----

void pmzOpenDetail(const UserPtr& target);

engine::WidgetPtr pmzRow(const UserPtr& player) {
  auto row = items::getZhengBaListItem(player);
  if (!row) return nullptr;
  if (player->rank > 0) {
    auto badge = wt::image(res_config::RES["ComPaiming"]);
    badge->setName("img_rank");
    badge->setPosition(kPmzBadgeAt);
    row->addChild(badge, 4);
    auto number = wt::bmText(std::to_string(player->rank), "Green");
    number->setPosition(kPmzBadgeAt.x, kPmzBadgeAt.y - 40);
    row->addChild(number, 5);
  } else {
    auto badge = wt::image(res_config::RES["ComWeishangbang"]);
    badge->setName("img_unranked");
    badge->setPosition(kPmzBadgeAt);
    row->addChild(badge, 4);
  }
  std::weak_ptr<data_manager::CUser> weak = player;
  wt::onTouchUp(row, [weak] {
    if (auto p = weak.lock()) pmzOpenDetail(p);
  });
  return row;
}

void pmzDrawTargets() {
  auto& s = PS();
  if (!pmzOpen() || !s.above) return;
  s.list->removeAllItems();
  for (int place : pick(static_cast<int>(s.above->size())))
    if (auto row = pmzRow((*s.above)[static_cast<std::size_t>(place - 1)]))
      s.list->pushBackCustomItem(row);
}

void pmzShowTargets() {
  auto& s = PS();
  if (!pmzOpen() || !s.list) return;
  s.list->setVisible(true);
  if (s.above) return pmzDrawTargets();
  const unsigned opening = s.opening;
  global::loading();
  pvpranking_data::getAboveUsers(kAboveCount, [opening](int status, Users players) {
    global::loadingComplete();
    if (!pmzCurrent(opening)) return;
    if (status != 0) return game_tools::showError(status);
    PS().above = cp::readableOnly(players, "ranking battle");
    if (PS().fieldOpen) pmzDrawTargets();
  });
}

// ---- the battlefield's states ----

std::shared_ptr<engine::Text> pmzInfoText(const std::string& text, float x, float y,
                                          engine::Vec2 anchor = {0.5f, 0.5f}) {
  auto t = wt::text(text, "DH", 30, wt::color("yellow"));
  t->setAnchorPoint(anchor);
  t->setPosition(x, y);
  t->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
  wt::outline(*t, wt::color("brown"), 2);
  PS().info->addChild(t, 1);
  return t;
}

void pmzWarnDisplay() {
  auto& s = PS();
  s.detail->close();
  s.fieldOpen = false;
  s.info->removeAllChildren();
  pmzRefreshLook();
  s.list->setVisible(false);
  const engine::Size size = s.info->getContentSize();
  pmzInfoText(kWarning, size.width / 2, size.height / 2);
}

void pmzClosedDisplay(std::optional<int> hour) {
  auto& s = PS();
  s.detail->close();
  s.fieldOpen = false;
  s.closing.reset();
  s.info->removeAllChildren();
  pmzRefreshLook();
  s.list->setVisible(false);
  const engine::Size size = s.info->getContentSize();
  pmzInfoText(kClosed, size.width / 2, size.height / 2 + 40);
  if (!hour) {
    s.countdown.reset();
    return;
  }
  // "今日" and "点开放" with the hour standing in the gap between them, in one line.
  const float y = size.height / 2 - 30;
  auto number = wt::bmText(std::to_string(*hour), "Number");
  const float gap = number->getContentSize().width * 1.3f + 24;
  pmzInfoText("今日", size.width / 2 - gap / 2, y, {1, 0.5f});
  pmzInfoText("点开放", size.width / 2 + gap / 2, y, {0, 0.5f});
  number->setScale(1.3f);
  number->setPosition(size.width / 2, y);
  s.info->addChild(number, 2);
  const std::int64_t now = common_tools::serverSeconds();
  s.countdown = nextOccurrence(*hour, now) - now;
}

void pmzLoad();

void pmzLoaded(int status, bool open, std::optional<int> hour) {
  auto& s = PS();
  if (status != 0) return game_tools::showError(status);
  if (!open) return pmzClosedDisplay(hour);
  s.countdown.reset();
  const std::int64_t now = common_tools::serverSeconds();
  if (hour) {
    s.closing = nextOccurrence(*hour, now);
  } else {
    s.closing.reset();
  }
  // Past the warning the field stays closing: the list does not come back.
  if (s.warned && s.closing && *s.closing - now < kWarnBefore) return pmzWarnDisplay();
  s.fieldOpen = true;
  pmzRefreshLook();
  pmzShowTargets();
}

void pmzLoad() {
  auto& s = PS();
  if (!pmzOpen()) return;
  if (s.loadingOut) {
    s.loadAgain = true;
    return;
  }
  s.loadingOut = true;
  ++s.loadings;
  s.info->removeAllChildren();
  s.refresh->setVisible(false);
  const unsigned opening = s.opening;
  pvpranking_data::isAvailable([opening](int status, bool open, std::optional<int> hour) {
    if (!pmzCurrent(opening)) return;
    auto& st = PS();
    st.loadingOut = false;
    pmzLoaded(status, open, hour);
    if (st.loadAgain) {
      st.loadAgain = false;
      pmzLoad();
    }
  });
  pmzAskRank();
}

void pmzOnTick(const common::EventArgs& a) {
  auto& s = PS();
  if (!pmzOpen()) return;
  if (s.countdown) {
    --*s.countdown;
    if (*s.countdown <= 0) {
      s.countdown.reset();
      pmzLoad();
    }
  }
  if (!s.closing) return;
  const std::int64_t now = a.getOr<std::int64_t>(0, common_tools::serverSeconds());
  const std::int64_t left = *s.closing - now;
  if (left <= 0) {
    const std::int64_t moment = *s.closing;
    s.closing.reset();
    if (s.reloadedFor == moment) return;
    s.reloadedFor = moment;
    pmzLoad();
  } else if (left < kWarnBefore && !s.warned) {
    s.warned = true;
    pmzWarnDisplay();
  }
}

// ---- the detail, the fight and the board ----

void pmzOpenDetail(const UserPtr& target) {
  auto& s = PS();
  if (!pmzOpen() || !target || s.detail->isOpen() || !s.fieldOpen) return;
  s.selected = target;
  s.detail->open(target, pmzRow(target));
}

void pmzFight() {
  auto& s = PS();
  if (!pmzOpen() || !s.selected) return;
  battle_launch::Launch l;
  l.mode = battle_launch::Mode::Ranking;
  l.opponent = s.selected;
  battle_launch::launch(std::move(l));
}

void pmzOnPvpOver(const common::EventArgs&) {
  auto& s = PS();
  if (!pmzOpen()) return;
  pmzAskRank();
  s.above.reset();
  if (s.fieldOpen) pmzShowTargets();
}

void pmzOnRefresh() {
  auto& s = PS();
  if (!pmzOpen() || !s.above) return;
  pmzDrawTargets();
  s.refreshResting = true;
  pmzRefreshLook();
  const unsigned opening = s.opening;
  s.refresh->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kPmzRefreshHidden), engine::CallFunc::create([opening] {
         if (!pmzCurrent(opening)) return;
         PS().refreshResting = false;
         pmzRefreshLook();
       })}));
}

void pmzDrawBoard(const Users& players) {
  auto& s = PS();
  if (auto old = s.extraRow.lock()) old->removeFromParent();
  s.extraRow.reset();
  const auto& list = s.board->list();
  auto me = getCurrentUserData();
  const long long myId = me ? me->id : 0;
  std::weak_ptr<cp::CUserPopup> popup = s.board->popup();
  std::optional<int> myPlace;
  std::vector<cp::CBoard::Entry> entries;
  for (std::size_t i = 0; i < players.size(); ++i) {
    const auto& u = players[i];
    const int place = static_cast<int>(i) + 1;
    const bool mine = u->id == myId;
    if (mine) myPlace = place;
    entries.push_back({cp::kBoardRow, [u, place, mine, popup]() -> engine::WidgetPtr {
                         auto row = cp::boardRow(u, place, mine, res_config::RES["ComZhandouli"],
                                                 std::to_string(u->getPower()));
                         cp::bindBoardRow(row, u, mine, popup);
                         return row;
                       }});
  }
  s.board->fill(std::move(entries));
  if (myPlace && *myPlace > 5) {
    const float percent = boardScrollPercent(*myPlace);
    list->scrollToTop(0.1);
    std::weak_ptr<engine::ListView> weakList = list;
    list->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3), engine::CallFunc::create([weakList, percent] {
           if (auto l = weakList.lock()) l->scrollToPercentVertical(percent, 0.5);
         })}));
  } else if (!myPlace && s.ownRank && me) {
    auto row = cp::boardRow(me, static_cast<int>(std::min<long long>(*s.ownRank, 1000000000)), true,
                            res_config::RES["ComZhandouli"], std::to_string(me->getPower()), true);
    row->setAnchorPoint({0.5f, 0.5f});
    row->setPosition(kPmzExtraRowAt);
    row->setTouchEnabled(false);
    s.board->panel()->addChild(row, 5);
    s.extraRow = row;
  }
}

void pmzOpenBoard() {
  auto& s = PS();
  if (!pmzOpen() || !s.board->open()) return;
  const unsigned opening = s.opening;
  global::loading();
  pvpranking_data::getTopLists(kTopCount, [opening](int status, Users players) {
    global::loadingComplete();
    if (!pmzCurrent(opening) || !PS().board->isOpen()) return;
    if (status != 0) return game_tools::showError(status);
    pmzDrawBoard(players);
  });
}

// ---- the screen ----

void pmzRelease();

class CPaimingzhan : public hub::CMode {
 public:
  engine::WidgetPtr getEntry() override {
    return hub::makeEntry(zhengba_config::config().RES("EntryPMZ"));
  }

  void getLayout(const std::shared_ptr<engine::Layout>& border) override {
    if (pmzOpen()) pmzRelease();
    auto& s = PS();
    s.root = engine::LayoutReader::load("UI/zhengba/paimingzhan.ExportJson");
    s.main = engine::findWidget<engine::Layout>(s.root.get(), "pal_main");
    s.info = engine::findWidget<engine::Layout>(s.main.get(), "pal_info");
    s.list = engine::findWidget<engine::ListView>(s.main.get(), "list");
    auto show = engine::findWidget<engine::Layout>(s.main.get(), "pal_show");
    auto pal = engine::findWidget<engine::Layout>(show.get(), "pal");
    s.config = engine::findWidget<engine::Layout>(s.root.get(), "pal_config");
    s.det = engine::findWidget<engine::Layout>(s.config.get(), "pal_det");
    s.refresh = engine::findWidget<engine::Button>(s.main.get(), "btn_shuaxin");
    s.fight = engine::findWidget<engine::Button>(s.root.get(), "btn_zhandou");
    s.rank = engine::findWidget<engine::TextBMFont>(s.main.get(), "txt_rank");
    border->addChild(s.root, 1);
    // 1.
    border::setTitle(res_config::RES["TitlePMZ"]);
    border::setBackGroundImage();
    engine::findWidget<engine::Text>(s.main.get(), "txt_ranklabel")->setString("我的排名:");
    s.rank->setString("");
    s.detail = std::make_shared<cp::CTargetDetail>(
        s.main, s.config, s.det, std::vector<cp::CTargetDetail::FightButton>{{s.fight, 1}});
    s.detail->reset();
    const unsigned opening = s.opening;
    s.board = std::make_shared<cp::CBoard>(
        show, pal, engine::findWidget<engine::ListView>(pal.get(), "list"),
        engine::findWidget<engine::Button>(s.main.get(), "btn_pm"),
        [opening] { return pmzCurrent(opening); });
    s.board->reset();

    const auto& root = s.root;
    event::addEventListener("btn_shuoming",
                            cp::upOnly([] { items::showExplain(kRulesTitle, rulesText()); }), root);
    event::addEventListener("btn_pm", cp::upOnly(pmzOpenBoard), root);
    event::addEventListener(
        "btn_zhenxing",
        cp::upOnly([] { gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, res_config::UIID.zhenxing); }),
        root);
    event::addEventListener("btn_shuaxin", cp::upOnly(pmzOnRefresh), root);
    event::addEventListener("btn_zhandou", cp::upOnly(pmzFight), root);
    event::addEventListener("btn_close", cp::upOnly([] { PS().board->close(); }), root);

    // 2.
    auto& bus = gUIEventMgr();
    bus.addListener(MT::PVP_OVER, kPmzId, pmzOnPvpOver);
    bus.addListener(MT::SYS_TIMER, kPmzId, pmzOnTick);
    acts_data::addListener(pvpranking_data::ADE["Defeat"], kPmzId,
                           [](const common::EventArgs&) { pmzLoad(); });
    pmzLoad();
    s.handle = iUImgr::open(pmzRelease);
  }

  void release() override { pmzRelease(); }
  bool isOpen() const override { return pmzOpen(); }
};

void pmzRelease() {
  auto& s = PS();
  if (!pmzOpen()) return;
  gUIEventMgr().dispatchEvent(MT::ACTIVITY_CLOSE);
  gUIEventMgr().removeListener(MT::PVP_OVER, kPmzId);
  gUIEventMgr().removeListener(MT::SYS_TIMER, kPmzId);
  acts_data::removeListener(pvpranking_data::ADE["Defeat"], kPmzId);
  s.board->close();
  s.detail->close();
  s.root->removeFromParent();
  iUImgr::release(s.handle);
  const unsigned opening = s.opening + 1;
  s = PmzState{};
  s.opening = opening;
}

}  // namespace

std::string rulesText() {
  static const char* const lines[] = {
      "1.排名战每日12点-24点开放,其他时间休战。",
      "2.排名战没有战斗次数限制，每场战斗消耗1枚军令。",
      "3.排名战中不可使用 \"全力战斗\"。",
      "4.排名规则为名次对换，同一玩家被多人同时挑战时,以最后一场战斗结算计算排名。",
      "5.只可挑战名次高于自己的玩家。",
      "6.排名战处于测试阶段，欢迎大家踊跃测试提出意见。",
  };
  std::string out;
  for (const char* line : lines) out += std::string(line) + "\n\n";
  return out;
}

std::int64_t nextOccurrence(int hour, std::int64_t now) {
  common_tools::DateRecord d = common_tools::deviceClock().toLocal(now);
  d.hour = hour;
  d.min = d.sec = 0;
  std::int64_t at = common_tools::deviceClock().fromLocal(d);
  if (at <= now) at += kPmzDay;
  return at;
}

float boardScrollPercent(int position) {
  return std::min(100.0f, static_cast<float>(position) / 10.0f * 100.0f + 10.0f);
}

std::vector<int> pick(int count) {
  std::vector<int> places;
  if (count <= 0) return places;
  if (auto drawn = common_tools::getUniqueRandomInts(count, std::min(count, kShown)))
    places = *drawn;
  std::sort(places.begin(), places.end());
  return places;
}

hub::ModePtr module() {
  static const hub::ModePtr m = std::make_shared<CPaimingzhan>();
  return m;
}

void listen() {
  gUIEventMgr().addListener(MT::LOGOUT, common::ListenerId(&kPmzOwner, "logout"),
                            [](const common::EventArgs&) { PS().above.reset(); });
}

namespace testing {
engine::WidgetPtr root() {
  return PS().root;
}
std::shared_ptr<engine::Layout> panel(const std::string& name) {
  auto& s = PS();
  if (name == "pal_main") return s.main;
  if (name == "pal_show") return s.board ? s.board->backdrop() : nullptr;
  if (name == "pal_config") return s.config;
  if (name == "pal_det") return s.det;
  return s.info;
}
std::shared_ptr<engine::Button> button(const std::string& name) {
  auto& s = PS();
  if (!s.root) return nullptr;
  return std::dynamic_pointer_cast<engine::Button>(engine::findNodeByName(s.root.get(), name));
}
std::shared_ptr<engine::ListView> targetList() {
  return PS().list;
}
std::shared_ptr<engine::ListView> boardList() {
  return PS().board ? PS().board->list() : nullptr;
}
engine::WidgetPtr extraRow() {
  return PS().extraRow.lockAs<engine::Widget>();
}
std::optional<Users> above() {
  return PS().above;
}
std::string rankText() {
  return PS().rank ? PS().rank->getString() : "";
}
std::vector<std::string> info() {
  std::vector<std::string> out;
  if (!PS().info) return out;
  for (const auto& c : PS().info->getChildren()) {
    if (!c->isVisible()) continue;
    if (auto t = std::dynamic_pointer_cast<engine::Text>(c)) out.push_back(t->getString());
    if (auto b = std::dynamic_pointer_cast<engine::TextBMFont>(c)) out.push_back(b->getString());
  }
  return out;
}
std::optional<std::int64_t> countdown() {
  return PS().countdown;
}
std::optional<std::int64_t> closingMoment() {
  return PS().closing;
}
int loadings() {
  return PS().loadings;
}
}  // namespace testing

}  // namespace paimingzhan
