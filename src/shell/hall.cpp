#include "shell/hall.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "config/task_config.h"
#include "data/channel_bridge.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/local_data.h"
#include "data/user.h"
#include "engine/action.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "engine/image_view.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/touch_dispatcher.h"
#include "shell/announce_config.h"
#include "shell/mLevelUp.h"
#include "shell/mSetting.h"
#include "shell/msgTS.h"
#include "shell/notice.h"
#include "shell/reconnection.h"
#include "shell/startup.h"
#include "shell/tutorial_entry.h"
#include "shell/uFrame.h"
#include "shell/uHome.h"
#include "shell/uLoading.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace hall {

namespace {

namespace MT = event::MessageType;
using data_manager::DE;
using res_config::UIID;
using screen_registry::ScreenPtr;

struct State {
  engine::ScenePtr scene;  // GScene
  std::shared_ptr<engine::Layer> gameLayer, tipsLayer, tutorialLayer, maskLayer;
  std::shared_ptr<engine::TouchGroup> uiLayer, frameLayer;
  std::shared_ptr<engine::Layout> mask;
  ScreenPtr currUI;
  bool hasCloseAll = true;
  bool touchEnabled = true;
  std::optional<bool> touchBreak;
  // The device second of the back press that showed the exit prompt; 0 while none shows.
  std::int64_t lastBackTime = 0;
  engine::ListenerId backKey = 0;
  bool backKeyOn = false;
  bool inHall = false;
  bool loginChecked = false;
  // A USER_LV_5 that came during the tutorial: the lesson waits for NEWBIE_OVER, so the two
  // walks never share the screen (or the guidance overlay).
  bool lessonHeld = false;
  // The unlock check of that NEWBIE_OVER, run once the lesson ended.
  bool unlockAfterLesson = false;
  // Counts the logins, so that what a login scheduled does nothing in the next one.
  std::uint64_t login = 0;
};
State& S() {
  static State s;
  return s;
}

// The owner under which the module's listeners stand once.
const char kOwner = 0;
const common::ListenerId kId(&kOwner, "hall");

// The node a window event carries, whichever handle type it was sent as.
engine::NodePtr nodeArg(const common::EventArgs& a, std::size_t i) {
  if (auto p = a.tryGet<engine::NodePtr>(i)) return *p;
  if (auto p = a.tryGet<engine::WidgetPtr>(i)) return *p;
  if (auto p = a.tryGet<std::shared_ptr<engine::Layout>>(i)) return *p;
  return nullptr;
}

// The arguments after the first (the id), as a screen or an overlay receives them.
common::EventArgs rest(const common::EventArgs& a) {
  common::EventArgs out;
  for (std::size_t i = 1; i < a.size(); ++i) out.push(a[i]);
  return out;
}

// Runs `fn` only while the login that scheduled it lasts.
std::function<void()> thisLogin(std::function<void()> fn) {
  return [login = S().login, fn = std::move(fn)] {
    if (S().inHall && S().login == login) fn();
  };
}

void setBackKey(bool on) {
  S().backKeyOn = on;
  if (S().backKey) engine::TouchDispatcher::instance().setBackKeyListenerEnabled(S().backKey, on);
}

// The flags of one login at their start.
void resetFlags() {
  auto& s = S();
  s.hasCloseAll = true;
  s.touchEnabled = true;
  s.touchBreak.reset();
  s.lastBackTime = 0;
  s.loginChecked = false;
  s.lessonHeld = false;
  s.unlockAfterLesson = false;
  if (s.mask) s.mask->setTouchEnabled(false);
}

void releaseEngineCaches() {
  engine::purgeCaches();
  engine::TextureCache::instance().purgeAll();
  engine::SpriteFrameCache::instance().removeUnusedSpriteFrames();
  engine::ArmatureDataManager::instance().clear();
}

// ---- screen switch and overlays ----

void switchTo(int id, const common::EventArgs& args) {
  auto& s = S();
  ScreenPtr next = screenFor(id);
  s.hasCloseAll = id == UIID.home;
  if (!next || next == s.currUI) return;
  iUImgr::closeAll();
  if (s.currUI && s.currUI->hasRelease()) {
    s.currUI->release();
    engine::TextureCache::instance().purgeUnused();
  }
  s.currUI = next;
  next->getLayout(s.uiLayer, args);
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE_OVER, id);
  global::setTouchEnabled(true);
}

