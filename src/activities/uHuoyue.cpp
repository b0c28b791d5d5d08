#include "activities/uHuoyue.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "activities/daily_go.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/action.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/text.h"
#include "engine/ui_layout.h"
#include "engine/weak_ref.h"
#include "modules/mods_data.h"
#include "widgets/border.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace uHuoyue {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using activeness_data::StatePtr;
using res_config::UIID;

constexpr engine::Size kHuoyueRow{680, 104};
constexpr engine::Size kHuoyueRowBar{300, 20};
constexpr double kHuoyueBarStep = 0.01;
// The marks a tier button gets in code.
constexpr const char* kHuoyueGlow = "img_glow";
constexpr const char* kHuoyueTaken = "img_taken";

struct HuoyueState {
  engine::WeakRef layer;
  engine::WidgetPtr self;
  std::shared_ptr<engine::ListView> list, awards;
  std::shared_ptr<engine::LoadingBar> bar;
  std::shared_ptr<engine::ImageView> arrow;
  std::shared_ptr<engine::Layout> buttons;
  std::shared_ptr<engine::Text> score;
  std::map<int, std::shared_ptr<engine::Button>> tiers;
  std::map<int, bool> active;
  std::vector<engine::WidgetPtr> tiles;  // of the tier shown
  int shown = 0;
  std::uint64_t opening = 0;
};
HuoyueState& huoyueScreen() {
  static HuoyueState s;
  return s;
}

const char kHuoyueOwner = 0;
const common::ListenerId kHuoyueRefreshId(&kHuoyueOwner, "uHuoyue.refresh");
const common::ListenerId kHuoyueCheckId(&kHuoyueOwner, "uHuoyue.loginCheck");

bool huoyueOpen(std::uint64_t opening) {
  return huoyueScreen().self && huoyueScreen().opening == opening;
}

bool huoyueTaken(int tier, const activeness_data::State& state) {
  if (!state.awardsScore.is_array()) return false;
  for (const auto& v : state.awardsScore)
    if (auto n = data_manager::readNumber(v); n && *n == tier) return true;
  return false;
}

long long huoyueCount(const activeness_data::State& state, std::size_t i) {
  if (!state.eventCounts.is_array() || i >= state.eventCounts.size()) return 0;
  auto n = data_manager::readNumber(state.eventCounts[i]);
  return n && *n > 0 ? static_cast<long long>(std::min(*n, 1e12)) : 0;
}

void huoyueShowTier(int tier) {
  auto& s = huoyueScreen();
  tier = std::min(tier, 100);
  s.shown = tier;
  s.awards->removeAllItems();
  s.tiles.clear();
  if (auto info = activeness_data::getActAwards(tier); info && info->props) {
    for (const auto& prop : *info->props) {
      auto tile = items::getPropItemSmall(prop);
      if (!tile) continue;
      prop_config::PropPtr p = prop;
      wt::onTouchUp(tile, [p] { items::showProp(p); });
      s.awards->pushBackCustomItem(tile);
      s.tiles.push_back(tile);
    }
  }
  s.awards->doLayout();
  auto it = s.tiers.find(tier);
  if (it == s.tiers.end() || !s.arrow || !s.arrow->getParent()) return;
  // Sideways only: the arrow keeps its height under the row of buttons.
  auto world = it->second->convertToWorldSpace({it->second->getContentSize().width / 2, 0});
  auto local = s.arrow->getParent()->convertToNodeSpace(world);
  s.arrow->setPosition(local.x, s.arrow->getPosition().y);
}

