// The level-up pop-up: its cap rows, the morale row only at 20, 30, 40 and 50, the reward
// line and tiles of the level's newbie package, the level-5 and level-6 actions, the events
// of OK, the package offer, and pop-ups shown one at a time.

#include "shell/mLevelUp.h"

#include <gtest/gtest.h>

#include "config/exp_config.h"
#include "engine/list_view.h"
#include "shell/hall_fixture.h"

namespace {

using hall_fixture::HallTest;
using hall_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

// Outside the four levels just below a morale rise, previousMorale falls to 25, so 18 gives more
// than 19 does. It is therefore only meaningful for the level before 20, 30, 40 or 50.
TEST(LevelUpRules, PreviousMoraleAndTheRowsPlace) {
  struct Prev {
    int level, morale;
  };
  for (const auto& p :
       std::vector<Prev>{{19, 15}, {29, 18}, {39, 20}, {49, 22}, {18, 25}, {59, 25}})
    EXPECT_EQ(mLevelUp::previousMorale(p.level), p.morale) << p.level;
  for (int level : {20, 30, 40, 50}) EXPECT_TRUE(mLevelUp::hasMoraleRow(level)) << level;
  // Being a multiple of ten is not enough: 10, 60 and 70 have no row either.
  for (int level : {10, 19, 21, 60, 70}) EXPECT_FALSE(mLevelUp::hasMoraleRow(level)) << level;
  struct Place {
    std::size_t tiles;
    float x;
  };
  // The list starts further left as tiles are added, in uneven steps (85, 75, 35, 75), and stays
  // at 40 from five tiles on.
  for (const auto& p : std::vector<Place>{{1, 310}, {2, 225}, {3, 150}, {4, 115}, {5, 40}, {9, 40}})
    EXPECT_FLOAT_EQ(mLevelUp::rewardListX(p.tiles), p.x) << p.tiles;
}

class LevelUp : public HallTest {
 protected:
  // Enters with exactly the exp at which `level` begins. `extra` is merged by top-level key, so a
  // "b" in it would replace the exp set here. Events sent while entering are dropped, so a test
  // sees only what the pop-up causes.
  void at(int level, Json extra = Json::object()) {
    Json data = {{"b", {{"exp", exp_config::getLevelThreshold(level)}}}};
    data.update(extra);
    enter(data);
    events.clear();
  }
  // Changes the exp in place, without entering again. The cache is cleared after the write, so
  // that nothing worked out from the old exp is used.
  void raise(int level) {
    auto user = getCurrentUserData();
    user->userData["exp"] = exp_config::getLevelThreshold(level);
    user->clearCache();
  }
  // The message names only the module; the level greeted comes from the user's exp, so at() or
  // raise() goes first.
  void open() {
    send(MT::OPEN_MODULE, UIID.levelup);
    app.runFor(0.3);
  }
  void ok() {
    tap(mLevelUp::testing::okButton());
    app.runFor(0.2);
  }
  // Compares whole texts: "5" is not found in "15".
  bool showsText(const std::string& t) {
    auto all = mLevelUp::testing::texts();
    return std::find(all.begin(), all.end(), t) != all.end();
  }
  // Searches the panel shown now, so look parts up again after each open(). Null when the name is
  // missing or is no widget.
  engine::WidgetPtr part(const char* name) {
    return std::dynamic_pointer_cast<engine::Widget>(
        engine::findNodeByName(mLevelUp::testing::panel().get(), name));
  }
};

TEST_F(LevelUp, CapsAndTheMoraleRowByLevel) {
  struct Case {
    int level;
    bool morale;
    const char* oldMorale;
    const char* newMorale;
  };
  // The order matters: a case with the morale row has to come first, as it sets the layoutY that
  // the cases without one are measured against.
  const Case cases[] = {{20, true, "15", "18"},
                        {50, true, "22", "25"},
                        {21, false, "", ""},
                        {10, false, "", ""},
                        {60, false, "", ""}};
  float layoutY = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    at(c.level);
    open();
    ASSERT_TRUE(mLevelUp::testing::panel());
    EXPECT_TRUE(showsText(mLevelUp::kGeneralCap));
    EXPECT_TRUE(showsText(mLevelUp::kSoldierCap));
    // The caps go from the level before to the new one: 19 and 20 at level 20.
    EXPECT_TRUE(showsText(std::to_string(c.level - 1)));
    EXPECT_TRUE(showsText(std::to_string(c.level)));
    EXPECT_EQ(part("img2")->isVisible(), c.morale);
    EXPECT_EQ(showsText(mLevelUp::kMoraleCap), c.morale);
    float y = part("pal_jiangli")->getPositionY();
    if (c.morale) {
      EXPECT_TRUE(showsText(c.oldMorale));
      EXPECT_TRUE(showsText(c.newMorale));
      layoutY = y;
    } else {
      EXPECT_FLOAT_EQ(y, layoutY + 30);  // the reward panel 30 points higher
      EXPECT_FLOAT_EQ(part("pal_jiangli")->getPositionX(), 0);
    }
    ok();
    EXPECT_FALSE(mLevelUp::testing::panel());
  }
}

