// Item, shop, task, mail, social and daily requests of the player model
// against a scripted game server.

#include <gtest/gtest.h>

#include "config/mail_config.h"
#include "config/task_config.h"
#include "data/fixtures/request_fixture.h"
#include "data/user_requests.h"

namespace {

using namespace game_link;
using data_manager::MailPtr;
using data_manager::PropPtr;
using data_manager::TaskPtr;
using data_manager::UserPtr;
using data_manager::VisualAwardInfoPtr;
using TaskData = CUser::TaskData;

// The helpers read the player model directly, so a test sees what a reply settled and not just
// what the callback was told. The model, the scripted server and the polling come from the fixture
// base.
class ItemRequestsTest : public RequestTest {
 protected:
  // An item missing from the bag and an entry with count zero both read as 0, so callers cannot
  // tell the two apart.
  long long held(int pid) const {
    auto it = user_->props->find(pid);
    return it == user_->props->end() ? 0 : it->second->count;
  }
  // A missing key reads as -1, so a limit that was never set cannot pass a check for 0. A value
  // that is not a number throws.
  double counter(const char* key) const {
    return user_->_limits.value(key, Json(-1)).get<double>();
  }
};

// Each row pairs a request number with a call, and the lambdas reduce the different callback
// signatures to the status alone. The shared fields at the end are names that successful replies
// use, such as pu and v for a purchase or propid for a gift code, so a handler that applied a
// refused reply would alter the model.
TEST_F(ItemRequestsTest, FailedRepliesChangeNothing) {
  expectRefusalsChangeNothing(
      {
          {"useProp", 35, [](CUser& u, auto f) { u.useProp(5001, [f](int s, auto) { f(s); }); }},
          {"buyNormalProp", 32, [](CUser& u, auto f) { u.buyNormalProp(6001, 2, f); }},
          {"sign", 26, [](CUser& u, auto f) { u.sign([f](int s, auto) { f(s); }); }},
          {"recoverForage", 30, [](CUser& u, auto f) { u.recoverForage(f); }},
          {"initNewDay", 76, [](CUser& u, auto f) { u.initNewDay(f); }},
          {"handleAllMails", 58, [](CUser& u, auto f) { u.handleAllMails(f); }},
          {"setUserName", 62, [](CUser& u, auto f) { u.setUserName("新名", f); }},
          {"paidRefreshMSProps", 37,
           [](CUser& u, auto f) { u.paidRefreshMSProps([f](int s, const auto&) { f(s); }); }},
          {"getGiftPackage", 80,
           [](CUser& u, auto f) { u.getGiftPackage("CODE", [f](int s, auto) { f(s); }); }},
      },
      7, {{"f", 99}, {"pu", "money"}, {"v", 1}, {"i", 1}, {"propid", 1001}, {"money", 5}});
}

TEST_F(ItemRequestsTest, ItemUseTakesFromTheBag) {
  struct Case {
    const char* name;
    int pid;
    long long holding;
    long long left;  // 0: gone
  };
  // Using item 5001 takes 10 at a time: 25 held leaves 15. With 5 held the whole stack goes and
  // the count stops at 0 rather than at -5. Item 6002 goes down by one per use.
  const Case cases[] = {
      {"fragment, a composing's worth used", 5001, 25, 15},
      {"fragment, fewer than that", 5001, 5, 0},
      {"other item, one used", 6002, 3, 2},
      {"the last one", 6002, 1, 0},
  };
  // One scripted reply serves the whole loop, because an answer stays in force until the same
  // request number is given another.
  answer(35, reply(35, 0, {{"money", 10}}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // at() throws for a missing key, so the entry must exist before its count is set. The next
    // line overwrites the count, which makes the row independent of what the bag held before.
    user_->_addProp(c.pid, 0);
    user_->props->at(c.pid)->count = c.holding;
    double money = num("money");
    Result<VisualAwardInfoPtr> used;
    user_->useProp(c.pid, used.fn());
    ASSERT_TRUE(used.wait());
    // A frame is the request number, then the 7 that identifies this player, then the arguments of
    // the call.
    EXPECT_EQ(lastFrame(), Json::array({35, 7, c.pid}));
    EXPECT_EQ(held(c.pid), c.left);
    EXPECT_EQ(num("money"), money + 10);  // the reply is award info
    ASSERT_TRUE(std::get<0>(*used.got));
  }

  // The double-experience stone adds its rounds; a second item named by the
  // reply is taken too.
  answer(35, reply(35, 0, {{"__ppID", 6002}, {"__ppCount", 1}}));
  // emplace leaves an existing entry alone and the last row above used up this item, so setting
  // the count afterwards gives 3 in either case.
  user_->props->emplace(6002, prop_config::CProp::newInstance1(6002));
  user_->props->at(6002)->count = 3;
  Result<VisualAwardInfoPtr> stone;
  user_->useProp(7001, stone.fn());
  ASSERT_TRUE(stone.wait());
  // Three effects of one reply are checked: the round counter reaches 12, one stone is used, and
  // the __ppCount of 1 brings item 6002 from 3 down to 2.
  EXPECT_EQ(counter("sbjys_count"), 12);
  EXPECT_EQ(held(7001), 1);
  EXPECT_EQ(held(6002), 2);

  // An item not in the bag: the reply still counts.
  answer(35, reply(35, 0, {{"money", 1}}));
  Result<VisualAwardInfoPtr> absent;
  user_->useProp(1001, absent.fn());
  ASSERT_TRUE(absent.wait());
  EXPECT_EQ(absent.statusGot, 0);
}

// Every row uses up one 6002, yet the first two rows expect no announcement, so neither the used
// item nor a second one taken by the reply is announced.
TEST_F(ItemRequestsTest, ItemUseAnnouncesOnlyTheItemsItGives) {
  struct Case {
    const char* name;
    Json fields;
    int propChanges;
  };
  // Items can be given in two reply shapes: parallel lists of ids and counts, or a ps list of
  // records. Announcements go by item and not by unit: 1001 once and 1003 twice makes two, not
  // three.
  const Case cases[] = {
      {"copper only", {{"money", 10}}, 0},
      {"a second item taken", {{"__ppID", 5001}, {"__ppCount", 10}}, 0},
      {"two items given", {{"propIDs", {1001, 1003}}, {"propCounts", {1, 2}}}, 2},
      {"one item given", {{"ps", {{{"pid", 1001}, {"count", 1}}}}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer(35, reply(35, 0, c.fields));
    // The stock is put back to 3 for each row, so one use must leave 2 whatever the reply gives or
    // takes.
    user_->props->at(6002)->count = 3;
    // Created anew for each row, so the expected number covers that row's reply alone.
    user_fixtures::PropChanges changes;
    Result<VisualAwardInfoPtr> used;
    user_->useProp(6002, used.fn());
    ASSERT_TRUE(used.wait());
    EXPECT_EQ(changes.count, c.propChanges);
    EXPECT_EQ(held(6002), 2);
  }
}

TEST_F(ItemRequestsTest, PurchasesSetThePaidCurrencyAndCountTheDailyLimits) {
  std::vector<std::pair<int, long long>> vipCounted;
  user_requests::setVipShopHook([&](int pid, long long n) { vipCounted.emplace_back(pid, n); });
  // pu names the currency and v is its balance after the purchase, not the price: ingot is
  // expected to be exactly 12.
  answer(32, reply(32, 0, {{"pu", "ingot"}, {"v", 12}}));
  Status bought;
  user_->buyNormalProp(6001, 2, bought.fn());
  ASSERT_TRUE(bought.wait());
  EXPECT_EQ(lastFrame(), Json::array({32, 7, 6001, 2}));
  EXPECT_EQ(num("ingot"), 12);
  EXPECT_EQ(held(6001), 2);
  // The daily limit grows by the quantity bought, so one purchase of two units counts 2.
  EXPECT_EQ(counter("d_buyscl"), 2);
  EXPECT_EQ(vipCounted, (std::vector<std::pair<int, long long>>{{6001, 2}}));

  // The limits are compared as a whole in text form, so a counter that was added or changed by the
  // point purchase would show up, whichever it is.
  std::string limits = user_->_limits.dump();
  answer(33, reply(33, 0, {{"pu", "point"}, {"v", 1}}));
  Status point;
  user_->buyPointProp(5001, 1, point.fn());
  ASSERT_TRUE(point.wait());
  EXPECT_EQ(num("point"), 1);
  // The single unit is added to the stack already held, 25 before the purchase.
  EXPECT_EQ(held(5001), 26);
  EXPECT_EQ(user_->_limits.dump(), limits);  // not a limited item
  EXPECT_EQ(vipCounted.size(), 1u);          // only the ingot shop counts for the VIP shop
  user_requests::setVipShopHook(nullptr);
}

TEST_F(ItemRequestsTest, TasksAreFetchedOnceAndClaimed) {
  // dts and cs are parallel lists. The server counts tasks from 0 while the model's ids start at
  // 1, so entry 2 becomes the task with id 3, and claiming it sends 2 again.
  answer(54, reply(54, 0, {{"dts", {0, 2}}, {"cs", {1, 5}}}));
  Result<const TaskData&> first;
  std::optional<TaskData> data;
  // The data is copied into an optional because it is read after the callback has returned. The
  // status is set by hand, as this callback takes the place of the one that first would supply.
  auto keep = [&](int s, const TaskData& d) {
    first.statusGot = s;
    data = d;
  };
  user_->queryTasks(task_config::TT.DailyTask, keep);
  ASSERT_TRUE(first.wait());
  EXPECT_EQ(lastFrame(), Json::array({54, 7, 1}));
  ASSERT_TRUE(data && data->daily);
  EXPECT_EQ(data->daily->size(), 2u);
  // With the frames cleared, an empty list after the second query shows that it was answered from
  // the tasks already held.
  game_.clearFrames();
  user_->queryTasks(task_config::TT.DailyTask, keep);
  EXPECT_TRUE(game_.frames().empty());

  TaskPtr task3 = (*data->daily)[1];
  ASSERT_EQ(task3->id, 3);
  answer(55, reply(55));
  double money = num("money");
  std::optional<int> claimed;
  user_->getTaskAwards(task3, [&](int s, const TaskData&) { claimed = s; });
  ASSERT_TRUE(pollUntil([&] { return claimed.has_value(); }));
  EXPECT_EQ(lastFrame(), Json::array({55, 7, 1, 2}));
  // A claimed daily task is marked with -1 and stays in the list, whose size is still 2. A main
  // line task is replaced by its successor instead.
  EXPECT_EQ(task3->currentEC, -1);
  EXPECT_EQ(user_->_dailyTasks->size(), 2u);
  EXPECT_EQ(num("money"), money + 500);  // the task row's awards, not the reply's

  // Main line: claiming task 7 moves on to task 8; the last one leaves none.
  answer(54, reply(54, 0, {{"mbt", 6}}));
  std::optional<TaskData> main;
  user_->queryTasks(task_config::TT.MainBarrierTask, [&](int, const TaskData& d) { main = d; });
  ASSERT_TRUE(pollUntil([&] { return main.has_value(); }));
  ASSERT_TRUE(main->mainLine);
  // The same shift by one applies here: mbt 6 is the task with id 7, and its claim sends 6.
  EXPECT_EQ(main->mainLine->id, 7);
  std::optional<TaskData> next;
  user_->getTaskAwards(main->mainLine, [&](int, const TaskData& d) { next = d; });
  ASSERT_TRUE(pollUntil([&] { return next.has_value(); }));
  EXPECT_EQ(lastFrame(), Json::array({55, 7, 2, 6}));
  ASSERT_TRUE(next->mainLine);
  EXPECT_EQ(next->mainLine->id, 8);
  // The pointers are compared, so the model must hold the very task that the callback was given.
  EXPECT_EQ(user_->_mainBarrierTask, next->mainLine);

  // Ids start at 1, so the table size is the id of the last main line task. The reply scripted for
  // request 55 further up still answers this claim.
  auto last =
      task_config::CTask::newInstance3(user_, task_config::TT.MainBarrierTask,
                                       static_cast<int>(task_config::MBarrierTasks().size()));
  std::optional<TaskData> done;
  user_->getTaskAwards(last, [&](int, const TaskData& d) { done = d; });
  ASSERT_TRUE(pollUntil([&] { return done.has_value(); }));
  EXPECT_FALSE(done->mainLine);
}

TEST_F(ItemRequestsTest, MailFetchedAndClaimed) {
  answer(56, reply(56, 0,
                   {{"ms",
                     {{{"id", 1}, {"message", "a"}, {"props", "AWARDS|0|100|"}},
                      {{"id", 2}, {"message", "b"}}}}}));
  Result<std::vector<MailPtr>> mails;
  user_->queryMails(mails.fn());
  ASSERT_TRUE(mails.wait());
  EXPECT_EQ(lastFrame(), Json::array({56, 7}));
  // The size is asserted, not just expected, because the first mail is taken by index below.
  ASSERT_EQ(std::get<0>(*mails.got).size(), 2u);

  answer(57, reply(57));
  Status handled;
  user_->handleMail(std::get<0>(*mails.got)[0], handled.fn());
  ASSERT_TRUE(handled.wait());
  EXPECT_EQ(lastFrame(), Json::array({57, 7, 1}));
  // Only the claimed mail leaves the model's list, and mail 2 moves to the front.
  ASSERT_EQ(user_->_mails->size(), 1u);
  EXPECT_EQ((*user_->_mails)[0]->id, 2);

  answer(58, reply(58, 0, {{"money", 30}}));
  // Read after the single mail was handled, so the 30 measures the request for all mails alone.
  double money = num("money");
  Status all;
  user_->handleAllMails(all.fn());
  ASSERT_TRUE(all.wait());
  EXPECT_TRUE(user_->_mails->empty());
  EXPECT_EQ(num("money"), money + 30);
}

TEST_F(ItemRequestsTest, SignInStaminaAndTheNewDay) {
  // The awards sit in an object of their own beside the date, unlike the replies whose award
  // fields are at the top level.
  answer(26, reply(26, 0,
                   {{"awards", {{"propIDs", {1001}}, {"propCounts", {2}}, {"money", 5}}},
                    {"d", "2015-06-20T16:00:00.000Z"}}));
  Result<std::vector<PropPtr>> signed_;
  user_->sign(signed_.fn());
  ASSERT_TRUE(signed_.wait());
  EXPECT_EQ(num("sign"), 1);
  EXPECT_EQ(held(1001), 2);
  // The list handed on has one entry per item, not per unit: two of item 1001 make one entry.
  ASSERT_EQ(std::get<0>(*signed_.got).size(), 1u);
  // The date arrives as text, and the model keeps it in converted form as a JSON object.
  EXPECT_TRUE(user_->oprData["last_sign"].is_object());

  answer(30, reply(30, 0, {{"f", 60}, {"t", "2015-06-20T16:10:00.000Z"}}));
  Status forage;
  user_->recoverForage(forage.fn());
  ASSERT_TRUE(forage.wait());
  EXPECT_EQ(num("forage"), 60);
  EXPECT_TRUE(user_->oprData["next_forage"].is_object());

  // Used-up counters are planted first, since a reset of values that were already clear would
  // prove nothing.
  user_->_dailyJY[3] = 2;
  user_->_limits["d_buyscl"] = 4;
  // The reply carries no values, so the resets checked below are the model's own work.
  answer(76, reply(76));
  Status day;
  user_->initNewDay(day.fn());
  ASSERT_TRUE(day.wait());
  EXPECT_EQ(lastFrame(), Json::array({76, 7}));
  EXPECT_EQ(counter("d_buyscl"), 0);
  EXPECT_EQ(counter("d_pvejingying"), 0);
  // This counter is not cleared with the daily limits: it reads 2 after the change of day.
  EXPECT_EQ(counter("sbjys_count"), 2);
  EXPECT_TRUE(user_->_dailyJY.empty());
  EXPECT_EQ(num("straightwin"), 0);
}

TEST_F(ItemRequestsTest, GiftsAndGiftCodes) {
  answer(27, reply(27, 0, {{"d", "2015-06-20T16:00:00.000Z"}}));
  Result<VisualAwardInfoPtr> none;
  user_->getMyGifts(1, none.fn());
  ASSERT_TRUE(none.wait());
  EXPECT_EQ(lastFrame(), Json::array({27, 7, 1}));
  EXPECT_EQ(none.statusGot, 0);
  // A reply with a date but no award still succeeds. The callback gets a null award pointer, and
  // the date is stored all the same.
  EXPECT_FALSE(std::get<0>(*none.got));
  EXPECT_TRUE(user_->oprData["last_yinhu"].is_object());

  answer(29, reply(29, 0, {{"d", "2015-07-20T16:00:00.000Z"}}));
  Status bought;
  user_->buyGift(1, bought.fn());
  ASSERT_TRUE(bought.wait());
  EXPECT_EQ(num("ingot"), 0);  // 300 ingots taken from 50, clamped at 0
  EXPECT_EQ(num("giftlevel"), 1);
  EXPECT_TRUE(user_->oprData["yinhu_end"].is_object());

  answer(80, reply(80, 0, {{"propid", 1001}}));
  Result<PropPtr> code;
  user_->getGiftPackage("ABC-123", code.fn());
  ASSERT_TRUE(code.wait());
  EXPECT_EQ(lastFrame(), Json::array({80, 7, "ABC-123"}));
  EXPECT_EQ(held(1001), 1);
  ASSERT_TRUE(std::get<0>(*code.got));

  // A refused deposit still hands the reply body to the callback, so the caller can read the
  // reason next to the code.
  answer(79, reply(79, 3, {{"why", "late"}}));
  std::optional<Json> deposit;
  user_->submitDepositInfo("T1", 6, "alipay", [&](int s, const Json& r) {
    EXPECT_EQ(s, 3);
    deposit = r;
  });
  ASSERT_TRUE(pollUntil([&] { return deposit.has_value(); }));
  // The 4 is not an argument of the call; the model puts it into the frame.
  EXPECT_EQ(lastFrame(), Json::array({79, 7, 4, "T1", 6, "alipay"}));
  EXPECT_EQ((*deposit)["why"], "late");
}

TEST_F(ItemRequestsTest, FriendsAndNames) {
  // Neither list has been fetched yet, so both calls report 12 by themselves. The codes are read
  // without waiting because the callback runs before the call returns.
  Status notHeld;
  user_->deleteFriend(3, notHeld.fn());
  EXPECT_EQ(notHeld.got, 12);
  Status noApp;
  user_->respondFriendApp(3, true, noApp.fn());
  EXPECT_EQ(noApp.got, 12);

  answer(15, reply(15, 0, {{"d", {{{{"id", 3}}}}}}));
  Status friends;
  user_->fetchFriends(false, friends.fn());
  ASSERT_TRUE(friends.wait());
  answer(48, reply(48, 0, {{"d", {{{{"id", 4}}}, {{{"id", 5}}}}}}));
  Status apps;
  user_->getFriendApps(false, apps.fn());
  ASSERT_TRUE(apps.wait());
  // getFriendApps(false) drops nothing: the friend list is still held.
  ASSERT_TRUE(user_->friends);

  answer(51, reply(51));
  Status accepted;
  user_->respondFriendApp(4, true, accepted.fn());
  ASSERT_TRUE(accepted.wait());
  EXPECT_EQ(lastFrame(), Json::array({51, 7, 4, true}));
  // Accepting moves player 4 from the applications to the friends: the friends go from 1 to 2 and
  // the applications from 2 to 1.
  EXPECT_EQ(user_->friends->size(), 2u);
  EXPECT_EQ(user_->friendApps->size(), 1u);
  Status refused;
  user_->respondFriendApp(5, false, refused.fn());
  ASSERT_TRUE(refused.wait());
  // Refusing player 5 leaves the list of applications at the size it had.
  EXPECT_EQ(user_->friendApps->size(), 1u);

  answer(52, reply(52));
  Status deleted;
  user_->deleteFriend(3, deleted.fn());
  ASSERT_TRUE(deleted.wait());
  EXPECT_EQ(user_->friends->size(), 1u);

  // A status of 0 that brings a name in nn means the wish was not granted: the caller gets 32 and
  // the model takes the name from the reply. Without nn the requested name is kept.
  answer(62, reply(62, 0, {{"nn", "刘备"}}));
  Status taken;
  user_->setUserName("关羽", taken.fn());
  ASSERT_TRUE(taken.wait());
  EXPECT_EQ(taken.got, 32);
  EXPECT_EQ(user_->userData["name"], "刘备");
  answer(62, reply(62));
  Status named;
  user_->setUserName("关羽", named.fn());
  ASSERT_TRUE(named.wait());
  EXPECT_EQ(named.got, 0);
  EXPECT_EQ(user_->userData["name"], "关羽");
}

TEST_F(ItemRequestsTest, LoginByIdSettlesThisPlayer) {
  std::vector<UserPtr> bound;
  data_manager::setModuleChannel(nullptr, [&](const UserPtr& u) { bound.push_back(u); });
  // A fresh player without an id logs in here, so the frame holds just the request number and the
  // id asked for. The id in the model is then read from the reply's b record.
  auto user = CUser::newInstance();
  answer(10, reply(10, 0, {{"b", {{"id", 88}, {"money", 3}}}}));
  Status st;
  user->login(88, st.fn());
  ASSERT_TRUE(st.wait());
  EXPECT_EQ(lastFrame(), Json::array({10, 88}));
  EXPECT_EQ(user->id, 88);
  ASSERT_EQ(bound.size(), 1u);
  EXPECT_EQ(bound[0], user);
}

TEST_F(ItemRequestsTest, TutorialSteps) {
  answer(59, reply(59, 0, {{"money", 20}}));
  Result<VisualAwardInfoPtr> step;
  user_->setNBStatus(7, step.fn());
  ASSERT_TRUE(step.wait());
  // The first 7 is the player and the second is the tutorial step.
  EXPECT_EQ(lastFrame(), Json::array({59, 7, 7}));
  EXPECT_EQ(user_->oprData["nb"], 7);
  // The award of 20 is added to the 1000 the player starts with.
  EXPECT_EQ(num("money"), 1020);
}

TEST_F(ItemRequestsTest, WholeRecordsAreFetchedOnce) {
  game_.clearFrames();
  Status cached;
  user_->fetchProps(cached.fn());
  // Read without waiting: for a record already held, the callback runs before the call returns.
  EXPECT_EQ(cached.got, 0);
  user_->fetchOperationInfo(cached.fn());
  EXPECT_TRUE(game_.frames().empty());

  // Dropping the bag and the operation record makes the model fetch them again.
  user_->props.reset();
  user_->oprData = Json();
  // The bag arrives as an object whose keys are item ids in text form and whose values are counts.
  answer(14, reply(14, 0, {{"d", {{"1001", 4}, {"99999", 1}}}}));
  Status props;
  user_->fetchProps(props.fn());
  ASSERT_TRUE(props.wait());
  EXPECT_EQ(lastFrame(), Json::array({14, 7}));
  EXPECT_EQ(held(1001), 4);
  EXPECT_EQ(user_->props->size(), 1u);  // an id the catalogue lacks is left out

  answer(13, reply(13, 0, {{"nb", 3}, {"last_sign", "2015-06-20T16:00:00.000Z"}}));
  Status opr;
  user_->fetchOperationInfo(opr.fn());
  ASSERT_TRUE(opr.wait());
  EXPECT_EQ(user_->oprData["nb"], 3);
  EXPECT_TRUE(user_->oprData["last_sign"].is_object());
  // The fields of the reply become the record, but mt and s must stay out of it.
  EXPECT_FALSE(user_->oprData.contains("mt"));
  EXPECT_FALSE(user_->oprData.contains("s"));
}

// The requests no screen sends yet: each is refused once (the model stays and
// the callback gets the code alone), then answered; the frame, the values
// handed on and what the reply settles are checked.
TEST_F(ItemRequestsTest, FramesAndSettlementOfTheRestOfTheRequests) {
  Json got;  // what the callback handed on, as JSON
  // The balance before the award request, noted by that row's call and read by its check.
  double ingot = 0;
  // One player as the server lists it: an array around the record object.
  auto triple = [](long long id) { return Json::array({{{"id", id}, {"name", "p"}}}); };
  // ps is a flat list of pairs with the item id first. These three pairs yield the goods 5001 and
  // 5002, and 42 is left out.
  const Json shop = {{"ps", {5001, 0, 5002, 1, 42, 0}}, {"t", "2026-03-11T00:00:00.000Z"}};
  // A missing refresh date replaces the list with a text, so the comparison with the expected ids
  // fails even if the goods are right.
  auto goods = [&got](const CUser::MysteriousData& d) {
    got = Json::array();
    if (d.goods)
      for (const auto& p : *d.goods) got.push_back(p->pid);
    if (!d.nextRefresh) got = "no date";
  };
  struct Case {
    const char* name;
    Json fields;  // of the status-0 reply
    Json frame;
    // Starts the request and passes on the status. It runs twice per row, first refused and then
    // answered, so it must cope with a result that has no data.
    std::function<void(CUser&, std::function<void(int)>)> call;
    Json handedOn;
    std::function<void()> check;
  };
  // Rows run in order on the same player, so what one row settles is still there for the next.
  const Case cases[] = {
      {"recoverWrit",
       {{"w", 12}, {"t", "2026-03-11T08:00:00.000Z"}},
       {31, 7},
       [&](CUser& u, auto f) {
         got = Json();
         u.recoverWrit(f);
       },
       Json(),
       [this] {
         EXPECT_EQ(num("writ"), 12);
         EXPECT_TRUE(user_->oprData["next_writ"].is_object());
       }},
      {"getRecommendedFriends",
       {{"d", {triple(21), triple(22)}}},
       {49, 7, 2},
       [&](CUser& u, auto f) {
         u.getRecommendedFriends(2, [&got, f](int s, std::vector<UserPtr> list) {
           got = Json::array();
           for (const auto& p : list) got.push_back(p->id);
           f(s);
         });
       },
       {21, 22},
       [this] { EXPECT_FALSE(user_->friends); }},  // not cached
      {"applyFriend",
       {{"note", "sent"}},
       {50, 7, 21},
       [&](CUser& u, auto f) {
         u.applyFriend(21, [&got, f](int s, const Json& r) {
           got = r.value("note", Json());
           f(s);
         });
       },
       "sent",
       nullptr},
      {"getMysteriousProps",
       shop,
       {36, 7, true},
       [&](CUser& u, auto f) {
         u.getMysteriousProps(true, [&, f](int s, const auto& d) {
           goods(d);
           f(s);
         });
       },
       {5001, 5002},
       nullptr},
      {"paidRefreshMSProps",
       [&] {
         // The paid refresh answers with the same shop plus i, the ingot balance after payment.
         Json r = shop;
         r["i"] = 44;
         return r;
       }(),
       {37, 7},
       [&](CUser& u, auto f) {
         u.paidRefreshMSProps([&, f](int s, const auto& d) {
           goods(d);
           f(s);
         });
       },
       {5001, 5002},
       [this] {
         EXPECT_EQ(num("ingot"), 44);
         // The row calls twice, and the count of 1 shows that the refused refresh was not counted.
         EXPECT_EQ(counter("d_msrefresh"), 1);
       }},
      {"getDailyPvp",
       {{"cnt", "4"}},
       {77, 7},
       [&](CUser& u, auto f) {
         // The count comes as the text "4" and is handed on as a number. An absent count becomes
         // "none".
         u.getDailyPvp([&got, f](int s, std::optional<double> n) {
           got = n ? Json(*n) : Json("none");
           f(s);
         });
       },
       4.0,
       nullptr},
      {"getPvpWinPoint",
       {{"p", 15}},
       {53, 7},
       [&](CUser& u, auto f) {
         u.getPvpWinPoint([&got, f](int s, Json p) {
           got = p;
           f(s);
         });
       },
       15,
       nullptr},
      {"getMyQXZBAward",
       {{"gai", {{"ingot", 5}}}, {"ingot", {{"propIDs", {5001}}, {"propCounts", {2}}}}, {"rp", 9}},
       {47, 7},
       [&](CUser& u, auto f) {
         ingot = u.userNumOr("ingot", 0);
         u.getMyQXZBAward([&got, f](int s, const CUser::QXZBAward& a) {
           // value() throws on anything but an object, and the refused call may bring no record,
           // hence the test first.
           got = {a.record.is_object() ? a.record.value("repute", Json()) : Json(),
                  static_cast<int>(a.props.size())};
           f(s);
         });
       },
       {9, 1},
       [&] {
         // The gai part is credited at once, while the part under the key ingot is handed on as
         // one item.
         EXPECT_EQ(num("ingot"), ingot + 5);  // the granted award applied
         // The season award is held: asking for it sends nothing.
         auto sent = game_.frames().size();
         Result<const CUser::QXZBAward&> again;
         user_->queryQXZBAwards(again.fn());
         // No wait is needed, since the held award is passed on before the call returns.
         EXPECT_EQ(again.statusGot, 0);
         EXPECT_EQ(game_.frames().size(), sent);
       }},
      {"finishNB",
       Json::object(),
       {60, 7},
       [&](CUser& u, auto f) {
         got = Json();
         u.finishNB(f);
       },
       Json(),
       [this] { EXPECT_EQ(user_->oprData["nb"], -1); }},
      {"getRandomNickName",
       {{"n", "张飞"}},
       {61, 7},
       [&](CUser& u, auto f) {
         u.getRandomNickName([&got, f](int s, Json n) {
           got = n;
           f(s);
         });
       },
       "张飞",
       nullptr},
      {"checkNameDuplication",
       {{"r", true}},
       {66, 7, "关羽"},
       [&](CUser& u, auto f) {
         u.checkNameDuplication("关羽", [&got, f](int s, bool taken) {
           got = taken;
           f(s);
         });
       },
       true,
       nullptr},
  };
  // Starting from 5 makes the -1 set by finishNB a visible change.
  user_->oprData["nb"] = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first element of the expected frame is also the request number to script, so a row names
    // it once.
    int mt = c.frame[0].get<int>();
    Json refused = c.fields;
    // The refusal carries the same fields as the success, so a handler that ignored the status
    // would apply them and change the snapshot.
    answer(mt, reply(mt, 9, refused));
    std::string before = snapshot(*user_);
    Status no;
    c.call(*user_, no.fn());
    ASSERT_TRUE(no.wait());
    EXPECT_EQ(no.got, 9);
    EXPECT_EQ(snapshot(*user_), before);

    answer(mt, reply(mt, 0, c.fields));
    Status yes;
    c.call(*user_, yes.fn());
    ASSERT_TRUE(yes.wait());
    EXPECT_EQ(yes.got, 0);
    EXPECT_EQ(lastFrame(), c.frame);
    // A null here means the request hands on nothing but the status, so there is nothing to
    // compare.
    if (!c.handedOn.is_null()) {
      EXPECT_EQ(got, c.handedOn);
    }
    if (c.check) c.check();
  }
}

}  // namespace
