// Fifty players log in and fight stages at once against one server through
// sixty seconds of game time; every request must be answered with success and
// every player must end with exactly the rewards of the fights it finished.

#include <gtest/gtest.h>

#include "server_fixture.h"

namespace {

using ts_fixture::Json;
using ts_fixture::RawClient;

constexpr int kClients = 50;
constexpr double kGameSeconds = 60;
constexpr double kStep = 0.5;
// A fight lasts this long on the battle field, and a player rests this long
// between two fights.
constexpr double kFightSeconds = 2;
constexpr double kRestSeconds = 1;
// What the first stage pays for a win (the catalogue's row).
constexpr long long kStageMoney = 270;
constexpr long long kStageExp = 40;

struct Player {
  std::unique_ptr<RawClient> client;
  long long id = 0;
  enum { Resting, Entering, Fighting, Finishing } state = Resting;
  double nextAt = 0;
  int wins = 0;
};

class LoadTest : public ts_fixture::ServerTest {};

TEST_F(LoadTest, FiftyPlayersFightStagesForAMinuteOfGameTimeWithoutAnError) {
  std::vector<Player> players(kClients);
  for (int i = 0; i < kClients; ++i) {
    auto& p = players[static_cast<std::size_t>(i)];
    p.client = std::make_unique<RawClient>(ports_.game);
    Json data = loginRaw(*p.client, "load" + std::to_string(i));
    ASSERT_EQ(data.value("s", -1), 0);
    p.id = data["b"]["id"].get<long long>();
    p.nextAt = kStep * (i % 4);  // not all at the same moment
  }
  int failures = 0;
  long long requests = 0;
  for (double t = 0; t < kGameSeconds; t += kStep) {
    for (auto& p : players) {
      if (p.state == Player::Resting && t >= p.nextAt) {
        p.client->send(Json{23, p.id, 1, false});
        p.state = Player::Entering;
        ++requests;
      } else if (p.state == Player::Fighting && t >= p.nextAt) {
        p.client->send(Json{24, p.id, 1, true, false, 80});
        p.state = Player::Finishing;
        ++requests;
      }
    }
    auto waiting = [&] {
      for (auto& p : players)
        if (p.state == Player::Entering || p.state == Player::Finishing) {
          auto& queue = p.client->messages();
          while (!queue.empty() && queue.front().value("mt", 0) == 39) queue.pop_front();
          if (queue.empty()) return true;
          Json r = queue.front();
          queue.pop_front();
          if (r.value("s", -1) != 0) ++failures;
          if (p.state == Player::Entering) {
            p.state = Player::Fighting;
            p.nextAt = t + kFightSeconds;
          } else {
            p.state = Player::Resting;
            p.nextAt = t + kRestSeconds;
            ++p.wins;
          }
        }
      return false;
    };
    ASSERT_TRUE(ts_fixture::pollUntil([&] { return !waiting(); }))
        << "replies missing at game second " << t;
    advanceClock(kStep);
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(requests, kClients * 2 * 10);
  for (const auto& p : players) {
    Json stored = record(p.id);
    EXPECT_EQ(stored["b"]["money"], 10000 + p.wins * kStageMoney) << p.id;
    EXPECT_EQ(stored["b"]["exp"], p.wins * kStageExp) << p.id;
    EXPECT_EQ(stored["b"]["progress"], 1);
    EXPECT_FALSE(p.client->closed());
  }
}

}  // namespace
