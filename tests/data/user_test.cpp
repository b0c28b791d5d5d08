#include "data/user.h"

#include <gtest/gtest.h>

#include <cmath>

#include "config/buff_config.h"
#include "config/exp_config.h"
#include "config/res_config.h"
#include "data/fixtures/user_fixtures.h"

namespace {

using common_tools::Json;
using data_manager::CUser;
using namespace user_fixtures;

TEST(UserDerived, PlayerWithoutBasicRecordHasSoundDefaults) {
  auto user = CUser::newInstance();
  EXPECT_EQ(user->getLevel(), -1);
  EXPECT_EQ(user->getVIPLevel(), 0);
  EXPECT_EQ(user->getLevelUpInfo(), (std::pair<long long, long long>{0, 0}));
  EXPECT_EQ(user->getMorale(), 15);
  EXPECT_EQ(user->getPower(), 0);
  EXPECT_EQ(user->getNextSignDay(), 1);
  EXPECT_FALSE(user->isNewBie().has_value());
  EXPECT_EQ(user->getMainJiang(), nullptr);
  EXPECT_TRUE(user->getUsingJiangs().empty());
  EXPECT_TRUE(user->getBuff().empty());
  EXPECT_EQ(user->getFace(), res_config::RES["ComDefaultFace"]);
}

TEST(UserDerived, MoraleFollowsTheLevelBands) {
  struct Case {
    int level;
    int morale;
  };
  for (auto c : std::vector<Case>{{1, 15},
                                  {19, 15},
                                  {20, 18},
                                  {29, 18},
                                  {30, 20},
                                  {39, 20},
                                  {40, 22},
                                  {49, 22},
                                  {50, 25},
                                  {100, 25}}) {
    auto user =
        CUser::newInstance1(Json{{"id", 1}, {"exp", exp_config::getLevelThreshold(c.level)}});
    EXPECT_EQ(user->getLevel(), c.level);
    user->clearCache();
    EXPECT_EQ(user->getMorale(), c.morale) << "level " << c.level;
  }
}

TEST(UserDerived, MoraleUsesTheCachedLevelUntilTheCacheIsCleared) {
  auto user = CUser::newInstance1(Json{{"id", 1}, {"exp", exp_config::getLevelThreshold(19)}});
  EXPECT_EQ(user->getLevel(), 19);
  user->userData["exp"] = exp_config::getLevelThreshold(25);
  EXPECT_EQ(user->getMorale(), 15);
  user->clearCache();
  EXPECT_EQ(user->getMorale(), 18);
}

TEST(UserDerived, VIPLevelAndLevelComeFromTheRecord) {
  auto user = CUser::newInstance1(Json{{"id", 3}, {"exp", 0}, {"deposit", "9"}});
  EXPECT_EQ(user->id, 3);
  EXPECT_EQ(user->getLevel(), 1);
  EXPECT_EQ(user->getVIPLevel(), 0);
  user->userData["deposit"] = 10;
  EXPECT_EQ(user->getVIPLevel(), 1);
  user->userData["deposit"] = 1e9;
  EXPECT_EQ(user->getVIPLevel(), 10);
  user->userData["deposit"] = "lots";
  EXPECT_EQ(user->getVIPLevel(), 0);
}

TEST(UserDerived, NextSignDayRunsInACycleOfThirty) {
  for (auto [sign, day] :
       std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {29, 30}, {30, 1}, {61, 2}}) {
    auto user = CUser::newInstance1(Json{{"id", 1}, {"sign", sign}});
    EXPECT_EQ(user->getNextSignDay(), day) << "sign " << sign;
  }
}

TEST(UserDerived, TutorialStateIsTriState) {
  struct Case {
    Json o;
    std::optional<bool> newbie;
  };
  for (const auto& c : std::vector<Case>{{Json{{"nb", 0}}, true},
                                         {Json{{"nb", 7}}, true},
                                         {Json{{"nb", 11}}, true},
                                         {Json{{"nb", 12}}, false},
                                         {Json{{"nb", -1}}, false},
                                         {Json{{"nb", "x"}}, false},
                                         {Json::object(), false}}) {
    auto user = loggedIn(Json{{"o", c.o}});
    EXPECT_EQ(user->isNewBie(), c.newbie) << c.o.dump();
  }
  EXPECT_EQ(CUser::newInstance()->isNewBie(), std::nullopt);
}

