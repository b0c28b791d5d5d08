#include "zhengba/jifenzhan.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/local_data.h"
#include "engine/action.h"
#include "engine/armature.h"
#include "engine/layout_reader.h"
#include "engine/text.h"
#include "engine/weak_ref.h"
#include "widgets/border.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"
#include "zhengba/config.h"
#include "zhengba/contest_parts.h"
#include "zhengzhan/battle_launch.h"

namespace jifenzhan {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
namespace cp = contest_parts;
using data_manager::UserPtr;
using Targets = std::vector<UserPtr>;

constexpr double kJfzBlink = 0.18;
constexpr double kJfzSwapStep = 0.1, kJfzSwapMove = 0.4, kJfzSwapAfter = 0.3;
constexpr double kJfzDarkenAfter = 0.1, kJfzDarken = 1;
constexpr float kJfzScreenWidth = 720;
constexpr engine::Size kJfzGap{600, 20};

struct JfzState {
  engine::WidgetPtr root;  // kept alive while the screen stands
  std::shared_ptr<engine::Layout> main, list, config, det;
  std::shared_ptr<engine::Button> fight, fullFight;
  std::shared_ptr<engine::TextBMFont> streak, points;
  std::optional<std::string> shownPoints;
  std::optional<Targets> targets;
  std::vector<engine::WeakRef> rows;  // from the top
  UserPtr selected;
  std::shared_ptr<cp::CTargetDetail> detail;
  std::shared_ptr<cp::CBoard> board;
  iUImgr::Handle handle = 0;
  // Counts the openings, so that an answer to an earlier one touches nothing.
  unsigned opening = 0;
};
JfzState& JS() {
  static JfzState s;
  return s;
}

// The board as last fetched: kept for the run, by the player who fetched it.
struct JfzBoardCache {
  long long uid = 0;
  std::int64_t at = 0;
  Targets top, around;
};
std::optional<JfzBoardCache>& jfzCache() {
  static std::optional<JfzBoardCache> c;
  return c;
}

const char kJfzOwner = 0;
const common::ListenerId kJfzId(&kJfzOwner, "jifenzhan");

bool jfzOpen() {
  return static_cast<bool>(JS().root);
}
bool jfzCurrent(unsigned opening) {
  return jfzOpen() && JS().opening == opening;
}

bool jfzAllFought(const Targets& list) {
  return std::all_of(list.begin(), list.end(),
                     [](const UserPtr& t) { return t->pvpResult != data_manager::PvpResult.None; });
}

engine::Vec2 jfzRowAt(std::size_t i) {
  const auto& l = JS().list;
  return {l->getContentSize().width / 2,
          kFirstRowY - l->getPositionY() - kRowStep * static_cast<float>(i)};
}

// ---- the main panel's numbers ----

void jfzNumbers() {
  auto& s = JS();
  auto user = getCurrentUserData();
  if (!jfzOpen() || !user) return;
  s.streak->setString(std::to_string(user->userWhole("straightwin").value_or(0)));
  const std::string points = std::to_string(user->userWhole("point").value_or(0));
  const bool changed = s.shownPoints && *s.shownPoints != points;
  const bool first = !s.shownPoints;
  s.shownPoints = points;
  if (first) {
    s.points->setString(points);
    return;
  }
  if (!changed) return;
  s.points->stopAllActions();
  std::vector<engine::ActionPtr> steps;
  for (int i = 0; i < 3; ++i) {
    steps.push_back(engine::Hide::create());
    steps.push_back(engine::DelayTime::create(kJfzBlink));
    steps.push_back(engine::Show::create());
    steps.push_back(engine::DelayTime::create(kJfzBlink));
  }
  steps.push_back(engine::DelayTime::create(0.1));
  std::weak_ptr<engine::TextBMFont> label = s.points;
  steps.push_back(engine::CallFunc::create([label, points] {
    if (auto l = label.lock()) l->setString(points);
  }));
  s.points->runAction(engine::Sequence::create(std::move(steps)));
}

// ---- the target rows ----

void jfzOpenDetail(const UserPtr& target);

engine::WidgetPtr jfzMakeRow(const UserPtr& target, std::size_t i) {
  auto row = items::getZhengBaListItem(target);
  if (!row) return nullptr;
  row->setName(kRowName + std::to_string(i));
  if (target->pvpResult == data_manager::PvpResult.None) {
    std::weak_ptr<data_manager::CUser> weak = target;
    wt::onTouchUp(row, [weak] {
      if (auto t = weak.lock()) jfzOpenDetail(t);
    });
  } else {
    row->setTouchEnabled(false);
  }
  return row;
}

void jfzDraw() {
  auto& s = JS();
  if (!jfzOpen()) return;
  s.list->removeAllChildren();
  s.rows.clear();
  if (!s.targets) return;
  for (std::size_t i = 0; i < s.targets->size(); ++i) {
    auto row = jfzMakeRow((*s.targets)[i], i);
    if (!row) continue;
    row->setPosition(jfzRowAt(i));
    s.list->addChild(row, 1);
    s.rows.emplace_back(row);
  }
}

// For each place from the top, after i x 0.1 s: the old row leaves to the right, then the new
// one comes from the left to the centre.
void jfzSwapRows() {
  auto& s = JS();
  if (!jfzOpen() || !s.targets) return;
  const std::size_t n = std::max(s.rows.size(), s.targets->size());
  std::vector<engine::WeakRef> fresh(s.targets->size());
  for (std::size_t i = 0; i < n; ++i) {
    const double after = kJfzSwapStep * static_cast<double>(i);
    engine::WidgetPtr incoming;
    if (i < s.targets->size()) incoming = jfzMakeRow((*s.targets)[i], i);
    const engine::Vec2 at = jfzRowAt(i);
    std::weak_ptr<engine::Layout> list = s.list;
    auto bringIn = [list, incoming, at] {
      auto l = list.lock();
      if (!l || !incoming) return;
      incoming->setPosition(at.x - kJfzScreenWidth, at.y);
      l->addChild(incoming, 1);
      incoming->runAction(engine::EaseOut::create(engine::MoveTo::create(kJfzSwapMove, at), 3));
    };
    if (incoming) fresh[i] = engine::WeakRef(incoming);
    auto old = i < s.rows.size() ? s.rows[i].lockAs<engine::Widget>() : nullptr;
    if (old) {
      old->setName("");
      old->setTouchEnabled(false);
      old->stopAllActions();
      old->runAction(engine::Sequence::create(
          {engine::DelayTime::create(after),
           engine::EaseOut::create(engine::MoveBy::create(kJfzSwapMove, {kJfzScreenWidth, 0}), 3),
           engine::CallFunc::create(bringIn), engine::RemoveSelf::create()}));
    } else {
      s.list->runAction(engine::Sequence::create(
          {engine::DelayTime::create(after + kJfzSwapMove), engine::CallFunc::create(bringIn)}));
    }
  }
  s.rows = std::move(fresh);
}

engine::WidgetPtr jfzRowOf(const UserPtr& target) {
  for (const auto& r : JS().rows) {
    auto row = r.lockAs<engine::Widget>();
    const auto* object = row ? row->fieldAs<UserPtr>("object") : nullptr;
    if (object && *object == target) return row;
  }
  return nullptr;
}

// GetPvpTargets; `paid` for the refresh for ingots. `then` draws what came.
void jfzFetchTargets(bool paid, std::function<void()> then) {
  auto user = getCurrentUserData();
  if (!user) return;
  const unsigned opening = JS().opening;
  global::loading();
  user->getPvpTargets(paid, [opening, paid, then = std::move(then)](int status, Targets list) {
    if (status == 0 && paid) gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
    if (!jfzCurrent(opening)) return global::loadingComplete();
    if (status != 0) {
      game_tools::showError(status);
      return global::loadingComplete();
    }
    JS().targets = cp::readableOnly(list, "points battle");
    then();
  });
}

void jfzLoadTargets() {
  auto& s = JS();
  if (s.targets && !jfzAllFought(*s.targets)) return jfzDraw();
  jfzFetchTargets(false, [] {
    jfzDraw();
    global::loadingComplete();
  });
}

// ---- the detail and the fights ----

void jfzOpenDetail(const UserPtr& target) {
  auto& s = JS();
  if (!jfzOpen() || !target || s.detail->isOpen()) return;
  s.selected = target;
  s.detail->open(target, items::getZhengBaListItem(target));
}

void jfzFight(double ratio) {
  auto& s = JS();
  auto user = getCurrentUserData();
  if (!jfzOpen() || !user) return;
  const double writs = user->userNumOr("writ", 0);
  const bool full = ratio > 1;
  if (!full && writs < 1) return game_tools::showError(data_manager::RT.ENoEnoughWrit);
  if (full && writs < 3) return items::showTips(kFullPowerShort);
  if (!s.selected) return;
  battle_launch::Launch l;
  l.mode = battle_launch::Mode::Points;
  l.opponent = s.selected;
  l.writs = full ? 3 : 1;
  l.powerRatio = ratio;
  battle_launch::launch(std::move(l));
}

void jfzOnFullFight() {
  const char* sw = local_data::ST.XIAOFEI_PVP_POWER;
  if (local_data::getEnabledByName(sw) != 0) return jfzFight(1.5);
  auto q = items::spendingQuestion(sw);
  items::showConfirMBox(
      q.title, q.text, [] { jfzFight(1.5); }, sw);
}

void jfzRenew(unsigned opening) {
  auto& s = JS();
  if (!jfzCurrent(opening) || !s.targets || !jfzAllFought(*s.targets)) return;
  jfzFetchTargets(false, [opening] {
    scene_tools::delayCall(kJfzSwapAfter, [opening] {
      if (jfzCurrent(opening)) jfzSwapRows();
      global::loadingComplete();
    });
  });
}

// The stamp, and on the hall's scene the row's darkening and its outcome.
void jfzOnPvpOver(const common::EventArgs& a) {
  auto& s = JS();
  if (!jfzOpen() || !s.selected) return;
  const bool won = a.getOr<bool>(0, false);
  s.selected->pvpResult = won ? data_manager::PvpResult.Lose : data_manager::PvpResult.Win;
  jfzNumbers();
  auto row = jfzRowOf(s.selected);
  if (!row) return;
  row->setTouchEnabled(false);
  const unsigned opening = s.opening;
  engine::WeakRef weakRow(row);
  row->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kJfzDarkenAfter), engine::TintTo::create(kJfzDarken, 0, 0, 0),
       engine::CallFunc::create([weakRow, won, opening] {
         auto r = weakRow.lock();
         const auto& cfg = res_config::ARMATURE[won ? "PVPS" : "PVPF"];
         auto anim = r ? scene_tools::createArmatureNode({cfg.Path, cfg.Node}) : nullptr;
         if (!anim) return jfzRenew(opening);
         const engine::Size size = r->getContentSize();
         anim->setPosition(size.width / 2, size.height / 2);
         anim->setMovementCompleteCallback([opening](const std::string&) {
           scene_tools::delayCall(0, [opening] { jfzRenew(opening); });
         });
         anim->playDefault(engine::Armature::kLoopOnce);
         r->addChild(anim, 10);
       })}));
}