void onUIChange(const common::EventArgs& a) {
  if (!S().inHall) return;
  switchTo(a.getOr<int>(0, -1), rest(a));
}

void onOpenModule(const common::EventArgs& a) {
  auto& s = S();
  if (!s.inHall) return;
  int id = a.getOr<int>(0, -1);
  if (id == UIID.setting) {
    mSetting::getLayout(s.frameLayer);
  } else if (id == UIID.levelup) {
    auto layer = engine::Layer::create();
    s.scene->addChild(layer, 5);
    mLevelUp::getLayout(layer);
  } else if (auto overlay = screen_registry::overlay(id)) {
    overlay->getLayout(s.uiLayer, rest(a));
  }
  s.hasCloseAll = false;
}

void showOn(const std::shared_ptr<engine::TouchGroup>& layer, const common::EventArgs& a) {
  auto node = nodeArg(a, 0);
  if (!layer || !node) return;
  // Without a second argument the window goes to z 10; with one (whatever its value) it
  // keeps its own.
  if (!a.has(1)) node->setLocalZOrder(10);
  layer->addChild(node, node->getLocalZOrder());
}

// ---- touch switch ----

void onTouchEnabled(const common::EventArgs& a) {
  auto& s = S();
  bool hasHold = a.has(1);
  if (s.touchBreak.value_or(false) && !hasHold) return;
  s.touchEnabled = a.getOr<bool>(0, false);
  if (s.mask) s.mask->setTouchEnabled(!s.touchEnabled);
  if (hasHold) s.touchBreak = a.getOr<bool>(1, false);
}

// ---- login checks ----

std::set<long long> idList(local_data::IdList list) {
  auto ids = local_data::getIdList(list);
  return {ids.begin(), ids.end()};
}

void markLocks(data_manager::CUser& user) {
  auto mark = [](auto& cards, const std::set<long long>& ids) {
    if (!cards || ids.empty()) return;
    for (auto& [id, card] : *cards) {
      if (!card || !card->userData) continue;
      auto& record = *card->userData;
      const auto* cid = record.find(game_config::CardRecord::Field::id);
      if (!cid) continue;
      auto n = common_tools::readWhole<long long>(*cid);
      if (n && ids.count(*n)) record["lock"] = true;
    }
  };
  mark(user.jiangs, idList(local_data::IdList::LockJiangs));
  mark(user.bings, idList(local_data::IdList::LockBings));
  auto watched = idList(local_data::IdList::AttentionSP);
  if (user.props && !watched.empty())
    for (auto& [pid, prop] : *user.props)
      if (prop && prop->config && watched.count(prop->config->pid)) prop->att = true;
}

void loginCheckNew(int uid) {
  gUIEventMgr().dispatchEvent(MT::LOGIN_CHECK_NEW, uid);
}

void monthCardCheck() {
  auto user = getCurrentUserData();
  if (!user) return;
  for (const auto& buff : user->getBuff()) {
    if (!buff || buff->bid != kMonthCardBuff) continue;
    user->getMyGifts(kMonthCardGift, [](int status, const data_manager::VisualAwardInfoPtr& award) {
      if (status != 0 || !award) return;
      // Read as a whole count: a number beyond one would not convert to the item's count.
      auto ingot =
          common_tools::readWhole<long long>(award->record.value("ingot", common_tools::Json()));
      if (!ingot || *ingot <= 0) return;
      auto prop = prop_config::CProp::newInstance1(prop_config::PID_INGOT);
      if (!prop) return;
      prop->count = *ingot;
      items::showYueka({prop}, [] { gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO); });
    });
  }
}

