#include "testserver/daily_rules.h"

#include <gtest/gtest.h>

#include "config/exp_config.h"
#include "config/task_config.h"
#include "server_fixture.h"

namespace {

using ts_fixture::Json;

class DailyRulesTest : public ts_fixture::PlayerTest {
 protected:
  void winStageOne(int times) {
    for (int i = 0; i < times; ++i) {
      ASSERT_EQ(status(23, {1, false}), 0);
      ASSERT_EQ(status(24, {1, true, false, 100}), 0);
    }
  }
  // The wire id of the first daily task counting normal stage wins.
  std::pair<long long, const task_config::TaskRow*> stageTask() {
    const auto& rows = task_config::DailyTasks();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].event == task_config::DET.PvePuTong) return {static_cast<long long>(i), &rows[i]};
    return {-1, nullptr};
  }
};

TEST_F(DailyRulesTest, ADailyTaskFinishesByItsEventsAndPaysItsAwardOnce) {
  auto [wire, row] = stageTask();
  ASSERT_NE(row, nullptr);
  expectRefused({{"not finished", 55, {1, wire}, 29}, {"no such task", 55, {1, 9999}, 28}});
  winStageOne(row->count - 1);
  me_->pushes.clear();
  ASSERT_EQ(status(23, {1, false}), 0);
  ASSERT_EQ(status(24, {1, true, false, 100}), 0);
  Json push = me_->next();
  EXPECT_EQ(push.value("pt", 0), 2);  // DailyTaskStateChange
  Json tasks = ask(54, {1});
  EXPECT_EQ(tasks["cs"][wire], row->count);
  Json before = mine();
  ASSERT_EQ(status(55, {1, wire}), 0);
  Json after = mine();
  EXPECT_EQ(after["b"]["exp"].get<long long>(),
            before["b"]["exp"].get<long long>() + row->exp.value_or(0));
  EXPECT_EQ(after["b"]["money"].get<long long>(),
            before["b"]["money"].get<long long>() + row->money.value_or(0));
  EXPECT_EQ(ask(54, {1})["cs"][wire], task_config::EC_CLAIMED);
  expectRefused({{"claimed already", 55, {1, wire}, 25}});
}

TEST_F(DailyRulesTest, TheMainLineTaskWaitsForItsStageAndMovesOn) {
  EXPECT_EQ(ask(54, {2})["mbt"], 0);
  expectRefused({{"stage not won", 55, {2, 0}, 29}, {"not the current task", 55, {2, 1}, 28}});
  winStageOne(1);
  ASSERT_EQ(status(55, {2, 0}), 0);
  EXPECT_EQ(ask(54, {2})["mbt"], 1);
  const auto& first = task_config::MBarrierTasks()[0];
  EXPECT_EQ(mine()["ps"]["5019"], first.propCounts ? (*first.propCounts)[0] : 1);
}

TEST_F(DailyRulesTest, MailAttachmentsArriveOnceAndAllAtOnce) {
  Json mails = ask(56);
  ASSERT_EQ(mails["ms"].size(), 1u);
  Json attachment = Json::parse(mails["ms"][0]["props"].get<std::string>());
  EXPECT_EQ(attachment["ty"], "AWARDS");
  EXPECT_EQ(mails["ms"][0]["senddate"], "2024-06-15T04:00:00.000Z");
  edit([](Json& d) {
    d["mails"].push_back({{"id", 7},
                          {"message", "补偿"},
                          {"senddate", ts_fixture::kNoon},
                          {"info", {{"money", 5}, {"propIDs", {1003}}, {"propCounts", {1}}}}});
  });
  Json all = ask(58);
  ASSERT_EQ(all.value("s", -1), 0);
  EXPECT_EQ(all["money"], 1005);
  EXPECT_EQ(all["propIDs"], Json({1003, 6002}));
  EXPECT_EQ(all["propCounts"], Json({3, 5}));
  Json after = mine();
  EXPECT_EQ(after["b"]["money"], 11005);
  EXPECT_EQ(after["ps"]["1003"], 5);
  EXPECT_TRUE(ask(56)["ms"].empty());
  expectRefused({{"no such mail", 57, {1}, 35}});
}

