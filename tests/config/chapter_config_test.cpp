/*
 * Tests the campaign: the chapter list, the way from a stage id to its chapter, the stages of each
 * chapter, and the line-ups a stage builds from its soldier and general rows. Some tests read the
 * shipped campaign and compare exact values. Others swap in a campaign through
 * chapter_config::testing, either a fresh copy of the shipped one or a tiny made-up one with empty
 * slots, unknown drops and broken rows. The swap changes data that all tests share, so restore
 * follows it.
 */
#include "config/chapter_config.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using common_tools::Json;
using namespace chapter_config;

namespace {

TEST(ChapterConfig, NineChaptersBuiltOnce) {
  const auto& chapters = getChapters();
  ASSERT_EQ(chapters.size(), 9u);
  // The same list object has to come back, not an equal copy.
  EXPECT_EQ(&getChapters(), &chapters);
  const char* names[] = {"黄巾之乱", "讨伐董卓", "江夏之战", "兖州之战", "宛城之战",
                         "易京之战", "官渡之战", "新野之战", "赤壁之战"};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(chapters[i]->sName, names[i]);
    EXPECT_EQ(chapters[i]->nIndex, i + 1);
    // Ids start at 1 and the list at 0. The lookup gives the very chapter object that the list
    // holds.
    EXPECT_EQ(getChapterByID(i + 1), chapters[i]);
  }
  // 0 and 10 lie just outside the nine chapters and give null, not an error.
  EXPECT_EQ(getChapterByID(0), nullptr);
  EXPECT_EQ(getChapterByID(10), nullptr);
  EXPECT_EQ(chapters[2]->getBackFile(), "Image/Chapter/3.png");
  EXPECT_EQ(chapters[2]->getBackFileLock(), "Image/Chapter/3_1.png");
  EXPECT_EQ(chapters[2]->getChapterBackGroundNormal(), "Image/Chapter/lbn_3.jpg");
  EXPECT_EQ(chapters[2]->getChapterBackGroundHard(), "Image/Chapter/lbh_3.jpg");
}

TEST(ChapterConfig, ChapterOfAStageId) {
  int last = getBarriersCount();
  ASSERT_GT(last, 0);
  // Ids before the first stage give 0 and ids past the last one give the last chapter. Text is
  // read as a number, and text that is none, such as "abc", counts as 0.
  EXPECT_EQ(getChapterIDByBarrierID(0), 0);
  EXPECT_EQ(getChapterIDByBarrierID(-4), 0);
  EXPECT_EQ(getChapterIDByBarrierID(Json("1")), getNormalBarrierByID(1)->nChapter);
  EXPECT_EQ(getChapterIDByBarrierID(Json(1)), 1);
  EXPECT_EQ(getChapterIDByBarrierID(last), getNormalBarrierByID(last)->nChapter);
  EXPECT_EQ(getChapterIDByBarrierID(last + 1), CHAPTER_COUNT);
  EXPECT_EQ(getChapterIDByBarrierID(Json("abc")), 0);
  // Far past the last stage, even where no whole number of the machine holds it.
  EXPECT_EQ(getChapterIDByBarrierID(Json(1e300)), CHAPTER_COUNT);
  EXPECT_EQ(getChapterIDByBarrierID(Json(-1e300)), 0);
  // Stage lookups take whole ids only.
  for (Json id : {Json(1e300), Json(1.5), Json("1.5"), Json(), Json(0)})
    EXPECT_EQ(getNormalBarrierByID(id), nullptr) << id.dump();
  EXPECT_EQ(getNormalBarrierByID(Json("2")), getNormalBarrierByID(2));
  // Walks through every valid id, as the checks above touch only the ends of the range.
  for (int id = 1; id <= last; ++id)
    EXPECT_EQ(getChapterIDByBarrierID(id), getNormalBarrierByID(id)->nChapter) << id;
}

