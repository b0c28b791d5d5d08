// The settings pop-up: its switches and their effect, the spending panel with its order,
// keys and storage, the back key's order, the notice, the way back to the zone list and
// leaving the game.

#include <gtest/gtest.h>

#include "data/local_data.h"
#include "engine/audio.h"
#include "engine/check_box.h"
#include "engine/input.h"
#include "shell/hall_fixture.h"
#include "shell/mSetting.h"
#include "shell/uLogin.h"

namespace {

using hall_fixture::HallTest;
using hall_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

class Settings : public HallTest {
 protected:
  void open() {
    send(MT::OPEN_MODULE, UIID.setting);
    app.runFor(0.3);
    ASSERT_TRUE(mSetting::testing::root());
  }
  engine::WidgetPtr part(const std::string& name) {
    return std::dynamic_pointer_cast<engine::Widget>(
        engine::findNodeByName(mSetting::testing::root().get(), name));
  }
  std::shared_ptr<engine::CheckBox> box(const std::string& name) {
    return std::dynamic_pointer_cast<engine::CheckBox>(part(name));
  }
  void openSpending() {
    tap(part("btn_xiaofei"));
    app.runFor(0.3);
    ASSERT_TRUE(mSetting::testing::spendingOpen());
  }
  // The label beside each box of the spending panel, in the panel's order.
  std::vector<std::string> spendingLabels() {
    std::vector<std::string> out;
    for (const auto& t : textsUnder(mSetting::testing::spendingPanel()))
      for (const auto& row : mSetting::_gXFset())
        if (t == row.label) out.push_back(t);
    return out;
  }
  bool musicPlaying() { return engine::Audio::instance().isBackgroundMusicPlaying(); }
};

TEST_F(Settings, ThePopUpShowsTheAccountAndTheContactOnTheFrameLayer) {
  enter({{"b", {{"id", 10023}}}});
  open();
  auto root = mSetting::testing::root();
  EXPECT_EQ(root->getParent(), hall::frameLayer().get());
  EXPECT_EQ(root->getLocalZOrder(), 99);
  EXPECT_TRUE(shows(root, mSetting::kTitle));
  EXPECT_TRUE(shows(root, std::string(mSetting::kAccount) + "10023"));
  for (const auto& line : global_config::SETTING_CONTACT) EXPECT_TRUE(shows(root, line)) << line;
  EXPECT_FLOAT_EQ(mSetting::testing::mainPanel()->getPositionY(), mSetting::kPanelY);
  EXPECT_FALSE(hall::testing::hasCloseAll());
  EXPECT_EQ(iUImgr::size(), 1u);
}

TEST_F(Settings, OnAFreshDeviceEverySwitchShowsOn) {
  enter();
  open();
  EXPECT_TRUE(box("chk_music")->isSelected());
  EXPECT_TRUE(box("chk_sound")->isSelected());
  openSpending();
  auto boxes = mSetting::testing::spendingBoxes();
  ASSERT_EQ(boxes.size(), 7u);
  for (const auto& b : boxes) EXPECT_TRUE(b->isSelected());
  std::vector<std::string> order;
  for (const auto& row : mSetting::_gXFset()) order.push_back(row.label);
  EXPECT_EQ(order,
            (std::vector<std::string>{"争霸全力战斗", "争霸刷新列表", "元宝购买道具",
                                      "积分购买道具", "神秘商店刷新", "三顾茅庐拜访", "雇佣援将"}));
  EXPECT_EQ(spendingLabels(), order);
  // Two a line, 70 points apart, left then right.
  EXPECT_FLOAT_EQ(boxes[0]->getPositionY(), boxes[1]->getPositionY());
  EXPECT_FLOAT_EQ(boxes[0]->getPositionY() - boxes[2]->getPositionY(), 70);
  EXPECT_LT(boxes[0]->getPositionX(), boxes[1]->getPositionX());
}

TEST_F(Settings, EachSpendingBoxStoresItsSwitchAtOnceAndThePanelRereadsThem) {
  enter();
  open();
  openSpending();
  const auto& rows = mSetting::_gXFset();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].label);
    auto b = mSetting::testing::spendingBoxes()[i];
    tap(b);
    EXPECT_EQ(local_data::getEnabledByName(rows[i].key), local_data::kOff);
    tap(b);
    EXPECT_EQ(local_data::getEnabledByName(rows[i].key), local_data::kOn);
  }
  // A switch turned off elsewhere (the confirmation's own box) shows off on the next opening.
  tap(part("btn_closeXF"));
  app.runFor(0.3);
  EXPECT_FALSE(mSetting::testing::spendingOpen());
  local_data::setEnabledByName(local_data::ST.XIAOFEI_BUY1, local_data::kOff);
  openSpending();
  EXPECT_FALSE(mSetting::testing::spendingBoxes()[2]->isSelected());
  EXPECT_TRUE(mSetting::testing::spendingBoxes()[3]->isSelected());
}

