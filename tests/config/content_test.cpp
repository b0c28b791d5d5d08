// The shipped game content, loaded through the game's own loaders and checked as
// a whole: the general catalogue and its star tables, the campaign line-ups, the
// item references of every catalogue, the animation data the game plays and the
// image sizes of every picture the path builders can produce for the content.
// The data files come from tools/content/generate.py; a failure here names the
// row to fix in its tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/card_data.h"
#include "config/catalog_loader.h"
#include "config/chapter_config.h"
#include "config/game_config.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "config/task_config.h"
#include "engine/armature.h"
#include "engine/file_utils.h"

namespace {

using common_tools::Json;
using game_config::CBingData;
using game_config::CJiangData;
using game_config::StarValue;

// Generals 1 to this number must each have a colour and are counted in the rarity checks. The
// catalogue may hold rows above it, which those counts leave out.
constexpr int kPoolBound = 259;
// Up to this jtype the lasting rounds are compared with kFixedLastRounds; higher ones are free to
// choose their own.
constexpr int kPatternBound = 111;

// Maps a jtype to the value JLastRound must hold for it. A jtype that isn't listed must have 0:
// general 9 needs 3, general 5 needs 0.
const std::map<int, int> kFixedLastRounds{{6, 1},  {7, 1},  {8, 1},  {9, 3},  {10, 3},
                                          {11, 1}, {12, 1}, {13, 2}, {14, 2}, {40, 4}};

std::vector<game_config::JiangRowPtr> allRows() {
  std::vector<game_config::JiangRowPtr> rows;
  for (const auto& [jtype, row] : game_config::Jiangs()) rows.push_back(row);
  return rows;
}

// Turns a general and a star count from 0 to 5 into one index of a flat table. The result is a
// reference, so the table has to outlive it.
const StarValue& star(const game_config::StarTable& table, int jtype, int s) {
  return game_config::starAt(table, game_config::starIndex(jtype, s));
}

// The tables are keyed by name while rows store the value, hence a search through the values
// instead of a lookup.
bool isCode(const common_tools::FrozenMap<std::string>& table, const std::string& code) {
  for (const auto& [name, value] : table)
    if (value == code) return true;
  return false;
}

// Builds a general's card at level 1 with no experience, so that checks differ only in type,
// colour and stars.
std::shared_ptr<CJiangData> general(int jtype, int color, int s = 0) {
  return CJiangData::newInstance1(
      Json{{"jtype", jtype}, {"color", color}, {"star", s}, {"level", 1}, {"exp", 0}});
}

// The grade travels under the key "number", the same key the campaign rows use for their soldiers.
std::shared_ptr<CBingData> soldier(int btype, int color, int grade) {
  return CBingData::newInstance1(
      Json{{"btype", btype}, {"color", color}, {"number", grade}, {"level", 1}, {"exp", 0}});
}

// --- generals ------------------------------------------------------------------------

TEST(ContentGenerals, CatalogueHoldsThePoolAndValidCodes) {
  auto rows = allRows();
  // A lower bound and not an exact count, so generals may be added past the pool without touching
  // this test.
  ASSERT_GE(rows.size(), static_cast<std::size_t>(kPoolBound));
  std::set<std::string> names;
  for (const auto& r : rows) {
    SCOPED_TRACE("jtype " + std::to_string(r->jtype) + " " + r->sName);
    EXPECT_TRUE(isCode(game_config::MS, r->oScopeType));
    EXPECT_TRUE(isCode(game_config::MT, r->oSkillType));
    EXPECT_GE(r->oBType, 1);
    EXPECT_LE(r->oBType, 6);
    EXPECT_TRUE(r->oSkillLast >= 1 && r->oSkillLast <= 3);
    EXPECT_TRUE(r->oSkillAdd >= 1 && r->oSkillAdd <= 2);
    // The phase type is constrained only for two-phase generals; for the others its value isn't
    // looked at.
    if (r->bIs2Phase) {
      EXPECT_EQ(r->o2PhaseType, 1);
    }
    const auto& jbs = res_config::JBS;
    // An empty name is allowed and means there is nothing to look up; a name that is given must be
    // one of the listed movements.
    if (!r->sJBS.empty()) {
      EXPECT_NE(std::find(jbs.begin(), jbs.end(), r->sJBS), jbs.end());
    }
    const auto& bsa = res_config::BSA;
    if (!r->sBSA.empty()) {
      EXPECT_NE(std::find(bsa.begin(), bsa.end(), r->sBSA), bsa.end());
    }
    EXPECT_FALSE(r->sSkill.empty());
    EXPECT_FALSE(r->sDesc.empty());
    EXPECT_TRUE(names.insert(r->sName).second) << "name used twice";
  }
}

// Placeholders of a description, as the card fills them.
std::vector<std::string> placeholders(const std::string& text) {
  // Collects the text between each '<' and the next '>'. In "a<ScopeArg1>b" the marks stand at 1
  // and 11, so 9 characters are taken from position 2. A '<' that is never closed ends the scan.
  std::vector<std::string> out;
  for (std::size_t i = text.find('<'); i != std::string::npos; i = text.find('<', i + 1)) {
    auto end = text.find('>', i);
    if (end == std::string::npos) break;
    out.push_back(text.substr(i + 1, end - i - 1));
  }
  return out;
}

TEST(ContentGenerals, DescriptionsNameOnlyNumbersTheSkillHas) {
  const std::map<std::string, const game_config::StarTable*> tables{
      {"ScopeArg1", &game_config::JScopeArg1()},
      {"ScopeArg2", &game_config::JScopeArg2()},
      {"SkillArg1", &game_config::JSkillArg1()},
      {"SkillArg2", &game_config::JSkillArg2()}};
  for (const auto& r : allRows()) {
    for (const auto& name : placeholders(r->sDesc)) {
      // These two have no star table to look in. The check on the finished card text below still
      // covers them.
      if (name == "PlusLife" || name == "PlusAttack") continue;
      auto it = tables.find(name);
      // Has to be an ASSERT: the loop below dereferences the iterator, which an unknown name would
      // leave at the end of the map.
      ASSERT_NE(it, tables.end()) << r->jtype << " names <" << name << ">";
      for (int s = 0; s <= 5; ++s)
        EXPECT_TRUE(star(*it->second, r->jtype, s).isNumber())
            << r->jtype << " <" << name << "> at star " << s;
    }
    // Every card shows its text without a placeholder left.
    auto text = general(r->jtype, 3, 5)->getDescription();
    EXPECT_EQ(text.find('<'), std::string::npos) << r->jtype << ": " << text;
  }
}

// Gives arguments of different shapes one comparable size. Signs are dropped because damage is
// stored as a negative number, so going from -100 to -120 counts as growth. A list adds up its
// parts, [-10, 5] giving 15, and a null counts as 0.
double magnitude(const StarValue& v) {
  if (v.isNumber()) return std::fabs(v.number());
  if (v.isList()) {
    double m = 0;
    for (double x : v.list()) m += std::fabs(x);
    return m;
  }
  return 0;
}

TEST(ContentGenerals, StarTablesAreCompleteAndGrowWithTheStars) {
  auto rows = allRows();
  const game_config::StarTable* all[] = {&game_config::JLastRound(),   &game_config::JColdRound(),
                                         &game_config::JLifeConsume(), &game_config::JScopeArg1(),
                                         &game_config::JScopeArg2(),   &game_config::JSkillArg1(),
                                         &game_config::JSkillArg2()};
  // Six entries per general, one for each star count from 0 to 5. With a different size the index
  // computed by star() could not cover every general, so the test stops here.
  for (const auto* t : all) ASSERT_EQ(t->size(), rows.size() * 6);
  for (const auto& r : rows) {
    const int t = r->jtype;
    SCOPED_TRACE("jtype " + std::to_string(t) + " " + r->sName);
    // The star 0 value is the reference: lasting rounds must be the same at every star count,
    // unlike the other tables, which may improve.
    const int last = star(game_config::JLastRound(), t, 0).integer();
    bool better = false;
    for (int s = 0; s <= 5; ++s) {
      EXPECT_EQ(star(game_config::JLastRound(), t, s).integer(), last) << "star " << s;
      EXPECT_GE(star(game_config::JColdRound(), t, s).number(), 1);
      EXPECT_GE(star(game_config::JLifeConsume(), t, s).number(), 1);
      // Star 0 has no lower star to compare with; going on would ask the tables for star -1.
      if (s == 0) continue;
      auto prev = [&](const game_config::StarTable& tb) { return star(tb, t, s - 1); };
      auto cur = [&](const game_config::StarTable& tb) { return star(tb, t, s); };
      // Cooldown and life cost are prices, so they may stay equal or fall with a star, while the
      // arguments below may stay equal or grow.
      EXPECT_LE(cur(game_config::JColdRound()).number(), prev(game_config::JColdRound()).number());
      EXPECT_LE(cur(game_config::JLifeConsume()).number(),
                prev(game_config::JLifeConsume()).number());
      for (const auto* tb : {&game_config::JScopeArg1(), &game_config::JScopeArg2(),
                             &game_config::JSkillArg1(), &game_config::JSkillArg2()}) {
        // An argument is either present at all six star counts or at none. Without this check a
        // null turning into a number would pass as growth, since magnitude() reads null as 0.
        EXPECT_EQ(cur(*tb).isNull(), prev(*tb).isNull()) << "an argument appears at star " << s;
        // The 1e-9 margin absorbs floating-point noise in both directions: a tiny dip isn't
        // reported as shrinking, and a tiny rise on the next line isn't taken for an improvement.
        EXPECT_GE(magnitude(cur(*tb)) + 1e-9, magnitude(prev(*tb))) << "shrinks at star " << s;
        if (magnitude(cur(*tb)) > magnitude(prev(*tb)) + 1e-9) better = true;
      }
      // A cheaper or quicker skill counts as an improvement too, so a general whose arguments stay
      // flat can still pass the check after the loop.
      if (cur(game_config::JColdRound()).number() < prev(game_config::JColdRound()).number() ||
          cur(game_config::JLifeConsume()).number() < prev(game_config::JLifeConsume()).number())
        better = true;
    }
    EXPECT_TRUE(better) << "five stars are no better than none";
    if (t <= kPatternBound) {
      auto fixed = kFixedLastRounds.find(t);
      EXPECT_EQ(last, fixed == kFixedLastRounds.end() ? 0 : fixed->second);
    }
    // An enemy-directed lasting effect must outlast the use to be felt.
    if (last == 1 && !r->bIs2Self) {
      // Skill codes that may not be combined with a single lasting round on the enemy. The same
      // codes are accepted for skills aimed at the own side or with another number of rounds.
      static const std::set<std::string> kSoldierSideOnly{"1_2_1", "1_3_3", "1_4_1", "1_4_2",
                                                          "1_10"};
      EXPECT_EQ(kSoldierSideOnly.count(r->oSkillType), 0u) << r->oSkillType;
    }
  }
}

TEST(ContentGenerals, EveryKindHasGeneralsOfEveryColourAndBetterOnesAreRarer) {
  std::map<std::pair<int, int>, int> cells;
  std::map<int, int> byColor;
  std::set<int> seen;
  for (int c = 1; c <= 5; ++c) {
    for (int jtype : game_config::getJiangsByColor(c)) {
      // The set is filled before the pool bound is applied, so generals beyond the pool are also
      // checked for having a single colour.
      EXPECT_TRUE(seen.insert(jtype).second) << jtype << " has two colours";
      if (jtype > kPoolBound) continue;
      ++cells[{game_config::getJiangConfigByType(jtype)->oBType, c}];
      ++byColor[c];
    }
  }
  for (int t = 1; t <= kPoolBound; ++t) EXPECT_EQ(seen.count(t), 1u) << t << " has no colour";
  for (int kind = 1; kind <= 6; ++kind) {
    EXPECT_GE(game_config::jiangPool(kind).size(), 30u) << "kind " << kind;
    // The subscript creates a zero for a pair that never occurred, so an empty cell fails the
    // comparison. The extra parentheses keep the macro from splitting its argument at the comma
    // inside the braces.
    for (int c = 1; c <= 5; ++c) EXPECT_GT((cells[{kind, c}]), 0) << kind << "/" << c;
  }
  // Strictly fewer at every step: if colour 1 has 80 generals, colour 2 may have 79 at most, and
  // equal counts fail.
  for (int c = 2; c <= 5; ++c) EXPECT_LT(byColor[c], byColor[c - 1]) << "colour " << c;
}

TEST(ContentGenerals, TutorialGeneralsDoWhatTheTutorialSays) {
  using game_config::MS;
  using game_config::MT;
  // 1: two random own columns turn into archers; 18: the own front row does.
  for (auto [jtype, scope] : {std::pair{1, MS.COL_Random}, std::pair{18, MS.ROW_Specific}}) {
    // Both generals share skill type, side and resulting soldier kind; only the scope differs,
    // which is why it is the value paired with the jtype.
    auto r = game_config::getJiangConfigByType(jtype);
    EXPECT_EQ(r->oSkillType, MT.STransBingAttackSRA) << jtype;
    EXPECT_EQ(r->oScopeType, scope) << jtype;
    EXPECT_TRUE(r->bIs2Self) << jtype;
    EXPECT_EQ(star(game_config::JSkillArg1(), jtype, 0).integer(), game_config::BT.GongBing);
  }
  EXPECT_EQ(star(game_config::JScopeArg1(), 1, 0).integer(), 2);
  EXPECT_EQ(star(game_config::JScopeArg1(), 18, 0).integer(), 4);
  // 6: the enemy's middle three columns; 12: its weakest row.
  auto six = game_config::getJiangConfigByType(6);
  EXPECT_EQ(six->oScopeType, MS.COL_Center);
  EXPECT_EQ(star(game_config::JScopeArg1(), 6, 0).integer(), 3);
  auto twelve = game_config::getJiangConfigByType(12);
  EXPECT_EQ(twelve->oScopeType, MS.ROW_AverageLife);
  // Only the sign of this argument is fixed, so its size can be tuned without breaking the test.
  EXPECT_LT(star(game_config::JScopeArg1(), 12, 0).number(), 0);
  for (auto r : {six, twelve}) {
    EXPECT_FALSE(r->bIs2Self);
    // Damage is a negative change of life, so a value of zero or above would mean that the skill
    // doesn't hurt.
    EXPECT_LT(star(game_config::JSkillArg1(), r->jtype, 0).number(), 0) << "no damage";
  }
}

// --- items ---------------------------------------------------------------------------

// Every item id a data file names: lists under the reference fields, keys of
// pack contents, shop rows.
void collectIds(const Json& j, const std::string& field, std::set<long long>& out) {
  // Fields whose integers are item ids. The field name is handed down through arrays, so in
  // {"propIDs": [5019]} the number 5019 is still judged under "propIDs", while the same number
  // under another key is passed over.
  static const std::set<std::string> kLists{"propIDs", "dOutProp", "SNormal", "SPoint"};
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      // Here the ids are the object's keys and therefore text. stoll throws on a key that doesn't
      // start with a number, which fails the test instead of skipping the entry. The values under
      // those keys aren't searched.
      if (it.key() == "props" && it.value().is_object()) {
        for (auto p = it.value().begin(); p != it.value().end(); ++p)
          out.insert(std::stoll(p.key()));
      } else if (it.key() == "SMysteriousProps" && it.value().is_array()) {
        // rows [pid, price, unit] or {"pid": ...}
        for (const auto& e : it.value()) {
          // at() throws when a row lacks its id, so a malformed shop row can't go unnoticed.
          const Json& pid = e.is_array() ? e.at(0) : e.at("pid");
          out.insert(pid.get<long long>());
        }
      } else {
        collectIds(it.value(), it.key(), out);
      }
    }
  } else if (j.is_array()) {
    for (const auto& e : j) collectIds(e, field, out);
  } else if (j.is_number_integer() && kLists.count(field)) {
    // The set merges repeated ids, so an item named by several files is looked up once.
    out.insert(j.get<long long>());
  }
}

