/*
 * Builds the node tree of a battle scene and records it in two tables, one per army. Children are
 * added from back to front, so the sequence of `addChild` calls is the drawing order and moving
 * one changes what covers what. The tables differ only in their army layer and its kind
 * containers. A first pass fills those along with the nodes beneath them, and a second pass fills
 * in the shared nodes above.
 */
#include "battle/battle_layers.h"

#include "config/game_config.h"
#include "config/res_config.h"
#include "engine/layer.h"
#include "engine/sprite.h"

namespace battle_layers {

engine::NodePtr CBattleLayers::kind(int bt) const {
  // Kinds count from 1, so slot 0 of the array is unused; 0 or a value above the count gives null
  // instead of reading a wrong slot.
  if (bt < 1 || bt > game_config::kBingKindCount) return nullptr;
  return kinds[static_cast<std::size_t>(bt)];
}

engine::NodePtr CBattleLayers::state(std::string_view bsat) const {
  if (bsat == res_config::BSAT.ZengYi) return ZengYi;
  if (bsat == res_config::BSAT.JianYi) return JianYi;
  return nullptr;
}

namespace {
engine::NodePtr container(const engine::NodePtr& parent) {
  auto n = engine::Node::create();
  parent->addChild(n);
  return n;
}
}  // namespace

std::pair<LayersPtr, LayersPtr> makeLayerTables(
    const engine::NodePtr& scene,
    const std::function<void(const engine::NodePtr& jiangLayer)>& stripNodes) {
  auto upper = std::make_shared<CBattleLayers>();
  auto lower = std::make_shared<CBattleLayers>();
  auto bottom = engine::Layer::create();
  scene->addChild(bottom);
  auto blood = container(scene);
  auto backs = engine::SpriteBatchNode::create(res_config::RES["BattleBingBack"]);
  scene->addChild(backs);
  // The upper army goes first, so its whole layer lies beneath the lower army's.
  for (auto* t : {upper.get(), lower.get()}) {
    t->BottomLayer = bottom;
    t->BloodstainBatch = blood;
    t->BingBackBatch = backs;
    t->ArmyLayer = engine::Layer::create();
    scene->addChild(t->ArmyLayer);
    for (int bt = 1; bt <= game_config::kBingKindCount; ++bt) {
      t->kinds[static_cast<std::size_t>(bt)] = container(t->ArmyLayer);
    }
  }
  auto jiangLayer = engine::Layer::create();
  scene->addChild(jiangLayer);
  auto cardBacks = engine::SpriteBatchNode::create(res_config::RES["ComCardRes"]);
  jiangLayer->addChild(cardBacks);
  // Called at this point because nodes added now land above the card backs and below the fire,
  // general pictures and flags that follow.
  if (stripNodes) stripNodes(jiangLayer);
  auto fire = container(jiangLayer);
  auto jiangs = container(jiangLayer);
  // Uses the same sheet as the card backs but needs a batch of its own, since the general pictures
  // are drawn between the two.
  auto flags = engine::SpriteBatchNode::create(res_config::RES["ComCardRes"]);
  jiangLayer->addChild(flags);
  auto cdn = container(jiangLayer);
  auto stateLayer = engine::Layer::create();
  scene->addChild(stateLayer);
  auto bz = container(stateLayer);
  auto bj = container(stateLayer);
  // The offset sits on the containers, so marks placed in them are shifted without each adding it.
  for (const auto& s : {bz, bj}) {
    s->setPosition(static_cast<float>(game_config::BF.FlashOffsetX),
                   static_cast<float>(game_config::BF.FlashOffsetY));
  }
  scene->addChild(engine::Layer::create());  // stays empty
  auto skillLayer = engine::Layer::create();
  scene->addChild(skillLayer);
  auto skill = container(skillLayer);
  auto jbsLayer = engine::Layer::create();
  scene->addChild(jbsLayer);
  auto jbs = container(jbsLayer);
  auto top = container(scene);
  for (auto* t : {upper.get(), lower.get()}) {
    t->JiangLayer = jiangLayer;
    t->JiangBackBatch = cardBacks;
    t->JiangFireContainer = fire;
    t->JiangContainer = jiangs;
    t->JiangFlagBatch = flags;
    t->JiangCDNBatch = cdn;
    t->ZengYi = bz;
    t->JianYi = bj;
    t->SkillContainer = skill;
    t->JBSContainer = jbs;
    t->TopLayer = top;
    t->Container = scene;
  }
  return {upper, lower};
}

}  // namespace battle_layers
