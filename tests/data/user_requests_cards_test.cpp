// Card, formation, stage, battle-help, PvP and tavern requests of the player
// model against a scripted game server.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

#include "data/data_manager_login.h"
#include "data/fixtures/request_fixture.h"
#include "data/user_requests.h"

namespace {

using namespace game_link;
using data_manager::JiangPtr;
using data_manager::MT;
using data_manager::UserPtr;

// Adds nothing to the shared fixture and only gives these cases a suite of their own. A test
// scripts the reply with answer before it sends, waits for the callback, then checks the last
// frame and the model. A scripted reply stays in force for its request code until replaced, so one
// answer can serve several calls in a row.
class CardRequestsTest : public RequestTest {};

// A table of calls, each with the request code it goes out under, run through one shared check.
// The field names passed at the end are ones that successful replies carry in the tests below,
// such as money for 16, star for 20, pr for 72 and cnts for 75.
TEST_F(CardRequestsTest, FailedRepliesChangeNothing) {
  // Each request, answered with a server code, leaves the model as it was.
  expectRefusalsChangeNothing(
      {
          {"sellBings", 16, [](CUser& u, auto f) { u.sellBings({1}, f); }},
          {"sellJiangs", 17, [](CUser& u, auto f) { u.sellJiangs({13}, f); }},
          {"jiangStarUp", 20, [](CUser& u, auto f) { u.jiangStarUp(11, 13, f); }},
          {"jiangLevelUp", 21, [](CUser& u, auto f) { u.jiangLevelUp(11, {13}, f); }},
          {"bingLevelUp", 22, [](CUser& u, auto f) { u.bingLevelUp(1, {5}, f); }},
          {"updateChuZhanBing", 18, [](CUser& u, auto f) { u.updateChuZhanBing(1, 5, 1, f); }},
          {"updateChuZhanJiang", 19, [](CUser& u, auto f) { u.updateChuZhanJiang(11, 13, 1, f); }},
          {"updateBJsChuZhan", 81,
           [](CUser& u, auto f) {
             // Four soldiers are needed here: with fewer the model refuses by itself and no
             // request goes out.
             u.updateBJsChuZhan({5, 1, 2, 3}, {{13}}, f);
           }},
          {"getDailyJYs", 75,
           [](CUser& u, auto f) { u.getDailyJYs({3}, [f](int s, auto) { f(s); }); }},
          {"useYuanJiang", 72,
           [](CUser& u, auto f) {
             // Callbacks that carry a value besides the status are wrapped, so that every row can
             // be driven with the same status-only callback.
             u.useYuanJiang(u.jiangs->at(13), [f](int s, double) { f(s); });
           }},
          {"getPvpTargets", 41,
           [](CUser& u, auto f) { u.getPvpTargets(true, [f](int s, auto) { f(s); }); }},
          {"makeJiangRetire", 70,
           [](CUser& u, auto f) { u.makeJiangRetire(11, [f](int s, auto) { f(s); }); }},
      },
      4, {{"money", 1}, {"star", 5}, {"pr", 10}, {"cnts", {9}}});
}

// The steps share one player and use up its cards: 5 is sold, 13 goes into the star-up and 14 into
// the level-up. A later step must not name a card that an earlier one has spent.
TEST_F(CardRequestsTest, SellingAndLevelling) {
  answer(16, reply(16, 0, {{"money", 1300}}));
  Status sold;
  user_->sellBings({5}, sold.fn());
  ASSERT_TRUE(sold.wait());
  EXPECT_EQ(lastFrame(), Json::array({16, 7, {5}}));
  // The money in the reply is the new total and replaces the old one; it is not an amount to add.
  // The level-up below works the same way and brings it down to 900.
  EXPECT_EQ(num("money"), 1300);
  EXPECT_FALSE(user_->bings->count(5));

  answer(20, reply(20, 0, {{"star", 1}}));
  Status star;
  user_->jiangStarUp(11, 13, star.fn());
  ASSERT_TRUE(star.wait());
  EXPECT_EQ(lastFrame(), Json::array({20, 7, 11, 13}));
  EXPECT_EQ(user_->jiangs->at(11)->num("star"), 1);
  // The second general is the material: it leaves the collection once the reply is in, while the
  // first takes its new star from the reply.
  EXPECT_FALSE(user_->jiangs->count(13));

  answer(21, reply(21, 0, {{"level", 4}, {"exp", 30}, {"money", 900}}));
  Status level;
  user_->jiangLevelUp(11, {14}, level.fn());
  ASSERT_TRUE(level.wait());
  EXPECT_EQ(lastFrame(), Json::array({21, 7, 11, {14}}));
  EXPECT_EQ(user_->jiangs->at(11)->num("level"), 4);
  EXPECT_EQ(user_->jiangs->at(11)->num("exp"), 30);
  EXPECT_EQ(num("money"), 900);
  EXPECT_FALSE(user_->jiangs->count(14));
}

TEST_F(CardRequestsTest, FormationOfFourSoldiersWithGeneralHoles) {
  Status bad;
  // Three soldiers are refused with 34 inside the call itself, so the status is there without a
  // wait.
  user_->updateBJsChuZhan({1, 2, 3}, std::nullopt, bad.fn());
  EXPECT_EQ(bad.got, 34);
  // Gives a frame sent by mistake time to reach the server; without the pause the check for no
  // frames could pass too early.
  pollFor(std::chrono::milliseconds(10));
  EXPECT_TRUE(game_.frames().empty());

  answer(81, reply(81));
  Status ok;
  // The position in the list is the slot: 13 goes to slot 1, 11 to slot 3, and the empty entries
  // leave slots 2 and 4 without a general.
  user_->updateBJsChuZhan({5, 2, 3, 4}, std::vector<std::optional<long long>>{13, {}, 11, {}},
                          ok.fn());
  ASSERT_TRUE(ok.wait());
  EXPECT_EQ(ok.got, 0);
  // A hole between generals is sent as null to keep the later ones in place, but the hole at the
  // end is cut off, so four entries go out as three.
  EXPECT_EQ(lastFrame(), Json::parse("[81,7,[5,2,3,4],[13,null,11]]"));
  // chuzhan holds the slot number of a card, counted from 1, with 0 for a card that is not
  // fielded. It has to agree with usingBingIDs and usingJiangIDs, which map the slot back to the
  // card, so both sides are checked.
  EXPECT_EQ(user_->bings->at(1)->num("chuzhan"), 0);
  EXPECT_EQ(user_->bings->at(5)->num("chuzhan"), 1);
  EXPECT_EQ(user_->usingBingIDs->at(1), 5);
  EXPECT_EQ(user_->usingJiangIDs->at(1), 13);
  EXPECT_EQ(user_->usingJiangIDs->at(3), 11);
  EXPECT_FALSE(user_->usingJiangIDs->count(2));
  EXPECT_FALSE(user_->usingJiangIDs->count(4));
  EXPECT_EQ(user_->jiangs->at(12)->num("chuzhan"), 0);
  EXPECT_EQ(user_->jiangs->at(11)->num("chuzhan"), 3);

  // An empty list is still sent, as [], and takes every general out of the formation.
  Status empty;
  user_->updateBJsChuZhan({5, 2, 3, 4}, std::vector<std::optional<long long>>{}, empty.fn());
  ASSERT_TRUE(empty.wait());
  EXPECT_EQ(lastFrame(), Json::parse("[81,7,[5,2,3,4],[]]"));
  EXPECT_TRUE(user_->usingJiangIDs->empty());
}

// The moves build on each other: the last one starts from the slot 1 that the first one changed.
TEST_F(CardRequestsTest, SlotMoves) {
  // Card 5 into slot 1, held by card 1.
  answer(64, reply(64));
  Status set;
  // The first map gives the cards by id and the second the slot for each id. They go out as two
  // lists matched by position, here [5] and [1].
  user_->setBingsChuZhan({{5, user_->bings->at(5)}}, {{5, 1}}, set.fn());
  ASSERT_TRUE(set.wait());
  EXPECT_EQ(lastFrame(), Json::parse("[64,7,[5],[1]]"));
  // The card pushed out of the slot has to be set back to 0, or two cards would claim slot 1.
  EXPECT_EQ(user_->bings->at(1)->num("chuzhan"), 0);
  EXPECT_EQ(user_->bings->at(5)->num("chuzhan"), 1);
  EXPECT_EQ(user_->usingBingIDs->at(1), 5);

  answer(19, reply(19));
  Status general;
  // The arguments are the card going out, the card coming in and the slot. With -1 coming in,
  // general 12 leaves slot 2 and nobody takes its place, so the slot's entry is removed rather
  // than set to -1.
  user_->updateChuZhanJiang(12, -1, 2, general.fn());
  ASSERT_TRUE(general.wait());
  EXPECT_EQ(lastFrame(), Json::array({19, 7, 12, -1, 2}));
  EXPECT_FALSE(user_->usingJiangIDs->count(2));
  EXPECT_EQ(user_->jiangs->at(12)->num("chuzhan"), 0);

  answer(18, reply(18));
  Status soldier;
  // The other way round: -1 going out names no card to remove, and card 1 takes over slot 1, where
  // the first move had put card 5.
  user_->updateChuZhanBing(-1, 1, 1, soldier.fn());
  ASSERT_TRUE(soldier.wait());
  EXPECT_EQ(user_->usingBingIDs->at(1), 1);
  EXPECT_EQ(user_->bings->at(1)->num("chuzhan"), 1);
}

TEST_F(CardRequestsTest, FinishBarrierSendsWinBeforeEliteAndFeedsTheStarCache) {
  std::vector<std::tuple<int, bool, Json>> stars;
  // The hook is global and captures a local vector by reference, so it is cleared at the end of
  // the test; a later finished stage would otherwise write into a vector that is gone.
  user_requests::setStarCacheHook(
      [&](int bid, bool jy, const Json& star) { stars.emplace_back(bid, jy, star); });
  answer(24, reply(24, 0, {{"star", 3}, {"exp", 0}}));
  std::optional<int> status;
  Json star;
  user_->finishBarrier(2, true, true, 80, [&](int s, const data_manager::BarrierResult* r) {
    status = s;
    // The result may be null, so it is tested before the star is copied out for the checks after
    // the callback.
    if (r) star = r->star;
  });
  ASSERT_TRUE(pollUntil([&] { return status.has_value(); }));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lastFrame(), Json::array({24, 7, 2, true, true, 80}));
  EXPECT_EQ(star, 3);
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_EQ(stars[0], std::make_tuple(2, true, Json(3)));