TEST(ContentItems, EveryReferencedItemHasARow) {
  std::set<long long> ids;
  for (const char* file :
       {"props.json", "shops.json", "shop_point.json", "shop_myst.json", "vip.json", "gifts.json",
        "chapters.json", "main_tasks.json", "daily_tasks.json", "sign_props.json"}) {
    collectIds(catalog_loader::loadFile(file), "", ids);
  }
  // Ids that screens, activities and the tutorial name in code.
  for (long long pid :
       {1001, 1002, 1003, 1004, 2001, 3001, 3002, 3003, 3004, 3010,  3011,  4001,  4035,
        4047, 4308, 5001, 5044, 5273, 5274, 5275, 5276, 5277, 6001,  6002,  6003,  6004,
        6005, 6006, 6007, 6008, 6009, 7001, 8001, 9001, 9005, 10001, 10004, 10023, 10060})
    ids.insert(pid);
  // Adds the ids 10031 to 10040, one for each VIP level from 1 to 10.
  for (int vip = 1; vip <= 10; ++vip) ids.insert(10030 + vip);
  // Guards against a hollow pass: if the field names in the data changed, collectIds would find
  // little and the loop below would have almost nothing to check.
  ASSERT_GT(ids.size(), 200u);  // the reference lists were found
  for (long long pid : ids) EXPECT_NE(prop_config::getPropByPID(pid), nullptr) << pid;
}

