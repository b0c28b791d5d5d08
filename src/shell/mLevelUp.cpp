/*
 * Builds the pop-up that greets a new player level and runs what follows its OK button. getLayout
 * either builds at once or, while a panel is held in the shared State, queues the parent layer. OK
 * leads through close to a finish step that removes the layer, empties the panel fields, raises
 * the follow-up events in afterOk and then lets showNext take the next queued layer. The greeted
 * level is read from the current user when a pop-up is built, not when it was asked for, so a
 * queued one can find its level already greeted. LOGOUT replaces the whole State.
 */
#include "shell/mLevelUp.h"

#include <deque>
#include <map>

#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/action.h"
#include "engine/armature.h"
#include "engine/button.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/list_view.h"
#include "engine/text.h"
#include "engine/touch_group.h"
#include "engine/weak_ref.h"
#include "shell/screen_registry.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace mLevelUp {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using engine::Color3B;
using res_config::UIID;

// Where the pop-up's parts stand on its panel (620 x 800).
constexpr engine::Vec2 kLevelAt{310, 665};
// The index matches caps[] in build: 560 is the general row, 490 the soldier row.
constexpr float kCapRowY[] = {560, 490};
constexpr float kMoraleRowY = 420;
constexpr float kRowLabelX = 70, kOldX = 380, kArrowX = 450, kNewX = 520;
constexpr float kRewardLineY = 200;
constexpr float kRewardListY = 30;
constexpr float kMoraleMissingLift = 30;

// A non-null panel is the flag that a pop-up is showing: getLayout queues on it and close does
// nothing without it. Layers are held weakly because the scene owns them; one that left with its
// scene simply fails to lock. lastShown has no value until the first pop-up of a login, which lets
// any level through the check in showNext.
struct State {
  engine::WeakRef layer;
  std::shared_ptr<engine::Layout> panel;
  std::shared_ptr<engine::Widget> ok;
  std::deque<engine::WeakRef> waiting;  // level-up layers of pop-ups yet to show
  std::optional<int> lastShown;
};
State& S() {
  static State s;
  return s;
}

// Only the address matters: it gives this module an identity for its listener id. The value is
// never read.
const char kOwner = 0;

// The default anchor centres the text on `at`. The row labels pass {0, 0.5} instead, so they start
// at the same x whatever their length.
std::shared_ptr<engine::Text> addText(const engine::NodePtr& parent, const std::string& text,
                                      float size, Color3B colour, engine::Vec2 at,
                                      engine::Vec2 anchor = {0.5f, 0.5f}) {
  auto t = wt::text(text, "DH", size, colour);
  wt::outline(*t, wt::color("brown"));
  t->setAnchorPoint(anchor);
  t->setPosition(at);
  parent->addChild(t, 2);
  return t;
}

// The level badge with a number on it.
void addBadge(const engine::NodePtr& parent, int number, engine::Vec2 at) {
  auto badge = wt::image(res_config::RES["CardLV"], true);
  badge->setPosition(at);
  auto digits = wt::bmText(std::to_string(number), "LvNum");
  digits->setScale(0.8f);
  engine::Size size = badge->getContentSize();
  digits->setPosition(size.width / 2, size.height / 2);
  badge->addChild(digits, 1);
  parent->addChild(badge, 2);
}

void addArrow(const engine::NodePtr& parent, engine::Vec2 at) {
  auto arrow = wt::image(res_config::RES["ComArrow"]);
  arrow->setPosition(at);
  parent->addChild(arrow, 2);
}

