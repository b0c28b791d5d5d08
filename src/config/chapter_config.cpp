/*
 * Reads the campaign's chapter names, stages and enemy rows from chapters.json, checks them, and
 * answers lookups by stage id, chapter and dropped item. The tables load on first use, and the
 * lookups reach them through campaign(). Stages are read before enemy rows, because enemy rows
 * belong to a stage purely by their position. Normal and elite stages form two sets with separate
 * ids from 1, and a stage's bIsJingYing flag picks the set its enemies come from. Stage and
 * chapter objects are shared, so a field set on one is seen by later callers until the tables are
 * replaced or restored.
 */
#include "config/chapter_config.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "config/config_util.h"

namespace chapter_config {

using game_config::BingPtr;
using game_config::CBingData;
using game_config::CJiangData;
using game_config::JiangPtr;
using game_config::Record;

namespace {

constexpr const char* kFile = "chapters.json";

// One kind of stages (normal or elite) with its enemy rows.
struct StageKind {
  // Stage n sits at index n - 1. readStages enforces this, and stageOf and firstRow index by it.
  std::vector<BarrierPtr> stages;
  std::vector<Record> soldiers;  // four per stage
  std::vector<Record> generals;  // four per stage; none for an empty slot
  // Filled chapter by chapter in listOf. The lists hold the same stage objects as `stages`, not
  // copies.
  std::map<int, std::vector<BarrierPtr>> byChapter;
};

struct Campaign {
  std::vector<std::string> names;
  StageKind normal;
  StageKind elite;
  // Empty until getChapters builds it from the names. It lives with the tables, so a replaced
  // campaign gets its own chapter objects.
  std::vector<ChapterPtr> chapters;
};

void readStages(const catalog_loader::CatalogFile& file, const char* member, bool elite,
                StageKind& kind) {
  catalog_loader::IdSet ids("nIndex");
  for (const auto& r : file.rows(member, "nIndex")) {
    auto b = std::make_shared<CBarrier>();
    b->nIndex = static_cast<int>(ids.add(r));
    // The size is the number of rows accepted so far, so the third row must carry id 3. A gap, a
    // repeat or a swapped pair fails here, since the id later serves as an index.
    if (b->nIndex != static_cast<int>(kind.stages.size()) + 1)
      r.fail("nIndex", "stage ids run 1, 2, ... in row order");
    b->nChapter = static_cast<int>(r.integerIn("nChapter", 1, CHAPTER_COUNT));
    // Chapters 1, 1, 2 pass; 1, 2, 1 fails on its third row.
    if (!kind.stages.empty() && b->nChapter < kind.stages.back()->nChapter)
      r.fail("nChapter", "stages run in chapter order");
    b->name = r.textOr("name", "");
    b->dMorale = static_cast<int>(r.integerIn("dMorale", 1, 1000000));
    b->dInForage = static_cast<int>(r.integerIn("dInForage", 0, 1000000));
    b->dInLevel = static_cast<int>(r.integerOr("dInLevel", 0));
    b->dOutMoney = r.integerIn("dOutMoney", 0, 1000000000);
    b->dOutExp = r.integerIn("dOutExp", 0, 1000000000);
    // Without the field dOutProp stays unset, which getOutProps and getPropDropBIDs read as no
    // drops.
    if (r.has("dOutProp")) {
      b->dOutProp = config_util::ints(r, "dOutProp");
    }
    b->bIsBoss = r.flagOr("bIsBoss", false);
    // Only the slot's range is checked here. Whether the slot is filled is checked in readEnemies,
    // once the general rows exist.
    b->nMainJiang = static_cast<int>(r.integerIn("nMainJiang", 1, SLOTS_PER_STAGE));
    // An elite row is elite from the start, so that a stage reached without a
    // lookup (a list over all stages) still fights the elite line-up.
    b->bIsJingYing = elite;
    kind.stages.push_back(std::move(b));
  }
}

void readEnemies(const catalog_loader::CatalogFile& file, const char* soldiers,
                 const char* generals, StageKind& kind) {
  // Three stages need exactly 12 soldier rows and 12 general slots. With a row too few or too
  // many, the position arithmetic would run past the end or leave rows that belong to no stage.
  std::size_t expected = kind.stages.size() * SLOTS_PER_STAGE;
  auto bingRows = file.rows(soldiers);
  if (bingRows.size() != expected)
    file.top().fail(soldiers, "needs four rows per stage (" + std::to_string(expected) + ")");
  for (const auto& r : bingRows) {
    // The four checks are made for their errors alone and their results are dropped; the record is
    // built from the row's whole JSON.
    r.integerIn("level", 1, game_config::MAX_LV);
    r.integerIn("number", 1, game_config::MAX_NUMSTAR);
    r.code("btype", game_config::BT, "BT");
    r.code("color", game_config::CLR, "CLR");
    kind.soldiers.push_back(
        std::make_shared<game_config::CardRecord>(game_config::CardRecord::fromJson(r.json())));
  }
  auto jiangRows = file.rows(generals);
  if (jiangRows.size() != expected)
    file.top().fail(generals, "needs four slots per stage (" + std::to_string(expected) + ")");
  for (const auto& r : jiangRows) {
    // An empty slot is written {} (or [], the same empty table).
    if (r.json().empty()) {
      // The null holds the slot's place. Skipping it would shift every later general into the
      // wrong slot or stage.
      kind.generals.push_back(nullptr);
      continue;
    }
    long long jtype = r.integer("jtype");
    // Jiangs() loads the general catalogue if that has not happened yet, so reading the campaign
    // can also fail on an error in that catalogue.
    if (!game_config::Jiangs().find(static_cast<int>(jtype)))
      r.fail("jtype", "no general of type " + std::to_string(jtype));
    r.integerIn("star", 0, game_config::MAX_NUMSTAR);
    r.code("color", game_config::CLR, "CLR");
    r.integerIn("level", 1, game_config::MAX_LV);
    kind.generals.push_back(
        std::make_shared<game_config::CardRecord>(game_config::CardRecord::fromJson(r.json())));
  }
  for (const auto& b : kind.stages) {
    // Stage 3 with main slot 2 gives (3 - 1) * 4 + 2 - 1 = 9, the second of its rows 8 to 11.
    std::size_t main = (b->nIndex - 1) * SLOTS_PER_STAGE + b->nMainJiang - 1;
    if (!kind.generals[main])
      throw catalog_loader::CatalogError(file.name(), "nIndex " + std::to_string(b->nIndex),
                                         "nMainJiang", "names an empty general slot");
  }
}

Campaign load(const catalog_loader::CatalogFile& file) {
  Campaign c;
  auto top = file.top();
  c.names = top.texts("CN", CHAPTER_COUNT);
  readStages(file, "CNB", false, c.normal);
  readStages(file, "CJB", true, c.elite);
  readEnemies(file, "NBB", "NBJ", c.normal);
  readEnemies(file, "JBB", "JBJ", c.elite);
  return c;
}

config_util::Catalogue<Campaign>& current() {
  static config_util::Catalogue<Campaign> c(
      [] { return load(catalog_loader::CatalogFile(kFile)); });
  return c;
}

Campaign& campaign() {
  return current().get();
}

// The id alone cannot tell the kinds apart, as both count from 1. Changing the flag on a stage
// therefore switches the enemy rows it reads.
StageKind& kindOf(const CBarrier& b) {
  return b.bIsJingYing ? campaign().elite : campaign().normal;
}

// Stage 1 starts at row 0 and stage 2 at row 4; the same offset serves soldiers and generals.
std::size_t firstRow(const CBarrier& b) {
  return static_cast<std::size_t>(b.nIndex - 1) * SLOTS_PER_STAGE;
}

std::optional<long long> stageId(const Json& id) {
  return config_util::toInteger(id);
}

// The id is compared as a long long before it is used as an index, so a huge or negative id gives
// null.
BarrierPtr stageOf(StageKind& kind, long long id) {
  if (id < 1 || id > static_cast<long long>(kind.stages.size())) return nullptr;
  return kind.stages[id - 1];
}

const std::vector<BarrierPtr>* listOf(StageKind& kind, const CChapter* chapter, bool elite) {
  if (!chapter) return nullptr;
  auto it = kind.byChapter.find(chapter->nIndex);
  if (it != kind.byChapter.end()) return &it->second;
  std::vector<BarrierPtr> list;
  for (const auto& b : kind.stages) {
    if (b->nChapter != chapter->nIndex) continue;
    b->bIsJingYing = elite;
    list.push_back(b);
  }
  // A map keeps its entries in place, so this pointer stays valid while other chapters are added,
  // until the campaign itself is replaced or restored. A chapter without stages gets an empty
  // list, not null.
  return &kind.byChapter.emplace(chapter->nIndex, std::move(list)).first->second;
}

}  // namespace

const std::vector<std::string>& CN() {
  return campaign().names;
}

std::string CChapter::getBackFile() const {
  return res_config::getChapterListBgFile(nIndex);
}
std::string CChapter::getBackFileLock() const {
  return res_config::getChapterListBgFileLock(nIndex);
}
std::string CChapter::getChapterBackGroundNormal() const {
  return res_config::getChapterBackGroundNormal(nIndex);
}
std::string CChapter::getChapterBackGroundHard() const {
  return res_config::getChapterBackGroundHard(nIndex);
}

const std::vector<Record>& CBarrier::soldierRows() const {
  return kindOf(*this).soldiers;
}
const std::vector<Record>& CBarrier::generalRows() const {
  return kindOf(*this).generals;
}

void CBarrier::fetchBingsAndJiangs() {
  const StageKind& kind = kindOf(*this);
  std::size_t start = firstRow(*this);
  // Both lists are built aside and moved in at the end, so an exception on the way leaves the
  // earlier line-up in place.
  std::vector<BingPtr> newBings;
  std::vector<JiangPtr> newJiangs;
  for (int k = 0; k < SLOTS_PER_STAGE; ++k) {
    // Over the static rows themselves, not copies.
    newBings.push_back(CBingData::newInstance1(kind.soldiers.at(start + k)));
    const Record& row = kind.generals.at(start + k);
    newJiangs.push_back(row ? CJiangData::newInstance1(row) : nullptr);
  }
  bings = std::move(newBings);
  jiangs = std::move(newJiangs);
}

// After a fetch this finds the fetched card of the main slot and keeps it, so the caller and the
// line-up share one object. Before a fetch each call makes a new card that is not kept, and
// changes made to it do not reach the stage.
JiangPtr CBarrier::getMainJiang() {
  if (mainJiang) return mainJiang;
  const Record& row = kindOf(*this).generals.at(firstRow(*this) + nMainJiang - 1);
  if (!row) return nullptr;
  if (jiangs) {
    for (const auto& card : *jiangs) {
      // The card made over that very row, not an equal one.
      if (card && card->userData == row) {
        mainJiang = card;
        return mainJiang;
      }
    }
  }
  return CJiangData::newInstance1(row);
}

std::vector<prop_config::PropPtr> CBarrier::getOutProps() const {
  std::vector<prop_config::PropPtr> out;
  if (!dOutProp) return out;
  for (int pid : *dOutProp) {
    // An unknown id costs one warning and is skipped, while an id listed twice yields two entries.
    auto prop = prop_config::getPropByPID(pid);
    if (prop)
      out.push_back(std::move(prop));
    else
      config_util::warn("stage " + std::to_string(nIndex) + " drops unknown item " +
                        std::to_string(pid));
  }
  return out;
}

std::pair<std::string, game_config::ArmatureCfg> CBarrier::getBattleBackFile() const {
  return res_config::getBarrierBattleBackFile(nChapter);
}

std::pair<std::string, std::string> CBarrier::getNames() {
  auto main = getMainJiang();
  auto chapter = getChapterByID(nChapter);
  return {main ? main->getName() : std::string(), chapter ? chapter->sName : std::string()};
}

const std::vector<ChapterPtr>& getChapters() {
  auto& c = campaign();
  if (c.chapters.empty()) {
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      auto chapter = CChapter::newInstance();
      chapter->sName = c.names[i];
      chapter->nIndex = static_cast<int>(i) + 1;
      c.chapters.push_back(std::move(chapter));
    }
  }
  return c.chapters;
}