// The new-player tutorial's cards: the six soldiers granted with its save of 5 are Green (a lord
// of level 1 deploys them) and stand for the first formation's kinds, so its step 5 swaps every
// slot and step 6 then finds Green soldiers only; the card of step 11 raises the gift general's
// stars (general 18, Blue); the first main-line task's fragments compose a general leading
// BuBing, whom step 9 deploys in slot 2; general 47's fragments still compose general 47.
TEST(ContentItems, TheTutorialsCardsAreWhatItsStepsNeed) {
  // Item id and the soldier kind its card must have. Kind 1 occurs twice, so the six cards yield
  // five distinct kinds.
  const std::vector<std::pair<int, int>> soldiers = {{4340, 1}, {4365, 2}, {4390, 3},
                                                     {4415, 5}, {4440, 6}, {4465, 1}};
  std::set<int> kinds;
  for (auto [pid, kind] : soldiers) {
    // The cast yields null when the item turns into something other than a soldier card, and the
    // ASSERT then stops before the card is used.
    auto card = std::dynamic_pointer_cast<game_config::CBingData>(
        prop_config::getPropByPID(pid)->changeToBJ());
    ASSERT_TRUE(card) << pid;
    EXPECT_EQ(card->getColor(), game_config::CLR.Green) << pid;
    EXPECT_EQ(card->whole("btype"), kind) << pid;
    EXPECT_EQ(card->getUseLv(), 1) << pid;
    kinds.insert(kind);
  }
  // Only the kinds standing in the first formation are required here; kind 6 is among the cards
  // but no slot needs it.
  for (int kind : {1, 2, 3, 5}) EXPECT_EQ(kinds.count(kind), 1u) << kind;

  // This local name hides the helper function star() for the rest of the test.
  auto star = std::dynamic_pointer_cast<game_config::CJiangData>(
      prop_config::getPropByPID(4047)->changeToBJ());
  ASSERT_TRUE(star);
  EXPECT_EQ(star->oType, 18);
  EXPECT_EQ(star->getColor(), game_config::CLR.Blue);

  ASSERT_FALSE(task_config::MBarrierTasks().empty());
  const auto* task = &task_config::MBarrierTasks().front();
  ASSERT_EQ(task->propIDs.size(), 1u);
  // The chain runs from the task's reward id to the fragment item, then through the fragment's
  // target to the card it composes, and from there to the general's row.
  const auto* fragment = prop_config::getPropByPID(task->propIDs[0])->config;
  auto composed = prop_config::getBJPropConfigByID(fragment->target);
  ASSERT_NE(composed, nullptr);
  EXPECT_EQ(game_config::getJiangConfigByType(composed->jtype)->oBType, game_config::BT.BuBing);
  EXPECT_EQ(composed->color, game_config::CLR.Green);
  ASSERT_TRUE(task->propCounts);
  // The reward has to equal the number of fragments one composition takes, so finishing the first
  // task is enough to build the general.
  EXPECT_EQ((*task->propCounts)[0], fragment->count);

  auto moved = prop_config::getBJPropConfigByID(prop_config::getPropByPID(5047)->config->target);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->jtype, 47);
}

