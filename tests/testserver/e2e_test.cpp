// The real client's server link and player model against the real server on
// ephemeral ports: zone list, gateway, channel login, a stage, a purchase, a
// card feed, a sign-in and a mail, with the client's model checked after each
// reply and compared with what the server stored; then the server restarts
// and the same account logs in to the same progress.

#include <gtest/gtest.h>

#include "common/logger.h"
#include "config/global_config.h"
#include "config/mail_config.h"
#include "data/channel_bridge.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "data/ws_client.h"
#include "engine/kv_store.h"
#include "engine/scheduler.h"
#include "server_fixture.h"

namespace {

using data_manager::UserPtr;
using ts_fixture::Json;
using ts_fixture::pollUntil;

class EndToEndTest : public ts_fixture::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    ws_client::testing::reset();
    engine::Scheduler::instance().unscheduleAll();
    data_manager::testing::reset();
    data_manager::testing::resetLogin();
    channel_bridge::setBridge(nullptr);
    engine::reopenUserStore((dir_ / "client" / "settings.db").string());
    logger::addMedium([this](const std::string& line) { clientLog_.push_back(line); });
    data_manager::load();
    savedZoneHost_ = global_config::ZONELIST_HOST;
  }
  void TearDown() override {
    global_config::ZONELIST_HOST = savedZoneHost_;
    ws_client::testing::reset();
    engine::Scheduler::instance().unscheduleAll();
    data_manager::testing::reset();
    data_manager::testing::resetLogin();
    logger::testing::clearMedia();
    engine::reopenUserStore();
    ServerTest::TearDown();
  }

  // The whole login road of the game: zone list, gateway, channel login.
  UserPtr logIn(const Json& session) {
    global_config::ZONELIST_HOST = server_->address(ports_.zonelist);
    data_manager::gRuntimeConfig.PFUid = session["uid"];
    data_manager::gRuntimeConfig.PFNickName = session["nick"].get<std::string>();
    std::optional<int> status;
    Json zones;
    data_manager::getZoneList([&](int s, const Json& z) {
      status = s;
      zones = z;
    });
    EXPECT_TRUE(pollUntil([&] { return status.has_value(); }));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(zones.size(), 1u);
    if (!zones.is_array() || zones.empty()) return nullptr;
    EXPECT_EQ(zones[0]["iport"], server_->address(ports_.gateway));
    data_manager::gCurrentZone = zones[0];
    status.reset();
    data_manager::connectToServer([&](int s) { status = s; });
    EXPECT_TRUE(pollUntil([&] { return status.has_value(); }));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(data_manager::testing::gameServerAddress(), server_->address(ports_.game));
    status.reset();
    UserPtr user;
    data_manager::pfLogin(session["sid"].get<std::string>(), [&](int s, UserPtr u) {
      status = s;
      user = u;
    });
    EXPECT_TRUE(pollUntil([&] { return status.has_value(); }));
    EXPECT_EQ(status, 0);
    data_manager::gCurrentUser = user;
    return user;
  }

  // Runs one request of the model and gives its status.
  int run(const std::function<void(std::function<void(int)>)>& request) {
    std::optional<int> status;
    request([&](int s) { status = s; });
    EXPECT_TRUE(pollUntil([&] { return status.has_value(); }));
    return status.value_or(999);
  }

  // The client's model of the player equals what the server stored.
  void expectSameAsServer(CUser& user) {
    Json stored = record(user.id);
    ASSERT_TRUE(stored.is_object());
    for (const char* key : {"money", "ingot", "point", "forage", "writ", "exp", "progress", "sign",
                            "deposit", "repute", "straightwin"})
      EXPECT_EQ(user.userNumOr(key, 0), stored["b"].value(key, 0.0)) << key;
    std::map<std::string, long long> bag;
    for (const auto& [pid, prop] : *user.props) bag[std::to_string(pid)] = prop->count;
    std::map<std::string, long long> storedBag;
    for (const auto& [pid, n] : stored["ps"].items()) storedBag[pid] = n.get<long long>();
    EXPECT_EQ(bag, storedBag);
    auto cards = [](const auto& map) {
      std::map<long long, std::tuple<int, int, int>> out;
      for (const auto& [id, card] : map)
        out[id] = {card->whole("level"), card->whole("exp"), card->whole("chuzhan")};
      return out;
    };
    auto storedCards = [](const Json& part) {
      std::map<long long, std::tuple<int, int, int>> out;
      for (const auto& [id, rec] : part.items())
        out[std::stoll(id)] = {rec["level"].get<int>(), rec["exp"].get<int>(),
                               rec["chuzhan"].get<int>()};
      return out;
    };
    EXPECT_EQ(cards(*user.bings), storedCards(stored["bs"]));
    EXPECT_EQ(cards(*user.jiangs), storedCards(stored["js"]));
    for (const auto& [key, n] : stored["lm"].items())
      EXPECT_EQ(user._limits.value(key, 0.0), n.get<double>()) << key;
  }

  std::vector<std::string> clientLog_;
  std::string savedZoneHost_;
};