void jfzOnRefresh() {
  auto user = getCurrentUserData();
  if (!user) return;
  if (user->userNumOr("ingot", 0) < kRefreshCost) return items::showChongzhiBox();
  auto refresh = [] {
    jfzFetchTargets(true, [] {
      jfzSwapRows();
      global::loadingComplete();
    });
  };
  const char* sw = local_data::ST.XIAOFEI_PVP_REF;
  if (local_data::getEnabledByName(sw) != 0) return refresh();
  auto q = items::spendingQuestion(sw);
  items::showConfirMBox(q.title, q.text, refresh, sw);
}

// ---- the board ----

void jfzDrawBoard(const JfzBoardCache& c) {
  std::vector<cp::CBoard::Entry> entries;
  std::weak_ptr<cp::CUserPopup> popup = JS().board->popup();
  auto add = [&entries, &popup](const UserPtr& u, int rank) {
    if (!cp::readable(u)) return;
    entries.push_back({cp::kBoardRow, [u, rank, popup]() -> engine::WidgetPtr {
                         const std::string points =
                             std::to_string(u->userWhole("totalpoint").value_or(0));
                         auto row =
                             cp::boardRow(u, rank, u->isMe, res_config::RES["ComJifen"], points);
                         cp::bindBoardRow(row, u, u->isMe, popup);
                         return row;
                       }});
  };
  for (std::size_t i = 0; i < c.top.size(); ++i) add(c.top[i], static_cast<int>(i) + 1);
  entries.push_back({kJfzGap, nullptr});
  for (const auto& u : c.around) add(u, u->rank);
  JS().board->fill(std::move(entries));
}