TEST(ContentItems, CardItemsFragmentsAndTacticsResolve) {
  // One table per item type. Types count from 1 and the tables from 0, hence the "- 1" wherever a
  // type picks its table.
  const auto& pd = prop_config::PD();
  // Item texts are shown as they stand.
  for (const auto& table : pd)
    for (const auto& row : table) EXPECT_EQ(row.desc.find('<'), std::string::npos) << row.pid;
  for (const auto& row : pd[prop_config::PT.BingJiang - 1]) {
    auto item = prop_config::getPropByPID(row.pid);
    EXPECT_NE(item->changeToBJ(), nullptr) << row.pid;
  }
  // Generals that fragments can build. A second fragment for the same general fails on insertion,
  // and a general without one fails in the count afterwards. That count runs to 273, past
  // kPoolBound, so generals outside the colour pool need a fragment as well.
  std::set<int> built;
  for (const auto& row : pd[prop_config::PT.Material - 1]) {
    // These items share the Material table but are left out, because their target isn't checked as
    // a card.
    if (prop_config::isCanjuan(row.pid)) continue;
    auto card = prop_config::getBJPropConfigByID(row.target);
    ASSERT_NE(card, nullptr) << row.pid;
    ASSERT_NE(card->jtype, 0) << row.pid << " composes a soldier card";
    // A fragment shows the colour of the card it composes, so the two values have to agree.
    EXPECT_EQ(card->color, row.pz) << row.pid;
    EXPECT_TRUE(built.insert(card->jtype).second) << row.pid;
  }
  // a fragment for every general a fragment may build
  for (int t = 1; t <= 273; ++t) EXPECT_EQ(built.count(t), 1u) << t;
  for (const auto& row : pd[prop_config::PT.Strategy - 1])
    EXPECT_NO_THROW(game_config::getJiangConfigByType(row.jtype)) << row.pid;
  // The level-5 new-player pack is the one the level-up pop-up opens.
  auto pack = prop_config::getPropByPID(10004);
  EXPECT_NE(pack->config->name.find("新手礼包"), std::string::npos);
  EXPECT_EQ(pack->config->uselevel, 5);
  // The gift table is keyed by level; at() throws if level 5 has no pack.
  EXPECT_EQ(prop_config::getAllNewbieGift().at(5), 10004);
  // The names the where-to-get hints match.
  for (auto [pid, name] : std::vector<std::pair<int, std::string>>{{6001, "守城令"},
                                                                   {6002, "讨伐令"},
                                                                   {3011, "名将令"},
                                                                   {3010, "精兵令"},
                                                                   {7001, "双倍经验石"},
                                                                   {3004, "高级募兵令"},
                                                                   {3002, "高级招贤令"},
                                                                   {5274, "募兵残卷"},
                                                                   {3003, "募兵令"},
                                                                   {1003, "粮草包"},
                                                                   {9002, "铜雀宝箱"},
                                                                   {9003, "银虎宝箱"},
                                                                   {9004, "金凤宝箱"},
                                                                   {9005, "玉龙宝箱"},
                                                                   {1007, "蛋黄粽子"},
                                                                   {1008, "蜜枣粽子"}})
    EXPECT_EQ(prop_config::getPropByPID(pid)->config->name, name) << pid;
}

