// The tour (tour.h): its one test, which runs the segments in order, and the check it makes
// of every screen.

#include <gtest/gtest.h>

#include "config/res_config.h"
#include "engine/image_view.h"
#include "support/game_fixture.h"
#include "tour.h"
#include "widgets/widget_tools.h"

namespace {

using tour::Tour;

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
    std::vector<game_fixture::ShownLabel> shown;
    game_fixture::collectShown(*root, shown);
    EXPECT_EQ(game_fixture::overlaps(shown).size(), c.clashes);
  }
}

TEST_F(Tour, EveryScreenOfTheGame) {
  shellSegment();
  if (HasFatalFailure()) return;
#ifdef SANGUO_DEV
  debugSegment();
  if (HasFatalFailure()) return;
#endif
}

}  // namespace
