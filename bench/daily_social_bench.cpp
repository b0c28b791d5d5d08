// The task, activeness, mail and chat screens: opening each (its layout loaded, its widgets
// found and its rows built from what the player model and the services hold, then released),
// and the mail list filled with 300 mails. Goals: under 8 ms an opening, under 2 ms the fill.
// No game server answers: every screen is built from the caches a login leaves (the task
// lists, the activeness state, the mails, the chat's fifteen messages).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "activities/uChat.h"
#include "activities/uHuoyue.h"
#include "activities/uMail.h"
#include "activities/uTask.h"
#include "bench_support.h"
#include "bench_world.h"
#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "config/mail_config.h"
#include "config/res_config.h"
#include "config/static_data.h"
#include "config/task_config.h"
#include "data/data_manager.h"
#include "data/user.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/kv_store.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/touch_dispatcher.h"
#include "engine/touch_group.h"
#include "modules/activeness_data.h"
#include "modules/mod_services.h"
#include "modules/mods_data.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"

namespace {

using common_tools::Json;

std::vector<mail_config::MailPtr> dailyBenchMails(int n) {
  std::vector<mail_config::MailPtr> mails;
  for (int i = 1; i <= n; ++i) {
    Json info = {{"exp", 10}, {"money", 100}, {"propIDs", {1003}}, {"propCounts", {1}}};
    mails.push_back(mail_config::CMail::newInstance1(
        Json{{"id", i},
             {"message", "恭喜主公获得竞技场第" + std::to_string(i) + "名奖励，请查收。"},
             {"senddate", "2015-06-20T17:00:00.000Z"},
             {"expireddate", "2015-06-27T17:00:00.000Z"},
             {"props", common_tools::JSON.encode(Json{{"ty", "AWARDS"}, {"info", info}})}}));
  }
  return mails;
}

struct Daily {
  bench_support::BenchWorld world{"daily_social_bench"};
  engine::Headless& app = world.app;
  std::shared_ptr<engine::TouchGroup> layer;
  data_manager::UserPtr user;

  Daily() {
    bench_support::linesToStandardError();
    res_config::loadSpriteFrameCache();
    user = world.login(Json{{"b",
                             {{"id", 7},
                              {"name", "曹操"},
                              {"exp", 200000},
                              {"progress", 30},
                              {"money", 1000},
                              {"ingot", 500}}},
                            {"o", {{"nb", -1}}}});
    mod_services::load();
    mods_data::init(user);
    // What a login leaves cached: both task lists, the activeness state and the mails.
    user->_mainBarrierTask =
        task_config::CTask::newInstance3(user, task_config::TT.MainBarrierTask, 12);
    std::vector<data_manager::TaskPtr> daily;
    for (int id = 1; id <= static_cast<int>(task_config::DailyTasks().size()); ++id) {
      auto t = task_config::CTask::newInstance3(user, task_config::TT.DailyTask, id);
      t->currentEC = id % 3 == 0 ? task_config::EC_CLAIMED : id;
      daily.push_back(t);
    }
    user->_dailyTasks = daily;
    auto state = std::make_shared<activeness_data::State>();
    for (int i = 0; i < activeness_data::kEventCount; ++i)
      state->eventCounts.push_back(i % 2 ? activeness_data::ActCount[static_cast<std::size_t>(i)]
                                         : 1);
    state->awardsScore = Json::array({10});
    state->currentScore = activeness_data::computeScore(state->eventCounts);
    activeness_data::testing::setCached(state);
    user->_mails = dailyBenchMails(5);
    auto scene = engine::Scene::create();
    layer = engine::TouchGroup::create();
    scene->addChild(layer, 1);
    engine::Director::instance().replaceScene(scene);
    app.advance(0);
    // The chat's first opening asks for the history (no server: it fails at once); then the
    // fifteen messages a lively channel keeps arrive as pushes.
    uChat::getLayout(layer);
    for (int i = 1; i <= 15; ++i)
      gUIEventMgr().dispatchEvent(event::MessageType::CHATMESSAGE,
                                  Json{{"tp", 2},
                                       {"msg", "第" + std::to_string(i) + "条：一起征战天下吧！"},
                                       {"id", 100 + i % 3},
                                       {"un", "玩家" + std::to_string(i)},
                                       {"uv", i % 11},
                                       {"mj", i}});
    uChat::release();
    app.advance(0);
  }
  ~Daily() {
    uTask::testing::reset();
    uHuoyue::testing::reset();
    uMail::testing::reset();
    uChat::testing::reset();
    activeness_data::testing::reset();
  }
};

enum DailyScreen { kTask, kHuoyue, kMail, kChat };

std::size_t dailyBenchRows(DailyScreen screen) {
  switch (screen) {
    case kTask:
      return uTask::testing::list() ? uTask::testing::list()->getItemCount() : 0;
    case kHuoyue:
      return uHuoyue::testing::list() ? uHuoyue::testing::list()->getItemCount() : 0;
    case kMail:
      return uMail::testing::list() ? uMail::testing::list()->getItemCount() : 0;
    case kChat:
      return uChat::testing::list() ? uChat::testing::list()->getItemCount() : 0;
  }
  return 0;
}

void BM_OpenAScreen(benchmark::State& state) {
  Daily daily;
  const auto screen = static_cast<DailyScreen>(state.range(0));
  // Two titles and the main-line row, thirteen dailies; fifteen activities; five mails; fifteen
  // messages.
  const std::size_t expected[] = {16, 15, 5, 15};
  bool checked = false;
  for (auto _ : state) {
    switch (screen) {
      case kTask:
        uTask::getLayout(daily.layer);
        break;
      case kHuoyue:
        uHuoyue::getLayout(daily.layer);
        break;
      case kMail:
        uMail::getLayout(daily.layer);
        break;
      case kChat:
        uChat::getLayout(daily.layer);
        break;
    }
    daily.app.advance(0);
    if (!checked) {
      state.PauseTiming();
      checked = true;
      if (dailyBenchRows(screen) != expected[screen]) {
        state.SkipWithError(("the screen built " + std::to_string(dailyBenchRows(screen)) +
                             " rows, not " + std::to_string(expected[screen]))
                                .c_str());
        break;
      }
      engine::Renderer renderer;
      engine::Director::instance().drawScene(renderer);
      if (!bench_support::drawsTheGamesPictures(state, renderer)) break;
      state.ResumeTiming();
    }
    switch (screen) {
      case kTask:
        uTask::release();
        break;
      case kHuoyue:
        uHuoyue::release();
        break;
      case kMail:
        uMail::release();
        break;
      case kChat:
        uChat::release();
        break;
    }
  }
}
BENCHMARK(BM_OpenAScreen)
    ->ArgName("task0_huoyue1_mail2_chat3")
    ->Arg(kTask)
    ->Arg(kHuoyue)
    ->Arg(kMail)
    ->Arg(kChat)
    ->Unit(benchmark::kMillisecond);

void BM_MailListWith300Mails(benchmark::State& state) {
  Daily daily;
  uMail::getLayout(daily.layer);
  daily.app.advance(0);
  const auto mails = dailyBenchMails(300);
  for (auto _ : state) {
    uMail::testing::fill(mails);
    daily.app.advance(0);
  }
  if (uMail::testing::list()->getItemCount() != 300) state.SkipWithError("the list lacks mails");
  uMail::release();
}
BENCHMARK(BM_MailListWith300Mails)->Unit(benchmark::kMillisecond);

}  // namespace
