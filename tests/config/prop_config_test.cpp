/*
 * Checks the item catalogue and what is derived from it: lookup by id, usability, pictures, pack
 * contents, hints and the cards made from card items. An id is its category times 1000 plus a row
 * number from 1, and most tests build on that. Items are separate objects with their own count and
 * state, but they share the catalogue row behind them. The first tests read the shipped tables;
 * later ones swap in a small catalogue through the testing hooks and must restore the shipped one,
 * because the tables are global.
 */
#include "config/prop_config.h"

#include <gtest/gtest.h>

#include <set>

using common_tools::Json;
using namespace prop_config;

namespace {

TEST(PropConfig, IdsOutsideTheCatalogueYieldNoItem) {
  // Edges of the numbering: 1000 and 4000 would be row 0, 1012 and 8002 lie just past the last row
  // of their category, and 11001 names an eleventh category where there are ten.
  for (long long pid : {0LL, 999LL, 1000LL, 1012LL, 11001LL, -1001LL, 4000LL, 8002LL})
    EXPECT_EQ(getPropByPID(pid), nullptr) << pid;
  for (long long pid : {1001LL, 1011LL, 5274LL, 5277LL, 8001LL, 10001LL}) {
    auto prop = getPropByPID(pid);
    ASSERT_NE(prop, nullptr) << pid;
    EXPECT_EQ(prop->pid, pid);
    EXPECT_EQ(prop->config->pid, pid);
    EXPECT_EQ(prop->ptype, pid / 1000);
    EXPECT_EQ(prop->state, PS.Normal);
    EXPECT_EQ(prop->count, 0);
  }
  // A numeric string is accepted as an id; null and other text give no item.
  EXPECT_NE(getPropByPID(Json("1001")), nullptr);
  EXPECT_EQ(getPropByPID(Json()), nullptr);
  EXPECT_EQ(getPropByPID(Json("x")), nullptr);
}

TEST(PropConfig, ItemsOfOneIdShareTheirRow) {
  auto a = getPropByPID(1005), b = getPropByPID(1005);
  // Each lookup makes a new item, so counts set on one don't leak into another, while the row
  // behind them is the same object.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->config, b->config);
  a->count = 3;
  EXPECT_EQ(b->count, 0);
  // A clone takes over the current count of 3 and then goes its own way.
  auto copy = a->clone();
  EXPECT_NE(copy, a);
  EXPECT_EQ(copy->config, a->config);
  EXPECT_EQ(copy->count, 3);
  copy->count = 1;
  EXPECT_EQ(a->count, 3);
}

TEST(PropConfig, RecoveryRowsAsGiven) {
  struct Case {
    int pid;
    const char* name;
    int pz;
    int kind;
    // Pairs of an amount and its weight; a weight of 10000 means the amount is certain.
    std::vector<std::pair<long long, int>> value;
  } cases[] = {
      {1001, "虎符", 3, DT.Writ, {{3, 10000}}},
      {1002, "高级虎符", 4, DT.Writ, {{10, 10000}}},
      {1003, "粮草包", 3, DT.Forage, {{15, 10000}}},
      {1004, "高级粮草包", 4, DT.Forage, {{50, 10000}}},
      {1005,
       "钱袋",
       3,
       DT.Money,
       {{2000, 2000},
        {2200, 1500},
        {2400, 1500},
        {2600, 1500},
        {2800, 1500},
        {3000, 1000},
        {4000, 700},
        {5000, 300}}},
      {1006, "咸肉粽子", 3, DT.Forage, {{5, 2500}, {10, 2500}, {15, 2500}, {20, 2500}}},
      {1007, "蛋黄粽子", 3, DT.Money, {{500, 2500}, {1000, 2500}, {1500, 2500}, {2000, 2500}}},
      {1008, "蜜枣粽子", 3, DT.Ingot, {{10, 2500}, {15, 2500}, {20, 2500}, {25, 2500}}},
      {1009, "初伏宝盒", 3, DT.Forage, {{5, 2500}, {10, 2500}, {15, 2500}, {20, 2500}}},
      {1010, "中伏宝盒", 3, DT.Money, {{500, 2500}, {1000, 2500}, {1500, 2500}, {2000, 2500}}},
      {1011, "三伏宝盒", 3, DT.Ingot, {{10, 2500}, {15, 2500}, {20, 2500}, {25, 2500}}},
  };
  // Categories count from 1 and the tables from 0, hence the - 1.
  ASSERT_EQ(PD()[PT.Recovery - 1].size(), 11u);
  for (const auto& c : cases) {
    auto prop = getPropByPID(c.pid);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->config->name, c.name);
    EXPECT_EQ(prop->config->pz, c.pz);
    EXPECT_EQ(prop->config->uselevel, 1);
    EXPECT_EQ(prop->config->prop, c.kind) << c.pid;
    EXPECT_EQ(prop->config->value, c.value) << c.pid;
    // Weights are parts of 10000. For 1005 they are 2000 + 4 * 1500 + 1000 + 700 + 300 = 10000; a
    // row with another total would no longer state its chances in these parts.
    int total = 0;
    for (const auto& [amount, weight] : prop->config->value) total += weight;
    EXPECT_EQ(total, 10000) << c.pid;
  }
}