  // A lost fight passes no star on.
  status.reset();
  // The scripted reply still carries star 3, so it is the lost fight, not a missing star, that
  // keeps the hook from being called.
  user_->finishBarrier(2, false, false, 0, [&](int s, auto) { status = s; });
  ASSERT_TRUE(pollUntil([&] { return status.has_value(); }));
  EXPECT_EQ(stars.size(), 1u);
  user_requests::setStarCacheHook(nullptr);
}

TEST_F(CardRequestsTest, DailyEliteCountsAskedAtOnceEachGetTheirOwn) {
  // Several rows ask at once; one request of a kind is out at a time, so each row's reply is
  // its own, and what an earlier reply cached is not asked again.
  game_.onFrame([](TestServer::Connection& conn, const std::string& frame) {
    Json v = Json::parse(frame);
    if (v[0] != 75) return;
    Json cnts = Json::array();
    // Each count is ten times its stage number, which ties an answer to the stages that were
    // asked: stage 11 must give 110.
    for (const auto& bid : v[2]) cnts.push_back(bid.get<int>() * 10);
    conn.sendJson(reply(75, 0, {{"cnts", cnts}}));
  });
  Result<std::vector<long long>> a, b, c, d;
  user_->getDailyJYs({11}, a.fn());
  user_->getDailyJYs({12}, b.fn());
  // Stage 11 is not cached yet at this moment, but it is by the time this call has its turn, so
  // only 13 is sent and the answer joins the cached 110 with the new 130.
  user_->getDailyJYs({11, 13}, c.fn());
  user_->getDailyJYs({12}, d.fn());
  // Waiting for the last call is enough because the calls are answered in the order they were
  // made.
  ASSERT_TRUE(d.wait());
  EXPECT_EQ(std::get<0>(*a.got), std::vector<long long>{110});
  EXPECT_EQ(std::get<0>(*b.got), std::vector<long long>{120});
  EXPECT_EQ(std::get<0>(*c.got), (std::vector<long long>{110, 130}));
  EXPECT_EQ(std::get<0>(*d.got), std::vector<long long>{120});
  std::vector<Json> asked;
  for (const auto& f : game_.jsonFrames())
    if (f[0] == 75) asked.push_back(f[2]);
  // Four calls make three frames: the last one finds stage 12 already cached by the second and
  // sends nothing.
  EXPECT_EQ(asked, (std::vector<Json>{Json::array({11}), Json::array({12}), Json::array({13})}));
}