// --- campaign ------------------------------------------------------------------------

struct Stage {
  Json row;
  // Four entries each, in slot order. A general's entry may be empty, a soldier's may not.
  std::vector<Json> bings, jiangs;
  double strength = 0;
};

std::vector<Stage> stages(const catalog_loader::CatalogFile& file, const char* list,
                          const char* bings, const char* jiangs) {
  const Json& doc = file.doc();
  std::vector<Stage> out;
  for (std::size_t i = 0; i < doc[list].size(); ++i) {
    Stage st;
    st.row = doc[list][i];
    for (std::size_t k = 0; k < 4; ++k) {
      // Soldiers and generals lie in flat lists with four entries per stage: stage 3 has i = 2 and
      // takes entries 8 to 11. at() throws if a list is too short for its stages.
      st.bings.push_back(doc[bings].at(i * 4 + k));
      st.jiangs.push_back(doc[jiangs].at(i * 4 + k));
    }
    out.push_back(st);
  }
  return out;
}

void checkRoad(const std::vector<Stage>& road, const char* what) {
  // Strength of the last non-boss stage and of the last stage of either sort. Two values are kept
  // so that an ordinary stage may be weaker than the boss just before it.
  double ordinary = 0, any = 0;
  for (std::size_t i = 0; i < road.size(); ++i) {
    const Stage& st = road[i];
    SCOPED_TRACE(std::string(what) + " stage " + std::to_string(i + 1));
    // Stage numbers start at 1 and follow the order of the list without gaps.
    EXPECT_EQ(st.row["nIndex"].get<int>(), static_cast<int>(i + 1));
    double strength = 0;
    for (const auto& b : st.bings) {
      int level = b["level"].get<int>();
      EXPECT_TRUE(level >= 1 && level <= game_config::MAX_LV);
      auto card = CBingData::newInstance1(b);  // a kind, colour or grade outside the tables throws
      strength += card->getPower();
    }
    int main = st.row["nMainJiang"].get<int>();
    // The slot counts from 1 and is used as an index on the next line, so a bad value has to stop
    // the check. The ASSERT leaves only this function; the calling test goes on with its next
    // road.
    ASSERT_TRUE(main >= 1 && main <= 4);
    EXPECT_FALSE(st.jiangs[main - 1].empty()) << "the main general's slot is empty";
    for (const auto& j : st.jiangs) {
      // An empty entry is a slot without a general. It adds no strength, and building a card from
      // it is avoided.
      if (j.empty()) continue;
      auto card = CJiangData::newInstance1(j);
      EXPECT_LE(j["star"].get<int>(), game_config::MAX_NUMSTAR);
      strength += card->getPower();
    }
    // The drop list is optional; a stage without one is read as having an empty list.
    for (const auto& pid : st.row.value("dOutProp", Json::array()))
      EXPECT_NE(prop_config::getPropByPID(pid.get<long long>()), nullptr) << pid;
    EXPECT_GT(st.row["dOutExp"].get<int>(), 0);
    EXPECT_GT(st.row["dOutMoney"].get<int>(), 0);
    EXPECT_GT(st.row["dMorale"].get<int>(), 0);
    bool boss = st.row["bIsBoss"].get<bool>();
    // With an ordinary stage of 100, a boss of 150 and an ordinary stage of 120, the last is
    // compared with 100 and passes. A boss straight after it is compared with 120, and the next
    // ordinary stage with 120 too.
    EXPECT_GE(strength, boss ? any : ordinary) << "weaker than the stage before";
    any = strength;
    if (!boss) ordinary = strength;
  }
}

TEST(ContentCampaign, LineUpsResolveAndStrengthClimbs) {
  catalog_loader::CatalogFile file("chapters.json");
  auto normal = stages(file, "CNB", "NBB", "NBJ");
  auto elite = stages(file, "CJB", "JBB", "JBJ");
  // Fixed counts, checked before the roads are walked and before back() is called, which needs a
  // non-empty list.
  ASSERT_EQ(normal.size(), 90u);
  ASSERT_EQ(elite.size(), 45u);
  checkRoad(normal, "normal");
  checkRoad(elite, "elite");
  // The last elite stages ask for cards near the top level.
  EXPECT_GE(elite.back().bings.back()["level"].get<int>(), 95);
}