TEST(ChapterConfig, StageListsAreSharedAndKept) {
  auto chapter1 = getChapterByID(1);
  const auto* normal = getNormalBarriers(chapter1.get());
  ASSERT_NE(normal, nullptr);
  ASSERT_FALSE(normal->empty());
  // The list of a chapter is kept, so asking again gives the same address. A null chapter gives
  // null.
  EXPECT_EQ(getNormalBarriers(chapter1.get()), normal);
  EXPECT_EQ(getNormalBarriers(nullptr), nullptr);
  int previous = 0;
  for (const auto& b : *normal) {
    EXPECT_EQ(b->nChapter, 1);
    // Starting from 0, this asks for ids above 0 in strictly rising order, so a repeat within the
    // chapter fails as well.
    EXPECT_GT(b->nIndex, previous);
    previous = b->nIndex;
    EXPECT_FALSE(b->bIsJingYing);
    EXPECT_EQ(getNormalBarrierByID(b->nIndex), b);
  }
  // A field set through one way shows through every other way to the stage.
  (*normal)[0]->screenData["stars"] = 3;
  // List and lookup lead to one stage object, so what is stored in it reaches everyone who holds
  // that stage.
  EXPECT_EQ(getNormalBarrierByID(1)->screenData["stars"], 3);

  const auto* elite = getJingYingBarriers(chapter1.get());
  ASSERT_NE(elite, nullptr);
  for (const auto& b : *elite) EXPECT_TRUE(b->bIsJingYing);

  // Every stage of every chapter is listed exactly once.
  std::set<int> seen;
  // insert reports false for an id seen before, which would mean a stage listed twice. The count
  // after the loop catches the opposite, a stage listed in no chapter.
  for (const auto& ch : getChapters())
    for (const auto& b : *getNormalBarriers(ch.get())) EXPECT_TRUE(seen.insert(b->nIndex).second);
  EXPECT_EQ(static_cast<int>(seen.size()), getBarriersCount());
}

TEST(ChapterConfig, FirstEliteStageAsGiven) {
  auto b = getJingYingBarrierByID(Json("1"));
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->bIsJingYing);
  EXPECT_EQ(b->nIndex, 1);
  EXPECT_EQ(b->nChapter, 1);
  EXPECT_EQ(b->name, "第1关");
  EXPECT_EQ(b->dMorale, 12);
  EXPECT_EQ(b->dInForage, 5);
  EXPECT_EQ(b->dInLevel, 1);
  EXPECT_EQ(b->dOutMoney, 400);
  EXPECT_EQ(b->dOutExp, 120);
  EXPECT_FALSE(b->bIsBoss);
  EXPECT_EQ(b->nMainJiang, 1);
  EXPECT_EQ(b->dOutProp, (std::vector<int>{5001, 5044, 9002, 9003, 9004, 9005}));
  std::vector<int> dropped;
  // getOutProps turns the ids into items and must keep their order.
  for (const auto& p : b->getOutProps()) dropped.push_back(p->pid);
  EXPECT_EQ(dropped, (std::vector<int>{5001, 5044, 9002, 9003, 9004, 9005}));
  // 0 and one past the count are the nearest ids without an elite stage; both give null.
  EXPECT_EQ(getJingYingBarrierByID(0), nullptr);
  EXPECT_EQ(getJingYingBarrierByID(getJingYingBarriersCount() + 1), nullptr);
}

TEST(ChapterConfig, FirstNormalStagesLineUp) {
  struct Soldier {
    int btype, level, number;
    // std::multiset needs an order. Comparing all three fields keeps apart soldiers that differ
    // only in level or number.
    bool operator<(const Soldier& o) const {
      return std::tie(btype, level, number) < std::tie(o.btype, o.level, o.number);
    }
    // Comparing two multisets uses equality of their elements, not the order above.
    bool operator==(const Soldier&) const = default;
  };
  // Four White soldiers a stage, one at a markedly lower level.
  std::vector<std::vector<Soldier>> stages = {
      {{2, 1, 1}, {1, 6, 3}, {3, 6, 3}, {5, 6, 3}},
      {{2, 2, 4}, {1, 9, 4}, {3, 9, 4}, {4, 9, 4}},
      {{1, 3, 4}, {2, 11, 4}, {3, 11, 4}, {5, 11, 4}},
  };
  for (int id = 1; id <= 3; ++id) {
    auto b = getNormalBarrierByID(id);
    b->fetchBingsAndJiangs();
    auto bings = b->getUsingBings();
    ASSERT_TRUE(bings);
    ASSERT_EQ(bings->size(), 4u);
    // As multisets the order within a stage doesn't matter, but a soldier expected twice must also
    // be there twice.
    std::multiset<Soldier> got, want(stages[id - 1].begin(), stages[id - 1].end());
    for (std::size_t i = 0; i < 4; ++i) {
      const auto& card = (*bings)[i];
      // The `number` of a soldier row comes back through getPinZhi.
      got.insert({card->oType, card->getLevel(), card->getPinZhi()});
      EXPECT_EQ(card->getColor(), game_config::CLR.White);
      // Cards are made over the static rows themselves.
      EXPECT_EQ(card->userData, b->soldierRows()[(id - 1) * 4 + i]);
    }
    EXPECT_TRUE(got == want) << "stage " << id;
  }
}