void jfzOpenBoard() {
  auto& s = JS();
  auto user = getCurrentUserData();
  if (!jfzOpen() || !user || !s.board->open()) return;
  const std::int64_t now = common_tools::serverSeconds();
  const auto& cached = jfzCache();
  if (cached && cached->uid == user->id && now - cached->at <= kBoardMaxAge)
    return jfzDrawBoard(*cached);
  const unsigned opening = s.opening;
  const long long uid = user->id;
  global::loading();
  user->getTotalpointList(3, 2, [opening, uid, now](int status, Targets top, Targets around) {
    global::loadingComplete();
    if (status == 0) jfzCache() = JfzBoardCache{uid, now, std::move(top), std::move(around)};
    if (!jfzCurrent(opening) || !JS().board->isOpen()) return;
    if (status != 0) return game_tools::showError(status);
    jfzDrawBoard(*jfzCache());
  });
}

// ---- the screen ----

void jfzRelease();

class CJifenzhan : public hub::CMode {
 public:
  engine::WidgetPtr getEntry() override {
    return hub::makeEntry(zhengba_config::config().RES("EntryJFZ"));
  }

  void getLayout(const std::shared_ptr<engine::Layout>& border) override {
    if (jfzOpen()) jfzRelease();
    auto& s = JS();
    s.root = engine::LayoutReader::load("UI/zhengba/jifenzhan.ExportJson");
    s.main = engine::findWidget<engine::Layout>(s.root.get(), "pal_main");
    s.list = engine::findWidget<engine::Layout>(s.main.get(), "list");
    auto show = engine::findWidget<engine::Layout>(s.main.get(), "pal_show");
    auto pal = engine::findWidget<engine::Layout>(show.get(), "pal");
    s.config = engine::findWidget<engine::Layout>(s.root.get(), "pal_config");
    s.det = engine::findWidget<engine::Layout>(s.config.get(), "pal_det");
    s.fight = engine::findWidget<engine::Button>(s.root.get(), "btn_zhandou");
    s.fullFight = engine::findWidget<engine::Button>(s.root.get(), "btn_qlzhandou");
    s.streak = engine::findWidget<engine::TextBMFont>(s.main.get(), "txt_lianshen");
    s.points = engine::findWidget<engine::TextBMFont>(s.main.get(), "txt_jifen");
    border->addChild(s.root, 1);
    // 1.
    border::setTitle(res_config::RES["TitleJFC"]);
    border::setBackGroundImage();
    s.detail = std::make_shared<cp::CTargetDetail>(
        s.main, s.config, s.det,
        std::vector<cp::CTargetDetail::FightButton>{{s.fight, 1}, {s.fullFight, 3}});
    s.detail->reset();
    const unsigned opening = s.opening;
    s.board = std::make_shared<cp::CBoard>(
        show, pal, engine::findWidget<engine::ListView>(pal.get(), "list"),
        engine::findWidget<engine::Button>(s.root.get(), "btn_jifenbang"),
        [opening] { return jfzCurrent(opening); });
    s.board->reset();
    engine::findWidget<engine::Text>(s.main.get(), "txt_costlabel")->setString("刷新费用:");
    engine::findWidget<engine::TextBMFont>(s.main.get(), "txt_cost")
        ->setString(std::to_string(kRefreshCost));
    // 2.
    jfzNumbers();

    const auto& root = s.root;
    event::addEventListener("btn_jifenbang", cp::upOnly(jfzOpenBoard), root);
    event::addEventListener(
        "btn_zhenxing",
        cp::upOnly([] { gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, res_config::UIID.zhenxing); }),
        root);
    event::addEventListener("btn_shuaxin", cp::upOnly(jfzOnRefresh), root);
    event::addEventListener("btn_duihuan", cp::upOnly([] {
                              gUIEventMgr().dispatchEvent(MT::UI_CHANGE, res_config::UIID.store, 2);
                            }),
                            root);
    event::addEventListener("btn_zhandou", cp::upOnly([] { jfzFight(1); }), root);
    event::addEventListener("btn_qlzhandou", cp::upOnly(jfzOnFullFight), root);
    event::addEventListener("btn_close", cp::upOnly([] { JS().board->close(); }), root);