ChapterPtr getChapterByID(int chapterID) {
  const auto& chapters = getChapters();
  if (chapterID < 1 || chapterID > static_cast<int>(chapters.size())) return nullptr;
  return chapters[chapterID - 1];
}

// Ids outside the table are clamped rather than refused: 0 below the first stage, the last chapter
// above the last stage.
int getChapterIDByBarrierID(long long barrierID) {
  const auto& stages = campaign().normal.stages;
  if (barrierID < 1) return 0;
  if (barrierID > static_cast<long long>(stages.size())) return CHAPTER_COUNT;
  return stages[barrierID - 1]->nChapter;
}

// Unlike the stage lookups, this accepts fractions: 3.7 is read as stage 3, and 0.5 gives 0.
int getChapterIDByBarrierID(const Json& barrierID) {
  auto n = config_util::toNumber(barrierID);
  if (!n || *n < 1) return 0;
  if (*n > static_cast<double>(getBarriersCount())) return CHAPTER_COUNT;
  // Within 1 .. the stage count here, so the whole part fits.
  return getChapterIDByBarrierID(static_cast<long long>(std::floor(*n)));
}

BarrierPtr getNormalBarrierByID(long long barrierID) {
  return stageOf(campaign().normal, barrierID);
}
BarrierPtr getNormalBarrierByID(const Json& barrierID) {
  auto id = stageId(barrierID);
  return id ? getNormalBarrierByID(*id) : nullptr;
}

