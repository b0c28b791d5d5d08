#include "engine/node.h"

#include <gtest/gtest.h>

#include "engine/action.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/error_hook.h"
#include "engine/input.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/weak_ref.h"

namespace engine {
namespace {

void expectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-3);
}

TEST(NodeTree, ChildrenByNameTagAndZOrder) {
  auto root = Node::create();
  auto a = Node::create(), b = Node::create(), c = Node::create();
  root->addChild(a, 5, "a");
  root->addChild(b, -1, 42);
  root->addChild(c);
  EXPECT_EQ(root->getChildByName("a"), a);
  EXPECT_EQ(root->getChildByTag(42), b);
  EXPECT_EQ(a->getParent(), root.get());
  root->sortAllChildren();
  EXPECT_EQ(root->getChildren(), (std::vector<NodePtr>{b, c, a}));
  // Same z: the later arrival (or the later reorder) draws on top.
  c->setLocalZOrder(5);
  root->sortAllChildren();
  EXPECT_EQ(root->getChildren(), (std::vector<NodePtr>{b, a, c}));
  EXPECT_THROW(root->addChild(a), std::logic_error);
  EXPECT_THROW(a->addChild(root), std::logic_error);
  root->removeChildByName("a");
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_EQ(root->getChildrenCount(), 2u);
}

TEST(NodeTree, FindsDescendantsByName) {
  auto root = Node::create();
  auto mid = Node::create();
  auto leaf = Node::create();
  leaf->setName("btn_ok");
  root->addChild(mid);
  mid->addChild(leaf);
  EXPECT_EQ(root->findDescendantByName("btn_ok"), leaf);
  EXPECT_EQ(root->findDescendantByName("missing"), nullptr);
}

TEST(NodeTree, RemovedNodeSurvivesWhileHeldAndCanBeBroughtToFront) {
  Headless app;
  auto scene = Scene::create();
  Director::instance().runWithScene(scene);
  auto a = Node::create(), b = Node::create();
  scene->addChild(a);
  scene->addChild(b);
  a->setPosition(10, 20);
  a->runAction(MoveBy::create(1, {10, 0}));
  app.advance(0.5);
  a->removeFromParent(false);
  EXPECT_FALSE(a->isRunning());
  scene->addChild(a);  // now on top
  scene->sortAllChildren();
  EXPECT_EQ(scene->getChildren().back(), a);
  app.advance(0.5);
  EXPECT_EQ(a->getPosition(), Vec2(20, 20));
}

TEST(NodeTree, WeakHandlesAnswerAliveAndKind) {
  WeakRef sprite, plain;
  {
    auto s = Sprite::create();
    auto n = Node::create();
    sprite = s;
    plain = n;
    EXPECT_TRUE(sprite.alive());
    EXPECT_TRUE(sprite.is<Sprite>());
    EXPECT_TRUE(sprite.is<Node>());
    EXPECT_FALSE(plain.is<Sprite>());
    EXPECT_EQ(sprite.lockAs<Sprite>(), s);
  }
  EXPECT_FALSE(sprite.alive());
  EXPECT_FALSE(sprite.is<Sprite>());
  EXPECT_EQ(plain.lock(), nullptr);
}

TEST(NodeGeometry, WorldConversionFollowsAnchorScaleAndRotation) {
  auto root = Node::create();
  auto parent = Node::create();
  parent->setContentSize({200, 100});
  parent->setAnchorPoint({0.5f, 0.5f});
  parent->setPosition(360, 640);
  parent->setScale(2);
  root->addChild(parent);
  // Content origin is at the anchor's offset, scaled.
  expectNear(parent->convertToWorldSpace({0, 0}), {160, 540});
  expectNear(parent->convertToWorldSpace({100, 50}), {360, 640});
  expectNear(parent->convertToNodeSpace({360, 640}), {100, 50});

  auto child = Node::create();
  child->setContentSize({10, 10});
  child->setAnchorPoint({-0.5f, 1.5f});  // outside the content: allowed
  child->setPosition(20, 10);
  parent->addChild(child);
  expectNear(child->convertToWorldSpace({0, 0}), parent->convertToWorldSpace({25, -5}));

  parent->setScale(1);
  parent->setRotation(90);  // clockwise
  expectNear(parent->convertToWorldSpace({200, 50}), {360, 540});
  parent->setRotation(0);
  parent->setScale(2, 0.5f);
  expectNear(parent->convertToWorldSpace({200, 100}), {560, 665});
  expectNear(parent->convertToNodeSpace(parent->convertToWorldSpace({33, 44})), {33, 44});
  EXPECT_TRUE(parent->hitTest({360, 640}));
  EXPECT_FALSE(parent->hitTest({360, 700}));
}

TEST(NodeGeometry, LayersIgnoreTheirAnchorForPosition) {
  auto layer = Layer::create();
  layer->setPosition(10, 20);
  expectNear(layer->convertToWorldSpace({0, 0}), {10, 20});
  EXPECT_EQ(layer->getContentSize(), Director::kDesignSize);
}