    auto& bus = gUIEventMgr();
    bus.addListener(MT::PVP_OVER, kJfzId, jfzOnPvpOver);
    bus.addListener(MT::DATA_REFRESH_COMPLETE, kJfzId,
                    [](const common::EventArgs&) { jfzNumbers(); });
    bus.addListener(MT::JFC_TARGET, kJfzId, [](const common::EventArgs&) {
      if (!jfzOpen() || JS().rows.empty()) return;
      const std::string first = std::string(kRowName) + "0";
      auto row = JS().rows.front().lockAs<engine::Widget>();
      const auto* target = row ? row->fieldAs<UserPtr>("object") : nullptr;
      if (row && row->getName() == first && row->isTouchEnabled() && target) jfzOpenDetail(*target);
    });
    bus.addListener(MT::JFC_START, kJfzId, [](const common::EventArgs&) { jfzFight(1); });
    s.handle = iUImgr::open(jfzRelease);
    // 3.
    jfzLoadTargets();
  }

  void release() override { jfzRelease(); }
  bool isOpen() const override { return jfzOpen(); }
};

void jfzRelease() {
  auto& s = JS();
  if (!jfzOpen()) return;
  gUIEventMgr().dispatchEvent(MT::ACTIVITY_CLOSE);
  auto& bus = gUIEventMgr();
  for (auto e : {MT::PVP_OVER, MT::JFC_TARGET, MT::JFC_START, MT::DATA_REFRESH_COMPLETE})
    bus.removeListener(e, kJfzId);
  s.board->close();
  s.detail->close();
  s.root->removeFromParent();
  iUImgr::release(s.handle);
  const unsigned opening = s.opening + 1;
  s = JfzState{};
  s.opening = opening;
}

}  // namespace