TEST(ContentCampaign, FirstStagesAndFirstEliteStageAsDesigned) {
  catalog_loader::CatalogFile file("chapters.json");
  auto normal = stages(file, "CNB", "NBB", "NBJ");
  struct Row {
    int btype, level, number;
  };
  // One inner list per stage, one entry per slot: {2, 1, 1} is a soldier of kind 2 at level 1 with
  // grade 1. In all three stages the first slot is the low-level one.
  const std::vector<std::vector<Row>> first{{{2, 1, 1}, {1, 6, 3}, {3, 6, 3}, {5, 6, 3}},
                                            {{2, 2, 4}, {1, 9, 4}, {3, 9, 4}, {4, 9, 4}},
                                            {{1, 3, 4}, {2, 11, 4}, {3, 11, 4}, {5, 11, 4}}};
  for (std::size_t n = 0; n < first.size(); ++n)
    for (std::size_t k = 0; k < 4; ++k) {
      const Json& b = normal[n].bings[k];
      EXPECT_EQ(b["btype"], first[n][k].btype) << n + 1;
      EXPECT_EQ(b["level"], first[n][k].level) << n + 1;
      EXPECT_EQ(b["number"], first[n][k].number) << n + 1;
      EXPECT_EQ(b["color"], 1) << n + 1;
    }
  for (std::size_t n = 0; n < 8; ++n)
    for (const auto& b : normal[n].bings) EXPECT_EQ(b["color"], 1) << "stage " << n + 1;
  // Pins the entire reward and entry cost of the first elite stage, so a change in the generator's
  // tables shows up here value by value.
  const Json& e = file.doc()["CJB"][0];
  EXPECT_EQ(e["name"], "第1关");
  EXPECT_EQ(e["dMorale"], 12);
  EXPECT_EQ(e["dInForage"], 5);
  EXPECT_EQ(e["dInLevel"], 1);
  EXPECT_EQ(e["dOutMoney"], 400);
  EXPECT_EQ(e["dOutExp"], 120);
  EXPECT_EQ(e["bIsBoss"], false);
  EXPECT_EQ(e["nMainJiang"], 1);
  EXPECT_EQ(e["dOutProp"], Json::parse("[5001, 5044, 9002, 9003, 9004, 9005]"));
}

// The stage rows print one forage cost per kind and the sweep checks the same two numbers, so
// every stage of a kind must take exactly that much when it is entered.
TEST(ContentCampaign, EveryStageOfAKindTakesTheForageItsRowPrints) {
  catalog_loader::CatalogFile file("chapters.json");
  for (const auto& [list, forage] : {std::pair{"CNB", 3}, std::pair{"CJB", 5}}) {
    const Json& rows = file.doc()[list];
    // An empty list would let the loop pass without comparing anything.
    ASSERT_FALSE(rows.empty()) << list;
    for (const auto& row : rows)
      EXPECT_EQ(row["dInForage"], forage) << list << " " << row["nIndex"];
  }
}

TEST(ContentCampaign, OneMainLineTaskPerNormalStage) {
  catalog_loader::CatalogFile stagesFile("chapters.json");
  catalog_loader::CatalogFile tasks("main_tasks.json");
  const Json& list = tasks.doc()["MBarrierTasks"];
  const Json& normal = stagesFile.doc()["CNB"];
  // The loop below uses one index for both lists, so unequal lengths have to end the test first.
  ASSERT_EQ(list.size(), normal.size());
  const Json& first = list[0];
  EXPECT_EQ(first["barrierID"], 1);
  EXPECT_EQ(first["name"], "宛县诛敌");
  EXPECT_EQ(first["desc"], "击败黄巾之乱-赵弘");
  EXPECT_EQ(first["exp"], 100);
  EXPECT_EQ(first["money"], 500);
  EXPECT_EQ(first["propIDs"], Json::parse("[5019]"));
  EXPECT_EQ(first["propCounts"], Json::parse("[20]"));
  const Json& nbj = stagesFile.doc()["NBJ"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i]["barrierID"], static_cast<int>(i + 1));
    // The task names the stage's main general, whose name the stage shows.
    int slot = normal[i]["nMainJiang"].get<int>();
    // The same four-per-stage layout, with a slot that counts from 1: stage 3 with its main
    // general in slot 2 reads entry 2 * 4 + 2 - 1 = 9.
    auto mainRow = game_config::getJiangConfigByType(nbj[i * 4 + slot - 1]["jtype"].get<int>());
    EXPECT_NE(list[i]["desc"].get<std::string>().find(mainRow->sName), std::string::npos) << i + 1;
    // Ids and counts are parallel lists, the count at one position belonging to the id at the same
    // position.
    EXPECT_EQ(list[i]["propIDs"].size(), list[i]["propCounts"].size());
  }
}

