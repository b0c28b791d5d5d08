/*
 * Runs the unlock walks as a small state machine over one shared state. A level-up or check()
 * leads to jiesuoStart(), which asks the server for the stored step; the reply builds the layer in
 * jiesuoRun(), and from there jiesuoBegin() sets up a step and jiesuoTap() ends it, in turn, until
 * the last tap goes to jiesuoFinish() and jiesuoEnd(). Callbacks carry the walkGen or stepGen
 * value they were made under and do nothing to the walk once it has moved on, so code that starts
 * or ends a walk or step must raise the matching counter.
 */
#include "tutorial/jiesuo.h"

#include <utility>

#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "data/ws_client.h"
#include "engine/touch_group.h"
#include "modules/newbie_data.h"
#include "shell/hall.h"
#include "tutorial/zhezhao.h"
#include "widgets/iUImgr.h"

namespace jiesuo {

namespace {

namespace MT = event::MessageType;
using common_tools::Json;
using res_config::UIID;
using TouchType = engine::Widget::TouchEventType;

// The nodes are held weakly because the scene tree owns them: each use has to lock the pointer and
// cope with a node that is already gone. The walk pointer is plain because it points into the
// static table.
struct JiesuoState {
  std::weak_ptr<engine::Scene> scene;
  std::weak_ptr<engine::Layer> layer;
  std::weak_ptr<engine::Layout> panel;
  std::weak_ptr<items::CNPCDialog> bubble;
  std::weak_ptr<engine::Sprite> finger;
  const Walk* walk = nullptr;
  // Position in walk->steps, from 0; -1 while no walk runs. It is not the server's step number.
  int index = -1;
  // Copper of the award, shown after the first step of a walk that stores its award; 0 shows no
  // window.
  long long money = 0;
  // True from the request for the stored step until its reply, a lost link or a logout; it keeps a
  // second request from starting.
  bool asking = false;
  // Set by the last tap. jiesuoEnd() refuses to act without it.
  bool finishing = false;
  // The back stack's size before the walk asked the shop for its item's detail.
  std::size_t stackBeforeDetail = 0;
  // A new value at each walk's start, its end and each LOGOUT: a late reply or watch of another
  // walk or login does nothing.
  unsigned walkGen = 0;
  // A new value at each step's start and at its tap: a step's listeners act once.
  unsigned stepGen = 0;
  // Counts the logouts: an unlock panel closed by a logout starts nothing.
  unsigned login = 0;
};
JiesuoState& JS() {
  static JiesuoState s;
  return s;
}

const char kJiesuoOwner = 0;
// One identity for both listeners that load() registers.
const common::ListenerId kJiesuoId(&kJiesuoOwner, "jiesuo");

// Sends the event with the argument type its listeners read: int, string or none. An empty event
// name sends nothing, which is how talk steps and last steps pass through.
void jiesuoDispatch(std::string_view event, const EventArg& arg) {
  if (event.empty()) return;
  if (const int* i = std::get_if<int>(&arg)) {
    gUIEventMgr().dispatchEvent(event, *i);
  } else if (const std::string* t = std::get_if<std::string>(&arg)) {
    gUIEventMgr().dispatchEvent(event, *t);
  } else {
    gUIEventMgr().dispatchEvent(event);
  }
}

// The walk is tested as well as the number, so that a callback which passes may go on to read
// JS().walk.
bool jiesuoCurrent(unsigned serial) {
  return JS().walk && JS().stepGen == serial;
}

// The walk's layer goes with its overlay, and the state is back at idle.
void jiesuoDismantle() {
  // Leaves asking, login and the remembered scene alone; a logout handles those itself. The touch
  // lock is also left to the caller, which must release it afterwards.
  auto& s = JS();
  if (auto layer = s.layer.lock()) layer->removeFromParent(true);
  zhezhao::clearAll();
  s.layer.reset();
  s.panel.reset();
  s.bubble.reset();
  s.finger.reset();
  s.walk = nullptr;
  s.index = -1;
  s.money = 0;
  s.finishing = false;
  ++s.walkGen;
  ++s.stepGen;
}

// The one ending of every walk, whatever SetLevelNewbie answered.
void jiesuoEnd(unsigned gen) {
  auto& s = JS();
  // Both the server's reply and the lost-link watch may arrive here. The first one dismantles the
  // walk, which raises walkGen, so the second fails this test.
  if (s.walkGen != gen || !s.walk || !s.finishing) return;
  // Copied out first, because jiesuoDismantle() clears the walk and a listener of the final event
  // may change the state again.
  const Walk* walk = s.walk;
  const std::size_t stackBefore = s.stackBeforeDetail;
  jiesuoDismantle();
  // Unlocked before the final event goes out, so its listeners already find the touch released.
  global::setTouchEnabled(true, false);
  jiesuoDispatch(walk->finalEvent, walk->finalArg);
  // Only an item detail that really opened is closed: with nothing on top of the shop, a close
  // would take the shop itself away.
  if (walk->closesDetail && iUImgr::size() > stackBefore) iUImgr::close();
}

void jiesuoFinish() {
  auto& s = JS();
  // Must come before the request, since jiesuoEnd() ignores an answer while this is false.
  s.finishing = true;
  const unsigned gen = s.walkGen;
  newbie_data::setLevelNewbie(Json(s.walk->doneStep), [gen](int) { jiesuoEnd(gen); });
  // A link lost before the answer calls no callback: the walk ends the same way.
  ws_client::whenSocketLost([gen] { jiesuoEnd(gen); });
}

void jiesuoBegin(int index);

void jiesuoShowBubble(const Step& st) {
  auto& s = JS();
  auto panel = s.panel.lock();
  if (!panel) return;
  auto bubble = s.bubble.lock();
  // Change needs a bubble that is still there. Without one, the step falls through and builds a
  // new bubble as Show does.
  if (st.speech == Speech::Change && bubble) {
    bubble->changeText(st.text);
    bubble->changeHc(st.arrow);
    return;
  }
  if (!bubble) {
    bubble = items::getNPCDialog(st.text, st.arrow);
    panel->addChild(bubble, zhezhao::kSpeechZ);
    s.bubble = bubble;
  } else {
    bubble->changeText(st.text);
  }
  bubble->show(st.bubbleAt);
  bubble->changeHc(st.arrow);
  // A tap on the bubble is a tap on the walk's panel.
  bubble->setTouchEnabled(false);
}

void jiesuoTap(unsigned serial);

// Lets a tap on the hole end the step. Only the release counts, and the serial makes the listener
// useless once the step is over.
void jiesuoArmHole(unsigned serial) {
  auto tm = zhezhao::getTouchModel();
  if (!tm) return;
  tm->setTouchEnabled(true);
  tm->addTouchEventListener([serial](const engine::WidgetPtr&, TouchType type) {
    if (type == TouchType::ENDED) jiesuoTap(serial);
  });
}

// The same for talk steps, where a tap anywhere on the walk's panel goes on.
void jiesuoArmPanel(unsigned serial) {
  if (auto panel = JS().panel.lock())
    panel->addTouchEventListener([serial](const engine::WidgetPtr&, TouchType type) {
      if (type == TouchType::ENDED) jiesuoTap(serial);
    });
}

void jiesuoAfterTap(const Step& st) {
  auto& s = JS();
  if (auto bubble = s.bubble.lock()) {
    // Removing wins over hiding when both bits are set. A removed bubble is also forgotten, so the
    // next Show step creates a fresh one, while a hidden one is used again.
    if (st.afterTap & kRemoveBubble) {
      bubble->removeFromParent(true);
      s.bubble.reset();
    } else if (st.afterTap & kHideBubble) {
      bubble->setEnabled(false);
    }
  }
  if (st.afterTap & kHideFinger)
    if (auto finger = s.finger.lock()) finger->setVisible(false);
}

// Ends the current step and leads to the next one. The order matters: the serial is used up,
// bubble and finger are cleared, then either the walk finishes or the step's event goes out and
// the next step begins over the screen it opened.
void jiesuoTap(unsigned serial) {
  auto& s = JS();
  if (!jiesuoCurrent(serial)) return;
  // With serial 7, the first tap raises stepGen to 8, so a second tap that still carries 7 stops
  // at the test above; the next step then takes 9.
  ++s.stepGen;  // the step's tap acts once
  const Walk& walk = *s.walk;
  const Step& st = walk.steps[static_cast<std::size_t>(s.index)];
  jiesuoAfterTap(st);
  // The last step's own event is never sent: jiesuoEnd() sends the walk's final event instead.
  if (s.index + 1 >= static_cast<int>(walk.steps.size())) {
    jiesuoFinish();
    return;
  }
  // Taken before the event, which may open the detail. If the stack holds 1 here and 2 at the end,
  // the detail is closed; if it is back at 1 by then, nothing is.
  if (st.event == MT::SMSD_XUAN) s.stackBeforeDetail = iUImgr::size();
  jiesuoDispatch(st.event, st.arg);
  const int next = s.index + 1;
  // The award window comes between the first and second step. With no copper, no item or no panel
  // the walk goes straight on.
  if (walk.storesAward && s.index == 0 && s.money > 0) {
    auto copper = prop_config::CProp::newInstance1(kCopperItem);
    auto panel = s.panel.lock();
    if (copper && panel) {
      copper->count = s.money;
      const unsigned gen = s.walkGen;
      items::showGetPropsOn(panel, kAwardZ, {copper}, [gen, next] {
        // Sent even if the walk ended while the window was open; only going on to the next step
        // depends on the walk.
        gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
        if (JS().walkGen == gen) jiesuoBegin(next);
      });
      return;
    }
  }
  jiesuoBegin(next);
}

void jiesuoBegin(int index) {
  auto& s = JS();
  auto panel = s.panel.lock();
  // A listener of the event sent just before may have ended the walk, for instance through a
  // logout, so walk, panel and index are all checked again.
  if (!s.walk || !panel || index < 0 || index >= static_cast<int>(s.walk->steps.size())) return;
  s.index = index;
  // From here on, listeners and mask callbacks of earlier steps are stale.
  const unsigned serial = ++s.stepGen;
  const Step& st = s.walk->steps[static_cast<std::size_t>(index)];

  auto finger = s.finger.lock();
  if (finger) {
    // A hidden finger keeps its old place; the others move to the step's spot. WhenDark shows at
    // once only for QuickPointing, where the screen is dark already. For Pointing it stays hidden
    // until the mask has closed.
    if (st.finger != Finger::Hidden) finger->setPosition(st.fingerAt);
    finger->setVisible(st.finger == Finger::AtOnce || st.finger == Finger::Kept ||
                       (st.finger == Finger::WhenDark && st.kind == StepKind::QuickPointing));
  }
  // Until a talk step arms it, a tap beside the hole does nothing.
  panel->addTouchEventListener([](const engine::WidgetPtr&, TouchType) {});
  zhezhao::setMask(panel, st.hole, st.sx, st.sy);

  // The shop walk's first step stores step 1 before it speaks: the award is the server's to
  // give once.
  if (s.walk->storesAward && index == 0) {
    // Bubble and tap listener wait for the answer, whatever its status. Until then the empty
    // listener above takes the taps, so the walk cannot pass this step early.
    const unsigned gen = s.walkGen;
    auto speak = [gen, serial] {
      auto& st2 = JS();
      if (st2.walkGen != gen || !jiesuoCurrent(serial)) return;
      jiesuoShowBubble(st2.walk->steps[0]);
      jiesuoArmPanel(serial);
    };
    newbie_data::setLevelNewbie(Json(1), [speak](int) { speak(); });
    return;
  }

  if (st.speech != Speech::None) jiesuoShowBubble(st);
  switch (st.kind) {
    case StepKind::Talk:
      jiesuoArmPanel(serial);
      break;
    case StepKind::Pointing: {
      const bool atOnce = st.holeAtOnce;
      const bool fingerWhenDark = st.finger == Finger::WhenDark;
      // Runs when the fade is over. If the hole could be tapped from the start, the player may
      // already have gone on, so the serial is checked before anything is shown.
      zhezhao::closeMask([serial, atOnce, fingerWhenDark] {
        if (!jiesuoCurrent(serial)) return;
        zhezhao::flashBorder();
        if (fingerWhenDark)
          if (auto f = JS().finger.lock()) f->setVisible(true);
        if (!atOnce) jiesuoArmHole(serial);
      });
      // Armed outside the callback, so the tap counts while the mask is still closing.
      if (atOnce) jiesuoArmHole(serial);
      break;
    }
    case StepKind::QuickPointing:
      zhezhao::flashBorder();
      jiesuoArmHole(serial);
      break;
  }
}

// Falls back to the hall's own scene when none was remembered, or when the remembered one has
// since been destroyed.
engine::ScenePtr jiesuoScene() {
  if (auto scene = JS().scene.lock()) return scene;
  return hall::gameScene();
}

// Builds the walk's layer, fills the shared state and locks the touch before the first step
// begins, since jiesuoBegin() reads the walk and the panel from that state.
void jiesuoRun(const Walk& walk, int step, long long money) {
  auto& s = JS();
  auto scene = jiesuoScene();
  if (!scene) return;
  auto layer = engine::Layer::create();
  auto group = engine::TouchGroup::create();
  auto panel = engine::Layout::create();
  panel->setContentSize({720, 1280});
  panel->setTouchEnabled(true);
  group->addWidget(panel);
  layer->addChild(group);
  scene->addChild(layer, kWalkZ);
  auto finger = zhezhao::overlay().getFinger(panel, {0, 0});
  finger->setVisible(false);

  s.layer = layer;
  s.panel = panel;
  s.finger = finger;
  s.walk = &walk;
  s.money = money;
  s.finishing = false;
  s.stackBeforeDetail = 0;
  ++s.walkGen;
  global::setTouchEnabled(false, true);

  // For the shop walk at server step 1, resumeAt is 2: the event of index 1 opens the shop and the
  // walk begins at index 2, its first shop text. The other walks have resumeAt 0 and start from
  // the beginning.
  if (step >= 1 && walk.resumeAt > 0) {
    // Resumed after the award: on from the shop's part, as the tap before it would.
    const Step& before = walk.steps[static_cast<std::size_t>(walk.resumeAt - 1)];
    jiesuoDispatch(before.event, before.arg);
    jiesuoBegin(walk.resumeAt);
    return;
  }
  jiesuoBegin(0);
}

// Null means no step was stored yet and counts as 0. Anything else that is not a whole number
// gives none, and then no walk starts.
std::optional<int> jiesuoReadStep(const Json& lnb) {
  if (lnb.is_null()) return 0;
  auto step = common_tools::readWhole<int>(lnb, common_tools::NumberText::Refused);
  if (!step) logger::warn("jiesuo: the unlock-guide step is no whole number; none is taken");
  return step;
}

// Asks for the stored step and starts the walk if it is still due. Nothing happens without a row
// for the level, or while a walk or a request is already running.
void jiesuoStart(int level) {
  auto& s = JS();
  const Walk* walk = walkFor(level);
  if (!walk || s.walk || s.asking) return;
  auto user = getCurrentUserData();
  // The level comes from the caller and may be out of date, so it must still match the user's.
  if (!user || user->getLevel() != level) return;
  s.asking = true;
  // Raised before the request, so that replies and watches from an earlier one no longer match.
  const unsigned gen = ++s.walkGen;
  newbie_data::getLevelNewbie([gen, walk](int status, const Json& lnb,
                                          const data_manager::VisualAwardInfoPtr& aws) {
    auto& st = JS();
    if (st.walkGen != gen || !st.asking) return;
    // Cleared before the status is looked at, so a failed request does not block the next try.
    st.asking = false;
    if (status != 0) return;
    auto step = jiesuoReadStep(lnb);
    // The shop walk has doneStep 2 and so runs at stored step 0 or 1; the others have 1 and run
    // only at 0.
    if (!step || *step >= walk->doneStep) return;
    // Stays 0 when there is no award or its money is missing or not a whole number.
    long long money = 0;
    if (aws)
      money = common_tools::readWhole<long long>(aws->record.value("money", Json())).value_or(0);
    jiesuoRun(*walk, *step, money);
  });
  // Once the walk runs, jiesuoRun() has raised walkGen and this watch no longer matches.
  ws_client::whenSocketLost([gen] {
    if (JS().walkGen == gen) JS().asking = false;
  });
}

void jiesuoOnLogout() {
  auto& s = JS();
  ++s.login;
  s.asking = false;
  // Only a running walk holds the touch lock, so it is released only here.
  if (s.walk) {
    jiesuoDismantle();
    global::setTouchEnabled(true, false);
  }
  // Also needed when no walk runs: it turns away the reply to a request that is still waiting.
  ++s.walkGen;
  s.scene.reset();
}

// Fills in what talk steps have in common: a hole off the screen, no target, a hidden finger and
// no event.
Step talk(const char* id, float sx, float sy, Speech speech, const char* text,
          engine::Vec2 bubbleAt, bool arrow, unsigned afterTap) {
  return {id, StepKind::Talk, kOffScreen, sx,       sy,    "",       false, Finger::Hidden,
          {}, speech,         text,       bubbleAt, arrow, afterTap, {},    {}};
}

}  // namespace

// Rows are data for jiesuoBegin() and jiesuoTap(), and their order carries rules. QuickPointing
// follows a talk step or another QuickPointing, because the screen must be dark already. Change
// follows a step that leaves its bubble in place. The last step has no event. In the level 6 row,
// for example, the tap on step "4" finishes the walk, which then sends SGML_BAIFANG with "b". The
// table must stay unchanged once built, since running walks and pending replies keep pointers to
// its rows.
const std::vector<Walk>& unlockTable() {
  static const std::vector<Walk> table = {
      {6,
       "Image/Common/home_sgml.png",
       1,
       1,
       {talk("1", 2.8f, 2.8f, Speech::Show,
             "禀报主公，三顾茅庐功能开放啦，\n您可以从这里招募牛掰武将！", {0, 550}, false,
             kHideBubble),
        {"2",
         StepKind::Pointing,
         {224, 245},
         2.8f,
         2.8f,
         "Home:btn_sgml",
         false,
         Finger::WhenDark,
         {250, 220},
         Speech::None,
         "",
         {},
         false,
         0,
         MT::UI_CHANGE,
         UIID.sgml},
        talk("3", 16, 4.2f, Speech::Show, "主公~每隔一段时间可以免费\n拜访一次呢!快试试吧",
             {-30, 600}, true, kRemoveBubble),
        {"4",
         StepKind::QuickPointing,
         {360, 673},
         16,
         4.2f,
         "sgml:baifang2",
         false,
         Finger::WhenDark,
         {380, 640},
         Speech::None,
         "",
         {},
         false,
         0,
         {},
         {}}},
       MT::SGML_BAIFANG,
       std::string("b")},
      {8,
       "Image/Border/blcx.png",
       0.6f,
       1,
       {{"1",
         StepKind::Pointing,
         {310, 75},
         2.3f,
         2.8f,
         "Frame:btn_zhengzhan",
         true,
         Finger::AtOnce,
         {335, 55},
         Speech::Show,
         "禀报主公，兵临城下功能开放啦，\n参与兵临城下可以获得各类士兵！",
         {0, 550},
         false,
         kHideBubble | kHideFinger,
         MT::UI_CHANGE,
         UIID.zhengzhan},
        {"2",
         StepKind::Pointing,
         {360, 737},
         16,
         4,
         "zhengzhan hub:tile 2",
         false,
         Finger::WhenDark,
         {380, 735},
         Speech::None,
         "",
         {},
         false,
         kHideFinger,
         MT::OPEN_ZHENGZHAN,
         std::string("blcx")},
        talk("3", 16, 4, Speech::Show,
             "参与兵临城下需要消耗\"守城令\"，\n主公您可以通过签到领取或\n在商城购买!", {-20, 550},
             true, 0),
        talk("4", 16, 4, Speech::Change,
             "随着您的VIP等级提升，您可以\n购买守城令的数量更多，\n参与该功能次数也随之增加。",
             {-20, 550}, true, kRemoveBubble),
        {"5",
         StepKind::QuickPointing,
         {360, 186},
         5.5f,
         2,
         "blcx:btn_tiaozhan",
         false,
         Finger::WhenDark,
         {380, 170},
         Speech::None,
         "",
         {},
         false,
         0,
         {},
         {}}},
       MT::BLCX_FIGHT,
       {}},
      {11,
       "Image/Common/home_smsd.png",
       1,
       2,
       {talk("1", 2.8f, 2.8f, Speech::Show,
             "禀报主公，神秘商店功能开放啦，\n您可以从这里购买武将碎片！", {0, 550}, true,
             kHideBubble),
        {"2",
         StepKind::Pointing,
         {110, 245},
         2.8f,
         2.8f,
         "Home:btn_smsd",
         false,
         Finger::WhenDark,
         {150, 220},
         Speech::None,
         "",
         {},
         false,
         kHideFinger,
         MT::UI_CHANGE,
         UIID.smsd},
        talk("3", 5, 5, Speech::Show, "神秘商店可以购买到稀有碎片，\n每隔两小时刷新一次!",
             {-30, 600}, true, 0),
        talk("3b", 5, 5, Speech::Change,
             "您也可以使用手动刷新，\n随着您的VIP等级提升，可刷新\n神秘商店次数也随之增加。",
             {-30, 600}, true, kRemoveBubble),
        {"4",
         StepKind::Pointing,
         {194, 870},
         3.7f,
         4,
         "smsd:cell1",
         true,
         Finger::WhenDark,
         {220, 855},
         Speech::None,
         "",
         {},
         false,
         0,
         MT::SMSD_XUAN,
         {}},
        {"5",
         StepKind::Pointing,
         {365, 495},
         4.2f,
         1.7f,
         "item detail:btn_buy",
         false,
         Finger::Kept,
         {390, 455},
         Speech::None,
         "",
         {},
         false,
         0,
         {},
         {}}},
       MT::SMSD_BUY,
       {},
       true,
       2,
       true},
      {14,
       "Image/Common/frame_pvp.png",
       1,
       1,
       {{"1",
         StepKind::Pointing,
         {420, 75},
         2.3f,
         2.8f,
         "Frame:btn_zhengba",
         true,
         Finger::AtOnce,
         {440, 55},
         Speech::Show,
         "禀报主公，争霸功能开放啦，\n您可以从这里挑战其他玩家，\n彰显主公威名的时候到了！",
         {0, 550},
         false,
         kHideBubble | kHideFinger,
         MT::UI_CHANGE,
         UIID.zhengba},
        {"2",
         StepKind::Pointing,
         {360, 928},
         16,
         4,
         "zhengba hub:tile 1",
         false,
         Finger::WhenDark,
         {380, 905},
         Speech::None,
         "",
         {},
         false,
         kHideFinger,
         MT::OPEN_ZHENGZB,
         std::string("jfz")},
        talk("3", 16, 4, Speech::Show, "可通过在积分场战斗，累积积分\n兑换奖励。主公凑他!",
             {-20, 550}, true, kRemoveBubble),
        {"4",
         StepKind::QuickPointing,
         {360, 720},
         15,
         3.8f,
         "jfz:pvpTarget0",
         false,
         Finger::WhenDark,
         {380, 705},
         Speech::None,
         "",
         {},
         false,
         0,
         MT::JFC_TARGET,
         {}},
        {"5",
         StepKind::QuickPointing,
         {360, 210},
         5.5f,
         2,
         "jfz:btn_zhandou",
         false,
         Finger::WhenDark,
         {380, 185},
         Speech::None,
         "",
         {},
         false,
         0,
         {},
         {}}},
       MT::JFC_START,
       {}},
  };
  return table;
}

const Walk* walkFor(int level) {
  for (const auto& w : unlockTable())
    if (w.level == level) return &w;
  return nullptr;
}

void check(const engine::ScenePtr& scene) {
  // A null scene leaves the one remembered before.
  if (scene) JS().scene = scene;
  auto user = getCurrentUserData();
  if (user) jiesuoStart(user->getLevel());
}

void onLevelUpOk(int level) {
  const Walk* walk = walkFor(level);
  if (!walk) return;
  // Remembered while the panel is open: a logout changes the number, and closing the panel then
  // sends no events and starts no walk.
  const unsigned login = JS().login;
  items::showUnlock(walk->image, walk->scale, kUnlockText, [login, level] {
    if (JS().login != login) return;
    gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.home);
    gUIEventMgr().dispatchEvent(MT::SHOW_UNLOCK);
    // Comes after the switch to the home screen, since the walks start by pointing out controls
    // there.
    jiesuoStart(level);
  });
}