bool tavernWantsVisit(const std::vector<data_manager::JiangPtr>& workers) {
  auto now = game_tools::getServerTimeS();
  for (const auto& j : workers) {
    if (!j) continue;
    const auto* info = data_manager::workInfoOf(*j);
    if (!info || !info->is_object()) continue;
    auto hires = data_manager::readNumber(info->value("hired_count", common_tools::Json()));
    if (hires && *hires > kHotelHires) return true;
    // Only a work start that reads as a date counts: a missing one is no start at the epoch.
    auto start = info->find("start_time");
    if (now && start != info->end() && start->is_object() &&
        *now - common_tools::dbTimeToEpoch(*start) > kHotelSeconds)
      return true;
  }
  return false;
}

bool anyTaskFinished(const data_manager::TaskPtr& mainLine,
                     const std::optional<std::vector<data_manager::TaskPtr>>& daily) {
  if (mainLine && mainLine->getState() == task_config::TS.Finish) return true;
  if (daily)
    for (const auto& t : *daily)
      if (t && t->getState() == task_config::TS.Finish) return true;
  return false;
}

void loginCheck() {
  auto& s = S();
  if (s.loginChecked) return;
  s.loginChecked = true;
  auto user = getCurrentUserData();
  if (!user) return;

  for (int id : {UIID.smsd, UIID.sgml, UIID.zl, UIID.huoyue})
    if (auto screen = screen_registry::screen(id); screen && screen->hasLoginCheck())
      screen->loginCheck();

  if (common_tools::isBeforeToday(user->oprDate("last_sign"))) loginCheckNew(UIID.sign);

  user->queryMails([](int status, const std::vector<data_manager::MailPtr>& mails) {
    if (status == 0 && !mails.empty()) loginCheckNew(UIID.mail);
  });

  scene_tools::delayCall(1, thisLogin([] {
                           screen_registry::hubLoginCheck();
                           reconnection::checkState();
                         }));

  user->getUserWorkers(false, [](int status, const std::vector<data_manager::JiangPtr>& workers) {
    if (status == 0 && tavernWantsVisit(workers)) loginCheckNew(UIID.hotel);
  });

  std::weak_ptr<data_manager::CUser> weak = user;
  user->queryTasks(
      task_config::TT.MainBarrierTask, [weak](int, const data_manager::CUser::TaskData& main) {
        auto u = weak.lock();
        if (!u) return;
        data_manager::TaskPtr mainLine = main.mainLine;
        u->queryTasks(task_config::TT.DailyTask,
                      [mainLine](int status, const data_manager::CUser::TaskData& daily) {
                        if (status == 0 && anyTaskFinished(mainLine, daily.daily))
                          loginCheckNew(UIID.task);
                      });
      });

  scene_tools::delayCall(1, thisLogin(monthCardCheck));

  markLocks(*user);
}

// ---- return from battle, new day, banners ----

void onBattleReturn(const common::EventArgs& a) {
  auto& s = S();
  if (!s.inHall) return;
  auto& director = engine::Director::instance();
  if (director.getRunningScenePtr() != s.scene) director.replaceScene(s.scene);
  releaseEngineCaches();
  res_config::loadSpriteFrameCache();
  scene_tools::playMusic(res_config::RES["MusicHome"]);
  uFrame::refresh();
  data_manager::getServerTime([](int status, std::optional<common_tools::DateRecord> date) {
    if (status == 0 && date) game_tools::setServerTime(date);
  });
  if (s.tipsLayer) s.tipsLayer->removeAllChildren();
  if (a.has(0)) switchTo(a.getOr<int>(0, -1), {});
  gUIEventMgr().dispatchEvent(MT::SCENE_CHANGE, std::string(msgTS::SceneID.hall));
}

void onNewDay(const common::EventArgs&) {
  auto user = getCurrentUserData();
  if (!user) return;
  std::weak_ptr<data_manager::CUser> weak = user;
  user->initNewDay([weak](int) {
    auto u = weak.lock();
    if (!u) return;
    u->queryTasks(task_config::TT.DailyTask, [](int, const data_manager::CUser::TaskData&) {
      gUIEventMgr().dispatchEvent(MT::DATA_REFRESH_COMPLETE);
    });
  });
}