TEST(ContentCampaign, TheCampaignLoaderBuildsEveryArmy) {
  // Unlike the tests above, which read the raw JSON, this one goes through the game's loader and
  // so covers the way from a row to a ready army.
  ASSERT_EQ(chapter_config::getBarriersCount(), 90);
  ASSERT_EQ(task_config::MBarrierTasks().size(), 90u);
  for (bool elite : {false, true}) {
    int count =
        elite ? chapter_config::getJingYingBarriersCount() : chapter_config::getBarriersCount();
    for (int id = 1; id <= count; ++id) {
      auto stage = elite ? chapter_config::getJingYingBarrierByID(id)
                         : chapter_config::getNormalBarrierByID(id);
      ASSERT_NE(stage, nullptr) << id;
      // Runs before the army is asked for: the soldiers and the main general are read from the
      // stage after this call.
      stage->fetchBingsAndJiangs();
      ASSERT_EQ(stage->getUsingBings()->size(), 4u) << id;
      auto main = stage->getMainJiang();
      ASSERT_NE(main, nullptr) << id;
      // A stage is shown by its main general's name.
      EXPECT_EQ(stage->getNames().first, main->getName()) << id;
      // Compares the items built with the ids listed, so an id that produced no item shows as a
      // shortfall. A stage without a drop list must give no items.
      EXPECT_EQ(stage->getOutProps().size(), stage->dOutProp ? stage->dOutProp->size() : 0u)
          << id << ": a drop names no item";
    }
  }
  EXPECT_EQ(chapter_config::getNormalBarrierByID(1)->getNames(),
            (std::pair<std::string, std::string>{"赵弘", "黄巾之乱"}));
}

// --- animations ----------------------------------------------------------------------

const engine::ArmatureData* animation(const game_config::ArmatureCfg& cfg) {
  // Keeps parsed files for the whole run, since many cards share one. The pointers handed out stay
  // valid because a map doesn't move its entries when it grows and the stored lists aren't changed
  // afterwards.
  static std::map<std::string, std::vector<engine::ArmatureData>> cache;
  std::string path = cfg.Path + cfg.Node + ".ExportJson";
  auto it = cache.find(path);
  if (it == cache.end()) {
    auto text = engine::file_utils::readText(path);
    std::vector<engine::ArmatureData> list;
    // An unreadable file leaves the list empty. That result is cached as well, so later requests
    // get null without reading again.
    if (text) list = engine::parseArmatureFile(*text);
    it = cache.emplace(path, std::move(list)).first;
  }
  for (const auto& d : it->second)
    if (d.name == cfg.Node) return &d;
  return nullptr;
}

void expectMovements(const game_config::ArmatureCfg& cfg, const std::vector<std::string>& names) {
  const auto* a = animation(cfg);
  // Stops this helper only, not its caller. A test that goes on to use the animation needs its own
  // null check.
  ASSERT_NE(a, nullptr) << cfg.Path << cfg.Node;
  EXPECT_FALSE(a->movements.empty()) << cfg.Node;
  // With an empty list of names the call still proves that the animation exists and has at least
  // one movement.
  for (const auto& m : names) EXPECT_NE(a->find(m), nullptr) << cfg.Node << " lacks " << m;
}

TEST(ContentAnimations, CatalogueAnimationsHaveTheMovementsTheGamePlays) {
  std::vector<std::string> boost, weaken;
  // The first letter sorts the movements into the two soldier effect animations: 'Z' goes to the
  // boosting one, anything else to the weakening one.
  for (const auto& m : res_config::BSA) (m[0] == 'Z' ? boost : weaken).push_back(m);
  int maxCold = 0;
  for (const auto& v : game_config::JColdRound()) maxCold = std::max(maxCold, v.integer());
  std::vector<std::string> numbers;
  // The cooldown counter needs one movement per number. With a longest cooldown of 5 the names run
  // from "0" to "7", two more than the table itself holds.
  for (int i = 0; i <= maxCold + 2; ++i) numbers.push_back(std::to_string(i));
  // Movements required for each catalogue key. A key missing here is still checked for existing
  // and for having some movement.
  const std::map<std::string, std::vector<std::string>> played{
      {"BingZengYi", boost},
      {"BingJianYi", weaken},
      {"JiangBState", res_config::JBS},
      {"JSkillCD", numbers},
      {"ZDKS", {"Start", "NormalEnd", "StrongEnd"}},
      {"HuiHeTip", {"wfhh", "dfhh"}},
      {"ZhanDouSL", {"Start", "Loop"}},
      {"ZhanDouSB", {"Start", "Loop"}},
      {"ZhandouXJ", {"1", "2", "3"}},
      {"RWJS", {"1", "2"}},
      {"HCWJ", {"1", "2"}},
      {"Shengji", {"ExpUp", "LevelUp"}},
      {"Jianxue", {"jianxue", "jianxue2"}},
      {"ZLBozhong", {"guang", "planted1", "planted2", "planted3", "bozhong"}},
      {"ZLShouhuo", {"1", "2", "3"}},
      {"SlowMotionBack", {"Default"}},
  };
  for (const auto& [key, cfg] : res_config::ARMATURE) {
    SCOPED_TRACE(key);
    auto it = played.find(key);
    expectMovements(cfg, it == played.end() ? std::vector<std::string>{} : it->second);
    // rfind with position 0 matches at the start only, so this is a prefix test that picks every
    // battle backdrop whatever its suffix.
    if (key.rfind("BattleBack", 0) == 0) expectMovements(cfg, {"Default"});
  }
  EXPECT_GE(animation(res_config::ARMATURE["ZLGuocheng"])->movements.size(), 4u);
}

TEST(ContentAnimations, SoldiersOfEveryKindColourAndFacing) {
  std::vector<std::string> baa;
  for (const auto& [name, value] : res_config::BAA) baa.push_back(value);
  for (int kind = 1; kind <= 6; ++kind)
    for (int c = 1; c <= 5; ++c)
      for (const char* dir : {"u", "d"}) {
        // The grade stays at 1; kind, colour and facing are what this test varies.
        auto card = soldier(kind, c, 1);
        card->setDir(dir);
        game_config::ArmatureCfg cfg{card->getArmatureNode(), "Armature/Bing/"};
        // The path the card reports must match the one put together from its node name, because
        // the movements below are checked on the latter.
        EXPECT_EQ(card->getArmatureFile(), cfg.Path + cfg.Node + ".ExportJson");
        expectMovements(cfg, baa);
        const auto* a = animation(cfg);
        // A missing animation was already reported by expectMovements, whose ASSERT doesn't end
        // this loop; going on would dereference null.
        if (!a) continue;
        // an attack takes a fraction of a second; standing and running repeat
        EXPECT_LT(a->find("GongJi")->duration, 1.0);
        EXPECT_GT(a->find("GongJi")->duration, 0.1);
        EXPECT_LE(a->find("ShengTian")->duration, 1.0);
        EXPECT_TRUE(a->find("ZhanLi")->loop);
        EXPECT_TRUE(a->find("PaoDong")->loop);
        EXPECT_FALSE(a->find("GongJi")->loop);
      }
}