TEST_F(EndToEndTest, APlayerPlaysAndComesBackToTheSameProgressAfterARestart) {
  Json session = channelLogin("local");
  ASSERT_EQ(session.value("status", 0), 1);
  UserPtr user = logIn(session);
  ASSERT_TRUE(user);
  // A new player: the first formation, the gift general, the starting purse.
  EXPECT_EQ(user->getLevel(), 1);
  EXPECT_EQ(user->userNumOr("money", 0), 10000);
  EXPECT_EQ(user->userNumOr("ingot", 0), 200);
  EXPECT_EQ(user->userNumOr("forage", 0), 30);
  EXPECT_EQ(user->getUsingBings().size(), 4u);
  EXPECT_EQ(user->jiangs->size(), 1u);
  EXPECT_EQ(user->isNewBie(), true);
  expectSameAsServer(*user);

  // The first stage: free of forage during the tutorial, won with full morale.
  ASSERT_EQ(run([&](auto done) { user->enterBarrier(1, false, done); }), 0);
  EXPECT_EQ(user->userNumOr("forage", 0), 30);
  std::optional<int> star;
  ASSERT_EQ(run([&](auto done) {
              user->finishBarrier(1, false, true, 100,
                                  [&, done](int s, const data_manager::BarrierResult* r) {
                                    if (r) star = static_cast<int>(r->star.get<double>());
                                    done(s);
                                  });
            }),
            0);
  EXPECT_EQ(star, 3);
  EXPECT_EQ(user->userNumOr("progress", 0), 1);
  EXPECT_EQ(user->userNumOr("money", 0), 10000 + 270);
  EXPECT_EQ(user->userNumOr("exp", 0), 40);
  expectSameAsServer(*user);

  // A purchase in the ingot shop.
  long long tokens = user->props->count(6002) ? user->props->at(6002)->count : 0;
  ASSERT_EQ(run([&](auto done) { user->buyNormalProp(6002, 1, done); }), 0);
  EXPECT_EQ(user->userNumOr("ingot", 0), 198);
  EXPECT_EQ(user->props->at(6002)->count, tokens + 1);
  EXPECT_EQ(user->getVIPPrivils().getCurrBuyTFL(), 1);
  expectSameAsServer(*user);

  // The tutorial's save that brings six soldier cards, then one fed to another.
  ASSERT_EQ(run([&](auto done) {
              user->setNBStatus(5, [done](int s, data_manager::VisualAwardInfoPtr) { done(s); });
            }),
            0);
  EXPECT_GT(user->bings->size(), 4u);
  auto spare = user->getNoUseBings();
  EXPECT_EQ(spare.size(), user->bings->size() - 4);
  ASSERT_GE(spare.size(), 2u);
  long long target = static_cast<long long>(spare[0]->num("id"));
  long long food = static_cast<long long>(spare[1]->num("id"));
  auto preview = spare[0]->calcLevelUpMoney({spare[1]}, user->getLevel());
  double moneyBefore = user->userNumOr("money", 0);
  ASSERT_EQ(run([&](auto done) { user->bingLevelUp(target, {food}, done); }), 0);
  EXPECT_EQ(user->bings->count(food), 0u);
  EXPECT_EQ(user->bings->at(target)->getLevel(), preview.card->getLevel());
  EXPECT_EQ(user->bings->at(target)->num("exp"), preview.card->num("exp"));
  EXPECT_EQ(user->userNumOr("money", 0), moneyBefore - preview.price);
  expectSameAsServer(*user);

  // Today's sign-in.
  double ingotBefore = user->userNumOr("ingot", 0);
  ASSERT_EQ(run([&](auto done) {
              user->sign([done](int s, std::vector<data_manager::PropPtr>) { done(s); });
            }),
            0);
  EXPECT_EQ(user->userNumOr("sign", 0), 1);
  EXPECT_TRUE(user->oprDate("last_sign").has_value());
  EXPECT_GE(user->userNumOr("ingot", 0), ingotBefore);
  EXPECT_EQ(run([&](auto done) {
              user->sign([done](int s, std::vector<data_manager::PropPtr>) { done(s); });
            }),
            25);
  expectSameAsServer(*user);

  // The welcome mail and its attachment.
  std::vector<data_manager::MailPtr> mails;
  ASSERT_EQ(run([&](auto done) {
              user->queryMails([&, done](int s, std::vector<data_manager::MailPtr> m) {
                mails = m;
                done(s);
              });
            }),
            0);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0]->getAwardMoney(), 1000);
  moneyBefore = user->userNumOr("money", 0);
  ASSERT_EQ(run([&](auto done) { user->handleMail(mails[0], done); }), 0);
  EXPECT_EQ(user->userNumOr("money", 0), moneyBefore + 1000);
  EXPECT_TRUE(user->_mails->empty());
  EXPECT_EQ(run([&](auto done) { user->handleMail(mails[0], done); }), 35);
  expectSameAsServer(*user);

  // The server restarts; the same account logs in again to the same progress.
  restartServer();
  UserPtr again = logIn(session);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->id, user->id);
  EXPECT_EQ(again->userData, user->userData);
  EXPECT_EQ(again->props->size(), user->props->size());
  expectSameAsServer(*again);
  EXPECT_EQ(again->bings->at(target)->getLevel(), user->bings->at(target)->getLevel());

  // The session token never reached a log of either side.
  std::string sid = session["sid"].get<std::string>();
  EXPECT_FALSE(logged(sid));
  for (const auto& line : clientLog_) EXPECT_EQ(line.find(sid), std::string::npos) << line;
}

}  // namespace
