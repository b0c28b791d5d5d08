// The tutorial's steps played in the headless hall against the scripted server: the events each
// step sends and its saves in their order, the naming's answers, the gift's restore, the end,
// and a step that goes on after each failure instead of leaving the player stuck.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/text_field.h"
#include "tutorial/newbie_army.h"
#include "tutorial/newbie_fixture.h"
#include "tutorial/newbie_growth.h"
#include "tutorial/newbie_opening.h"

namespace {

using newbie_fixture::Json;
using newbie_fixture::kSave;
using newbie_fixture::NewbieTest;
using user_fixtures::bingRecord;
using user_fixtures::jiangRecord;
using Story = std::vector<std::string>;
namespace MT = event::MessageType;
namespace nw = newbie_walk;

// The six soldiers of the save of 5 (kinds 1, 2, 3, 5, 6, 1; Green).
Json giftSoldiers() {
  Json out = Json::array();
  const int kinds[] = {1, 2, 3, 5, 6, 1};
  for (int i = 0; i < 6; ++i) out.push_back(bingRecord(20 + i, 0, kinds[i], 2));
  return out;
}

class NewbieSteps : public NewbieTest {
 protected:
  // The answers steps 8 to 11 need: the composition brings general 19 (card 30), the save of 10
  // two White soldiers, the save of 11 a card of the gift general.
  void scriptGrowth() {
    script(35, {{"jiangs", {jiangRecord(30, 0, 19, 0, 1, 2)}}});
    replies[22] = {{"level", 2}, {"exp", 10}, {"money", 9000}};
    replies[20] = {{"star", 1}};
  }
  // The saves' answers in order from `first` (the gifts of 5, 10 and 11 in theirs).
  void scriptSaves(int first, int last, std::map<int, int> refused = {}) {
    for (int n = first; n <= last; ++n) {
      Json ok = Json::object();
      if (n == 5) ok["bings"] = giftSoldiers();
      if (n == 10) ok["bings"] = {bingRecord(40, 0, 1, 1), bingRecord(41, 0, 2, 1)};
      if (n == 11) ok["jiangs"] = {jiangRecord(42, 0, 18, 0, 1, 3)};
      if (auto it = refused.find(n); it != refused.end()) script(kSave, {{"s", it->second}});
      script(kSave, ok);
    }
  }
  // The task screen's lists (the main-line task 1, no daily tasks) and the campaign's star chain.
  void scriptTasksAndCampaign() {
    for (int i = 0; i < 3; ++i) {
      script(54, 2, {{"mbt", 0}});
      script(54, 1, {{"dts", Json::array()}, {"cs", Json::array()}, {"nw", 1}});
    }
    script(1002, 1, {{"stars", Json::array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}});
    script(1002, 1, {{"stars", Json::array({0, 0, 0, 0, 0})}});
    script(1002, 3, {{"status", Json::array({0, 0, 0})}});
    replies[24] = {{"star", 3}, {"exp", 100}};
    replies[55] = Json::object();
  }
  std::size_t framesOf(int mt) const {
    std::size_t n = 0;
    for (const auto& f : server->jsonFrames()) n += f.is_array() && !f.empty() && f[0] == mt;
    return n;
  }
  std::string toast() const {
    auto t = items::testing::toast();
    if (!t || !items::testing::toastShowing()) return "";
    auto texts = textsUnder(t);
    return texts.empty() ? "" : texts.front();
  }
  std::shared_ptr<engine::TextField> nameField() const {
    return std::dynamic_pointer_cast<engine::TextField>(
        engine::findNodeByName(nw::run().parts.naming.get(), "newbie_name"));
  }
  std::string nameMessage() const {
    auto texts = textsUnder(nw::run().parts.namingBox);
    return texts.empty() ? "" : texts.front();
  }
  bool okOn() const {
    auto ok = nw::run().parts.nameOk;
    return ok && ok->isTouchEnabled() && ok->isBright();
  }
};

// Each step's events and saves against the tutorial's table (the receivers' own events left
// out), played from the step's saved status on.
struct StoryCase {
  int from, to;  // played from status `from` until step `to` starts (12: the end)
  Story story;
};
class NewbieStory : public NewbieSteps, public ::testing::WithParamInterface<StoryCase> {};

TEST_P(NewbieStory, EachStepSendsItsEventsAndSavesInTheirOrder) {
  const auto& c = GetParam();
  enterAt(c.from, c.from >= 8 ? newbie_fixture::afterTheFormation : nullptr);
  scriptSaves(c.from + 1, 12);
  scriptGrowth();
  const std::size_t from = mark();
  if (c.to == 12) {
    ASSERT_TRUE(playUntil([this] { return count("NEWBIE_OVER") == 1; }));
  } else {
    ASSERT_TRUE(playToStep(c.to));
  }
  EXPECT_EQ(story(from), c.story);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, NewbieStory,
    ::testing::Values(
        StoryCase{0,
                  3,
                  {"SCENE_CHANGE hall", "[save 1]", "[save 2]", "SCENE_CHANGE battle",
                   "SCENE_CHANGE hall", "[save 3]"}},
        StoryCase{3,
                  6,
                  {"[save 4]", "UI_CHANGE 2", "OPEN_MODULE 51", "NEWBIE_CLICK_ZX_WJ 0", "[save 5]",
                   "NEWBIE_CHUZHAN 1", "UI_CHANGE 1", "UI_CHANGE 2", "OPEN_MODULE 51",
                   "NEWBIE_CLICK_ZX_SB", "[save 6]", "NEWBIE_CLOSE_ZX_LIST", "UI_CHANGE 1"}},
        StoryCase{8,
                  12,
                  {"UI_CHANGE 2",
                   "UI_CHANGE 1",
                   "UI_CHANGE 2 3",
                   "NEWBIE_BAG_ITEM_CLICK",
                   "NEWBIE_BAG_USE",
                   "[save 9]",
                   "UI_CHANGE 1",
                   "UI_CHANGE 2",
                   "OPEN_MODULE 51",
                   "NEWBIE_CLICK_ZX_WJ 1",
                   "NEWBIE_CHUZHAN 1",
                   "[save 10]",
                   "UI_CHANGE 1",
                   "UI_CHANGE 2 2",
                   "NEWBIE_AGGR_CHOOSE 1",
                   "NEWBIE_AGGR_BTN btn_sj",
                   "NEWBIE_BJ_XUANKA",
                   "NEWBIE_BJ_SJ",
                   "[save 11]",
                   "UI_CHANGE 1",
                   "UI_CHANGE 2",
                   "NEWBIE_AGGR_CHOOSE 2",
                   "NEWBIE_AGGR_BTN btn_jj",
                   "NEWBIE_BJ_JJ",
                   "[save 12]",
                   "NEWBIE_OVER",
                   "UI_CHANGE 1"}}));

// Steps 6 and 7: the fix-ups, the task screen, the campaign and the first stage's battle, whose
// result saves 7, then the claim of the first main-line task with the save of 8.
using NewbieTaskSteps = NewbieSteps;

TEST_F(NewbieTaskSteps, TheFirstTaskAndStageThenItsReward) {
  enterAt(6, [](Json& d) {
    newbie_fixture::afterTheFormation(d);
    d["b"]["progress"] = 0;
    d["ps"] = Json::object();
  });
  scriptTasksAndCampaign();
  const std::size_t from = mark();
  ASSERT_TRUE(playToStep(8));
  // The hub's own switch follows GOTO_ZHANYI; the result screen saves 7 at the battle's end.
  EXPECT_EQ(story(from),
            (Story{"UI_CHANGE 11", "GOTO_ZHANYI 1", "UI_CHANGE 3", "NEWBIE_CLICK_BARRIER",
                   "SCENE_CHANGE battle", "[save 7]", "SCENE_CHANGE hall", "UI_CHANGE 1",
                   "UI_CHANGE 11", "NEWBIE_TASK_CLICK", "[save 8]", "UI_CHANGE 1"}));
  EXPECT_EQ(framesOf(55), 1u);
  EXPECT_FALSE(uFightResult::isNewbieModel());
}

// The lead general fights with a skill cost and a cool-down of 2, and gets its own back after.
TEST_F(NewbieTaskSteps, TheLeadGeneralsValuesHoldForTheBattleOnly) {
  auto me = enterAt(6, newbie_fixture::afterTheFormation);
  scriptTasksAndCampaign();
  auto lead = me->jiangs->at(newbie_fixture::kGift);
  // The card's own values, as a card made from its record has them.
  auto own = data_manager::makeJiang(lead->userData->toJson());
  const auto cost = own->rdLifeConsume, cold = own->rdColdRound;
  ASSERT_NE(cost.number(), 2);
  EXPECT_EQ(lead->rdLifeConsume.number(), 2);
  ASSERT_TRUE(playUntil([this] { return count("SCENE_CHANGE") >= 1; }));
  EXPECT_EQ(lead->rdLifeConsume.number(), 2);
  EXPECT_EQ(lead->rdColdRound.number(), 2);
  EXPECT_TRUE(uFightResult::isNewbieModel());
  ASSERT_TRUE(playToStep(7));
  EXPECT_EQ(lead->rdLifeConsume, cost);
  EXPECT_EQ(lead->rdColdRound, cold);
}

// The fix-ups at step 6's start: the soldiers when one deployed is not Green (every Green one of
// a slot's kind for that slot), the general when slot 1 has none (the lowest card); nothing when
// the formation stands as step 5 left it.
TEST_F(NewbieTaskSteps, TheFixUpsRepairOnlyWhatIsMissing) {
  struct Case {
    const char* name;
    std::function<void(Json&)> cards;
    std::vector<Json> sent;
  };
  const std::vector<Case> cases = {
      {"as step 5 left it", newbie_fixture::afterTheFormation, {}},
      {"step 5's deployment lost",
       [](Json& d) {
         newbie_fixture::afterTheFormation(d);
         for (auto& t : d["bs"]) {
           Json r = Json::parse(t.get<std::string>());
           r["chuzhan"] = r["id"].get<int>() <= 4 ? r["id"].get<int>() : 0;
           t = user_fixtures::text(r);
         }
         d["js"] = {user_fixtures::text(jiangRecord(9, 0, 7, 0, 1, 2)),
                    user_fixtures::text(jiangRecord(newbie_fixture::kGift, 0, 18, 0, 2, 3))};
       },
       {Json::array({64, 7, {20, 21, 22, 23, 25}, {1, 2, 3, 4, 1}}),
        Json::array({19, 7, -1, newbie_fixture::kGift, 1})}},
      {"only the general lost",
       [](Json& d) {
         newbie_fixture::afterTheFormation(d);
         d["js"] = {user_fixtures::text(jiangRecord(9, 0, 7, 0, 1, 2)),
                    user_fixtures::text(jiangRecord(newbie_fixture::kGift, 2, 18, 0, 2, 3))};
       },
       {Json::array({19, 7, -1, newbie_fixture::kGift, 1})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    newbie::testing::reset();
    serve();
    enterAt(6, c.cards);
    pump(0.3);
    std::vector<Json> sent;
    for (const auto& f : server->jsonFrames())
      if (f.is_array() && !f.empty() && (f[0] == 64 || f[0] == 19)) sent.push_back(f);
    EXPECT_EQ(sent, c.sent);
  }
}

// Step 7's OK comes 2.5 s after the save of 8 was answered, and goes on to step 8.
TEST_F(NewbieTaskSteps, StepSevensOkComesTwoAndAHalfSecondsAfterTheSave) {
  enterAt(7, newbie_fixture::afterTheFormation);
  scriptTasksAndCampaign();
  ASSERT_TRUE(playUntil([this] { return saves() == std::vector<int>{8}; }));
  ASSERT_TRUE(runUntil([] { return !nw::saveOut(); }));
  auto ok = [] { return engine::findNodeByName(newbie::testing::panel().get(), "newbie_ok"); };
  run(2.4);
  EXPECT_FALSE(ok());
  run(0.2);
  ASSERT_TRUE(ok());
  ASSERT_TRUE(playToStep(8));
}

// A refused stage entry leaves the hole over the fight button live: its tap enters again.
TEST_F(NewbieTaskSteps, ARefusedEntryIsAskedAgainByTheFightButton) {
  enterAt(6, newbie_fixture::afterTheFormation);
  scriptTasksAndCampaign();
  script(23, {{"s", 20}});
  ASSERT_TRUE(playToStep(7));
  EXPECT_EQ(framesOf(23), 2u);
  EXPECT_EQ(saves(), std::vector<int>{7});
}

// The saves go under the busy overlay, but for the save of 2, which follows the accepted name at
// once; the tutorial's own reloads of the top bar come where its steps send them.
TEST_F(NewbieSteps, SavesGoUnderTheBusyOverlayButTheSaveOfTwo) {
  enterAt(0);
  scriptSaves(1, 6);
  ASSERT_TRUE(playToStep(6));
  std::vector<std::pair<int, bool>> busy;
  for (std::size_t i = 0; i + 1 < events.size(); ++i)
    if (events[i].name == "SAVE")
      busy.emplace_back(events[i].args.getOr<int>(0, -1), events[i + 1].name == "LOADING");
  EXPECT_EQ(busy, (std::vector<std::pair<int, bool>>{
                      {1, true}, {2, false}, {3, true}, {4, true}, {5, true}, {6, true}}));
}

// Only one save is out at a time: one asked meanwhile waits for the answer of the one out (the
// result screen's save of 7 takes its turn as the tutorial's own do), then goes.
TEST_F(NewbieSteps, OneSaveIsOutAtATime) {
  enterAt(7);
  hold(kSave);
  std::vector<int> answered;
  nw::save(7, false, [&](int s) { answered.push_back(70 + s); });
  nw::save(8, true, [&](int s) { answered.push_back(80 + s); });
  pump(0.3);
  EXPECT_EQ(saves(), std::vector<int>{7});
  EXPECT_TRUE(nw::saveOut());
  EXPECT_TRUE(answered.empty());
  release(kSave);
  ASSERT_TRUE(runUntil([&] { return answered.size() == 2; }));
  EXPECT_EQ(saves(), (std::vector<int>{7, 8}));
  EXPECT_EQ(answered, (std::vector<int>{70, 80}));
  EXPECT_FALSE(nw::saveOut());
}

// A battle step waits for the first SCENE_CHANGE that is not "battle", then listens no more.
TEST_F(NewbieSteps, ABattleStepClosesOnTheFirstReturnThatIsNoBattle) {
  enterAt(2);
  run(0.1);
  send(MT::SCENE_CHANGE, std::string("battle"));
  run(0.1);
  EXPECT_TRUE(saves().empty());
  send(MT::SCENE_CHANGE, std::string("hall"));
  ASSERT_TRUE(waitForRequests({kSave}));
  send(MT::SCENE_CHANGE, std::string("hall"));
  run(0.2);
  EXPECT_EQ(saves(), std::vector<int>{3});
  EXPECT_EQ(newbie::testing::step(), 3);
}

// The naming: an empty field asks for a name and sends nothing; a taken name, a refused name and
// a failed request each turn OK off until the text changes or a random name comes; a free name
// is stored and saved.
TEST_F(NewbieSteps, TheNamingAnswersEveryReplyOfTheServer) {
  replies.erase(61);
  script(61, {{"n", "随机名"}});
  script(61, {{"n", "又一个"}});
  enterAt(1);
  ASSERT_TRUE(playUntil([this] { return nw::run().parts.naming->isVisible(); }));
  run(0.2);
  auto field = nameField();
  ASSERT_TRUE(field);
  EXPECT_EQ(field->getString(), "随机名");
  // Empty: only the message.
  field->setString("");
  tap(nw::run().parts.nameOk);
  EXPECT_EQ(nameMessage(), newbie_opening::kNameEmpty);
  EXPECT_EQ(framesOf(66), 0u);

  struct Case {
    const char* name;
    std::function<void()> answer;
    std::string message;  // "" leaves the message as it stood
    std::string toast;
  };
  const std::vector<Case> cases = {
      {"taken",
       [this] {
         script(66, {{"r", true}});
       },
       newbie_opening::kNameTaken, ""},
      {"refused by the server",
       [this] {
         script(62, {{"nn", "别的名字"}});
       },
       newbie_opening::kNameInvalid, ""},
      {"the storing failed",
       [this] {
         script(62, {{"s", 23}});
       },
       "", "error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    field->attachWithIME();
    engine::text_input::typeText("刘备");
    EXPECT_TRUE(okOn());
    EXPECT_FLOAT_EQ(field->getPositionX(), newbie_opening::nameFieldX(field->getString()));
    c.answer();
    tap(nw::run().parts.nameOk);
    run(0.5);
    if (!c.message.empty()) {
      EXPECT_EQ(nameMessage(), c.message);
    }
    if (!c.toast.empty()) {
      EXPECT_NE(toast(), "");
    }
    EXPECT_FALSE(okOn());
    EXPECT_TRUE(saves().empty());
    field->setString("");
  }
  // The random button brings OK back too.
  tap(nw::run().parts.randomName);
  run(0.5);
  EXPECT_TRUE(okOn());
  EXPECT_FALSE(field->getString().empty());
  // A free name: stored, then saved, and the tutorial battle's step comes.
  tap(nw::run().parts.nameOk);
  ASSERT_TRUE(runUntil([] { return newbie::testing::step() == 2; }));
  EXPECT_EQ(saves(), std::vector<int>{2});
  EXPECT_EQ(getCurrentUserData()->userData["name"], field->getString());
  EXPECT_FALSE(nw::run().parts.naming->getParent());
}

// Step 3's OK puts the real cards back: each soldier and general under the slot it stands in,
// the undeployed ones under none.
TEST_F(NewbieSteps, TheGiftsOkPutsTheRealCardsBackUnderTheirSlots) {
  auto me = enterAt(3, [](Json& d) {
    d["bs"].push_back(user_fixtures::text(bingRecord(6, 0, 4, 1)));
    d["js"] = {user_fixtures::text(jiangRecord(5, 0, 18, 0, 2, 3)),
               user_fixtures::text(jiangRecord(8, 2, 7, 0, 1, 2))};
  });
  EXPECT_EQ(me->bings->size(), 4u);  // the roster
  ASSERT_TRUE(playUntil([] { return newbie::testing::step() == 4; }));
  EXPECT_EQ(me->bings->size(), 5u);
  EXPECT_EQ(*me->usingBingIDs, (std::map<int, long long>{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
  EXPECT_EQ(*me->usingJiangIDs, (std::map<int, long long>{{2, 8}}));
  EXPECT_FALSE(nw::run().tmpBings);
  EXPECT_EQ(me->bings->at(1)->getColor(), 1);
}

// After every failure the step keeps a control that goes on: the next tap repeats the same save
// (or the same deployment) with the same value, and what came before it is not done again.
struct RefusalCase {
  int from;      // the status played from
  int refused;   // the save refused once; the step after it is played to
  int onceOnly;  // a request the step sends before its save, which is not repeated (0: none)
};
class NewbieRefusal : public NewbieSteps, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(NewbieRefusal, AFailedSaveLeavesATapThatAsksAgain) {
  const auto& c = GetParam();
  enterAt(c.from, c.from >= 7 ? newbie_fixture::afterTheFormation : nullptr);
  scriptGrowth();
  scriptTasksAndCampaign();
  scriptSaves(c.from + 1, c.refused, {{c.refused, 2}});
  ASSERT_TRUE(playToStep(c.refused));
  std::vector<int> want;
  for (int n = c.from + 1; n <= c.refused; ++n) want.push_back(n);
  want.push_back(c.refused);
  EXPECT_EQ(saves(), want);
  if (c.onceOnly) {
    EXPECT_EQ(framesOf(c.onceOnly), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, NewbieRefusal,
                         ::testing::Values(RefusalCase{0, 1, 0}, RefusalCase{1, 2, 62},
                                           RefusalCase{2, 3, 0}, RefusalCase{3, 4, 0},
                                           RefusalCase{4, 5, 0}, RefusalCase{5, 6, 0},
                                           RefusalCase{7, 8, 55}, RefusalCase{8, 9, 35},
                                           RefusalCase{9, 10, 0}, RefusalCase{10, 11, 22}));

// Step 5's deployment refused: the hole over the soldier list stays live, and its tap runs the
// swap again from its save.
TEST_F(NewbieSteps, AFailedSwapIsRunAgainFromItsSave) {
  enterAt(5, [](Json& d) {
    d["bs"] = Json::array();
    const int kinds[] = {1, 2, 3, 5};
    for (int i = 0; i < 4; ++i) {
      d["bs"].push_back(user_fixtures::text(bingRecord(1 + i, 1 + i, kinds[i], 1)));
      d["bs"].push_back(user_fixtures::text(bingRecord(20 + i, 0, kinds[i], 2)));
    }
    d["js"] = {user_fixtures::text(jiangRecord(5, 1, 18, 0, 2, 3))};
  });
  local_data::setIdList(local_data::IdList::LockBings, {7});
  script(64, {{"s", 9}});
  ASSERT_TRUE(playToStep(6));
  EXPECT_EQ(saves(), (std::vector<int>{6, 6}));
  EXPECT_EQ(framesOf(64), 2u);
  auto me = getCurrentUserData();
  EXPECT_EQ(*me->usingBingIDs, (std::map<int, long long>{{1, 20}, {2, 21}, {3, 22}, {4, 23}}));
  // Every spare soldier locked, each id once, after the ids listed before.
  EXPECT_EQ(local_data::getIdList(local_data::IdList::LockBings),
            (std::vector<long long>{7, 20, 21, 22, 23}));
  for (long long id : {20, 21, 22, 23}) EXPECT_TRUE(mBingJiang::isLocked(*me->bings->at(id)));
}

// Step 8 without a fragment in the camp (a restart after its use, before the save of 9 came
// back): the stages that find no target take the panel's tap, so the step still goes on.
TEST_F(NewbieSteps, StepEightWithoutAFragmentGoesOnByThePanel) {
  enterAt(8, [](Json& d) {
    newbie_fixture::afterTheFormation(d);
    d["ps"] = Json::object();
  });
  scriptGrowth();
  scriptSaves(9, 9);
  ASSERT_TRUE(playToStep(9));
  EXPECT_EQ(saves(), (std::vector<int>{9}));
}

// The save of 12 refused: the tutorial ends all the same, its panel gone at the answer and two
// seconds later NEWBIE_OVER, the home screen and the top bar's reload, in this order.
TEST_F(NewbieSteps, TheEndComesTwoSecondsAfterTheLastAnswerWhateverItSays) {
  enterAt(11, newbie_fixture::afterTheFormation);
  scriptGrowth();
  replies[kSave] = {{"s", 2}};
  std::size_t from = 0;
  ASSERT_TRUE(playUntil([&] {
    if (saves() == std::vector<int>{12} && !from) from = mark();
    return from && !nw::run().panel;
  }));
  ASSERT_TRUE(runUntil([] { return !nw::run().panel; }));
  const std::size_t atAnswer = mark();
  run(1.9);
  EXPECT_EQ(count("NEWBIE_OVER"), 0u);
  run(0.2);
  EXPECT_EQ(story(atAnswer, true), (Story{"NEWBIE_OVER", "UI_CHANGE 1", "LOAD_USERINFO"}));
  EXPECT_FALSE(hall::tutorialLayer());
  EXPECT_FALSE(newbie::testing::widget());
}

// Two quick taps on a hole: the first acts, the second finds the touch model off.
TEST_F(NewbieSteps, TwoQuickTapsActOnce) {
  enterAt(9, newbie_fixture::afterTheFormation);
  ASSERT_TRUE(playUntil([this] { return count("NEWBIE_CLICK_ZX_WJ") == 1; }));
  auto& r = nw::run();
  ASSERT_TRUE(runUntil([&] {
    auto tm = r.overlay.touchModel();
    return tm && tm->isTouchEnabled() && tm->hasTouchEventListener();
  }));
  auto tm = r.overlay.touchModel();
  const engine::Vec2 at = newbie_player::newbiePlayerCentre(*tm);
  engine::injectTap(at.x, at.y);
  engine::injectTap(at.x, at.y);
  app.advance(0.02);
  ASSERT_TRUE(waitForRequests({kSave}));
  EXPECT_EQ(count("NEWBIE_CHUZHAN"), 1u);
  EXPECT_EQ(saves(), std::vector<int>{10});
}

}  // namespace