TEST_F(CardRequestsTest, CachedOrNoEliteCountsAnswerAtOnceWhileARequestIsOut) {
  // Stage 3 is put in the cache and stage 11 is not, so of the three calls below only the first
  // needs the server.
  user_->_dailyJY[3] = 4;
  answer(75, reply(75, 0, {{"cnts", {7}}}));
  Result<std::vector<long long>> out, cached, none;
  user_->getDailyJYs({11}, out.fn());
  user_->getDailyJYs({3}, cached.fn());
  user_->getDailyJYs({}, none.fn());
  ASSERT_TRUE(cached.got.has_value());  // before the reply of the request out
  EXPECT_EQ(std::get<0>(*cached.got), std::vector<long long>{4});
  ASSERT_TRUE(none.got.has_value());
  EXPECT_EQ(none.statusGot, 0);
  EXPECT_TRUE(std::get<0>(*none.got).empty());
  // Still unanswered, which shows that the other two did not wait in line behind it.
  EXPECT_FALSE(out.got.has_value());
  ASSERT_TRUE(out.wait());
  EXPECT_EQ(std::get<0>(*out.got), std::vector<long long>{7});
}

TEST_F(CardRequestsTest, EliteCountsOutWhenTheLinkEndsAreAskedAgain) {
  // No reply is scripted: the first request stays out, and the second call waits behind it. A
  // close leaves the request's callback stored and never called; the calls after it get the
  // link's answer instead of waiting behind it for good.
  struct Case {
    const char* name;
    int stage;  // each case asks stages of its own, which the one before did not cache
    bool byThePeer;
  };
  for (const Case& c : {Case{"our close, then a call while down", 11, false},
                        Case{"the peer's close, answered at once", 21, true}}) {
    SCOPED_TRACE(c.name);
    // Needed in the second round too, because the reply scripted at the end of the first would
    // still answer.
    silence(75);
    // The poll below waits for any frame, so those of the round before have to go first.
    game_.clearFrames();
    Result<std::vector<long long>> lost, queued;
    user_->getDailyJYs({c.stage}, lost.fn());
    user_->getDailyJYs({c.stage + 1}, queued.fn());
    ASSERT_TRUE(pollUntil([&] { return !game_.frames().empty(); }));
    EXPECT_FALSE(queued.got.has_value());
    if (c.byThePeer) {
      game_.latest().close();
      // Here polling alone delivers the close, and the waiting call is answered with no further
      // call from the test.
      ASSERT_TRUE(pollUntil([&] { return queued.got.has_value(); }));
    } else {
      ws_client::closeServer();
      Result<std::vector<long long>> whileDown;
      // After our own close it is this next call that is checked: it fails at once, and by the
      // time it returns the call that was waiting has its error as well.
      user_->getDailyJYs({c.stage + 2}, whileDown.fn());
      ASSERT_TRUE(whileDown.got.has_value());
      EXPECT_EQ(whileDown.statusGot, ws_client::EServerError);
      ASSERT_TRUE(queued.got.has_value());
    }
    EXPECT_EQ(queued.statusGot, ws_client::EServerError);

    // Reopened (as the reconnection does), the stage is asked again.
    connect(game_);
    answer(75, reply(75, 0, {{"cnts", {4}}}));
    Result<std::vector<long long>> again;
    user_->getDailyJYs({c.stage}, again.fn());
    ASSERT_TRUE(again.wait());
    EXPECT_EQ(std::get<0>(*again.got), std::vector<long long>{4});
    // The callback of the lost request stays silent even after the same stage has been fetched by
    // a new one.
    EXPECT_FALSE(lost.got.has_value());
  }
}

