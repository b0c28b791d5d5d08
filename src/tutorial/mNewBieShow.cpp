#include "tutorial/mNewBieShow.h"

#include <array>
#include <functional>
#include <utility>

#include "battle/newbieShow.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "engine/action.h"
#include "engine/armature.h"
#include "widgets/widget_tools.h"
#include "zhengzhan/uFightResult.h"

namespace mNewBieShow {

namespace {

namespace wt = widget_tools;

constexpr int kShowGateTag = 0x6e62;   // the box's one-second wait
constexpr int kShowSlideTag = 0x6e63;  // the box's slides
// The cut-scene's layer stands above the battle's own layers.
constexpr int kShowLayerZ = 100;
constexpr float kShowFontSize = 26;

// The speakers: the generals and helper generals of the two showcase armies, by their names.
const std::vector<std::pair<std::string, int>>& showSpeakers() {
  static const std::vector<std::pair<std::string, int>> table = {
      {"步骘", 233}, {"曹彰", 67}, {"虞翻", 230}, {"孔融", 232}, {"郝萌", 103},
      {"曹纯", 34},  {"乐进", 20}, {"段煨", 14},  {"华佗", 199}, {"蔡中", 170},
  };
  return table;
}

engine::Vec2 showStart(bool up) {
  return up ? engine::Vec2{1000, 750} : engine::Vec2{-1000, 150};
}
float showDirection(bool up) {
  return up ? -kSlide : kSlide;
}

// The line-up, k = 1 to 5: the enemy's general types and the player's.
constexpr std::array<int, 5> kShowEnemyTypes = {67, 20, 170, 14, 103};
constexpr std::array<int, 5> kShowPlayerTypes = {199, 230, 232, 34, 233};

// Where portrait k ends, at the top for the enemy and at the bottom for the player: the helper
// (k = 1) at x 90, the slots 1 to 4 at x 230, 315, 400 and 485.
engine::Vec2 showPlace(bool enemy, int k) {
  const float y = enemy ? 1230.f : 95.f;
  if (k == 1) return {90, y};
  return {145.f + 85.f * static_cast<float>(enemy ? k - 1 : 6 - k), y};
}

// One run of the cut-scene, held by its panel's listener.
struct ShowRun {
  std::weak_ptr<engine::Scene> scene;
  battle_services::ShowcaseBattle battle;
  std::weak_ptr<engine::TouchGroup> layer;
  std::weak_ptr<engine::Layout> panel;
  std::weak_ptr<CPortraitDialog> box;
  std::size_t line = 0;  // the line shown, from 1
  std::vector<std::weak_ptr<engine::ImageView>> portraits;
};

std::weak_ptr<ShowRun>& showLatest() {
  static std::weak_ptr<ShowRun> run;
  return run;
}

void showEnd(const std::shared_ptr<ShowRun>& run) {
  if (auto layer = run->layer.lock()) layer->removeFromParent(true);
  uFightResult::setFightType(uFightResult::FT.newbie);
  if (run->battle.setJiangsVisible) run->battle.setJiangsVisible(true);
  auto scene = run->scene.lock();
  if (!scene || !run->battle.start) return;
  // On the scene's clock: the battle never starts on a scene that is gone.
  auto start = run->battle.start;
  scene->scheduleOnce([start] { start(1); }, kBattleDelay);
}

void showLineUp(const std::shared_ptr<ShowRun>& run) {
  auto panel = run->panel.lock();
  if (!panel) return;
  run->portraits.clear();
  for (bool enemy : {true, false}) {
    for (int k = 1; k <= 5; ++k) {
      const int jtype =
          (enemy ? kShowEnemyTypes : kShowPlayerTypes)[static_cast<std::size_t>(k - 1)];
      auto p = wt::image(portraitFile(jtype));
      p->setScale(kLineUpScale);
      p->setPosition(enemy ? engine::Vec2{1000, 820} : engine::Vec2{-1000, 570});
      panel->addChild(p, 2);
      const double dk = k;
      engine::ActionPtr slide =
          enemy
              ? engine::EaseBackInOut::create(
                    engine::MoveBy::create(0.3, {-(230.f + static_cast<float>(6 - k) * 130.f), 0}))
              : engine::EaseOut::create(
                    engine::MoveBy::create(0.2, {970.f + static_cast<float>(6 - k) * 130.f, 0}), 4);
      const double slideEnd = dk * 0.2 + slide->getDuration();
      const double moveTime = enemy || k == 1 ? 0.2 : 0.3;
      p->runAction(engine::Sequence::create(
          {engine::DelayTime::create(dk * 0.2), slide,
           engine::DelayTime::create(3 + dk * 0.1 - slideEnd),
           engine::Spawn::create({engine::ScaleTo::create(0.2, kPlaceScale),
                                  engine::MoveTo::create(moveTime, showPlace(enemy, k))})}));
      run->portraits.push_back(p);
    }
  }
  std::weak_ptr<ShowRun> weak = run;
  panel->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kLineUpTime), engine::CallFunc::create([weak] {
         if (auto r = weak.lock()) showEnd(r);
       })}));
}

