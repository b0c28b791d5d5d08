#pragma once

// The battle layer table: where an army, its soldiers and its generals draw. The
// controller builds one table per army before `getReady`; every entry but the six
// soldier-kind containers holds the same node in both tables. Drawing order, bottom to top:
//
// | entry                | node                                  | drawn there |
// |----------------------|---------------------------------------|----------------------------------|
// | BottomLayer          | a layer, shared                       | nothing of the battle field | |
// BloodstainBatch      | a container, shared                   | nothing                          |
// | BingBackBatch        | picture batch of b_back.png, shared   | the cell shadows of both armies
// | | kind(1..6), upper    | six containers in the upper army's    | its soldier pictures by kind,
// | |                      | layer                                 | its projectiles | |
// kind(1..6), lower    | six containers in the lower army's    | its soldiers and projectiles;    |
// |                      | layer, above the upper one            | hit effects on either army | |
// JiangBackBatch       | picture batch of the card sheet,      | card backs of generals, tactics  |
// |                      | first in the generals' layer          | | | JiangFireContainer   | a
// container, shared                   | fire around ready generals       | | JiangContainer       |
// a container, shared                   | general pictures; soldiers' life | | | | bars, floating
// texts; skill-point| |                      |                                       | particles |
// | JiangFlagBatch       | picture batch of the card sheet       | generals' soldier-kind flags |
// | JiangCDNBatch        | a container, shared                   | cooldown numbers | |
// state("BZ"/"BJ")     | two containers at (-30, -30), shared  | state marks of skills on soldiers|
// | SkillContainer       | a container in its own layer, shared  | skill animations | |
// JBSContainer         | a container in its own layer, shared  | generals' skill-state animations |
// | TopLayer             | the topmost container, shared         | general names, combo counter, |
// |                      |                                       | description card, skill openings
// | | Container            | the battle scene itself               | tutorial mask, hand and tip; |
// |                      |                                       | the shake of life skills |

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/node.h"

namespace battle_layers {

struct CBattleLayers {
  engine::NodePtr BottomLayer, BloodstainBatch, BingBackBatch;
  // The army's own layer holding its six kind containers; kinds[bt] for bt 1 to 6.
  engine::NodePtr ArmyLayer;
  std::array<engine::NodePtr, 7> kinds;
  engine::NodePtr JiangLayer, JiangBackBatch, JiangFireContainer, JiangContainer, JiangFlagBatch,
      JiangCDNBatch;
  engine::NodePtr ZengYi, JianYi;  // "BZ" and "BJ"
  engine::NodePtr SkillContainer, JBSContainer, TopLayer, Container;

  // The container of a soldier kind 1 to 6; none for another value.
  engine::NodePtr kind(int bt) const;
  // The state container of "BZ" or "BJ"; none for another kind.
  engine::NodePtr state(std::string_view bsat) const;
};
using LayersPtr = std::shared_ptr<CBattleLayers>;

// Builds the layers in `scene` in drawing order and gives (upper army's table, lower
// army's table). `stripNodes`, when given, is called with the generals' layer right after
// its card-back batch is added, so that the controller's strip backs, empty-slot frames and
// morale bars draw between the card backs and the generals.
std::pair<LayersPtr, LayersPtr> makeLayerTables(
    const engine::NodePtr& scene,
    const std::function<void(const engine::NodePtr& jiangLayer)>& stripNodes = {});

}  // namespace battle_layers
