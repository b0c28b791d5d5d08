// The tour's contest segment: the account at level 14, the city defence with its rules and a
// run's result, the contest hub, the points battle's panel, a target's detail, a fight's
// result and the board, then the ranking battle open, its board, and its closed display once
// the shared clock stands at 10:00 of the next day. It starts and ends on the home screen.

#include <gtest/gtest.h>

#include "battle/battle.h"
#include "config/exp_config.h"
#include "tour.h"
#include "zhengba/jifenzhan.h"
#include "zhengba/paimingzhan.h"
#include "zhengba/uList.h"
#include "zhengzhan/blcx.h"
#include "zhengzhan/uFightResult.h"
#include "zhengzhan/uList.h"

namespace tour {

namespace {

bool tourContestInBattle() {
  return engine::Director::instance().getRunningScenePtr() != hall::gameScene();
}

}  // namespace

void Tour::contestSegment() {
  // Level 14, with defence tokens and writs.
  auto me = getCurrentUserData();
  ASSERT_TRUE(me);
  const long long exp = exp_config::getLevelThreshold(14);
  editPlayer(me->id, [&](Json& doc) {
    doc["b"]["exp"] = exp;
    doc["b"]["writ"] = 10;
    doc["ps"]["6001"] = 2;
  });
  me->userData["exp"] = exp;
  me->userData["writ"] = 10;
  me->_addProp(6001, 2);
  me->clearCache();
  gUIEventMgr().dispatchEvent(event::MessageType::LOAD_USERINFO);
  auto okShown = [] {
    auto ok = uFightResult::testing::okButton();
    return ok && ok->isVisible();
  };
  auto backHome = [this] {
    return runUntil(
        [] { return !tourContestInBattle() && hall::testing::currentScreen() == uHome::module(); });
  };

  // The city defence, its rules and a run's result.
  tap(frameTab("btn_zhengzhan"));
  app.runFor(0.3);
  tap(zhengzhan_uList::module()->list()->getItem(1));
  app.runFor(0.5);
  ASSERT_TRUE(blcx::module()->isOpen());
  look("defence");
  tap(named(blcx::testing::root(), "btn_shuoming"));
  app.runFor(0.4);
  look("defence-rules");
  back();
  app.runFor(0.3);
  tap(blcx::testing::fightButton());
  ASSERT_TRUE(runUntil(tourContestInBattle));
  app.runFor(2);
  battle::controller()._tbCurrRound = 9;
  battle::controller()._killCount = 12;
  battle::iAmWin();
  ASSERT_TRUE(runUntil(okShown));
  // The finish's reply fills the result with the rounds, the kills and the awards.
  ASSERT_TRUE(runUntil([this] { return shows(uFightResult::testing::panel(), "坚守回合数：9"); }));
  app.runFor(1);
  look("defence-result");
  tap(uFightResult::testing::okButton());
  ASSERT_TRUE(runUntil([] { return !tourContestInBattle(); }));
  app.runFor(0.3);
  back();
  app.runFor(0.3);
  back();
  app.runFor(0.3);
  ASSERT_TRUE(backHome());

  // The contest hub and the points battle: its panel, a target's detail, a fight's result and
  // the board.
  tap(frameTab("btn_zhengba"));
  app.runFor(0.3);
  ASSERT_EQ(hall::testing::currentScreen(), zhengba_uList::module());
  look("contest-hub");
  tap(zhengba_uList::module()->list()->getItem(0));
  ASSERT_TRUE(runUntil([] { return !jifenzhan::testing::rows().empty(); }));
  app.runFor(0.5);
  look("points");
  tap(jifenzhan::testing::rows().front());
  app.runFor(0.8);
  look("points-detail");
  tap(jifenzhan::testing::button("btn_zhandou"));
  ASSERT_TRUE(runUntil(tourContestInBattle));
  app.runFor(2);
  battle::iAmWin();
  ASSERT_TRUE(runUntil(okShown));
  app.runFor(1);
  look("points-result");
  tap(uFightResult::testing::okButton());
  ASSERT_TRUE(runUntil([] { return !tourContestInBattle(); }));
  app.runFor(3);
  tap(jifenzhan::testing::button("btn_jifenbang"));
  ASSERT_TRUE(runUntil([] { return jifenzhan::testing::boardList()->getItemCount() > 0; }));
  app.runFor(0.4);
  look("points-board");
  back();
  app.runFor(0.2);
  back();
  app.runFor(0.3);

  // The ranking battle open at noon, its board, and its closed display at 10:00 the next day.
  tap(zhengba_uList::module()->list()->getItem(1));
  ASSERT_TRUE(runUntil([] {
    auto list = paimingzhan::testing::targetList();
    return list && list->getItemCount() > 0;
  }));
  app.runFor(0.5);
  look("ranking");
  tap(paimingzhan::testing::button("btn_pm"));
  ASSERT_TRUE(runUntil([] { return paimingzhan::testing::boardList()->getItemCount() > 0; }));
  app.runFor(1.2);
  look("ranking-board");
  back();
  app.runFor(0.2);
  advanceClock(22 * 3600);
  ASSERT_TRUE(runUntil([] { return paimingzhan::testing::countdown().has_value(); }));
  app.runFor(0.5);
  look("ranking-closed");
  back();
  app.runFor(0.3);
  back();
  app.runFor(0.3);
  ASSERT_TRUE(backHome());
}

}  // namespace tour
