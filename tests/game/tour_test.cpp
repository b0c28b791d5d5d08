// The tour (tour.h): its one test, which runs the segments in order, and the check it makes
// of every screen.

#include <gtest/gtest.h>

#include <functional>
#include "config/res_config.h"

#include "engine/image_view.h"
#include "engine/list_view.h"
#include "engine/sprite.h"
#include "support/game_fixture.h"
#include "support/screen_check.h"
#include "tour.h"
#include "widgets/widget_tools.h"

namespace {

using tour::Tour;

engine::NodePtr at(engine::NodePtr node, float x, float y) {
  node->setPosition(x, y);
  return node;
}

// The tour's own check, on a small scene: which shown labels clash, and which a later picture
// hides.
TEST(TourCheck, OverlappingShownLabelsAreFoundAndHiddenOnesAreNot) {
  engine::Headless app;
  res_config::bindAssetSizes();
  struct Case {
    const char* name;
    float secondX;  // where the second label stands; the first is at 100
    bool coverFirst, hideSecond;
    std::size_t clashes;
  };
  const std::vector<Case> cases = {
      {"one over the other", 100, false, false, 1},
      {"side by side", 300, false, false, 0},
      {"the first under a picture", 100, true, false, 0},
      {"the second invisible", 100, false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = engine::Node::create();
    auto first = widget_tools::text("主公等级", "DH", 24);
    first->setPosition(100, 100);
    root->addChild(first, 1);
    if (c.coverFirst) {
      auto picture = engine::ImageView::create(res_config::RES["ComLoginInfo"]);
      picture->setPosition(100, 100);
      root->addChild(picture, 2);
    }
    auto second = widget_tools::text("再按一次", "DH", 24);
    second->setPosition(c.secondX, 100);
    second->setVisible(!c.hideSecond);
    root->addChild(second, 3);
    std::vector<screen_check::ShownLabel> shown;
    screen_check::collectShown(*root, shown);
    EXPECT_EQ(screen_check::overlaps(shown).size(), c.clashes);
  }
}

// The tour's off-screen and plate checks: a label, button or picture that leaves the screen is
// found; what a clipping node or a scroll view cuts, a background larger than the screen and a
// hidden node are not; a picture drawn for a missing image is a plate.
TEST(TourCheck, WhatLeavesTheScreenAndLabelledPlatesAreFound) {
  engine::Headless app;
  res_config::bindAssetSizes();
  auto label = [] { return widget_tools::text("主公等级", "DH", 24); };
  auto picture = [] { return engine::ImageView::create(res_config::RES["ComLoginInfo"]); };
  struct Case {
    const char* name;
    std::function<engine::NodePtr()> make;
    std::size_t offScreen, plates;
  };
  const std::vector<Case> cases = {
      {"a label inside", [&] { return at(label(), 360, 640); }, 0, 0},
      {"a label past the right edge", [&] { return at(label(), 700, 640); }, 1, 0},
      {"a picture past the top", [&] { return at(picture(), 360, 1275); }, 1, 0},
      {"a button past the left edge",
       [&] {
         auto b = widget_tools::button(res_config::RES["BtnChongshi"], "");
         return at(b, 0, 640);
       },
       1, 0},
      {"a picture parked wholly beside the screen", [&] { return at(picture(), 1500, 640); }, 0, 0},
      {"a hidden label past the edge",
       [&] {
         auto l = at(label(), 700, 640);
         l->setVisible(false);
         return l;
       },
       0, 0},
      {"a background larger than the screen",
       [&] {
         auto s = engine::Sprite::create(res_config::RES["BackHall"]);
         s->setScale(1.2f);
         return at(s, 360, 640);
       },
       0, 0},
      {"a list cutting its rows",
       [&] {
         auto list = engine::ListView::create();
         list->setContentSize({300, 300});
         list->addChild(at(label(), 700, 100));
         return at(list, 100, 100);
       },
       0, 0},
      {"a clipping panel cutting its content",
       [&] {
         auto panel = engine::Layout::create();
         panel->setContentSize({300, 300});
         panel->setClippingEnabled(true);
         panel->addChild(at(label(), 700, 100));
         return at(panel, 100, 100);
       },
       0, 0},
      {"a plate for a missing picture",
       [&] { return at(engine::Sprite::create("Image/None/missing.png"), 360, 640); }, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = engine::Node::create();
    root->addChild(c.make());
    EXPECT_EQ(screen_check::offScreen(*root).size(), c.offScreen)
        << ::testing::PrintToString(screen_check::offScreen(*root));
    EXPECT_EQ(screen_check::plates(*root).size(), c.plates);
  }
}

TEST_F(Tour, EveryScreenOfTheGame) {
  // Each segment starts where the one before it ended; after a fatal failure the rest would
  // only report its consequences.
  for (auto segment :
       {&Tour::tutorialSegment, &Tour::shellSegment, &Tour::campaignSegment, &Tour::shopsSegment,
        &Tour::activitiesSegment, &Tour::armySegment, &Tour::guidanceSegment,
        &Tour::drawShopFarmSegment, &Tour::contestSegment, &Tour::dailySocialSegment}) {
    (this->*segment)();
    if (HasFatalFailure()) return;
  }
#ifdef SANGUO_DEV
  debugSegment();
#endif
}

}  // namespace
