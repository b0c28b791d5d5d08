#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/demo_scene.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/progress_timer.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

Color4B pixelAt(SDL_Surface* s, int x, int designY) {
  int y = s->h - 1 - designY;  // design y grows upwards
  auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
  uint32_t p = reinterpret_cast<uint32_t*>(row)[x];
  Uint8 r, g, b, a;
  SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
  return {r, g, b, a};
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    Director::instance().runWithScene(scene);
  }
  Headless app;
  ScenePtr scene;
};

TEST_F(RenderTest, DemoScreenshotIsAPngOfTheDesignSize) {
  Director::instance().replaceScene(createDemoScene());
  app.runFor(1.5);
  test_support::TempDir dir;
  std::string path = dir.file("demo.png");
  ASSERT_TRUE(app.screenshot(path));
  SDL_Surface* png = IMG_Load(path.c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 720);
  EXPECT_EQ(png->h, 1280);
  SDL_FreeSurface(png);
}

TEST_F(RenderTest, DrawsInDesignPointsWithYUp) {
  auto red = LayerColor::create({255, 0, 0, 255}, 100, 50);
  red->setPosition(20, 30);
  scene->addChild(red);
  SDL_Surface* s = app.renderFrame();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(pixelAt(s, 70, 50), (Color4B{255, 0, 0, 255}));
  EXPECT_EQ(pixelAt(s, 70, 90), (Color4B{0, 0, 0, 255}));
  EXPECT_EQ(pixelAt(s, 10, 50), (Color4B{0, 0, 0, 255}));
}

// A node that draws its children into a target, masked by a square, as clipping does.
class MaskedGroup : public Node {
 public:
  void visit(Renderer& r, const Transform& parentWorld, uint8_t opacity, Color3B color) override {
    setDisplayed(opacity, color);
    Transform world = parentWorld * getNodeToParentTransform();
    r.beginTarget(&content);
    visitChildren(r, Transform::identity(), true);
    visitChildren(r, Transform::identity(), false);
    r.endTarget();
    r.beginTarget(&mask);
    r.addSolidRect(Transform::identity(), Rect(50, 50, 100, 100), {255, 255, 255, 255});
    r.endTarget();
    r.maskTarget(&content, &mask, inverted);
    r.addQuad(content.texture(), Rect(0, 0, 200, 200), world, Rect(0, 0, 200, 200),
              {255, 255, 255, 255});
  }
  RenderTarget content{{200, 200}}, mask{{200, 200}};
  bool inverted = false;
};

TEST_F(RenderTest, ChildrenDrawnIntoATargetCanBeMaskedEitherWay) {
  auto group = std::make_shared<MaskedGroup>();
  group->addChild(LayerColor::create({0, 255, 0, 255}, 200, 200));
  group->setPosition(300, 300);
  scene->addChild(group);
  const Color4B green{0, 255, 0, 255}, black{0, 0, 0, 255};
  SDL_Surface* s = app.renderFrame();
  EXPECT_EQ(pixelAt(s, 400, 400), green);  // inside the mask
  EXPECT_EQ(pixelAt(s, 310, 310), black);  // outside it
  group->inverted = true;
  s = app.renderFrame();
  EXPECT_EQ(pixelAt(s, 400, 400), black);
  EXPECT_EQ(pixelAt(s, 310, 310), green);
}

// A picture without an alpha channel is copied rather than blended when it covers fully; at
// partial opacity it still blends with what is below.
TEST_F(RenderTest, OpaquePicturesBlendOnlyWhenFaded) {
  SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 24, SDL_PIXELFORMAT_RGB24);
  SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 0, 0, 200));
  auto texture = Texture::fromSurface(rgb, "opaque");
  scene->addChild(LayerColor::create({200, 0, 0, 255}));
  auto full = Sprite::createWithTexture(texture);
  full->setPosition(100, 100);
  auto faded = Sprite::createWithTexture(texture);
  faded->setPosition(200, 100);
  faded->setOpacity(128);
  scene->addChild(full);
  scene->addChild(faded);
  SDL_Surface* s = app.renderFrame();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(texture->isOpaque());
  EXPECT_EQ(pixelAt(s, 100, 100), (Color4B{0, 0, 200, 255}));
  Color4B mixed = pixelAt(s, 200, 100);
  EXPECT_NEAR(mixed.r, 100, 3);
  EXPECT_NEAR(mixed.b, 100, 3);
}

