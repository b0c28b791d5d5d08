#include "config/card_data.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/debug_tools.h"
#include "config/game_config.h"
#include "engine/armature.h"

using common_tools::Json;
using game_config::CardPtr;
using game_config::CBingData;
using game_config::CJiangData;

namespace {

std::shared_ptr<CBingData> bing(int btype, int color, int number, int level, int exp = 0) {
  return CBingData::newInstance1(Json{{"id", 7},
                                      {"btype", btype},
                                      {"color", color},
                                      {"number", number},
                                      {"level", level},
                                      {"exp", exp},
                                      {"chuzhan", 0}});
}

std::shared_ptr<CJiangData> jiang(int jtype, int color, int star, int level, int exp = 0) {
  return CJiangData::newInstance1(Json{{"id", 9},
                                       {"jtype", jtype},
                                       {"color", color},
                                       {"star", star},
                                       {"level", level},
                                       {"exp", exp}});
}

struct Reference {
  bool general;
  int color, grade, level;  // grade: soldier grade 1-5 or general stars 0-5
  double E, life, attack, power, Y, sell;
};

// The screens must show these exactly, double-precision artefacts included
// (181 not 180, 511 not 510, 223 not 222, 54417 not 54416).
const Reference kReferences[] = {
    {false, 1, 1, 1, 120, 60, 20, 120, 148, 120},
    {false, 1, 3, 1, 181, 91, 31, 184, 223, 140},
    {false, 5, 2, 1, 511, 256, 86, 514, 7004, 530},
    {false, 3, 2, 20, 1355, 678, 226, 1356, 7994, 520},
    {false, 1, 1, 100, 2061, 1031, 344, 2063, 43708, 1110},
    {false, 5, 5, 100, 10302, 5151, 1717, 10302, 226040, 1550},
    {true, 1, 0, 1, 120, 60, 20, 120, 148, 110},
    {true, 1, 2, 1, 181, 91, 31, 258, 223, 130},
    {true, 3, 1, 10, 816, 408, 136, 980, 3548, 410},
    {true, 5, 0, 50, 4322, 2161, 721, 4324, 54417, 1000},
    {true, 5, 5, 100, 10818, 5409, 1803, 21636, 237342, 1550},
};

TEST(CardNumbers, MatchTheReferenceTableForEveryKind) {
  for (const auto& r : kReferences) {
    SCOPED_TRACE(std::string(r.general ? "general" : "soldier") + " colour " +
                 std::to_string(r.color) + " grade " + std::to_string(r.grade) + " level " +
                 std::to_string(r.level));
    if (r.general) {
      auto j = jiang(1, r.color, r.grade, r.level);
      EXPECT_EQ(j->getUpExp(), r.E);
      EXPECT_EQ(j->getPlusLife(), r.life);
      EXPECT_EQ(j->getLife(), r.life);
      EXPECT_EQ(j->getPlusAttack(), r.attack);
      EXPECT_EQ(j->getAttack(), r.attack);
      EXPECT_EQ(j->getPower(), r.power);
      EXPECT_EQ(j->getCurrExp(), r.Y);
      EXPECT_EQ(j->getSellPrice(), r.sell);
      EXPECT_EQ(j->getPlusDefense(), 0);
    } else {
      // The numbers do not depend on the soldier kind.
      for (int kind = 1; kind <= 6; ++kind) {
        auto b = bing(kind, r.color, r.grade, r.level);
        EXPECT_EQ(b->getUpExp(), r.E);
        EXPECT_EQ(b->getLife(), r.life);
        EXPECT_EQ(b->getAttack(), r.attack);
        EXPECT_EQ(b->getPower(), r.power);
        EXPECT_EQ(b->getCurrExp(), r.Y);
        EXPECT_EQ(b->getSellPrice(), r.sell);
        EXPECT_EQ(b->getDefense(), 0);
      }
    }
  }
}

TEST(CardNumbers, MinAndMaxPowerAreFixedAndLeaveTheRecord) {
  auto b = bing(2, 3, 2, 40, 17);
  Json before = b->userData->toJson();
  EXPECT_EQ(b->getMinPower(), 120);
  EXPECT_EQ(b->getMaxPower(), 10302);
  EXPECT_EQ(b->userData->toJson(), before);
  auto j = jiang(1, 2, 3, 40, 5);
  before = j->userData->toJson();
  EXPECT_EQ(j->getMinPower(), 120);
  EXPECT_EQ(j->getMaxPower(), 21636);
  EXPECT_EQ(j->userData->toJson(), before);
}

TEST(CardNumbers, CopperPerLevelAndBadColours) {
  EXPECT_EQ(bing(1, 1, 1, 1)->getUpMoney(), 3);  // ceil(6 * 0.5)
  EXPECT_EQ(jiang(1, 5, 5, 100)->getUpMoney(), std::ceil((600 + 99 * 100) * ((0.8 + 0.25) / 1)));
  auto b = bing(1, 1, 1, 1);
  (*b->userData)["color"] = 6;  // written later through another holder
  EXPECT_THROW(b->getCurrExp(), debug_tools::RaisedError);
  EXPECT_THROW(b->getUpMoney(), debug_tools::RaisedError);
}

TEST(CardRecords, AreSharedNotCopied) {
  auto record = std::make_shared<game_config::CardRecord>(game_config::CardRecord::fromJson(
      Json{{"btype", 1}, {"color", 1}, {"number", 1}, {"level", 1}, {"exp", 0}}));
  auto a = CBingData::newInstance1(record);
  auto b = CBingData::newInstance1(record);
  (*record)["level"] = 100;
  EXPECT_EQ(a->getLevel(), 100);
  EXPECT_EQ(b->getUpExp(), 2061);
  EXPECT_EQ(a->clone()->userData, record);
}

// A record keeps its rules' fields in place and any other beside them; to its
// holders it is the object it was made from.
TEST(CardRecords, AnswerAsTheObjectTheyStandFor) {
  using game_config::CardRecord;
  const Json objects[] = {
      Json::object(),
      Json{{"id", 7}, {"btype", 1}, {"color", 2}, {"number", 3}, {"level", "9"}, {"exp", 1.5}},
      Json{{"jtype", 4}, {"star", 0}, {"lock", true}, {"InitCD", 2}, {"workInfo", {{"a", 1}}}},
      // Keys that sort among the fields, and keys near their names.
      Json{{"a", 1}, {"chuzhan", 2}, {"d", Json::array()}, {"idx", 3}, {"levels", 4}, {"z", 5}},
      Json{{"id", nullptr}, {"star", "five"}, {"Color", 1}},
  };
  for (const Json& object : objects) {
    SCOPED_TRACE(object.dump());
    CardRecord rec = CardRecord::fromJson(object);
    EXPECT_EQ(rec.toJson().dump(), object.dump());
    EXPECT_EQ(rec.empty(), object.empty());
    for (auto it = object.begin(); it != object.end(); ++it) {
      ASSERT_NE(rec.find(it.key()), nullptr) << it.key();
      EXPECT_EQ(*rec.find(it.key()), it.value());
    }
    // Visited in key order, and what `filter` keeps stays.
    std::vector<std::string> keys;
    rec.filter([&](std::string_view key, Json&) {
      keys.emplace_back(key);
      return key.size() % 2 == 0;
    });
    std::vector<std::string> sorted;
    Json kept = Json::object();
    for (auto it = object.begin(); it != object.end(); ++it) {
      sorted.push_back(it.key());
      if (it.key().size() % 2 == 0) kept[it.key()] = it.value();
    }
    EXPECT_EQ(keys, sorted);
    EXPECT_EQ(rec.toJson().dump(), kept.dump());
    EXPECT_TRUE(rec == CardRecord::fromJson(kept));
  }

  CardRecord rec;
  EXPECT_EQ(rec.find("level"), nullptr);
  EXPECT_THROW(rec.at("level"), std::out_of_range);
  rec["level"] = 3;
  rec["lock"] = true;
  EXPECT_EQ(rec.number(CardRecord::Field::level), 3);
  EXPECT_EQ(rec.whole<int>(CardRecord::Field::level), 3);
  EXPECT_EQ(rec.toJson(), (Json{{"level", 3}, {"lock", true}}));
  rec["level"] = "12";  // numeric text reads as a number
  EXPECT_EQ(rec.number(CardRecord::Field::level), 12);
  rec["level"] = 1e30;
  EXPECT_EQ(rec.whole<int>(CardRecord::Field::level), std::nullopt);
  EXPECT_TRUE(rec.erase("level"));
  EXPECT_FALSE(rec.erase("level"));
  EXPECT_TRUE(rec.erase("lock"));
  EXPECT_TRUE(rec.empty());
  EXPECT_FALSE(rec.contains(std::string_view("id\0", 3)));  // a key is more than its letters
  EXPECT_FALSE(CardRecord::fromJson(Json::array({1})) == CardRecord::fromJson(Json{{"id", 1}}));
}

TEST(CardRecords, NumbersMayComeAsDecimalTexts) {
  struct Case {
    Json level;
    int expected;
  };
  const Case cases[] = {
      {20, 20},    {"20", 20}, {" 20 ", 20},           {"2e1", 20}, {"0x14", 0},
      {"20级", 0}, {"", 0},    {Json::array({20}), 0}, {true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level.dump());
    auto b = CBingData::newInstance1(
        Json{{"btype", 3}, {"color", 3}, {"number", 2}, {"level", c.level}});
    EXPECT_EQ(b->getLevel(), c.expected);
  }
}

TEST(CardRecords, OutsideTheTablesIsTheFrozenError) {
  EXPECT_THROW(bing(7, 1, 1, 1), common_tools::FrozenTableError);
  EXPECT_THROW(bing(1, 0, 1, 1), common_tools::FrozenTableError);
  EXPECT_THROW(bing(1, 6, 1, 1), common_tools::FrozenTableError);
  EXPECT_THROW(bing(1, 1, 6, 1), common_tools::FrozenTableError);
  // Values no int can hold are refused the same way, not cast blindly.
  EXPECT_THROW(CBingData::newInstance1(Json{{"btype", 1}, {"color", 1e300}, {"number", 1}}),
               common_tools::FrozenTableError);
  EXPECT_THROW(jiang(100000, 1, 0, 1), common_tools::FrozenTableError);
  EXPECT_THROW(jiang(1, 1, 6, 1), common_tools::FrozenTableError);
  // A fraction names no row either, rather than the row below it.
  const Json fractions[] = {
      Json{{"btype", 1.5}, {"color", 1}, {"number", 1}},
      Json{{"btype", 1}, {"color", 2.5}, {"number", 1}},
      Json{{"btype", 1}, {"color", 1}, {"number", 1.5}},
  };
  for (const auto& record : fractions) {
    SCOPED_TRACE(record.dump());
    EXPECT_THROW(CBingData::newInstance1(record), common_tools::FrozenTableError);
  }
  EXPECT_THROW(CJiangData::newInstance1(Json{{"jtype", 1.5}, {"star", 0}, {"color", 1}}),
               common_tools::FrozenTableError);
}

// --- Feeding preview ------------------------------------------------------------------

TEST(FeedingPreview, WorkedCases) {
  auto card = bing(1, 1, 1, 1);
  auto food = [] { return bing(3, 1, 1, 1); };

  auto one = card->calcLevelUpMoney({food()}, 10);
  EXPECT_EQ(one.price, 148);
  ASSERT_TRUE(one.card);
  EXPECT_EQ(one.card->getLevel(), 2);
  EXPECT_EQ(one.card->num("exp"), 28);
  EXPECT_FALSE(one.overflow);

  auto two = card->calcLevelUpMoney({food(), food()}, 10);
  EXPECT_EQ(two.price, 296);
  EXPECT_EQ(two.card->getLevel(), 3);
  EXPECT_EQ(two.card->num("exp"), 36);
  EXPECT_FALSE(two.overflow);

  auto capped = card->calcLevelUpMoney({food()}, 1);
  EXPECT_EQ(capped.price, 148);
  EXPECT_EQ(capped.card->getLevel(), 1);
  EXPECT_EQ(capped.card->num("exp"), 119);
  EXPECT_TRUE(capped.overflow);

  // The second card is neither fed nor priced once the cap is reached.
  auto blue = bing(2, 3, 1, 5);
  auto mixed = blue->calcLevelUpMoney({bing(4, 3, 2, 20), bing(1, 1, 1, 1)}, 6);
  EXPECT_EQ(mixed.price, 7994);
  EXPECT_EQ(mixed.card->getLevel(), 6);
  EXPECT_EQ(mixed.card->num("exp"), 544);
  EXPECT_TRUE(mixed.overflow);
}

TEST(FeedingPreview, EmptyListGivesZeroAlone) {
  auto r = bing(1, 1, 1, 1)->calcLevelUpMoney({}, 10);
  EXPECT_EQ(r.price, 0);
  EXPECT_FALSE(r.card);
  EXPECT_FALSE(r.overflow);
  auto g = jiang(1, 1, 0, 1)->calcLevelUpMoney({}, 10);
  EXPECT_EQ(g.price, 0);
  EXPECT_FALSE(g.card);
}

TEST(FeedingPreview, ExactlyReachingTheNeedLeavesNoExperience) {
  // E is 120 at level 1 and 140 at level 2: 112 gathered + 148 fed is exactly both.
  auto card = bing(1, 1, 1, 1, 112);
  auto r = card->calcLevelUpMoney({bing(1, 1, 1, 1)}, 10);
  EXPECT_EQ(r.card->getLevel(), 3);
  EXPECT_EQ(r.card->num("exp"), 0);
}

TEST(FeedingPreview, AboveTheCapOverflowsAtTheNextLevelAndKeepsTheCard) {
  auto card = bing(1, 1, 1, 10, 0);  // E at level 10 is 649
  Json before = card->userData->toJson();
  double need = card->getUpExp();
  auto r = card->calcLevelUpMoney({bing(1, 5, 1, 50)}, 5);
  EXPECT_TRUE(r.overflow);
  EXPECT_EQ(r.card->getLevel(), 10);
  EXPECT_EQ(r.card->num("exp"), need - 1);
  EXPECT_EQ(card->userData->toJson(), before);
  EXPECT_NE(r.card.get(), card.get());
  EXPECT_NE(r.card->userData, card->userData);
}

// A server's record far below level 1: the curve asks nothing there, and at
// -1e18 a level-up no longer moves the double, so the walk must start at 1.
TEST(FeedingPreview, ARecordBelowLevelOneWalksFromLevelOne) {
  for (double level : {0.0, -1e18}) {
    SCOPED_TRACE(level);
    auto card = CBingData::newInstance1(
        Json{{"btype", 1}, {"color", 1}, {"number", 1}, {"level", level}, {"exp", 0}});
    auto r = card->calcLevelUpMoney({bing(1, 1, 1, 1)}, 10);
    EXPECT_EQ(r.price, 148);
    ASSERT_TRUE(r.card);
    EXPECT_EQ(r.card->num("level"), 2);
    EXPECT_EQ(r.card->num("exp"), 28);
    EXPECT_FALSE(r.overflow);
  }
}

TEST(FeedingPreview, GeneralsFeedByTheirOwnFormulaAndStars) {
  auto g = jiang(1, 1, 2, 1);  // E 181
  // A soldier yields 148, a general with 2 stars 223.
  std::vector<CardPtr> food{bing(1, 1, 1, 1), jiang(2, 1, 2, 1)};
  auto r = g->calcLevelUpMoney(food, 100);
  EXPECT_EQ(r.price, 148 + 223);
  EXPECT_EQ(r.card->getLevel(), 2);
  EXPECT_EQ(r.card->num("exp"), 148 + 223 - 181);
  EXPECT_EQ(r.card->getPinZhi(), 2);
  EXPECT_EQ(r.card->config, g->config);
}

// --- Soldier cards ------------------------------------------------------------------

TEST(SoldierCard, NameDescriptionAndAbbreviations) {
  auto b = bing(4, 5, 2, 1);
  EXPECT_EQ(b->getName(), "度厄真人·丁");
  EXPECT_EQ(game_config::getBingName(4, 5, 2), "度厄真人·丁");
  EXPECT_EQ(b->getDescription(), game_config::BDesc()[20]);
  EXPECT_EQ(b->sAbbr, "ys");
  EXPECT_EQ(b->sAbbrU, "YS");
  EXPECT_EQ(b->sAbbrS, "y");
  EXPECT_EQ(b->oAttackType, game_config::BA.Rush);
  EXPECT_EQ(b->getBJType(), 1);
  EXPECT_EQ(b->getPinZhi(), 2);
  EXPECT_EQ(b->getSkillName(), "");
}

TEST(SoldierCard, UseLevelByColourAndGrade) {
  const int table[5][5] = {{1, 1, 1, 1, 1},
                           {1, 1, 1, 1, 1},
                           {10, 15, 20, 25, 30},
                           {25, 30, 35, 40, 45},
                           {40, 45, 50, 55, 60}};
  for (int c = 1; c <= 5; ++c)
    for (int g = 1; g <= 5; ++g) EXPECT_EQ(bing(1, c, g, 1)->getUseLv(), table[c - 1][g - 1]);
}

TEST(SoldierCard, DisplaySizesFromTheSizeTableWithTheDefaultCell) {
  struct Case {
    int kind, color;
    const char* dir;
    double w, h;
  } cases[] = {
      {1, 1, "u", 76, 76}, {1, 4, "u", 76, 76}, {1, 4, "d", 73, 73}, {3, 1, "u", 76, 70},
      {3, 1, "d", 76, 76}, {3, 5, "u", 63, 65}, {3, 5, "d", 68, 60}, {6, 1, "d", 76, 67},
      {5, 5, "d", 60, 65}, {2, 5, "x", 0, 0},   {2, 5, "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "_" + std::to_string(c.color) + " " + c.dir);
    auto b = bing(c.kind, c.color, 1, 1);
    if (*c.dir) b->setDir(c.dir);
    EXPECT_EQ(b->getDisplayWidth(), c.w);
    EXPECT_EQ(b->getDisplayHeight(), c.h);
  }
  auto b = bing(1, 1, 1, 1);
  b->setDir("d");
  EXPECT_EQ(b->dirW, "Down");
}

TEST(SoldierCard, DisguiseChangesTheLookButNotTheRecord) {
  auto real = bing(1, 4, 3, 10);
  real->setDir("d");
  EXPECT_EQ(real->getArmatureFile(), "Armature/Bing/g4d.ExportJson");
  auto copy = real->clone();
  Json before = copy->userData->toJson();
  copy->changeType(3);
  EXPECT_EQ(copy->oType, 3);
  EXPECT_EQ(copy->getName(), "并州狼骑·丙");
  EXPECT_EQ(copy->getDescription(), game_config::BDesc()[14]);
  EXPECT_EQ(copy->sAbbr, "qb");
  EXPECT_EQ(copy->sAbbrS, "q");
  EXPECT_EQ(copy->oAttackType, game_config::BA.Rush);
  EXPECT_EQ(copy->getFlagFile(), "qb_4.png");
  EXPECT_EQ(copy->getArmatureFile(), "Armature/Bing/q4d.ExportJson");
  EXPECT_EQ(copy->getArmatureNode(), "q4d");
  EXPECT_EQ(copy->userData->toJson(), before);
  EXPECT_EQ(copy->userData, real->userData);
  // The display size follows the record's kind: 1_4 below is 73.
  EXPECT_EQ(copy->getDisplayWidth(), 73);
  // The original is untouched.
  EXPECT_EQ(real->getName(), "无当飞军·丙");
  EXPECT_EQ(real->getArmatureNode(), "g4d");
}

TEST(SoldierCard, AnimationNamesAreKeptAcrossSetDir) {
  auto b = bing(5, 2, 1, 1);
  b->setDir("u");
  EXPECT_EQ(b->getArmatureNode(), "f2u");
  b->setDir("d");
  EXPECT_EQ(b->getArmatureNode(), "f2u");
  b->changeType(5);
  EXPECT_EQ(b->getArmatureNode(), "f2d");
}

TEST(SoldierCard, AssetGetters) {
  auto b = bing(2, 3, 1, 1);
  b->setDir("u");
  EXPECT_EQ(b->getSmallFile(), "Image/Bing/bb3_1.png");
  EXPECT_EQ(b->getBigFile(), "Image/Bing/bb3_2.png");
  EXPECT_EQ(b->getBattleIconFile(), "Image/Bing/bb.png");
  EXPECT_EQ(b->getBulletFile(), "Image/Bing/bb_bullet_u.png");
  EXPECT_EQ(b->getSmallNameFile(), "Image/Bing/Name/Small/bb_3.png");
  EXPECT_EQ(b->getBigNameFile(), "Image/Bing/Name/Big/bb_3.png");
  EXPECT_EQ(b->getCardBorderFile(), "bing_border3.png");
  EXPECT_EQ(b->getCardBackFile(), "bing_back_3.png");
  EXPECT_EQ(b->getZhenXingBGFile(), "zxbg3.png");
  EXPECT_EQ(b->getStageFile(), "Image/Background/bingjiang_stage_3.png");
  EXPECT_EQ(b->getFlagFile(), "bb_3.png");
  EXPECT_EQ(b->getAttackEffectFile(), "Audio/Effect/attack_bb.mp3");
}

// --- General cards ------------------------------------------------------------------

TEST(GeneralCard, ReadsItsStarValuesAndSharesItsRow) {
  auto j = jiang(3, 4, 2, 1);
  int place = game_config::starIndex(3, 2);
  EXPECT_EQ(place, 15);
  EXPECT_EQ(j->rdColdRound, game_config::starAt(game_config::JColdRound(), place));
  EXPECT_EQ(j->rdSkillArg1, game_config::starAt(game_config::JSkillArg1(), place));
  EXPECT_EQ(j->config, game_config::getJiangConfigByType(3));
  EXPECT_EQ(j->oType, 3);
  EXPECT_EQ(j->oBType, j->config->oBType);
  EXPECT_EQ(j->getBJType(), 2);
  EXPECT_EQ(j->getName(), j->config->sName);
  EXPECT_EQ(j->getSkillName(), j->config->sSkill);

  // Overrides hold until clearCache; a star change shows after it.
  j->rdLifeConsume = 1;
  EXPECT_EQ(j->rdLifeConsume.number(), 1);
  (*j->userData)["star"] = 5;
  j->clearCache();
  EXPECT_EQ(j->rdLifeConsume,
            game_config::starAt(game_config::JLifeConsume(), game_config::starIndex(3, 5)));
}

TEST(GeneralCard, StateLayerIsWrittenIntoTheSharedRow) {
  game_config::JiangRowPtr row = game_config::getJiangConfigByType(1);
  std::string saved = row->sBSA;
  row->sBSA = "ZJiaGong";
  jiang(1, 1, 0, 1);
  EXPECT_EQ(row->sBSAT, "BZ");
  row->sBSA = "JYun";
  auto j = jiang(1, 1, 0, 1);
  EXPECT_EQ(j->config->sBSAT, "BJ");
  row->sBSA = "";
  jiang(1, 1, 0, 1);
  EXPECT_EQ(row->sBSAT, "");
  row->sBSA = saved;
  jiang(1, 1, 0, 1);
}

TEST(GeneralCard, DescriptionFillsPlaceholdersWithAbsoluteValues) {
  auto j = jiang(1, 1, 0, 1);
  auto row = j->config;
  std::string saved = row->sDesc;
  j->rdSkillArg1 = -30;
  j->rdSkillArg2 = game_config::StarValue(std::vector<double>{-1.5, 4});
  j->rdScopeArg1 = 0.3;
  j->rdScopeArg2 = game_config::StarValue();
  row->sDesc =
      "伤害<SkillArg1>，比例<SkillArg2>，范围<ScopeArg1>，生命<PlusLife>，攻击<PlusAttack>";
  EXPECT_EQ(j->getDescription(), "伤害30，比例1.5，范围0.3，生命60，攻击20");
  // Text between angle brackets that is not letters and digits stays, as does an
  // argument the skill does not use.
  row->sDesc = "<Skill Arg1> <SkillArg1x> <ScopeArg2> <> <Unknown9>";
  EXPECT_EQ(j->getDescription(), "<Skill Arg1> <SkillArg1x> <ScopeArg2> <> <Unknown9>");
  row->sDesc = saved;
}

TEST(GeneralCard, NumbersAreWrittenShortest) {
  EXPECT_EQ(game_config::formatNumber(30), "30");
  EXPECT_EQ(game_config::formatNumber(0.3), "0.3");
  EXPECT_EQ(game_config::formatNumber(1.5), "1.5");
  EXPECT_EQ(game_config::formatNumber(0.1 + 0.2), "0.3");
  EXPECT_EQ(game_config::formatNumber(123456789012345.0), "1.2345678901234e+14");
}

TEST(GeneralCard, NextStarIsADeepCopyCappedAtFive) {
  auto j = jiang(2, 3, 4, 30, 12);
  (*j->userData)["chuzhan"] = 2;
  auto next = j->getNextStarInstance();
  EXPECT_EQ(next->getPinZhi(), 5);
  EXPECT_EQ((*next->userData)["id"], 9);
  EXPECT_EQ(next->getLevel(), 30);
  EXPECT_EQ(next->num("exp"), 12);
  EXPECT_EQ((*next->userData)["chuzhan"], 2);
  EXPECT_NE(next->userData, j->userData);
  EXPECT_EQ(j->getPinZhi(), 4);
  EXPECT_EQ(next->rdColdRound,
            game_config::starAt(game_config::JColdRound(), game_config::starIndex(2, 5)));
  EXPECT_EQ(next->getPower(), jiang(2, 3, 5, 30)->getPower());

  auto top = next->getNextStarInstance();
  EXPECT_EQ(top->getPinZhi(), 5);
  EXPECT_EQ(top->userData->toJson(), next->userData->toJson());
}

TEST(GeneralCard, AssetGetters) {
  auto j = jiang(1, 4, 0, 1);
  const auto& row = *j->config;
  std::string kind = game_config::BABBR[row.oBType];
  EXPECT_EQ(j->getBattleIconFile(), "Image/Jiang/" + row.sAbbr + ".png");
  EXPECT_EQ(j->getSmallFile(), "Image/Jiang/" + row.sAbbr + "_1.png");
  EXPECT_EQ(j->getBigFile(), "Image/Jiang/" + row.sAbbr + "_2.png");
  EXPECT_EQ(j->getBattleBackFrameName(), "j_back_4.png");
  EXPECT_EQ(j->getBingFaBackFrameName(), "bf_bg.png");
  EXPECT_EQ(j->getBattleFlagFrameName(), kind + "_4.png");
  EXPECT_EQ(j->getFlagFile(), kind + "_4.png");
  EXPECT_EQ(j->getCardBorderFile(), "jiang_border4.png");
  EXPECT_EQ(j->getCardBorderTopFile(), "jiang_border4_top.png");
  EXPECT_EQ(j->getZhenXingBGFile(), "zxbg4.png");
  EXPECT_EQ(j->getStageFile(), "Image/Background/bingjiang_stage_4.png");
  EXPECT_EQ(j->getCardFlagSmallFile(), "Image/Common/jiang_flag4_small.png");
  EXPECT_EQ(j->getSkillNameFile(), "Image/JSkillName/" + row.sSName + ".png");
  EXPECT_EQ(j->getSkillArmatureFile(), "Armature/Jiang/" + row.sSAbbr + ".ExportJson");
  EXPECT_EQ(j->getSkillArmatureNode(), row.sSAbbr);
  auto yz = j->getArmatureYZFile();
  ASSERT_TRUE(yz);
  EXPECT_EQ(yz->Node, "uiwj_p" + game_config::BABBRS[row.oBType]);
  EXPECT_EQ(yz->Path, "Armature/Jiang/");
}

TEST(GeneralCard, SoundsAreNoneWhenTheRowNamesNone) {
  auto j = jiang(1, 1, 0, 1);
  auto row = j->config;
  auto saved = *row;
  row->sSEShow = "show_x";
  row->sSEFinish = "";
  EXPECT_EQ(j->getShowAEFile(), std::optional<std::string>("Audio/Effect/show_x.mp3"));
  EXPECT_EQ(j->getFinishAEFile(), std::nullopt);
  *row = saved;
}

TEST(CardAnimations, RegisterTheirFileAndMakeANodeOfTheirArmature) {
  auto& data = engine::ArmatureDataManager::instance();
  for (const char* name : {"w2u", "j_bstate", "sjbk_o_gb"}) {
    engine::ArmatureData anim;
    anim.name = name;
    data.addArmatureData(anim);
  }
  auto j = jiang(1, 5, 0, 1);
  auto b = bing(6, 2, 1, 1);
  b->setDir("u");
  struct Case {
    std::shared_ptr<engine::Armature> node;
    std::string name;
  };
  const Case cases[] = {
      {b->createArmatureNode(), "w2u"},
      {j->createSkillArmatureNode(), j->config->sSAbbr},
      {j->createJBSNode(), "j_bstate"},
      {j->createShowBackArmatureNode(), "sjbk_o_" + game_config::BABBR[j->oBType]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.node);
    EXPECT_EQ(c.node->getArmatureName(), c.name);
  }
  // Every call makes a new node.
  EXPECT_NE(b->createArmatureNode(), b->createArmatureNode());
}

}  // namespace
