#include "tutorial/mJiangTeach.h"

#include <utility>

#include "battle/jiangTeach.h"
#include "battle/scripted_battle.h"
#include "common/event.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "engine/action.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "shell/msgTS.h"
#include "tutorial/zhezhao.h"
#include "zhengzhan/battle_launch.h"
#include "zhengzhan/uFightResult.h"

namespace mJiangTeach {

namespace {

namespace MT = event::MessageType;
using common_tools::Json;
using res_config::UIID;
using TouchType = engine::Widget::TouchEventType;

struct LessonState {
  bool running = false;
  std::weak_ptr<engine::Scene> scene;
  std::weak_ptr<engine::TouchGroup> layer;
  std::weak_ptr<engine::Layout> panel;
  std::weak_ptr<items::CNPCDialog> bubble;
  // The pre-battle talk on the battle scene.
  std::weak_ptr<engine::TouchGroup> talkLayer;
  std::weak_ptr<engine::Layout> talkPanel;
  std::weak_ptr<items::CNPCDialog> talkBubble;
  std::weak_ptr<engine::Scene> battleScene;
  int step = -1;
  int battle = 0;
  int line = -1;
  // A new value at each lesson's start and end and at LOGOUT: what an old lesson scheduled does
  // nothing.
  unsigned gen = 0;
  // A new value at each step, line and talk: a listener acts once.
  unsigned tapGen = 0;
};
LessonState& LS() {
  static LessonState s;
  return s;
}

const char kLessonOwner = 0;
const common::ListenerId kLessonId(&kLessonOwner, "mJiangTeach");

// The general's name in the catalogue.
std::string lessonName(int jtype) {
  auto row = game_config::getJiangConfigByType(jtype);
  return row ? row->sName : std::string();
}

bool lessonCurrent(unsigned gen) {
  return LS().running && LS().gen == gen;
}

// The panel takes one tap (the touch-up), then gives way to an empty listener.
void lessonOnTap(const std::shared_ptr<engine::Widget>& w, std::function<void()> action) {
  if (!w) return;
  const unsigned serial = ++LS().tapGen;
  w->addTouchEventListener(
      [serial, action = std::move(action)](const engine::WidgetPtr&, TouchType type) {
        if (type != TouchType::ENDED || LS().tapGen != serial) return;
        ++LS().tapGen;
        action();
      });
}

void lessonSpeak(const std::shared_ptr<items::CNPCDialog>& bubble, const std::string& text,
                 engine::Vec2 at) {
  if (!bubble) return;
  if (!text.empty()) bubble->changeText(text);
  bubble->show(at);
  // A tap on the bubble is a tap on the panel beneath it.
  bubble->setTouchEnabled(false);
}

void lessonHideBubble() {
  if (auto b = LS().bubble.lock()) b->setEnabled(false);
}

void lessonBattle(int n);

// ---- the formation walk ----

void lessonStep(int index) {
  auto& s = LS();
  auto panel = s.panel.lock();
  const auto& walk = formationWalk();
  if (!panel) return;
  if (index >= static_cast<int>(walk.size())) {
    s.step = -1;
    lessonBattle(1);
    return;
  }
  s.step = index;
  const WalkStep& st = walk[static_cast<std::size_t>(index)];
  const unsigned gen = s.gen;
  // Beside the hole, until a talk arms it, a tap does nothing.
  panel->addTouchEventListener([](const engine::WidgetPtr&, TouchType) {});
  ++s.tapGen;
  zhezhao::setMask(panel, st.hole, st.sx, st.sy);
  auto onTap = [gen, index] {
    if (!lessonCurrent(gen)) return;
    const WalkStep& done = formationWalk()[static_cast<std::size_t>(index)];
    if (done.kind == StepKind::TalkFading || done.kind == StepKind::TalkDark) lessonHideBubble();
    for (const auto& e : done.events) gUIEventMgr().dispatchEvent(e.name, e.arg);
    lessonStep(index + 1);
  };
  auto talk = [gen, index, onTap] {
    if (!lessonCurrent(gen) || LS().step != index) return;
    const WalkStep& now = formationWalk()[static_cast<std::size_t>(index)];
    lessonSpeak(LS().bubble.lock(), now.speech, now.bubbleAt);
    lessonOnTap(LS().panel.lock(), onTap);
  };
  auto armHole = [onTap] {
    auto tm = zhezhao::getTouchModel();
    if (!tm) return;
    tm->setTouchEnabled(true);
    lessonOnTap(tm, onTap);
  };
  switch (st.kind) {
    case StepKind::TalkFading:
      zhezhao::closeMask(talk);
      break;
    case StepKind::TalkDark:
      talk();
      break;
    case StepKind::Pointing:
      zhezhao::closeMask([gen, index, armHole] {
        if (!lessonCurrent(gen) || LS().step != index) return;
        zhezhao::flashBorder();
        armHole();
      });
      break;
    case StepKind::QuickPointing:
      zhezhao::flashBorder();
      armHole();
      break;
  }
}

// ---- the battles ----

// Back to no lesson; what the old one scheduled or listens to does nothing.
void lessonForget() {
  auto& s = LS();
  const unsigned gen = s.gen + 1, tapGen = s.tapGen + 1;
  s = LessonState{};
  s.gen = gen;
  s.tapGen = tapGen;
}

void lessonEnd() {
  auto& s = LS();
  if (auto layer = s.layer.lock()) layer->removeFromParent(true);
  zhezhao::clearAll();
  gUIEventMgr().removeListener(MT::SCENE_CHANGE, kLessonId);
  lessonForget();
  gUIEventMgr().dispatchEvent(MT::JIANG_TEACH_OVER);
}

// Back on the hall scene after battle n.
void lessonAfterBattle(int n) {
  auto& s = LS();
  auto panel = s.panel.lock();
  if (!panel) return;
  const unsigned gen = s.gen;
  ++s.tapGen;
  zhezhao::setMask(panel, {-1540, 880}, 1, 1);
  zhezhao::closeMask([gen, n] {
    if (!lessonCurrent(gen)) return;
    auto bubble = LS().bubble.lock();
    lessonSpeak(bubble, battles()[static_cast<std::size_t>(n - 1)].after, kAfterBubbleAt);
    lessonOnTap(LS().panel.lock(), [gen, n] {
      if (!lessonCurrent(gen)) return;
      if (n < static_cast<int>(battles().size())) {
        lessonBattle(n + 1);
        return;
      }
      if (auto b = LS().bubble.lock()) b->changeText(kClosing2);
      lessonOnTap(LS().panel.lock(), [gen] {
        if (lessonCurrent(gen)) lessonEnd();
      });
    });
  });
}

void lessonLine(int n, int index);

// The battle scene's talk before battle n: its own layer and panel, dark from clear, the lines.
void lessonBattleTalk(int n, const engine::ScenePtr& scene) {
  auto& s = LS();
  auto layer = engine::TouchGroup::create();
  auto panel = engine::Layout::create();
  panel->setContentSize({720, 1280});
  panel->setTouchEnabled(true);
  panel->addTouchEventListener([](const engine::WidgetPtr&, TouchType) {});
  layer->addWidget(panel);
  scene->addChild(layer, kBattleTalkZ);
  const auto& lines = battles()[static_cast<std::size_t>(n - 1)].lines;
  auto bubble = items::getNPCDialog(lines.front().text, true);
  panel->addChild(bubble, zhezhao::kSpeechZ);
  s.talkLayer = layer;
  s.talkPanel = panel;
  s.talkBubble = bubble;
  s.battleScene = scene;
  // Laid on the battle scene, the overlay leaves the hall scene's panel.
  zhezhao::setMask(panel, {-1000, 1000}, 1, 1);
  const unsigned gen = s.gen;
  zhezhao::closeMask([gen, n] {
    if (lessonCurrent(gen)) lessonLine(n, 0);
  });
}

void lessonStartBattle(unsigned gen) {
  auto& s = LS();
  auto scene = s.battleScene.lock();
  if (auto layer = s.talkLayer.lock()) layer->removeFromParent(true);
  zhezhao::clearAll();
  s.talkLayer.reset();
  s.talkPanel.reset();
  s.talkBubble.reset();
  s.line = -1;
  if (!scene) return;
  // An action of the battle scene: it dies with the scene.
  scene->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kStartDelay), engine::CallFunc::create([gen] {
         if (lessonCurrent(gen)) jiangTeach::module().start();
       })}));
}