void huoyueMark(const activeness_data::State& state) {
  auto& s = huoyueScreen();
  for (auto& [tier, button] : s.tiers) {
    for (const char* mark : {kHuoyueGlow, kHuoyueTaken})
      if (auto old = button->getChildByName(mark)) old->removeFromParent();
    button->setColor(engine::Color3B::white());
    const TierLook look = tierLook(tier, state);
    s.active[tier] = look == TierLook::Active;
    engine::Size size = button->getContentSize();
    if (look == TierLook::Active) {
      auto glow = wt::image(wt::res("ComGiftBorder"));
      glow->setName(kHuoyueGlow);
      glow->ignoreContentAdaptWithSize(false);
      glow->setContentSize(size);
      glow->setPosition(size.width / 2, size.height / 2);
      button->addChild(glow, 2);
      glow->runAction(engine::RepeatForever::create(
          engine::Sequence::create({engine::FadeOut::create(1), engine::DelayTime::create(0.5),
                                    engine::FadeIn::create(1)})));
    } else if (look == TierLook::Ahead) {
      button->setColor(wt::color("zhezhao"));
    } else {
      auto stamp = wt::image(wt::res("ComYilingqu"));
      stamp->setName(kHuoyueTaken);
      stamp->setPosition(size.width / 2, size.height / 2);
      button->addChild(stamp, 3);
    }
  }
}

// The bar counts up from 1 to the score, one step every 0.01 s; from 100 on it stands full.
void huoyueRunBar(int score) {
  auto& bar = huoyueScreen().bar;
  bar->stopAllActions();
  if (score >= 100) {
    bar->setPercent(100);
    return;
  }
  bar->setPercent(0);
  if (score < 1) return;
  auto step = std::make_shared<int>(0);
  engine::WeakRef ref(bar);
  bar->runAction(engine::Repeat::create(
      engine::Sequence::create(
          {engine::DelayTime::create(kHuoyueBarStep), engine::CallFunc::create([ref, step] {
             if (auto b = ref.lockAs<engine::LoadingBar>())
               b->setPercent(static_cast<float>(++*step));
           })}),
      static_cast<unsigned>(score)));
}

std::shared_ptr<engine::Layout> huoyueRow(const ActivityRow& r) {
  auto info = activeness_data::getActInfo(r.index);
  auto row = wt::panel(kHuoyueRow, wt::res("BorderDefault"));
  row->setName("row_act" + std::to_string(r.index));
  if (!info) return row;
  auto name = wt::text(info->name, "DH", 26, wt::color("orange"));
  name->setAnchorPoint({0, 0.5f});
  name->setPosition(30, 72);
  wt::outline(*name, wt::color("brown"));
  row->addChild(name, 2);

  auto back = wt::image("Image/Daily/rowbarback.png");
  back->setPosition(30 + kHuoyueRowBar.width / 2, 32);
  row->addChild(back, 1);
  auto bar = engine::LoadingBar::create("Image/Daily/rowbar.png");
  bar->setPosition(back->getPosition());
  const double percent =
      info->count > 0 ? std::min(100.0, 100.0 * static_cast<double>(r.count) / info->count) : 100.0;
  bar->setPercent(static_cast<float>(percent));
  row->addChild(bar, 2);
  auto progress = wt::text(std::to_string(r.count) + "/" + std::to_string(info->count), "DH", 20);
  progress->setName("txt_count");
  progress->setPosition(back->getPosition());
  wt::outline(*progress, wt::color("brown"));
  row->addChild(progress, 3);

  auto score = wt::text(std::to_string(info->score), "DH", 30, wt::color("yellow"));
  score->setName("txt_score");
  score->setPosition(440, 52);
  wt::outline(*score, wt::color("brown"));
  row->addChild(score, 2);

  if (r.hasGo) {
    auto go = wt::button(wt::res("BtnQW"), wt::res("BtnQWT"));
    go->setName("btn_go");
    go->setScale(0.85f);
    go->setPosition(588, 52);
    row->addChild(go, 4);
    const int index = r.index;
    wt::onTouchUp(go, [index] {
      auto user = getCurrentUserData();
      if (!user) return;
      if (auto jump = daily_go::activityJump(index, user->getProgress()))
        daily_go::go(*jump, UIID.huoyue);
    });
  }
  return row;
}

