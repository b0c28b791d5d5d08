/*
 * Builds the settings window with its spending panel, and carries out the logout and exit that the
 * window offers. One State holds the single window, and each of the two panels has its own
 * back-stack handle, where 0 means not registered. Check boxes write to local_data the moment they
 * change, so there is no save step. The window's buttons for notice, logout and exit first go
 * through release, which closes the spending panel, gives back the handles and removes the root
 * after the closing animation. logout can also run without the window; logoutAndBackToZoneList
 * adds the new login scene after it.
 */
#include "shell/mSetting.h"

#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "config/global_config.h"
#include "config/res_config.h"
#include "data/channel_bridge.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/local_data.h"
#include "data/user.h"
#include "data/ws_client.h"
#include "engine/action.h"
#include "engine/armature.h"
#include "engine/button.h"
#include "engine/director.h"
#include "engine/layout_reader.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "engine/texture.h"
#include "engine/touch_group.h"
#include "engine/weak_ref.h"
#include "shell/startup.h"
#include "shell/uLogin.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace mSetting {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;

// The spending panel's rows: two a line, 70 points apart.
constexpr float kRowStep = 70;
// The y of the first row of check boxes; later rows go down from it by kRowStep.
constexpr float kFirstRowY = 470;
constexpr float kLeftX = 60, kRightX = 330, kLabelGap = 40;

// A non-zero xfHandle also means that the spending panel is open. closing is set from the first
// release until the state is reset, so a second tap during the animation does nothing.
struct State {
  engine::WeakRef layer;
  engine::WidgetPtr self;
  std::shared_ptr<engine::Layout> main, xiaofei, det;
  iUImgr::Handle handle = 0, xfHandle = 0;
  bool closing = false;
  std::vector<std::shared_ptr<engine::CheckBox>> boxes;
};
State& S() {
  static State s;
  return s;
}

// What a logout or the exit lets go of: the screens of the next login reload their
// pictures and animations on demand.
void releaseCaches() {
  engine::purgeCaches();
  engine::TextureCache::instance().purgeAll();
  engine::SpriteFrameCache::instance().removeUnusedSpriteFrames();
  engine::ArmatureDataManager::instance().clear();
}

// The default anchor centres the text on `at`; the spending labels pass {0, 0.5} to start right
// beside their boxes.
std::shared_ptr<engine::Text> addLine(const engine::NodePtr& parent, const std::string& text,
                                      const std::string& font, float size, engine::Color3B colour,
                                      engine::Vec2 at, engine::Vec2 anchor = {0.5f, 0.5f}) {
  auto t = wt::text(text, font, size, colour);
  t->setAnchorPoint(anchor);
  t->setPosition(at);
  parent->addChild(t, 2);
  return t;
}

// The spending panel off screen again, its closer off the back stack.
void hideSpending(bool animated) {
  auto& s = S();
  // The handle is the open flag, so a repeated call, or release with the panel never opened, ends
  // here.
  if (!s.xfHandle) return;
  iUImgr::release(s.xfHandle);
  s.xfHandle = 0;
  s.boxes.clear();
  engine::WeakRef weak(s.xiaofei);
  auto away = [weak] {
    if (auto p = weak.lock()) p->setPositionX(kOffScreenX);
  };
  // release passes false because the whole window is about to go. A panel that is not running is
  // also moved at once, without an animation.
  if (animated && s.xiaofei && s.xiaofei->isRunning()) {
    game_tools::animationClose(s.xiaofei, away);
  } else {
    away();
  }
}

void showSpending() {
  auto& s = S();
  if (!s.xiaofei || s.xfHandle) return;
  // hideSpending leaves the panel at kOffScreenX, so each opening has to bring it back over the
  // main panel and set its scale again.
  s.xiaofei->setPosition(s.main->getPosition());
  s.xiaofei->setScale(1);
  // The content is rebuilt on each opening. Without the clearing, a second opening would stack new
  // rows on the old ones; with it, the ticks also show the values stored now.
  s.det->removeAllChildren();
  s.boxes.clear();
  engine::Size size = s.det->getContentSize();
  auto title = addLine(s.det, kSpendingTitle, "JZ", 40, wt::color("orange"),
                       {size.width / 2, size.height - 40});
  wt::outline(*title, wt::color("brown"), 2);
  addLine(s.det, kSpendingLine, "DH", 22, engine::Color3B::white(),
          {size.width / 2, size.height - 90});
  const auto& rows = _gXFset();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    float x = i % 2 == 0 ? kLeftX : kRightX;
    // The integer division puts two boxes on a line. Index 3 gives x 330 and y 470 - 70 * 1 = 400;
    // the seventh row, index 6, stands alone at x 60, y 260.
    float y = kFirstRowY - kRowStep * static_cast<float>(i / 2);
    auto box = engine::CheckBox::create(res_config::RES["ComCheck"], res_config::RES["ComCheckS"]);
    box->setScale(0.85f);
    box->setPosition(x, y);
    box->setSelected(local_data::getEnabledByName(rows[i].key) == local_data::kOn);
    // A copy for the listener, which runs long after this loop has ended.
    std::string key = rows[i].key;
    box->addEventListener([key](const std::shared_ptr<engine::CheckBox>&,
                                engine::CheckBox::EventType type) {
      local_data::setEnabledByName(
          key, type == engine::CheckBox::EventType::SELECTED ? local_data::kOn : local_data::kOff);
    });
    s.det->addChild(box, 2);
    addLine(s.det, rows[i].label, "DH", 24, wt::color("huibai"), {x + kLabelGap, y}, {0, 0.5f});
    s.boxes.push_back(box);
  }
  game_tools::animationOpen(s.xiaofei);
  s.xfHandle = iUImgr::open([] { hideSpending(true); });
}