void lessonLine(int n, int index) {
  auto& s = LS();
  auto panel = s.talkPanel.lock();
  auto bubble = s.talkBubble.lock();
  if (!panel || !bubble) return;
  const auto& lines = battles()[static_cast<std::size_t>(n - 1)].lines;
  const Line& line = lines[static_cast<std::size_t>(index)];
  s.line = index;
  ++s.tapGen;
  zhezhao::setMask(panel, line.hole, line.sx, line.sy);
  zhezhao::flashBorder();
  if (index == 0) {
    lessonSpeak(bubble, line.text, kBattleBubbleAt);
  } else {
    bubble->changeText(line.text);
  }
  const unsigned gen = s.gen;
  // The gate is an action of the panel: a line cut short takes it away.
  panel->stopAllActions();
  panel->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kLineGate), engine::CallFunc::create([gen, n, index] {
         if (!lessonCurrent(gen)) return;
         lessonOnTap(LS().talkPanel.lock(), [gen, n, index] {
           if (!lessonCurrent(gen)) return;
           const auto count =
               static_cast<int>(battles()[static_cast<std::size_t>(n - 1)].lines.size());
           if (index + 1 < count) {
             lessonLine(n, index + 1);
           } else {
             lessonStartBattle(gen);
           }
         });
       })}));
}