TEST(PropConfig, FixedRowsOfFunctionalAndSet) {
  auto f = getPropByPID(8001);
  EXPECT_EQ(f->config->name, "-");
  EXPECT_EQ(f->config->pz, 1);
  EXPECT_EQ(f->config->uselevel, 1);
  EXPECT_EQ(PD()[PT.Functional - 1].size(), 1u);

  auto pack = getPropByPID(10001);
  EXPECT_EQ(pack->config->name, "银虎礼包");
  EXPECT_EQ(pack->config->pz, 3);
  EXPECT_EQ(pack->config->uselevel, 1);
  EXPECT_EQ(pack->config->money, 0);
  EXPECT_EQ(pack->config->ingot, 0);
  using Contents = std::vector<std::pair<int, int>>;
  EXPECT_EQ(pack->config->props, (Contents{{1001, 2}, {3001, 1}, {9001, 5}}));

  // Collected into a map so that the order of the items in the pack doesn't matter.
  std::map<int, long long> inside;
  for (const auto& p : getWhatPropInGift(10001)) inside[p->pid] = p->count;
  EXPECT_EQ(inside, (std::map<int, long long>{{1001, 2}, {3001, 1}, {9001, 5}}));
  // An existing item that is no pack and an id without any item both give an empty list.
  EXPECT_TRUE(getWhatPropInGift(1001).empty());
  EXPECT_TRUE(getWhatPropInGift(12345).empty());
}

TEST(PropConfig, CategoryTablesRunInIdOrder) {
  ASSERT_EQ(PD().size(), 10u);
  // An id follows from its place: table 4, row 273, both counted from 0, is 5 * 1000 + 273 + 1 =
  // 5274. A gap or a swapped row breaks this.
  for (std::size_t c = 0; c < PD().size(); ++c)
    for (std::size_t r = 0; r < PD()[c].size(); ++r)
      EXPECT_EQ(PD()[c][r].pid, static_cast<int>((c + 1) * 1000 + r + 1));
}

TEST(PropConfig, CanUseByCategory) {
  struct Case {
    int pid;
    bool canUse;
  } cases[] = {
      {1001, true},   // Recovery
      {2001, false},  // a tactic card is chosen before a battle, not used from the bag
      {3001, true},   // Lottery
      {4001, false},  // card item
      {5001, true},  {5274, true},  // fragments and scrolls
      {6001, false},                // Special
      {7001, true},                 // Filter
      {8001, false},                // Functional
      {9001, true},                 // Random
      {10001, true},                // Set
  };
  // One item for each category, with a second one for category 5, whose scrolls follow the same
  // rule as its fragments.
  for (const auto& c : cases) {
    auto prop = getPropByPID(c.pid);
    ASSERT_NE(prop, nullptr) << c.pid;
    EXPECT_EQ(prop->getCanUse(), c.canUse) << c.pid;
  }
}