TEST(NodeDrawing, OpacityAndColourCascadeIntoTheDrawList) {
  auto root = Node::create();
  root->setOpacity(128);
  root->setColor({255, 0, 255});
  auto sprite = Sprite::create();
  sprite->setTexture(Texture::placeholder("x.png", {10, 10}));
  sprite->setOpacity(128);
  root->addChild(sprite);
  auto hidden = Sprite::create();
  hidden->setTexture(Texture::placeholder("y.png", {10, 10}));
  hidden->setVisible(false);
  root->addChild(hidden);
  Renderer r;
  root->visit(r, Transform::identity(), 255, Color3B::white());
  ASSERT_EQ(r.commands().size(), 1u);
  EXPECT_EQ(r.commands()[0].color, (Color4B{255, 0, 255, 64}));
  root->setCascadeOpacityEnabled(false);
  r.clear();
  root->visit(r, Transform::identity(), 255, Color3B::white());
  EXPECT_EQ(r.commands()[0].color.a, 128);
}

TEST(NodeDrawing, ChildrenDrawInZOrderAroundTheirParent) {
  auto root = LayerColor::create({1, 1, 1, 255}, 10, 10);
  auto below = LayerColor::create({2, 2, 2, 255}, 10, 10);
  auto above = LayerColor::create({3, 3, 3, 255}, 10, 10);
  auto top = LayerColor::create({4, 4, 4, 255}, 10, 10);
  root->addChild(top, 9);
  root->addChild(above, 1);
  root->addChild(below, -1);
  Renderer r;
  // A colour layer's fill does not tint or fade its children.
  root->setOpacity(100);
  r.clear();
  root->visit(r, Transform::identity(), 255, Color3B::white());
  ASSERT_EQ(r.commands().size(), 4u);
  EXPECT_EQ(r.commands()[0].color, (Color4B{2, 2, 2, 255}));
  EXPECT_EQ(r.commands()[1].color, (Color4B{1, 1, 1, 100}));
  EXPECT_EQ(r.commands()[1].color.r, 1);
  EXPECT_EQ(r.commands()[2].color.r, 3);
  EXPECT_EQ(r.commands()[3].color.r, 4);
}

TEST(NodeInput, InjectedTouchesReachTheSinkOnTheNextFrame) {
  Headless app;
  std::vector<std::pair<TouchPhase, Vec2>> seen;
  int backs = 0;
  setTouchSink([&](const TouchEvent& e) {
    for (auto& t : e.touches) seen.emplace_back(e.phase, Vec2(t.x, t.y));
  });
  setBackKeySink([&] { ++backs; });
  injectTap(100, 200);
  injectBackKey();
  EXPECT_TRUE(seen.empty());
  app.advance(0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, TouchPhase::Began);
  EXPECT_EQ(seen[1].first, TouchPhase::Ended);
  EXPECT_EQ(seen[1].second, Vec2(100, 200));
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(static_cast<int>(TouchPhase::Cancelled), 3);
  setTouchSink(nullptr);
  setBackKeySink(nullptr);
}

TEST(NodeInput, ExceptionInATouchHandlerEndsOnlyThatEvent) {
  Headless app;
  std::string message;
  setErrorHook([&](const std::string& m, const std::string&) { message = m; });
  int delivered = 0;
  setTouchSink([&](const TouchEvent& e) {
    ++delivered;
    if (e.phase == TouchPhase::Began) throw std::runtime_error("bad touch");
  });
  injectTap(1, 2);
  app.advance(0);
  EXPECT_EQ(delivered, 2);
  EXPECT_EQ(message, "bad touch");
  setTouchSink(nullptr);
  resetErrorHook();
}

TEST(NodeScenes, PushedScenePausesTheOneBelowUntilPopped) {
  Headless app;
  auto first = Scene::create(), second = Scene::create();
  auto n = Node::create();
  first->addChild(n);
  n->runAction(MoveBy::create(1, {100, 0}));
  Director::instance().runWithScene(first);
  app.advance(0.5);
  Director::instance().pushScene(second);
  EXPECT_EQ(Director::instance().getRunningScene(), second.get());
  EXPECT_FALSE(n->isRunning());
  app.advance(5);
  EXPECT_EQ(n->getPositionX(), 50);
  Director::instance().popScene();
  app.advance(0.5);
  EXPECT_EQ(n->getPositionX(), 100);
}

TEST(NodeScenes, ReplacedSceneIsReleasedWhenNobodyHoldsIt) {
  Headless app;
  std::weak_ptr<Scene> weak;
  {
    auto first = Scene::create();
    weak = first;
    Director::instance().runWithScene(first);
  }
  Director::instance().replaceScene(Scene::create());
  app.advance(0);
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace engine