TEST_F(CardRequestsTest, DailyEliteCountsAreFetchedOnce) {
  user_->_dailyJY[3] = 1;
  // The count arrives as a string and has to come out as the number 2.
  answer(75, reply(75, 0, {{"cnts", {"2"}}}));
  Result<std::vector<long long>> got;
  // Only the stage missing from the cache is sent, yet the answer follows the order asked: the
  // cached 1 for stage 3, then 2 for stage 5.
  user_->getDailyJYs({3, 5}, got.fn());
  ASSERT_TRUE(got.wait());
  EXPECT_EQ(lastFrame(), Json::parse("[75,7,[5]]"));
  EXPECT_EQ(std::get<0>(*got.got), (std::vector<long long>{1, 2}));

  game_.clearFrames();
  Result<std::vector<long long>> cached;
  // Asked the other way round, the counts swap places too, and the answer comes within the call.
  user_->getDailyJYs({5, 3}, cached.fn());
  EXPECT_EQ(std::get<0>(*cached.got), (std::vector<long long>{2, 1}));
  Result<std::vector<long long>> none;
  user_->getDailyJYs({}, none.fn());
  EXPECT_EQ(none.statusGot, 0);
  EXPECT_TRUE(game_.frames().empty());

  // Entering elite stage 3 counts one more fight.
  answer(23, reply(23));
  Status entered;
  user_->enterBarrier(3, true, entered.fn());
  ASSERT_TRUE(entered.wait());
  // The cached count is raised in place, from 1 to 2, so a later query need not ask the server
  // again.
  EXPECT_EQ(user_->_dailyJY[3], 2);
}

