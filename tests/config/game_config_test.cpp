/*
 * Checks the game's constant tables and the catalogue of generals, first as shipped and then on
 * small catalogues written for one test. The tables are global and some can be changed at run
 * time, so a test that alters one puts the old value back before it ends. The tests on their own
 * rows write jiangs.json into the fixture's private folder and then call load, and the fixture
 * unloads the result afterwards. Per-star values sit in flat lists addressed by a place computed
 * from type and stars, and many expectations follow from that formula.
 */
#include "config/game_config.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "config/data_dir_fixture.h"

using common_tools::FrozenTableError;
using common_tools::Json;
namespace gc = game_config;

namespace {

TEST(Vocabulary, CardEnumsHaveTheirValues) {
  EXPECT_EQ(gc::BJT.bing, 1);
  EXPECT_EQ(gc::BJT.jiang, 2);
  EXPECT_EQ(gc::MAX_LV, 100);
  EXPECT_EQ(gc::MAX_NUMSTAR, 5);
  // Brackets and member access are two ways to the same constants; brackets take the name or
  // number at run time and can therefore fail on a missing one.
  EXPECT_EQ(gc::CLR["Orange"], 5);
  EXPECT_EQ(gc::CLRS[4], "p");
  EXPECT_EQ(gc::BS.Going2Die, 4);
  EXPECT_EQ(gc::BS["Dead"], 6);
  EXPECT_EQ(gc::BT["WuShi"], 6);
  EXPECT_EQ(gc::BABBRU[3], "QB");
  EXPECT_EQ(gc::JS.Colding, 13);
  EXPECT_EQ(gc::ML.AddNew, 3);
  EXPECT_EQ(gc::MA.DirectAdd, 2);
  EXPECT_EQ(gc::M2.SamePosition, 1);
  EXPECT_EQ(gc::MS.size(), 44u);
  EXPECT_EQ(gc::MT.size(), 49u);
  EXPECT_EQ(gc::MB.size(), 14u);
  EXPECT_EQ(gc::MS["JIANG_OtherLife"], "12_3");
  EXPECT_EQ(gc::MS.ROWCOL_Range, "3_4");
  EXPECT_EQ(gc::MT.SAvoidAttack, "1_10");
  EXPECT_EQ(gc::MT.AClearZengYiAll_AChangeLifeSRA, "5_3_2");
  EXPECT_EQ(gc::MB["IsAvoidAttack"], "__avoidAttack");
  // Codes are unique, so the debug console can print names back.
  std::set<std::string> ms, mt;
  // A set drops duplicates, so its size equals the table's only if no two names share a code.
  for (const auto& [name, code] : gc::MS) ms.insert(code);
  for (const auto& [name, code] : gc::MT) mt.insert(code);
  EXPECT_EQ(ms.size(), 44u);
  EXPECT_EQ(mt.size(), 49u);
  for (const auto& code : ms) EXPECT_NE(code.substr(0, 2), "4_");
}

// Frozen tables throw for an unknown key on reading and on writing alike, so a misspelt name can't
// quietly add an entry or read as zero.
TEST(Vocabulary, FrozenTablesRefuseMissingNames) {
  EXPECT_THROW(gc::CLR["Pink"], FrozenTableError);
  EXPECT_THROW(gc::MS["COL_Middle"], FrozenTableError);
  EXPECT_THROW(gc::BName[31], FrozenTableError);
  EXPECT_THROW(gc::BF.get("TopBingDepth"), FrozenTableError);
  EXPECT_THROW(gc::ARMY.set("nLayers", 2), FrozenTableError);
  EXPECT_THROW(gc::EESwitches.get("Sparkles"), FrozenTableError);
  // Not frozen: a missing key gives nothing.
  EXPECT_EQ(gc::BJT.find("card"), nullptr);
  EXPECT_EQ(gc::BABBRS.find(7), nullptr);
  EXPECT_EQ(gc::BFS["TBW_1_1"], std::nullopt);
}

TEST(Vocabulary, AttackKindsAndNames) {
  for (int k : {gc::BT.BuBing, gc::BT.QiBing, gc::BT.YaoShi})
    EXPECT_EQ(gc::getBAttackTypeByBID(k), gc::BA.Rush);
  for (int k : {gc::BT.GongBing, gc::BT.FaShi, gc::BT.WuShi})
    EXPECT_EQ(gc::getBAttackTypeByBID(k), gc::BA.Long);
  EXPECT_EQ(gc::BName.size(), 30u);
  // Names lie in one run of 30, five colours per kind: kind 6, colour 5 is (6 - 1) * 5 + 5 = 30,
  // the last entry.
  EXPECT_EQ(gc::BName[(6 - 1) * 5 + 5], "太平术士");
  EXPECT_EQ(gc::getBingName(1, 1, 5), "短弓兵·甲");
  EXPECT_EQ(gc::getBingName(4, 5, 2), "度厄真人·丁");
  // A colour outside 1-5 would otherwise land on a neighbouring kind's unit.
  struct Bad {
    int btype, color, number;
  };
  // Kind 1 with colour 6 would compute place 6, which belongs to kind 2, and kind 2 with colour 0
  // would compute 5, which belongs to kind 1. Both places exist, so the arguments themselves have
  // to be checked, not just the resulting place. The first case has a good kind and colour but a
  // number that is too high.
  for (const Bad& b : {Bad{1, 1, 6}, Bad{1, 6, 1}, Bad{2, 0, 1}, Bad{7, 1, 1}, Bad{0, 5, 1}}) {
    SCOPED_TRACE(std::to_string(b.btype) + "/" + std::to_string(b.color) + "/" +
                 std::to_string(b.number));
    EXPECT_THROW(gc::getBingName(b.btype, b.color, b.number), FrozenTableError);
  }
}

TEST(Vocabulary, DescriptionsCoverEveryUnitAndWhiteOnesNameTheBasicUnit) {
  const auto& desc = gc::BDesc();
  ASSERT_EQ(desc.size(), 30u);
  for (int kind = 1; kind <= 6; ++kind) {
    // Colour 1 is the first of each kind's five entries: 1, 6, 11 and so on up to 26.
    const std::string& white = desc[(kind - 1) * 5 + 1];
    EXPECT_NE(white.find("基础兵种"), std::string::npos) << white;
    EXPECT_NE(white.find("主要的作战兵种之一"), std::string::npos) << white;
  }
}

TEST(Vocabulary, BattleConstantsAndLayout) {
  EXPECT_EQ(gc::ARMY.nRowCount, 4);
  EXPECT_EQ(gc::ARMY.nColCount, 7);
  EXPECT_EQ(gc::ARMY.get("tRowAttackGap"), 0.14);
  EXPECT_EQ(gc::BF.TopJiangBackX, 360);
  EXPECT_EQ(gc::BF.HuiHeTipX, 360);
  EXPECT_EQ(gc::BF.get("TopMoraleX"), 358);
  EXPECT_EQ(gc::BF.get("BottomMoraleX"), 355);
  EXPECT_EQ(gc::BF.get("BingBackOffsetY"), -23);
  EXPECT_EQ(gc::BF.DetailFont, "Font/ow.fnt");
  EXPECT_EQ(gc::BFS.size(), 52u);
  EXPECT_EQ(gc::BFS["BBH_3_5"], 60);
  // Values may be tuned at run time.
  gc::BF.set("TopBingY", 805);
  EXPECT_EQ(gc::BF.TopBingY, 805);
  // Other tests share this layout, so the value is put back from the separate entry that keeps the
  // starting position.
  gc::BF.TopBingY = gc::BF.OriginalTopBingY;
}

TEST(Vocabulary, MarchModeMovesTheCityDefenceCounters) {
  // applySwitches writes into the global layout, so a whole copy is taken first and assigned back
  // at the end. The switch is global too and is turned off separately.
  gc::BattleLayout saved = gc::BF;
  gc::applySwitches();
  EXPECT_EQ(gc::BF.BlcxTurnCountY, 695);
  gc::EESwitches.BLCXMarchMode = true;
  gc::applySwitches();
  EXPECT_EQ(gc::BF.BlcxTurnCountY, 1225);
  EXPECT_EQ(gc::BF.BlcxKillCountY, 1225);
  gc::EESwitches.BLCXMarchMode = false;
  gc::BF = saved;
}

// --- The shipped catalogue ---------------------------------------------------------

TEST(ShippedCatalogue, PoolsHoldTheTypesUpTo259OfEachKind) {
  // The expected pools are rebuilt from the rows themselves, so the test holds for any shipped
  // catalogue; types above the bound are left out.
  std::map<int, std::vector<int>> expected;
  for (const auto& [jtype, row] : gc::Jiangs())
    if (jtype <= gc::kJiangPoolBound) expected[row->oBType].push_back(jtype);
  for (int kind = 1; kind <= 6; ++kind) EXPECT_EQ(gc::jiangPool(kind), expected[kind]);
  // Kinds outside 1 to 6 give an empty pool and no exception.
  EXPECT_TRUE(gc::jiangPool(0).empty());
  EXPECT_TRUE(gc::jiangPool(7).empty());
}

TEST(ShippedCatalogue, LastingRoundsFollowTheirPattern) {
  // Each general's value repeats over its six stars; 0 unless listed.
  const std::map<int, double> lasting{{6, 1},  {7, 1},  {8, 1},  {9, 3},  {10, 3},
                                      {11, 1}, {12, 1}, {13, 2}, {14, 2}, {40, 4}};
  for (const auto& [jtype, row] : gc::Jiangs()) {
    // The listed pattern is only claimed for types up to 111; later ones are skipped.
    if (jtype > 111) continue;
    auto it = lasting.find(jtype);
    double want = it == lasting.end() ? 0 : it->second;
    for (int s = 0; s <= 5; ++s)
      EXPECT_EQ(gc::starAt(gc::JLastRound(), gc::starIndex(jtype, s)).number(), want)
          << "type " << jtype << " star " << s;
  }
}

TEST(ShippedCatalogue, LookupsOfMissingTypes) {
  // One more than the number of rows, which is a missing type as long as types run from 1 without
  // gaps.
  int missing = static_cast<int>(gc::Jiangs().size()) + 1;
  EXPECT_THROW(gc::getJiangConfigByType(missing), FrozenTableError);
  // The picture lookup answers an unknown type with an empty string, where the row lookup throws.
  EXPECT_EQ(gc::getJiangIconByType(missing), "");
  EXPECT_EQ(gc::getJiangIconByType(1),
            "Image/Jiang/" + gc::getJiangConfigByType(1)->sAbbr + ".png");
  EXPECT_EQ(gc::randomGetJiangByBType(0), std::nullopt);
  EXPECT_EQ(gc::randomGetJiangByBType(7), std::nullopt);
  EXPECT_THROW(gc::randomGetJiangByBType1(missing), FrozenTableError);
}

// Two lookups of one type return the same object, so a change through one handle shows up
// everywhere. That is why the saved scope has to be written back.
TEST(ShippedCatalogue, RowsAreShared) {
  auto a = gc::getJiangConfigByType(2);
  auto b = gc::getJiangConfigByType(2);
  EXPECT_EQ(a.get(), b.get());
  std::string saved = a->oScopeType;
  a->oScopeType = gc::MS["All"];
  EXPECT_EQ(gc::Jiangs()[2]->oScopeType, "0_1");
  a->oScopeType = saved;
}

TEST(StarValues, ReadAsWholeNumbersWithoutOverflow) {
  struct Case {
    gc::StarValue value;
    int expected;
  };
  // Fractions are cut toward zero, a list gives its first number, and no value gives 0. Numbers
  // outside the range of int also give 0: -3e9 lies below the lowest int, about -2.1e9, and
  // converting it directly would be undefined.
  const Case cases[] = {
      {gc::StarValue(2.9), 2},
      {gc::StarValue(-2.9), -2},
      {gc::StarValue(std::vector<double>{7, 8}), 7},
      {gc::StarValue(), 0},
      {gc::StarValue(1e300), 0},
      {gc::StarValue(-3e9), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.toJson().dump());
    EXPECT_EQ(c.value.integer(), c.expected);
  }
}

// --- Catalogues of our own ---------------------------------------------------------

Json jiangRow(int jtype, int kind, double seed) {
  // Repeats one value for the six star counts, 0 to 5, where a test doesn't care about the stars.
  auto six = [](Json v) { return Json::array({v, v, v, v, v, v}); };
  Json stars = Json::array();
  // Each number tells where it came from: seed 3 with 2 stars gives 302, so a wrong place shows up
  // as a wrong type or star count.
  for (int s = 0; s <= 5; ++s) stars.push_back(seed * 100 + s);
  return Json{{"jtype", jtype},
              {"sName", "将" + std::to_string(jtype)},
              {"oBType", kind},
              {"sAbbr", "j" + std::to_string(jtype)},
              {"sSkill", "技"},
              {"sDesc", "<SkillArg1>"},
              {"sSName", "s"},
              {"sSAbbr", "a"},
              {"oScopeType", "0_1"},
              {"oSkillType", "2_2"},
              {"oSkillLast", 1},
              {"oSkillAdd", 1},
              {"bIs2Self", false},
              {"JLastRound", stars},
              {"JColdRound", stars},
              {"JLifeConsume", stars},
              {"JScopeArg1", six(Json::array({1, 2}))},
              {"JScopeArg2", six("NULL")},
              {"JSkillArg1", stars},
              {"JSkillArg2", six(-7)}};
}

class OwnCatalogue : public DataDirFixture {};

TEST_F(OwnCatalogue, PoolsStopAt259AndDrawUniformly) {
  // Types up to 259 take kinds 1 to 6 in turn, so type 255 gets (255 - 1) % 6 + 1 = 3. It is the
  // last cavalry type within the bound, and 260 to 262 must not follow it into the pool.
  Json rows = Json::array();
  // 262 types cycling through the kinds; 260-262 lead cavalry too.
  for (int t = 1; t <= 262; ++t) rows.push_back(jiangRow(t, t >= 260 ? 3 : (t - 1) % 6 + 1, t));
  write("jiangs.json", Json{{"rows", rows}});
  gc::load();
  ASSERT_EQ(gc::Jiangs().size(), 262u);
  std::set<int> seen;
  for (int kind = 1; kind <= 6; ++kind) {
    const auto& pool = gc::jiangPool(kind);
    for (std::size_t i = 0; i < pool.size(); ++i) {
      EXPECT_LE(pool[i], 259);
      EXPECT_EQ(gc::Jiangs()[pool[i]]->oBType, kind);
      if (i > 0) {
        EXPECT_LT(pool[i - 1], pool[i]);
      }
      seen.insert(pool[i]);
    }
  }
  // Together with the bound checked above, 259 distinct types mean that every type from 1 to 259
  // landed in some pool.
  EXPECT_EQ(seen.size(), 259u);
  EXPECT_EQ(gc::jiangPool(3).back(), 255);

  // A fixed seed makes the draws repeatable. Pool 3 holds 43 types (3, 9, up to 255), so 4000
  // draws give each about 93, and a type that never turns up points to a faulty draw.
  common_tools::randomSeed(42);
  std::map<int, int> drawn;
  for (int i = 0; i < 4000; ++i) ++drawn[*gc::randomGetJiangByBType(3)];
  for (const auto& [t, n] : drawn) {
    EXPECT_LE(t, 259);
    EXPECT_GT(n, 0);
  }
  EXPECT_EQ(drawn.size(), gc::jiangPool(3).size());
  // By the kind a given general leads, 262 included.
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(gc::Jiangs()[*gc::randomGetJiangByBType1(262)]->oBType, 3);
}

TEST_F(OwnCatalogue, AnEmptyPoolDrawsNothing) {
  // Both generals are of kind 2, which leaves pool 5 empty.
  write("jiangs.json", Json{{"rows", Json::array({jiangRow(1, 2, 1), jiangRow(2, 2, 2)})}});
  gc::load();
  EXPECT_EQ(gc::randomGetJiangByBType(5), std::nullopt);
  EXPECT_TRUE(gc::randomGetJiangByBType(2).has_value());
}

TEST_F(OwnCatalogue, StarValuesSitAtTheirPlaces) {
  Json rows = Json::array();
  for (int t = 1; t <= 4; ++t) rows.push_back(jiangRow(t, 1, t));
  write("jiangs.json", Json{{"rows", rows}});
  gc::load();
  ASSERT_EQ(gc::JSkillArg1().size(), 24u);
  for (int t = 1; t <= 4; ++t) {
    for (int s = 0; s <= 5; ++s) {
      // Places count from 1: type 3 with 2 stars is (3 - 1) * 6 + 2 + 1 = 15.
      int place = (t - 1) * 6 + s + 1;
      EXPECT_EQ(gc::starIndex(t, s), place);
      EXPECT_EQ(gc::starAt(gc::JSkillArg1(), place).number(), t * 100 + s);
    }
  }
  // 0 stars of type t at 6t - 5, 5 stars at 6t.
  EXPECT_EQ(gc::starAt(gc::JColdRound(), 6 * 3 - 5).number(), 300);
  EXPECT_EQ(gc::starAt(gc::JColdRound(), 6 * 3).number(), 305);
  // Four types of six values fill places 1 to 24, so 25 and 0 are the nearest places outside.
  EXPECT_THROW(gc::starAt(gc::JColdRound(), 25), FrozenTableError);
  EXPECT_THROW(gc::starAt(gc::JColdRound(), 0), FrozenTableError);

  // The card takes its values from place 15, which holds 302. The row's "NULL" scope argument
  // reads as no value, and the description has its placeholder replaced by the skill argument.
  auto j =
      gc::CJiangData::newInstance1(Json{{"jtype", 3}, {"star", 2}, {"color", 1}, {"level", 1}});
  EXPECT_EQ(j->rdSkillArg1.number(), 302);
  EXPECT_EQ(j->rdScopeArg1.list(), (std::vector<double>{1, 2}));
  EXPECT_TRUE(j->rdScopeArg2.isNull());
  EXPECT_EQ(j->rdSkillArg2.number(), -7);
  EXPECT_EQ(j->getDescription(), "302");
}

TEST_F(OwnCatalogue, ColourListsAreOptional) {
  Json rows = Json::array({jiangRow(1, 1, 1), jiangRow(2, 2, 2), jiangRow(3, 3, 3)});
  write("jiangs.json", Json{{"rows", rows}});
  gc::load();
  // Without a JColor entry the rows still load and each colour has an empty list.
  EXPECT_TRUE(gc::getJiangsByColor(1).empty());
  // Drops the rows loaded above so that the next load starts from the rewritten file.
  gc::unload();
  write("jiangs.json",
        Json{{"rows", rows},
             {"JColor", Json::array({{1, 3}, {2}, Json::array(), Json::array(), Json::array()})}});
  gc::load();
  EXPECT_EQ(gc::getJiangsByColor(1), (std::vector<int>{1, 3}));
  EXPECT_EQ(gc::getJiangsByColor(2), (std::vector<int>{2}));
  EXPECT_TRUE(gc::getJiangsByColor(6).empty());
}

}  // namespace