TEST_F(LevelUp, LevelFiveObtainsItsPackageAndStartsTheLesson) {
  serve();
  at(5);
  open();
  EXPECT_TRUE(showsText(mLevelUp::kObtained));
  EXPECT_EQ(ids("LOGIN_CHECK_NEW"), std::vector<int>{UIID.sign});
  ASSERT_TRUE(waitForRequests({35}));
  auto frames = server->jsonFrames();
  // A frame's first element is its message type. The wait above ensures that a 35 is there, so the
  // iterator can be dereferenced.
  auto use = std::find_if(frames.begin(), frames.end(), [](const Json& f) { return f[0] == 35; });
  EXPECT_EQ((*use)[2], mLevelUp::kLevel5Package);
  // Its contents: three items, its copper, and no tile for the next package inside it.
  auto list = std::dynamic_pointer_cast<engine::ListView>(part("list"));
  EXPECT_EQ(list->getItemCount(), 4u);
  EXPECT_FLOAT_EQ(list->getPositionX(), mLevelUp::rewardListX(4));
  EXPECT_TRUE(part("img3")->isVisible());
  // Leaves only what OK sends, whose order is checked too: the click first, then USER_LV_5.
  events.clear();
  ok();
  EXPECT_EQ(only({"LEVELUP_OK_CLICK", "USER_LV_5"}),
            (std::vector<std::string>{"LEVELUP_OK_CLICK", "USER_LV_5"}));
  EXPECT_EQ(last("LEVELUP_OK_CLICK")->args.get<int>(0), 5);
}

TEST_F(LevelUp, AboveLevelFiveThePackagesNameIsWrittenOverTheGap) {
  at(10);
  open();
  EXPECT_TRUE(showsText(mLevelUp::kUseFor));
  EXPECT_TRUE(showsText("10级新手礼包"));
  auto list = std::dynamic_pointer_cast<engine::ListView>(part("list"));
  EXPECT_EQ(list->getItemCount(), 5u);
  EXPECT_FLOAT_EQ(list->getPositionX(), 40);
  // A level without a package: no heading, an empty list.
  ok();
  at(11);
  open();
  EXPECT_FALSE(part("img3")->isVisible());
  EXPECT_EQ(std::dynamic_pointer_cast<engine::ListView>(part("list"))->getItemCount(), 0u);
}

TEST_F(LevelUp, LevelSixRunsTheHubsChecks) {
  int hub = 0;
  screen_registry::setHubLoginCheck([&] { ++hub; });
  at(6);
  // Read after entering, so that a check run on the way in is not counted as the pop-up's.
  int before = hub;
  open();
  EXPECT_EQ(hub, before + 1);
}