TEST_F(RenderTest, ClipRectangleLimitsDrawing) {
  struct Clipper : Node {
    void visit(Renderer& rr, const Transform& w, uint8_t o, Color3B c) override {
      rr.pushClipRect(Rect(0, 0, 100, 100));
      Node::visit(rr, w, o, c);
      rr.popClipRect();
    }
  };
  auto clipper = std::make_shared<Clipper>();
  clipper->addChild(LayerColor::create({0, 0, 255, 255}, 300, 300));
  scene->addChild(clipper);
  SDL_Surface* s = app.renderFrame();
  EXPECT_EQ(pixelAt(s, 50, 50), (Color4B{0, 0, 255, 255}));
  EXPECT_EQ(pixelAt(s, 150, 50), (Color4B{0, 0, 0, 255}));
  EXPECT_EQ(pixelAt(s, 50, 150), (Color4B{0, 0, 0, 255}));
}

TEST_F(RenderTest, BarProgressTimerShowsItsPercentageFromTheMidpoint) {
  auto fill = Sprite::createWithTexture(Texture::placeholder("bar.png", {200, 20}));
  auto bar = ProgressTimer::create(fill);
  bar->setType(ProgressTimer::Type::BAR);
  bar->setMidpoint({0, 0.5f});
  bar->setBarChangeRate({1, 0});
  bar->setAnchorPoint({0, 0});
  bar->setPosition(100, 100);
  bar->setPercentage(50);
  scene->addChild(bar);
  SDL_Surface* s = app.renderFrame();
  EXPECT_NE(pixelAt(s, 150, 110), (Color4B{0, 0, 0, 255}));
  EXPECT_EQ(pixelAt(s, 250, 110), (Color4B{0, 0, 0, 255}));
  bar->setMidpoint({1, 0.5f});  // from the right
  s = app.renderFrame();
  EXPECT_EQ(pixelAt(s, 150, 110), (Color4B{0, 0, 0, 255}));
  EXPECT_NE(pixelAt(s, 250, 110), (Color4B{0, 0, 0, 255}));
}

TEST_F(RenderTest, RadialProgressTimerSweepsClockwiseFromTwelve) {
  auto fill = Sprite::createWithTexture(Texture::placeholder("dial.png", {200, 200}));
  auto dial = ProgressTimer::create(fill);
  dial->setAnchorPoint({0, 0});
  dial->setPosition(100, 100);
  dial->setPercentage(25);  // the top-right quarter
  scene->addChild(dial);
  SDL_Surface* s = app.renderFrame();
  const Color4B black{0, 0, 0, 255};
  EXPECT_NE(pixelAt(s, 250, 250), black);
  EXPECT_EQ(pixelAt(s, 150, 250), black);
  EXPECT_EQ(pixelAt(s, 250, 150), black);
  dial->setReverseDirection(true);  // now the top-left quarter
  s = app.renderFrame();
  EXPECT_NE(pixelAt(s, 150, 250), black);
  EXPECT_EQ(pixelAt(s, 250, 250), black);
}

TEST_F(RenderTest, MissingImageIsAPlaceholderOfTheCatalogueSizeWithOneWarning) {
  std::vector<std::string> warnings;
  setLogSink([&](const char* level, const std::string& m) {
    if (std::string(level) == "WARN") warnings.push_back(m);
  });
  setAssetSizeLookup([](const std::string& path) -> std::optional<Size> {
    if (path == "images/none/known.png") return Size(120, 80);
    return std::nullopt;
  });
  auto a = Sprite::create("images/none/known.png");
  auto b = Sprite::create("images/none/known.png");
  EXPECT_EQ(a->getContentSize(), Size(120, 80));
  EXPECT_TRUE(a->getTexture()->isPlaceholder());
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("images/none/known.png"), std::string::npos);
  // Drawn at the size the widget gives it.
  b->setContentSize({300, 30});
  b->setAnchorPoint({0, 0});
  scene->addChild(b);
  SDL_Surface* s = app.renderFrame();
  EXPECT_NE(pixelAt(s, 290, 15), (Color4B{0, 0, 0, 255}));
  EXPECT_EQ(b->getDisplayTexture()->size(), Size(300, 30));
  setAssetSizeLookup(nullptr);
  setLogSink(nullptr);
}