TEST(PropConfig, CardItemAndScrollIds) {
  // This is a test of the number range alone: 4000 counts as a card id although no such item
  // exists.
  EXPECT_TRUE(isBingJiangType(4000));
  EXPECT_TRUE(isBingJiangType(4999));
  EXPECT_FALSE(isBingJiangType(3999));
  EXPECT_FALSE(isBingJiangType(5000));
  EXPECT_TRUE(isBingJiangType(Json("4035")));
  EXPECT_TRUE(isBingJiangType(Json(4035)));
  EXPECT_FALSE(isBingJiangType(Json("abc")));
  EXPECT_FALSE(isBingJiangType(Json()));

  // The scrolls are four neighbouring ids within the fragment category, so the ids on both sides
  // are tried.
  for (int pid : {5274, 5275, 5276, 5277}) EXPECT_TRUE(isCanjuan(pid)) << pid;
  for (int pid : {5273, 5278, 5001}) EXPECT_FALSE(isCanjuan(pid)) << pid;

  // 30 is still accepted and 31 is the first value refused.
  EXPECT_TRUE(canOpenQunying(30));
  EXPECT_FALSE(canOpenQunying(31));

  EXPECT_NE(getBJPropConfigByID(4035), nullptr);
  EXPECT_EQ(getBJPropConfigByID(4035)->pid, 4035);
  // 5001 is a real item but not in the card table, and 4998 is in the card range but has no row.
  // Both give null.
  EXPECT_EQ(getBJPropConfigByID(5001), nullptr);
  EXPECT_EQ(getBJPropConfigByID(4998), nullptr);
}

TEST(PropConfig, LotteryGroups) {
  // The two groups must not overlap, so each id is also tried against the other test.
  for (int pid : {UP.zhaoxian, UP.zhaoxian2, UP.zhaoxianjuan, UP.zhaoxianjuan2, UP.mingjiang}) {
    EXPECT_TRUE(isJiangLotteryItem(pid)) << pid;
    EXPECT_FALSE(isBingLotteryItem(pid)) << pid;
  }
  for (int pid : {UP.mubing, UP.mubing2, UP.mubingjuan, UP.mubingjuan2, UP.jingbing}) {
    EXPECT_TRUE(isBingLotteryItem(pid)) << pid;
    EXPECT_FALSE(isJiangLotteryItem(pid)) << pid;
  }
  // Guards against a named id whose row has been removed from the catalogue.
  for (const auto& [key, pid] : UP_TABLE) EXPECT_NE(getPropByPID(pid), nullptr) << key;
}

TEST(PropConfig, PicturesOfPlainItemsScrollsAndPacks) {
  auto hufu = getPropByPID(1001);
  EXPECT_EQ(hufu->getSmallIconFile(), "Image/Prop/Small/1001.png");
  EXPECT_EQ(hufu->getBigIconFile(), "Image/Prop/Big/1001.png");
  // No value here means that the item has no fragment picture or border at all, which differs from
  // the empty string of a fragment whose picture can't be found.
  EXPECT_EQ(hufu->getSPIconFile(), std::nullopt);
  EXPECT_EQ(hufu->getSuiPianBorder(), std::nullopt);

  auto scroll = getPropByPID(5276);
  EXPECT_EQ(scroll->getSmallIconFile(), "Image/Prop/Small/5276.png");
  EXPECT_EQ(scroll->getBigIconFile(), "Image/Prop/Big/5276.png");
  // The border is chosen by the quality in the scroll's row.
  EXPECT_EQ(scroll->getSuiPianBorder(), "j_back_" + std::to_string(scroll->config->pz) + ".png");

  // Every pack named with "礼包" shows the picture of 10004, whatever its id.
  for (int pid : {10001, 10004, 10005}) {
    auto pack = getPropByPID(pid);
    ASSERT_NE(pack->config->name.find("礼包"), std::string::npos);
    EXPECT_EQ(pack->getSmallIconFile(), "Image/Prop/Small/10004.png") << pid;
    EXPECT_EQ(pack->getBigIconFile(), "Image/Prop/Big/10004.png") << pid;
  }
}

TEST(PropConfig, NewbiePacksByLevel) {
  const auto& gifts = getAllNewbieGift();
  ASSERT_FALSE(gifts.empty());
  // at() throws for a missing level, so a lost level 5 pack fails the test.
  EXPECT_EQ(gifts.at(5), 10004);
  // The map is keyed by the level needed to open the pack, so that level must agree with the
  // pack's own row.
  for (const auto& [level, pid] : gifts) {
    auto pack = getPropByPID(pid);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->ptype, PT.Set);
    EXPECT_EQ(pack->config->uselevel, level);
    EXPECT_NE(pack->config->name.find("新手礼包"), std::string::npos);
  }
}

