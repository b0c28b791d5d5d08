#include "engine/layout_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app.h"
#include "engine/button.h"
#include "engine/check_box.h"
#include "engine/file_utils.h"
#include "engine/image_view.h"
#include "engine/list_view.h"
#include "engine/text.h"
#include "engine/text_field.h"
#include "engine/ui_layout.h"

using namespace engine;

namespace {

std::string errorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(LayoutReader, SampleFileGivesTheWholeTree) {
  Headless app;
  WidgetPtr root = LayoutReader::load("UI/sample/Sample.ExportJson");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->getName(), "pal_root");
  EXPECT_EQ(root->getContentSize(), Size(720, 1280));

  auto list = findWidget<ListView>(root.get(), "list_rows");
  EXPECT_EQ(list->getContentSize(), Size(600, 700));
  EXPECT_EQ(list->getItemsMargin(), 10);
  EXPECT_TRUE(list->isClippingEnabled());

  auto ok = findWidget<Button>(root.get(), "btn_ok");
  EXPECT_EQ(ok->getTitleText(), "确定");
  EXPECT_EQ(ok->getNormalTextureName(), "UI/sample/btn_normal.png");
  EXPECT_EQ(ok->getContentSize(), Size(200, 80));  // the image's own size
  EXPECT_EQ(ok->getPosition(), Vec2(220, 130));
  EXPECT_FALSE(findWidget<Button>(root.get(), "btn_cancel")->isBright());

  auto box = findWidget<CheckBox>(root.get(), "cb_sound");
  EXPECT_TRUE(box->isSelected());
  auto field = findWidget<TextField>(root.get(), "tf_name");
  EXPECT_EQ(field->getPlaceHolder(), "请输入名字");
  EXPECT_EQ(field->getMaxLength(), 6u);
  EXPECT_EQ(field->getContentSize(), Size(340, 60));
  EXPECT_EQ(field->getAnchorPoint(), Vec2(0, 0.5f));

  // Found recursively, below another widget.
  auto rowText = findWidget<Text>(root.get(), "txt_row");
  EXPECT_EQ(rowText->getString(), "第一行");
  EXPECT_FALSE(findWidget<Layout>(root.get(), "pal_row")->isVisible());
}

TEST(LayoutReader, MissingFileAndMissingNameAreErrorsNamingThem) {
  Headless app;
  EXPECT_NE(errorOf([] {
              LayoutReader::load("UI/Nowhere/Gone.ExportJson");
            }).find("UI/Nowhere/Gone.ExportJson"),
            std::string::npos);
  WidgetPtr root = LayoutReader::load("UI/sample/Sample.ExportJson");
  std::string missing = errorOf([&] { findWidget(root.get(), "btn_nothing"); });
  EXPECT_NE(missing.find("btn_nothing"), std::string::npos) << missing;
  std::string wrongKind = errorOf([&] { findWidget<ListView>(root.get(), "btn_ok"); });
  EXPECT_NE(wrongKind.find("btn_ok"), std::string::npos) << wrongKind;
  EXPECT_EQ(findWidgetOrNull(root.get(), "btn_nothing"), nullptr);
}