// The choice is stored for later starts and also applied to the running game. MusicEnabled is set
// before playMusic, so that call already runs with the flag on.
void onMusic(bool selected) {
  local_data::setEnabledByName(local_data::ST.MUSIC_ENABLED,
                               selected ? local_data::kOn : local_data::kOff);
  scene_tools::MusicEnabled = selected;
  if (selected) {
    scene_tools::playMusic(res_config::RES["MusicHome"], true);
  } else {
    scene_tools::stopMusic();
  }
}

// Needs no start or stop as music does: only the stored value and the live flag change.
void onSound(bool selected) {
  local_data::setEnabledByName(local_data::ST.SOUND_ENABLED,
                               selected ? local_data::kOn : local_data::kOff);
  scene_tools::SoundEnabled = selected;
}

// Clean-up and exit stand inside the callback, so they run when the SDK has answered; its bool is
// ignored, and a refusal ends the game as well.
void leaveGame() {
  channel_bridge::bridge().releaseSDK([](bool) {
    // Whatever the SDK answers: this button does not wait for its consent.
    releaseCaches();
    startup::endApplication();
  });
}

}  // namespace

// The order here is the order on screen, left to right and then down. Each label is paired with
// the key its check box reads and writes, so showSpending needs no change for a new row; an eighth
// would land at x 330, y 260.
const std::vector<Spending>& _gXFset() {
  static const std::vector<Spending> rows = {
      {"争霸全力战斗", local_data::ST.XIAOFEI_PVP_POWER},
      {"争霸刷新列表", local_data::ST.XIAOFEI_PVP_REF},
      {"元宝购买道具", local_data::ST.XIAOFEI_BUY1},
      {"积分购买道具", local_data::ST.XIAOFEI_BUY2},
      {"神秘商店刷新", local_data::ST.XIAOFEI_SMSD_REF},
      {"三顾茅庐拜访", local_data::ST.XIAOFEI_SGML},
      {"雇佣援将", local_data::ST.XIAOFEI_YUANJIANG},
  };
  return rows;
}

