#pragma once

// One side of a battle as the controller drives it: exactly the army operations and fields
// the controller uses (the army's contract, army.h), behind one interface, so that the turn
// machine, the touch routing and the speeds can be run against a stand-in army whose every
// step a test decides, and then against the real `CArmy` unchanged.
//
// Order of use by the controller: `setUp` (origins, link, battle context, the attack-end and
// morale callbacks, the power ratio), `setEnemy` on both sides, `getReady` on the computer's
// side and then on the player's, `setRoundStartFinishCallback`, then the tutorial or the
// round-bounded mode; during the battle the round starts, attacks, touches and displays; at
// the end `clearShiQiDownCallback` and `setEnemy(nullptr)`; `release` when the controller
// lets the battle go.
//
// `armySide(army)` is the side over a real army: every operation goes straight to the army.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/army.h"
#include "battle/army_data.h"
#include "battle/battle_context.h"
#include "battle/battle_layers.h"
#include "battle/battle_link.h"
#include "common/common_tools.h"
#include "engine/node.h"

namespace battle_side {

using Callback = std::function<void()>;

// What the controller sets on an army before `getReady`.
struct SideSetup {
  double nBX = 0, nBY = 0;  // centre of the cell of row 1, column 1
  double nJX = 0, nJY = 0;  // centre of general slot 1
  std::weak_ptr<battle_link::CBattleLink> link;
  battle_context::ContextPtr context;
  Callback attackFinishCallback, shiQiDownCallback;
  std::optional<double> gpar;  // power ratio of the player's soldiers
};

class CBattleSide {
 public:
  virtual ~CBattleSide() = default;

  // The real army behind the side; none for a stand-in.
  virtual ArmyPtr army() const { return nullptr; }

  // --- set-up ---
  virtual void setUp(const SideSetup& setup) = 0;
  // The opposing side; none clears the link (the end of the battle).
  virtual void setEnemy(const std::shared_ptr<CBattleSide>& enemy) = 0;
  // False (logged by the army) when the data cannot make an army.
  virtual bool getReady(const battle_layers::LayersPtr& layers, army_data::ArmyDataPtr data,
                        bool isNPC, const std::string& dir) = 0;
  virtual void setRoundStartFinishCallback(Callback callback) = 0;
  virtual void clearShiQiDownCallback() = 0;
  virtual void turnNBModeOn(std::vector<std::string> tips) = 0;
  virtual void turnTBModeOn() = 0;

  // --- turns ---
  virtual void roundStart() = 0;
  virtual void autoAttack() = 0;
  virtual void switchAutoFight(bool on) = 0;
  // Makes the side's main general ready; false when it has none.
  virtual bool makeMainJiangReady() = 0;

  // --- touches and displays ---
  virtual bool onTouchDown(float x, float y) = 0;
  virtual void onTouchMove(float x, float y) = 0;
  // The player's side: true when a group attack starts (now or once the group is ready).
  virtual bool onTouchEnd(float x, float y) = 0;
  virtual void onTouchCancel(float x, float y) = 0;
  virtual bool showBJDescription() = 0;
  virtual bool hideBJDescription() = 0;
  virtual void showBingJiangInfo(const engine::NodePtr& panel) = 0;
  virtual void setJiangsVisible(bool visible) = 0;

  // --- morale ---
  virtual int morale() const = 0;       // current morale (cdMorale); may be below 0
  virtual int totalMorale() const = 0;  // the army data's starting morale
  virtual int getLeftMoraleRatio() const = 0;

  // --- snapshot and end ---
  virtual void saveTo(common_tools::Json& record) = 0;
  virtual void restoreFrom(const common_tools::Json& record) = 0;
  virtual void release() = 0;
};

using SidePtr = std::shared_ptr<CBattleSide>;

// The side over a real army (a `CArmy` or a subclass of it).
SidePtr armySide(ArmyPtr army);

}  // namespace battle_side