TEST_F(DailyRulesTest, AMailGivenInProcessIsPushedOnceOnDiskAndTakenOnce) {
  me_->pushes.clear();
  ASSERT_TRUE(server_->giveMail(
      id_, "战报奖励",
      Json{{"exp", 20}, {"money", 300}, {"propIDs", {1003}}, {"propCounts", {2}}}.dump()));
  Json push = me_->next();
  EXPECT_EQ(push.value("mt", 0), 39);
  EXPECT_EQ(push.value("pt", 0), 4);
  // On disk before the push: the file holds it.
  ASSERT_EQ(mine()["mails"].size(), 2u);
  Json mails = ask(56);
  ASSERT_EQ(mails["ms"].size(), 2u);
  const Json& given = mails["ms"][1];
  EXPECT_EQ(given["message"], "战报奖励");
  Json attachment = Json::parse(given["props"].get<std::string>());
  EXPECT_EQ(attachment["info"]["money"], 300);
  const long long money = mine()["b"]["money"].get<long long>();
  ASSERT_EQ(status(57, {given["id"]}), 0);
  EXPECT_EQ(mine()["b"]["money"], money + 300);
  EXPECT_EQ(mine()["ps"]["1003"], 4);
  expectRefused({{"taken already", 57, {given["id"]}, 35}});
  // An unknown player or an attachment that is no record: nothing given.
  EXPECT_FALSE(server_->giveMail(id_ + 1000, "x", "{}"));
  EXPECT_FALSE(server_->giveMail(id_, "x", "[1]"));
  EXPECT_FALSE(server_->giveMail(id_, "x", "{"));
  EXPECT_EQ(mine()["mails"].size(), 1u);
}

TEST_F(DailyRulesTest, MailsExpireAfterSevenDays) {
  advanceClock(7 * 86400);
  EXPECT_TRUE(ask(56)["ms"].empty());
}

TEST_F(DailyRulesTest, ActivenessTellsWhenATierIsReachedAndPaysItOnce) {
  expectRefused({{"score too low", 1001, {2, 10}, 29}, {"no such tier", 1001, {2, 15}, 34}});
  me_->pushes.clear();
  ASSERT_EQ(status(26), 0);                       // signing in: 5 points
  edit([](Json& d) { d["act"]["de"][11] = 1; });  // ingot shop purchases, one short
  ASSERT_EQ(status(32, {6002, 1}), 0);
  Json push = me_->next();
  EXPECT_EQ(push.value("pt", 0), 1001);
  EXPECT_EQ(push.value("_spt", 0), 1);
  Json award = ask(1001, {2, 10});
  ASSERT_EQ(award.value("s", -1), 0);
  EXPECT_EQ(award["propIDs"], Json({9001, 6002}));
  EXPECT_EQ(ask(1001, {1})["aws"], Json({10}));
  expectRefused({{"taken already", 1001, {2, 10}, 25}});
}

// The saves of 5, 10 and 11 bring the cards of the tutorial's steps once: six Green soldiers,
// two spare White soldiers, and a general card of the gift general's type and colour.
TEST_F(DailyRulesTest, TheTutorialSavesItsStepsAndItsGiftsArriveOnce) {
  struct Gift {
    int step;
    std::size_t bings, jiangs;
    int colour;
  };
  for (const Gift& g : {Gift{5, 6, 0, 2}, Gift{10, 2, 0, 1}, Gift{11, 0, 1, 3}}) {
    SCOPED_TRACE(g.step);
    Json before = mine();
    Json reply = ask(59, {g.step});
    ASSERT_EQ(reply.value("s", -1), 0);
    const Json cards = reply.value(g.bings ? "bings" : "jiangs", Json::array());
    ASSERT_EQ(cards.size(), g.bings + g.jiangs);
    for (const auto& card : cards) EXPECT_EQ(card["color"], g.colour);
    if (g.jiangs) {
      EXPECT_EQ(cards[0]["jtype"], 18);
    }
    EXPECT_EQ(mine()["bs"].size(), before["bs"].size() + g.bings);
    EXPECT_EQ(mine()["js"].size(), before["js"].size() + g.jiangs);
    EXPECT_EQ(mine()["o"]["nb"], g.step);
    // The same step saved again brings nothing more.
    ASSERT_EQ(status(59, {g.step}), 0);
    EXPECT_EQ(mine()["bs"].size(), before["bs"].size() + g.bings);
    EXPECT_EQ(mine()["js"].size(), before["js"].size() + g.jiangs);
  }
  expectRefused({{"no such step", 59, {13}, 34}});
  ASSERT_EQ(status(60), 0);
  expectRefused({{"finished", 59, {7}, 31}});
}