BarrierPtr getJingYingBarrierByID(long long barrierID) {
  auto b = stageOf(campaign().elite, barrierID);
  // Set again on each lookup, so the stage reads the elite rows even if its flag was cleared in
  // between.
  if (b) b->bIsJingYing = true;
  return b;
}
BarrierPtr getJingYingBarrierByID(const Json& barrierID) {
  auto id = stageId(barrierID);
  return id ? getJingYingBarrierByID(*id) : nullptr;
}

const std::vector<BarrierPtr>* getNormalBarriers(const CChapter* chapter) {
  return listOf(campaign().normal, chapter, false);
}
const std::vector<BarrierPtr>* getJingYingBarriers(const CChapter* chapter) {
  return listOf(campaign().elite, chapter, true);
}

int getBarriersCount() {
  return static_cast<int>(campaign().normal.stages.size());
}
int getJingYingBarriersCount() {
  return static_cast<int>(campaign().elite.stages.size());
}

// A stage that lists the item twice is still reported once, because the search stops at the first
// match.
std::pair<std::vector<int>, std::vector<int>> getPropDropBIDs(long long pid) {
  auto collect = [pid](const StageKind& kind) {
    std::vector<int> ids;
    for (std::size_t i = 0; i < kind.stages.size(); ++i) {
      const auto& drops = kind.stages[i]->dOutProp;
      if (drops && std::find(drops->begin(), drops->end(), pid) != drops->end())
        ids.push_back(static_cast<int>(i) + 1);
    }
    return ids;
  };
  return {collect(campaign().normal), collect(campaign().elite)};
}

const std::vector<BarrierPtr>& CNB() {
  return campaign().normal.stages;
}
const std::vector<BarrierPtr>& CJB() {
  return campaign().elite.stages;
}

void load() {
  campaign();
}

namespace testing {
void loadFrom(const catalog_loader::CatalogFile& file) {
  // The file is read in full before the swap, so a file that fails to load leaves the current
  // campaign in place.
  current().replace(load(file));
}
void restore() {
  // Only drops the table; the next use reads chapters.json again.
  current().restore();
}
}  // namespace testing

}  // namespace chapter_config
