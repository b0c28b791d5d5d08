// Loads every static catalogue and checks that each id one of them names is
// found where it points: items named by shops, sign-in days, tasks, gifts, VIP
// rewards, stage drops and packs; the cards and generals behind card items,
// fragments and tactic cards; the stages behind main-line tasks.

#include <gtest/gtest.h>

#include <set>

#include "config/buff_config.h"
#include "config/chapter_config.h"
#include "config/exp_config.h"
#include "config/game_config.h"
#include "config/gift_config.h"
#include "config/prop_config.h"
#include "config/shop_config.h"
#include "config/sign_config.h"
#include "config/static_data.h"
#include "config/task_config.h"
#include "config/vip_config.h"

namespace {

using prop_config::getPropByPID;

// Collects the ids that name no item, with where they were named.
struct Missing {
  // Filled by the checks of a whole test and looked at once at the end, so a single run lists all
  // dangling ids.
  std::vector<std::string> faults;
  // An id named in several places is looked up and reported once for each of them, as `where`
  // differs.
  void check(long long pid, const std::string& where) {
    if (!getPropByPID(pid)) faults.push_back(where + ": " + std::to_string(pid));
  }
};

TEST(CatalogueConsistency, EveryNamedItemHasARow) {
  Missing m;
  for (const auto& p : shop_config::getNormalProps()) m.check(p->pid, "ingot shop");
  for (int pid : shop_config::SPoint()) m.check(pid, "point shop");
  for (const auto& [pid, price] : shop_config::getMysteriousProps())
    m.check(pid, "mysterious shop");
  // Days count from 1 and the last one is included.
  for (int day = 1; day <= sign_config::TOTAL_SIGN_DAY; ++day) {
    for (int pid : sign_config::getSignAwardInfo(day)->propIDs)
      m.check(pid, "sign-in day " + std::to_string(day));
  }
  // The sign-in list shows copper and ingots as these items.
  m.check(prop_config::PID_MONEY, "currency item");
  m.check(prop_config::PID_INGOT, "currency item");
  // Tasks sit from index 0 but are reported from 1, so a fault at index 0 reads "daily task 1".
  for (std::size_t i = 0; i < task_config::DailyTasks().size(); ++i)
    for (int pid : task_config::DailyTasks()[i].propIDs)
      m.check(pid, "daily task " + std::to_string(i + 1));
  for (std::size_t i = 0; i < task_config::MBarrierTasks().size(); ++i)
    for (int pid : task_config::MBarrierTasks()[i].propIDs)
      m.check(pid, "main-line task " + std::to_string(i + 1));
  for (const auto& [name, gt] : gift_config::GT)
    for (int pid : gift_config::getGiftByGT(gt).propIDs) m.check(pid, "gift pack " + name);
  // Level 0 has a row of its own, so MAX_VIP_LEVEL + 1 rows are read.
  for (int lv = 0; lv <= vip_config::MAX_VIP_LEVEL; ++lv) {
    const auto& row = vip_config::getVIPPrivils(lv);
    for (int pid : row.ReachAwards.propIDs) m.check(pid, "VIP reach award " + std::to_string(lv));
    for (int pid : row.ReachDiscounts.propIDs) m.check(pid, "VIP discount " + std::to_string(lv));
  }
  for (int pid : vip_config::LimitBuyProp) m.check(pid, "VIP daily cap");
  for (const auto& card : vip_config::getMCardList()) m.check(card.id, "month card");
  // Normal and elite stages share one row type, so both lists go through the same loop. A stage
  // without a drop list is passed over and is no fault.
  for (const auto* stages : {&chapter_config::CNB(), &chapter_config::CJB()})
    for (const auto& b : *stages)
      if (b->dOutProp)
        for (int pid : *b->dOutProp)
          m.check(pid, std::string(b->bIsJingYing ? "elite" : "stage") + " drops " +
                           std::to_string(b->nIndex));
  // Item types count from 1 while the tables in PD sit from index 0, hence the - 1 here and in the
  // next test.
  for (const auto& row : prop_config::PD()[prop_config::PT.Set - 1])
    for (const auto& [pid, count] : row.props) m.check(pid, "pack " + std::to_string(row.pid));
  for (const auto& [key, pid] : prop_config::UP_TABLE) m.check(pid, "UP." + key);
  for (const auto& [level, pid] : prop_config::getAllNewbieGift())
    m.check(pid, "newbie pack of level " + std::to_string(level));
  // The faults are joined only when the check fails, as gtest evaluates the streamed part just
  // then.
  EXPECT_TRUE(m.faults.empty()) << [&] {
    std::string all;
    for (const auto& f : m.faults) all += f + "\n";
    return all;
  }();
}

TEST(CatalogueConsistency, CardsBehindItemsExist) {
  std::vector<std::string> faults;
  const auto& tables = prop_config::PD();
  for (const auto& row : tables[prop_config::PT.BingJiang - 1]) {
    // The id comes from the table being walked, so the lookup is used without a null check. What
    // is tested is whether the item turns into a card.
    auto card = getPropByPID(row.pid)->changeToBJ();
    if (!card) faults.push_back("card item " + std::to_string(row.pid) + " makes no card");
    // A kind of 0 is let through; any other must be found in BABBR.
    if (row.btype != 0 && !game_config::BABBR.find(row.btype))
      faults.push_back("card item " + std::to_string(row.pid) + " has no soldier kind");
  }
  for (const auto& row : tables[prop_config::PT.Material - 1]) {
    // A target of 0 is skipped. Any other number must be the id of a card item, not just of some
    // item.
    if (row.target == 0) continue;
    if (!prop_config::getBJPropConfigByID(row.target))
      faults.push_back("fragment " + std::to_string(row.pid) + " targets no card item");
  }
  for (const auto& row : tables[prop_config::PT.Strategy - 1]) {
    if (!game_config::Jiangs().find(row.jtype)) {
      faults.push_back("tactic card " + std::to_string(row.pid) + " names no general");
      // Building the tactic below counts on the general being there, so this row ends here and the
      // rest are still checked.
      continue;
    }
    // Built from the row's own record, so the general in the record must agree with the row's
    // separate `jtype`.
    auto tactic = game_config::CJiangData::newInstance1(row.record);
    EXPECT_EQ(tactic->oType, row.jtype);
  }
  // Every item's pictures can be named.
  for (const auto& table : tables)
    for (const auto& row : table) {
      // The results are dropped on purpose: the test fails if one of these calls throws.
      auto p = getPropByPID(row.pid);
      p->getSmallIconFile();
      p->getBigIconFile();
    }
  // front() runs only on failure, when the list has at least one entry. It shows the first fault
  // alone.
  EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST(CatalogueConsistency, CampaignAndTasksAgree) {
  int stages = chapter_config::getBarriersCount();
  ASSERT_GT(stages, 0);
  int previous = 0;
  for (const auto& row : task_config::MBarrierTasks()) {
    EXPECT_GE(row.barrierID, 1);
    EXPECT_LE(row.barrierID, stages);
    // Strictly rising, so no two tasks share a stage. Gaps are allowed: stages 1, 3, 4 pass and 1,
    // 3, 3 do not.
    EXPECT_GT(row.barrierID, previous) << "main-line tasks follow the campaign";
    previous = row.barrierID;
  }
  for (const auto& chapter : chapter_config::getChapters()) {
    // An empty list would pass through the loops over stages unnoticed, so each chapter is asked
    // for at least one stage of both sorts.
    EXPECT_FALSE(chapter_config::getNormalBarriers(chapter.get())->empty()) << chapter->nIndex;
    EXPECT_FALSE(chapter_config::getJingYingBarriers(chapter.get())->empty()) << chapter->nIndex;
  }
  // Every stage's line-up builds and names its main general.
  for (const auto* list : {&chapter_config::CNB(), &chapter_config::CJB()})
    for (const auto& b : *list) {
      // Has to come first: getUsingBings has nothing to give until the stage has been fetched.
      b->fetchBingsAndJiangs();
      EXPECT_EQ(b->getUsingBings()->size(), 4u);
      // Ends the test at once on null, because the names asked for next include this general's.
      ASSERT_NE(b->getMainJiang(), nullptr) << b->nIndex;
      EXPECT_FALSE(b->getNames().first.empty());
    }
}

TEST(CatalogueConsistency, EveryCatalogueLoadsAtStart) {
  EXPECT_NO_THROW(static_data::load());
  // Samples from a few catalogues show that they hold usable data after the load; zero experience,
  // for one, is level 1.
  EXPECT_EQ(exp_config::getLevelByExp(0.0), 1);
  EXPECT_NE(buff_config::CBuff::newInstance1(1), nullptr);
  EXPECT_EQ(vip_config::getPayList().size(), 11u);
}

}  // namespace