void huoyueShow(const activeness_data::State& state) {
  auto& s = huoyueScreen();
  auto user = getCurrentUserData();
  huoyueShowTier(activeness_data::getNextAwardsScore(state.currentScore));
  huoyueMark(state);
  huoyueRunBar(state.currentScore);
  s.list->removeAllItems();
  for (const auto& r : activityRows(state, user ? user->getLevel() : 0))
    s.list->pushBackCustomItem(huoyueRow(r));
  s.list->doLayout();
  s.list->jumpToTop();
  s.score->setString(std::to_string(state.currentScore));
}

void huoyueLoad() {
  const std::uint64_t opening = huoyueScreen().opening;
  global::loading();
  activeness_data::queryState([opening](int status, StatePtr state) {
    global::loadingComplete();
    if (status != 0 || !state) {
      game_tools::showError(status);
      return;
    }
    if (huoyueOpen(opening)) huoyueShow(*state);
  });
}

void huoyueClaimed(int tier, const std::vector<engine::WidgetPtr>& tiles) {
  std::vector<engine::WidgetPtr> live;
  for (const auto& t : tiles)
    if (scene_tools::isValidUserData<engine::Widget>(engine::WeakRef(t)) && t->getParent())
      live.push_back(t);
  // The reward's show only: what the claim gave is settled already.
  try {
    if (!live.empty()) {
      game_tools::propToBag(live, std::nullopt, true);
    } else if (auto info = activeness_data::getActAwards(tier); info && info->props) {
      items::showGetProps(*info->props);
    }
  } catch (const std::exception& e) {
    logger::warn(std::string("the activeness reward's show failed: ") + e.what());
  }
}

void huoyueTapTier(int tier) {
  auto& s = huoyueScreen();
  huoyueShowTier(tier);
  if (!s.active[tier]) return;
  s.active[tier] = false;
  if (auto it = s.tiers.find(tier); it != s.tiers.end())
    if (auto glow = it->second->getChildByName(kHuoyueGlow)) glow->removeFromParent();
  std::vector<engine::WidgetPtr> tiles = s.tiles;
  const std::uint64_t opening = s.opening;
  scene_tools::delayCall(0.1, [tier, tiles, opening] {
    if (!huoyueOpen(opening)) return;
    global::loading();
    activeness_data::getAwards(
        tier, [tier, tiles, opening](int status, data_manager::VisualAwardInfoPtr) {
          global::loadingComplete();
          if (status != 0) {
            game_tools::showError(status);
            return;
          }
          gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
          if (huoyueOpen(opening)) huoyueClaimed(tier, tiles);
        });
  });
}

void huoyueCheck() {
  activeness_data::queryState([](int status, StatePtr state) {
    if (status != 0 || !state) return;
    if (waitingTier(*state)) gUIEventMgr().dispatchEvent(MT::LOGIN_CHECK_NEW, UIID.huoyue);
  });
}

class CHuoyueScreen : public screen_registry::CScreenModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs&) override {
    uHuoyue::getLayout(parent);
  }
  void release() override { uHuoyue::release(); }
  bool hasLoginCheck() const override { return true; }
  void loginCheck() override { uHuoyue::loginCheck(); }
};

}  // namespace

TierLook tierLook(int tier, const activeness_data::State& state) {
  if (state.currentScore < tier) return TierLook::Ahead;
  return huoyueTaken(tier, state) ? TierLook::Taken : TierLook::Active;
}

std::optional<int> waitingTier(const activeness_data::State& state) {
  for (int tier : kTiers)
    if (tierLook(tier, state) == TierLook::Active) return tier;
  return std::nullopt;
}

std::vector<ActivityRow> activityRows(const activeness_data::State& state, int level) {
  std::vector<ActivityRow> rows;
  const std::size_t n =
      state.eventCounts.is_array()
          ? std::min<std::size_t>(state.eventCounts.size(), activeness_data::kEventCount)
          : 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int index = static_cast<int>(i) + 1;
    auto info = activeness_data::getActInfo(index);
    if (!info || info->level > level) continue;
    ActivityRow r;
    r.index = index;
    r.count = huoyueCount(state, i);
    r.hasGo = r.count < info->count && daily_go::activityJump(index, 0).has_value();
    rows.push_back(r);
  }
  return rows;
}

