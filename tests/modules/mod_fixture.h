#pragma once

// A logged-in player bound to the module channel with its four services, on a
// scripted game server.

#include "data/fixtures/request_fixture.h"
#include "data/user_requests.h"
#include "modules/activeness_data.h"
#include "modules/mod_services.h"
#include "modules/mods_data.h"
#include "modules/sweep_data.h"
#include "modules/vipshop_data.h"

namespace game_link {

class ModServiceTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    resetServices();
    mod_services::load();
    mods_data::init(user_);
  }
  void TearDown() override {
    resetServices();
    RequestTest::TearDown();
  }
  static void resetServices() {
    mods_data::channel().resetForTesting();
    activeness_data::testing::reset();
    sweep_data::testing::reset();
    vipshop_data::testing::reset();
    user_requests::setStarCacheHook(nullptr);
    user_requests::setVipShopHook(nullptr);
    user_requests::setNewDayHook(nullptr);
  }
  // A sub-typed reply of the module channel.
  static Json modReply(int mt, int smt, int s = 0, Json fields = Json::object()) {
    Json r = reply(mt, s, std::move(fields));
    r["_smt"] = smt;
    return r;
  }
};

}  // namespace game_link