// The newbie package of level L: its reward line and tiles in the reward panel.
void addPackage(int level, const std::shared_ptr<engine::Widget>& heading,
                const std::shared_ptr<engine::Layout>& rewards,
                const std::shared_ptr<engine::ListView>& list) {
  // The map runs from level to package id. A level without an entry leaves the heading hidden and
  // the list empty, because build hides the heading before it calls this.
  const auto& gifts = prop_config::getAllNewbieGift();
  auto it = gifts.find(level);
  if (it == gifts.end()) return;
  auto package = prop_config::getPropByPID(it->second);
  if (!package || !package->config) return;
  heading->setVisible(true);
  const Color3B yellow = wt::color("yellow");
  const float cx = rewards->getContentSize().width / 2;
  // Level 5 gets the plain "obtained" line because build opens that package itself; the packages
  // of later levels are opened by the player, so their line names the package to use.
  if (level == 5) {
    addText(rewards, kObtained, 23, yellow, {cx, kRewardLineY});
  } else {
    auto line = addText(rewards, kUseFor, 23, yellow, {cx, kRewardLineY});
    if (level > 5) {
      // The name over the gap between "使用" and "可获得以下奖励".
      auto use = wt::text("使用", "DH", 23);
      auto gap = wt::text(std::string(28, ' '), "DH", 23);
      float left = cx - line->getContentSize().width / 2;
      float at = left + use->getContentSize().width + gap->getContentSize().width / 2;
      addText(rewards, package->config->name, 23,
              game_tools::getLevelColor(package->config->pz).value_or(Color3B::white()),
              {at, kRewardLineY});
    }
  }
  // Counts only tiles really added, the copper tile included, since the list's x depends on it.
  // Skipped entries must not count.
  std::size_t tiles = 0;
  for (const auto& [pid, count] : package->config->props) {
    // A package can contain another newbie package. Such an entry gets no tile, so the list shows
    // goods only.
    bool isPackage = false;
    for (const auto& [lv, gift] : gifts) isPackage = isPackage || gift == pid;
    if (isPackage) continue;
    auto prop = prop_config::getPropByPID(pid);
    if (!prop) continue;
    prop->count = count;
    auto tile = items::getPropItemBig(prop);
    tile->setScale(0.8f);
    if (prop_config::isBingJiangType(pid)) {
      auto times = wt::text("× " + std::to_string(count), "DH", 22,
                            game_tools::getLevelColor(prop->config->pz).value_or(Color3B::white()));
      times->setPosition(tile->getContentSize().width / 2, -14);
      tile->addChild(times, 3);
    }
    list->pushBackCustomItem(tile);
    ++tiles;
  }
  // Money is a field of the package's config and not an entry of props, so it needs a tile of its
  // own, placed after the others.
  if (package->config->money > 0) {
    if (auto copper = prop_config::getPropByPID(prop_config::PID_MONEY)) {
      copper->count = package->config->money;
      auto tile = items::getPropItemBig(copper);
      tile->setScale(0.8f);
      list->pushBackCustomItem(tile);
      ++tiles;
    }
  }
  list->setPosition(rewardListX(tiles), kRewardListY);
}

void showNext();

// After OK: the events of the level now reached, then the newbie-package offer.
void afterOk() {
  auto user = getCurrentUserData();
  if (!user) return;
  // Read again here rather than taken from the pop-up: if the player rose from 9 to 10 while it
  // was showing, the events and the offer below work with 10.
  int level = user->getLevel();
  gUIEventMgr().dispatchEvent(MT::LEVELUP_OK_CLICK, level);
  if (level == 5) gUIEventMgr().dispatchEvent(MT::USER_LV_5);
  if (level < kOfferFromLevel || !user->props) return;
  std::vector<int> packages;
  for (const auto& [lv, pid] : prop_config::getAllNewbieGift()) packages.push_back(pid);
  // The gift map is ordered by level; sorting by id makes the offer start with the lowest package
  // id. The loop returns after the first package that is held, has a count above 0 and may be used
  // at this level, so one OK brings at most one offer.
  std::sort(packages.begin(), packages.end());
  for (int pid : packages) {
    auto held = user->props->find(pid);
    if (held == user->props->end() || !held->second || held->second->count <= 0) continue;
    if (!held->second->config || held->second->config->uselevel > level) continue;
    // The layer covers the whole 720 x 1280 design area and takes touches, so the screen below
    // cannot be used while the offer stands at its centre, 360, 640.
    auto dim = engine::Layout::create();
    dim->setContentSize({720, 1280});
    dim->setTouchEnabled(true);
    dim->setBackGroundColor(wt::color("zhezhao"));
    dim->setBackGroundColorOpacity(150);
    // Both callbacks go to a child of dim. A shared pointer stored there would make dim keep
    // itself alive, so they hold it weakly.
    engine::WeakRef weakDim(dim);
    auto removeDim = [weakDim] {
      if (auto d = weakDim.lock()) d->removeFromParent();
    };
    auto quick = items::getQuickUsePanel(
        held->second, kOfferTitle,
        [removeDim](const data_manager::VisualAwardInfoPtr&) { removeDim(); }, removeDim);
    quick->setAnchorPoint({0.5f, 0.5f});
    quick->setPosition(360, 640);
    dim->addChild(quick);
    gUIEventMgr().dispatchEvent(MT::SHOW_MODEWIN_FULL, engine::NodePtr(dim));
    return;
  }
}

