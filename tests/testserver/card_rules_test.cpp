#include "testserver/card_rules.h"

#include <gtest/gtest.h>

#include "config/card_data.h"
#include "server_fixture.h"

namespace {

using ts_fixture::Json;

// Card ids of a new player: soldiers 1 to 4 in slots 1 to 4, the gift general 5.
constexpr long long kGiftGeneral = 5;

Json soldier(long long id, int colour, int level) {
  return {{"id", id},       {"btype", 1}, {"color", colour}, {"number", 1},
          {"level", level}, {"exp", 0},   {"chuzhan", 0}};
}

Json general(long long id, int jtype, int colour, int star) {
  return {{"id", id},   {"jtype", jtype}, {"color", colour}, {"star", star},
          {"level", 1}, {"exp", 0},       {"chuzhan", 0}};
}

class CardRulesTest : public ts_fixture::PlayerTest {
 protected:
  void addCards(std::vector<Json> soldiers, std::vector<Json> generals) {
    edit([&](Json& d) {
      for (auto& s : soldiers) d["bs"][std::to_string(s["id"].get<long long>())] = s;
      for (auto& g : generals) d["js"][std::to_string(g["id"].get<long long>())] = g;
      d["nextCard"] = 100;
    });
  }
};

TEST_F(CardRulesTest, SellingTakesOnlySpareCardsAndPaysTheirPrice) {
  addCards({soldier(20, 2, 10), soldier(21, 1, 1)}, {});
  expectRefused({
      {"deployed soldier", 16, {{1}}, 14},
      {"unknown soldier", 16, {{99}}, 14},
      {"one of them deployed", 16, {{20, 1}}, 14},
      {"the same card twice", 16, {{20, 20}}, 34},
      {"nothing to sell", 16, {Json::array()}, 34},
      {"a soldier sold as a general", 17, {{20}}, 15},
  });
  Json sold = ask(16, {{20, 21}});
  ASSERT_EQ(sold.value("s", -1), 0);
  // Colour x 100 + level x 10 + grade x 10 each.
  EXPECT_EQ(sold["money"], 10000 + 310 + 120);
  EXPECT_FALSE(mine()["bs"].contains("20"));
}

TEST_F(CardRulesTest, FeedingFollowsTheCardFormulasAndItsPrice) {
  addCards({soldier(20, 1, 1), soldier(21, 1, 1), soldier(22, 1, 1)}, {});
  edit([](Json& d) { d["b"]["exp"] = 4250; });  // level 11: room to rise
  auto target = game_config::CBingData::newInstance1(soldier(20, 1, 1));
  std::vector<game_config::CardPtr> food = {
      game_config::CBingData::newInstance1(soldier(21, 1, 1)),
      game_config::CBingData::newInstance1(soldier(22, 1, 1))};
  auto preview = target->calcLevelUpMoney(food, 11);
  Json fed = ask(22, {20, {21, 22}});
  ASSERT_EQ(fed.value("s", -1), 0);
  EXPECT_EQ(fed["level"], preview.card->getLevel());
  EXPECT_EQ(fed["exp"], preview.card->num("exp"));
  EXPECT_EQ(fed["money"], 10000 - preview.price);
  Json after = mine();
  EXPECT_FALSE(after["bs"].contains("21"));
  EXPECT_EQ(after["bs"]["20"]["level"], 3);  // the worked case: two cards make level 3

  addCards({soldier(23, 1, 1)}, {});
  edit([](Json& d) { d["b"]["money"] = 10; });
  expectRefused({{"too little copper", 22, {20, {23}}, 4},
                 {"fed to itself", 22, {20, {20}}, 14},
                 {"a deployed card as food", 22, {20, {1}}, 14},
                 {"eleven cards", 22, {20, {23, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, 34}});
}

TEST_F(CardRulesTest, StarsRiseOnlyWithASpareOfTheSameGeneralAndColour) {
  addCards({}, {general(30, 18, 3, 0), general(31, 18, 3, 1), general(32, 18, 4, 0),
                general(33, 19, 3, 0), general(34, 18, 3, 5)});
  expectRefused({
      {"another colour", 20, {kGiftGeneral, 32}, 3},
      {"another general", 20, {kGiftGeneral, 33}, 3},
      {"a source with more stars", 20, {kGiftGeneral, 31}, 3},
      {"already five stars", 20, {34, 30}, 26},
      {"unknown source", 20, {kGiftGeneral, 99}, 15},
  });
  Json raised = ask(20, {kGiftGeneral, 30});
  ASSERT_EQ(raised.value("s", -1), 0);
  EXPECT_EQ(raised["star"], 1);
  EXPECT_FALSE(mine()["js"].contains("30"));
}

// The new player's soldiers 1 to 4 are of the kinds 1, 2, 3 and 5; the gift general (type 18)
// leads kind 1, general 40 (type 7) kind 2.
TEST_F(CardRulesTest, TheFormationTakesFourOwnedSoldiersTheLordMayFieldAndGeneralsOfTheirKind) {
  addCards({soldier(20, 1, 1), soldier(21, 5, 1)}, {general(40, 7, 2, 0)});
  expectRefused({
      {"three soldiers", 81, {{1, 2, 3}, Json::array()}, 34},
      {"a soldier twice", 81, {{1, 1, 2, 3}, Json::array()}, 34},
      {"an unknown soldier", 81, {{1, 2, 3, 99}, Json::array()}, 14},
      {"an Orange soldier at level 1", 81, {{1, 2, 3, 21}, Json::array()}, 9},
      {"an unknown general", 81, {{1, 2, 3, 4}, {99}}, 15},
      {"two soldiers of one kind", 81, {{20, 1, 3, 4}, Json::array()}, 34},
      {"a general over another kind", 81, {{1, 2, 3, 4}, {nullptr, kGiftGeneral}}, 34},
      {"one of two generals over another kind",
       81,
       {{1, 2, 3, 4}, {kGiftGeneral, nullptr, 40}},
       34},
      {"one general in a slot", 19, {-1, 40, 1}, 34},
      {"one general over an empty slot", 19, {-1, kGiftGeneral, 4}, 34},
  });
  ASSERT_EQ(status(81, {{20, 2, 3, 4}, {kGiftGeneral, 40}}), 0);
  Json after = mine();
  EXPECT_EQ(after["bs"]["20"]["chuzhan"], 1);
  EXPECT_EQ(after["bs"]["1"]["chuzhan"], 0);
  EXPECT_EQ(after["js"][std::to_string(kGiftGeneral)]["chuzhan"], 1);
  EXPECT_EQ(after["js"]["40"]["chuzhan"], 2);
  // A general at work still takes the field; one slot at a time too.
  ASSERT_EQ(status(69, {kGiftGeneral}), 0);
  ASSERT_EQ(status(81, {{20, 2, 3, 4}, Json::array()}), 0);
  ASSERT_EQ(status(19, {-1, kGiftGeneral, 1}), 0);
  EXPECT_EQ(mine()["js"][std::to_string(kGiftGeneral)]["chuzhan"], 1);
}

// The tutorial's soldier fix-up names every Green soldier of a kind for that kind's slot: the
// list may be longer than four and name a slot again; it is applied in order, so the last card
// named for a slot stands there and the others of it stand nowhere.
TEST_F(CardRulesTest, SoldiersGoToTheirSlotsInTheOrderSentTheLastOfASlotStanding) {
  addCards({soldier(20, 2, 1), soldier(21, 2, 1), soldier(22, 2, 1), soldier(23, 5, 1)}, {});
  expectRefused({
      {"a card twice", 64, {{20, 20}, {1, 2}}, 34},
      {"fewer slots than cards", 64, {{20, 21}, {1}}, 34},
      {"nothing", 64, {Json::array(), Json::array()}, 34},
      {"a slot beyond four", 64, {{20}, {5}}, 34},
      {"an unknown card", 64, {{99}, {1}}, 14},
      {"an Orange soldier at level 1", 64, {{23}, {1}}, 9},
  });
  ASSERT_EQ(status(64, {{20, 21, 22, 2}, {1, 1, 1, 3}}), 0);
  Json after = mine();
  EXPECT_EQ(after["bs"]["22"]["chuzhan"], 1);
  for (const char* id : {"20", "21", "1", "3"}) EXPECT_EQ(after["bs"][id]["chuzhan"], 0) << id;
  EXPECT_EQ(after["bs"]["2"]["chuzhan"], 3);
  EXPECT_EQ(after["bs"]["4"]["chuzhan"], 4);
}

TEST_F(CardRulesTest, TheTavernPaysForTimeAndHiresAndLetsAGeneralGoAfterHalfAnHour) {
  expectRefused({{"a general the player lacks", 69, {99}, 15}});
  Json work = ask(69, {kGiftGeneral});
  ASSERT_EQ(work.value("s", -1), 0);
  EXPECT_EQ(work["dt"], "2024-06-15T04:00:00.000Z");
  expectRefused({{"one worker at VIP 0", 69, {1}, 15},
                 {"sold while working", 17, {{kGiftGeneral}}, 15},
                 {"home before half an hour", 70, {kGiftGeneral}, 19}});

  // Another player hires the worker.
  ts_fixture::RawClient other(ports_.game);
  Json data = loginRaw(other, "hirer");
  long long hirer = data["b"]["id"].get<long long>();
  int kind = game_config::getJiangConfigByType(18)->oBType;
  Json lists = other.ask({73, hirer, {kind}, 0});
  ASSERT_EQ(lists.value("s", -1), 0);
  Json helper;
  for (const auto& h : lists["js"][0])
    if (h["id"].get<long long>() / card_rules::kHelperIdBase == id_) helper = h;
  ASSERT_TRUE(helper.is_object()) << lists.dump();
  long long price = helper["hire_price"].get<long long>();
  Json hired = other.ask({72, hirer, helper["id"]});
  ASSERT_EQ(hired.value("s", -1), 0);
  EXPECT_EQ(hired["pr"], price);
  EXPECT_EQ(record(hirer)["b"]["money"], 10000 - price);
  EXPECT_EQ(record(hirer)["lm"]["d_useyj"], 1);

  advanceClock(3600);
  Json workers = ask(68);
  ASSERT_EQ(workers["ws"].size(), 1u);
  EXPECT_EQ(workers["ws"][0]["hired_count"], 1);
  EXPECT_EQ(workers["ws"][0]["time_salary"], 20);  // an hour at level 2
  Json back = ask(70, {kGiftGeneral});
  ASSERT_EQ(back.value("s", -1), 0);
  EXPECT_EQ(back["ts"], 20 + price / 2);
  EXPECT_EQ(mine()["b"]["money"], 10000 + 20 + price / 2);
}

TEST_F(CardRulesTest, AListedPlayersFormationIsShownBySlot) {
  ts_fixture::RawClient other(ports_.game);
  Json data = loginRaw(other, "viewer");
  Json info = other.ask({85, id_});
  ASSERT_EQ(info.value("s", -1), 0);
  EXPECT_EQ(info["bings"].size(), 4u);
  EXPECT_EQ(info["bings"]["1"]["id"], 1);
  EXPECT_TRUE(info["jiangs"].empty());
  EXPECT_EQ(other.ask({85, 424242}).value("s", -1), 12);
}

}  // namespace
