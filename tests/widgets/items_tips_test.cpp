/*
 * Checks the short messages of the kit: the toast, banner, system line, full-screen notice, rules
 * window and guide bubbles. The toast is a single shared object, which a new text reuses while it
 * shows, and which must be forgotten when its scene goes away. System lines, in contrast, each
 * have their own layer and timer. The tests move the virtual clock to just before or after a due
 * moment and read the nodes, the recorded hall events and the touch switch.
 */
#include "widgets/items.h"

#include "engine/text.h"
#include "widgets/game_tools.h"
#include "widgets/kit_fixture.h"

namespace {

using kit_test::KitTest;
namespace MT = event::MessageType;

class Tips : public KitTest {
 protected:
  static std::string textOf(const engine::NodePtr& n) {
    if (!n) return "";
    for (const auto& c : n->getChildren())
      if (auto t = std::dynamic_pointer_cast<engine::Text>(c)) return t->getString();
    return "";
  }
  // The toast's text while it shows on screen, else "".
  std::string shown() {
    auto t = items::testing::toast();
    return t && t->getParent() ? textOf(t) : "";
  }
};

// The toast lasts one second by default, counted from the latest call. "A" comes at 0 and "B" at
// 0.5, so the end moves from 1.0 to 1.5: the text still stands at 1.49 and is gone at 1.51.
TEST_F(Tips, ANewTextReplacesTheShownOneAndRestartsItsTime) {
  items::showTips("A");
  auto toast = items::testing::toast();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->getParent(), hall_.tipsLayer.get());
  EXPECT_EQ(toast->getLocalZOrder(), 20);
  EXPECT_EQ(toast->getPosition(), engine::Vec2(360, 810));
  run(0.5);
  items::showTips("B");
  EXPECT_EQ(items::testing::toast(), toast);  // one toast
  EXPECT_EQ(shown(), "B");
  run(0.99);
  EXPECT_EQ(shown(), "B");
  run(0.02);
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(toast->getParent(), nullptr);
  EXPECT_EQ(hall_.count("SHOW_TIPSLAYER"), 1u);  // one open animation, one hand-over

  // The last call's time counts, not the longer one before it.
  items::showTips("C", 3);
  run(0.5);
  // "C" alone would stay until 3 s; "D" cuts that down to its own one second.
  items::showTips("D");
  run(1.01);
  EXPECT_EQ(shown(), "");
}

// "B" arrives 0.1 s into the opening, while touch is locked. The running animation must be left to
// finish, because its end unlocks touch and brings the scale to 1; stopping it would leave the
// hall locked.
TEST_F(Tips, ARestartInsideTheOpenAnimationStillGivesTouchBack) {
  items::showTips("A");
  run(0.1);
  items::showTips("B");
  EXPECT_FALSE(hall_.touchEnabled);
  run(0.11);
  EXPECT_TRUE(hall_.touchEnabled);
  EXPECT_FLOAT_EQ(items::testing::toast()->getScale(), 1);
}

TEST_F(Tips, AToastLeftInBattleIsForgottenAndNeverEndsTheNextOne) {
  // A toast on the battle scene, left there when the player returns to the hall.
  items::showTopTips("战斗中", 1);
  // Held here so the old toast can still be watched once the module has let go of it.
  auto old = items::testing::toast();
  run(0.3);
  // The return only makes the module forget the toast. The node stays on its scene and its timer
  // goes on, due at 1 s, which is 0.7 s after this point.
  gUIEventMgr().dispatchEvent(MT::BATTLE_RETURN);
  EXPECT_EQ(items::testing::toast(), nullptr);
  items::showTips("新的提示", 3);
  auto now = items::testing::toast();
  ASSERT_NE(now, old);
  EXPECT_EQ(hall_.count("SHOW_TIPSLAYER"), 1u);  // made anew, with its open animation
  run(1);                                        // the old toast's time runs out
  EXPECT_EQ(old->getParent(), nullptr);
  // At this moment the old toast has ended and the new one has 2 s left; the old one's end must
  // not clear the new one's state.
  EXPECT_TRUE(items::testing::toastShowing());
  EXPECT_EQ(shown(), "新的提示");
  items::showTips("再一次");
  EXPECT_EQ(items::testing::toast(), now);  // still one toast
  run(1.01);
  EXPECT_EQ(shown(), "");
}

