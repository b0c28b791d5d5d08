#include "widgets/border.h"

#include "engine/button.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "widgets/kit_fixture.h"

namespace {

using kit_test::KitTest;

class Border : public KitTest {};

TEST_F(Border, BuildsTitleBackgroundAndAReturnButtonThatGoesBack) {
  auto b = border::getBorder("Image/Title/bag.png");
  hall_.uiLayer->addChild(b);
  EXPECT_EQ(b->getContentSize(), engine::Size(720, 1280));
  EXPECT_EQ(b->getBackGroundImageName(), "Image/Background/defaultBG.jpg");
  auto title = engine::findWidget<engine::ImageView>(b.get(), "img_title");
  EXPECT_EQ(title->getTextureName(), "Image/Title/bag.png");
  auto back = engine::findWidget<engine::Button>(b.get(), "btn_return");
  ASSERT_NE(b->fieldAs<std::shared_ptr<engine::Button>>("returnBtn"), nullptr);
  EXPECT_EQ(*b->fieldAs<std::shared_ptr<engine::Button>>("returnBtn"), back);

  // Without pop-ups the return button goes home; with one, it closes that one.
  tapOn(*back);
  ASSERT_NE(hall_.last("UI_CHANGE"), nullptr);
  EXPECT_EQ(hall_.last("UI_CHANGE")->args.get<int>(0), res_config::UIID.home);
  int closed = 0;
  auto h = std::make_shared<iUImgr::Handle>(0);
  *h = iUImgr::open([&closed, h] {
    ++closed;
    iUImgr::release(*h);
  });
  hall_.clear();
  engine::touch_test::down(centre(*back));
  step();
  EXPECT_EQ(closed, 0);  // only the release goes back
  engine::touch_test::up(centre(*back));
  step();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(hall_.count("UI_CHANGE"), 0u);
  picture("border");
}

TEST_F(Border, TheLastBorderBuiltIsTheOneChanged) {
  auto first = border::getBorder("Image/Title/bag.png", std::string("Image/Background/store.png"));
  EXPECT_EQ(first->getBackGroundImageName(), "Image/Background/store.png");
  auto second = border::getBorder("Image/Title/task.png");
  border::setTitle("Image/Title/hd.png");
  EXPECT_EQ(engine::findWidget<engine::ImageView>(first.get(), "img_title")->getTextureName(),
            "Image/Title/bag.png");
  EXPECT_EQ(engine::findWidget<engine::ImageView>(second.get(), "img_title")->getTextureName(),
            "Image/Title/hd.png");
  border::setBackGroundImage(std::string("Image/Background/huodong.jpg"));
  EXPECT_EQ(second->getBackGroundImageName(), "Image/Background/huodong.jpg");
  border::setBackGroundImage();  // no path: back to the default
  EXPECT_EQ(second->getBackGroundImageName(), "Image/Background/defaultBG.jpg");

  // Once its screen is released, nothing reaches the border any more.
  second.reset();
  border::setBackGroundImage(std::string("Image/Background/huodong.jpg"));
  border::setTitle("Image/Title/hd.png");
  EXPECT_EQ(border::current(), nullptr);
  EXPECT_EQ(first->getBackGroundImageName(), "Image/Background/store.png");
}

}  // namespace