// Step 4 of a battle: the new scene with the animation moved into it, the battle built there.
void lessonIntoBattle(int n, const std::shared_ptr<engine::Armature>& anim) {
  const unsigned gen = LS().gen;
  auto scene = engine::Scene::create();
  if (anim) {
    auto holder = engine::Layer::create();
    scene->addChild(holder, battle_launch::kHolderZ);
    // Moved without cleanup: its actions go on.
    anim->removeFromParent(false);
    holder->addChild(anim);
  }
  engine::Director::instance().replaceScene(scene);
  auto& b = jiangTeach::module();
  b.turnOnNBMode({});
  std::weak_ptr<engine::Scene> weakScene = scene;
  engine::WeakRef weakAnim(anim);
  auto talk = [gen, n, weakScene] {
    if (!lessonCurrent(gen)) return;
    if (auto sc = weakScene.lock()) lessonBattleTalk(n, sc);
  };
  const bool built = b.init(
      scene,
      [weakAnim, talk] {
        auto a = weakAnim.lockAs<engine::Armature>();
        if (!a) {
          talk();
          return;
        }
        a->setMovementCompleteCallback([weakAnim, talk](const std::string& m) {
          if (m != battle_launch::kNormalEnd) return;
          // Gone on the next frame: the animation is still inside its own end here.
          if (auto done = weakAnim.lock()) {
            done->setVisible(false);
            scene_tools::delayCall(0, [weakAnim] {
              if (auto gone = weakAnim.lock()) gone->removeFromParent();
            });
          }
          talk();
        });
        a->play(battle_launch::kNormalEnd, engine::Armature::kLoopOnce);
      },
      [](int) {},
      [gen] {
        // Won or lost, the tutorial's result panel; its OK brings the hall scene back.
        if (lessonCurrent(gen)) uFightResult::getLayout(true, 0);
      });
  if (!built) {
    logger::error("mJiangTeach: the lesson's battle could not be built");
    gUIEventMgr().dispatchEvent(MT::BATTLE_RETURN);
  }
}