TEST(UserDerived, MainGeneralIsTheLowestDeployedSlotAndGivesTheFace) {
  auto user = loggedIn(Json{
      {"js",
       {text(jiangRecord(11, 2, 5)), text(jiangRecord(12, 4, 6)), text(jiangRecord(13, 0, 7))}}});
  auto main = user->getMainJiang();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->num("id"), 11);
  EXPECT_EQ(user->getFace(), main->getBigFile());
  EXPECT_EQ(user->getSmallFace(), main->getSmallFile());

  // A slot whose id names no card is passed over.
  (*user->usingJiangIDs)[1] = 999;
  EXPECT_EQ(user->getMainJiang()->num("id"), 11);

  auto none = loggedIn(Json{{"js", {text(jiangRecord(13, 0))}}});
  EXPECT_EQ(none->getMainJiang(), nullptr);
  EXPECT_EQ(none->getFace(), res_config::RES["ComDefaultFace"]);
  EXPECT_EQ(none->getSmallFace(), res_config::RES["ComDefaultFaceSmall"]);
}

TEST(UserDerived, DeployedCardsCloseUpSoldiersAndKeepGeneralHoles) {
  auto user = loggedIn(Json{{"bs",
                             {text(bingRecord(1, 1)), text(bingRecord(3, 3)),
                              text(bingRecord(4, 4, 2)), text(bingRecord(5, 0))}},
                            {"js", {text(jiangRecord(21, 1)), text(jiangRecord(23, 3, 2))}}});
  (*user->usingBingIDs)[2] = 404;  // names no card

  auto soldiers = user->getUsingBings();
  ASSERT_EQ(soldiers.size(), 3u);
  EXPECT_EQ(soldiers[0]->num("id"), 1);
  EXPECT_EQ(soldiers[1]->num("id"), 3);
  EXPECT_EQ(soldiers[2]->num("id"), 4);

  auto generals = user->getUsingJiangs();
  ASSERT_EQ(generals.size(), 2u);
  EXPECT_EQ(generals.at(1)->num("id"), 21);
  EXPECT_EQ(generals.at(3)->num("id"), 23);
  EXPECT_FALSE(generals.count(2));

  ASSERT_EQ(user->getNoUseBings().size(), 1u);
  EXPECT_EQ(user->getNoUseBings()[0]->num("id"), 5);
}

TEST(UserDerived, TavernWorkersAreLeftOutOfTheUndeployedGenerals) {
  auto user = loggedIn(
      Json{{"js", {text(jiangRecord(1, 0)), text(jiangRecord(2, 0)), text(jiangRecord(3, 1))}}});
  data_manager::setWorkInfo(*user->jiangs->at(2), Json{{"hired_count", 0}});
  EXPECT_EQ(user->getNoUseJiangs().size(), 1u);
  EXPECT_EQ(user->getNoUseJiangs(true).size(), 2u);
  EXPECT_EQ(user->getCanWorkJiangs().size(), 2u);
  data_manager::clearWorkInfo(*user->jiangs->at(2));
  EXPECT_EQ(user->getNoUseJiangs().size(), 2u);
}

