// The announcement banners: the pieces, texts and colours of each type, what makes no
// banner, restacking, lifetimes and the list after a battle.

#include "shell/announce_config.h"

#include <gtest/gtest.h>

#include "engine/text.h"
#include "shell/hall_fixture.h"
#include "widgets/widget_tools.h"

namespace {

using announce_config::Piece;
using hall_fixture::HallTest;
using hall_fixture::Json;
namespace MT = event::MessageType;

engine::Color3B grade(int g) {
  return *game_tools::getLevelColor(g);
}
engine::Color3B named(const char* key) {
  return widget_tools::color(key);
}

class Banners : public HallTest {
 protected:
  std::string line(const Json& record) {
    std::string out;
    auto p = announce_config::pieces(record);
    if (!p) return "<none>";
    for (const auto& piece : *p) out += piece.text;
    return out;
  }
  void announce(const Json& record) {
    Json r = record;
    r["mt"] = 39;
    r["pt"] = 10;
    data_manager::onServerPush(r);
  }
  Json player(int at, int vip = 3) { return {{"at", at}, {"uv", vip}, {"un", "赵云"}}; }
};

TEST_F(Banners, TheTextOfEachType) {
  auto with = [this](Json r, const Json& more) {
    r.update(more);
    return r;
  };
  struct Case {
    const char* name;
    Json record;
    std::string text;
  };
  std::string general = game_config::getJiangConfigByType(1)->sName;
  std::string soldier = game_config::getBingName(2, 3, 4);
  const std::vector<Case> cases = {
      {"a general by a draw", with(player(2), {{"c", 2}, {"_pt", 2}, {"pt1", 1}, {"pt2", 5}}),
       "恭喜【V3】赵云 通过 高级招贤令 获得武将 " + general},
      {"a soldier by its fragments",
       with(player(2), {{"c", 7}, {"_pt", 1}, {"pt1", 2}, {"pt2", 3}, {"pt3", 4}}),
       "恭喜【V3】赵云 通过 碎片合成 获得士兵 " + soldier},
      {"a rank sent as text", with(player(3), {{"r", "2"}}),
       "【V3】赵云 在积分榜中取得了 第二名 的位置"},
      {"a rank of no name", with(player(3), {{"r", 7}}), "【V3】赵云 在积分榜中取得了 未知 的位置"},
      {"chapter three", with(player(4), {{"c", 3}}),
       "恭喜 【V3】赵云 通关 第三章 \"" + chapter_config::getChapterByID(3)->sName + "\"!"},
      {"a new star", with(player(5), {{"jt", 1}, {"st", 4}, {"cl", 4}}),
       "恭喜【V3】赵云，经过其不懈努力终于获得 4星" + general + " !"},
  };
  for (const auto& c : cases) EXPECT_EQ(line(c.record), c.text) << c.name;
}

TEST_F(Banners, TheColours) {
  auto p = announce_config::pieces(
      {{"at", 2}, {"uv", 9}, {"un", "马超"}, {"c", 3}, {"_pt", 2}, {"pt1", 1}, {"pt2", 4}});
  ASSERT_TRUE(p);
  EXPECT_EQ((*p)[1].colour, grade(5));  // VIP 9: orange
  EXPECT_EQ((*p)[2].colour, named("yellow"));
  EXPECT_EQ((*p)[4].colour, grade(4));  // 募兵令: purple
  EXPECT_EQ(p->back().colour, grade(4));
  // The VIP tag by level: 2 green, 3 blue, 8 purple, 9 orange.
  for (auto [vip, g] :
       std::vector<std::pair<int, int>>{{0, 2}, {2, 2}, {3, 3}, {5, 3}, {8, 4}, {9, 5}}) {
    auto rank = announce_config::pieces({{"at", 3}, {"uv", vip}, {"un", "x"}, {"r", 1}});
    EXPECT_EQ((*rank)[0].colour, grade(g)) << vip;
    EXPECT_EQ((*rank)[3].colour, grade(5));  // 第一名
  }
  auto update =
      announce_config::pieces({{"at", 1}, {"r", 1}, {"t", "2015-06-22T19:36:40.000Z"}, {"d", 45}});
  ASSERT_TRUE(update);
  EXPECT_EQ((*update)[0].colour, named("yellow"));
  EXPECT_EQ((*update)[1].colour, named("green"));
}

TEST_F(Banners, TheMaintenanceBannerCountsItsMinutes) {
  struct Case {
    std::string start;
    const char* minutes;
  };
  // The server clock stands at 2015-06-22T19:06:40Z.
  for (const auto& c : std::vector<Case>{{"2015-06-22T19:36:50.000Z", "30分钟"},
                                         {"2015-06-22T19:07:10.000Z", "1分钟"},
                                         {"2015-06-22T18:00:00.000Z", "1分钟"}}) {
    auto p = announce_config::pieces({{"at", 1}, {"r", 1}, {"t", c.start}, {"d", "45"}});
    ASSERT_TRUE(p) << c.start;
    EXPECT_EQ((*p)[1].text, c.minutes) << c.start;
    EXPECT_EQ((*p)[3].text, "45分钟");
  }
}

TEST_F(Banners, WhatFindsNothingMakesNoBanner) {
  const Json cases[] = {
      {{"at", 6}},
      {{"at", 1}, {"r", 2}, {"t", "2015-06-22T19:36:50.000Z"}, {"d", 5}},
      {{"at", 1}, {"r", 1}, {"t", "soon"}, {"d", 5}},
      {{"at", 2}, {"uv", 1}, {"un", "x"}, {"c", 9}, {"_pt", 2}, {"pt1", 1}, {"pt2", 3}},
      {{"at", 2}, {"uv", 1}, {"un", "x"}, {"c", 1}, {"_pt", 3}, {"pt1", 1}, {"pt2", 3}},
      {{"at", 2}, {"uv", 1}, {"un", "x"}, {"c", 1}, {"_pt", 2}, {"pt1", 99999}, {"pt2", 3}},
      {{"at", 2}, {"uv", 1}, {"un", "x"}, {"c", 1}, {"_pt", 1}, {"pt1", 2}, {"pt2", 9}, {"pt3", 1}},
      {{"at", 3}, {"uv", "much"}, {"un", "x"}, {"r", 1}},
      {{"at", 3}, {"uv", 1}, {"un", "x"}, {"r", "first"}},
      {{"at", 4}, {"uv", 1}, {"un", "x"}, {"c", 21}},
      {{"at", 5}, {"uv", 1}, {"un", "x"}, {"jt", 1}, {"st", 2}, {"cl", 0}},
      // Numbers that only narrowing would turn into a general of type 1 or grade 4.
      {{"at", 5}, {"uv", 1}, {"un", "x"}, {"jt", 4294967297LL}, {"st", 2}, {"cl", 4}},
      {{"at", 5}, {"uv", 1}, {"un", "x"}, {"jt", 1}, {"st", 2}, {"cl", 4294967300LL}},
      {{"at", 2}, {"uv", 1}, {"un", "x"}, {"c", 1}, {"_pt", 2}, {"pt1", 4294967297LL}, {"pt2", 3}},
      {{"at", "two"}},
  };
  enter();
  for (const auto& c : cases) {
    EXPECT_FALSE(announce_config::pieces(c)) << c.dump();
    announce(c);
  }
  EXPECT_EQ(hall::tipsLayer()->getChildrenCount(), 0u);
}

TEST_F(Banners, PlayerBannersStackAndLeaveEachAfterSixSeconds) {
  enter();
  announce({{"at", 3}, {"uv", 1}, {"un", "a"}, {"r", 1}});
  app.runFor(2);
  announce({{"at", 3}, {"uv", 1}, {"un", "b"}, {"r", 2}});
  app.runFor(2);
  announce({{"at", 3}, {"uv", 1}, {"un", "c"}, {"r", 3}});
  auto list = announce_config::testing::listed();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_FLOAT_EQ(list[0]->getPositionY(), 1150);
  EXPECT_FLOAT_EQ(list[1]->getPositionY(), 1100);
  EXPECT_FLOAT_EQ(list[2]->getPositionY(), 1050);
  for (const auto& b : list) EXPECT_EQ(b->getLocalZOrder(), announce_config::kBannerZ);
  // Each leaves 6.0 s after its own arrival, by identity.
  app.runFor(1.95);  // 5.95 s after the first
  EXPECT_EQ(hall::tipsLayer()->getChildrenCount(), 3u);
  app.runFor(0.1);
  EXPECT_EQ(hall::tipsLayer()->getChildrenCount(), 2u);
  EXPECT_EQ(announce_config::testing::listed().size(), 2u);
  EXPECT_EQ(announce_config::testing::listed()[0], list[1]);
  app.runFor(4);
  EXPECT_EQ(hall::tipsLayer()->getChildrenCount(), 0u);
  EXPECT_TRUE(announce_config::testing::listed().empty());
}

TEST_F(Banners, APlayerBannerFadesInAfterAMomentAndTheMaintenanceOneStandsApart) {
  enter();
  announce({{"at", 1}, {"r", 1}, {"t", "2015-06-22T19:36:50.000Z"}, {"d", 5}});
  announce({{"at", 3}, {"uv", 1}, {"un", "a"}, {"r", 1}});
  const auto& shown = hall::tipsLayer()->getChildren();
  ASSERT_EQ(shown.size(), 2u);
  auto system = shown[0], mine = shown[1];
  EXPECT_FLOAT_EQ(system->getPositionY(), announce_config::SYSHEIGHT);
  EXPECT_EQ(system->getOpacity(), 255);
  EXPECT_EQ(mine->getOpacity(), 0);
  app.runFor(0.7);
  EXPECT_EQ(mine->getOpacity(), 255);
  announce({{"at", 3}, {"uv", 1}, {"un", "b"}, {"r", 1}});
  EXPECT_FLOAT_EQ(system->getPositionY(), announce_config::SYSHEIGHT);  // not stacked
  app.runFor(9.7);  // 10.4 s: the player banners are gone, the system one fades from 10 s
  EXPECT_EQ(hall::tipsLayer()->getChildrenCount(), 1u);
  app.runFor(0.4);
  EXPECT_EQ(hall::tipsLayer()->getChildrenCount(), 0u);
}

TEST_F(Banners, AfterABattleTheListStartsAgain) {
  enter();
  announce({{"at", 3}, {"uv", 1}, {"un", "a"}, {"r", 1}});
  announce({{"at", 3}, {"uv", 1}, {"un", "b"}, {"r", 1}});
  send(MT::BATTLE_RETURN);  // empties the tips layer
  announce({{"at", 3}, {"uv", 1}, {"un", "c"}, {"r", 1}});
  auto list = announce_config::testing::listed();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_FLOAT_EQ(list[0]->getPositionY(), 1050);
}

}  // namespace