void getLayout(const engine::NodePtr& parent) {
  auto& s = huoyueScreen();
  ++s.opening;
  s.layer = parent;
  auto frame = border::getBorder(wt::res("TitleHuoyue"), wt::res("BackHuoyue"));
  s.self = engine::LayoutReader::load("UI/Huoyue/Huoyue.ExportJson");
  frame->addChild(s.self, 1);
  parent->addChild(frame);
  s.list = engine::findWidget<engine::ListView>(s.self.get(), "list");
  s.awards = engine::findWidget<engine::ListView>(s.self.get(), "list_award");
  s.bar = engine::findWidget<engine::LoadingBar>(s.self.get(), "prg_score");
  s.arrow = engine::findWidget<engine::ImageView>(s.self.get(), "img_arrow");
  s.buttons = engine::findWidget<engine::Layout>(s.self.get(), "pal_btn");
  s.tiers[10] = engine::findWidget<engine::Button>(s.buttons.get(), "btn_10");
  s.tiers[20] = engine::findWidget<engine::Button>(s.buttons.get(), "btn_20");
  s.tiers[50] = engine::findWidget<engine::Button>(s.buttons.get(), "btn_50");
  s.tiers[80] = engine::findWidget<engine::Button>(s.buttons.get(), "btn_80");
  s.tiers[100] = engine::findWidget<engine::Button>(s.buttons.get(), "btn_100");

  s.score = wt::text("", "DH", 34, wt::color("yellow"));
  s.score->setName("txt_score");
  wt::outline(*s.score, wt::color("brown"), 2);
  s.score->setPosition(72, s.bar->getPosition().y);
  s.self->addChild(s.score, 3);

  for (const auto& [tier, button] : s.tiers) {
    const int t = tier;
    wt::onTouchUp(button, [t] { huoyueTapTier(t); });
  }
  gUIEventMgr().addListener(MT::DATA_REFRESH_COMPLETE, kHuoyueRefreshId,
                            [](const common::EventArgs&) { huoyueLoad(); });
  huoyueLoad();
}

void release() {
  auto& s = huoyueScreen();
  gUIEventMgr().removeListener(MT::DATA_REFRESH_COMPLETE, kHuoyueRefreshId);
  if (auto layer = s.layer.lock()) layer->removeAllChildren();
  const auto opening = s.opening + 1;
  s = HuoyueState{};
  s.opening = opening;
}

void loginCheck() {
  // The channel is bound at login; a check without it (no login) has nothing to ask.
  if (!mods_data::channel().isBound() || !mods_data::gUser()) return;
  // Every state-change push checks again; the channel's bus keeps one registration however
  // often the login check runs.
  mods_data::addListener(activeness_data::MDE.StateChange, kHuoyueCheckId,
                         [](const common::EventArgs&) { huoyueCheck(); });
  huoyueCheck();
}

screen_registry::ScreenPtr module() {
  static const screen_registry::ScreenPtr huoyue = std::make_shared<CHuoyueScreen>();
  return huoyue;
}

namespace testing {
engine::WidgetPtr root() {
  return huoyueScreen().self;
}
std::shared_ptr<engine::ListView> list() {
  return huoyueScreen().list;
}
std::shared_ptr<engine::ListView> awardList() {
  return huoyueScreen().awards;
}
std::shared_ptr<engine::Button> tierButton(int tier) {
  auto it = huoyueScreen().tiers.find(tier);
  return it == huoyueScreen().tiers.end() ? nullptr : it->second;
}
std::shared_ptr<engine::LoadingBar> scoreBar() {
  return huoyueScreen().bar;
}
std::shared_ptr<engine::Node> arrow() {
  return huoyueScreen().arrow;
}
std::string scoreText() {
  return huoyueScreen().score ? huoyueScreen().score->getString() : "";
}
int shownTier() {
  return huoyueScreen().shown;
}
void reset() {
  release();
  huoyueScreen() = HuoyueState{};
}
}  // namespace testing

}  // namespace uHuoyue
