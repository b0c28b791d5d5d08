#include "engine/particle.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/action.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

struct ParticleFixture : ::testing::Test {
  Headless app;
  ScenePtr scene = Scene::create();
  void SetUp() override { Director::instance().runWithScene(scene); }
};

TEST_F(ParticleFixture, EmitsForItsDurationThenRemovesItselfWhenDone) {
  auto sun = ParticleSystem::createSun();
  sun->setDuration(0.5f);
  sun->setLife(0.2f);
  sun->setLifeVar(0.1f);
  sun->setAutoRemoveOnFinish(true);
  scene->addChild(sun);
  // The end of emission is an event of its own, exactly at the duration.
  app.advance(0);
  auto step = app.advanceToNextEvent();
  ASSERT_TRUE(step);
  EXPECT_DOUBLE_EQ(*step, 0.5);
  EXPECT_FALSE(sun->isActive());

  auto glow = ParticleSystem::createSun();
  glow->setDuration(0.5f);
  glow->setLife(0.2f);
  glow->setLifeVar(0.1f);
  glow->setAutoRemoveOnFinish(true);
  scene->addChild(glow);
  app.advanceFrames(30, 1.0 / 60);
  app.advance(0.01);
  EXPECT_FALSE(glow->isActive());
  EXPECT_GT(glow->getParticleCount(), 0);  // the last particles still live
  EXPECT_TRUE(glow->getParent());
  app.advanceFrames(30, 1.0 / 60);  // longer than any particle's life (0.3 s)
  EXPECT_EQ(glow->getParticleCount(), 0);
  EXPECT_EQ(glow->getParent(), nullptr);
}

TEST_F(ParticleFixture, StopResetAndActions) {
  auto fire = ParticleSystem::createFire();
  scene->addChild(fire);
  app.advanceFrames(10, 0.05);
  EXPECT_GT(fire->getParticleCount(), 0);
  fire->stopSystem();
  EXPECT_FALSE(fire->isActive());
  app.advanceFrames(80, 0.05);  // fire particles live up to 3.25 s
  EXPECT_EQ(fire->getParticleCount(), 0);
  EXPECT_TRUE(fire->getParent());  // not auto-removing
  fire->resetSystem();
  EXPECT_TRUE(fire->isActive());
  fire->runAction(MoveTo::create(0.5, {100, 200}));
  app.runFor(0.5);
  EXPECT_EQ(fire->getPosition(), Vec2(100, 200));
  EXPECT_GT(fire->getParticleCount(), 0);
}

TEST(Particle, PresetsAndTheSettersTheGameUses) {
  Headless app;
  auto sun = ParticleSystem::createSun();
  EXPECT_EQ(sun->getDuration(), ParticleSystem::kDurationInfinity);
  EXPECT_TRUE(sun->isBlendAdditive());
  sun->setStartColor({200, 204, 0.2f, 0.5f});
  sun->setEndColor({200, 204, 0.2f, 0.2f});
  sun->setStartSize(60);
  sun->setLife(0.2f);
  sun->setLifeVar(0.1f);
  EXPECT_EQ(sun->getStartColor(), (Color4F{200, 204, 0.2f, 0.5f}));
  EXPECT_EQ(sun->getStartSize(), 60);
  EXPECT_EQ(ParticleSystem::createFire()->getPosVar(), Vec2(40, 20));
}