TEST_F(CardRequestsTest, OneEliteCountIsFetchedOnceWhenTheReplyHasIt) {
  answer(74, reply(74, 0, {{"cnt", "3"}}));
  Result<std::optional<long long>> first;
  user_->getDailyJingYing(8, first.fn());
  ASSERT_TRUE(first.wait());
  EXPECT_EQ(lastFrame(), Json::parse("[74,7,8]"));
  EXPECT_EQ(std::get<0>(*first.got), 3);
  game_.clearFrames();
  Result<std::optional<long long>> cached;
  user_->getDailyJingYing(8, cached.fn());
  ASSERT_TRUE(cached.got.has_value());
  EXPECT_EQ(std::get<0>(*cached.got), 3);
  EXPECT_TRUE(game_.frames().empty());

  // No count in the reply: none is answered or cached, and the stage is asked again.
  answer(74, reply(74));
  // Two rounds, because only a second call can show that the missing count was not remembered;
  // hence the two frames at the end.
  for (int round = 0; round < 2; ++round) {
    Result<std::optional<long long>> missing;
    user_->getDailyJingYing(9, missing.fn());
    ASSERT_TRUE(missing.wait());
    EXPECT_EQ(missing.statusGot, 0);
    EXPECT_FALSE(std::get<0>(*missing.got).has_value());
    EXPECT_FALSE(user_->_dailyJY.count(9));
  }
  EXPECT_EQ(game_.frames().size(), 2u);
}

TEST_F(CardRequestsTest, HelperGeneralsByKind) {
  // jtype 1 leads kind 1, jtype 2 kind 4.
  Json kind1 = {{{"id", 501}, {"jtype", 1}, {"star", 2}, {"level", 5}, {"name", "x"}}};
  auto held = data_manager::makeJiang(Json{{"id", 502}, {"jtype", 2}, {"star", 1}}, false);
  ASSERT_TRUE(held);
  // With a list already held for kind 4, the unforced call asks the server for kind 1 alone, and
  // the reply holds one list for each kind asked.
  user_->_innJiangs[4] = {held};
  answer(73, reply(73, 0, {{"js", {kind1}}}));
  Result<std::vector<std::optional<std::vector<JiangPtr>>>> lists;
  user_->getMultipleYJLists({1, 4}, false, lists.fn());
  ASSERT_TRUE(lists.wait());
  EXPECT_EQ(lastFrame()[2], Json::array({1}));
  // The lists come back in the order of the kinds asked, fetched and held ones mixed: index 0 is
  // kind 1, index 1 kind 4.
  const auto& got = std::get<0>(*lists.got);
  ASSERT_EQ(got.size(), 2u);
  ASSERT_TRUE(got[0]);
  EXPECT_EQ((*got[0])[0]->num("id"), 501);
  ASSERT_NE(data_manager::workInfoOf(*(*got[0])[0]), nullptr);

  // Forced: every asked kind goes out. A kind that comes back empty keeps the
  // list it had, and is answered absent only when it had none.
  answer(73, reply(73, 0, {{"js", {kind1, Json::array(), Json::array()}}}));
  Result<std::vector<std::optional<std::vector<JiangPtr>>>> forced;
  user_->getMultipleYJLists({1, 4, 5}, true, forced.fn());
  ASSERT_TRUE(forced.wait());
  EXPECT_EQ(lastFrame()[2], Json::array({1, 4, 5}));
  const auto& again = std::get<0>(*forced.got);
  ASSERT_EQ(again.size(), 3u);
  ASSERT_TRUE(again[1].has_value());
  ASSERT_EQ(again[1]->size(), 1u);
  // The same object as before the request, not a copy rebuilt from a reply.
  EXPECT_EQ((*again[1])[0], held);
  EXPECT_EQ(user_->_innJiangs.at(4).size(), 1u);
  EXPECT_FALSE(again[2].has_value());
  EXPECT_EQ(user_->_innJiangs.count(5), 0u);

  answer(72, reply(72, 0, {{"pr", 1200}}));
  Result<double> hired;
  // Hires the general from the first answer. The reply's pr is a price to take off, unlike the
  // money field of other replies: 1000 less 1200 leaves -200.
  user_->useYuanJiang((*got[0])[0], hired.fn());
  ASSERT_TRUE(hired.wait());
  EXPECT_EQ(lastFrame(), Json::array({72, 7, 501}));
  EXPECT_EQ(num("money"), -200);  // the price is not clamped
  EXPECT_EQ(user_->yuanJiang, (*got[0])[0]);
  EXPECT_EQ(user_->_limits["d_useyj"], 2);
}