void lessonBattle(int n) {
  auto& s = LS();
  s.battle = n;
  const Battle& row = battles()[static_cast<std::size_t>(n - 1)];
  jiangTeach::setJiangData(row.jiangs);
  jiangTeach::setEnemyMorale(row.enemyMorale);
  const unsigned gen = s.gen;
  gUIEventMgr().addListener(MT::SCENE_CHANGE, kLessonId, [gen, n](const common::EventArgs& a) {
    // Another screen's battle launch says "battle"; the hall scene's return says anything else.
    if (a.getOr<std::string>(0, "") == msgTS::SceneID.battle) return;
    gUIEventMgr().removeListener(MT::SCENE_CHANGE, kLessonId);
    if (lessonCurrent(gen)) lessonAfterBattle(n);
  });
  uFightResult::setFightType(uFightResult::FT.newbie);
  lessonHideBubble();
  auto* running = engine::Director::instance().getRunningScene();
  const auto& cfg = res_config::ARMATURE["ZDKS"];
  auto anim = running ? scene_tools::createArmatureNode({cfg.Path, cfg.Node}) : nullptr;
  if (!anim) {
    lessonIntoBattle(n, nullptr);
    return;
  }
  anim->setPosition(360, 640);
  running->addChild(anim, battle_launch::kAnimZ);
  engine::WeakRef weakAnim(anim);
  anim->setMovementCompleteCallback([gen, n, weakAnim](const std::string& m) {
    if (m != battle_launch::kStart || !lessonCurrent(gen)) return;
    lessonIntoBattle(n, weakAnim.lockAs<engine::Armature>());
  });
  anim->runAction(engine::Sequence::create(
      {engine::DelayTime::create(battle_launch::kStartDelay), engine::CallFunc::create([weakAnim] {
         if (auto a = weakAnim.lockAs<engine::Armature>())
           a->play(battle_launch::kStart, engine::Armature::kLoopOnce);
       })}));
}

void lessonOnLogout() {
  auto& s = LS();
  if (!s.running) return;
  if (auto layer = s.layer.lock()) layer->removeFromParent(true);
  if (auto layer = s.talkLayer.lock()) layer->removeFromParent(true);
  zhezhao::clearAll();
  gUIEventMgr().removeListener(MT::SCENE_CHANGE, kLessonId);
  lessonForget();
}

Json lessonRow(int jtype, int color, int level, int star, bool ready) {
  return scripted_battle::jiangRow(jtype, color, star, level, ready);
}

std::map<int, Json> lessonJiangs(bool r1, bool r2, bool r3, bool r4) {
  return {{1, lessonRow(18, 3, 2, 1, r1)},
          {2, lessonRow(1, 2, 1, 0, r2)},
          {3, lessonRow(6, 3, 1, 0, r3)},
          {4, lessonRow(12, 3, 1, 0, r4)}};
}

}  // namespace

const std::vector<WalkStep>& formationWalk() {
  static const std::vector<WalkStep> walk = [] {
    const std::string a = lessonName(6), b = lessonName(12);
    return std::vector<WalkStep>{
        {"1", StepKind::TalkFading, {-1000, 1000}, 1, 1, "", kOpening, {0, 650}, {}},
        {"2",
         StepKind::QuickPointing,
         {195, 75},
         2.3f,
         2.7f,
         "Frame:btn_tent",
         "",
         {},
         {{MT::UI_CHANGE, UIID.tent}}},
        {"3",
         StepKind::Pointing,
         {355, 193},
         5.5f,
         2,
         "Tent:btn_zhenxing",
         "",
         {},
         {{MT::OPEN_MODULE, UIID.zhenxing}}},
        {"4",
         StepKind::Pointing,
         {447, 770},
         3.4f,
         6.2f,
         "Zhenxing:tile_jiang3",
         "",
         {},
         {{MT::NEWBIE_CLICK_ZX_WJ, 2}}},
        {"5",
         StepKind::Pointing,
         {180, 880},
         6.3f,
         3.5f,
         "Zhenxing:chooser row 1",
         "",
         {},
         {{MT::NEWBIE_CHUZHAN, 1}}},
        {"6",
         StepKind::TalkDark,
         {-1540, 880},
         6.2f,
         3.5f,
         "",
         "还有一个武将，咱们也让他上阵吧!",
         {-30, 650},
         {}},
        {"7",
         StepKind::Pointing,
         {620, 770},
         3.4f,
         6.2f,
         "Zhenxing:tile_jiang4",
         "",
         {},
         {{MT::NEWBIE_CLICK_ZX_WJ, 3}}},
        {"8",
         StepKind::Pointing,
         {180, 880},
         6.3f,
         3.5f,
         "Zhenxing:chooser row 1",
         "",
         {},
         {{MT::NEWBIE_CHUZHAN, 1}, {MT::UI_CHANGE, UIID.home}}},
        {"9",
         StepKind::TalkFading,
         {-1540, 880},
         6.2f,
         3.5f,
         "",
         "每个武将的技能各有所长，搭配\n得好效果可以翻倍哦！现在就来\n试试" + a + "和" + b +
             "的组合吧！",
         {-30, 650},
         {}},
    };
  }();
  return walk;
}

