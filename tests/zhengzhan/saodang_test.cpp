// The sweep: its checks in order (each refusal sends nothing and neither bracket event), a
// refused and a successful sweep with their events, the result panel's timeline, and the
// forage a sweep needs held together with the stage rows and the catalogue.

#include <gtest/gtest.h>

#include "campaign_fixture.h"
#include "engine/text.h"
#include "shell/mLevelUp.h"

namespace {

using campaign_fixture::CampaignTest;
using campaign_fixture::Json;
using campaign_fixture::kSweep;
using campaign_fixture::kUid;
namespace MT = event::MessageType;

// The item a quick panel on the frame layer offers; 0 without one.
int offeredItem() {
  std::function<int(const engine::NodePtr&)> find = [&](const engine::NodePtr& n) -> int {
    if (auto w = std::dynamic_pointer_cast<engine::Widget>(n))
      if (auto* p = w->fieldAs<prop_config::PropPtr>("object"); p && *p) return (*p)->pid;
    for (const auto& c : n->getChildren())
      if (int pid = find(c)) return pid;
    return 0;
  };
  auto frame = hall::frameLayer();
  if (!frame) return 0;
  for (const auto& c : frame->getChildren())
    if (std::dynamic_pointer_cast<engine::Layout>(c) && c->getName() != "pal_frame")
      if (int pid = find(c)) return pid;
  return 0;
}

class SaodangTest : public CampaignTest {
 protected:
  void sweep(const chapter_config::BarrierPtr& stage) {
    send(MT::SAODANG, saodang::STP.zhanyi, stage);
    run(0.1);
  }
  std::vector<std::string> brackets() const {
    return only({std::string(MT::SAODANG_BEGIN), std::string(MT::SAODANG_END),
                 std::string(MT::SAODANG_OVER)});
  }
};

TEST_F(SaodangTest, ChecksInOrderRefuseWithoutARequest) {
  Json generals = Json::array();
  for (int i = 0; i < 40; ++i)
    generals.push_back(user_fixtures::text(user_fixtures::jiangRecord(100 + i, 0)));
  struct Case {
    const char* name;
    Json player;
    bool elite;
    std::string tip;
    int offered;
  };
  const std::vector<Case> cases = {
      {"a full camp",
       {{"js", generals}, {"b", {{"forage", 0}}}, {"ps", {{"6002", 0}}}},
       false,
       saodang::kCampFullTip,
       0},
      {"forage short with 1003 held",
       {{"b", {{"forage", 2}}}, {"ps", {{"1003", 1}, {"1004", 1}}}},
       false,
       "",
       1003},
      {"forage short with 1004 held",
       {{"b", {{"forage", 2}}}, {"ps", {{"1004", 1}}}},
       false,
       "",
       1004},
      {"forage short, 1004 for sale today", {{"b", {{"forage", 2}}}}, false, "", 1004},
      {"forage short, nothing left to buy",
       {{"b", {{"forage", 2}}}, {"lm", {{"d_buygjlcb", 1}}}},
       false,
       saodang::kForageTip,
       0},
      {"an elite stage needs 5", {{"b", {{"forage", 4}}}}, true, "", 1004},
      {"no crusade token", {{"ps", {{"6002", 0}}}, {"lm", {{"d_buytfl", 9}}}}, false, "", 6002},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forgetScripts();
    events.clear();
    enterAs(10, 10, c.player);
    server->clearFrames();
    auto stage = c.elite ? chapter_config::getJingYingBarrierByID(1)
                         : chapter_config::getNormalBarrierByID(1);
    sweep(stage);
    EXPECT_TRUE(framesOf(kSweep, 2).empty());
    EXPECT_TRUE(brackets().empty());
    EXPECT_EQ(toastText(), c.tip);
    EXPECT_EQ(offeredItem(), c.offered);
    run(2.2);  // the toast passes
  }
}

TEST_F(SaodangTest, ARefusedSweepEndsAtOnce) {
  enterAs(10);
  for (int i = 0; i < 1; ++i) script(kSweep, 2, {{"s", 7}});
  sweep(chapter_config::getNormalBarrierByID(3));
  EXPECT_EQ(framesOf(kSweep, 2), std::vector<Json>{Json::array({kSweep, kUid, 2, 3, false})});
  EXPECT_EQ(brackets(), (std::vector<std::string>{"SAODANG_BEGIN", "SAODANG_END"}));
  EXPECT_EQ(toastText(), game_tools::statusText(7));
  EXPECT_FALSE(saodang::testing::panel());
}

TEST_F(SaodangTest, ASuccessShowsItsPanelAndEndsWhenItCloses) {
  auto user = enterAs(10);
  openCampaign();  // the back key closes pop-ups there
  auto stage = chapter_config::getJingYingBarrierByID(2);
  script(kSweep, 2, {{"exp", 50}, {"star", 3}, {"p", {{"propid", 1003}, {"count", 1}}}});
  server->clearFrames();
  const auto entries = iUImgr::size();
  sweep(stage);
  EXPECT_EQ(framesOf(kSweep, 2), std::vector<Json>{Json::array({kSweep, kUid, 2, 2, true})});
  EXPECT_EQ(brackets(), (std::vector<std::string>{"SAODANG_BEGIN", "SAODANG_OVER"}));
  EXPECT_EQ(count(std::string(MT::LOAD_USERINFO)), 1u);
  EXPECT_EQ(framesOf(30).size(), 1u);
  auto panel = saodang::testing::panel();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->getParent(), hall::frameLayer().get());
  // The tokens left already count the one used.
  EXPECT_EQ(user->props->at(6002)->count, 2);
  EXPECT_TRUE(shows(panel, ":2"));
  EXPECT_TRUE(shows(panel, "扫荡完成"));
  // Touch stays off, held, for the panel's first 1.1 s; OK comes then.
  EXPECT_EQ(hall::testing::touchHold(), true);
  EXPECT_FALSE(saodang::testing::okButton()->isVisible());
  back();
  EXPECT_TRUE(saodang::testing::panel());
  run(1.1);
  EXPECT_EQ(hall::testing::touchHold(), false);
  EXPECT_TRUE(hall::testing::touchEnabled());
  EXPECT_TRUE(saodang::testing::okButton()->isVisible());
  EXPECT_EQ(iUImgr::size(), entries + 1);
  EXPECT_EQ(brackets().size(), 2u);
  tap(saodang::testing::okButton());
  run(0.3);
  EXPECT_FALSE(saodang::testing::panel());
  EXPECT_EQ(brackets(), (std::vector<std::string>{"SAODANG_BEGIN", "SAODANG_OVER", "SAODANG_END"}));
  EXPECT_EQ(iUImgr::size(), entries);
}