TEST(UserDerived, PowerSumsTheFourSlotsAndRoundsUp) {
  auto user = loggedIn(
      Json{{"bs",
            {text(bingRecord(1, 1, 1, 2, 1, 7)), text(bingRecord(2, 2, 3, 4, 3, 23)),
             text(bingRecord(3, 3, 5, 5, 5, 51)), text(bingRecord(4, 4, 6, 1, 2, 2))}},
           {"js", {text(jiangRecord(11, 1, 3, 2, 9)), text(jiangRecord(13, 3, 40, 5, 33))}}});
  double sum = 0;
  for (const auto& b : user->getUsingBings()) sum += b->getAttack() * 3 + b->getLife();
  for (const auto& [slot, j] : user->getUsingJiangs()) sum += j->getPower();
  EXPECT_EQ(user->getPower(), static_cast<long long>(std::ceil(sum)));
  EXPECT_EQ(user->_power, user->getPower());

  // A fractional part always counts as a whole point more.
  auto one = loggedIn(Json{{"bs", {text(bingRecord(1, 1, 2, 3, 2, 13))}}, {"js", Json::array()}});
  double v = one->getUsingBings()[0]->getAttack() * 3 + one->getUsingBings()[0]->getLife();
  EXPECT_EQ(one->getPower(), static_cast<long long>(std::ceil(v)));
  EXPECT_GE(static_cast<double>(one->getPower()), v);
  EXPECT_LT(static_cast<double>(one->getPower()) - v, 1.0);

  EXPECT_EQ(CUser::newInstance1(Json{{"id", 1}})->getPower(), 0);
}

TEST(UserDerived, CountersBelongToThePlayerAsked) {
  auto first = loggedIn(Json{{"lm", {{"d_useyj", 2}, {"sbjys_count", 4}}}});
  auto second = loggedIn(Json{{"lm", {{"d_useyj", 5}}}});
  auto privils = first->getVIPPrivils();
  EXPECT_EQ(second->getVIPPrivils().getCurrUseYJ(), 5);
  EXPECT_EQ(privils.getCurrUseYJ(), 2);
  EXPECT_EQ(privils.getSBJYSCount(), 4);
  EXPECT_EQ(privils.getCurrMSRefresh(), std::nullopt);                 // not counted yet
  EXPECT_EQ(CUser::newInstance()->getVIPPrivils().getCurrUseYJ(), 0);  // no record
  EXPECT_EQ(privils->MaxForage, vip_config::getVIPPrivils(0).MaxForage);
}

class UserBuff : public ::testing::Test {
 protected:
  // 2026-03-10 10:00:00 UTC.
  FixedTime time_{1773136800};
};

TEST_F(UserBuff, OnlyTheMonthCardShowsADayBadge) {
  struct Case {
    Json o;
    Json lm;
    std::vector<std::pair<int, long long>> badges;  // row, count
  };
  const std::vector<Case> cases = {
      {Json{{"yinhu_end", "2026-03-10T20:00:00.000Z"}}, Json::object(), {}},
      {Json{{"yinhu_end", "2026-03-11T12:00:00.000Z"}}, Json::object(), {{1, 1}}},
      {Json{{"yinhu_end", "2026-03-20T00:00:00.000Z"}},
       Json{{"sbjys_count", 3}},
       {{1, 10}, {2, 3}}},
      {Json{{"yinhu_end", "2026-03-01T00:00:00.000Z"}}, Json{{"sbjys_count", 0}}, {}},
      // The other two gift kinds have no badge row of their own.
      {Json{{"jinfeng_end", "2026-04-01T00:00:00.000Z"},
            {"yulong_end", "2026-04-01T00:00:00.000Z"}},
       Json::object(),
       {}},
      {Json{{"yinhu_end", "not a date"}}, Json{{"sbjys_count", 2}}, {{2, 2}}},
  };
  for (const auto& c : cases) {
    auto user = loggedIn(Json{{"o", c.o}, {"lm", c.lm}});
    const auto& buffs = user->getBuff();
    std::vector<std::pair<int, long long>> got;
    for (const auto& b : buffs) got.emplace_back(b->bid, b->count);
    EXPECT_EQ(got, c.badges) << c.o.dump() << " " << c.lm.dump();
    EXPECT_EQ(user->_buff.size(), buffs.size());
  }
}

TEST_F(UserBuff, NoCountersRecordShowsNoDoubleExperience) {
  auto user = loggedIn(Json::object());
  EXPECT_TRUE(user->getBuff().empty());
}

}  // namespace