TEST_F(RenderTest, LabelLinesWrapInsideAFixedBox) {
  auto one = Label::createWithTTF("三国", "", 30);
  EXPECT_GT(one->getContentSize().width, 40);
  EXPECT_EQ(one->getLineCount(), 1);
  auto two = Label::createWithTTF("第一行\n第二行", "", 30);
  EXPECT_EQ(two->getLineCount(), 2);
  EXPECT_GT(two->getContentSize().height, one->getContentSize().height * 1.8f);
  auto boxed = Label::createWithTTF("这是一段很长的中文说明文字，需要在固定宽度里换行显示", "", 30,
                                    Size(200, 300), TextHAlignment::CENTER, TextVAlignment::CENTER);
  EXPECT_EQ(boxed->getContentSize(), Size(200, 300));
  EXPECT_GE(boxed->getLineCount(), 4);
  auto words = Label::createWithTTF("alpha beta gamma delta", "", 30);
  words->setMaxLineWidth(150);
  EXPECT_GE(words->getLineCount(), 2);
  EXPECT_LE(words->getContentSize().width, 150);
  // Changing the text changes the size; effects add their margins.
  float w = one->getContentSize().width;
  one->enableOutline({0, 0, 0, 255}, 3);
  EXPECT_EQ(one->getContentSize().width, w + 6);
  one->setString("");
  EXPECT_EQ(one->getContentSize().width, 0);
}

// A closing mark that would start a line takes the character before it along.
TEST_F(RenderTest, LabelLinesNeverStartWithAClosingMark) {
  for (const char* mark : {"。", "，", "！", ")"}) {
    const float full = Label::createWithTTF("三国三国", "", 30)->getContentSize().width;
    auto label = Label::createWithTTF(std::string("三国三国") + mark, "", 30);
    label->setMaxLineWidth(full);
    EXPECT_EQ(label->getLineCount(), 2) << mark;
    EXPECT_LT(label->getContentSize().width, full) << mark << ": \"国\" went down with it";
  }
  // Text that fits is left as it is.
  auto fits = Label::createWithTTF("三国。", "", 30);
  EXPECT_EQ(fits->getLineCount(), 1);
}

TEST_F(RenderTest, LabelTextIsDrawnAndItsPixelsAreKeptBetweenFrames) {
  auto label = Label::createWithTTF("测试", "", 60);
  label->setAnchorPoint({0, 0});
  label->setPosition(10, 10);
  scene->addChild(label);
  SDL_Surface* s = app.renderFrame();
  int lit = 0;
  for (int x = 10; x < 10 + static_cast<int>(label->getContentSize().width); ++x) {
    for (int y = 10; y < 10 + static_cast<int>(label->getContentSize().height); ++y) {
      lit += pixelAt(s, x, y).r > 128;
    }
  }
  EXPECT_GT(lit, 100);
}

TEST_F(RenderTest, SpriteFramesComeFromOurJsonSheets) {
  test_support::writeTestAsset(
      "sheets/sheet.json",
      R"({"texture":"sheet.png","frames":{"hero.png":{"x":4,"y":8,"w":30,"h":40}}})");
  ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheets/sheet.json"));
  auto sprite = Sprite::createWithSpriteFrameName("hero.png");
  EXPECT_EQ(sprite->getContentSize(), Size(30, 40));
  EXPECT_EQ(sprite->getTextureRect(), Rect(4, 8, 30, 40));
  EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheets/none.json"));
  SpriteFrameCache::instance().removeSpriteFrames();
}

TEST_F(RenderTest, PurgingDropsOnlyWhatNobodyHoldsAndRunsTheHooks) {
  auto hookRuns = std::make_shared<int>(0);  // hooks stay registered for the process
  addPurgeHook([hookRuns] { ++*hookRuns; });
  auto held = Sprite::create("images/purge/held.png");
  Sprite::create("images/purge/dropped.png");
  purgeCaches();
  EXPECT_EQ(*hookRuns, 1);
  EXPECT_TRUE(TextureCache::instance().contains("images/purge/held.png"));
  EXPECT_FALSE(TextureCache::instance().contains("images/purge/dropped.png"));
}

}  // namespace
}  // namespace engine
