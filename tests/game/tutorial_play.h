#pragma once

// The new-player tutorial played in the whole game against the bundled server: the login of a
// new account into it, the player of tutorial/newbie_player.h following its walks until a
// condition holds (with `look` at the moments a caller asks for), and a restart (a logout to
// the zone list and the same account's login again).

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/mSetting.h"
#include "support/game_fixture.h"
#include "tutorial/newbie.h"
#include "tutorial/newbie_player.h"

namespace tutorial_play {

// A moment of the tutorial to look at once, when `when` holds.
struct Moment {
  std::string name;
  std::function<bool()> when;
  bool seen = false;
};

class TutorialWorld : public game_fixture::GameWorld {
 protected:
  // The longest jump of the clock over idle time (the battles' turns, the steps' delays).
  static constexpr double kIdleJump = 1;

  // Enter on the login screen up to the hall, whatever the tutorial shows first.
  void enterGame() {
    auto screen = uLogin::current();
    ASSERT_TRUE(screen);
    if (notice::testing::sheet()) tap(notice::testing::okButton());
    tap(screen->enterButton());
    ASSERT_TRUE(runUntil([] { return hall::isInHall() && newbie::testing::widget(); }));
  }

  // The player acts until `done` holds; each moment not yet seen is looked at when it comes.
  // Idle time is skipped (the clock jumps to the next due event) when nothing is to be done.
  bool playUntil(const std::function<bool()>& done, std::vector<Moment>* moments = nullptr) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      if (moments)
        for (auto& m : *moments)
          if (!m.seen && m.when()) {
            m.seen = true;
            look(m.name);
          }
      if (player.act(app) == newbie_player::Act::None) {
        // Nothing due (a reply awaited): the network only.
        if (!app.advanceToNextEvent(kIdleJump)) app.advance(0);
        test_support::pollFor(std::chrono::milliseconds(1));
      }
    }
    return true;
  }
  bool playToStep(int step) {
    return playUntil([step] { return newbie::testing::step() == step; });
  }
  // The tutorial over and the home screen on the hall's scene.
  bool playToTheEnd(std::vector<Moment>* moments = nullptr) {
    return playUntil(
        [] {
          return !newbie::testing::widget() && !hall::tutorialLayer() &&
                 engine::Director::instance().getRunningScenePtr() == hall::gameScene() &&
                 uHome::testing::root();
        },
        moments);
  }

  // The game closed and opened again as far as the player sees it: back to the zone list and the
  // same account logs in again.
  void restart() {
    mSetting::logoutAndBackToZoneList();
    // In frames whose deadlines wait for the network: the zone list's answer comes from the
    // server's thread, and frames running ahead of it would time its request out.
    auto atTheZones = [] {
      auto s = uLogin::current();
      return s && s->enterButton() && s->enterButton()->isEnabled() && !hall::isInHall();
    };
    for (int i = 0; i < 600 && !atTheZones(); ++i) app.runFor(0.05);
    ASSERT_TRUE(atTheZones());
    player = newbie_player::CPlayer();
    enterGame();
  }

  // The server's record of the player logged in.
  game_fixture::Json record() {
    game_fixture::Json doc;
    onServer([&] {
      doc = game_fixture::Json::parse(server_->playerRecord(getCurrentUserData()->id), nullptr,
                                      false);
    });
    return doc;
  }

  newbie_player::CPlayer player;
};

}  // namespace tutorial_play
