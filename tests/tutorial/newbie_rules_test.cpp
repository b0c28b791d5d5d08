// The new-player tutorial's rules apart from its widgets: the naming field's width rule, the
// deployed maps of restored cards, step 5's swap and lock list, step 6's fix-ups, and the holes'
// targets held to the layouts they name.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/card_data.h"
#include "config/static_data.h"
#include "data/fixtures/user_fixtures.h"
#include "data/user.h"
#include "engine/app.h"
#include "engine/layout_reader.h"
#include "tutorial/newbie.h"
#include "tutorial/newbie_army.h"
#include "tutorial/newbie_opening.h"
#include "tutorial/newbie_task.h"
#include "tutorial/newbie_walk.h"

namespace {

using common_tools::Json;
using game_config::BingPtr;
using game_config::JiangPtr;

class NewbieRules : public ::testing::Test {
 protected:
  void SetUp() override { static_data::load(); }
  static BingPtr bing(long long id, int slot, int kind, int colour = 1) {
    return data_manager::makeBing(user_fixtures::bingRecord(id, slot, kind, colour));
  }
  static JiangPtr jiang(long long id, int slot, int jtype = 18) {
    return data_manager::makeJiang(user_fixtures::jiangRecord(id, slot, jtype));
  }
};

TEST_F(NewbieRules, TheNameFieldCentresItsTextMeasuredByItsBytes) {
  struct Case {
    const char* name;
    std::string text;
    float width, x;
  };
  const std::vector<Case> cases = {
      {"empty: the left edge at 240", "", 0, 240},
      {"six ASCII letters", "abcdef", 6 * 27.5f, 350 - 6 * 27.5f / 2},
      {"six three-byte characters", "曹孟德刘玄德", 6 * 42.0f, 350 - 6 * 42.0f / 2},
      {"six two-byte characters: each byte above 128 starts three bytes", "éééééé", 4 * 42.0f,
       350 - 4 * 42.0f / 2},
      {"a four-byte character and a letter: its fourth byte (128) is narrow",
       "\xF0\x9F\x98\x80"
       "a",
       42 + 27.5f + 27.5f, 350 - (42 + 27.5f + 27.5f) / 2},
      {"mixed", "刘a备", 42 + 27.5f + 42, 350 - (42 + 27.5f + 42) / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(newbie_opening::nameWidth(c.text), c.width);
    EXPECT_FLOAT_EQ(newbie_opening::nameFieldX(c.text), c.x);
  }
}

TEST_F(NewbieRules, RestoredCardsStandUnderTheirOwnSlotsOnly) {
  std::map<long long, BingPtr> bings = {{1, bing(1, 1, 1)},
                                        {2, bing(2, 0, 2)},
                                        {3, bing(3, 4, 3)},
                                        {4, bing(4, 7, 5)},
                                        {5, bing(5, -1, 5)}};
  EXPECT_EQ(newbie::deployedOf(bings), (std::map<int, long long>{{1, 1}, {4, 3}}));
  std::map<long long, JiangPtr> jiangs = {{8, jiang(8, 0)}, {9, jiang(9, 2)}};
  EXPECT_EQ(newbie::deployedOf(jiangs), (std::map<int, long long>{{2, 9}}));
  // Copies are new cards over new records.
  auto copies = newbie::copyBings(bings);
  ASSERT_EQ(copies.size(), bings.size());
  EXPECT_NE(copies.at(1), bings.at(1));
  EXPECT_NE(copies.at(1)->userData, bings.at(1)->userData);
  EXPECT_EQ(copies.at(1)->userData->toJson(), bings.at(1)->userData->toJson());
}

TEST_F(NewbieRules, TheSwapTakesTheFirstSpareCardOfEachSlotsKind) {
  // Deployed: kinds 1, 2, 3, 5 in slots 1 to 4.
  std::map<int, BingPtr> deployed = {
      {1, bing(1, 1, 1)}, {2, bing(2, 2, 2)}, {3, bing(3, 3, 3)}, {4, bing(4, 4, 5)}};
  struct Case {
    const char* name;
    std::map<int, BingPtr> deployed;
    std::vector<BingPtr> spare;
    std::map<long long, int> choice;
  };
  const std::vector<Case> cases = {
      {"one of each kind",
       deployed,
       {bing(10, 0, 5), bing(11, 0, 3), bing(12, 0, 2), bing(13, 0, 1)},
       {{10, 4}, {11, 3}, {12, 2}, {13, 1}}},
      {"the first of a kind in the list's order",
       deployed,
       {bing(20, 0, 1), bing(21, 0, 1), bing(22, 0, 2)},
       {{20, 1}, {22, 2}}},
      {"no spare card of a kind: that slot keeps its card",
       deployed,
       {bing(30, 0, 6), bing(31, 0, 3)},
       {{31, 3}}},
      {"a card chosen for two slots ends in the later",
       {{1, bing(1, 1, 2)}, {2, bing(2, 2, 2)}},
       {bing(40, 0, 2)},
       {{40, 2}}},
      {"an empty slot takes nothing",
       {{2, bing(2, 2, 2)}},
       {bing(50, 0, 1), bing(51, 0, 2)},
       {{51, 2}}},
      {"no spare cards", deployed, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(newbie_army::swapChoice(c.deployed, c.spare), c.choice);
  }
}

TEST_F(NewbieRules, TheLockListIsASetWhoseIdsKeepTheirPlaces) {
  using V = std::vector<long long>;
  EXPECT_EQ(newbie_army::withLocked({}, {3, 1}), (V{3, 1}));
  EXPECT_EQ(newbie_army::withLocked({7, 2}, {3, 1}), (V{7, 2, 3, 1}));
  EXPECT_EQ(newbie_army::withLocked({7, 2}, {2, 7, 9}), (V{7, 2, 9}));
  EXPECT_EQ(newbie_army::withLocked({7, 7, 2}, {9, 9}), (V{7, 2, 9}));
}

TEST_F(NewbieRules, TheSoldierFixUpRunsOnlyWhenADeployedSoldierIsNotGreen) {
  const int W = 1, G = 2, B = 3;
  std::map<long long, BingPtr> bings = {
      {1, bing(1, 1, 1, W)}, {2, bing(2, 2, 2, G)}, {3, bing(3, 3, 3, G)}, {4, bing(4, 4, 5, G)},
      {5, bing(5, 0, 1, G)}, {6, bing(6, 0, 1, G)}, {7, bing(7, 0, 4, G)}, {8, bing(8, 0, 2, B)}};
  auto deployedOf = [&](std::vector<long long> ids) {
    std::vector<BingPtr> out;
    for (long long id : ids) out.push_back(bings.at(id));
    return out;
  };
  // A White one deployed: every Green card of the four kinds, for its kind's slot (the kinds 4
  // and 6 have no slot, a Blue card is no Green one).
  EXPECT_EQ(newbie_task::soldierFixUp(deployedOf({1, 2, 3, 4}), bings),
            (std::map<long long, int>{{2, 2}, {3, 3}, {4, 4}, {5, 1}, {6, 1}}));
  // All Green deployed: nothing.
  EXPECT_TRUE(newbie_task::soldierFixUp(deployedOf({5, 2, 3, 4}), bings).empty());
  EXPECT_TRUE(newbie_task::soldierFixUp({}, bings).empty());
}

TEST_F(NewbieRules, TheGeneralFixUpFillsAnEmptySlotOneWithTheLowestCard) {
  std::map<long long, JiangPtr> jiangs = {{9, jiang(9, 0)}, {5, jiang(5, 2)}, {12, jiang(12, 0)}};
  EXPECT_EQ(newbie_task::generalFixUp({}, jiangs), 5);
  EXPECT_EQ(newbie_task::generalFixUp({{2, jiangs.at(5)}}, jiangs), 5);
  EXPECT_EQ(newbie_task::generalFixUp({{1, jiangs.at(9)}}, jiangs), std::nullopt);
  EXPECT_EQ(newbie_task::generalFixUp({}, {}), std::nullopt);
}

// Every hole's names stand in the layout of its screen, in the order the path looks them up (the
// names after `inLayout` are built by the screens themselves).
TEST(NewbieTargets, EveryPathNamesWidgetsOfItsLayout) {
  engine::Headless app;
  for (const auto* t : newbie_walk::targets::all()) {
    SCOPED_TRACE(t->what);
    ASSERT_LE(t->inLayout, t->path.size());
    if (t->inLayout == 0) continue;
    auto root = engine::LayoutReader::load(t->layout);
    engine::NodePtr node = root;
    for (std::size_t i = 0; i < t->inLayout; ++i) {
      const auto& name = t->path[i];
      if (node->getName() == name) continue;  // the layout's root
      node = engine::findNodeByName(node.get(), name);
      ASSERT_TRUE(node) << name;
    }
  }
}

}  // namespace