hub::ModePtr module() {
  static const hub::ModePtr m = std::make_shared<CJifenzhan>();
  return m;
}

void listen() {
  gUIEventMgr().addListener(MT::LOGOUT, common::ListenerId(&kJfzOwner, "logout"),
                            [](const common::EventArgs&) { JS().targets.reset(); });
}

namespace testing {
engine::WidgetPtr root() {
  return JS().root;
}
std::shared_ptr<engine::Layout> panel(const std::string& name) {
  auto& s = JS();
  if (name == "pal_main") return s.main;
  if (name == "pal_show") return s.board ? s.board->backdrop() : nullptr;
  if (name == "pal_config") return s.config;
  if (name == "pal_det") return s.det;
  return s.list;
}
std::shared_ptr<engine::Button> button(const std::string& name) {
  auto& s = JS();
  if (!s.root) return nullptr;
  return std::dynamic_pointer_cast<engine::Button>(engine::findNodeByName(s.root.get(), name));
}
std::vector<engine::WidgetPtr> rows() {
  std::vector<engine::WidgetPtr> out;
  for (const auto& r : JS().rows)
    if (auto w = r.lockAs<engine::Widget>()) out.push_back(w);
  return out;
}
std::optional<Targets> targets() {
  return JS().targets;
}
UserPtr selected() {
  return JS().selected;
}
std::shared_ptr<engine::ListView> boardList() {
  return JS().board ? JS().board->list() : nullptr;
}
engine::WidgetPtr writPanel() {
  return JS().detail ? JS().detail->writPanel() : nullptr;
}
engine::WidgetPtr userPopup() {
  return JS().board ? JS().board->popup()->panel() : nullptr;
}
std::vector<engine::WidgetPtr> detailGenerals() {
  return JS().detail ? JS().detail->generals() : std::vector<engine::WidgetPtr>{};
}
std::string streakText() {
  return JS().streak ? JS().streak->getString() : "";
}
std::string pointsText() {
  return JS().points ? JS().points->getString() : "";
}
void reset() {
  jfzCache().reset();
}
void drawBoard(const Targets& top, const Targets& around) {
  if (jfzOpen()) jfzDrawBoard(JfzBoardCache{0, 0, top, around});
}
}  // namespace testing

}  // namespace jifenzhan