void onServerBroadcast(const common::EventArgs& a) {
  auto& s = S();
  if (!s.tipsLayer) return;
  auto strip = widget_tools::image(res_config::RES["ComLoginInfo"]);
  strip->setPosition(360, kBroadcastY);
  auto text = widget_tools::text(a.getOr<std::string>(0, ""), "DH", 22);
  engine::Size size = strip->getContentSize();
  text->setPosition(size.width / 2, size.height / 2);
  strip->addChild(text, 1);
  strip->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kBroadcastTime), engine::RemoveSelf::create()}));
  s.tipsLayer->addChild(strip);
}

void onAnnouncement(const common::EventArgs& a) {
  auto& s = S();
  if (!s.tipsLayer) return;
  const auto* record = a.tryGet<common_tools::Json>(0);
  if (!record) return;
  if (auto banner = announce_config::getAnnounce(*record))
    s.tipsLayer->addChild(banner, banner->getLocalZOrder());
}

void hallStartLesson() {
  setBackKey(false);
  tutorial_entry::jiangTeachStart(S().scene);
}

void onNewbieOver(const common::EventArgs&) {
  auto& s = S();
  // The tutorial ends once per login.
  gUIEventMgr().removeListener(MT::NEWBIE_OVER, kId);
  if (!s.inHall) return;
  const bool lesson = s.lessonHeld;
  s.lessonHeld = false;
  if (lesson) {
    s.unlockAfterLesson = true;
  } else {
    tutorial_entry::jiesuoCheck(s.scene);
  }
  setBackKey(true);
  if (s.tutorialLayer) s.tutorialLayer->removeFromParent();
  s.tutorialLayer.reset();
  loginCheck();
  if (lesson) hallStartLesson();
}

void showBox(const char* title, const char* text) {
  items::showMessageBox(title, text);
  gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
}

// ---- back key ----

void onBackKey() {
  auto& s = S();
  if (!s.inHall || !s.touchEnabled) return;
  if (!s.hasCloseAll) {
    iUImgr::close();
    return;
  }
  if (s.lastBackTime == 0) {
    s.lastBackTime = std::max<std::int64_t>(1, common_tools::deviceClock().now());
    items::showSysInfo(kExitPrompt, thisLogin([] { S().lastBackTime = 0; }));
    return;
  }
  channel_bridge::bridge().releaseSDK([](bool isSuccess) {
    if (!isSuccess) return;
    releaseEngineCaches();
    startup::endApplication();
  });
}

// Lets the login's hall go: its scene, layers and back key, and every flag back to its
// start.
void forget() {
  auto& s = S();
  if (s.backKey) engine::TouchDispatcher::instance().removeBackKeyListener(s.backKey);
  s.backKey = 0;
  s.backKeyOn = false;
  s.inHall = false;
  if (s.uiLayer && event::_gLayer.lock() == s.uiLayer) event::_gLayer.reset();
  s.currUI.reset();
  s.scene.reset();
  s.gameLayer.reset();
  s.tipsLayer.reset();
  s.tutorialLayer.reset();
  s.maskLayer.reset();
  s.uiLayer.reset();
  s.frameLayer.reset();
  s.mask.reset();
  resetFlags();
}

// ---- listeners ----