TEST(Particle, ReadsPlistAndJsonFilesAndSurvivesMissingOnes) {
  Headless app;
  std::string dir = "particles";
  std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>40</integer>
  <key>duration</key><real>2.5</real>
  <key>particleLifespan</key><real>0.5</real>
  <key>startParticleSize</key><real>12</real>
  <key>finishParticleSize</key><real>4</real>
  <key>gravityx</key><real>0</real>
  <key>gravityy</key><real>-100</real>
  <key>startColorRed</key><real>1</real>
  <key>startColorGreen</key><real>0.5</real>
  <key>startColorBlue</key><real>0.25</real>
  <key>startColorAlpha</key><real>1</real>
  <key>blendFuncSource</key><integer>770</integer>
  <key>blendFuncDestination</key><integer>771</integer>
  <key>textureFileName</key><string>circle.png</string>
</dict></plist>)";
  test_support::writeTestAsset(dir + "/frame.plist", plist);
  auto p = ParticleSystem::createWithFile(dir + "/frame.plist");
  EXPECT_EQ(p->getTotalParticles(), 40);
  EXPECT_FLOAT_EQ(p->getDuration(), 2.5f);
  EXPECT_FLOAT_EQ(p->getLife(), 0.5f);
  EXPECT_FLOAT_EQ(p->getEmissionRate(), 80);
  EXPECT_EQ(p->getGravity(), Vec2(0, -100));
  EXPECT_EQ(p->getStartColor(), (Color4F{1, 0.5f, 0.25f, 1}));
  EXPECT_FALSE(p->isBlendAdditive());

  ASSERT_TRUE(!test_support::writeTestAsset(dir + "/glow.json",
                                            R"({"maxParticles": 10, "particleLifespan": 2})")
                   .empty());
  auto j = ParticleSystem::createWithFile(dir + "/glow.json");
  EXPECT_EQ(j->getTotalParticles(), 10);
  EXPECT_FLOAT_EQ(j->getEmissionRate(), 5);

  auto missing = ParticleSystem::createWithFile("Particle/none.plist");
  EXPECT_FALSE(missing->isActive());
  missing->update(1);
  EXPECT_EQ(missing->getParticleCount(), 0);
}

// A jump to the next event draws nothing, so emitters defer their simulation until they are
// drawn or asked; every timer and action still completes at its own time, in its order.
TEST_F(ParticleFixture, JumpsDeferTheSimulationAndKeepEveryCompletionInPlace) {
  std::vector<std::pair<double, std::string>> seen;
  auto mark = [&](std::string what) { seen.emplace_back(app.now(), std::move(what)); };
  auto fire = ParticleSystem::createFire();
  fire->setTotalParticles(200);
  scene->addChild(fire);
  auto spark = ParticleSystem::createSun();
  spark->setDuration(0.25f);
  spark->setLife(0.2f);
  spark->setLifeVar(0.1f);
  spark->setAutoRemoveOnFinish(true);
  scene->addChild(spark);
  auto mover = Node::create();
  scene->addChild(mover);
  mover->runAction(
      Sequence::create({MoveTo::create(0.3, {10, 0}), CallFunc::create([&] { mark("moved"); })}));
  Scheduler::instance().scheduleOnce([&] { mark("timer 0.2"); }, 0.2);
  Scheduler::instance().scheduleOnce([&] { mark("timer 0.3"); }, 0.3);
  Scheduler::instance().scheduleOnce(
      [&] { mark(spark->getParent() ? "spark still there" : "spark gone"); }, 0.7);
  app.advance(0);
  app.runFor(1);
  // Within one frame the actions step before the timers fire, as in every frame.
  ASSERT_EQ(seen.size(), 4u);
  const std::pair<double, std::string> expected[] = {
      {0.2, "timer 0.2"}, {0.3, "moved"}, {0.3, "timer 0.3"}, {0.7, "spark gone"}};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_NEAR(seen[i].first, expected[i].first, 1e-9) << i;
    EXPECT_EQ(seen[i].second, expected[i].second) << i;
  }
  EXPECT_EQ(mover->getPosition(), Vec2(10, 0));
  // The emitter that ran all along shows what its last second made once it is asked.
  EXPECT_GT(fire->getParticleCount(), 0);
  EXPECT_LE(fire->getParticleCount(), 200);
  EXPECT_TRUE(fire->isActive());
  EXPECT_FALSE(Scheduler::instance().isSkipping()) << "only while a jump runs";
}

TEST_F(ParticleFixture, AFrameAfterAJumpDrawsTheParticlesOfTheLastStretch) {
  auto fire = ParticleSystem::createFire();
  scene->addChild(fire);
  bool done = false;
  Scheduler::instance().scheduleOnce([&] { done = true; }, 30);
  app.advance(0);
  ASSERT_TRUE(app.advanceToNextEvent());
  ASSERT_TRUE(done);
  Renderer renderer;
  Director::instance().drawScene(renderer);
  EXPECT_FALSE(renderer.commands().empty()) << "30 s skipped, the flames drawn as they stand";
  EXPECT_LE(fire->getParticleCount(), fire->getTotalParticles());
}

}  // namespace