void showLine(const std::shared_ptr<ShowRun>& run, const std::shared_ptr<engine::Layout>& panel) {
  const Line& l = script()[run->line - 1];
  auto box = run->box.lock();
  if (box && (run->line == 4 || run->line == 6)) {
    box->changeJiang(l.speaker);
    box->changeText(l.text);
    return;
  }
  if (box) box->release();
  run->box = getNPCDialog(panel, l.speaker, l.text, l.side);
}

void showTap(const std::shared_ptr<ShowRun>& run) {
  auto panel = run->panel.lock();
  auto box = run->box.lock();
  if (!panel || !box || !box->next) return;
  if (run->line >= script().size()) {
    box->release();
    run->box.reset();
    panel->setTouchEnabled(false);
    showLineUp(run);
    return;
  }
  ++run->line;
  showLine(run, panel);
}

}  // namespace

std::optional<int> speakerType(const std::string& name) {
  for (const auto& [n, jtype] : showSpeakers())
    if (n == name) return jtype;
  return std::nullopt;
}

std::string portraitFile(int jtype) {
  const auto* row = game_config::findJiangRow(jtype);
  if (!row || !*row) return "";
  return "Image/Jiang/" + (*row)->sAbbr + "_2.png";
}

const std::vector<Line>& script() {
  static const std::vector<Line> lines = {
      {kUp, "乐进", "来将何人？\n此城已被我军包围，\n速速开城投降！"},
      {kDown, "步骘", "休要猖狂！\n我等誓死守城，\n决不后退半步！"},
      {kUp, "曹彰", "区区残兵，\n也敢口出狂言？\n看我铁骑踏平此城！"},
      {kUp, "段煨", "将军且慢，\n待我弓弩齐发，\n先挫其锐气！"},
      {kDown, "华佗", "主公放心，\n老夫在此，\n将士伤痛无忧！"},
      {kDown, "孔融", "众将听令，\n列阵迎敌，\n今日必胜！"},
  };
  return lines;
}

// --- the portrait dialogue box ---------------------------------------------------------------

std::shared_ptr<CPortraitDialog> CPortraitDialog::create(const std::string& speaker,
                                                         const std::string& text,
                                                         const std::string& side) {
  auto box = std::make_shared<CPortraitDialog>();
  box->build(speaker, text, side);
  return box;
}

void CPortraitDialog::build(const std::string& speaker, const std::string& text,
                            const std::string& side) {
  _up = side == kUp;
  setContentSize({kBoxWidth, kBoxHeight});
  setPosition(showStart(_up));

  _frame = wt::image(wt::res("ComDialog"));
  _frame->setAnchorPoint({0, 0});
  _frame->setPosition(30, 50);
  addChild(_frame, 1);

  _text = wt::textBox(text, "DH", kShowFontSize, wt::color("brown"), {kTextWidth, kTextHeight},
                      engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
  _text->setAnchorPoint({0, 0});
  _text->setPosition(_up ? engine::Vec2{280, -30} : engine::Vec2{50, -30});
  _frame->addChild(_text, 1);

  // The portrait's window: the screen as it lies from the box at rest, so a portrait reaching
  // past the screen's edge is cut there.
  const engine::Vec2 rest = restPosition();
  _portraitHolder = engine::Layout::create();
  _portraitHolder->setContentSize({720, 1280});
  _portraitHolder->setPosition(-rest.x, -rest.y);
  _portraitHolder->setClippingEnabled(true);
  addChild(_portraitHolder, 3);
  _portrait = engine::ImageView::create();
  _portrait->setAnchorPoint({0, 0});
  _portrait->setScale(kPortraitScale);
  const engine::Vec2 at = _up ? engine::Vec2{-90, 0} : engine::Vec2{340, 30};
  _portrait->setPosition(at.x + rest.x, at.y + rest.y);
  _portraitHolder->addChild(_portrait);
  loadPortrait(speaker);

  _arrow = wt::image(wt::res("ComHuiChe"));
  _arrow->setPosition(_up ? engine::Vec2{640, 80} : engine::Vec2{320, 80});
  _arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::ScaleTo::create(0.2, 0.9f), engine::ScaleTo::create(0.2, 1.0f)})));
  _arrow->setVisible(false);
  addChild(_arrow, 4);

  auto slide =
      engine::EaseIn::create(engine::MoveBy::create(kSlideTime, {showDirection(_up), 0}), 4);
  slide->setTag(kShowSlideTag);
  runAction(slide);
  openGate();
}

engine::Vec2 CPortraitDialog::restPosition() const {
  engine::Vec2 s = showStart(_up);
  return {s.x + showDirection(_up), s.y};
}

