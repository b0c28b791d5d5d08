/*
 * Feeds hand-built server replies to a player and checks what they leave in its fields, bag,
 * cards, counters, tasks and stage progress, and which events they raise. Most tests start from
 * richPlayer() or loggedIn(), run one settling method and compare plain values afterwards, so the
 * expected numbers depend on the starting amounts given there. Event managers and the runtime
 * record are shared by the whole process, so a test that registers listeners or writes that record
 * has to undo it before it ends. Many cases concern malformed or oversized input, where the bad
 * piece is dropped and the rest still settles.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

#include "config/chapter_config.h"
#include "config/exp_config.h"
#include "config/mail_config.h"
#include "config/task_config.h"
#include "config/vip_config.h"
#include "data/data_manager.h"
#include "data/data_manager_awards.h"
#include "data/data_manager_login.h"
#include "data/fixtures/user_fixtures.h"
#include "data/user.h"

namespace {

using common_tools::Json;
using data_manager::BarrierResult;
using data_manager::CUser;
using namespace user_fixtures;

// The starting amounts are part of many expectations below: money 100, ingot 50, progress 11,
// three of item 6002 and an sbjys_count of 2. Changing one of them shifts results such as 100 +
// 610 in the stage tests.
std::shared_ptr<CUser> richPlayer(Json basic = Json::object()) {
  Json b = Json{{"id", 7},     {"name", "曹操"}, {"exp", 0},     {"deposit", 0}, {"money", 100},
                {"ingot", 50}, {"point", 10},    {"forage", 20}, {"writ", 5},    {"progress", 11}};
  // Keys in basic overwrite the defaults and the others stay, so richPlayer({"progress": 0}) still
  // has 100 money.
  b.update(basic);
  return loggedIn(Json{{"b", b},
                       {"o", {{"nb", 12}}},
                       {"bs", Json::array()},
                       {"js", Json::array()},
                       {"ps", {{"6002", 3}}},
                       {"lm", {{"sbjys_count", 2}}}});
}

// The fallback is a value no test expects, so a missing field fails the comparison instead of
// passing as 0.
double num(const CUser& u, const char* key) {
  return u.userNumOr(key, -12345);
}

// --- Award info ------------------------------------------------------------------

TEST(SettleAwards, CurrenciesStopAtZeroButExperienceAndRechargeDoNot) {
  // Each row sets its own start through richPlayer and adds one amount. Money 100 - 300 stops at
  // 0, while exp 0 - 40 is stored as -40, so the floor belongs to the currencies and not to the
  // addition as a whole.
  struct Case {
    const char* key;
    double start;
    double add;
    double expect;
  };
  for (auto c : std::vector<Case>{{"money", 100, -300, 0},
                                  {"ingot", 50, -51, 0},
                                  {"point", 10, -10, 0},
                                  {"forage", 20, -25, 0},
                                  {"writ", 5, -6, 0},
                                  {"money", 100, 25, 125},
                                  {"exp", 0, -40, -40},
                                  {"deposit", 0, -5, -5}}) {
    auto user = richPlayer(Json{{c.key, c.start}});
    user->addAwards(Json{{c.key, c.add}});
    EXPECT_EQ(num(*user, c.key), c.expect) << c.key << " " << c.add;
  }
}

// Numeric text counts as an amount, so money becomes 100 + 40 = 140. The word and the boolean are
// passed over without stopping the rest, and fractions are kept: writ goes from 5 to 7.5.
TEST(SettleAwards, AmountsReadAsNumbersAndOthersAreSkipped) {
  auto user = richPlayer();
  user->addAwards(Json{{"money", "40"}, {"ingot", "many"}, {"point", true}, {"writ", 2.5}});
  EXPECT_EQ(num(*user, "money"), 140);
  EXPECT_EQ(num(*user, "ingot"), 50);
  EXPECT_EQ(num(*user, "point"), 10);
  EXPECT_EQ(num(*user, "writ"), 7.5);
  user->addAwards(Json());  // no record: no change
  // An array is no award record either, so money stays at the 140 reached above.
  user->addAwards(Json::array({1, 2}));
  EXPECT_EQ(num(*user, "money"), 140);
}

// The whole text has to be a decimal number, with blanks around it allowed: " 12 " reads as 12 but
// "12abc" gives nothing rather than 12. Hexadecimal and "inf" are refused although strtod would
// accept both, so a plain strtod call could not replace this reader.
TEST(SettleAwards, ServerNumbersAreNumbersOrDecimalText) {
  struct Case {
    Json value;
    std::optional<double> read;
  };
  for (const auto& c : std::vector<Case>{{Json(12), 12},
                                         {Json(-3.5), -3.5},
                                         {Json("40"), 40},
                                         {Json("-3.5"), -3.5},
                                         {Json("1e2"), 100},
                                         {Json(""), std::nullopt},
                                         {Json(" 12 "), 12},
                                         {Json("0x10"), std::nullopt},
                                         {Json("inf"), std::nullopt},
                                         {Json("12abc"), std::nullopt},
                                         {Json(true), std::nullopt},
                                         {Json(), std::nullopt},
                                         {Json::array({1}), std::nullopt}}) {
    EXPECT_EQ(data_manager::readNumber(c.value), c.read) << c.value.dump();
  }
}

// The listeners write down what the player holds at the moment an event is raised, which makes the
// order inside addAwards visible. Reordering its steps changes these snapshots even when the final
// totals stay the same.
TEST(SettleAwards, AppliesInItsFixedOrder) {
  auto user = richPlayer();
  std::vector<std::string> seen;
  // The address of seen and a short tag together identify the listener, and the same pair must be
  // given to remove it. The tag keeps the three listeners of this test apart.
  data_manager::addListener(
      data_manager::DE.UserLevelChanged, common::ListenerId(&seen, "lv"),
      [&](const common::EventArgs&) {
        // Stamina first, then experience, before the currencies.
        seen.push_back("level forage=" + std::to_string(num(*user, "forage")) +
                       " money=" + std::to_string(num(*user, "money")));
      });
  data_manager::addListener(data_manager::DE.VIPLevelChanged, common::ListenerId(&seen, "vip"),
                            [&](const common::EventArgs&) {
                              seen.push_back("vip bings=" + std::to_string(user->bings->size()) +
                                             " jiangs=" + std::to_string(user->jiangs->size()));
                            });
  gUIEventMgr().addListener(event::MessageType::PROP_CHANGE, common::ListenerId(&seen, "prop"),
                            [&](const common::EventArgs&) {
                              seen.push_back("prop money=" + std::to_string(num(*user, "money")) +
                                             " bings=" + std::to_string(user->bings->size()));
                            });
  user->addAwards(Json{{"forage", 1},
                       {"exp", exp_config::getLevelThreshold(3)},
                       {"money", 900},
                       {"propIDs", {1001}},
                       {"propCounts", {1}},
                       {"ps", {{{"pid", 1003}, {"count", 2}}}},
                       {"bing", bingRecord(1, 0)},
                       {"jiangs", {jiangRecord(2, 0)}},
                       {"deposit", 10}});
  // The callbacks hold references to user and seen, which die with this test. Left registered,
  // they would run on dead locals at the next event.
  data_manager::removeListener(data_manager::DE.UserLevelChanged, common::ListenerId(&seen, "lv"));
  data_manager::removeListener(data_manager::DE.VIPLevelChanged, common::ListenerId(&seen, "vip"));
  gUIEventMgr().removeListener(event::MessageType::PROP_CHANGE, common::ListenerId(&seen, "prop"));
  // Forage is already 20 + 1 = 21 at the level event while money is still 100. Both item events,
  // one for the id list and one for ps, see 1000 money and no card yet. The VIP event comes last,
  // once the soldier and the general are in. std::to_string prints doubles with six decimals,
  // hence the zeros.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "level forage=21.000000 money=100.000000", "prop money=1000.000000 bings=0",
                      "prop money=1000.000000 bings=0", "vip bings=1 jiangs=1"}));
  EXPECT_EQ(user->props->at(1001)->count, 1);
  EXPECT_EQ(user->props->at(1003)->count, 2);
}

// An addition that jumps several levels raises one event, not one for each level passed: vip3
// takes the player from 0 straight to 3 and counts 1. One unit below the first VIP threshold
// raises none, and unreadable amounts raise none.
TEST(SettleAwards, LevelAndVIPEventsAreRaisedOncePerAddition) {
  struct Case {
    Json awards;
    int level;
    int vip;
  };
  const double lv3 = static_cast<double>(exp_config::getLevelThreshold(3));
  const double vip1 = static_cast<double>(*vip_config::getRangeForVIPLevel(1));
  const double vip3 = static_cast<double>(*vip_config::getRangeForVIPLevel(3));
  for (const auto& c : std::vector<Case>{{Json{{"exp", lv3}}, 1, 0},
                                         {Json{{"exp", 1}}, 0, 0},
                                         {Json{{"deposit", vip3}}, 0, 1},
                                         {Json{{"deposit", vip1 - 1}}, 0, 0},
                                         {Json{{"exp", lv3}, {"deposit", vip1}}, 1, 1},
                                         {Json{{"exp", "x"}, {"deposit", Json::array()}}, 0, 0}}) {
    auto user = richPlayer();
    // The counter is created after the player, so what login raises stays out of the numbers.
    DataEvents events;
    user->addAwards(c.awards);
    EXPECT_EQ(events.count("UserLevelChanged"), c.level) << c.awards.dump();
    EXPECT_EQ(events.count("VIPLevelChanged"), c.vip) << c.awards.dump();
  }
}

// The first getMorale() call fills _morale with 15. addAwards has to empty it when experience
// arrives, otherwise the later call would return the old 15 instead of 18.
TEST(SettleAwards, ExperienceClearsTheDerivedCaches) {
  auto user = richPlayer();
  EXPECT_EQ(user->getMorale(), 15);
  user->addAwards(Json{{"exp", exp_config::getLevelThreshold(20)}});
  EXPECT_FALSE(user->_morale.has_value());
  EXPECT_EQ(user->getMorale(), 18);
}

// Lists of different length are dropped whole, because ids and counts pair by position and a gap
// would give items the wrong count. An unknown id such as 42 adds nothing to the bag but is still
// announced, which is why that row expects one item and two changes. A ps entry whose pid is no
// number is not announced.
TEST(SettleAwards, ItemIdAndCountListsMustPairUp) {
  struct Case {
    Json awards;
    std::map<int, long long> bag;  // beyond the 3 of 6002 every player holds
    int propChanges;
  };
  for (const auto& c : std::vector<Case>{
           {Json{{"propIDs", {1001, 1003}}, {"propCounts", {2}}}, {}, 0},
           {Json{{"propIDs", {1001, 1003}}, {"propCounts", {2, 5}}}, {{1001, 2}, {1003, 5}}, 2},
           {Json{{"propIDs", {1001}}}, {}, 0},
           {Json{{"propIDs", {"1001", 42}}, {"propCounts", {"4", 1}}}, {{1001, 4}}, 2},
           {Json{{"propIDs", {6002}}, {"propCounts", {2}}}, {{6002, 5}}, 1},
           {Json{
                {"ps",
                 {{{"pid", 1003}, {"count", 1}}, {{"pid", "bad"}}, {{"pid", 1001}, {"count", 3}}}}},
            {{1001, 3}, {1003, 1}},
            2},
       }) {
    auto user = richPlayer();
    PropChanges changes;
    user->addAwards(c.awards);
    std::map<int, long long> bag;
    for (const auto& [pid, p] : *user->props) {
      // The 3 of item 6002 that every richPlayer starts with is left out of the comparison. Once a
      // row changes it, as 3 + 2 = 5 does, it is compared like the others.
      if (pid == 6002 && p->count == 3) continue;
      bag[pid] = p->count;
    }
    EXPECT_EQ(bag, c.bag) << c.awards.dump();
    EXPECT_EQ(changes.count, c.propChanges) << c.awards.dump();
  }
}

// A player built by newInstance1 from a bare record has no bag and no card tables. Awards must not
// create them, yet the item event is still raised, so listeners cannot take it as a sign that a
// bag exists.
TEST(SettleAwards, PlayerWithoutBagStillAnnouncesItems) {
  auto listed = CUser::newInstance1(Json{{"id", 2}});
  PropChanges changes;
  listed->addAwards(Json{{"propIDs", {1001}}, {"propCounts", {1}}, {"bing", bingRecord(1, 1)}});
  EXPECT_EQ(changes.count, 1);
  EXPECT_FALSE(listed->props.has_value());
  EXPECT_FALSE(listed->bings.has_value());
}

TEST(SettleBag, TakingItemsOut) {
  struct Case {
    long long held;
    long long take;
    // Empty when the item is gone from the bag. Taking 5 out of 3 removes the entry as taking the
    // last one does; no zero or negative count is left behind.
    std::optional<long long> left;
  };
  for (auto c :
       std::vector<Case>{{3, 1, 2}, {1, 1, std::nullopt}, {3, 5, std::nullopt}, {2, 1, 1}}) {
    auto user = loggedIn(Json{{"ps", {{"6002", c.held}}}});
    user->subProp(6002, c.take);
    auto it = user->props->find(6002);
    std::optional<long long> left;
    if (it != user->props->end()) left = it->second->count;
    EXPECT_EQ(left, c.left) << c.held << " - " << c.take;
  }
  auto user = loggedIn(Json::object());
  user->subProp(6002, 1);  // not held: nothing
  EXPECT_TRUE(user->props->empty());
}

// Items join by catalogue id, so 3 + 4 gives 7 of item 6002. A null pointer in the list is
// skipped, and the whole list raises one change event, unlike the id lists in addAwards, which
// raise one for each entry.
TEST(SettleBag, AddedItemListsJoinByTheirCatalogueRow) {
  auto user = richPlayer();
  auto a = prop_config::CProp::newInstance1(6002);
  a->count = 4;
  auto b = prop_config::CProp::newInstance1(1001);
  b->count = 1;
  PropChanges changes;
  user->addProps({a, b, nullptr});
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(user->props->at(6002)->count, 7);
  EXPECT_EQ(user->props->at(1001)->count, 1);
  // If the bag kept the caller's object, a later change to b would also change the player's count.
  EXPECT_NE(user->props->at(1001), b);  // the bag keeps its own object
}

// --- Cards --------------------------------------------------------------------------

TEST(SettleCards, RecordsTakeTheirSlots) {
  auto user = loggedIn(Json{{"bs", {text(bingRecord(1, 3))}}, {"js", Json::array()}});
  auto taken = user->bings->at(1);
  user->addAwards(
      Json{{"bings", {bingRecord(2, 0), bingRecord(3, 3)}}, {"jiang", jiangRecord(10, 2)}});
  EXPECT_EQ(user->bings->size(), 3u);
  EXPECT_EQ(user->usingBingIDs->at(3), 3);
  EXPECT_EQ(taken->num("chuzhan"), 3);  // the card that held slot 3 keeps its own slot
  EXPECT_EQ(user->usingBingIDs->size(), 1u);
  EXPECT_EQ(user->usingJiangIDs->at(2), 10);

  // The same id replaces the card.
  user->_addBing(bingRecord(2, 0, 4, 5, 5, 9));
  EXPECT_EQ(user->bings->at(2)->num("btype"), 4);
  EXPECT_EQ(user->bings->size(), 3u);
}

// A bad level costs the card that field only, but a missing id, an unknown kind or general, or a
// colour, grade or star out of range costs the whole card, since the rest of the record cannot be
// used without them.
TEST(SettleCards, BadRecordsAreLeftOutAndTheRestSettles) {
  struct Case {
    Json record;
    bool jiang;
    bool kept;
  };
  Json text_level = bingRecord(5, 0);
  text_level["level"] = "7";
  Json word_level = bingRecord(6, 0);
  word_level["level"] = "high";
  Json no_id = bingRecord(0, 0);
  no_id.erase("id");
  const std::vector<Case> cases = {
      {text_level, false, true},
      {word_level, false, true},
      {no_id, false, false},
      {bingRecord(7, 0, 9), false, false},        // no such soldier kind
      {bingRecord(8, 0, 1, 6), false, false},     // colour out of range
      {bingRecord(9, 0, 1, 2, 0), false, false},  // grade out of range
      {jiangRecord(20, 0, 99999), true, false},   // no such general
      {jiangRecord(21, 0, 1, 6), true, false},    // star out of range
      {jiangRecord(22, 0, 1, -1), true, false},
      {jiangRecord(23, 0, 1, 2, 1, 0), true, false},
      {Json("text"), true, false},
  };
  for (const auto& c : cases) {
    auto user = loggedIn(Json{{"bs", Json::array()}, {"js", Json::array()}});
    auto before = user->bings->size() + user->jiangs->size();
    // The money travels in the same award as the card. This player logged in without a basic
    // record, so the expected 1 is the whole amount and shows that a refused card does not cost
    // the other awards.
    user->addAwards(Json{{c.jiang ? "jiang" : "bing", c.record}, {"money", 1}});
    EXPECT_EQ(user->bings->size() + user->jiangs->size(), before + (c.kept ? 1 : 0))
        << c.record.dump();
    EXPECT_EQ(num(*user, "money"), 1) << c.record.dump();
  }
  // The same two records come in as login texts this time, with the same outcome: "7" becomes the
  // number 7, and "high" leaves the card without a level.
  auto user = loggedIn(Json{{"bs", {text(text_level), text(word_level)}}});
  EXPECT_EQ(user->bings->at(5)->num("level"), 7);
  EXPECT_FALSE(user->bings->at(6)->userData->contains("level"));
}

// Card texts of the common flat form are read straight into their records; every
// other form goes through the codec. Either way a text settles to the record its
// decoded object settles to.
TEST(SettleCards, CardTextsSettleAsTheirDecodedRecords) {
  // The texts differ in ways that matter to a hand-written reader: blanks, text numbers, null, a
  // negative zero, a repeated key, escapes, nesting and exponents. Add a line here when the reader
  // learns or refuses another form.
  const std::string soldiers[] = {
      R"({"btype":1,"chuzhan":1,"color":2,"exp":5,"id":11,"level":"7","number":1})",
      R"({ "id" : 12 , "btype" : 2 , "color" : 1 , "number" : 3 , "level" : 4.0 })",
      R"({"id":13,"btype":3,"color":1,"number":1,"lock":true,"level":null,"exp":-0})",
      R"({"id":14,"btype":3,"color":1,"number":1,"id":15})",            // the later key wins
      R"({"id":16,"btype":4,"color":1,"number":1,"name":"兵\u5175"})",  // beyond ASCII, escaped too
      R"({"id":17,"btype":5,"color":3,"number":2,"extra":{"a":[1,2]}})",  // nested
      R"({"id":18,"btype":6,"color":1,"number":1,"exp":1.5e1,"level":2e0})",
      R"({"id":19,"btype":6,"color":1,"number":1,"chuzhan":9,"exp":"x"})",
  };
  const std::string generals[] = {
      R"({"chuzhan":2,"color":1,"exp":0,"id":21,"jtype":3,"level":10,"star":2})",
      R"({"id":22,"jtype":"4","star":"1","color":2,"workInfo":{"hired_count":1}})",
  };
  Json bs = Json::array(), js = Json::array();
  for (const auto& t : soldiers) bs.push_back(t);
  for (const auto& t : generals) js.push_back(t);
  auto user = loggedIn(Json{{"bs", bs}, {"js", js}});
  auto expected = loggedIn(Json{{"bs", Json::array()}, {"js", Json::array()}});
  // The expected player gets each card already decoded, through _addBing and _addJiang, so its
  // records come about without the direct text reading that login uses.
  for (const auto& t : soldiers) expected->_addBing(common_tools::JSON.decode(t));
  for (const auto& t : generals) expected->_addJiang(common_tools::JSON.decode(t));
  ASSERT_EQ(user->bings->size(), expected->bings->size());
  for (const auto& [id, card] : *expected->bings) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(user->bings->count(id));
    // Dumps are compared rather than values because a dump tells 4 from 4.0, while a numeric
    // comparison may call them equal.
    EXPECT_EQ(user->bings->at(id)->userData->toJson().dump(), card->userData->toJson().dump());
  }
  ASSERT_EQ(user->jiangs->size(), expected->jiangs->size());
  for (const auto& [id, card] : *expected->jiangs)
    EXPECT_EQ(user->jiangs->at(id)->userData->toJson().dump(), card->userData->toJson().dump());
  EXPECT_EQ(*user->usingBingIDs, *expected->usingBingIDs);
  EXPECT_EQ(*user->usingJiangIDs, *expected->usingJiangIDs);
  // What settling made of them: numbers throughout, whole values as integers.
  EXPECT_EQ(user->bings->at(11)->userData->toJson().dump(),
            R"({"btype":1,"chuzhan":1,"color":2,"exp":5,"id":11,"level":7,"number":1})");
  // The level was sent as 4.0 and is stored as an integer, so it prints without a fraction.
  EXPECT_EQ(user->bings->at(12)->userData->at("level").dump(), "4");
  EXPECT_FALSE(user->bings->at(13)->userData->contains("level"));
  EXPECT_FALSE(user->bings->at(13)->userData->contains("lock"));  // no number
  // This text names id 14 first and 15 after it. Under the later-key rule the card settles as 15,
  // so nothing may be filed under 14.
  EXPECT_FALSE(user->bings->count(14));
  EXPECT_FALSE(user->bings->at(16)->userData->contains("name"));
  EXPECT_FALSE(user->bings->at(17)->userData->contains("extra"));
  EXPECT_EQ(user->bings->at(18)->num("exp"), 15);
  // Slot 9 does not exist, and here the field itself is dropped, not just the deployment.
  EXPECT_FALSE(user->bings->at(19)->userData->contains("chuzhan"));
  EXPECT_EQ(user->jiangs->at(22)->getPinZhi(), 1);
  EXPECT_FALSE(user->jiangs->at(22)->userData->contains("workInfo"));
}

// Numbers no field can hold: under the sanitizers each of these reached a
// conversion whose result is undefined before it was refused.
TEST(SettleBounds, NumbersTheirFieldCannotHoldAreLeftOut) {
  Json hugeId = bingRecord(1, 1);
  hugeId["id"] = 1e19;
  Json hugeLevel = bingRecord(2, 2);
  hugeLevel["level"] = 1e19;
  Json hugeExp = jiangRecord(3, 1);
  hugeExp["exp"] = 1e30;
  Json hugeSlot = jiangRecord(4, 0);
  hugeSlot["chuzhan"] = -1e30;
  auto user = loggedIn(Json{{"b", {{"id", 1e30}, {"progress", 1e30}, {"sign", 1e20}}},
                            {"bs", {text(hugeId), text(hugeLevel)}},
                            {"js", {text(hugeExp), text(hugeSlot)}},
                            {"ps", {{"6002", 1e30}, {"6001", 2}}},
                            {"lm", {{"sbjys_count", 1e30}}}});
  EXPECT_EQ(user->id, 0);
  EXPECT_FALSE(user->userData.contains("id"));
  // Card 1 is gone because a card cannot be filed without its id. Card 2 stays and loses only its
  // level.
  EXPECT_EQ(user->bings->size(), 1u);  // the card without an id that fits is left out
  EXPECT_FALSE(user->bings->at(2)->userData->contains("level"));
  EXPECT_FALSE(user->jiangs->at(3)->userData->contains("exp"));
  EXPECT_EQ(user->jiangs->at(4)->num("chuzhan"), 0);
  EXPECT_EQ(user->props->size(), 1u);
  EXPECT_EQ(user->props->count(6002), 0u);
  EXPECT_GE(user->getPower(), 0);
  EXPECT_EQ(user->getProgress(), 0);
  // The oversized sign count was dropped, so the count is taken as 0 and 0 % 30 + 1 gives day 1.
  EXPECT_EQ(user->getNextSignDay(), 1);
  (void)user->getMaxChapter();
  (void)user->getBuff();

  // The player holds 2 of item 6001. In the lists the first pair adds 1, the second has an id that
  // does not fit and the third a count that does not fit. Both ps entries fail the same way, so
  // the total is 3.
  user->addAwards(Json{{"propIDs", {6001, 1e30, 6001}},
                       {"propCounts", {1, 1, 1e30}},
                       {"ps", {{{"pid", 6001}, {"count", 1e30}}, {{"pid", 1e19}, {"count", 1}}}},
                       {"jiang", hugeId},
                       {"money", 1e30}});
  EXPECT_EQ(user->props->at(6001)->count, 3);
  // Of the three entries for item 6001 just the one with count 2 fits, so the list shows a single
  // item.
  auto shown = data_manager::visualizeAwardInfo(Json{{"propIDs", {6001, 6001}},
                                                     {"propCounts", {1e30, 2}},
                                                     {"ps", {{{"pid", 6001}, {"count", -1e30}}}}});
  ASSERT_TRUE(shown && shown->props);
  ASSERT_EQ(shown->props->size(), 1u);
  EXPECT_EQ(shown->props->front()->count, 2);

  // A stage drop and task ids out of range.
  user->userData["progress"] = 0;
  user->_settleFinishBarrierReturn(1, false, true, 0,
                                   Json{{"p", {{"propid", 6001}, {"count", 1e30}}}}, nullptr);
  EXPECT_EQ(user->props->at(6001)->count, 3);
  EXPECT_FALSE(user->_settleTaskData(Json{{"mbt", 1e30}}).mainLine);
  // 2147483647 fits an int, but task ids are the sent number plus one, as 0 becoming task 1 shows
  // in the task tests. Adding one here would overflow, so the largest int has to be refused as
  // well as 1e30.
  EXPECT_TRUE(user->_settleTaskData(Json{{"dts", {1e30, 2147483647}}}).daily->empty());
}

// Sums of counts the server sent, each of which fits its field alone.
TEST(SettleBounds, BagAndEliteCountsStayInsideTheirRange) {
  const long long big = std::numeric_limits<long long>::max();
  const long long low = std::numeric_limits<long long>::min();
  struct Case {
    const char* name;
    std::function<void(CUser&)> change;
    std::optional<long long> left;  // of item 6002, 3 held; none: gone
  };
  const Case cases[] = {
      {"added past the top", [&](CUser& u) { u._addProp(6002, big); }, big},
      {"added past the top twice",
       [&](CUser& u) {
         u.addAwards(Json{{"propIDs", {6002, 6002}}, {"propCounts", {big, big}}});
       },
       big},
      {"added past the bottom",
       [&](CUser& u) {
         u._addProp(6002, low);
         u._addProp(6002, low);
       },
       low},
      {"taken out past the bottom", [&](CUser& u) { u.subProp(6002, low); }, big},
      {"taken out, all of it", [&](CUser& u) { u.subProp(6002, big); }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto user = richPlayer();
    c.change(*user);
    auto it = user->props->find(6002);
    std::optional<long long> left;
    if (it != user->props->end()) left = it->second->count;
    EXPECT_EQ(left, c.left);
  }

  auto user = richPlayer();
  // The elite run count obeys the same limit: entering stage 3 once more would add one to the
  // maximum, and it stays where it is.
  user->_dailyJY[3] = big;
  user->simulateEnterBarrierReturn(3, true, 0, Json());
  EXPECT_EQ(user->_dailyJY.at(3), big);
}

// A value that names no slot does not cost the card. It is kept and listed as undeployed. 1.5 is
// not cut down to slot 1, and the text "2" counts as slot 2.
TEST(SettleCards, OnlyFormationSlotsDeployACard) {
  struct Case {
    Json chuzhan;
    int slot;  // 0: kept, but not deployed
  };
  for (const auto& c : std::vector<Case>{{Json(0), 0},
                                         {Json(3), 3},
                                         {Json("2"), 2},
                                         {Json(5), 0},
                                         {Json(-1), 0},
                                         {Json(1.5), 0}}) {
    Json bing = bingRecord(1, 0);
    Json jiang = jiangRecord(2, 0);
    bing["chuzhan"] = jiang["chuzhan"] = c.chuzhan;
    auto user = loggedIn(Json{{"bs", {text(bing)}}, {"js", {text(jiang)}}});
    ASSERT_EQ(user->bings->size(), 1u) << c.chuzhan.dump();
    ASSERT_EQ(user->jiangs->size(), 1u) << c.chuzhan.dump();
    std::map<int, long long> bingSlots, jiangSlots;
    // The soldier has id 1 and the general id 2, so each table maps the slot to its own card. With
    // slot 0 both expected maps stay empty.
    if (c.slot) bingSlots = {{c.slot, 1}}, jiangSlots = {{c.slot, 2}};
    EXPECT_EQ(*user->usingBingIDs, bingSlots) << c.chuzhan.dump();
    EXPECT_EQ(*user->usingJiangIDs, jiangSlots) << c.chuzhan.dump();
    // A card in no slot shows among the undeployed ones.
    EXPECT_EQ(user->getNoUseBings().size(), c.slot ? 0u : 1u) << c.chuzhan.dump();
    EXPECT_EQ(user->getNoUseJiangs().size(), c.slot ? 0u : 1u) << c.chuzhan.dump();
  }
}

// A triple holds the basic record, the soldier texts and the general texts, in that order. Broken
// texts and unknown generals drop out of their lists: the second player keeps two soldiers of
// three and one general of two.
TEST(SettleCards, UserTriplesBecomePlayersInOrder) {
  Json uds = Json::array(
      {Json::array({Json{{"id", 31}, {"name", "甲"}, {"exp", 0}}, Json::array(), Json::array()}),
       // A listed player's record is kept as received, amounts as text too.
       Json::array({Json{{"id", 32},
                         {"name", "乙"},
                         {"exp", std::to_string(exp_config::getLevelThreshold(30))}},
                    {text(bingRecord(1, 1)), "{broken", text(bingRecord(2, 2))},
                    {text(jiangRecord(5, 1)), text(jiangRecord(6, 0, 99999))}}),
       Json("not a triple")});
  auto users = data_manager::visualizeUsersInfo(uds);
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0]->id, 31);
  EXPECT_TRUE(users[0]->bings->empty());
  EXPECT_TRUE(users[0]->usingJiangIDs->empty());
  EXPECT_EQ(users[0]->getMorale(), 15);
  EXPECT_EQ(users[1]->id, 32);
  EXPECT_EQ(users[1]->getLevel(), 30);
  EXPECT_EQ(users[1]->getMorale(), 20);
  EXPECT_EQ(users[1]->getUsingBings().size(), 2u);
  EXPECT_EQ(users[1]->jiangs->size(), 1u);
  EXPECT_EQ(users[1]->getMainJiang()->num("id"), 5);
  // The entry that is no triple still yields a player, one without data. Dropping it would shift
  // the later players away from the positions of their triples in the reply.
  EXPECT_FALSE(users[2]->hasUserData());
  EXPECT_TRUE(data_manager::visualizeUsersInfo(Json()).empty());
  EXPECT_TRUE(data_manager::visualizeUsersInfo(Json::array()).empty());
}

// This reading is more lenient than addAwards: with three ids and two counts it keeps the list,
// and item 1003, which has no count, shows 0. Unknown ids 42 and 77 are left out, and the 9 meant
// for 42 does not slide over to 1003.
TEST(SettleCards, VisualizedAwardInfoListsItemsAndCards) {
  auto v = data_manager::visualizeAwardInfo(
      Json{{"propIDs", {1001, 42, 1003}},
           {"propCounts", {2, 9}},
           {"ps", {{{"pid", 6002}, {"count", 4}}, {{"pid", 77}, {"count", 1}}}},
           {"bings", {bingRecord(1, 0)}},
           {"bing", bingRecord(2, 0)},
           {"jiang", jiangRecord(3, 0)},
           {"money", 5}});
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->props.has_value());
  std::vector<std::pair<int, long long>> items;
  for (const auto& p : *v->props) items.emplace_back(p->pid, p->count);
  EXPECT_EQ(items, (std::vector<std::pair<int, long long>>{{1001, 2}, {1003, 0}, {6002, 4}}));
  ASSERT_TRUE(v->bings.has_value());
  EXPECT_EQ(v->bings->size(), 2u);
  // The single bing goes in after the bings list, so the card with id 2 is last.
  EXPECT_EQ(v->bings->back()->num("id"), 2);
  ASSERT_TRUE(v->jiangs.has_value());
  EXPECT_EQ(v->jiangs->size(), 1u);
  EXPECT_EQ(v->record["money"], 5);

  // Sections the award does not mention stay unset rather than becoming empty lists, so callers
  // have to test for them. With no record at all the result is null.
  auto plain = data_manager::visualizeAwardInfo(Json{{"money", 5}});
  EXPECT_FALSE(plain->props.has_value());
  EXPECT_FALSE(plain->bings.has_value());
  EXPECT_EQ(data_manager::visualizeAwardInfo(Json()), nullptr);
}

// --- Login data -------------------------------------------------------------------------

TEST(SettleLogin, FillsThePlayerAndLeavesOutWhatIsMalformed) {
  FixedTime time(1773136800);
  auto user =
      loggedIn(Json{{"b",
                     {{"id", "77"},
                      {"name", "刘备"},
                      {"money", "1200"},
                      {"ingot", 30},
                      {"sign", 4},
                      {"repute", "lots"},
                      {"progress", 9}}},
                    {"o",
                     {{"nb", 12},
                      {"last_sign", "2026-03-09T16:00:00.000Z"},
                      {"next_forage", "null"},
                      {"yinhu_end", "soon"}}},
                    {"bs", {text(bingRecord(1, 1)), 5, text(bingRecord(2, 2, 42))}},
                    {"js", {text(jiangRecord(3, 1))}},
                    {"ps", {{"1001", 2}, {"6002", "3"}, {"42", 1}, {"abc", 1}, {"1003", "x"}}},
                    {"lm", {{"d_useyj", 1}, {"d_msrefresh", "bad"}}}});
  EXPECT_EQ(user->id, 77);
  EXPECT_EQ(user->userData["name"], "刘备");
  EXPECT_EQ(user->userData["money"], 1200);
  EXPECT_FALSE(user->userData.contains("repute"));
  EXPECT_EQ(user->getNextSignDay(), 5);

  auto last = user->oprDate("last_sign");
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->day, 9);
  EXPECT_EQ(last->hour, 16);
  // The text "null" counts as no value and is not stored, while "soon" is stored as it came and
  // fails only when oprDate() tries to read it as a date.
  EXPECT_FALSE(user->oprData.contains("next_forage"));
  EXPECT_EQ(user->oprData["yinhu_end"], "soon");
  EXPECT_FALSE(user->oprDate("yinhu_end").has_value());
  EXPECT_EQ(user->isNewBie(), false);

  EXPECT_EQ(user->bings->size(), 1u);
  EXPECT_EQ(user->getUsingJiangs().size(), 1u);
  EXPECT_EQ(user->props->size(), 2u);
  EXPECT_EQ(user->props->at(6002)->count, 3);
  EXPECT_EQ(user->props->at(6002)->id, 6002);
  EXPECT_EQ(user->_limits, (Json{{"d_useyj", 1}}));
}

// gRuntimeConfig is shared by the whole process, so it is saved first and put back at the end. The
// checks are EXPECT and not ASSERT, because an early return would skip putting it back. A reply
// without pfuid leaves the earlier value alone.
TEST(SettleLogin, DebugServerAndChannelIdGoToTheRuntimeRecord) {
  auto saved = data_manager::gRuntimeConfig;
  data_manager::gRuntimeConfig.PFUid = "before";
  data_manager::gRuntimeConfig.DebugServer = Json();
  loggedIn(Json{{"ds", "127.0.0.1:9000"}});
  EXPECT_EQ(data_manager::gRuntimeConfig.DebugServer, "127.0.0.1:9000");
  EXPECT_EQ(data_manager::gRuntimeConfig.PFUid, "before");
  loggedIn(Json{{"pfuid", "zenth_1"}});
  EXPECT_EQ(data_manager::gRuntimeConfig.PFUid, "zenth_1");
  data_manager::gRuntimeConfig = saved;
}

// A reply that is an object sets up empty bag and card tables even when its parts are missing or
// of the wrong type, while _limits stays null and privilege counts read 0. A null reply touches
// nothing, so there the tables stay unset.
TEST(SettleLogin, MissingPartsGiveEmptyTablesAndNoCounters) {
  auto user = CUser::newInstance();
  user->_settleLoginData(Json{{"b", "not a record"}, {"o", 3}});
  EXPECT_FALSE(user->hasUserData());
  EXPECT_TRUE(user->oprData.is_null());
  ASSERT_TRUE(user->props.has_value());
  EXPECT_TRUE(user->props->empty());
  EXPECT_TRUE(user->bings->empty());
  EXPECT_TRUE(user->_limits.is_null());
  EXPECT_EQ(user->getVIPPrivils().getCurrUseYJ(), 0);

  auto untouched = CUser::newInstance();
  untouched->_settleLoginData(Json());
  EXPECT_FALSE(untouched->props.has_value());
}

// --- Counters, mail --------------------------------------------------------------------

TEST(SettleCounters, CountersNeverFallBelowZero) {
  auto user = loggedIn(Json{{"lm", {{"d_useyj", 1}}}});
  user->_addUserLimitCount("d_useyj");
  user->_addUserLimitCount("d_msrefresh", 2);
  user->_addUserLimitCount("sbjys_count", -1);
  EXPECT_EQ(user->_limits, (Json{{"d_useyj", 2}, {"d_msrefresh", 2}, {"sbjys_count", 0}}));

  // These four items have a counter for purchases. Buying another one, such as 1001 below, must
  // not create a key.
  for (auto [pid, key] : std::vector<std::pair<int, const char*>>{
           {1004, "d_buygjlcb"}, {7001, "d_buysbjys"}, {6001, "d_buyscl"}, {6002, "d_buytfl"}}) {
    user->_addBuyPropLimit(pid, 3);
    EXPECT_EQ(user->_limits[key], 3) << pid;
  }
  auto size = user->_limits.size();
  user->_addBuyPropLimit(1001, 3);
  EXPECT_EQ(user->_limits.size(), size);

  // This player has no counter table, and counting must not start one: _limits stays null.
  auto listed = CUser::newInstance1(Json{{"id", 1}});
  listed->_addUserLimitCount("d_useyj");
  EXPECT_TRUE(listed->_limits.is_null());
}

// Unit 1 spends money, 100 - 30 = 70, and unit 3 changes ingot, 50 + 5 = 55. Unit 2 is ignored, so
// point stays at 10.
TEST(SettleCounters, CurrencyByPriceUnit) {
  auto user = richPlayer();
  user->_addCurrency(1, -30);
  user->_addCurrency(3, 5);
  user->_addCurrency(2, 100);  // points are not a spending unit here
  EXPECT_EQ(num(*user, "money"), 70);
  EXPECT_EQ(num(*user, "ingot"), 55);
  EXPECT_EQ(num(*user, "point"), 10);
}

TEST(SettleCounters, MailAwardsAddExperienceCopperAndItems) {
  auto user = richPlayer();
  // The props field of a mail is itself JSON text, so the award is encoded before it goes into the
  // mail record.
  auto mail = mail_config::CMail::newInstance1(Json{
      {"id", 4},
      {"props",
       common_tools::JSON.encode(Json{
           {"ty", "AWARDS"},
           {"info", {{"exp", 30}, {"money", 500}, {"propIDs", {1001}}, {"propCounts", {2}}}}})}});
  PropChanges changes;
  user->_addMailAwards(*mail);
  EXPECT_EQ(num(*user, "exp"), 30);
  EXPECT_EQ(num(*user, "money"), 600);
  EXPECT_EQ(user->props->at(1001)->count, 2);
  EXPECT_EQ(changes.count, 1);
}

// --- Mysterious shop -------------------------------------------------------------------

TEST(SettleShop, MysteriousGoodsAndNextRefresh) {
  auto user = richPlayer();
  auto data = user->_settleMysteriousPropsData(
      Json{{"ps", {5001, 0, 5002, 1, 42, 0}}, {"t", "2026-03-11T00:00:00.000Z"}});
  ASSERT_TRUE(data.goods.has_value());
  ASSERT_EQ(data.goods->size(), 2u);
  EXPECT_EQ((*data.goods)[0]->pid, 5001);
  EXPECT_FALSE((*data.goods)[0]->bought);
  EXPECT_EQ((*data.goods)[0]->count, 1);
  EXPECT_GT((*data.goods)[0]->price, 0);
  EXPECT_EQ((*data.goods)[1]->pid, 5002);
  EXPECT_TRUE((*data.goods)[1]->bought);
  EXPECT_EQ((*data.goods)[1]->count, 0);
  ASSERT_TRUE(data.nextRefresh.has_value());

  // Without a ps list goods is unset, not empty, and a number is not taken for a refresh time.
  auto none = user->_settleMysteriousPropsData(Json{{"t", 5}});
  EXPECT_FALSE(none.goods.has_value());
  EXPECT_FALSE(none.nextRefresh.has_value());
}

// --- Stages ---------------------------------------------------------------------------------

TEST(SettleStage, EnteringCostsForageExceptTheTutorialsFirstStage) {
  struct Case {
    Json o;
    int bid;
    bool elite;
    double forage;
  };
  // Normal stage 1 and 2 cost 3 forage, elite stage 1 costs 5.
  for (const auto& c : std::vector<Case>{{Json{{"nb", 7}}, 1, false, 20},
                                         {Json{{"nb", 0}}, 1, false, 20},
                                         {Json{{"nb", 8}}, 1, false, 17},
                                         {Json{{"nb", 7}}, 2, false, 17},
                                         {Json::object(), 1, false, 17},
                                         {Json{{"nb", 12}}, 1, true, 15}}) {
    auto user = loggedIn(Json{{"b", {{"forage", 20}}}, {"o", c.o}});
    // The start value differs from any status sent here, so a callback that does not run is told
    // apart from status 0.
    int status = -9;
    user->_settleEnterBarrierReturn(c.bid, c.elite, 0, Json::object(), [&](int s) { status = s; });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(num(*user, "forage"), c.forage) << c.o.dump() << " stage " << c.bid;
  }
}

// The entry cost bypasses the floor of addAwards: 1 - 5 - 5 gives -9. Elite runs are counted just
// for stages already in _dailyJY, so stage 3 goes from 1 to 2 and stage 4 gets no entry.
TEST(SettleStage, EnteringIsNotClampedAndCountsCachedEliteRuns) {
  auto user = loggedIn(Json{{"b", {{"forage", 1}}}, {"o", {{"nb", 12}}}});
  user->_dailyJY[3] = 1;
  user->simulateEnterBarrierReturn(3, true, 0, Json());
  user->simulateEnterBarrierReturn(4, true, 0, Json());
  EXPECT_EQ(num(*user, "forage"), -9);
  EXPECT_EQ(user->_dailyJY.at(3), 2);
  EXPECT_FALSE(user->_dailyJY.count(4));

  int status = 0;
  // A status other than 0 reaches the callback but costs no forage and counts no run.
  user->_settleEnterBarrierReturn(3, true, 23, Json(), [&](int s) { status = s; });
  EXPECT_EQ(status, 23);
  EXPECT_EQ(num(*user, "forage"), -9);
  EXPECT_EQ(user->_dailyJY.at(3), 2);
}

// Records what a finish callback was told. The callback captures this, so the Finish object has to
// stay in place until the settling call has run it.
struct Finish {
  int status = -9;
  std::optional<BarrierResult> result;
  std::function<void(int, const BarrierResult*)> callback() {
    return [this](int s, const BarrierResult* r) {
      status = s;
      // The result is copied, so it can be read after the call whatever becomes of the pointer. A
      // null pointer leaves result empty, which is how the tests recognise a failed reply.
      if (r) result = *r;
    };
  }
};

// Stage 12 is the one right after progress 11, so winning it moves the progress and raises the
// barrier task event. Its copper of 610 comes on top of the reply, which names no money. An item
// change is announced although the reply brings no items.
TEST(SettleStage, WinningANewStageMovesTheProgress) {
  auto user = richPlayer();  // progress 11, money 100
  DataEvents events;
  PropChanges changes;
  Finish f;
  user->_settleFinishBarrierReturn(12, false, true, 0, Json{{"exp", 40}, {"star", 3}},
                                   f.callback());
  EXPECT_EQ(f.status, 0);
  EXPECT_EQ(num(*user, "progress"), 12);
  EXPECT_EQ(num(*user, "money"), 100 + 610);
  EXPECT_EQ(num(*user, "exp"), 40);
  EXPECT_EQ(events.count("MBarrierTaskStateChange"), 1);
  EXPECT_EQ(changes.count, 1);
  ASSERT_TRUE(f.result.has_value());
  EXPECT_EQ(f.result->money, 610);
  EXPECT_EQ(f.result->exp, 40);
  EXPECT_FALSE(f.result->exp1.has_value());
  EXPECT_EQ(f.result->star, 3);
  EXPECT_TRUE(f.result->props.empty());

  // Winning an earlier stage again leaves the progress.
  Finish again;
  user->_settleFinishBarrierReturn(5, false, true, 0, Json::object(), again.callback());
  EXPECT_EQ(num(*user, "progress"), 12);
  EXPECT_EQ(events.count("MBarrierTaskStateChange"), 1);

  // A lost fight adds no stage copper and moves nothing.
  Finish lost;
  user->_settleFinishBarrierReturn(13, false, false, 0, Json::object(), lost.callback());
  EXPECT_EQ(num(*user, "progress"), 12);
  // The 430 was earned by winning stage 5 again. The lost fight added no copper, although its
  // result still reports 650, so the money in a result is not proof that it was paid.
  EXPECT_EQ(num(*user, "money"), 100 + 610 + 430);
  EXPECT_EQ(lost.result->money, 650);
  EXPECT_EQ(changes.count, 2);
}

// Nothing in the reply says that experience was doubled; it is found by comparing with the base.
// After a win the base is 120, so 240 is double, exp1 is 120 and one of the two fights is used up.
// After a loss the base is 120 / 4 = 30, so 60 is double; measured against 120 it would pass for a
// plain reward.
TEST(SettleStage, DoubleExperienceIsToldFromTheBaseExperience) {
  struct Case {
    bool win;
    double exp;
    std::optional<double> exp1;
    double sbjysLeft;
  };
  // Elite stage 1 gives 120 experience, a quarter of it after a loss.
  for (auto c : std::vector<Case>{{true, 240, 120, 1},
                                  {true, 120, std::nullopt, 2},
                                  {false, 30, std::nullopt, 2},
                                  {false, 60, 30, 1}}) {
    auto user = richPlayer();  // two double-experience fights left
    Finish f;
    user->_settleFinishBarrierReturn(1, true, c.win, 0, Json{{"exp", c.exp}}, f.callback());
    ASSERT_TRUE(f.result.has_value());
    EXPECT_EQ(f.result->exp1, c.exp1) << c.win << " " << c.exp;
    EXPECT_EQ(user->_limits["sbjys_count"], c.sbjysLeft) << c.win << " " << c.exp;
    EXPECT_EQ(num(*user, "progress"), 11);  // elite stages don't move the progress
  }
}

// The result lists the stage drop first and the bonus items after it. Item 4001 appears in the
// result but not in the bag, so the two cannot be compared item by item. The bonus is also added
// to the player: two of 1003, and ingot 50 + 5 = 55.
TEST(SettleStage, DroppedItemsAndTheBonusRecord) {
  auto user = richPlayer();
  Finish f;
  user->_settleFinishBarrierReturn(
      3, false, true, 0,
      Json{{"p", {{"propid", 4001}, {"count", 1}}},
           {"extra", {{"propIDs", {1003}}, {"propCounts", {2}}, {"ingot", 5}}}},
      f.callback());
  ASSERT_TRUE(f.result.has_value());
  ASSERT_EQ(f.result->props.size(), 2u);
  EXPECT_EQ(f.result->props[0]->pid, 4001);
  EXPECT_EQ(f.result->props[1]->pid, 1003);
  EXPECT_FALSE(user->props->count(4001));  // a card item is no bag item
  EXPECT_EQ(user->props->at(1003)->count, 2);
  EXPECT_EQ(num(*user, "ingot"), 55);
  ASSERT_NE(f.result->extra, nullptr);

  Finish g;
  // Here extra is a number and not a record, so the result has no bonus and lists the drop alone.
  // The drop itself still counts: 3 + 2 = 5.
  user->_settleFinishBarrierReturn(
      3, false, true, 0, Json{{"p", {{"propid", 6002}, {"count", 2}}}, {"extra", 5}}, g.callback());
  EXPECT_EQ(user->props->at(6002)->count, 5);
  EXPECT_EQ(g.result->props.size(), 1u);
  EXPECT_EQ(g.result->extra, nullptr);
}

// The status is looked at before anything is applied. Stage 12 would be a new win and the reply
// carries awards, yet progress, money and experience all stay, and the callback gets 38 with a
// null result.
TEST(SettleStage, FailedReplyChangesNothing) {
  auto user = richPlayer();
  Finish f;
  user->_settleFinishBarrierReturn(12, false, true, 38, Json{{"exp", 500}, {"money", 5}},
                                   f.callback());
  EXPECT_EQ(f.status, 38);
  EXPECT_FALSE(f.result.has_value());
  EXPECT_EQ(num(*user, "progress"), 11);
  EXPECT_EQ(num(*user, "money"), 100);
  EXPECT_EQ(num(*user, "exp"), 0);
}

// Without a row for the stage there is no stage copper, so money grows by the 5 of the reply
// alone, and the progress does not jump to 9999.
TEST(SettleStage, UnknownStageStillSettlesTheReply) {
  auto user = richPlayer();
  Finish f;
  user->_settleFinishBarrierReturn(9999, false, true, 0, Json{{"money", 5}}, f.callback());
  EXPECT_EQ(f.status, 0);
  EXPECT_EQ(num(*user, "money"), 105);
  EXPECT_EQ(num(*user, "progress"), 11);
}

}  // namespace

namespace {

// --- Tasks ----------------------------------------------------------------------------------

std::vector<std::pair<int, std::optional<long long>>> tasksOf(
    const std::optional<std::vector<data_manager::TaskPtr>>& list) {
  std::vector<std::pair<int, std::optional<long long>>> out;
  if (list)
    for (const auto& t : *list) out.emplace_back(t->id, t->currentEC);
  return out;
}
using TaskList = std::vector<std::pair<int, std::optional<long long>>>;

// The numbers in dts start at 0 and task ids at 1, so 0, 4 and 12 become tasks 1, 5 and 13, with
// the counts in cs matched by position. Negative counts are kept as sent.
TEST(SettleTasks, DailyListsAreBuiltNewOrUpdated) {
  auto user = richPlayer();
  auto first = user->_settleTaskData(Json{{"dts", {0, 4, 12}}, {"cs", {3, -1, -2}}});
  EXPECT_EQ(tasksOf(first.daily), (TaskList{{1, 3}, {5, -1}, {13, -2}}));
  EXPECT_EQ(first.mainLine, nullptr);
  auto cached = user->_dailyTasks;

  // Without a new list the cached tasks take the counts sent for them.
  auto update = user->_settleTaskData(Json{{"dts", {4, 7}}, {"cs", {2, 9}}});
  // Task 5 takes the new count 2. The number 7 means task 8, which is not cached, so it is ignored
  // and not added, and its count 9 goes nowhere.
  EXPECT_EQ(tasksOf(update.daily), (TaskList{{1, 3}, {5, 2}, {13, -2}}));
  // The task is updated in place: the list copied earlier holds pointers, and the new list still
  // points to the same object. Code that holds on to a task sees its new count.
  EXPECT_EQ((*update.daily)[1], (*cached)[1]);

  // A new list replaces the cache; missing counts are 0, bad entries are left out.
  auto fresh = user->_settleTaskData(Json{{"dts", {1, "x", 99, 2}}, {"nw", 1}});
  EXPECT_EQ(tasksOf(fresh.daily), (TaskList{{2, 0}, {3, 0}}));
  EXPECT_EQ(tasksOf(user->_dailyTasks), (TaskList{{2, 0}, {3, 0}}));

  // A count that is present but unreadable leaves currentEC unset, whereas a missing count gives
  // 0.
  auto badCount = user->_settleTaskData(Json{{"dts", {5}}, {"cs", {"lots"}}, {"nw", 1}});
  EXPECT_EQ(tasksOf(badCount.daily), (TaskList{{6, std::nullopt}}));

  EXPECT_FALSE(user->_settleTaskData(Json()).daily.has_value());
  EXPECT_FALSE(user->_settleTaskData(Json{{"dts", 3}}).daily.has_value());
}

// The held task is reused while the id stays the same, also when it comes as the text "0", so
// pointers to it remain good. A different id builds a new task, and _getTask then returns that
// one.
TEST(SettleTasks, MainLineTaskIsKeptWhileItsIdStands) {
  auto user = richPlayer();
  auto first = user->_settleTaskData(Json{{"mbt", 0}});
  ASSERT_NE(first.mainLine, nullptr);
  EXPECT_EQ(first.mainLine->id, 1);
  EXPECT_EQ(first.mainLine->type, task_config::TT.MainBarrierTask);
  EXPECT_EQ(user->_settleTaskData(Json{{"mbt", "0"}}).mainLine, first.mainLine);
  auto next = user->_settleTaskData(Json{{"mbt", 1}});
  EXPECT_EQ(next.mainLine->id, 2);
  EXPECT_EQ(user->_getTask(task_config::TT.MainBarrierTask, 0), next.mainLine);
  // The task reads the progress of its own player.
  auto owner = next.mainLine->user.lock();
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->getProgress(), 11);

  // Since numbers start at 0, the size of the table is one past its last row. That yields no task
  // and also clears the held one.
  auto past = user->_settleTaskData(
      Json{{"mbt", static_cast<long long>(task_config::MBarrierTasks().size())}});
  EXPECT_EQ(past.mainLine, nullptr);
  EXPECT_EQ(user->_mainBarrierTask, nullptr);
}

// The expected amounts are taken from the task itself and not written out, so the test holds when
// the row changes. Rewards the row leaves out count as 0, on top of the starting 100 money and 50
// ingot.
TEST(SettleTasks, TaskAwardsAddTheRowsRewards) {
  auto user = richPlayer();
  auto task = task_config::CTask::newInstance3(user, task_config::TT.DailyTask, 1);
  ASSERT_NE(task, nullptr);
  PropChanges changes;
  user->_addTaskAwards(*task);
  EXPECT_EQ(num(*user, "exp"), static_cast<double>(task->getExp().value_or(0)));
  EXPECT_EQ(num(*user, "money"), 100 + static_cast<double>(task->getMoney().value_or(0)));
  EXPECT_EQ(num(*user, "ingot"), 50 + static_cast<double>(task->getIngot().value_or(0)));
  // This equality needs awards other than item 6002, of which the player already holds 3.
  for (const auto& p : task->getAwards()) EXPECT_EQ(user->props->at(p->pid)->count, p->count);
  EXPECT_EQ(changes.count, 1);
}

// The chapter follows from the next stage, not the last one won: progress 12 asks for the chapter
// of stage 13. Progress 0 gives chapter 1, and a progress as large as the CNB() table gives 9.
TEST(SettleStage, MaxChapterFollowsTheProgress) {
  for (auto [progress, chapter] : std::vector<std::pair<long long, int>>{
           {0, 1},
           {12, chapter_config::getChapterIDByBarrierID(13)},
           {static_cast<long long>(chapter_config::CNB().size()), 9}}) {
    auto user = richPlayer(Json{{"progress", progress}});
    EXPECT_EQ(user->getMaxChapter(), chapter) << progress;
  }
}

}  // namespace
