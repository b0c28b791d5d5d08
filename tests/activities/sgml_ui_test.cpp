// The recruiting draw: the state derived from replies and clocks, the tiles' looks and texts,
// the camp limits and the confirmations, the countdown and the query it starts (also with the
// screen closed), free, paid and ten visits against the scripted server, SGML_BAIFANG, a query
// held behind a visit and released when the socket goes, and the requests before the bind.

#include "activities/sgml_ui.h"

#include <gtest/gtest.h>
#include <chrono>

#include "draw_shop_farm_fixture.h"

namespace {

using draw_shop_farm_fixture::DrawShopFarmTest;
using draw_shop_farm_fixture::isoIn;
using draw_shop_farm_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

std::optional<common_tools::DateRecord> sgmlTestAt(std::optional<std::int64_t> offset) {
  if (!offset) return std::nullopt;
  return common_tools::epochToDbTime(hall_fixture::kNow + *offset);
}

TEST(SgmlState, EachKindIsDerivedFromTheReplyAndTheServerSecond) {
  using O = std::optional<std::int64_t>;
  struct Want {
    O lastTime;
    bool isFree;
  };
  struct Case {
    const char* name;
    std::optional<long long> aFT;
    O aNT, bNT, cNT;
    bool open;
    std::array<Want, 3> want;
    bool redDot;
  };
  const std::vector<Case> cases = {
      {"every time passed, open",
       5,
       {},
       {},
       {},
       true,
       {{{{}, true}, {{}, true}, {{}, true}}},
       false},
      // Closed: the first free kind raises the dot and the kinds after it stay underived.
      {"every time passed, closed",
       5,
       {},
       {},
       {},
       false,
       {{{{}, true}, {{}, false}, {{}, false}}},
       true},
      {"A waits, B free, closed",
       3,
       600,
       -5,
       100,
       false,
       {{{600, false}, {{}, true}, {{}, false}}},
       true},
      {"no free A today: neither a countdown nor a free visit",
       0,
       -600,
       10,
       20,
       false,
       {{{{}, false}, {10, false}, {20, false}}},
       false},
      {"no free count at all",
       {},
       {},
       10,
       20,
       true,
       {{{{}, false}, {10, false}, {20, false}}},
       false},
      {"a time at this very second has passed",
       1,
       0,
       1,
       259200,
       true,
       {{{{}, true}, {1, false}, {259200, false}}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sgml_data::DrawState state{c.aFT, sgmlTestAt(c.aNT), sgmlTestAt(c.bNT), sgmlTestAt(c.cNT)};
    auto d = sgml_ui::derive(state, hall_fixture::kNow, c.open);
    EXPECT_EQ(d.redDot, c.redDot);
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(d.kinds[i].lastTime, c.want[i].lastTime);
      EXPECT_EQ(d.kinds[i].isFree, c.want[i].isFree);
    }
    EXPECT_EQ(d.kinds[0].freeCount, c.aFT);
  }
}

TEST(SgmlState, TilesShowFreeMarksPricesCountdownsAndTheDaysCount) {
  using sgml_ui::Kind;
  struct Case {
    const char* name;
    int index;
    Kind kind;
    bool freeMark, pricePanel;
    std::string time, count;
  };
  const std::vector<Case> cases = {
      {"A free", 1, {5, {}, {}, true}, true, false, "", "今日免费次数(5/5)"},
      {"A waiting", 1, {3, {}, 599, false}, false, true, "00:09:59 后免费", "今日免费次数(3/5)"},
      {"A used up", 1, {0, {}, {}, false}, false, true, "今日免费次数已用完!", ""},
      {"B a day away", 2, {{}, {}, 86399, false}, false, true, "23:59:59 后免费", ""},
      {"C 72 hours away, unwrapped",
       3,
       {{}, {}, 259200, false},
       false,
       true,
       "72:00:00 后免费",
       ""},
      {"C free", 3, {{}, {}, {}, true}, true, false, "", ""},
      {"B underived", 2, {}, false, true, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto look = sgml_ui::tileLook(c.index, c.kind);
    EXPECT_EQ(look.freeMark, c.freeMark);
    EXPECT_EQ(look.pricePanel, c.pricePanel);
    EXPECT_EQ(look.timeText, c.time);
    EXPECT_EQ(look.countLine, c.count);
  }
  EXPECT_EQ(sgml_ui::priceText(1), "1,000");
  EXPECT_EQ(sgml_ui::priceText(2), "88");
  EXPECT_EQ(sgml_ui::priceText(3), "188");
  EXPECT_EQ(sgml_ui::unitWord(1), "铜板");
  EXPECT_EQ(sgml_ui::unitWord(3), "元宝");
}

TEST(SgmlState, TheCampRefusesASingleVisitAtFortyAndTenAboveThirty) {
  EXPECT_EQ(sgml_ui::visitRefusal(39, false), std::nullopt);
  EXPECT_EQ(sgml_ui::visitRefusal(40, false), sgml_ui::kCampFull);
  EXPECT_EQ(sgml_ui::visitRefusal(30, true), std::nullopt);
  EXPECT_EQ(sgml_ui::visitRefusal(31, true), sgml_ui::kCampShort);
}

class Sgml : public DrawShopFarmTest {
 protected:
  // A player enters with the draw's state `draw`; the shop and the farm answer nothing new.
  std::shared_ptr<data_manager::CUser> enterWith(Json draw, Json data = Json::object()) {
    scriptLoginChecks(std::move(draw), {{"ps", Json::array()}, {"t", isoIn(7000)}},
                      {{"i", 1}, {"p", 0}});
    if (!data.contains("js")) data["js"] = generals(3);
    return enterAs(std::move(data));
  }
  // Opens the draw and waits for the state it asks for to be in: a loaded machine can take
  // longer than a few frames to carry the answer.
  void openDraw(Json state) {
    script(82, sgml_data::Sub.QueryState, std::move(state));
    open(UIID.sgml);
    auto shown = [&] {
      return scripted[{82, sgml_data::Sub.QueryState}].empty() && sgml_ui::testing::state() &&
             !sgml_ui::testing::outstanding();
    };
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!shown() && std::chrono::steady_clock::now() < end) {
      app.advance(0);
      test_support::pollFor(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(shown());
    pump(0.2);
  }
  static Json general(long long id, int color = 3) {
    return user_fixtures::jiangRecord(id, 0, 1, 0, 1, color);
  }
  static std::string timeText(int i) { return sgml_ui::testing::timeText(i)->getString(); }
  // The one-card reveal of a visit ends in the card detail, which the back key closes.
  void settleReveal() {
    app.runFor(3);
    back();
    app.runFor(0.3);
  }
  static bool freeShown(int i) {
    return engine::findWidget<engine::Widget>(sgml_ui::testing::tile(i).get(), "img_mianfei")
        ->isVisible();
  }
};

TEST_F(Sgml, TheLoginCheckCountsDownWithTheScreenClosedAndAsksAtZero) {
  enterWith({{"aFT", 0}, {"bNT", isoIn(5)}, {"cNT", isoIn(86400)}});
  EXPECT_TRUE(sgml_ui::testing::counting());
  EXPECT_EQ(redDots(UIID.sgml), 0u);
  ASSERT_EQ(framesOf(82).size(), 1u);
  EXPECT_EQ(framesOf(82)[0], Json::array({82, 7, 1}));
  tick(4);
  EXPECT_EQ((*sgml_ui::testing::state())[1].lastTime, 1);
  EXPECT_EQ(framesOf(82).size(), 1u);
  script(82, sgml_data::Sub.QueryState, {{"aFT", 0}, {"cNT", isoIn(86395)}});
  tick();
  ASSERT_TRUE(waitForRequests({82, 82}));
  // B turned free with the screen closed: the dot rises and C is left underived, so no
  // countdown is left that could ask, however long the clock runs.
  EXPECT_EQ(redDots(UIID.sgml), 1u);
  EXPECT_TRUE((*sgml_ui::testing::state())[1].isFree);
  EXPECT_FALSE((*sgml_ui::testing::state())[2].lastTime);
  tick(30);
  pump(0.1);
  EXPECT_EQ(framesOf(82).size(), 2u);
}

TEST_F(Sgml, AFreeAndAPaidVisitSettleTheModelAndAskTheStateAgain) {
  auto me = enterWith({{"aFT", 5}}, account(1000, 100));
  openDraw({{"aFT", 5}, {"bNT", isoIn(3600)}, {"cNT", isoIn(259200)}});
  EXPECT_TRUE(freeShown(1));
  EXPECT_EQ(sgml_ui::testing::countLine()->getString(), "今日免费次数(5/5)");
  EXPECT_FALSE(freeShown(2));
  EXPECT_EQ(timeText(2), "01:00:00 后免费");
  EXPECT_EQ(timeText(3), "72:00:00 后免费");
  tick();
  EXPECT_EQ(timeText(3), "71:59:59 后免费");

  // The free one goes without a question.
  script(82, sgml_data::Sub.InviteJiang,
         {{"jiang", general(201)}, {"nt", isoIn(600)}, {"money", 7}});
  script(82, sgml_data::Sub.QueryState, {{"aFT", 4}, {"aNT", isoIn(600)}, {"bNT", isoIn(3599)}});
  tapMid(sgml_ui::testing::tile(1));
  ASSERT_TRUE(waitForRequests({82, 82, 82, 82}));
  EXPECT_EQ(framesOf(82, 2)[0], Json::array({82, 7, 2, "a", true}));
  EXPECT_TRUE(me->jiangs->count(201));
  EXPECT_EQ(me->userNumOr("money", 0), 1007);  // a free visit keeps what the reply gave
  EXPECT_FALSE(freeShown(1));
  EXPECT_EQ(timeText(1), "00:09:59 后免费");  // a second has passed since the opening
  EXPECT_EQ(sgml_ui::testing::countLine()->getString(), "今日免费次数(4/5)");
  EXPECT_GE(count(std::string(MT::LOAD_USERINFO)), 1u);
  settleReveal();

  // A paid one asks first, and costs its price whatever the reply says of ingots.
  tapMid(sgml_ui::testing::tile(2));
  ASSERT_TRUE(boxShows("本次拜访需要花费 88 元宝, 是否继续?"));
  EXPECT_EQ(framesOf(82, 2).size(), 1u);
  script(82, sgml_data::Sub.InviteJiang, {{"jiang", general(202)}, {"ingot", 5}});
  script(82, sgml_data::Sub.QueryState, {{"aFT", 4}, {"aNT", isoIn(600)}, {"bNT", isoIn(3599)}});
  tapMid(okButton());
  ASSERT_TRUE(waitForRequests({82, 82, 82, 82, 82, 82}));
  EXPECT_EQ(framesOf(82, 2)[1], Json::array({82, 7, 2, "b", false}));
  EXPECT_EQ(me->userNumOr("ingot", 0), 12);
  EXPECT_TRUE(me->jiangs->count(202));
  // The tiles take touches again.
  EXPECT_TRUE(sgml_ui::testing::tile(1)->isTouchEnabled());
  EXPECT_TRUE(sgml_ui::testing::tenButton()->isTouchEnabled());
}

TEST_F(Sgml, TheCampLimitsStopAVisitBeforeItIsAsked) {
  enterWith({{"aFT", 5}}, {{"js", generals(40)}, {"b", {{"ingot", 5000}}}});
  openDraw({{"aFT", 5}});
  tapMid(sgml_ui::testing::tile(1));
  EXPECT_EQ(toast(), sgml_ui::kCampFull);
  send(MT::SGML_BAIFANG, std::string("b"));
  EXPECT_EQ(toast(), sgml_ui::kCampFull);
  EXPECT_TRUE(framesOf(82, 2).empty());
  auto me = getCurrentUserData();
  for (long long id = 101; id <= 109; ++id) me->jiangs->erase(id);  // 31 left
  tapMid(sgml_ui::testing::tenButton());
  EXPECT_EQ(toast(), sgml_ui::kCampShort);
  me->jiangs->erase(110);  // 30
  tapMid(sgml_ui::testing::tenButton());
  EXPECT_TRUE(boxShows("本次拜访需要花费 1688 元宝, 是否继续?"));
  EXPECT_TRUE(framesOf(82, 3).empty());
}

TEST_F(Sgml, ALogoutWithTheScreenOpenForgetsItAndReachesEveryListener) {
  enterWith({{"aFT", 5}});
  openDraw({{"aFT", 5}});
  ASSERT_TRUE(sgml_ui::testing::tenButton());
  EXPECT_TRUE(logoutReachesALaterListener());
  EXPECT_FALSE(sgml_ui::testing::tenButton());
}

TEST_F(Sgml, ATenVisitPaysAndHandsItsTenGeneralsToTheTenCardShow) {
  auto me = enterWith({{"aFT", 0}}, account(0, 2000));
  noConfirmations();
  openDraw({{"aFT", 0}, {"bNT", isoIn(60)}, {"cNT", isoIn(60)}});
  Json ten = Json::array();
  for (int i = 0; i < 10; ++i) ten.push_back(general(300 + i, 4));
  script(82, sgml_data::Sub.TenGML, {{"jiangs", ten}});
  script(82, sgml_data::Sub.QueryState, {{"aFT", 0}, {"bNT", isoIn(60)}, {"cNT", isoIn(60)}});
  tapMid(sgml_ui::testing::tenButton());
  ASSERT_TRUE(waitForRequests({82, 82, 82, 82}));
  EXPECT_EQ(framesOf(82, 3)[0], Json::array({82, 7, 3}));
  EXPECT_EQ(me->userNumOr("ingot", 0), 2000 - 1688);
  EXPECT_EQ(me->jiangs->size(), 13u);
  // The ten generals go to the ten-card show (the bag's, which the army's tests play).
  auto shown = last(std::string(MT::SHOW_GET_JIANGS));
  ASSERT_TRUE(shown);
  auto* cards = shown->args.tryGet<std::vector<game_config::CardPtr>>(0);
  ASSERT_TRUE(cards);
  EXPECT_EQ(cards->size(), 10u);
}

TEST_F(Sgml, AQueryMeetingAWaitingVisitWaitsForItAndIsReleasedWhenTheSocketGoes) {
  auto me = enterWith({{"aFT", 5}});
  openDraw({{"aFT", 5}});
  hold(82, sgml_data::Sub.InviteJiang);
  script(82, sgml_data::Sub.InviteJiang, {{"jiang", general(201)}});
  tapMid(sgml_ui::testing::tile(1));
  ASSERT_TRUE(waitForRequests({82, 82, 82}));
  // The new day's query meets the visit: it waits, and reads no reply as its own.
  send(MT::DATA_REFRESH_COMPLETE);
  pump(0.2);
  EXPECT_EQ(framesOf(82, 1).size(), 2u);
  EXPECT_EQ(sgml_data::testing::held(), 1u);
  script(82, sgml_data::Sub.QueryState, {{"aFT", 4}, {"aNT", isoIn(600)}});
  script(82, sgml_data::Sub.QueryState, {{"aFT", 4}, {"aNT", isoIn(600)}});
  release(82, sgml_data::Sub.InviteJiang);
  ASSERT_TRUE(waitForRequests({82, 82, 82, 82, 82}));
  pump(0.2);
  EXPECT_TRUE(me->jiangs->count(201));  // the visit's reply reached the visit
  EXPECT_EQ((*sgml_ui::testing::state())[0].freeCount, 4);
  EXPECT_EQ(sgml_data::testing::held(), 0u);
  settleReveal();

  // A visit waits and a query is held behind it when the peer closes: the held query is
  // answered by the link at once, the visit never.
  hold(82, sgml_data::Sub.InviteJiang);
  send(MT::SGML_BAIFANG, std::string("a"));
  pump(0.2);
  EXPECT_TRUE(sgml_data::testing::waiting());
  send(MT::DATA_REFRESH_COMPLETE);
  EXPECT_EQ(sgml_data::testing::held(), 1u);
  server->latest().close();
  ASSERT_TRUE(runUntil([] { return !ws_client::isServerConnected(); }));
  app.advance(0);
  EXPECT_EQ(sgml_data::testing::held(), 0u);
  EXPECT_FALSE(sgml_data::testing::waiting());
  EXPECT_TRUE(sgml_ui::testing::outstanding());  // a failed query leaves the flag set
}

TEST_F(Sgml, SgmlBaifangAsksAFreeVisitWhateverTheTileShows) {
  enterWith({{"aFT", 5}});
  openDraw({{"aFT", 5}, {"bNT", isoIn(3600)}});
  script(82, sgml_data::Sub.InviteJiang, {{"s", 19}});
  script(82, sgml_data::Sub.QueryState, {{"aFT", 5}, {"bNT", isoIn(3600)}});
  send(MT::SGML_BAIFANG, std::string("b"));
  ASSERT_TRUE(waitForRequests({82, 82, 82, 82}));
  EXPECT_EQ(framesOf(82, 2)[0], Json::array({82, 7, 2, "b", true}));
  EXPECT_FALSE(boxShows("本次拜访需要花费 88 元宝, 是否继续?"));
  EXPECT_EQ(toast(), "时间错误");
  // A letter of no kind does nothing.
  send(MT::SGML_BAIFANG, std::string("x"));
  pump(0.1);
  EXPECT_EQ(framesOf(82, 2).size(), 1u);
}

TEST_F(Sgml, WithoutTheBindEveryRequestAnswersTwelveAndSendsNothing) {
  enterWith({{"aFT", 5}});
  sgml_data::testing::reset();  // as before any login check
  open(UIID.sgml);
  pump(0.1);
  EXPECT_EQ(toast(), "非法的用户ID");
  EXPECT_EQ(framesOf(82).size(), 1u);  // the login check's only
  EXPECT_TRUE(sgml_ui::testing::outstanding());
}

TEST_F(Sgml, AVisitAnsweredAfterTheScreenClosedSettlesTheModelOnly) {
  auto me = enterWith({{"aFT", 5}});
  openDraw({{"aFT", 5}});
  hold(82, sgml_data::Sub.InviteJiang);
  script(82, sgml_data::Sub.InviteJiang, {{"jiang", general(201)}});
  script(82, sgml_data::Sub.QueryState,
         {{"aFT", 4}, {"aNT", isoIn(600)}, {"bNT", isoIn(600)}, {"cNT", isoIn(600)}});
  tapMid(sgml_ui::testing::tile(1));
  ASSERT_TRUE(waitForRequests({82, 82, 82}));
  send(MT::UI_CHANGE, UIID.home);
  app.advance(0);
  EXPECT_FALSE(sgml_ui::testing::root());
  release(82, sgml_data::Sub.InviteJiang);
  ASSERT_TRUE(waitForRequests({82, 82, 82, 82}));
  pump(0.2);
  EXPECT_TRUE(me->jiangs->count(201));
  // The closed screen's query raises no overlay: A waits, nothing is free, no dot.
  EXPECT_EQ((*sgml_ui::testing::state())[0].lastTime, 600);
  // The login check's two (the free kind, then its follow-up), and none since.
  EXPECT_EQ(redDots(UIID.sgml), 2u);
}

}  // namespace