// A card that is no tactic and a null card are both refused with 17 inside the call. A real one is
// taken out of the props and becomes the active bingFa.
TEST_F(CardRequestsTest, TacticCard) {
  Status notTactic;
  user_->useBingFa(user_->props->at(5001), notTactic.fn());
  EXPECT_EQ(notTactic.got, 17);
  Status none;
  user_->useBingFa(nullptr, none.fn());
  EXPECT_EQ(none.got, 17);

  answer(35, reply(35));
  Status used;
  user_->useBingFa(user_->props->at(2001), used.fn());
  ASSERT_TRUE(used.wait());
  EXPECT_EQ(lastFrame(), Json::array({35, 7, 2001}));
  ASSERT_TRUE(user_->bingFa);
  EXPECT_EQ(user_->bingFa->num("jtype"), 274);
  EXPECT_FALSE(user_->props->count(2001));
}

TEST_F(CardRequestsTest, PvpStartAndFinish) {
  Status noOpponent;
  // With no opponent set in gPvpUser the fight is refused with 13 before anything is sent.
  user_->pvpStart(1, noOpponent.fn());
  EXPECT_EQ(noOpponent.got, 13);

  auto opponent = CUser::newInstance1(Json{{"id", 99}});
  // The opponent is global state rather than an argument; its id 99 goes into the frames of both
  // the start and the finish.
  data_manager::gPvpUser = opponent;
  answer(44, reply(44));
  Status started;
  user_->pvpStart(3, started.fn());
  ASSERT_TRUE(started.wait());
  EXPECT_EQ(lastFrame(), Json::array({44, 7, 99, 3}));
  EXPECT_EQ(num("writ"), 7);

  // p and r are gains, not totals: p of 12 leaves both point counters at 17, and r of 4 leaves
  // repute at 7.
  answer(45, reply(45, 0, {{"p", 12}, {"r", 4}}));
  Result<Json, Json> lost;
  user_->pvpFinish(false, 35, lost.fn());
  ASSERT_TRUE(lost.wait());
  EXPECT_EQ(lastFrame(), Json::array({45, 7, 99, false, 35}));
  EXPECT_EQ(num("straightwin"), 0);
  EXPECT_EQ(num("point"), 17);
  EXPECT_EQ(num("totalpoint"), 17);
  EXPECT_EQ(num("repute"), 7);

  Result<Json, Json> won;
  // The same opponent and scripted reply serve a second fight. The loss set the winning streak to
  // 0, so this win makes it 1.
  user_->pvpFinish(true, 60, won.fn());
  ASSERT_TRUE(won.wait());
  EXPECT_EQ(num("straightwin"), 1);
}

// The own entry is found by its place, not by its id: entry i is marked when as + i equals my.
// With as 10, my 12 marks the third and last entry, while 9 and 13 fall just outside the list.
TEST_F(CardRequestsTest, RankListsMarkTheOwnEntryTheLastIncluded) {
  auto triple = [](long long id) { return Json::array({{{"id", id}, {"name", "p"}}}); };
  struct Case {
    int my;
    int marked;  // index in the around list, -1 none
  };
  // The around list starts at rank offset 10 and holds three players.
  const Case cases[] = {{10, 0}, {11, 1}, {12, 2}, {13, -1}, {9, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.my);
    answer(42, reply(42, 0,
                     {{"udst", {triple(1)}},
                      {"tv", {900}},
                      {"udsa", {triple(2), triple(7), triple(3)}},
                      {"av", {50, 40, 30}},
                      {"as", 10},
                      {"my", c.my}}));
    Result<std::vector<UserPtr>, std::vector<UserPtr>> got;
    user_->getTotalpointList(3, 2, got.fn());
    ASSERT_TRUE(got.wait());
    EXPECT_EQ(lastFrame(), Json::array({42, 7, 3, 2}));
    const auto& [top, around] = *got.got;
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]->userData["totalpoint"], 900);
    ASSERT_EQ(around.size(), 3u);
    // Shown ranks count from 1 while the offset counts from 0, so the first entry after offset 10
    // has rank 11.
    EXPECT_EQ(around[0]->rank, 11);
    EXPECT_EQ(around[2]->userData["totalpoint"], 30);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(around[i]->isMe, i == c.marked);
  }

  answer(43, reply(43, 0,
                   {{"tn", {"a", "b"}},
                    {"tv", {9, 8}},
                    {"tj", {1}},
                    {"an", {"c", "d"}},
                    {"av", {3, 2}},
                    {"as", 4},
                    {"my", 5}}));
  Result<std::vector<Json>, std::vector<Json>> repute;
  user_->getReputeList(3, 2, repute.fn());
  ASSERT_TRUE(repute.wait());
  const auto& [rtop, raround] = *repute.got;
  ASSERT_EQ(rtop.size(), 2u);
  EXPECT_NE(rtop[0]["jiangIconFile"], rtop[1]["jiangIconFile"]);  // no type: the default face
  // Offset 4 and own place 5 mark index 1, whose shown rank is 4 + 1 + 1 = 6.
  EXPECT_EQ(raround[1]["isMe"], true);
  EXPECT_EQ(raround[1]["rank"], 6);

  // Offsets at the ends of the whole numbers: no rank is worked out of them and
  // nothing is marked.
  const long long big = std::numeric_limits<long long>::max();
  // With these pairs my - as, or as plus an index and 1, does not fit a long long. The rank then
  // falls back to 1 for the first entry, as if there were no offset.
  for (const auto& [my, as] : {std::pair{big, -big}, std::pair{-big, big}, std::pair{5LL, big}}) {
    SCOPED_TRACE(std::to_string(my) + " / " + std::to_string(as));
    // Holds the fields of both lists, so one object can answer 42 as well as 43; the top lists are
    // left out.
    Json fields = {{"udsa", {triple(2)}}, {"av", {50}}, {"an", {"c"}}, {"my", my}, {"as", as}};
    answer(42, reply(42, 0, fields));
    Result<std::vector<UserPtr>, std::vector<UserPtr>> points;
    user_->getTotalpointList(3, 2, points.fn());
    ASSERT_TRUE(points.wait());
    const auto& around = std::get<1>(*points.got);
    ASSERT_EQ(around.size(), 1u);
    EXPECT_FALSE(around[0]->isMe);
    EXPECT_EQ(around[0]->rank, 1);
    answer(43, reply(43, 0, fields));
    Result<std::vector<Json>, std::vector<Json>> named;
    user_->getReputeList(3, 2, named.fn());
    ASSERT_TRUE(named.wait());
    EXPECT_EQ(std::get<1>(*named.got).at(0)["isMe"], false);
  }
}