TEST(PropConfig, ListsByIdsSkipUnknownIds) {
  // The unknown 99999 is dropped together with its count of 7, and 3001 must still get 5. Pairing
  // the counts after dropping ids would give it 7.
  auto list = getPropsByPIDsAndCounts(std::vector<long long>{1001, 99999, 3001},
                                      std::vector<long long>{2, 7, 5});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->pid, 1001);
  EXPECT_EQ(list[0]->count, 2);
  EXPECT_EQ(list[1]->pid, 3001);
  EXPECT_EQ(list[1]->count, 5);

  // Ids may be numbers or numeric strings. There are fewer counts than ids here, and the id
  // without a count is 0, which names no item anyway.
  auto fromJson =
      getPropsByPIDsAndCounts(Json::parse("[6001, \"7001\", 0]"), Json::parse("[1, 3]"));
  ASSERT_EQ(fromJson.size(), 2u);
  EXPECT_EQ(fromJson[1]->pid, 7001);
  EXPECT_EQ(fromJson[1]->count, 3);
  // Null in place of both lists gives an empty result.
  EXPECT_TRUE(getPropsByPIDsAndCounts(Json(), Json()).empty());

  auto plain = getPropsByPIDs({1002, 0, 1003});
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[1]->pid, 1003);
}

TEST(PropConfig, WhereToGetHints) {
  struct Case {
    int pid;
    std::optional<std::string> hint;
  } cases[] = {
      {6001, "商城购买、签到领取"},
      {6002, "商城购买、任务、活动产出"},
      {3011, "商城购买、任务、活动产出"},
      {7001, "商城购买、任务、活动产出"},
      {3004, "商城购买、兵临城下产出！"},
      {3002, "活跃度奖励、活动产出！"},
      {5274, "兵临城下产出！"},
      {3003, "商城购买、任意关卡概率掉落！"},
      {1003, "商城购买、任意关卡概率掉落！"},
      {1007, "端午节活动关卡产出"},
      {1001, std::nullopt},
      {1006, std::nullopt},
  };
  // Items without a known source give no value, not an empty text.
  for (const auto& c : cases) EXPECT_EQ(getPropFrom(*getPropByPID(c.pid)), c.hint) << c.pid;
}

TEST(PropConfig, FrozenEnumTables) {
  EXPECT_EQ(PT.Set, 10);
  EXPECT_EQ(DT["Ingot"], 6);
  EXPECT_EQ(prop_config::CN["Jiang"], 40);
  EXPECT_EQ(prop_config::CN.Bing, 40);
  EXPECT_THROW(PT["Nothing"], common_tools::FrozenTableError);
  // The table is const, so the cast is needed to reach set at all; the refusal tested is the one
  // made at run time for an unknown name.
  EXPECT_THROW(const_cast<common_tools::FrozenMap<int>&>(
                   static_cast<const common_tools::FrozenMap<int>&>(PS))
                   .set("Broken", 2),
               common_tools::FrozenTableError);
}

}  // namespace