// Opens a fresh window in `parent`; a null parent changes nothing. A window still standing is
// replaced, so there is at most one.
void getLayout(const engine::NodePtr& parent) {
  if (!parent) return;
  // The old root has to be removed before the reset, which drops the reference to it; the other
  // way round it would stay in the scene with nothing here able to find it.
  if (auto old = S().self) old->removeFromParent();
  testing::reset();
  auto& s = S();
  s.layer = parent;
  s.self = engine::LayoutReader::load("UI/Setting/Setting.ExportJson");
  s.main = engine::findWidget<engine::Layout>(s.self.get(), "pal_main");
  auto music = engine::findWidget<engine::CheckBox>(s.self.get(), "chk_music");
  auto sound = engine::findWidget<engine::CheckBox>(s.self.get(), "chk_sound");
  s.xiaofei = engine::findWidget<engine::Layout>(s.self.get(), "pal_xiaofei");
  s.det = engine::findWidget<engine::Layout>(s.self.get(), "pal_det");
  auto xiaofei = engine::findWidget<engine::Button>(s.self.get(), "btn_xiaofei");
  auto closeXF = engine::findWidget<engine::Button>(s.self.get(), "btn_closeXF");
  auto gonggao = engine::findWidget<engine::Button>(s.self.get(), "btn_gonggao");
  auto logoutButton = engine::findWidget<engine::Button>(s.self.get(), "btn_logout");
  auto exitButton = engine::findWidget<engine::Button>(s.self.get(), "btn_exit");
  auto closeSetting = engine::findWidget<engine::Button>(s.self.get(), "btn_closeSetting");
  parent->addChild(s.self, kZ);

  for (auto* panel : {s.main.get(), s.xiaofei.get()}) {
    panel->setBackGroundImageMode(engine::Layout::BackGroundImageMode::STRETCH);
    panel->setBackGroundImage(res_config::RES["BackPanel2"]);
  }
  engine::Size size = s.main->getContentSize();
  auto title =
      addLine(s.main, kTitle, "JZ", 40, wt::color("orange"), {size.width / 2, size.height - 50});
  wt::outline(*title, wt::color("brown"), 2);
  std::string id;
  if (auto user = getCurrentUserData(); user && user->hasUserData()) {
    auto it = user->userData.find("id");
    // The id may arrive as a JSON string or as a number. dump on a string would keep the quotes,
    // so strings are read with get: both "42" and 42 show as 42. Without user data the account
    // line ends after its label.
    if (it != user->userData.end()) id = it->is_string() ? it->get<std::string>() : it->dump();
  }
  addLine(s.main, kAccount + id, "DH", 22, engine::Color3B::white(),
          {size.width / 2, size.height - 115});
  // Contact lines run downwards from 120 in steps of 36: 120, 84, 48. A fifth would fall below the
  // panel's lower edge, at -24.
  float contactY = 120;
  for (const auto& line : global_config::SETTING_CONTACT) {
    addLine(s.main, line, "DH", 22, wt::color("huibai"), {size.width / 2, contactY});
    contactY -= 36;
  }
  s.main->setAnchorPoint({0.5f, 0.5f});
  s.main->setPosition(360, kPanelY);
  game_tools::animationOpen(s.main);

  // The ticks are set before the listeners are attached, so filling in the stored values cannot
  // start music or write settings.
  music->setSelected(local_data::getEnabledByName(local_data::ST.MUSIC_ENABLED) == local_data::kOn);
  sound->setSelected(local_data::getEnabledByName(local_data::ST.SOUND_ENABLED) == local_data::kOn);
  music->addEventListener(
      [](const std::shared_ptr<engine::CheckBox>&, engine::CheckBox::EventType type) {
        onMusic(type == engine::CheckBox::EventType::SELECTED);
      });
  sound->addEventListener(
      [](const std::shared_ptr<engine::CheckBox>&, engine::CheckBox::EventType type) {
        onSound(type == engine::CheckBox::EventType::SELECTED);
      });
  wt::onTouchUp(xiaofei, showSpending);
  wt::onTouchUp(closeXF, [] { hideSpending(true); });
  wt::onTouchUp(gonggao, [] {
    release();
    gUIEventMgr().dispatchEvent(MT::SHOWNOTICE);
  });
  // The window is released before the question appears, so it closes whatever the player answers;
  // the logout itself is handed to the box as a callback. The exit button follows the same pattern
  // with leaveGame.
  wt::onTouchUp(logoutButton, [] {
    release();
    items::showMessageBox(kTipTitle, kBackToZones, [] { logoutAndBackToZoneList(); });
  });
  wt::onTouchUp(exitButton, [] {
    release();
    items::showMessageBox(kTipTitle, kLeaveGame, leaveGame);
  });
  wt::onTouchUp(closeSetting, release);
  // A touch that reaches the root itself closes the window too, as the close button does.
  wt::onTouchUp(s.self, release);
  s.handle = iUImgr::open(release);
}

// The common way out for the close button, the root, the back stack and the buttons that lead
// elsewhere. Both handles are given back before the animation starts, so the back stack no longer
// holds this window while it fades out.
void release() {
  auto& s = S();
  if (!s.self || s.closing) return;
  s.closing = true;
  hideSpending(false);
  iUImgr::release(s.handle);
  s.handle = 0;
  engine::WeakRef weak(s.self);
  auto remove = [weak] {
    auto r = weak.lock();
    if (r) r->removeFromParent();
    // If getLayout has put up a new window during the closing animation, self is no longer this
    // root, and resetting would wipe the new window's state and handles.
    if (S().self == r) testing::reset();
  };
  if (s.main && s.main->isRunning()) {
    game_tools::animationClose(s.main, remove);
  } else {
    remove();
  }
}

// LOGOUT goes out first so that its listeners can let go of their screens; the cache release after
// it can then drop sprite frames that those screens were still using.
void logout() {
  logger::info("logout");
  game_tools::stopTimer();
  gUIEventMgr().dispatchEvent(MT::LOGOUT);
  releaseCaches();
  scene_tools::stopMusic(false);
  // The next login's connect would replace the socket anyway; closed now, nothing the old
  // session's server still sends (a push, a late reply) reaches the next login.
  ws_client::closeServer();
}

// logout has to come before the login screen is built: it purges the texture caches, which would
// otherwise hit pictures the new screen has just loaded. The scene is filled before it replaces
// the old one.
void logoutAndBackToZoneList() {
  logout();
  auto scene = engine::Scene::create();
  auto group = engine::TouchGroup::create();
  scene->addChild(group);
  uLogin::getLayout(group);
  engine::Director::instance().replaceScene(scene);
}

namespace testing {
engine::WidgetPtr root() {
  return S().self;
}
std::shared_ptr<engine::Layout> mainPanel() {
  return S().main;
}
std::shared_ptr<engine::Layout> spendingPanel() {
  return S().xiaofei;
}
// Turns false as soon as closing begins, while the panel may still be moving.
bool spendingOpen() {
  return S().xfHandle != 0;
}
std::vector<std::shared_ptr<engine::CheckBox>> spendingBoxes() {
  return S().boxes;
}
// Used by getLayout and release as well as by tests. The handles are released before the State is
// overwritten, since their numbers would be lost and the closers would stay on the back stack. It
// does not take the root out of its parent; callers do that first.
void reset() {
  auto& s = S();
  if (s.xfHandle) iUImgr::release(s.xfHandle);
  if (s.handle) iUImgr::release(s.handle);
  s = State{};
}
}  // namespace testing

}  // namespace mSetting