TEST(ChapterConfig, ArmyDataBeforeAndAfterAFetch) {
  // A fresh stage of a copy of the campaign, so earlier tests' fetches don't show.
  chapter_config::testing::loadFrom(catalog_loader::CatalogFile("chapters.json"));
  auto b = getNormalBarrierByID(1);
  // Neither line-up exists until fetchBingsAndJiangs has run, while the main general can be asked
  // for before that.
  EXPECT_FALSE(b->getUsingBings());
  EXPECT_FALSE(b->getUsingJiangs());
  auto before1 = b->getMainJiang(), before2 = b->getMainJiang();
  ASSERT_NE(before1, nullptr);
  EXPECT_NE(before1, before2);  // not kept before a fetch
  EXPECT_EQ(b->getMorale(), b->dMorale);

  b->fetchBingsAndJiangs();
  auto jiangs = *b->getUsingJiangs();
  ASSERT_EQ(jiangs.size(), 4u);
  auto main = b->getMainJiang();
  // `nMainJiang` counts slots from 1, the list from 0.
  EXPECT_EQ(main, jiangs[b->nMainJiang - 1]);
  b->fetchBingsAndJiangs();
  // Each fetch builds new generals, so after the second one the list no longer holds the general
  // that getMainJiang goes on returning. Code that compares the two by pointer must not expect a
  // match here.
  EXPECT_NE((*b->getUsingJiangs())[b->nMainJiang - 1], main);
  EXPECT_EQ(b->getMainJiang(), main);  // kept after later fetches

  auto [general, chapter] = b->getNames();
  EXPECT_EQ(general, main->getName());
  EXPECT_EQ(chapter, "黄巾之乱");
  auto [image, anim] = b->getBattleBackFile();
  EXPECT_EQ(image, "Image/Chapter/bb_1.jpg");
  EXPECT_EQ(b->getYuanJiang(), nullptr);
  EXPECT_EQ(b->getBingFa(), nullptr);

  // A clone is a stage too, and changing its morale leaves the row alone.
  auto copy = b->clone();
  copy->dMorale = 1;
  EXPECT_EQ(copy->getMorale(), 1);
  // The clone got 1, so the row would show 1 as well if both shared the field.
  EXPECT_NE(b->dMorale, 1);
  chapter_config::testing::restore();
}

Json smallCampaign() {
  // Stage 1 names item 1001 twice and also 8002, which is no item, for the drop tests; stage 2
  // names no drops. The main general of stage 1 is slot 3, behind the empty slot 2.
  Json doc = Json::parse(R"({
    "CN": ["一", "二", "三", "四", "五", "六", "七", "八", "九"],
    "CNB": [
      {"nIndex": 1, "nChapter": 1, "dMorale": 8, "dInForage": 3, "dOutMoney": 1, "dOutExp": 40,
       "dOutProp": [1001, 8002, 1001], "nMainJiang": 3},
      {"nIndex": 2, "nChapter": 2, "dMorale": 8, "dInForage": 3, "dOutMoney": 1, "dOutExp": 40,
       "nMainJiang": 1}
    ],
    "CJB": [
      {"nIndex": 1, "nChapter": 2, "dMorale": 8, "dInForage": 3, "dOutMoney": 1, "dOutExp": 40,
       "dOutProp": [1001], "nMainJiang": 1}
    ],
    "NBB": [], "NBJ": [], "JBB": [], "JBJ": []
  })");
  Json soldier = {{"level", 1}, {"number", 1}, {"btype", 1}, {"color", 1}};
  Json general = {{"jtype", 1}, {"star", 0}, {"color", 1}, {"level", 1}};
  // A stage needs four rows, so the two normal stages take eight and the single elite stage four.
  for (int i = 0; i < 8; ++i) doc["NBB"].push_back(soldier);
  // The elite soldiers stand at level 9, so an elite line-up is told from a normal one.
  Json eliteSoldier = soldier;
  eliteSoldier["level"] = 9;
  for (int i = 0; i < 4; ++i) doc["JBB"].push_back(eliteSoldier);
  // Stage 1: slot 2 is empty.
  doc["NBJ"] = Json::array({general, Json::object(), general, general, general, Json::object(),
                            Json::object(), Json::object()});
  // Slot 1 is the only one filled, and the elite stage's `nMainJiang` points to it.
  doc["JBJ"] = Json::array({general, Json::object(), Json::object(), Json::object()});
  return doc;
}

class SmallCampaign : public ::testing::Test {
 protected:
  void SetUp() override {
    chapter_config::testing::loadFrom(catalog_loader::CatalogFile("small.json", smallCampaign()));
  }
  // gtest runs this after a failed test too, so the small campaign doesn't reach the tests that
  // follow.
  void TearDown() override { chapter_config::testing::restore(); }
};