TEST_F(CardRequestsTest, PvpTargetsWithAPaidRefresh) {
  answer(41,
         reply(41, 0,
               {{"ts", {{1, -1}, {2, 1}}}, {"us", {{{{"id", 1}}}, {{{"id", 2}}}}}, {"pp", 20}}));
  Result<std::vector<UserPtr>> got;
  user_->getPvpTargets(true, got.fn());
  ASSERT_TRUE(got.wait());
  EXPECT_EQ(lastFrame(), Json::array({41, 7, true}));
  const auto& targets = std::get<0>(*got.got);
  ASSERT_EQ(targets.size(), 2u);
  // Each pair in ts is an id and a result, where -1 is read as a loss and 1 as a win.
  EXPECT_EQ(targets[0]->pvpResult, data_manager::PvpResult.Lose);
  EXPECT_EQ(targets[1]->pvpResult, data_manager::PvpResult.Win);
  EXPECT_EQ(num("ingot"), 30);
}

TEST_F(CardRequestsTest, Tavern) {
  Status notOwned;
  // General 404 is not among the player's cards, so the model answers 15 itself and sends nothing.
  user_->makeJiangWork(404, notOwned.fn());
  EXPECT_EQ(notOwned.got, 15);

  answer(68, reply(68, 0,
                   {{"ws",
                     {{{"id", 13}, {"start_time", "2015-06-20T16:00:00.000Z"}, {"hired_count", 2}},
                      {{"id", 404}, {"start_time", "2015-06-20T16:00:00.000Z"}}}}}));
  Result<std::vector<JiangPtr>> workers;
  user_->getUserWorkers(false, workers.fn());
  ASSERT_TRUE(workers.wait());
  EXPECT_EQ(lastFrame(), Json::array({68, 7}));
  // The reply names 13 and 404, but only generals the player owns get into the list, so one is
  // left.
  ASSERT_EQ(std::get<0>(*workers.got).size(), 1u);
  const Json* info = data_manager::workInfoOf(*user_->jiangs->at(13));
  ASSERT_NE(info, nullptr);
  // The start time comes as text and is kept in parsed form, as an object.
  EXPECT_TRUE((*info)["start_time"].is_object());

  answer(69, reply(69, 0, {{"dt", "2015-06-21T16:00:00.000Z"}}));
  Status work;
  user_->makeJiangWork(14, work.fn());
  ASSERT_TRUE(work.wait());
  // The new worker is added to the list already fetched, without asking for it again, and its
  // hired_count starts at 0.
  EXPECT_EQ(user_->_workers->size(), 2u);
  EXPECT_EQ((*data_manager::workInfoOf(*user_->jiangs->at(14)))["hired_count"], 0);

  answer(70, reply(70, 0));
  Result<std::optional<double>> retired;
  user_->makeJiangRetire(13, retired.fn());
  ASSERT_TRUE(retired.wait());
  // Without ts in the reply there is no payment to report: the value is empty rather than 0 and
  // the money stays at 1000. The work info and the list entry are removed all the same.
  EXPECT_FALSE(std::get<0>(*retired.got).has_value());
  EXPECT_EQ(num("money"), 1000);
  EXPECT_EQ(data_manager::workInfoOf(*user_->jiangs->at(13)), nullptr);
  EXPECT_EQ(user_->_workers->size(), 1u);

  answer(70, reply(70, 0, {{"ts", 250}}));
  Result<std::optional<double>> paid;
  user_->makeJiangRetire(14, paid.fn());
  ASSERT_TRUE(paid.wait());
  // ts is an amount to add: 1000 and 250 make 1250.
  EXPECT_EQ(num("money"), 1250);

  // A cached list drops generals the player no longer owns.
  user_->_workers->push_back(user_->jiangs->at(12));
  // The general is removed from the collection behind the list's back, so the list still holds it
  // until the next query filters it out.
  user_->jiangs->erase(12);
  game_.clearFrames();
  Result<std::vector<JiangPtr>> cached;
  user_->getUserWorkers(false, cached.fn());
  EXPECT_TRUE(std::get<0>(*cached.got).empty());
  EXPECT_TRUE(game_.frames().empty());
}

