#pragma once

// The campaign: nine chapters, each with a run of normal and a run of elite
// stages. A stage object is the static row itself, shared by every caller for
// the whole run (fields set on it stay), and also the enemy army's data for the
// battle once its line-up is fetched.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/common_tools.h"
#include "config/card_data.h"
#include "config/catalog_loader.h"
#include "config/game_config.h"
#include "config/prop_config.h"
#include "config/res_config.h"

namespace chapter_config {

using common_tools::Json;

inline constexpr int CHAPTER_COUNT = 9;
static_assert(CHAPTER_COUNT == res_config::CHAPTER_COUNT);
// The share of a stage's experience that a lost fight is expected to credit.
inline constexpr double LOSE_EXP_RATIO = 0.25;
// Enemy rows per stage: four soldiers and four general slots.
inline constexpr int SLOTS_PER_STAGE = 4;

// The nine chapter names in order.
const std::vector<std::string>& CN();

class CChapter : public common_tools::Class<CChapter> {
 public:
  std::string sName;
  int nIndex = 0;

  std::string getBackFile() const;
  std::string getBackFileLock() const;
  std::string getChapterBackGroundNormal() const;
  std::string getChapterBackGroundHard() const;
};
using ChapterPtr = std::shared_ptr<CChapter>;

class CBarrier;
using BarrierPtr = std::shared_ptr<CBarrier>;

// A stage row (CNB, CJB) with its run-time fields.
class CBarrier : public common_tools::Class<CBarrier> {
 public:
  int nIndex = 0;    // the stage id within its kind, from 1 over all chapters
  int nChapter = 0;  // 1 to 9
  std::string name;
  int dMorale = 0;
  int dInForage = 0;
  int dInLevel = 0;
  long long dOutMoney = 0;
  long long dOutExp = 0;
  // Item ids that may drop; none for a stage without drops.
  std::optional<std::vector<int>> dOutProp;
  bool bIsBoss = false;
  int nMainJiang = 1;  // slot 1 to 4 of the main general

  // Run-time: set by the lookups and by fetchBingsAndJiangs.
  bool bIsJingYing = false;
  // Set by the campaign screen on a stage that is not open yet; its row shows the locked form.
  bool lock = false;
  std::optional<std::vector<game_config::BingPtr>> bings;
  // Slots 1 to 4 at 0 to 3; an empty slot holds none.
  std::optional<std::vector<game_config::JiangPtr>> jiangs;
  game_config::JiangPtr mainJiang;
  // Fields the campaign screens keep on the stage (stars, elite runs left).
  Json screenData = Json::object();

  // Builds the enemy cards over the stage's static rows, replacing earlier ones.
  void fetchBingsAndJiangs();
  // Army data: the four soldier cards in row order; none before a fetch.
  std::optional<std::vector<game_config::BingPtr>> getUsingBings() const { return bings; }
  // Army data: the general cards by slot, empty slots included; none before a fetch.
  std::optional<std::vector<game_config::JiangPtr>> getUsingJiangs() const { return jiangs; }
  int getMorale() const { return dMorale; }
  // The enemy's main general (see the .cpp for when the card is kept); none
  // when the main slot is empty.
  game_config::JiangPtr getMainJiang();
  // A stage has no hired helper general and no tactic card.
  game_config::JiangPtr getYuanJiang() const { return nullptr; }
  game_config::JiangPtr getBingFa() const { return nullptr; }

  // The drop items in list order; ids that name no item are left out.
  std::vector<prop_config::PropPtr> getOutProps() const;
  std::pair<std::string, game_config::ArmatureCfg> getBattleBackFile() const;
  // (main general's name, chapter's name).
  std::pair<std::string, std::string> getNames();

  // The static enemy rows of this stage, for the army and for tests.
  const std::vector<game_config::Record>& soldierRows() const;
  const std::vector<game_config::Record>& generalRows() const;  // none for an empty slot
};

// The chapter list, built once; the same objects on every call.
const std::vector<ChapterPtr>& getChapters();
ChapterPtr getChapterByID(int chapterID);
// The chapter of a normal stage id (a number or digits): 0 below 1, 9 above the
// last normal stage, else the stage's chapter; 0 for what is no number.
int getChapterIDByBarrierID(const Json& barrierID);
int getChapterIDByBarrierID(long long barrierID);

BarrierPtr getNormalBarrierByID(const Json& barrierID);
BarrierPtr getNormalBarrierByID(long long barrierID);
// Marks the stage elite.
BarrierPtr getJingYingBarrierByID(const Json& barrierID);
BarrierPtr getJingYingBarrierByID(long long barrierID);

// The stages of a chapter in id order, built on first use per chapter and
// kept; none for no chapter.
const std::vector<BarrierPtr>* getNormalBarriers(const CChapter* chapter);
const std::vector<BarrierPtr>* getJingYingBarriers(const CChapter* chapter);
inline const std::vector<BarrierPtr>* getNormalBarriers(const ChapterPtr& chapter) {
  return getNormalBarriers(chapter.get());
}
inline const std::vector<BarrierPtr>* getJingYingBarriers(const ChapterPtr& chapter) {
  return getJingYingBarriers(chapter.get());
}

int getBarriersCount();
int getJingYingBarriersCount();

// (normal stage ids, elite stage ids) whose drops hold the item, ascending.
std::pair<std::vector<int>, std::vector<int>> getPropDropBIDs(long long pid);

// All stage rows, for checks over the whole campaign.
const std::vector<BarrierPtr>& CNB();
const std::vector<BarrierPtr>& CJB();

// Reads the tables now rather than on first use, so that start-up finds a
// broken data file at once (a catalog_loader::CatalogError). Later calls do nothing.
void load();

namespace testing {
// Replaces the campaign by one read from `file` until restore(); tests only.
void loadFrom(const catalog_loader::CatalogFile& file);
void restore();
}  // namespace testing

}  // namespace chapter_config