void registerListeners(bool inTutorial) {
  auto& bus = gUIEventMgr();
  bus.addListener(MT::UI_CHANGE, kId, onUIChange);
  bus.addListener(MT::OPEN_MODULE, kId, onOpenModule);
  bus.addListener(MT::SHOW_MODEWIN, kId,
                  [](const common::EventArgs& a) { showOn(S().uiLayer, a); });
  bus.addListener(MT::SHOW_MODEWIN_FULL, kId,
                  [](const common::EventArgs& a) { showOn(S().frameLayer, a); });
  bus.addListener(MT::SHOW_TIPSLAYER, kId, [](const common::EventArgs& a) {
    auto node = nodeArg(a, 0);
    if (S().tipsLayer && node) S().tipsLayer->addChild(node, node->getLocalZOrder());
  });
  bus.addListener(MT::TOUCH_ENABLED, kId, onTouchEnabled);
  bus.addListener(MT::LOADING, kId, [](const common::EventArgs&) { uLoading::getLayout(); });
  bus.addListener(MT::LOADING_COMPLETE, kId, [](const common::EventArgs&) { uLoading::release(); });
  bus.addListener(MT::LOADING_TIMEOUT, kId, [](const common::EventArgs&) { uLoading::timeOut(); });
  bus.addListener(MT::BATTLE_RETURN, kId, onBattleReturn);
  bus.addListener(MT::NEW_DAY, kId, onNewDay);
  bus.addListener(MT::LEVELUP_OK_CLICK, kId, [](const common::EventArgs&) {
    if (S().tutorialLayer) S().tutorialLayer->setPosition(0, 0);
  });
  bus.addListener(MT::SERVERBROADCAST, kId, onServerBroadcast);
  bus.addListener(MT::ANNOUNCEMENT, kId, onAnnouncement);
  bus.addListener(MT::SHOWNOTICE, kId, [](const common::EventArgs&) {
    if (S().inHall) notice::getLayout(S().frameLayer);
  });
  bus.addListener(MT::USER_LV_5, kId, [](const common::EventArgs&) {
    auto& st = S();
    if (!st.inHall) return;
    // The tutorial layer stands exactly while the tutorial runs.
    if (st.tutorialLayer) {
      st.lessonHeld = true;
      return;
    }
    hallStartLesson();
  });
  bus.addListener(MT::JIANG_TEACH_OVER, kId, [](const common::EventArgs&) {
    auto& st = S();
    if (!st.inHall) return;
    setBackKey(true);
    if (st.unlockAfterLesson) {
      st.unlockAfterLesson = false;
      tutorial_entry::jiesuoCheck(st.scene);
    }
  });
  bus.addListener(MT::LOGOUT, kId, [](const common::EventArgs&) {
    // A logout can come while a pop-up stands (a status 39 answer, the busy overlay's
    // time-out); its closer must not be the first thing the next login's back key runs.
    iUImgr::closeAll();
    forget();
  });
  if (inTutorial) {
    bus.addListener(MT::NEWBIE_OVER, kId, onNewbieOver);
  } else {
    bus.removeListener(MT::NEWBIE_OVER, kId);
  }

  data_manager::addListener(DE.UserLevelChanged, kId, [](const common::EventArgs&) {
    if (S().tutorialLayer) S().tutorialLayer->setPosition(1000, 0);
  });
  data_manager::addListener(DE.VIPLevelChanged, kId,
                            [](const common::EventArgs&) { showBox(kTipTitle, kVipUp); });
  data_manager::addListener(DE.DepositOK, kId, [](const common::EventArgs&) {
    showBox(kDepositOkTitle, kDepositOk);
    monthCardCheck();
  });
  data_manager::addListener(DE.DepositError, kId, [](const common::EventArgs&) {
    showBox(kDepositErrorTitle, kDepositError);
  });
}

}  // namespace