// Runs on OK. The panel stays in the state until the closing animation has ended, so a pop-up
// asked for meanwhile is still queued.
void close() {
  auto& s = S();
  if (!s.panel) return;
  // The fields are cleared before afterOk because its events may ask for another pop-up, and
  // getLayout must not see the old panel then. showNext comes last, so the events of this level go
  // out before a queued pop-up is built.
  auto finish = [] {
    auto& st = S();
    if (auto layer = st.layer.lock()) layer->removeFromParent();
    st.layer.reset();
    st.panel.reset();
    st.ok.reset();
    afterOk();
    showNext();
  };
  // A panel that is not running gets no closing animation; finish is called directly, so the state
  // is cleared on this path too.
  if (!s.panel->isRunning()) return finish();
  game_tools::animationClose(s.panel, finish);
}

// Fills `parent` with the pop-up for the user's current level. Without a user it returns before
// touching the state, so no pop-up counts as showing. The level is stored in lastShown at once,
// which is what makes later queued requests for the same level drop out.
void build(const engine::NodePtr& parent) {
  auto& s = S();
  auto user = getCurrentUserData();
  if (!user) return;
  const int level = user->getLevel();
  s.layer = parent;
  s.lastShown = level;

  auto group = engine::TouchGroup::create();
  parent->addChild(group);
  auto root = engine::LayoutReader::load("UI/LevelUp/LevelUp.ExportJson");
  group->addWidget(root);
  scene_tools::playEffect(res_config::RES["MusicLevelUp"]);
  s.panel = engine::findWidget<engine::Layout>(root.get(), "pal_main");
  auto morale = engine::findWidget<engine::Widget>(root.get(), "img2");
  auto okButton = engine::findWidget<engine::Button>(root.get(), "btn_ok");
  auto rewards = engine::findWidget<engine::Layout>(root.get(), "pal_jiangli");
  auto rewardHeading = engine::findWidget<engine::Widget>(root.get(), "img3");
  auto list = engine::findWidget<engine::ListView>(root.get(), "list");
  s.ok = okButton;
  s.panel->setBackGroundImageMode(engine::Layout::BackGroundImageMode::STRETCH);
  s.panel->setBackGroundImage(res_config::RES["BackPanel1"]);

  // The animation over the level number starts 0.3 s in and shows 0.05 s later; the light
  // turns behind it.
  auto cfg = res_config::ARMATURE["LevelUp"];
  if (auto anim = scene_tools::createArmatureNode({cfg.Path, cfg.Node})) {
    anim->setPosition(kLevelAt.x, kLevelAt.y + 60);
    anim->setVisible(false);
    engine::WeakRef weak(anim);
    anim->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.3), engine::CallFunc::create([weak] {
                                    if (auto a = weak.lockAs<engine::Armature>()) a->playDefault();
                                  }),
                                  engine::DelayTime::create(0.05), engine::Show::create()}));
    s.panel->addChild(anim, 3);
  }
  auto light = items::getLightArm();
  light->setPosition(kLevelAt.x, kLevelAt.y + 60);
  light->setOpacity(150);
  // Z order on the panel: the light at 1, texts, badges and arrows at 2, the animation at 3 and
  // the level number at 4, so the number stays readable over both effects.
  s.panel->addChild(light, 1);
  auto number = wt::bmText(std::to_string(level), "YelNum");
  number->setScale(1.5f);
  number->setPosition(kLevelAt);
  s.panel->addChild(number, 4);

  s.panel->setPositionX(360);
  game_tools::animationOpen(s.panel);

  // The caps: both card kinds are capped at the player's level.
  const char* caps[] = {kGeneralCap, kSoldierCap};
  // The old cap is level - 1, even if the player rose by several levels: at level 20 the row reads
  // 19, arrow, 20.
  for (int i = 0; i < 2; ++i) {
    addText(s.panel, caps[i], 24, wt::color("huibai"), {kRowLabelX, kCapRowY[i]}, {0, 0.5f});
    addBadge(s.panel, level - 1, {kOldX, kCapRowY[i]});
    addArrow(s.panel, {kArrowX, kCapRowY[i]});
    addBadge(s.panel, level, {kNewX, kCapRowY[i]});
  }

  // At level 20 the row shows previousMorale(19) = 15 as the old value. The new value comes from
  // the user, not from a table, so a change of the morale rules must be matched in previousMorale.
  if (hasMoraleRow(level)) {
    morale->setVisible(true);
    const Color3B yellow = wt::color("yellow");
    addText(s.panel, kMoraleCap, 24, wt::color("orange"), {kRowLabelX, kMoraleRowY}, {0, 0.5f});
    addText(s.panel, std::to_string(previousMorale(level - 1)), 26, yellow, {kOldX, kMoraleRowY});
    addArrow(s.panel, {kArrowX, kMoraleRowY});
    addText(s.panel, std::to_string(user->getMorale()), 26, yellow, {kNewX, kMoraleRowY});
  } else {
    morale->setVisible(false);
    // Without the morale row the reward panel moves up 30 points from the y its layout file gave
    // it, to close part of the gap.
    rewards->setPosition(0, rewards->getPositionY() + kMoraleMissingLift);
  }

  if (level == 5) gUIEventMgr().dispatchEvent(MT::LOGIN_CHECK_NEW, UIID.sign);
  if (level == 6) screen_registry::hubLoginCheck();

  // Must come before addPackage, which shows the heading again only if the level has a package
  // with a config.
  rewardHeading->setVisible(false);
  addPackage(level, rewardHeading, rewards, list);

  // The tiles were already built from the configuration, so the server's answer is not needed for
  // display and the callback is empty.
  if (level == 5)
    user->useProp(kLevel5Package, [](int, const data_manager::VisualAwardInfoPtr&) {});

  widget_tools::onTouchUp(okButton, [] { close(); });
}

