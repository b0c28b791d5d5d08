// The tour's activities segment: with the shared clock inside the deposit event (2015-06-08
// 12:30 at UTC+8, the first meal window open), the activity hub with its entries, the
// recharge-gift window and a claim in it, the gift-code window, the meal and level gifts
// claimed; in the festival (2015-06-21) the hub with the festival entry; the sign-in reached
// from the hub before and after signing. The clock goes back where it was, and the segment
// ends on the home screen.

#include <gtest/gtest.h>

#include <cstdlib>

#include "activities/duihuan_ui.h"
#include "activities/huodong_config.h"
#include "activities/leiji.h"
#include "activities/uHuodong.h"
#include "activities/uSign.h"
#include "config/exp_config.h"
#include "engine/input.h"
#include "engine/list_view.h"
#include "engine/text_field.h"
#include "tour.h"

namespace tour {

namespace {

namespace MT = event::MessageType;
using res_config::UIID;

// A local moment of the tour's zone (UTC+8) as a second.
std::int64_t tourActivitiesAt(int y, int mo, int d, int h, int mi) {
  return common_tools::deviceClock().fromLocal({y, mo, d, h, mi, 0});
}

// The hub's tile whose art is that of `key`; none while it is not listed.
engine::WidgetPtr tourHubTile(const char* key) {
  auto list = uHuodong::testing::list();
  if (!list) return nullptr;
  for (const auto& tile : list->getItems()) {
    auto art = std::dynamic_pointer_cast<engine::ImageView>(tile->getChildByName("img_art"));
    if (art && art->getTextureName() == huodong_config::RES[key]) return tile;
  }
  return nullptr;
}

std::size_t tourHubTiles() {
  auto list = uHuodong::testing::list();
  return list ? list->getItemCount() : 0;
}

}  // namespace

void Tour::activitiesSegment() {
  const double before = now_.load();
  // Moves the shared clock and sets the game's clock from the server, as a return from a
  // battle does.
  // A forward jump of the device's clock makes the server clock's tick fetch the time itself,
  // and its request takes the place of this one's callback (one waits per message type): the
  // game's clock showing the new second is what is waited for.
  auto moveClockTo = [&](std::int64_t second) {
    advanceClock(static_cast<double>(second) - now_.load());
    data_manager::getServerTime([](int s, std::optional<common_tools::DateRecord> date) {
      if (s == 0 && date) game_tools::setServerTime(date);
    });
    ASSERT_TRUE(runUntil([&] {
      auto at = game_tools::getServerTimeS();
      return at && std::llabs(*at - second) <= 2;
    }));
  };
  auto tapBeside = [&](const engine::WidgetPtr& w, float dx) {
    auto at = w->getWorldPosition();
    engine::injectTap(at.x + dx, at.y);
    app.advance(0.02);
  };
  // The hub with its `tiles`. A login check's query of the same kind that goes out after the
  // hub's takes its answer (one callback waits per kind), and that tile stays away until the
  // hub asks again: such a hub is opened once more.
  auto openHub = [&](std::size_t tiles) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      tap(uHome::testing::button("btn_huodong"));
      for (int i = 0; i < 200 && tourHubTiles() != tiles; ++i) {
        app.advance(0.05);
        test_support::pollFor(std::chrono::milliseconds(10));
      }
      if (tourHubTiles() == tiles) break;
      back();
    }
    ASSERT_EQ(tourHubTiles(), tiles);
    app.runFor(0.3);
  };
  // The hall's checks a second after its own go out first.
  app.runFor(2.5);

  // A lord of level 12 who has recharged 40 yuan: a level row and two recharge rows to claim.
  auto me = getCurrentUserData();
  const long long exp = exp_config::getLevelThreshold(12);
  editPlayer(me->id, [&](Json& doc) {
    doc["b"]["exp"] = exp;
    doc["b"]["deposit"] = 40;
  });
  me->userData["exp"] = exp;
  me->userData["deposit"] = 40;
  me->clearCache();
  gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
  moveClockTo(tourActivitiesAt(2015, 6, 8, 12, 30));

  // The hub: the sign-in shortcut, the recharge entry and the gift code at once, then the meal,
  // online, level and recharge gifts as the server answers.
  openHub(7);
  look("activities-hub");
  uHuodong::testing::list()->jumpToBottom();
  app.advance(0);
  look("activities-hub-more");

  // The recharge-gift window, and its first row claimed.
  tap(tourHubTile("EntryLJ"));
  app.runFor(0.3);
  auto window = hall::uiLayer()->getChildByName(leiji::kWindow);
  ASSERT_TRUE(window);
  auto rows = std::dynamic_pointer_cast<engine::ListView>(window->getChildByName(leiji::kRows));
  ASSERT_TRUE(runUntil([&] { return rows->getItemCount() == 6; }));
  look("activities-recharge-gifts");
  tapBeside(rows->getItem(0), 250);
  ASSERT_TRUE(
      runUntil([&] { return rows->getItem(0)->getChildByName(leiji::kRowStamp) != nullptr; }));
  app.runFor(0.4);
  look("activities-recharge-gift-claimed");
  tap(named(hall::frameLayer(), "btn_ok"));
  app.runFor(0.3);
  tap(std::dynamic_pointer_cast<engine::Widget>(window->getChildByName(leiji::kClose)));
  app.runFor(0.2);

  // The gift-code window over the hub, with a code that names no gift.
  uHuodong::testing::list()->jumpToTop();
  app.advance(0);
  tap(tourHubTile("EntryDH"));
  ASSERT_TRUE(duihuan_ui::testing::root());
  tap(duihuan_ui::testing::field());
  engine::text_input::typeText("SANGUO2015");
  engine::text_input::pressReturn();
  app.advance(0);
  look("activities-gift-code");
  tap(named(duihuan_ui::testing::root(), "btn_duihuan"));
  ASSERT_TRUE(runUntil([] { return duihuan_ui::testing::field()->getString().empty(); }));
  app.runFor(0.3);  // the toast's opening holds touch
  look("activities-gift-code-refused");
  back();
  app.runFor(2);
  ASSERT_FALSE(duihuan_ui::testing::root());

  // The open meal window claimed, then the level gift.
  tap(tourHubTile("EntryFD1"));
  ASSERT_TRUE(runUntil([] { return tourHubTile("EntryFD2") != nullptr; }));
  look("activities-meal-claimed");
  app.runFor(1.5);
  uHuodong::testing::list()->jumpToBottom();
  app.advance(0);
  tap(tourHubTile("EntrySJ"));
  ASSERT_TRUE(runUntil([&] { return named(hall::frameLayer(), "btn_ok") != nullptr; }));
  app.runFor(0.4);
  look("activities-level-gift");
  tap(named(hall::frameLayer(), "btn_ok"));
  app.runFor(0.3);
  back();

  // The festival: the festival entry in the hub, the recharge entry gone with its event.
  moveClockTo(tourActivitiesAt(2015, 6, 21, 11, 0));
  openHub(6);
  ASSERT_TRUE(tourHubTile("EntryZY"));
  ASSERT_FALSE(tourHubTile("EntryCZ"));
  look("activities-hub-festival");

  // The sign-in from the hub's shortcut, before and after signing, and back to the hub.
  tap(tourHubTile("EntryQD"));
  ASSERT_EQ(hall::testing::currentScreen(), uSign::module());
  app.advanceFrames(45, 1.0 / 60);
  look("sign");
  auto today = uSign::testing::rowToSign();
  ASSERT_TRUE(today);
  tapBeside(today, 220);
  ASSERT_TRUE(runUntil([&] { return named(hall::frameLayer(), "btn_ok") != nullptr; }));
  app.runFor(0.4);
  look("sign-reward");
  tap(named(hall::frameLayer(), "btn_ok"));
  app.runFor(0.3);
  look("sign-after");
  back();
  ASSERT_EQ(hall::testing::currentScreen(), uHuodong::module());
  back();
  ASSERT_EQ(hall::testing::currentScreen(), uHome::module());

  moveClockTo(static_cast<std::int64_t>(before) + 60);
  app.runFor(0.5);
}

}  // namespace tour
