#pragma once

// A player who follows the new-player tutorial: each call of act() does the one thing the
// tutorial waits for now, as a player would with a finger (a tap on the hole the overlay
// offers, on the step panel, on a dialogue line, on the naming panel's buttons, on a result's
// OK), types a name when the naming field is empty, and wins the battles (the showcase once its
// cut-scene is over, the stage battles once they run). The flow tests, the tour and the
// benchmark drive the whole tutorial with it against a server; it asks nothing of the server.

#include <memory>
#include <optional>
#include <string>

#include "army/mBingJiang.h"
#include "battle/battle.h"
#include "battle/newbieShow.h"
#include "engine/director.h"
#include "engine/input.h"
#include "engine/list_view.h"
#include "engine/text_field.h"
#include "shell/hall.h"
#include "shell/mLevelUp.h"
#include "tutorial/mNewBieShow.h"
#include "tutorial/newbie.h"
#include "tutorial/newbie_walk.h"
#include "zhengzhan/uFightResult.h"

namespace newbie_player {

// What the player did (None: nothing to do now).
enum class Act {
  None,
  Line,      // a dialogue line or the dream's black layer
  Name,      // typed a name
  NameOk,    // the naming's OK
  Gift,      // the gift presentation or its OK, or the gift's card detail
  Hole,      // the overlay's hole
  Panel,     // the step panel
  GotItems,  // a got-items panel's OK
  Ok,        // step 7's OK
  Win,       // a battle won
  Result,    // a result screen's OK
  LevelUp,   // a level-up pop-up's OK
};

inline engine::Vec2 newbiePlayerCentre(const engine::Node& n) {
  const engine::Size s = n.getContentSize();
  return n.convertToWorldSpace({s.width / 2, s.height / 2});
}

inline bool newbiePlayerTouchable(const engine::WidgetPtr& w) {
  return w && w->isTouchable() && w->hasTouchEventListener();
}

class CPlayer {
 public:
  explicit CPlayer(std::string name = "新手主公") : _name(std::move(name)) {}

  // One action (a tap or a typed name, each followed by one frame of 0.02 s), or None.
  template <class App>
  Act act(App& app) {
    return next(app);
  }

  int battlesWon = 0;

 private:
  template <class App>
  Act tap(App& app, engine::Vec2 at, Act what) {
    engine::injectTap(at.x, at.y);
    app.advance(0.02);
    return what;
  }

  template <class App>
  Act next(App& app) {
    auto running = engine::Director::instance().getRunningScenePtr();
    if (auto ok = mLevelUp::testing::okButton(); ok && ok->isTouchable())
      return tap(app, newbiePlayerCentre(*ok), Act::LevelUp);
    if (running && running != hall::gameScene()) return inBattle(app, running);
    _battleScene.reset();

    auto& r = newbie_walk::run();
    if (!r.widget) return Act::None;
    // The card detail of the gift, which closes on any tap.
    if (auto d = mBingJiang::testing::root(); d && r.group && d->getParent() == r.group.get()) {
      if (!d->isTouchable() || !d->hasTouchEventListener()) return Act::None;
      return tap(app, {360, 640}, Act::Gift);
    }
    if (auto black = std::dynamic_pointer_cast<engine::Widget>(
            engine::findNodeByName(r.widget.get(), "newbie_black"))) {
      if (!newbiePlayerTouchable(black)) return Act::None;
      if (auto box = mNewBieShow::testing::box(); box && !box->next) return Act::None;
      return tap(app, {360, 1200}, Act::Line);
    }
    if (r.parts.naming && r.parts.naming->getParent() && r.parts.naming->isVisible()) {
      auto field = std::dynamic_pointer_cast<engine::TextField>(
          engine::findNodeByName(r.parts.naming.get(), "newbie_name"));
      if (field && field->getString().empty()) {
        field->attachWithIME();
        engine::text_input::typeText(_name);
        engine::text_input::pressReturn();
        app.advance(0.02);
        return Act::Name;
      }
      if (newbiePlayerTouchable(r.parts.nameOk) && r.parts.nameOk->isBright())
        return tap(app, newbiePlayerCentre(*r.parts.nameOk), Act::NameOk);
      return Act::None;
    }
    if (r.parts.gift && r.parts.gift->getParent() && r.parts.gift->isVisible()) {
      if (newbiePlayerTouchable(r.parts.gift)) return tap(app, {360, 1150}, Act::Gift);
      if (newbiePlayerTouchable(r.parts.giftOk) && r.parts.giftOk->isVisible())
        return tap(app, newbiePlayerCentre(*r.parts.giftOk), Act::Gift);
      return Act::None;
    }
    if (!r.panel) return Act::None;
    if (auto ok = std::dynamic_pointer_cast<engine::Widget>(
            engine::findNodeByName(r.panel.get(), "newbie_got_ok"));
        newbiePlayerTouchable(ok))
      return tap(app, newbiePlayerCentre(*ok), Act::GotItems);
    if (auto ok = std::dynamic_pointer_cast<engine::Widget>(
            engine::findNodeByName(r.panel.get(), "newbie_ok"));
        newbiePlayerTouchable(ok))
      return tap(app, newbiePlayerCentre(*ok), Act::Ok);
    auto tm = r.overlay.touchModel();
    if (tm && newbiePlayerTouchable(tm) && tm->isVisible())
      return tap(app, newbiePlayerCentre(*tm), Act::Hole);
    if (newbiePlayerTouchable(r.panel)) {
      // Beside the hole, where only the panel can take the tap.
      engine::Vec2 at{30, 640};
      if (tm) {
        const engine::Vec2 hole = newbiePlayerCentre(*tm);
        if (std::abs(hole.x - at.x) < 200) at.x = 690;
      }
      return tap(app, at, Act::Panel);
    }
    return Act::None;
  }

  template <class App>
  Act inBattle(App& app, const engine::ScenePtr& scene) {
    if (auto ok = uFightResult::testing::okButton(); ok && ok->isTouchable() && ok->isVisible())
      return tap(app, newbiePlayerCentre(*ok), Act::Result);
    if (auto box = mNewBieShow::testing::box()) {
      if (!box->next) return Act::None;
      return tap(app, {360, 640}, Act::Line);
    }
    if (mNewBieShow::testing::layer() || uFightResult::testing::panel()) return Act::None;
    if (_battleScene.lock() != scene) {
      _battleScene = scene;
      _ready = 0;
    }
    // The battle runs a moment after its scene came (the showcase one second after its
    // line-up, a stage battle after its closing movement).
    if ((_ready += 1) < 40) return Act::None;
    // Step 0's battle is the showcase on its own controller; the others fight on the facade's.
    if (newbie::testing::step() == 0) {
      newbieShow::module().controller().iAmWin();
    } else {
      battle::iAmWin();
    }
    ++battlesWon;
    _ready = -1000000;
    app.advance(0.02);
    return Act::Win;
  }

  std::string _name;
  std::weak_ptr<engine::Scene> _battleScene;
  int _ready = 0;
};

}  // namespace newbie_player