TEST_F(SmallCampaign, EmptyGeneralSlotIsAHoleNotTheEnd) {
  auto b = getNormalBarrierByID(1);
  b->fetchBingsAndJiangs();
  auto jiangs = *b->getUsingJiangs();
  ASSERT_EQ(jiangs.size(), 4u);
  EXPECT_NE(jiangs[0], nullptr);
  EXPECT_EQ(jiangs[1], nullptr);
  EXPECT_NE(jiangs[2], nullptr);
  EXPECT_NE(jiangs[3], nullptr);
  // Slot 3 is index 2. If the hole were closed up, the fourth general would move to that index and
  // the stage would get the wrong leader.
  EXPECT_EQ(b->getMainJiang(), jiangs[2]);
}

TEST_F(SmallCampaign, AnEliteStageFightsTheEliteLineUpHoweverReached) {
  // Straight from the list of all elite stages, before any lookup marked it.
  auto b = CJB()[0];
  EXPECT_TRUE(b->bIsJingYing);
  b->fetchBingsAndJiangs();
  auto bings = b->getUsingBings();
  ASSERT_TRUE(bings);
  // Level 9 stands only in the elite rows; level 1 would mean that the stage was given the normal
  // line-up.
  for (const auto& card : *bings) EXPECT_EQ(card->getLevel(), 9);
  // The first normal stage also has id 1, and marking the elite one must not mark it.
  EXPECT_FALSE(CNB()[0]->bIsJingYing);
}

TEST_F(SmallCampaign, DropsAndDropLookups) {
  // An id naming no item is left out of the drops.
  std::vector<int> dropped;
  for (const auto& p : getNormalBarrierByID(1)->getOutProps()) dropped.push_back(p->pid);
  // 1001 is named twice and stays twice, while 8002 falls out without an error.
  EXPECT_EQ(dropped, (std::vector<int>{1001, 1001}));
  EXPECT_TRUE(getNormalBarrierByID(2)->getOutProps().empty());

  // The first list holds normal stage ids, the second elite ones. The 1 in both stands for two
  // different stages.
  auto [normal, elite] = getPropDropBIDs(1001);
  EXPECT_EQ(normal, std::vector<int>{1});  // each stage once
  EXPECT_EQ(elite, std::vector<int>{1});
  auto [none1, none2] = getPropDropBIDs(7001);
  EXPECT_TRUE(none1.empty());
  EXPECT_TRUE(none2.empty());
}

TEST_F(SmallCampaign, ChaptersWithoutStagesListNothing) {
  const auto* list = getNormalBarriers(getChapterByID(5).get());
  // A chapter without stages gives an empty list; null is the answer for a null chapter.
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->empty());
  // Only stages 1 and 2 exist, so 3 is past the end. It gives the last chapter of the game, not
  // chapter 2 where the last stage lies.
  EXPECT_EQ(getChapterIDByBarrierID(3), CHAPTER_COUNT);
  EXPECT_EQ(getChapterIDByBarrierID(2), 2);
}

TEST(ChapterConfigLoading, BrokenCampaignsNameTheFault) {
  // Each case makes one break in a sound campaign and names the field to blame. Taking out one
  // soldier row, for example, leaves seven where two stages need eight.
  struct Case {
    const char* what;
    std::function<void(Json&)> breakIt;
    const char* field;
  } cases[] = {
      {"a missing soldier row", [](Json& d) { d["NBB"].erase(0); }, "NBB"},
      {"a stage id out of order", [](Json& d) { d["CNB"][1]["nIndex"] = 5; }, "nIndex"},
      {"an unknown general", [](Json& d) { d["NBJ"][0]["jtype"] = 99999; }, "jtype"},
      {"a main general in an empty slot", [](Json& d) { d["CNB"][0]["nMainJiang"] = 2; },
       "nMainJiang"},
      {"a soldier kind out of range", [](Json& d) { d["JBB"][0]["btype"] = 9; }, "btype"},
  };
  for (const auto& c : cases) {
    // A fresh document for each case, so the break of one can't cause the error of the next.
    Json doc = smallCampaign();
    c.breakIt(doc);
    try {
      chapter_config::testing::loadFrom(catalog_loader::CatalogFile("bad.json", doc));
      ADD_FAILURE() << c.what;
    } catch (const catalog_loader::CatalogError& e) {
      EXPECT_EQ(e.field(), c.field) << c.what << ": " << e.what();
    }
  }
  chapter_config::testing::restore();
}

}  // namespace