TEST_F(Tips, AToastOnASceneThatWentAwayNeverBlocksTheNextOne) {
  // Two requests failing on a lost login: the second text restarts the toast, and the first
  // one's logout replaces the scene while that toast still shows.
  auto zoneList = engine::Scene::create();
  // The lambda holds the scene by value, which keeps it alive until the logout runs.
  game_tools::bindLogout([zoneList] { engine::Director::instance().replaceScene(zoneList); });
  game_tools::showError(39);
  run(0.5);
  game_tools::showError(39);
  run(1.2);
  ASSERT_EQ(engine::Director::instance().getRunningScene(), zoneList.get());
  // The last toast was on the replaced scene. If the module still took it for showing, this text
  // would go to a node nobody sees, so a new toast has to appear on the running scene.
  items::showTopTips("服务器维护中,请稍后再尝试连接!");
  auto now = items::testing::toast();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->getParent(), zoneList.get());
  EXPECT_EQ(textOf(now), "服务器维护中,请稍后再尝试连接!");
  run(1.01);
  EXPECT_EQ(now->getParent(), nullptr);
  EXPECT_FALSE(items::testing::toastShowing());
}

TEST_F(Tips, ABannerForTheCallerToPlace) {
  auto banner = items::getTips("铜板不足");
  EXPECT_EQ(banner->getParent(), nullptr);
  EXPECT_EQ(textOf(banner), "铜板不足");
  // The text is the banner's last child, after its background.
  auto text = std::dynamic_pointer_cast<engine::Text>(banner->getChildren().back());
  EXPECT_EQ(text->getTextColor().rgb(), (engine::Color3B{255, 153, 0}));
  EXPECT_EQ(text->getPosition(), engine::Vec2(330, 85));
  auto red = items::getTips("元宝不足", engine::Color3B{220, 20, 60});
  EXPECT_EQ(
      std::dynamic_pointer_cast<engine::Text>(red->getChildren().back())->getTextColor().rgb(),
      (engine::Color3B{220, 20, 60}));
}

// Each line lasts 1.6 s from its own call: the first, at 0, ends at 1.6 and the second, at 0.5,
// ends at 2.1. The run stops at 2.5, after both.
TEST_F(Tips, SystemLinesEachEndOnTheirOwn) {
  std::vector<double> ended;
  items::showSysInfo("再按一次退出游戏", [&] { ended.push_back(app_.now()); });
  double start = app_.now();
  run(0.5);
  items::showSysInfo("服务器连接失败！", [&] { ended.push_back(app_.now()); });
  std::size_t layers = 0;
  // The lines' layers are recognised by their z-order of 10 among the scene's children.
  for (const auto& c : scene_->getChildren()) layers += c->getLocalZOrder() == 10;
  EXPECT_EQ(layers, 2u);
  run(2);
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_NEAR(ended[0] - start, 1.6, 0.02);
  EXPECT_NEAR(ended[1] - start, 2.1, 0.02);
  layers = 0;
  for (const auto& c : scene_->getChildren()) layers += c->getLocalZOrder() == 10;
  EXPECT_EQ(layers, 0u);
}

TEST_F(Tips, TheFullScreenNoticeHasNoBackEntryAndGoesOnTheFirstTap) {
  int closed = 0;
  items::showFullTips("提示", "账号重复登录", [&] { ++closed; });
  auto e = hall_.last("SHOW_MODEWIN_FULL");
  ASSERT_NE(e, nullptr);
  auto notice = test_support::nodeArg(e->args, 0);
  EXPECT_EQ(notice->getContentSize(), engine::Size(720, 1240));
  EXPECT_EQ(iUImgr::size(), 0u);
  iUImgr::close();  // the back key goes home; the notice stays
  EXPECT_NE(notice->getParent(), nullptr);
  // One tap removes the notice in the same frame, with no close animation to wait for.
  tap({360, 300});
  EXPECT_EQ(notice->getParent(), nullptr);
  EXPECT_EQ(closed, 1);
}