const std::vector<Battle>& battles() {
  static const std::vector<Battle> rows = [] {
    const std::string yan = lessonName(18), wu = lessonName(1), kan = lessonName(6),
                      zhang = lessonName(12);
    const engine::Vec2 off{-1000, 1000};
    return std::vector<Battle>{
        {lessonJiangs(false, false, true, true),
         3,
         {{kan + "的技能可以对敌方中间\n三列士兵造成伤害。",
           {395, 70},
           2,
           2.6f,
           "battle:general 3"},
          {zhang + "的技能专打敌方生命\n最低的一排，两个技能接连\n使用可重创3个敌方单位！",
           {480, 70},
           2,
           2.6f,
           "battle:general 4"},
          {"主公，放技能灭了他们!", off, 1, 1, ""}},
         "主公真是用兵如神！下面再试试\n" + yan + "和" + zhang + "的组合吧！"},
        {lessonJiangs(true, false, false, true),
         7,
         {{yan + "的技能能把本方第4排\n士兵变成弓兵，再配合" + zhang + "\n可重创敌方第一排！",
           {223, 70},
           2,
           2.6f,
           "battle:general 1"},
          {"弓兵~变身吧!", off, 1, 1, ""}},
         "主公英明神武！最后一个组合：\n" + yan + "和" + wu + "，\n快来试试吧！"},
        {lessonJiangs(true, true, false, false),
         5,
         {{wu + "的技能能把本方随机2列\n士兵变成弓兵，配合" + yan + "\n至少能得到13个弓兵！",
           {310, 70},
           2,
           2.6f,
           "battle:general 2"},
          {"一大波弓兵来啦~", off, 1, 1, ""}},
         kClosing1},
    };
  }();
  return rows;
}

void start(const engine::ScenePtr& scene) {
  auto& s = LS();
  if (s.running || !scene) return;
  auto layer = engine::TouchGroup::create();
  auto panel = engine::Layout::create();
  panel->setContentSize({720, 1280});
  panel->setTouchEnabled(true);
  layer->addWidget(panel);
  scene->addChild(layer, kLessonZ);
  auto bubble = items::getNPCDialog(kOpening, true);
  panel->addChild(bubble, zhezhao::kSpeechZ);
  s.running = true;
  ++s.gen;
  s.scene = scene;
  s.layer = layer;
  s.panel = panel;
  s.bubble = bubble;
  s.battle = 0;
  lessonStep(0);
}

void load() {
  gUIEventMgr().addListener(MT::LOGOUT, kLessonId,
                            [](const common::EventArgs&) { lessonOnLogout(); });
}

namespace testing {
bool running() {
  return LS().running;
}
int step() {
  return LS().step;
}
int battle() {
  return LS().battle;
}
int line() {
  return LS().line;
}
std::shared_ptr<engine::Layout> panel() {
  return LS().panel.lock();
}
std::shared_ptr<items::CNPCDialog> bubble() {
  return LS().bubble.lock();
}
std::shared_ptr<engine::Layout> talkPanel() {
  return LS().talkPanel.lock();
}
std::shared_ptr<items::CNPCDialog> talkBubble() {
  return LS().talkBubble.lock();
}
void reset() {
  lessonOnLogout();
  gUIEventMgr().removeListener(MT::SCENE_CHANGE, kLessonId);
}
}  // namespace testing

}  // namespace mJiangTeach
