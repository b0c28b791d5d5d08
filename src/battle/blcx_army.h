#pragma once

// The march variant of the round-bounded city defence, behind the switch
// `game_config::EESwitches.BLCXMarchMode` (off as shipped: both sides are then plain armies).
//
// The enemy is a block of 12 rows by 8 columns (`CBLCXArmyNpc`, front row grid row 1) that
// starts empty. It refills only once after each attack of the player (and at its first
// refill of any kind): every column closes its gaps and is filled up to its back row; a
// column with nothing to close or fill advances one row and gains one soldier at the back
// (row 12); soldiers are added only while the round counter is below the round limit. A
// refill that can neither add nor move a soldier gives the player the win. The block
// attacks with its front row only, every soldier at once on its own column. The player
// defends with a block of 3 rows by 8 columns (`CBLCXArmyUser`).
//
// The round limit is the player's morale: the morale of the army data the player's block is
// built from (the player model in the city defence).

#include <memory>

#include "battle/army.h"

namespace blcx_army {

inline constexpr int TOTAL_COL_COUNT = 8;
inline constexpr int TOTAL_ROW_COUNT_NPC = 12;
inline constexpr int INIT_ROW_COUNT_NPC = 0;
inline constexpr int INIT_ROW_COUNT_USER = 3;
inline constexpr double BING_CELL_WIDTH_NPC = 70, BING_CELL_HEIGHT_NPC = 60;
inline constexpr double BING_EXTRA_SCALE_NPC = 0.55;
inline constexpr double BING_CELL_WIDTH_USER = 70, BING_CELL_HEIGHT_USER = 70;
inline constexpr double BING_EXTRA_SCALE_USER = 0.7;

// The armies of the round-bounded mode: the two blocks when the switch is on, plain armies
// otherwise. Other modes always use plain armies.
ArmyPtr newRoundBoundedEnemy();
ArmyPtr newRoundBoundedPlayer();

}  // namespace blcx_army

class CBLCXArmyNpc : public CArmy {
 public:
  static std::shared_ptr<CBLCXArmyNpc> newInstance();
  // Whether the next refill of the block runs.
  bool _needRecruit = true;

  int _getRowCount() const override { return blcx_army::TOTAL_ROW_COUNT_NPC; }
  int _getColCount() const override { return blcx_army::TOTAL_COL_COUNT; }
  double getBingCellWidth() const override { return blcx_army::BING_CELL_WIDTH_NPC; }
  double getBingCellHeight() const override { return blcx_army::BING_CELL_HEIGHT_NPC; }
  double getExtraBingIconScaleFactor() const override { return blcx_army::BING_EXTRA_SCALE_NPC; }
  bool _mayHaveEmptyCells() const override { return true; }
  bool getReady(battle_layers::LayersPtr layers, army_data::ArmyDataPtr data, bool isNPC,
                const std::string& dir) override;
  // The march refill.
  void _recruit(std::shared_ptr<CBomb> bomb) override;
  void showBingJiangInfo(const engine::NodePtr&) override {}

 protected:
  void _initBing() override;
  void _doAutoBingAttack() override;
  void _doRealBingAttack(const BingList& bings) override;

 private:
  // Adds a soldier at (r, c) unless the round limit is reached; whether one was added.
  bool _addAt(int r, int c, bool canAdd,
              std::vector<std::pair<BingPtr, std::pair<double, double>>>& moves);
  void _moveTo(const BingPtr& b, int r, int c,
               std::vector<std::pair<BingPtr, std::pair<double, double>>>& moves);
};

class CBLCXArmyUser : public CArmy {
 public:
  static std::shared_ptr<CBLCXArmyUser> newInstance();

  int _getRowCount() const override { return blcx_army::INIT_ROW_COUNT_USER; }
  int _getColCount() const override { return blcx_army::TOTAL_COL_COUNT; }
  double getBingCellWidth() const override { return blcx_army::BING_CELL_WIDTH_USER; }
  double getBingCellHeight() const override { return blcx_army::BING_CELL_HEIGHT_USER; }
  double getExtraBingIconScaleFactor() const override { return blcx_army::BING_EXTRA_SCALE_USER; }
  bool getReady(battle_layers::LayersPtr layers, army_data::ArmyDataPtr data, bool isNPC,
                const std::string& dir) override;

 protected:
  // The enemy block refills after every attack of the player.
  void _onBingAttackFinish() override;
};