TEST_F(Tips, TheRulesWindowLetsTapsBesideItThrough) {
  auto behind = engine::Layout::create();
  behind->setContentSize({720, 1280});
  int behindTaps = 0;
  behind->setTouchEnabled(true);
  // A full-screen layer under the window that counts finished taps, to show which ones get past
  // it.
  behind->addTouchEventListener([&](const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
    behindTaps += event::phase(t) == event::EventType::up;
  });
  hall_.uiLayer->addChild(behind, 0);
  items::showExplain("规则", "每日可挑战三次。");
  // The fixture's mask stops all taps while touch is locked, so the opening is given time to end.
  run(0.25);
  auto e = hall_.last("SHOW_MODEWIN");
  ASSERT_NE(e, nullptr);
  auto window = test_support::nodeArg(e->args, 0);
  EXPECT_EQ(iUImgr::size(), 1u);
  tap({360, 40});  // below the window
  EXPECT_EQ(behindTaps, 1);
  EXPECT_NE(window->getParent(), nullptr);
  tap({360, 620});
  EXPECT_EQ(iUImgr::size(), 0u);
  run(0.11);
  EXPECT_EQ(window->getParent(), nullptr);
  // Still 1: the tap on the window closed it and was not passed on to the layer behind.
  EXPECT_EQ(behindTaps, 1);
}

TEST_F(Tips, GuideBubbles) {
  auto bubble = items::getNPCDialog("主公，请点击这里");
  EXPECT_EQ(bubble->getContentSize(), engine::Size(720, 300));
  EXPECT_EQ(bubble->getPosition(), engine::Vec2(-1000, -1000));
  EXPECT_FALSE(bubble->arrow()->isVisible());
  // Set before show() on purpose: show() puts the arrow back to what was asked for at creation,
  // here none.
  bubble->changeHc(true);
  hall_.uiLayer->addChild(bubble);
  bubble->show({0, 730});
  EXPECT_FALSE(bubble->arrow()->isVisible());  // show undoes an earlier changeHc
  // show() sets the height at once and leaves x off screen at -1000; the bubble then slides in to
  // x = 0 within 0.31 s.
  EXPECT_EQ(bubble->getPosition(), engine::Vec2(-1000, 730));
  run(0.31);
  EXPECT_EQ(bubble->getPosition(), engine::Vec2(0, 730));
  bubble->changeHc(true);
  EXPECT_TRUE(bubble->arrow()->isVisible());
  bubble->changeText("很好");
  EXPECT_EQ(bubble->textLabel()->getString(), "很好");

  auto withArrow = items::getNPCDialog("继续", true);
  withArrow->show({0, 400});
  EXPECT_TRUE(withArrow->arrow()->isVisible());

  auto plain = std::dynamic_pointer_cast<items::CNPCDialog>(items::getNPCDialog2("没有头像"));
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->arrow()->isVisible());
  std::size_t images = 0;
  // Counts the children other than the bubble itself; a face would be one of them.
  for (const auto& c : plain->getChildren()) images += c != plain->bubble();
  EXPECT_EQ(images, 0u);  // no face
}

TEST_F(Tips, Pictures) {
  items::showTips("购买成功!");
  auto bubble = items::getNPCDialog("主公，这里是您的营帐，\n点击武将可以查看详情。", true);
  hall_.uiLayer->addChild(bubble);
  bubble->show({0, 300});
  // Long enough for the bubble to slide in and short enough for the one-second toast to be in the
  // picture too.
  run(0.4);
  picture("toast_and_guide_bubble");
}

TEST_F(Tips, PicturesOfTheNotices) {
  items::showFullTips("系统公告", "您的账号已在其他设备登录，请重新登录。");
  picture("full_notice");
  // The notice has no back entry, so closeAll() would not reach it and it is taken off its layer
  // directly.
  hall_.frameLayer->removeAllChildren();
  items::showExplain("活动规则",
                     "1. 活动期间每日可挑战三次。\n2. 挑战胜利可获得积分与铜板。\n"
                     "3. 积分可在积分商店兑换道具。");
  run(0.3);
  picture("rules_window");
  iUImgr::closeAll();
  // Time for the rules window to finish closing, so it is not in the next picture.
  run(0.2);
  auto banner = items::getTips("铜板不足");
  banner->setPosition(360, 900);
  hall_.uiLayer->addChild(banner);
  items::showSysInfo("再按一次退出游戏");
  items::showLightTips("恭喜获得新武将", nullptr);
  run(0.3);
  picture("tip_banner_system_line_light_tips");
}

}  // namespace