namespace {

// Reads the abbreviation from the catalogue so that the expected paths follow the data. An unknown
// type throws here and fails the test.
std::string jiangAbbr(int jtype) {
  return game_config::getJiangConfigByType(jtype)->sAbbr;
}

TEST(PropConfigCards, GeneralCardItemShowsTheGeneralsSmallPictureInBothSizes) {
  auto item = getPropByPID(4035);
  ASSERT_NE(item, nullptr);
  // A jtype of 0 would mean that the row names no general, and the test would then check nothing
  // useful.
  int jtype = item->config->jtype;
  ASSERT_NE(jtype, 0);
  std::string small = "Image/Jiang/" + jiangAbbr(jtype) + "_1.png";
  EXPECT_EQ(item->getSmallIconFile(), small);
  EXPECT_EQ(item->getBigIconFile(), small);
}

TEST(PropConfigCards, SoldierCardItemShowsItsLevelOneCard) {
  // Points into the catalogue's own table, so it is valid only while that table stays loaded.
  const PropRow* row = nullptr;
  // Soldiers and generals share this table, and a btype other than 0 marks a soldier row. The
  // first one found is enough.
  for (const auto& r : PD()[PT.BingJiang - 1])
    if (r.btype != 0) {
      row = &r;
      break;
    }
  ASSERT_NE(row, nullptr);
  auto item = getPropByPID(row->pid);
  // The file name is the kind's abbreviation followed by the colour. Unlike a general's card, the
  // small and big pictures differ, with endings _1 and _2.
  std::string stem = "Image/Bing/" + game_config::BABBR[row->btype] + std::to_string(row->color);
  EXPECT_EQ(item->getSmallIconFile(), stem + "_1.png");
  EXPECT_EQ(item->getBigIconFile(), stem + "_2.png");
}

TEST(PropConfigCards, FragmentShowsTheBattleIconOfItsGeneral) {
  auto fragment = getPropByPID(5044);
  ASSERT_NE(fragment->config->target, 0);
  // The path goes from the fragment to its target, a card item, and from that row to the general.
  // The icon has no _1 ending, unlike the card item's picture.
  int jtype = getBJPropConfigByID(fragment->config->target)->jtype;
  std::string icon = "Image/Jiang/" + jiangAbbr(jtype) + ".png";
  EXPECT_EQ(fragment->getSPIconFile(), icon);
  EXPECT_EQ(fragment->getSmallIconFile(), icon);
  EXPECT_EQ(fragment->getBigIconFile(), icon);
  EXPECT_EQ(fragment->getSuiPianBorder(),
            "j_back_" + std::to_string(fragment->config->pz) + ".png");
}

TEST(PropConfigCards, ChangeToBJMakesALevelOneCard) {
  const PropRow* soldier = nullptr;
  // Three stars are asked for so that the check on the made card can't pass on a default of 0.
  for (const auto& r : PD()[PT.BingJiang - 1])
    if (r.btype != 0 && r.numstar == 3) {
      soldier = &r;
      break;
    }
  ASSERT_NE(soldier, nullptr);
  // The cast gives null if the item turned into the other kind of card, which the assertion then
  // reports.
  auto bing =
      std::dynamic_pointer_cast<game_config::CBingData>(getPropByPID(soldier->pid)->changeToBJ());
  ASSERT_NE(bing, nullptr);
  EXPECT_EQ(bing->getPinZhi(), 3);
  EXPECT_EQ(bing->getLevel(), 1);
  EXPECT_EQ(bing->num("exp"), 0);
  EXPECT_EQ(bing->oType, soldier->btype);
  EXPECT_EQ(bing->getColor(), soldier->color);
  // A card made from an item has no id entry in its user data.
  EXPECT_FALSE(bing->userData->contains("id"));

  auto item = getPropByPID(4035);
  auto jiang = std::dynamic_pointer_cast<game_config::CJiangData>(item->changeToBJ());
  ASSERT_NE(jiang, nullptr);
  EXPECT_EQ(jiang->oType, item->config->jtype);
  // The general starts with 0 stars, whereas the soldier above takes the stars of its row.
  EXPECT_EQ(jiang->getPinZhi(), 0);
  EXPECT_EQ(jiang->getLevel(), 1);
  EXPECT_EQ(jiang->getColor(), item->config->color);

  // An item that stands for no card gives null.
  EXPECT_EQ(getPropByPID(1001)->changeToBJ(), nullptr);
}

// Rules the shipped rows do not exercise, on a small catalogue of our own.
class PropConfigFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each odd row serves one test: card 4001 names a general that doesn't exist, fragment 5001
    // has target 0, and pack 10002 lists an unknown item 77777. Only 10002 has a gift name, which
    // sets its picture apart from that of 10001. The empty tables are listed because a missing one
    // is a loading error.
    Json doc = Json::parse(R"({
      "PRecovery": [{"pid": 1001, "name": "虎符", "pz": 3, "uselevel": 1, "prop": 2,
                     "value": [[3, 10000]]}],
      "PStrategy": [], "PLottery": [],
      "PBingJiang": [{"pid": 4001, "name": "卡", "pz": 1, "uselevel": 1, "jtype": 99999,
                      "color": 2}],
      "PMaterial": [{"pid": 5001, "name": "无主碎片", "pz": 2, "uselevel": 1, "count": 10,
                     "target": 0}],
      "PSpecial": [], "PFilter": [], "PFunctional": [], "PRandom": [],
      "PSet": [{"pid": 10001, "name": "宝箱", "pz": 3, "uselevel": 1, "props": []},
               {"pid": 10002, "name": "新手礼包", "pz": 3, "uselevel": 7,
                "props": {"1001": 2, "77777": 1}}]
    })");
    prop_config::testing::loadFrom(catalog_loader::CatalogFile("fixture.json", doc));
  }
  // Later tests read the same global tables and expect the shipped rows.
  void TearDown() override { prop_config::testing::restore(); }
};

