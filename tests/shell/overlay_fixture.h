#pragma once

// The busy and reconnection overlays over a stand-in of the hall: a running scene
// with the hall's background, LOADING, LOADING_COMPLETE and LOADING_TIMEOUT
// turned into the busy overlay's operations as the hall turns them, the touch
// switch recorded, the reconnection check loaded, and a player logged in on the
// scripted game server when a test asks for one.

#include "common/event.h"
#include "common/global.h"
#include "engine/sprite.h"
#include "shell/login_fixture.h"
#include "shell/mSetting.h"
#include "shell/uLoading.h"

namespace overlay_fixture {

namespace MT = event::MessageType;

class OverlayWorld : public login_fixture::LoginWorld {
 protected:
  void SetUp() override {
    LoginWorld::SetUp();
    hall = engine::Scene::create();
    hall->addChild(engine::Sprite::create("Image/Background/hall_bg.jpg"), -1);
    hall->getChildren().front()->setPosition(360, 640);
    engine::Director::instance().replaceScene(hall);
    const common::ListenerId id(this, "hall");
    auto& bus = gUIEventMgr();
    bus.addListener(MT::LOADING, id, [](const common::EventArgs&) { uLoading::getLayout(); });
    bus.addListener(MT::LOADING_COMPLETE, id,
                    [](const common::EventArgs&) { uLoading::release(); });
    bus.addListener(MT::LOADING_TIMEOUT, id, [](const common::EventArgs&) { uLoading::timeOut(); });
    bus.addListener(MT::TOUCH_ENABLED, id, [this](const common::EventArgs& a) {
      touches.push_back(a.getOr<bool>(0, false));
    });
    bus.addListener(MT::LOGOUT, id, [this](const common::EventArgs&) { ++logouts; });
    reconnection::load();
    uLoading::load();
    game_tools::bindLogout(mSetting::logoutAndBackToZoneList);
  }
  void TearDown() override {
    gUIEventMgr().removeListenersOf(this);
    LoginWorld::TearDown();
  }

  // The socket to the game server, made the remembered one (the zone's own address).
  void connectGame() {
    data_manager::gCurrentZone = login_fixture::zone(5, "许昌", game.address());
    std::optional<int> status;
    data_manager::DConnectToServer([&](int s) { status = s; });
    ASSERT_TRUE(runUntil([&] { return status.has_value(); }));
    ASSERT_EQ(*status, 0);
  }
  // A player logged in with the channel session on the game server.
  void logIn() {
    connectGame();
    std::optional<int> status;
    data_manager::pfLogin(login_fixture::kSid, [&](int s, data_manager::UserPtr user) {
      status = s;
      data_manager::gCurrentUser = user;
    });
    ASSERT_TRUE(runUntil([&] { return status.has_value(); }));
    ASSERT_EQ(*status, 0);
  }
  // The game server drops the player's socket; the client hears it.
  void dropSocket() {
    ASSERT_GT(game.openCount(), 0u);
    game.latest().close();
    ASSERT_TRUE(runUntil([] { return !data_manager::isServerConnected(); }));
  }
  void tick(long long second) { gUIEventMgr().dispatchEvent(MT::SYS_TIMER, second); }
  bool onHall(const engine::NodePtr& node) { return node && node->getParent() == hall.get(); }

  engine::ScenePtr hall;
  std::vector<bool> touches;
  int logouts = 0;
};

}  // namespace overlay_fixture
