#pragma once

// The headless hall of the unlock walks' and the lesson's tests, against the scripted game
// server: every screen they drive (the hubs, the city defence and the points battle of the
// contest fixture, with its stand-in armies for the battle facade; the camp and the formation
// editor; the draw and the mysterious shop) and this folder loaded, and a walk's helpers: a
// player at a level, the unlock-guide step the server answers, taps on the hole and beside it,
// and the walks' own events in the order they went out.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "activities/activities_modules.h"
#include "activities/sgml_ui.h"
#include "activities/smsd_ui.h"
#include "army/army_modules.h"
#include "army/mBingJiang.h"
#include "army/mZhenxing.h"
#include "army/uTent.h"
#include "config/exp_config.h"
#include "engine/layout_reader.h"
#include "modules/mod_services.h"
#include "modules/mods_data.h"
#include "modules/sgml_data.h"
#include "tutorial/jiesuo.h"
#include "tutorial/mJiangTeach.h"
#include "tutorial/tutorial_modules.h"
#include "tutorial/zhezhao.h"
#include "zhengba/contest_fixture.h"
#include "zhengzhan/uFightResult.h"

namespace jiesuo_fixture {

namespace MT = event::MessageType;
using common_tools::Json;
using res_config::UIID;

// The unlock guide's message type and its two sub-types.
inline constexpr int kGuide = 1004;
inline constexpr int kGetStep = 1, kSetStep = 2;

// An event as the tests compare them: its name and its first argument as text ("" for none).
struct Sent {
  std::string name, arg;
  bool operator==(const Sent&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Sent& s) {
  return os << s.name << "(" << s.arg << ")";
}

class GuideHall : public contest_fixture::ContestTest {
 protected:
  void SetUp() override {
    ContestTest::SetUp();
    resetGuideScreens();
    mod_services::load();
    army_modules::load();
    activities_modules::load();
    tutorial_modules::load();
  }
  void TearDown() override {
    jiesuo::testing::reset();
    mJiangTeach::testing::reset();
    zhezhao::clearAll();
    resetGuideScreens();
    ContestTest::TearDown();
  }
  static void resetGuideScreens() {
    mBingJiang::testing::reset();
    mZhenxing::testing::reset();
    uTent::release();
    sgml_ui::testing::reset();
    smsd_ui::testing::reset();
    sgml_data::testing::reset();
  }

  // The next GetLevelNewbie is answered with `step` (and the award `aws`, when given); every
  // store is accepted.
  void guideAnswers(Json step, Json aws = nullptr) {
    Json reply = {{"lnb", std::move(step)}};
    if (!aws.is_null()) reply["aws"] = std::move(aws);
    script(kGuide, kGetStep, reply);
    replies[kGuide] = {{"_smt", kSetStep}};
  }

  // A player past the tutorial at `level` (the campaign fixture's formation and currencies;
  // `more` adds or replaces login data) enters the hall through the channel login, which binds
  // both channels before the hall's first check asks for the guide's step.
  std::shared_ptr<data_manager::CUser> enterAt(int level, Json more = Json::object()) {
    return enterAs(30, level, std::move(more));
  }

  // Frames until a walk stands, its first store (the shop's) answered.
  bool walkStarts() {
    if (!runUntil([] { return jiesuo::testing::level() != 0; })) return false;
    settle(0.1);
    return true;
  }
  // Frames of 0.05 s (and the network, 10 ms of wall-clock time each) for `seconds` of virtual
  // time, so that a request that would go has gone and its answer has come.
  void settle(double seconds = 0.5) {
    for (double t = 0; t < seconds; t += 0.05) {
      app.advance(0.05);
      test_support::pollFor(std::chrono::milliseconds(10));
    }
  }

  template <class T = engine::Widget>
  static std::shared_ptr<T> find(const engine::NodePtr& root, const std::string& name) {
    return root ? std::dynamic_pointer_cast<T>(engine::findNodeByName(root.get(), name)) : nullptr;
  }
  data_manager::JiangPtr jiang(long long id) { return getCurrentUserData()->jiangs->at(id); }

  void tapAt(engine::Vec2 p) {
    engine::injectTap(p.x, p.y);
    app.advance(0.02);
  }
  // The hole's tap area in screen points (none without a touch model).
  static std::optional<engine::Rect> hole() {
    auto tm = zhezhao::getTouchModel();
    if (!tm) return std::nullopt;
    engine::Size s = tm->getContentSize();
    return engine::Rect(tm->convertToWorldSpace({0, 0}), s);
  }
  void tapHole() {
    auto h = hole();
    ASSERT_TRUE(h);
    tapAt({h->origin.x + h->size.width / 2, h->origin.y + h->size.height / 2});
  }
  // A spot no hole of the walks covers and no bubble stands over.
  void tapBeside() { tapAt({700, 1265}); }

  // The walks' and the lesson's events, in order.
  std::vector<Sent> sent(const std::vector<std::string_view>& names) const {
    std::vector<Sent> out;
    for (const auto& e : events) {
      if (std::find(names.begin(), names.end(), e.name) == names.end()) continue;
      std::string arg;
      if (auto i = e.args.tryGet<int>(0)) arg = std::to_string(*i);
      if (auto t = e.args.tryGet<std::string>(0)) arg = *t;
      if (auto b = e.args.tryGet<bool>(0)) arg = *b ? "true" : "false";
      out.push_back({e.name, arg});
    }
    return out;
  }
  // The guide's requests the server received: the sub-type, and the stored step of a store.
  std::vector<std::string> guideRequests() const {
    std::vector<std::string> out;
    for (const auto& f : server->jsonFrames()) {
      if (!f.is_array() || f.size() < 3 || f[0] != kGuide) continue;
      out.push_back(f[2] == kSetStep && f.size() > 3 ? "set " + f[3].dump() : "get");
    }
    return out;
  }
};

}  // namespace jiesuo_fixture