TEST_F(PropConfigFixture, FragmentWithoutTargetDrawsNothing) {
  auto fragment = getPropByPID(5001);
  // A fragment does have a picture slot, so the answer is an empty string and not the missing
  // value a plain item gives.
  EXPECT_EQ(fragment->getSPIconFile(), "");
  EXPECT_EQ(fragment->getSmallIconFile(), "");
}

TEST_F(PropConfigFixture, PackNotNamedAsAGiftShowsItsOwnPicture) {
  EXPECT_EQ(getPropByPID(10001)->getSmallIconFile(), "Image/Prop/Small/10001.png");
  EXPECT_EQ(getPropByPID(10002)->getBigIconFile(), "Image/Prop/Big/10004.png");
  // Only the pack named as a newbie gift is listed, under its uselevel of 7.
  EXPECT_EQ(getAllNewbieGift(), (std::map<int, int>{{7, 10002}}));
  // An unknown item inside a pack is left out, not a hole.
  auto inside = getWhatPropInGift(10002);
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside[0]->pid, 1001);
}

TEST_F(PropConfigFixture, CardItemOfAnUnknownGeneralHasNoCard) {
  // The row exists, so there is an item, but its general can't be found. The result is null and an
  // empty picture path, although looking up that general's row directly would throw.
  EXPECT_EQ(getPropByPID(4001)->changeToBJ(), nullptr);
  EXPECT_EQ(getPropByPID(4001)->getSmallIconFile(), "");
  // The tactic table is empty here, so even its first id has no item.
  EXPECT_EQ(getPropByPID(2001), nullptr);
}

TEST(PropConfigLoading, BrokenRowsAreErrorsNamingTheRow) {
  struct Case {
    const char* doc;
    // The field the error must name. In the last case it is the missing table itself.
    const char* field;
  } cases[] = {
      // a gap in the ids
      {R"({"PRecovery": [{"pid": 1002, "name": "x", "pz": 1, "uselevel": 1, "prop": 2,
                          "value": [[1, 1]]}]})",
       "pid"},
      {R"({"PRecovery": [{"pid": 1001, "name": "x", "pz": 9, "uselevel": 1, "prop": 2,
                          "value": [[1, 1]]}]})",
       "pz"},
      {R"({"PRecovery": [{"pid": 1001, "name": "x", "pz": 1, "uselevel": 1, "prop": "Gold",
                          "value": [[1, 1]]}]})",
       "prop"},
      {R"({"PRecovery": []})", "PStrategy"},
  };
  for (const auto& c : cases) {
    Json doc = Json::parse(c.doc);
    // Adds the tables a case leaves out as empty lists, so that its one intended mistake is the
    // only one. The table a case expects to be reported missing is not added: for the last case
    // PStrategy stays absent.
    for (const char* t : {"PStrategy", "PLottery", "PBingJiang", "PMaterial", "PSpecial", "PFilter",
                          "PFunctional", "PRandom", "PSet"})
      if (std::string(c.field) != t && !doc.contains(t)) doc[t] = Json::array();
    try {
      prop_config::testing::loadFrom(catalog_loader::CatalogFile("bad.json", doc));
      // Reached only if the broken catalogue loads; the document is printed to show which case it
      // was.
      ADD_FAILURE() << c.doc;
    } catch (const catalog_loader::CatalogError& e) {
      EXPECT_EQ(e.file(), "bad.json");
      EXPECT_EQ(e.field(), c.field) << e.what();
    }
  }
  // This test has no fixture to put the shipped tables back, so it does so itself after the last
  // case.
  prop_config::testing::restore();
}

}  // namespace
