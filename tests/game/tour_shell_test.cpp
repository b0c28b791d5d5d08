// The tour's shell segment, after the tutorial: the hall with each frame tab and home entry and
// back, the buff strip, the settings and their spending panel, a level-up, the banners, and a
// logout to the zone list and in again. It starts and ends on the home screen.

#include <gtest/gtest.h>

#include "config/res_config.h"
#include "engine/input.h"
#include "tour.h"

namespace tour {

namespace MT = event::MessageType;
using res_config::UIID;

void Tour::shellSegment() {
  look("home");

  // The frame's tabs, each from the home screen.
  for (const auto& tab : uFrame::btns()) {
    if (tab.uid == UIID.home) continue;
    SCOPED_TRACE(tab.widget);
    tap(frameTab(tab.widget));
    app.runFor(0.2);
    look(std::string("tab-") + tab.widget);
    if (hall::testing::currentScreen() != uHome::module()) {
      back();
    } else {
      app.runFor(3);  // a tab above the player's level: its toast passes
    }
  }
  // The home screen's entries that open a screen, each and back.
  for (const auto& row : uHome::_BTN_CONFIG()) {
    if (row.md) continue;
    SCOPED_TRACE(row.widget);
    auto button = uHome::testing::button(row.widget);
    if (!button->isEnabled()) continue;  // hidden below its level
    tap(button);
    look(std::string("home-") + row.widget);
    back();
  }
  // The buff strip shown, then the overlays of the frame.
  tap(std::dynamic_pointer_cast<engine::Widget>(named(uFrame::testing::root(), "pal_top")));
  app.runFor(0.4);
  look("buffs");
  app.runFor(3);
  tap(frameTab("btn_pay"));
  app.runFor(0.3);
  look("pay");
  back();
  app.runFor(0.3);

  // The settings and their spending panel.
  tap(uHome::testing::button("btn_setting"));
  app.runFor(0.3);
  look("settings");
  tap(named(mSetting::testing::root(), "btn_xiaofei"));
  app.runFor(0.3);
  look("spending");
  back();
  app.runFor(0.2);
  back();
  app.runFor(0.2);
  ASSERT_FALSE(mSetting::testing::root());

  // A level-up.
  winALevel();
  app.runFor(0.5);
  look("levelup");
  tap(mLevelUp::testing::okButton());
  app.runFor(0.3);

  // Banners: a broadcast and three announcements of other players' luck.
  data_manager::onServerPush({{"mt", 39}, {"pt", 5}, {"me", "服务器将于今晚维护"}});
  data_manager::onServerPush({{"mt", 39},
                              {"pt", 10},
                              {"at", 2},
                              {"uv", 3},
                              {"un", "赵云"},
                              {"c", 2},
                              {"_pt", 2},
                              {"pt1", 1},
                              {"pt2", 5}});
  data_manager::onServerPush(
      {{"mt", 39}, {"pt", 10}, {"at", 3}, {"uv", 9}, {"un", "马超"}, {"r", "1"}});
  data_manager::onServerPush(
      {{"mt", 39}, {"pt", 10}, {"at", 4}, {"uv", 1}, {"un", "黄忠"}, {"c", 3}});
  app.runFor(0.8);
  look("banners");

  // Logout to the zone list and in again, the account past the tutorial.
  tap(uHome::testing::button("btn_setting"));
  app.runFor(0.3);
  tap(named(mSetting::testing::root(), "btn_logout"));
  app.runFor(0.3);
  look("logout-box");
  tap(named(hall::frameLayer(), "btn_ok"));
  ASSERT_TRUE(runUntil([] {
    auto s = uLogin::current();
    return s && s->enterButton() && s->enterButton()->isEnabled() && !hall::isInHall();
  }));
  look("login-again");
  enterHall();
  look("home-again");
  ASSERT_FALSE(getCurrentUserData()->isNewBie().value_or(true));
}

}  // namespace tour
