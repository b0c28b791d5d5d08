/*
 * Turns fixed rosters into two armies and runs one battle controller with them. The factories at
 * the end only fill the public roster tables; `init` converts those tables to card data,
 * configures the controller and has it build the battle, and the other methods forward to that
 * same controller. Since the tables are read nowhere but in `init`, a caller that wants another
 * roster must change them before that call.
 */
#include "battle/scripted_battle.h"

#include "battle/army_data.h"
#include "config/card_data.h"
#include "config/game_config.h"

using game_config::BT;
using game_config::CLR;

namespace scripted_battle {

Json bingRow(int btype, int color, int level, int number) {
  return {{"btype", btype}, {"color", color}, {"level", level}, {"number", number}};
}

Json jiangRow(int jtype, int color, int star, int level, bool initEnabled,
              std::optional<int> initCD) {
  Json r = {{"jtype", jtype},
            {"color", color},
            {"star", star},
            {"level", level},
            {"InitEnabled", initEnabled}};
  // The key is written only when a value is given, and a given 0 counts: the showcase's slot 4 row
  // carries InitCD 0, while its slots 1 to 3 have no such key.
  if (initCD) r["InitCD"] = *initCD;
  return r;
}

namespace {

// Army data over fresh cards of the rows: the rows are copied into the cards' records.
army_data::ArmyDataPtr armyOf(int morale, const std::vector<Json>& bings,
                              const std::map<int, Json>& jiangs,
                              const std::optional<Json>& helper) {
  auto data = std::make_shared<army_data::CRosterArmy>();
  data->morale = morale;
  for (const auto& row : bings) data->bings.push_back(game_config::CBingData::newInstance1(row));
  army_data::JiangSlots slots;
  for (const auto& [slot, row] : jiangs) {
    // A row keyed outside 1 to `nMaxJiang` is dropped without an error, so one under key 0 never
    // reaches the army.
    if (slot >= 1 && slot <= game_config::ARMY.nMaxJiang) {
      slots[slot] = game_config::CJiangData::newInstance1(row);
    }
  }
  data->jiangs = std::move(slots);
  // Without a helper row the army's `helper` keeps its default.
  if (helper) data->helper = game_config::CJiangData::newInstance1(*helper);
  return data;
}

}  // namespace

CScriptedBattle::CScriptedBattle() : _battle(CBattle::newInstance()) {}

// Hands both armies and every setting to the controller first and builds last, so the build finds
// them in place.
bool CScriptedBattle::init(const engine::ScenePtr& scene, std::function<void()> onInitFinish,
                           std::function<void(int)> onTurnFinish, std::function<void()> onFinish) {
  auto& c = *_battle;
  c.setArmyData(armyOf(myMorale, myBingsData, myJiangsData, myYuanJiang),
                armyOf(enemyMorale, enemyBingsData, enemyJiangsData, enemyYuanJiang));
  c.setAutoFightLevel(std::nullopt);
  c.setTurnFinishCallback(std::move(onTurnFinish));
  // One callback serves both outcomes. It is passed twice by copy; moving it into either argument
  // could leave the other one empty.
  c.setFinishCallback(onFinish, onFinish);
  c.setBackgroundMusic(kMusic);
  c.setBackground(std::nullopt, std::nullopt);
  c.enable2TapChangeBack(false);
  c.enableMainJiang(false);
  // The controller's own result is returned, so a caller must check it before `start`.
  return c.init(scene, std::move(onInitFinish));
}

void CScriptedBattle::start(std::optional<int> level) {
  _battle->start(level);
}

void CScriptedBattle::stop() {
  // Releases the battle but keeps the controller object, so `controller()` still refers to it
  // afterwards.
  _battle->release();
}

void CScriptedBattle::setJiangsVisible(bool value) {
  _battle->setJiangsVisible(value);
}

void CScriptedBattle::turnOnNBMode(std::vector<std::string> tips) {
  _battle->turnOnNBMode(std::move(tips));
}

CScriptedBattle* newShowcase() {
  // Returned as a raw pointer that nothing here deletes; the caller holds it.
  auto* b = new CScriptedBattle();
  b->myMorale = 99;
  for (int kind : {BT.QiBing, BT.FaShi, BT.BuBing, BT.GongBing}) {
    b->myBingsData.push_back(bingRow(kind, CLR.Orange, 40, 5));
  }
  b->myJiangsData = {{1, jiangRow(233, CLR.Purple, 5, 40, true)},
                     {2, jiangRow(34, CLR.Purple, 5, 40, true)},
                     {3, jiangRow(232, CLR.Purple, 5, 40, true)},
                     {4, jiangRow(230, CLR.Purple, 5, 40, true, 0)}};
  b->myYuanJiang = jiangRow(199, CLR.Purple, 5, 40, true, 1);
  b->enemyMorale = 28;
  // Four rows of 2 give the enemy 8 in all, against the player's four rows of 5, which make 20.
  for (int kind : {BT.QiBing, BT.FaShi, BT.BuBing, BT.YaoShi}) {
    b->enemyBingsData.push_back(bingRow(kind, CLR.Purple, 40, 2));
  }
  b->enemyJiangsData = {{1, jiangRow(20, CLR.Purple, 5, 40, true)},
                        {2, jiangRow(170, CLR.Purple, 5, 40, true)},
                        {3, jiangRow(14, CLR.Purple, 5, 40, true, 1)},
                        {4, jiangRow(103, CLR.Purple, 5, 40, true, 2)}};
  b->enemyYuanJiang = jiangRow(67, CLR.Purple, 5, 40, true, 1);
  return b;
}

CScriptedBattle* newLesson() {
  auto* b = new CScriptedBattle();
  b->myMorale = 20;
  b->myBingsData = {bingRow(BT.GongBing, CLR.Green, 3, 4), bingRow(BT.BuBing, CLR.Green, 1, 4),
                    bingRow(BT.WuShi, CLR.Green, 1, 4), bingRow(BT.FaShi, CLR.Green, 1, 4)};
  b->myJiangsData = {{1, jiangRow(18, CLR.Blue, 1, 2, false)},
                     {2, jiangRow(1, CLR.Green, 0, 1, false)},
                     {3, jiangRow(6, CLR.Blue, 0, 1, true)},
                     {4, jiangRow(12, CLR.Blue, 0, 1, true)}};
  b->enemyMorale = 3;
  for (int kind : {BT.GongBing, BT.BuBing, BT.QiBing, BT.YaoShi}) {
    b->enemyBingsData.push_back(bingRow(kind, CLR.White, 10, 1));
  }
  // Both helpers and the enemy's general table stay unset, so `armyOf` receives an empty map and
  // no helper row for that side.
  return b;
}

}  // namespace scripted_battle