TEST_F(CardRequestsTest, ViewAnotherPlayersFormation) {
  answer(85, reply(85, 0,
                   {{"bings", {text(bingRecord(1, 1)), nullptr}},
                    {"jiangs", {{"2", jiangRecord(9, 2)}}}}));
  Result<const CUser::UserInfo&> got;
  std::optional<CUser::UserInfo> info;
  // The callback gets a reference, so the record is copied into a local for the checks that
  // follow. The frame carries just the code and the id of the player asked about.
  user_->getUserInfo(42, [&](int s, const CUser::UserInfo& i) {
    got.statusGot = s;
    info = i;
  });
  ASSERT_TRUE(got.wait());
  EXPECT_EQ(lastFrame(), Json::array({85, 42}));
  ASSERT_TRUE(info);
  // The null entry stands for an empty place and yields no card, so two entries give one soldier.
  EXPECT_EQ(info->bings.size(), 1u);
  // The slot is a string key in the reply and an integer key in the result.
  ASSERT_EQ(info->jiangs.count(2), 1u);
  EXPECT_EQ(info->jiangs.at(2)->num("id"), 9);
}

TEST_F(CardRequestsTest, SeasonAwardIsFetchedOnceUntilAFight) {
  answer(46, reply(46, 0,
                   {{"ingot", {{"propIDs", {1001}}, {"propCounts", {3}}, {"ingot", 100}}},
                    {"rp", 500}}));
  std::optional<CUser::QXZBAward> award;
  // One callback serves both queries, which is why award is emptied before the second: a value
  // there can then only come from the new answer.
  auto keep = [&](int, const CUser::QXZBAward& a) { award = a; };
  user_->queryQXZBAwards(keep);
  ASSERT_TRUE(pollUntil([&] { return award.has_value(); }));
  EXPECT_EQ(lastFrame(), Json::array({46, 7}));
  EXPECT_EQ(award->record["repute"], 500);
  ASSERT_EQ(award->props.size(), 1u);
  EXPECT_EQ(award->props[0]->count, 3);

  game_.clearFrames();
  award.reset();
  user_->queryQXZBAwards(keep);
  // Filled without a poll, so the award came from the cache and not from the server.
  ASSERT_TRUE(award.has_value());
  EXPECT_TRUE(game_.frames().empty());

  // A finished PvP fight drops the cached award.
  data_manager::gPvpUser = CUser::newInstance1(Json{{"id", 99}});
  answer(45, reply(45, 0, {{"p", 1}, {"r", 1}}));
  Result<Json, Json> fought;
  user_->pvpFinish(true, 50, fought.fn());
  ASSERT_TRUE(fought.wait());
  // Null marks the cache as empty, which makes the next query go to the server again.
  EXPECT_TRUE(user_->_pvpReputeAward.is_null());

  answer(40, reply(40, 0, {{"st", 2}, {"t", "2015-06-20T16:00:00.000Z"}}));
  Result<Json, std::optional<common_tools::DateRecord>> state;
  user_->getPvpState(state.fn());
  ASSERT_TRUE(state.wait());
  EXPECT_EQ(std::get<0>(*state.got), 2);
  // The time is handed over as a parsed date in an optional, so it is checked for presence before
  // use.
  EXPECT_TRUE(std::get<1>(*state.got).has_value());
}

}  // namespace