TEST_F(LevelUp, OkOffersTheFirstHeldPackageOfTheLevelFromTenOn) {
  struct Case {
    const char* name;
    int level;
    Json props;
    std::optional<int> offered;
  };
  // At level 12 package 10005 is offered but 10006 is not, even when it is the only one held. At
  // level 9 a held 10004 brings no offer.
  const std::vector<Case> cases = {
      {"two packages at level 12: the lower id", 12, {{"10006", 1}, {"10005", 1}}, 10005},
      {"one package above the level", 12, {{"10006", 1}}, std::nullopt},
      {"below level ten nothing", 9, {{"10004", 1}}, std::nullopt},
      {"no package held", 20, Json::object(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    at(c.level, {{"ps", c.props}});
    open();
    ok();
    const auto* full = last("SHOW_MODEWIN_FULL");
    EXPECT_EQ(full != nullptr, c.offered.has_value());
    if (c.offered) {
      // The dimmed panel is the frame layer's newest child. Holding the pointer keeps it alive, so
      // its parent can still be asked for after it is removed.
      auto dim = hall::frameLayer()->getChildren().back();
      EXPECT_TRUE(shows(dim, mLevelUp::kOfferTitle));
      EXPECT_TRUE(shows(dim, prop_config::getPropByPID(*c.offered)->config->name));
      // Closing the quick-use panel removes the dimmed panel.
      app.runFor(0.3);
      auto close =
          std::dynamic_pointer_cast<engine::Widget>(engine::findNodeByName(dim.get(), "btn_close"));
      ASSERT_TRUE(close);
      tap(close);
      app.runFor(0.3);
      EXPECT_EQ(dim->getParent(), nullptr);
    }
    events.clear();
  }
}

TEST_F(LevelUp, PopUpsShowOneAtATimeAndEachOkClosesItsOwn) {
  at(17);
  std::size_t layers = hall::gameScene()->getChildrenCount();
  // Both messages go out before a frame runs. The exp is already that of 19 when the first pop-up
  // is looked at, yet it greets 18: each pop-up keeps the level of its own message.
  raise(18);
  send(MT::OPEN_MODULE, UIID.levelup);
  raise(19);
  send(MT::OPEN_MODULE, UIID.levelup);
  app.runFor(0.3);
  ASSERT_TRUE(mLevelUp::testing::panel());
  EXPECT_EQ(mLevelUp::testing::shownLevel(), 18);
  EXPECT_EQ(mLevelUp::testing::queued(), 1u);
  ok();  // closes its own pop-up and layer; the next greets 19
  app.runFor(0.3);
  ASSERT_TRUE(mLevelUp::testing::panel());
  EXPECT_EQ(mLevelUp::testing::shownLevel(), 19);
  // One layer above the start: the first pop-up's has gone and the second's is up.
  EXPECT_EQ(hall::gameScene()->getChildrenCount(), layers + 1);
  ok();
  EXPECT_FALSE(mLevelUp::testing::panel());
  EXPECT_EQ(hall::gameScene()->getChildrenCount(), layers);
  // A second pop-up for the level already greeted is dropped with its layer.
  raise(20);
  send(MT::OPEN_MODULE, UIID.levelup);
  send(MT::OPEN_MODULE, UIID.levelup);
  app.runFor(0.3);
  EXPECT_EQ(mLevelUp::testing::shownLevel(), 20);
  EXPECT_TRUE(showsText(mLevelUp::kMoraleCap));
  ok();
  EXPECT_FALSE(mLevelUp::testing::panel());
  // The repeated 20 was not queued, so a single OK leaves nothing behind.
  EXPECT_EQ(mLevelUp::testing::queued(), 0u);
  EXPECT_EQ(hall::gameScene()->getChildrenCount(), layers);
}

TEST_F(LevelUp, TheBackKeyDoesNotCloseIt) {
  at(8);
  open();
  back();
  app.runFor(0.3);
  EXPECT_TRUE(mLevelUp::testing::panel());
}

}  // namespace