TEST_F(Settings, TheMusicAndSoundSwitches) {
  enter();
  open();
  tap(box("chk_music"));
  EXPECT_EQ(local_data::getEnabledByName(local_data::ST.MUSIC_ENABLED), local_data::kOff);
  EXPECT_FALSE(scene_tools::MusicEnabled);
  EXPECT_FALSE(musicPlaying());
  engine::Audio::instance().clearRecords();
  tap(box("chk_music"));
  EXPECT_EQ(local_data::getEnabledByName(local_data::ST.MUSIC_ENABLED), local_data::kOn);
  EXPECT_TRUE(scene_tools::MusicEnabled);
  ASSERT_FALSE(engine::Audio::instance().records().empty());
  const auto& played = engine::Audio::instance().records().back();
  EXPECT_EQ(played.path, res_config::RES["MusicHome"]);
  EXPECT_TRUE(played.loop);
  tap(box("chk_sound"));
  EXPECT_EQ(local_data::getEnabledByName(local_data::ST.SOUND_ENABLED), local_data::kOff);
  EXPECT_FALSE(scene_tools::SoundEnabled);
  // The next login reads the switches again.
  hall::initGame();
  EXPECT_TRUE(scene_tools::MusicEnabled);
  EXPECT_FALSE(scene_tools::SoundEnabled);
}

TEST_F(Settings, TheBackKeyClosesTheSpendingPanelFirstThenThePopUp) {
  enter();
  open();
  openSpending();
  EXPECT_EQ(iUImgr::size(), 2u);
  back();
  app.runFor(0.3);
  EXPECT_FALSE(mSetting::testing::spendingOpen());
  EXPECT_TRUE(mSetting::testing::root());
  EXPECT_FLOAT_EQ(mSetting::testing::spendingPanel()->getPositionX(), mSetting::kOffScreenX);
  back();
  app.runFor(0.3);
  EXPECT_FALSE(mSetting::testing::root());
  EXPECT_EQ(iUImgr::size(), 0u);
  // Closing the pop-up (a tap beside the panels: the spending panel lies over the pop-up's
  // own closer) closes an open spending panel with it.
  open();
  openSpending();
  engine::injectTap(360, 1250);
  app.runFor(0.3);
  EXPECT_FALSE(mSetting::testing::root());
  EXPECT_EQ(iUImgr::size(), 0u);
}

TEST_F(Settings, ATapOutsideThePanelsCloses) {
  enter();
  open();
  engine::injectTap(360, 1250);
  app.advance(0);
  app.runFor(0.3);
  EXPECT_FALSE(mSetting::testing::root());
}

TEST_F(Settings, TheNoticeButtonClosesThePopUpAndOpensTheNotice) {
  enter();
  open();
  tap(part("btn_gonggao"));
  app.runFor(0.3);
  EXPECT_FALSE(mSetting::testing::root());
  EXPECT_EQ(count("SHOWNOTICE"), 1u);
  ASSERT_TRUE(notice::testing::sheet());
  // The notice has no closer: the back key leaves it.
  EXPECT_EQ(iUImgr::size(), 0u);
}

TEST_F(Settings, BackToTheZoneList) {
  replies[30] = {{"s", 0}};
  enter({{"o", {{"nb", -1}}}});
  send(MT::SHOW_NEW, UIID.mail);
  // Cancel: still in the hall with the clock running.
  open();
  tap(part("btn_logout"));
  app.runFor(0.3);
  ASSERT_TRUE(shows(hall::frameLayer(), mSetting::kBackToZones));
  tap(std::dynamic_pointer_cast<engine::Widget>(
      engine::findNodeByName(hall::frameLayer().get(), "btn_cancel")));
  app.runFor(0.3);
  EXPECT_TRUE(hall::isInHall());
  EXPECT_TRUE(game_tools::isTimerRunning());
  // OK: the clock stops, the login screen comes, no dot and nothing pending remain.
  open();
  tap(part("btn_logout"));
  app.runFor(0.3);
  tap(std::dynamic_pointer_cast<engine::Widget>(
      engine::findNodeByName(hall::frameLayer().get(), "btn_ok")));
  app.runFor(0.3);
  EXPECT_FALSE(game_tools::isTimerRunning());
  EXPECT_FALSE(hall::isInHall());
  ASSERT_TRUE(uLogin::current());
  EXPECT_EQ(uLogin::current()->root()->getRootNode(),
            engine::Director::instance().getRunningScene());
  EXPECT_TRUE(uHome::testing::needShowRed().empty());
  EXPECT_FALSE(uFrame::testing::root());
  EXPECT_EQ(count("LOGOUT"), 1u);
}

TEST_F(Settings, LeavingTheGameEndsItWhateverTheSdkAnswers) {
  for (bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    ended = 0;
    enter();
    open();
    tap(part("btn_exit"));
    app.runFor(0.3);
    ASSERT_TRUE(shows(hall::frameLayer(), mSetting::kLeaveGame));
    bridge->releases.clear();
    tap(std::dynamic_pointer_cast<engine::Widget>(
        engine::findNodeByName(hall::frameLayer().get(), "btn_ok")));
    app.runFor(0.3);
    ASSERT_EQ(bridge->releases.size(), 1u);
    EXPECT_EQ(ended, 0);
    bridge->answerRelease(answer);
    EXPECT_EQ(ended, 1);
  }
}

}  // namespace