// The unlock guide's step belongs to the level the player is at; the shop's level gives its
// copper with the first answer there, once.
TEST_F(DailyRulesTest, TheGuidesStepIsKeptPerLevelAndTheShopsAwardComesOnce) {
  auto atLevel = [this](int level) {
    edit([level](Json& d) { d["b"]["exp"] = exp_config::getLevelThreshold(level); });
  };
  EXPECT_EQ(ask(1004, {1})["lnb"], 0);
  ASSERT_EQ(status(1004, {2, 3}), 0);
  EXPECT_EQ(ask(1004, {1})["lnb"], 3);
  atLevel(6);
  EXPECT_EQ(ask(1004, {1})["lnb"], 0);
  ASSERT_EQ(status(1004, {2, 2}), 0);
  atLevel(1);
  EXPECT_EQ(ask(1004, {1})["lnb"], 3);
  atLevel(6);
  EXPECT_EQ(ask(1004, {1})["lnb"], 2);

  atLevel(11);
  const long long money = mine()["b"]["money"].get<long long>();
  Json first = ask(1004, {1});
  EXPECT_EQ(first["lnb"], 0);
  EXPECT_EQ(first["aws"], (Json{{"money", 20000}}));
  EXPECT_EQ(mine()["b"]["money"].get<long long>(), money + 20000);
  Json again = ask(1004, {1});
  EXPECT_FALSE(again.contains("aws"));
  EXPECT_EQ(mine()["b"]["money"].get<long long>(), money + 20000);
  expectRefused({{"a negative step", 1004, {2, -1}, 34}, {"past any walk", 1004, {2, 101}, 34}});
}

TEST_F(DailyRulesTest, ANameIsTakenOnlyWhenFreeAndFit) {
  ts_fixture::RawClient other(ports_.game);
  loginRaw(other, "rival");
  EXPECT_EQ(ask(66, {"rival"})["r"], true);
  EXPECT_EQ(ask(66, {"刘备"})["r"], false);
  for (Json name : {Json("rival"), Json(""), Json("太长的名字不能当主公的名号啊")}) {
    Json r = ask(62, {name});
    EXPECT_EQ(r.value("s", -1), 0);
    EXPECT_TRUE(r.contains("nn")) << name;
    EXPECT_EQ(mine()["b"]["name"], "player");
  }
  Json r = ask(62, {"刘备"});
  EXPECT_FALSE(r.contains("nn"));
  EXPECT_EQ(mine()["b"]["name"], "刘备");
}

TEST_F(DailyRulesTest, FriendsAreMadeByAskingAndAnswering) {
  ts_fixture::RawClient other(ports_.game);
  long long otherId = loginRaw(other, "friend")["b"]["id"].get<long long>();
  expectRefused({{"oneself", 50, {id_}, 12}, {"nobody", 50, {424242}, 12}});
  ASSERT_EQ(status(50, {otherId}), 0);
  Json apps = other.ask({48, otherId});
  ASSERT_EQ(apps["d"].size(), 1u);
  EXPECT_EQ(apps["d"][0][0]["id"], id_);
  EXPECT_EQ(other.ask({51, otherId, id_, true}).value("s", -1), 0);
  EXPECT_EQ(ask(15)["d"][0][0]["id"], otherId);
  ASSERT_EQ(status(52, {otherId}), 0);
  EXPECT_TRUE(other.ask({15, otherId})["d"].empty());
}

}  // namespace