TEST(LayoutReader, MalformedTextsAreErrorsNamingTheSourceAndPlace) {
  Headless app;
  struct Case {
    const char* json;
    const char* mentions;
  } cases[] = {
      {"{not json", "not JSON"},
      {"{\"version\": 1}", "root"},
      {R"({"root": {"name": "a"}})", "kind"},
      {R"({"root": {"kind": "Spinner", "name": "s"}})", "Spinner"},
      {R"({"root": {"kind": "Panel", "name": "p", "size": [1]}})", "size"},
      {R"({"root": {"kind": "Panel", "name": "p", "children": [{"kind": "Text", "name": "t",
          "color": "red"}]}})",
       "p/t"},
      // Numbers their field cannot hold are errors, never undefined conversions.
      {R"({"root": {"kind": "Panel", "name": "p", "opacity": "x"}})",
       "/p: \"opacity\" must be a whole number"},
      {R"({"root": {"kind": "Panel", "name": "p", "opacity": 300}})", "\"opacity\" must be"},
      {R"({"root": {"kind": "Panel", "name": "p", "tag": 1.5}})", "\"tag\" must be"},
      {R"({"root": {"kind": "Panel", "name": "p", "z": 1e30}})", "\"z\" must be"},
      {R"({"root": {"kind": "Panel", "name": "p", "scale": 1e300}})", "\"scale\" must be"},
      {R"({"root": {"kind": "Panel", "name": "p", "position": [1e30, 0]}})",
       "\"position\" must be"},
      {R"({"root": {"kind": "Panel", "name": "p", "backgroundColor": [1, 2, 1e30]}})",
       "\"color\" must be"},
      {R"({"root": {"kind": "Text", "name": "t", "fontSize": -1, "outline": {"width": 1e30}}})",
       "/t: \"width\" must be"},
      // Unknown keys name the file, the widget and the key.
      {R"({"root": {"kind": "Panel", "name": "p", "children": [{"kind": "Button",
          "name": "btn_ok", "posiiton": [10, 20]}]}})",
       "/p/btn_ok: unknown key \"posiiton\" for a Button"},
      {R"({"root": {"kind": "Text", "name": "t", "normal": "a.png"}})",
       "/t: unknown key \"normal\" for a Text"},
      {R"({"root": {"kind": "Text", "name": "t", "outline": {"colour": "#ffffff"}}})",
       "/t: unknown key \"colour\" for an outline"},
      {R"({"root": {"kind": "Widget", "name": "w"}, "verison": 1})", "unknown key \"verison\""},
      {R"({"root": {"kind": "Panel", "name": "p", "children": [{"kind": "Button", "name": "b",
          "normal": 5}]}})",
       "/p/b: \"normal\" must be text"},
  };
  for (auto& c : cases) {
    std::string e = errorOf([&] { LayoutReader::loadFromString(c.json, "UI/x.ExportJson"); });
    EXPECT_NE(e.find("UI/x.ExportJson"), std::string::npos) << c.json << " -> " << e;
    EXPECT_NE(e.find(c.mentions), std::string::npos) << c.json << " -> " << e;
  }
}

TEST(LayoutReader, GeometryAnchorsColoursAndFrames) {
  Headless app;
  WidgetPtr root = LayoutReader::loadFromString(R"({"root": {
      "kind": "Panel", "name": "p", "size": [300, 200], "anchor": [-0.5, 1.5],
      "position": [10, 20], "scale": [2, 3], "rotation": 45, "opacity": 128, "z": 4,
      "color": [10, 20, 30], "touchEnabled": true, "swallowTouches": false,
      "children": [
        {"kind": "ImageView", "name": "img", "image": "#no_such_frame.png", "flipX": true},
        {"kind": "ImageView", "name": "img2", "image": "UI/sample/bar.png", "size": [600, 60]},
        {"kind": "Text", "name": "t", "text": "x", "enabled": false}
      ]}})",
                                                "inline");
  EXPECT_EQ(root->getAnchorPoint(), Vec2(-0.5f, 1.5f));
  EXPECT_EQ(root->getPosition(), Vec2(10, 20));
  EXPECT_EQ(root->getScaleX(), 2);
  EXPECT_EQ(root->getScaleY(), 3);
  EXPECT_EQ(root->getRotation(), 45);
  EXPECT_EQ(root->getOpacity(), 128);
  EXPECT_EQ(root->getLocalZOrder(), 4);
  EXPECT_EQ(root->getColor(), (Color3B{10, 20, 30}));
  EXPECT_TRUE(root->isTouchEnabled());
  EXPECT_FALSE(root->isSwallowTouches());
  auto img = findWidget<ImageView>(root.get(), "img");
  EXPECT_FALSE(img->isTextureLoaded());  // a missing frame is reported, not fatal
  EXPECT_TRUE(img->isFlippedX());
  auto img2 = findWidget<ImageView>(root.get(), "img2");
  EXPECT_TRUE(img2->isTextureLoaded());
  EXPECT_EQ(img2->getContentSize(), Size(600, 60));
  auto t = findWidget<Text>(root.get(), "t");
  EXPECT_FALSE(t->isEnabled());
  EXPECT_FALSE(t->isVisible());
}

}  // namespace