// Each call builds at most one pop-up; its OK calls this again. With 7 last shown, two layers
// waiting and the player at 9, the first layer greets 9 and the second is later removed, since 9
// is not above 9. Layers already gone are skipped, and without a user the waiting ones are
// removed.
void showNext() {
  auto& s = S();
  while (!s.waiting.empty()) {
    auto layer = s.waiting.front().lock();
    s.waiting.pop_front();
    if (!layer) continue;
    auto user = getCurrentUserData();
    if (user && (!s.lastShown || user->getLevel() > *s.lastShown)) {
      build(layer);
      return;
    }
    layer->removeFromParent();
  }
}

}  // namespace

// hasMoraleRow lets build ask only for 19, 29, 39 and 49, all in the table; 25 answers any other
// level.
int previousMorale(int previousLevel) {
  static const std::map<int, int> caps = {{19, 15}, {29, 18}, {39, 20}, {49, 22}};
  auto it = caps.find(previousLevel);
  return it == caps.end() ? 25 : it->second;
}

// Both bounds are exclusive, so 10 and 60 have no row although they are multiples of ten.
bool hasMoraleRow(int level) {
  return level > 10 && level < 60 && level % 10 == 0;
}

// Fewer tiles start further right, which keeps a short row near the middle: one tile at 310, three
// at 150. Zero tiles and five or more share the default of 40.
float rewardListX(std::size_t tiles) {
  switch (tiles) {
    case 1:
      return 310;
    case 2:
      return 225;
    case 3:
      return 150;
    case 4:
      return 115;
    default:
      return 40;
  }
}

// The new State also forgets lastShown. Otherwise an account with a lower level, logging in next,
// would have its queued pop-ups dropped.
void load() {
  gUIEventMgr().addListener(MT::LOGOUT, common::ListenerId(&kOwner, "mLevelUp"),
                            [](const common::EventArgs&) { S() = State{}; });
}

// Only queued requests are compared with lastShown; one that arrives while nothing shows is built
// whatever level was greeted before.
void getLayout(const engine::NodePtr& parent) {
  if (!parent) return;
  auto& s = S();
  if (s.panel) {
    s.waiting.emplace_back(parent);
    return;
  }
  build(parent);
}

namespace testing {
std::shared_ptr<engine::Layout> panel() {
  return S().panel;
}
std::shared_ptr<engine::Widget> okButton() {
  return S().ok;
}
int shownLevel() {
  return S().lastShown.value_or(0);
}
std::size_t queued() {
  return S().waiting.size();
}
// An invisible node is skipped with its whole subtree. Badge and level numbers are bitmap-font
// nodes, so they need the second cast to be listed.
std::vector<std::string> texts() {
  std::vector<std::string> out;
  std::function<void(const engine::Node&)> walk = [&](const engine::Node& n) {
    for (const auto& c : n.getChildren()) {
      if (c->isVisible()) {
        if (auto t = std::dynamic_pointer_cast<engine::Text>(c)) out.push_back(t->getString());
        if (auto b = std::dynamic_pointer_cast<engine::TextBMFont>(c))
          out.push_back(b->getString());
        walk(*c);
      }
    }
  };
  if (S().panel) walk(*S().panel);
  return out;
}
// Forgets the pop-up but takes no node out of its parent.
void reset() {
  S() = State{};
}
}  // namespace testing

}  // namespace mLevelUp