void initGame() {
  auto& s = S();
  auto user = getCurrentUserData();
  // 1. The router first, so its listeners stand before anything below can fire; both
  // start this login from nothing.
  msgTS::load();
  msgTS::reset();
  mLevelUp::load();
  forget();
  ++s.login;
  s.inHall = true;
  // The hall's return from a battle runs before every other module's (which the hooks
  // below may register), whatever the order of the first registrations.
  gUIEventMgr().addListener(MT::BATTLE_RETURN, kId, onBattleReturn);

  // 2-4. The scene, its game layer with the background, the UI and frame layers, and the
  // touch mask (attached last).
  s.scene = engine::Scene::create();
  s.gameLayer = engine::Layer::create();
  auto back = engine::Sprite::create(res_config::RES["BackHall"]);
  back->setAnchorPoint({0, 0});
  back->setPosition(0, 0);
  s.gameLayer->addChild(back);
  s.uiLayer = engine::TouchGroup::create();
  s.gameLayer->addChild(s.uiLayer, 1);
  event::setUILayer(s.uiLayer);
  s.frameLayer = engine::TouchGroup::create();
  s.gameLayer->addChild(s.frameLayer, 2);
  s.maskLayer = engine::Layer::create();
  auto maskGroup = engine::TouchGroup::create();
  s.mask = engine::Layout::create();
  s.mask->setContentSize({720, 1280});
  s.mask->setTouchEnabled(false);
  maskGroup->addWidget(s.mask);
  s.maskLayer->addChild(maskGroup);
  s.backKey = engine::TouchDispatcher::instance().addBackKeyListener(onBackKey, s.gameLayer.get());
  setBackKey(false);

  // 5-7. The common sheet, the frame bars (which start the clock tick), the game layer
  // and the tips layer.
  res_config::loadSpriteFrameCache();
  uFrame::getLayout(s.frameLayer);
  s.currUI = uHome::module();
  s.scene->addChild(s.gameLayer);
  s.tipsLayer = engine::Layer::create();
  s.scene->addChild(s.tipsLayer);

  // The modules above the shell stand up what they keep while a hall does (their jump
  // events, the ten-card show) before anything can ask for them.
  screen_registry::runHallHooks();

  // 8. The home screen; then the tutorial or the login checks.
  const bool inTutorial = user && user->isNewBie().value_or(false);
  const int step =
      inTutorial ? static_cast<int>(data_manager::readNumber(user->oprData["nb"]).value_or(0)) : -1;
  uHome::getLayout(s.uiLayer, [inTutorial, step] {
    auto& st = S();
    if (inTutorial) {
      st.tutorialLayer = engine::Layer::create();
      st.scene->addChild(st.tutorialLayer);
      tutorial_entry::newbie(st.tutorialLayer, step);
    } else {
      setBackKey(true);
      loginCheck();
    }
  });

  // 9-10. Listeners, then the touch mask over the other layers.
  registerListeners(inTutorial);
  s.scene->addChild(s.maskLayer);

  // 11. Sound: on in the tutorial, else as the device's switches say.
  scene_tools::MusicEnabled =
      inTutorial || local_data::getEnabledByName(local_data::ST.MUSIC_ENABLED) == local_data::kOn;
  scene_tools::SoundEnabled =
      inTutorial || local_data::getEnabledByName(local_data::ST.SOUND_ENABLED) == local_data::kOn;

  // 12. The connection check every fifth server second, and both overlays' LOGOUT clean-up.
  reconnection::load();
  uLoading::load();

  // 13. At step 0 the tutorial's opening battle replaces the running scene itself and
  // the hall comes up at its end through BATTLE_RETURN.
  if (inTutorial && step == 0) return;
  scene_tools::playMusic(res_config::RES["MusicHome"]);
  engine::Director::instance().replaceScene(s.scene);
  tutorial_entry::jiesuoCheck(s.scene);
}

bool isInHall() {
  return S().inHall;
}

engine::ScenePtr gameScene() {
  return S().scene;
}
std::shared_ptr<engine::Layer> gameLayer() {
  return S().gameLayer;
}
std::shared_ptr<engine::TouchGroup> uiLayer() {
  return S().uiLayer;
}
std::shared_ptr<engine::TouchGroup> frameLayer() {
  return S().frameLayer;
}
std::shared_ptr<engine::Layer> tipsLayer() {
  return S().tipsLayer;
}
std::shared_ptr<engine::Layer> tutorialLayer() {
  return S().tutorialLayer;
}

ScreenPtr screenFor(int uid) {
  if (uid == UIID.home) return uHome::module();
  return screen_registry::screen(uid);
}

namespace testing {
ScreenPtr currentScreen() {
  return S().currUI;
}
bool hasCloseAll() {
  return S().hasCloseAll;
}
bool touchEnabled() {
  return S().touchEnabled;
}
std::optional<bool> touchHold() {
  return S().touchBreak;
}
bool exitPromptShowing() {
  return S().lastBackTime != 0;
}
bool backKeyEnabled() {
  return S().backKeyOn;
}
std::shared_ptr<engine::Layout> touchMask() {
  return S().mask;
}
void reset() {
  forget();
}
}  // namespace testing

}  // namespace hall
