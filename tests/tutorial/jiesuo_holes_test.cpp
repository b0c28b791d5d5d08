// The walks played against the real screens, the scripted server answering them: every hole of
// the unlock walks' and the lesson's tables stands over the control it names on the screen the
// walk has opened (its centre on the control, the control's centre in the tap area), and each
// walk ends in its feature's first action: the free visit of the draw (reached through the
// level-up pop-up and the unlock panel), the city defence's start after a login at level 8,
// the mysterious shop's purchase (also resumed at its shop part), the points fight.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "army/mZhenxing.h"
#include "army/uTent.h"
#include "battle/jiang.h"
#include "battle/jiangTeach.h"
#include "engine/director.h"
#include "engine/list_view.h"
#include "shell/mLevelUp.h"
#include "shell/uFrame.h"
#include "tutorial/jiesuo_fixture.h"
#include "zhengba/jifenzhan.h"
#include "zhengba/uList.h"
#include "zhengzhan/blcx.h"
#include "zhengzhan/uList.h"

namespace {

using jiesuo_fixture::GuideHall;
using jiesuo_fixture::Json;
using res_config::UIID;
namespace MT = event::MessageType;

// A node's rectangle on the screen.
engine::Rect holesOnScreen(const engine::Node& n) {
  const engine::Size s = n.getContentSize();
  const engine::Vec2 a = n.convertToWorldSpace({0, 0}),
                     b = n.convertToWorldSpace({s.width, s.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The control a table names, on the screens as they stand now.
engine::NodePtr holesControl(const std::string& target) {
  auto in = [](const engine::NodePtr& root, const std::string& name) -> engine::NodePtr {
    return root ? engine::findNodeByName(root.get(), name) : nullptr;
  };
  auto item = [](const std::shared_ptr<engine::ListView>& list, std::size_t i) -> engine::NodePtr {
    return list && list->getItemCount() > i ? list->getItem(i) : nullptr;
  };
  const auto colon = target.find(':');
  const std::string where = target.substr(0, colon), what = target.substr(colon + 1);
  if (where == "Home") return uHome::testing::button(what);
  if (where == "Frame") return in(uFrame::testing::root(), what);
  if (where == "zhengzhan hub") return item(zhengzhan_uList::module()->list(), 1);
  if (where == "zhengba hub") return item(zhengba_uList::module()->list(), 0);
  if (where == "blcx") return blcx::testing::fightButton();
  if (where == "sgml") return sgml_ui::testing::tile(2);
  if (where == "smsd") return smsd_ui::testing::cell(what);
  if (where == "item detail") return in(hall::frameLayer(), what);
  if (where == "jfz") {
    if (what == "btn_zhandou") return jifenzhan::testing::button(what);
    auto rows = jifenzhan::testing::rows();
    return rows.empty() || rows.front()->getName() != what ? nullptr : rows.front();
  }
  if (where == "Tent") return in(uTent::testing::root(), what);
  if (where == "Zhenxing") {
    if (what == "chooser row 1") {
      auto list =
          std::dynamic_pointer_cast<engine::ListView>(in(mZhenxing::testing::root(), "lsv_choose"));
      return item(list, 0);
    }
    return in(mZhenxing::testing::root(), what);
  }
  if (where == "battle") {
    auto army = jiangTeach::module().controller().getMyArmy();
    const auto slot = static_cast<std::size_t>(std::stoi(what.substr(what.size() - 1)));
    if (!army || !army->jiangs || !(*army->jiangs)[slot]) return nullptr;
    return (*army->jiangs)[slot]->spBack;
  }
  return nullptr;
}

class Holes : public GuideHall {
 protected:
  // The hole now over the control `target` names.
  void expectOver(const std::string& target) {
    SCOPED_TRACE(target);
    auto control = holesControl(target);
    ASSERT_TRUE(control) << "no control " << target;
    ASSERT_TRUE(control->isVisible());
    auto h = hole();
    ASSERT_TRUE(h);
    const engine::Rect box = holesOnScreen(*control);
    const engine::Vec2 holeCentre{h->origin.x + h->size.width / 2,
                                  h->origin.y + h->size.height / 2};
    const engine::Vec2 controlCentre{box.origin.x + box.size.width / 2,
                                     box.origin.y + box.size.height / 2};
    EXPECT_TRUE(box.containsPoint(holeCentre))
        << "hole at " << holeCentre.x << "," << holeCentre.y << "; control " << box.origin.x << ","
        << box.origin.y << " " << box.size.width << "x" << box.size.height;
    EXPECT_TRUE(h->containsPoint(controlCentre))
        << "control's centre " << controlCentre.x << "," << controlCentre.y;
    checked.insert(target);
  }

  // Plays the walk that stands from its current step to its last tap, each hole held against
  // its control.
  void followWalk(int level) {
    const auto& steps = jiesuo::walkFor(level)->steps;
    for (int i = jiesuo::testing::stepIndex(); i >= 0 && i < static_cast<int>(steps.size());
         i = jiesuo::testing::stepIndex()) {
      const jiesuo::Step& st = steps[static_cast<std::size_t>(i)];
      SCOPED_TRACE(std::string("step ") + st.id);
      run(0.5);  // the screen the step before opened stands, the hole is dark
      if (st.kind == jiesuo::StepKind::Talk) {
        tapAt({360, 700});
      } else {
        expectOver(st.target);
        tapHole();
      }
      if (i + 1 == static_cast<int>(steps.size())) break;
      ASSERT_TRUE(runUntil([i] { return jiesuo::testing::stepIndex() != i; }));
    }
  }

  std::set<std::string> checked;
};

// The draw: the level-up pop-up of level 6, its unlock panel, the walk into the draw's free visit.
TEST_F(Holes, TheDrawWalkFromTheLevelUpToItsFreeVisit) {
  // The draw's state for the level-up's checks and the screen's opening (its requests go one at
  // a time, so each needs its answer).
  for (int i = 0; i < 4; ++i) script(82, sgml_data::Sub.QueryState, {{"aFT", 0}});
  enterAt(5);
  run(0.3);
  auto me = getCurrentUserData();
  me->userData["exp"] = exp_config::getLevelThreshold(6);
  me->clearCache();
  guideAnswers(0);
  send(MT::OPEN_MODULE, UIID.levelup);
  run(0.5);
  tapMid(mLevelUp::testing::okButton());
  run(0.5);
  ASSERT_TRUE(shows(hall::frameLayer(), jiesuo::kUnlockText));
  tapMid(find(hall::frameLayer(), "btn_ok"));
  ASSERT_TRUE(walkStarts());
  EXPECT_TRUE(uHome::testing::button("btn_sgml")->isEnabled());
  followWalk(6);
  ASSERT_TRUE(runUntil([this] { return !framesOf(82, 2).empty(); }));
  EXPECT_EQ(framesOf(82, 2).back(), Json::array({82, campaign_fixture::kUid, 2, "b", true}));
  EXPECT_EQ(checked, (std::set<std::string>{"Home:btn_sgml", "sgml:baifang2"}));
}

// The city defence: a login at level 8 with step 0 (a walk cut short before) brings the walk at
// once, without the panel, into the defence's start.
TEST_F(Holes, TheCityDefenceWalkResumedAtLoginIntoItsFight) {
  guideAnswers(0);
  enterAt(8);
  ASSERT_TRUE(walkStarts());
  EXPECT_FALSE(shows(hall::frameLayer(), jiesuo::kUnlockText));
  followWalk(8);
  ASSERT_TRUE(runUntil([this] { return !framesOf(67, 1).empty(); }));
  EXPECT_EQ(framesOf(67, 1).back(), Json::array({67, campaign_fixture::kUid, 1}));
  EXPECT_EQ(checked, (std::set<std::string>{"Frame:btn_zhengzhan", "zhengzhan hub:tile 2",
                                            "blcx:btn_tiaozhan"}));
}

// The mysterious shop, from its award and again resumed at its shop part, into the purchase of
// its first piece; the detail the walk opened is closed.
TEST_F(Holes, TheShopWalkFromItsAwardAndResumedIntoItsPurchase) {
  for (int step : {0, 1}) {
    SCOPED_TRACE("step " + std::to_string(step));
    serve();
    checked.clear();
    // The stock the login check fetches, and the purchase's answer.
    script(36, {{"ps", {5001, 0, 5002, 0, 5003, 0, 5004, 0}}, {"t", "2015-06-22T20:00:00.000Z"}});
    script(34, {{"pu", "money"}, {"v", 9000}});
    guideAnswers(step, step == 0 ? Json{{"money", 2000}} : Json());
    enterAt(11);
    ASSERT_TRUE(walkStarts());
    if (step == 0) {
      run(0.3);
      tapAt({360, 700});  // the first talk, then its award window
      run(0.5);
      tapMid(find(jiesuo::testing::panel(), "btn_ok"));
      ASSERT_TRUE(runUntil([] { return jiesuo::testing::stepIndex() == 1; }));
    }
    followWalk(11);
    ASSERT_TRUE(runUntil([this] { return !framesOf(34).empty(); }));
    EXPECT_EQ(framesOf(34).back()[2], 5001);
    run(0.5);
    EXPECT_FALSE(find(hall::frameLayer(), "btn_buy"));  // the detail went
    EXPECT_EQ(hall::testing::currentScreen(), screen_registry::screen(UIID.smsd));
    std::set<std::string> expected = {"smsd:cell1", "item detail:btn_buy"};
    if (step == 0) expected.insert("Home:btn_smsd");
    EXPECT_EQ(checked, expected);
    send(MT::LOGOUT);
    app.advance(0);
  }
}

// The contest: from the frame's tab to the points fight with the first opponent.
TEST_F(Holes, TheContestWalkIntoThePointsFight) {
  script(41, contest_fixture::targetsReply({{contest_fixture::triple(501, "张辽"), 0},
                                            {contest_fixture::triple(502, "徐晃"), 0},
                                            {contest_fixture::triple(503, "许褚"), 0}}));
  guideAnswers(0);
  enterAt(14);
  ASSERT_TRUE(walkStarts());
  followWalk(14);
  ASSERT_TRUE(runUntil([this] { return !framesOf(44).empty(); }));
  EXPECT_EQ(framesOf(44).back(), Json::array({44, campaign_fixture::kUid, 501, 1}));
  EXPECT_EQ(checked, (std::set<std::string>{"Frame:btn_zhengba", "zhengba hub:tile 1",
                                            "jfz:pvpTarget0", "jfz:btn_zhandou"}));
}

// The lesson: the formation walk over the camp and the editor, and every pre-battle line's hole
// over its general card on the battle scene.
TEST_F(Holes, TheLessonsHolesOverTheCampTheEditorAndTheBattlesCards) {
  using user_fixtures::bingRecord;
  using user_fixtures::jiangRecord;
  using user_fixtures::text;
  enterAt(5, {{"bs",
               {text(bingRecord(1, 1, 1)), text(bingRecord(2, 2, 2)), text(bingRecord(3, 3, 5)),
                text(bingRecord(4, 4, 6))}},
              {"js",
               {text(jiangRecord(21, 1, 18)), text(jiangRecord(31, 0, 6)),
                text(jiangRecord(32, 0, 12))}}});
  replies[81] = Json::object();
  run(0.3);
  send(MT::USER_LV_5);
  const auto& walk = mJiangTeach::formationWalk();
  for (std::size_t i = 0; i < walk.size(); ++i) {
    SCOPED_TRACE(std::string("step ") + walk[i].id);
    run(0.5);
    if (*walk[i].target) {
      expectOver(walk[i].target);
      tapHole();
    } else {
      tapAt({360, 300});
    }
  }
  for (std::size_t n = 1; n <= mJiangTeach::battles().size(); ++n) {
    SCOPED_TRACE("battle " + std::to_string(n));
    ASSERT_TRUE(runUntil([n] {
      return mJiangTeach::testing::battle() == static_cast<int>(n) &&
             mJiangTeach::testing::line() == 0;
    }));
    for (const auto& line : mJiangTeach::battles()[n - 1].lines) {
      app.runFor(1.05);
      if (*line.target) expectOver(line.target);
      tapAt({360, 300});
    }
    app.runFor(0.6);
    jiangTeach::module().controller().iAmWin();
    ASSERT_TRUE(runUntil([] {
      auto ok = uFightResult::testing::okButton();
      return ok && ok->isVisible();
    }));
    app.runFor(1.5);
    tapMid(uFightResult::testing::okButton());
    ASSERT_TRUE(runUntil(
        [] { return engine::Director::instance().getRunningScenePtr() == hall::gameScene(); }));
    app.runFor(0.45);
    tapAt({360, 300});
  }
  tapAt({360, 300});
  EXPECT_FALSE(mJiangTeach::testing::running());
  EXPECT_EQ(checked, (std::set<std::string>{
                         "Frame:btn_tent", "Tent:btn_zhenxing", "Zhenxing:tile_jiang3",
                         "Zhenxing:tile_jiang4", "Zhenxing:chooser row 1", "battle:general 1",
                         "battle:general 2", "battle:general 3", "battle:general 4"}));
}

// Every target of the tables is one of those the walks above hold their holes against.
TEST(HoleTargets, EveryTableTargetIsCheckedByAWalk) {
  std::set<std::string> targets;
  for (const auto& w : jiesuo::unlockTable())
    for (const auto& st : w.steps)
      if (*st.target) targets.insert(st.target);
  EXPECT_EQ(targets,
            (std::set<std::string>{"Home:btn_sgml", "sgml:baifang2", "Frame:btn_zhengzhan",
                                   "zhengzhan hub:tile 2", "blcx:btn_tiaozhan", "Home:btn_smsd",
                                   "smsd:cell1", "item detail:btn_buy", "Frame:btn_zhengba",
                                   "zhengba hub:tile 1", "jfz:pvpTarget0", "jfz:btn_zhandou"}));
  // Each pointing step names its control; a talk's hole lies beside the screen.
  for (const auto& w : jiesuo::unlockTable())
    for (const auto& st : w.steps) {
      SCOPED_TRACE(std::to_string(w.level) + " " + st.id);
      EXPECT_EQ(*st.target == 0, st.kind == jiesuo::StepKind::Talk);
      if (st.kind == jiesuo::StepKind::Talk) {
        EXPECT_LT(st.hole.x + 25 * st.sx, 0);
      }
    }
}

}  // namespace