void load() {
  auto& bus = gUIEventMgr();
  bus.addListener(MT::LEVELUP_OK_CLICK, kJiesuoId, [](const common::EventArgs& a) {
    // An event whose first argument is not an int is ignored.
    if (auto level = a.tryGet<int>(0)) onLevelUpOk(*level);
  });
  bus.addListener(MT::LOGOUT, kJiesuoId, [](const common::EventArgs&) { jiesuoOnLogout(); });
}

namespace testing {
int level() {
  return JS().walk ? JS().walk->level : 0;
}
int stepIndex() {
  return JS().index;
}
std::shared_ptr<engine::Layer> layer() {
  return JS().layer.lock();
}
std::shared_ptr<engine::Layout> panel() {
  return JS().panel.lock();
}
std::shared_ptr<items::CNPCDialog> bubble() {
  return JS().bubble.lock();
}
std::shared_ptr<engine::Sprite> finger() {
  return JS().finger.lock();
}
bool asking() {
  return JS().asking;
}
// Puts every field back to its initial value, counters included. The layer is removed first,
// because the state holds the only pointer this code has to it.
void reset() {
  auto& s = JS();
  if (auto layer = s.layer.lock()) layer->removeFromParent(true);
  s = JiesuoState{};
}
}  // namespace testing

}  // namespace jiesuo