// A level reached through a sweep shows its pop-up only once the panel is closed.
TEST_F(SaodangTest, ALevelUpWaitsForThePanel) {
  auto user = enterAs(10, 3);
  openCampaign();
  const long long toNext = exp_config::getLevelThreshold(4) - exp_config::getLevelThreshold(3);
  script(kSweep, 2, {{"exp", toNext}, {"star", 3}});
  sweep(chapter_config::getNormalBarrierByID(1));
  EXPECT_EQ(user->getLevel(), 4);
  run(1.2);
  EXPECT_FALSE(mLevelUp::testing::panel());
  back();
  run(0.5);
  EXPECT_TRUE(mLevelUp::testing::panel());
  EXPECT_EQ(mLevelUp::testing::shownLevel(), 4);
}

TEST_F(SaodangTest, OtherSourcesAreNotSwept) {
  enterAs(10);
  send(MT::SAODANG, 2, chapter_config::getNormalBarrierByID(1));
  run(0.1);
  EXPECT_TRUE(framesOf(kSweep, 2).empty());
  EXPECT_TRUE(brackets().empty());
}

// The rows print one forage cost per kind, the sweep checks it and every stage takes it.
TEST(SaodangForage, TheSweepTheRowsAndTheCatalogueAgree) {
  engine::Headless app;
  res_config::bindAssetSizes();
  for (bool elite : {false, true}) {
    const int count =
        elite ? chapter_config::getJingYingBarriersCount() : chapter_config::getBarriersCount();
    for (int id = 1; id <= count; ++id) {
      SCOPED_TRACE(std::to_string(id) + (elite ? " elite" : ""));
      auto stage = elite ? chapter_config::getJingYingBarrierByID(id)
                         : chapter_config::getNormalBarrierByID(id);
      ASSERT_TRUE(stage);
      EXPECT_EQ(saodang::forageNeeded(*stage), stage->dInForage);
      if (id > 1) continue;
      // What the stage's row prints.
      std::function<bool(const engine::Node&)> prints = [&](const engine::Node& n) {
        if (auto* t = dynamic_cast<const engine::Text*>(&n);
            t && t->getString() == "消耗粮草: " + std::to_string(stage->dInForage))
          return true;
        for (const auto& c : n.getChildren())
          if (prints(*c)) return true;
        return false;
      };
      EXPECT_TRUE(prints(*items::getBarrierListItem(stage)));
    }
  }
}

}  // namespace
