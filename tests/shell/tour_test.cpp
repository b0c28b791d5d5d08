// The tour: the game played headless against the bundled server, screen by screen, from
// the start through the login, the hall with each frame tab and home entry, the settings,
// a level-up, the banners, and a logout and login again. Every screen it visits is
// checked (no two visible labels overlap, no error, no missing picture, font, animation
// or layout name) and written as a PNG into the screens folder.

#include <gtest/gtest.h>

#include "config/res_config.h"
#include "engine/image_view.h"
#include "engine/input.h"
#include "engine/layout_reader.h"
#include "shell/startup.h"
#include "support/game_fixture.h"
#include "widgets/widget_tools.h"

namespace {

using game_fixture::GameWorld;
using game_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

class Tour : public GameWorld {
 protected:
  engine::WidgetPtr frameTab(const std::string& name) {
    return engine::findWidgetOrNull<engine::Widget>(uFrame::testing::root().get(), name);
  }
  engine::WidgetPtr named(const engine::NodePtr& root, const std::string& name) {
    return std::dynamic_pointer_cast<engine::Widget>(engine::findNodeByName(root.get(), name));
  }
  // A level-up as play brings one: a won stage with the experience just short of the
  // next level.
  void winALevel() {
    auto me = getCurrentUserData();
    long long exp = static_cast<long long>(me->userNumOr("exp", 0));
    long long target = nextLevelExp(exp) - 1;
    editPlayer(me->id, [&](Json& doc) { doc["b"]["exp"] = target; });
    me->userData["exp"] = target;
    me->clearCache();
    std::optional<int> entered, finished;
    me->enterBarrier(1, false, [&](int s) { entered = s; });
    ASSERT_TRUE(runUntil([&] { return entered.has_value(); }));
    me->finishBarrier(1, false, true, 100,
                      [&](int s, const data_manager::BarrierResult*) { finished = s; });
    ASSERT_TRUE(runUntil([&] { return finished.has_value(); }));
    ASSERT_EQ(*finished, 0);
  }
};

// The tour's own check, on a small scene: which shown labels clash, and which a later picture
// hides.
TEST(TourCheck, OverlappingShownLabelsAreFoundAndHiddenOnesAreNot) {
  engine::Headless app;
  res_config::bindAssetSizes();
  struct Case {
    const char* name;
    float secondX;  // where the second label stands; the first is at 100
    bool coverFirst, hideSecond;
    std::size_t clashes;
  };
  const std::vector<Case> cases = {
      {"one over the other", 100, false, false, 1},
      {"side by side", 300, false, false, 0},
      {"the first under a picture", 100, true, false, 0},
      {"the second invisible", 100, false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = engine::Node::create();
    auto first = widget_tools::text("主公等级", "DH", 24);
    first->setPosition(100, 100);
    root->addChild(first, 1);
    if (c.coverFirst) {
      auto picture = engine::ImageView::create(res_config::RES["ComLoginInfo"]);
      picture->setPosition(100, 100);
      root->addChild(picture, 2);
    }
    auto second = widget_tools::text("再按一次", "DH", 24);
    second->setPosition(c.secondX, 100);
    second->setVisible(!c.hideSecond);
    root->addChild(second, 3);
    std::vector<game_fixture::ShownLabel> shown;
    game_fixture::collectShown(*root, shown);
    EXPECT_EQ(game_fixture::overlaps(shown).size(), c.clashes);
  }
}

TEST_F(Tour, EveryScreenOfTheGame) {
  startup::run();
  app.runFor(0.2);
  look("start");
  startToLogin(false);
  app.runFor(0.3);
  look("notice");
  tap(notice::testing::okButton());
  look("login");
  tap(uLogin::current()->zonePanel());
  look("zones");
  tap(uLogin::current()->zonePanel());
  enterHall();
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

  // Logout to the zone list and in again.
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
}

}  // namespace