engine::Vec2 CPortraitDialog::portraitPosition() const {
  return _portraitHolder->getPosition() + _portrait->getPosition();
}

void CPortraitDialog::openGate() {
  next = false;
  _arrow->setVisible(false);
  stopActionByTag(kShowGateTag);
  std::weak_ptr<CPortraitDialog> weak =
      std::static_pointer_cast<CPortraitDialog>(shared_from_this());
  auto gate = engine::Sequence::create(
      {engine::DelayTime::create(kNextGate), engine::CallFunc::create([weak] {
         if (auto self = weak.lock()) {
           self->_arrow->setVisible(true);
           self->next = true;
         }
       })});
  gate->setTag(kShowGateTag);
  runAction(gate);
}

void CPortraitDialog::loadPortrait(const std::string& speaker) {
  const auto jtype = speakerType(speaker);
  const std::string file = jtype ? portraitFile(*jtype) : "";
  if (file.empty()) {
    logger::warn("mNewBieShow: no portrait for the speaker \"" + speaker + "\"");
    _portrait->setVisible(false);
  } else {
    _portrait->loadTexture(file);
    _portrait->setVisible(true);
  }
}

void CPortraitDialog::changeJiang(const std::string& speaker) {
  loadPortrait(speaker);
  openGate();
}

void CPortraitDialog::changeText(const std::string& text) {
  _text->setString(text);
}

void CPortraitDialog::release() {
  // Once: a second release would carry the box further on.
  if (_released) return;
  _released = true;
  next = false;
  stopActionByTag(kShowGateTag);
  stopActionByTag(kShowSlideTag);
  runAction(engine::Sequence::create(
      {engine::EaseOut::create(engine::MoveBy::create(kSlideTime, {showDirection(_up), 0}), 4),
       engine::RemoveSelf::create()}));
}

std::shared_ptr<CPortraitDialog> getNPCDialog(const engine::NodePtr& parent,
                                              const std::string& speaker, const std::string& text,
                                              const std::string& side) {
  auto box = CPortraitDialog::create(speaker, text, side);
  if (parent) parent->addChild(box, 1);
  return box;
}

// --- the cut-scene -----------------------------------------------------------------------------

void start(const engine::ScenePtr& scene, const battle_services::ShowcaseBattle& battle) {
  if (!scene) return;
  auto run = std::make_shared<ShowRun>();
  run->scene = scene;
  run->battle = battle;
  if (battle.setJiangsVisible) battle.setJiangsVisible(false);

  auto layer = engine::TouchGroup::create();
  auto panel = engine::Layout::create();
  panel->setContentSize({720, 1280});
  panel->setBackGroundColor(wt::color("zhezhao"));
  panel->setBackGroundColorOpacity(kPanelOpacity);
  // The line-up's portraits fly in from beside the screen; nothing of the scene shows there.
  panel->setClippingEnabled(true);
  panel->setTouchEnabled(true);
  layer->addWidget(panel);
  scene->addChild(layer, kShowLayerZ);
  run->layer = layer;
  run->panel = panel;

  if (auto back = scene_tools::createArmatureNode({res_config::ARMATURE["SlowMotionBack"].Path,
                                                   res_config::ARMATURE["SlowMotionBack"].Node})) {
    back->setPosition(360, 640);
    panel->addChild(back, 0);
    back->play("Default", engine::Armature::kLoopRepeat);
  }

  panel->addTouchEventListener(
      [run](const engine::WidgetPtr&, engine::Widget::TouchEventType type) {
        if (type == engine::Widget::TouchEventType::ENDED) showTap(run);
      });
  showLatest() = run;
  run->line = 1;
  showLine(run, panel);
}

void start(const engine::ScenePtr& scene) {
  auto& m = newbieShow::module();
  start(scene, {[&m](bool visible) { m.setJiangsVisible(visible); },
                [&m](std::optional<int> level) { m.start(level); }});
}

void load() {
  battle_services::setShowcase(
      [](const engine::ScenePtr& scene, const battle_services::ShowcaseBattle& battle) {
        start(scene, battle);
      });
}

namespace testing {

std::shared_ptr<engine::TouchGroup> layer() {
  auto r = showLatest().lock();
  return r ? r->layer.lock() : nullptr;
}
std::shared_ptr<engine::Layout> panel() {
  auto r = showLatest().lock();
  return r ? r->panel.lock() : nullptr;
}
std::shared_ptr<CPortraitDialog> box() {
  auto r = showLatest().lock();
  return r ? r->box.lock() : nullptr;
}
std::vector<std::shared_ptr<engine::ImageView>> portraits() {
  std::vector<std::shared_ptr<engine::ImageView>> out;
  if (auto r = showLatest().lock())
    for (const auto& p : r->portraits) out.push_back(p.lock());
  return out;
}

}  // namespace testing

}  // namespace mNewBieShow
