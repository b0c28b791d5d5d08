/*
 * Holds one long-lived controller behind free functions, so callers need no battle object of their
 * own. Most functions forward straight to it; `init` does the real work, turning the current
 * globals into an enemy, a background, switches and callbacks before the controller builds
 * anything. The finish hooks registered there close the loop: they fetch the same controller again
 * and pass one side's morale to the result screen. `init` reads the NB flag, so that mode must be
 * chosen before it runs.
 */
#include "battle/battle.h"

#include "battle/army_data.h"
#include "battle/battle_services.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"

namespace battle {

namespace {
constexpr int kAutoFightFromLevel = 5;
}  // namespace

// The first call creates the controller and later calls return the same one. The holder is
// allocated with `new` and not deleted, so no static destructor tears the controller down at exit.
CBattle& controller() {
  // Kept to the end of the program, past the engine's own singletons.
  static auto* c = new BattlePtr(CBattle::newInstance());
  return **c;
}

Enemy enemyOfTheNextBattle() {
  Enemy e;
  if (auto stage = data_manager::gCurrentBarrier) {
    // Has to precede `fromBarrier`, which makes the enemy army from this stage.
    if (!stage->getUsingBings()) stage->fetchBingsAndJiangs();
    e.stage = stage;
    e.data = army_data::fromBarrier(stage);
    auto [image, armature] = stage->getBattleBackFile();
    e.image = image;
    e.armature = armature;
    return e;
  }
  // `stage` stays null on this path, which is how `init` tells the two kinds of battle apart.
  e.data = army_data::fromUser(data_manager::gPvpUser);
  if (auto user = data_manager::gCurrentUser) {
    // Without a user or a pick, image and armature stay empty and the battle data is still
    // returned.
    if (auto pick = res_config::randomGetBBBFile("", user->getMaxChapter())) {
      e.image = pick->first;
      e.armature = pick->second;
    }
  }
  return e;
}

std::optional<int> autoFightLevelOfPlayer() {
  auto user = data_manager::gCurrentUser;
  // The limit is inclusive: level 4 gives no value, level 5 gives the privilege's `MaxAutoFight`.
  if (!user || user->getLevel() < kAutoFightFromLevel) return std::nullopt;
  return user->getVIPPrivils()->MaxAutoFight;
}

void reportOutcome(CBattle& b, bool isWin) {
  // The winner's side is read, so a loss reports the enemy's morale; a missing side counts as 0.
  const auto& side = isWin ? b.mySide() : b.npcSide();
  battle_services::showResult(isWin, side ? side->getLeftMoraleRatio() : 0);
}

void setGlobalPowerAdjustmentRatio(std::optional<double> ratio) {
  controller().setGlobalPowerAdjustmentRatio(ratio);
}

void turnOnNBMode(std::vector<std::string> tips) {
  controller().turnOnNBMode(std::move(tips));
}

void turnOffNBMode() {
  controller().turnOffNBMode();
}

void turnOnTBMode(int maxRound) {
  controller().turnOnTBMode(maxRound);
}

void turnOffTBMode() {
  controller().turnOffTBMode();
}

bool init(const engine::ScenePtr& scene, std::function<void()> onFinish) {
  auto& c = controller();
  // Every input is set again: nothing of the previous battle's choice carries over.
  auto enemy = enemyOfTheNextBattle();
  // This one flag drives two opposite switches: a stage enables the main generals and disables the
  // double-tap background change, any other battle does the reverse.
  const bool stage = static_cast<bool>(enemy.stage);
  c.setArmyData(army_data::fromUser(data_manager::gCurrentUser), enemy.data);
  c.setBackground(enemy.image, enemy.armature);
  c.enableMainJiang(stage);
  c.enable2TapChangeBack(!stage);
  // The null test comes first, so `bIsJingYing` is not read without a stage.
  c.setEnemyMoraleBarFile(stage && enemy.stage->bIsJingYing
                              ? res_config::RES["BattleMoraleFTJingYing"]
                              : res_config::RES["BattleMoraleFT"]);
  // NB mode overrides the player's level: no automatic-fighting level is passed, whatever the
  // privilege says.
  c.setAutoFightLevel(c._isNBMode ? std::nullopt : autoFightLevelOfPlayer());
  c.setFinishCallback(gOnMyWinCallback, gOnMyLoseCallback);
  c.setTurnFinishCallback(nullptr);
  c.setBackgroundMusic(std::nullopt);
  return c.init(scene, std::move(onFinish));
}

void start() {
  controller().start();
}

void release() {
  controller().release();
}

void addListener(const common::EventKey& event, const common::ListenerId& id,
                 common::CEventDispatcher::Listener fn) {
  controller().addListener(event, id, std::move(fn));
}

void removeListener(const common::EventKey& event, const common::ListenerId& id) {
  controller().removeListener(event, id);
}

ArmyPtr getMyArmy() {
  return controller().getMyArmy();
}

ArmyPtr getNPCArmy() {
  return controller().getNPCArmy();
}

int getTurnCount() {
  return controller().getTurnCount();
}

int getKillCount() {
  return controller().getKillCount();
}

void saveTo(common_tools::Json& obj) {
  controller().saveTo(obj);
}

void restoreFrom(const common_tools::Json& obj) {
  controller().restoreFrom(obj);
}

void iAmWin() {
  controller().iAmWin();
}

void refreshMorale() {
  controller().refreshMorale();
}

void enableTouch() {
  controller().enableTouch();
}

void disableTouch() {
  controller().disableTouch();
}

void showMeBeingAttack() {
  controller().showMeBeingAttack();
}

void hideJiangFrame(const std::string& dir, int index) {
  controller().hideJiangFrame(dir, index);
}

void startSlowMotion() {
  controller().startSlowMotion();
}

void forwardSlowDown() {
  controller().forwardSlowDown();
}

void stopSlowMotion() {
  controller().stopSlowMotion();
}

void stopArmyTouchListeners() {
  controller().stopArmyTouchListeners();
}

void refreshBingJiangInfo() {
  controller().refreshBingJiangInfo();
}

// Takes no arguments, so it can be registered as a plain function.
void gOnMyWinCallback() {
  reportOutcome(controller(), true);
}

void gOnMyLoseCallback() {
  reportOutcome(controller(), false);
}

}  // namespace battle
