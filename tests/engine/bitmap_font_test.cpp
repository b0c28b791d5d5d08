// Bitmap-font labels draw the glyphs of the font's page picture, and fall back to a TrueType
// face, never to nothing, when the font cannot show the text.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "engine/app.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/scene.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// A font of two 4 x 4 glyphs on an 8 x 4 page: "1" red, "2" green, each advancing 5 points
// on lines 6 points high.
struct BitmapFontFixture : ::testing::Test {
  Headless app;
  fs::path root;
  std::string savedAssets;
  void SetUp() override {
    root = fs::temp_directory_path() / ("bitmap_font_" + std::to_string(::getpid()));
    fs::remove_all(root);
    savedAssets = file_utils::assetRoot();
    file_utils::setAssetRoot((root / "assets").string());
    file_utils::writeText(
        (root / "assets/Font/t.fnt").string(),
        "info face=\"t\" size=12\ncommon lineHeight=6 base=5\npage id=0 file=\"t.png\"\n"
        "chars count=2\n"
        "char id=49 x=0 y=0 width=4 height=4 xoffset=0 yoffset=1 xadvance=5\n"
        "char id=50 x=4 y=0 width=4 height=4 xoffset=0 yoffset=1 xadvance=5\n");
    file_utils::writeText((root / "assets/Font/nopage.fnt").string(),
                          "info size=12\ncommon lineHeight=6\npage id=0 file=\"gone.png\"\n"
                          "char id=49 x=0 y=0 width=4 height=4 xoffset=0 yoffset=1 xadvance=5\n");
    // Glyphs wider than their advance, reaching one point left: the label makes room for them.
    file_utils::writeText((root / "assets/Font/wide.fnt").string(),
                          "info size=12\ncommon lineHeight=6\npage id=0 file=\"t.png\"\n"
                          "char id=49 x=0 y=0 width=6 height=4 xoffset=-1 yoffset=0 xadvance=4\n");
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect one{0, 0, 4, 4}, two{4, 0, 4, 4};
    SDL_FillRect(page, &one, SDL_MapRGBA(page->format, 255, 0, 0, 255));
    SDL_FillRect(page, &two, SDL_MapRGBA(page->format, 0, 255, 0, 255));
    IMG_SavePNG(page, (root / "assets/Font/t.png").string().c_str());
    SDL_FreeSurface(page);
  }
  void TearDown() override {
    file_utils::setAssetRoot(savedAssets);
    fs::remove_all(root);
  }
};

TEST_F(BitmapFontFixture, DrawsTheFontsGlyphsAtTheirAdvances) {
  auto scene = Scene::create();
  Director::instance().runWithScene(scene);
  auto label = Label::createWithBMFont("Font/t.fnt", "12\n2");
  ASSERT_TRUE(label->usesBitmapGlyphs());
  EXPECT_EQ(label->getContentSize(), Size(10, 12));
  label->setAnchorPoint({0, 0});
  label->setPosition(100, 100);
  scene->addChild(label);
  SDL_Surface* s = app.renderFrame();
  ASSERT_NE(s, nullptr);
  // The label's top line spans design y 106..112; a glyph starts 1 point below the line top.
  auto pixel = [&](int x, int designY) {
    auto* p = static_cast<uint8_t*>(s->pixels) + (1280 - 1 - designY) * s->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(pixel(101, 109), (std::array<int, 3>{255, 0, 0}));  // "1"
  EXPECT_EQ(pixel(106, 109), (std::array<int, 3>{0, 255, 0}));  // "2", 5 points on
  EXPECT_EQ(pixel(101, 103), (std::array<int, 3>{0, 255, 0}));  // the second line's "2"
  EXPECT_EQ(pixel(109, 103), (std::array<int, 3>{0, 0, 0}));    // nothing after it
}

TEST_F(BitmapFontFixture, FallsBackToTrueTypeWhenTheFontCannotShowTheText) {
  struct Case {
    const char* fnt;
    const char* text;
  } cases[] = {
      {"Font/t.fnt", "13"},      // a character the font lacks
      {"Font/nopage.fnt", "1"},  // the page picture is missing
      {"Font/none.fnt", "12"},   // no such font
  };
  for (const auto& c : cases) {
    auto label = Label::createWithBMFont(c.fnt, c.text, 20);
    EXPECT_FALSE(label->usesBitmapGlyphs()) << c.fnt << " " << c.text;
    EXPECT_GT(label->getContentSize().width, 0) << c.fnt;
    EXPECT_GT(label->getContentSize().height, 6) << c.fnt;
  }
  EXPECT_EQ(Label::createWithBMFont("Font/wide.fnt", "11")->getContentSize(), Size(10, 6));
  // Back to glyphs as soon as the text is one the font has.
  auto label = Label::createWithBMFont("Font/t.fnt", "13");
  label->setString("21");
  EXPECT_TRUE(label->usesBitmapGlyphs());
  EXPECT_EQ(label->getContentSize(), Size(10, 6));
}

}  // namespace