TEST(ContentAnimations, GeneralSkillsBackdropsAndFigures) {
  for (const auto& r : allRows()) {
    SCOPED_TRACE("jtype " + std::to_string(r->jtype));
    // The node name comes first and the folder second. The configuration is a temporary, but the
    // returned pointer leads into the cache and outlives it.
    const auto* a = animation({r->sSAbbr, "Armature/Jiang/"});
    ASSERT_NE(a, nullptr) << r->sSAbbr;
    // A skill opens with Show1 or, where that is absent, with Show3.
    const auto* show = a->find("Show1") ? a->find("Show1") : a->find("Show3");
    ASSERT_NE(show, nullptr) << r->sSAbbr << " has neither Show1 nor Show3";
    // Show2 is an optional second part and adds its time when present: 0.8 s and 0.6 s give 1.4 s,
    // inside the one to two seconds demanded below.
    double total = show->duration + (a->find("Show2") ? a->find("Show2")->duration : 0);
    EXPECT_GE(total, 1.0) << r->sSAbbr;
    EXPECT_LE(total, 2.0) << r->sSAbbr;
    EXPECT_FALSE(show->loop);
    for (int c = 1; c <= 5; ++c) {
      auto card = general(r->jtype, c);
      expectMovements(res_config::getShowJiangBackACfg(*card), {"In", "Out"});
      // Not every card has this extra figure. Where there is one, no particular movement is asked
      // of it.
      if (auto yz = res_config::getJiangArmatureYZ(*card)) expectMovements(*yz, {});
    }
  }
}

// --- images --------------------------------------------------------------------------

TEST(ContentImages, EveryPictureTheBuildersProduceHasASize) {
  // A set, so a picture shared by hundreds of cards is reported once and the final list comes out
  // sorted.
  std::set<std::string> missing;
  auto need = [&](const std::string& path) {
    // An empty path is taken as "no picture here" and passed over; only a path without a recorded
    // size counts as missing.
    if (!path.empty() && !res_config::assetSize(path)) missing.insert(path);
  };
  for (const auto& r : allRows()) {
    for (int c = 1; c <= 5; ++c) {
      auto j = general(r->jtype, c);
      for (const auto& p :
           {j->getBattleIconFile(), j->getSmallFile(), j->getBigFile(), j->getSkillNameFile(),
            j->getStageFile(), j->getCardFlagSmallFile(), j->getBattleBackFrameName(),
            j->getBingFaBackFrameName(), j->getFlagFile(), j->getCardBorderFile(),
            j->getCardBorderTopFile(), j->getZhenXingBGFile()})
        need(p);
    }
  }
  for (int kind = 1; kind <= 6; ++kind)
    for (int c = 1; c <= 5; ++c)
      for (int g = 1; g <= 5; ++g)
        for (const char* dir : {"u", "d"}) {
          // Six kinds, five colours, five grades and two facings make 300 cards. The facing is set
          // before the paths are asked for, so pictures that depend on it are covered both ways.
          auto b = soldier(kind, c, g);
          b->setDir(dir);
          for (const auto& p :
               {b->getSmallFile(), b->getBigFile(), b->getBattleIconFile(), b->getBulletFile(),
                b->getSmallNameFile(), b->getBigNameFile(), b->getCardBorderFile(),
                b->getCardBackFile(), b->getZhenXingBGFile(), b->getStageFile(), b->getFlagFile()})
            need(p);
        }
  for (const auto& table : prop_config::PD())
    for (const auto& row : table) {
      auto item = prop_config::getPropByPID(row.pid);
      need(item->getSmallIconFile());
      need(item->getBigIconFile());
      // Asks for the icons by id as well as through the item object, so both ways of building a
      // path are covered.
      need(res_config::getPropSmallFile(row.pid));
      need(res_config::getPropBigFile(row.pid));
      if (auto border = item->getSuiPianBorder()) need(*border);
    }
  for (int i = 1; i <= res_config::CHAPTER_COUNT; ++i) {
    need(res_config::getChapterListBgFile(i));
    need(res_config::getChapterListBgFileLock(i));
    need(res_config::getChapterBackGroundNormal(i));
    need(res_config::getChapterBackGroundHard(i));
    // Only the first part of the returned pair is checked as a picture.
    need(res_config::getBarrierBattleBackFile(i).first);
  }
  for (int v = 0; v <= 10; ++v) {
    need(res_config::getVipImg(v));
    auto faces = res_config::getVipFaceBorder(v);
    // The faces are dereferenced right after, so a level without them has to end the test here.
    ASSERT_TRUE(faces.has_value());
    need(faces->first);
    need(faces->second);
  }
  // Joins the misses into one message, so a single run shows every picture to add instead of
  // stopping at the first.
  std::string list;
  for (const auto& p : missing) list += "\n  " + p;
  EXPECT_TRUE(missing.empty()) << missing.size() << " pictures without a size:" << list;
}

}  // namespace
