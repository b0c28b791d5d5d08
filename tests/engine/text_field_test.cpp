#include "engine/text_field.h"

#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/touch_dispatcher.h"
#include "engine/touch_group.h"

using namespace engine;
using Event = TextField::EventType;

namespace {

struct FieldFixture : ::testing::Test {
  Headless app;
  ScenePtr scene = Scene::create();
  std::shared_ptr<TouchGroup> group = TouchGroup::create();
  std::shared_ptr<TextField> field = TextField::create("请输入名字", "", 24);
  std::vector<Event> events;
  void SetUp() override {
    TouchDispatcher::instance().reset();
    TouchDispatcher::instance().install();
    Director::instance().runWithScene(scene);
    scene->addChild(group);
    field->setName("tf");
    field->setContentSize({300, 50});
    field->setPosition(360, 640);
    field->addEventListener([this](const auto&, Event e) { events.push_back(e); });
    group->addChild(field);
  }
  void TearDown() override { TouchDispatcher::instance().reset(); }
};

TEST_F(FieldFixture, TapStartsInputAndTypedTextArrives) {
  text_input::typeText("ignored");  // nothing has input yet
  EXPECT_EQ(field->getString(), "");
  touch_test::tapOn("tf");
  app.advance(0);
  EXPECT_TRUE(field->isAttached());
  text_input::typeText("关羽");
  text_input::typeText("ab");
  EXPECT_EQ(field->getString(), "关羽ab");
  EXPECT_EQ(field->getStringLength(), 4u);
  text_input::pressBackspace();  // one character, not one byte
  text_input::pressBackspace();
  text_input::pressBackspace();
  EXPECT_EQ(field->getString(), "关");
  text_input::pressReturn();
  EXPECT_FALSE(field->isAttached());
  EXPECT_EQ(events, (std::vector{Event::ATTACH_WITH_IME, Event::INSERT_TEXT, Event::INSERT_TEXT,
                                 Event::DELETE_BACKWARD, Event::DELETE_BACKWARD,
                                 Event::DELETE_BACKWARD, Event::DETACH_WITH_IME}));
}

TEST_F(FieldFixture, MaxLengthCountsCharacters) {
  field->setMaxLength(4);
  field->attachWithIME();
  text_input::typeText("张飞");
  text_input::typeText("赵云马超");  // only two fit
  EXPECT_EQ(field->getString(), "张飞赵云");
  events.clear();
  text_input::typeText("x");  // full: no change, no event
  EXPECT_EQ(field->getString(), "张飞赵云");
  EXPECT_TRUE(events.empty());
  field->setString("123456");
  EXPECT_EQ(field->getString(), "1234");
  field->setMaxLengthEnabled(false);
  text_input::typeText("56");
  EXPECT_EQ(field->getString(), "123456");
}

TEST_F(FieldFixture, InputOffIgnoresTapsAndTyping) {
  field->setInputEnabled(false);
  touch_test::tapOn("tf");
  app.advance(0);
  EXPECT_FALSE(field->isAttached());
  field->attachWithIME();
  text_input::typeText("a");
  EXPECT_EQ(field->getString(), "");
  field->setInputEnabled(true);
  field->attachWithIME();
  text_input::typeText("a\nb");  // a line break ends editing
  EXPECT_EQ(field->getString(), "a");
  EXPECT_FALSE(field->isAttached());
}

TEST_F(FieldFixture, OnlyOneFieldHasInputAndALeavingFieldDropsIt) {
  auto other = TextField::create("other", "", 24);
  group->addChild(other);
  field->attachWithIME();
  other->attachWithIME();
  EXPECT_FALSE(field->isAttached());
  EXPECT_EQ(events.back(), Event::DETACH_WITH_IME);
  other->removeFromParent();
  EXPECT_EQ(text_input::activeField(), nullptr);
  text_input::typeText("z");
  EXPECT_EQ(other->getString(), "");
}

TEST(Utf8, LengthAndPrefix) {
  EXPECT_EQ(utf8Length("a关b"), 3u);
  EXPECT_EQ(utf8Prefix("a关b", 2), "a关");
  EXPECT_EQ(utf8Prefix("a关b", 0), "");
  EXPECT_EQ(utf8Prefix("ab", 9), "ab");
}

}  // namespace
