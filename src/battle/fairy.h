#pragma once

// CFairy: particles that run along the outline of a soldier group of one army. It only reads
// the army and adds particles: no rule changes and no completion waits for it. The
// controller attaches one to the player's army (`addToArmy` only links it); whoever
// subscribes the three handlers to the army events of the same names (`army::AE`) gets the
// shows. The outline is taken on the standard 4 x 7 grid with the standard cell.

#include <array>
#include <memory>
#include <vector>

#include "battle/army.h"
#include "engine/types.h"

class CFairy {
 public:
  using BingList = CArmy::BingList;
  // A path: x1, y1, x2, y2, ... (corners of the outline, in screen points).
  using Path = std::vector<double>;

  static constexpr int THR_BingGroupCount = 4;
  static constexpr double SIZE_MIN_BingGroup = 5, SIZE_MAX_BingGroup = 15;
  // Tints by card colour grade (White, Green, Blue, Purple, Orange).
  static const std::array<engine::Color3B, 5> CLR_Start3;

  static std::shared_ptr<CFairy> newInstance();

  std::weak_ptr<CArmy> myArmy;
  BingList _lastShowedGroup;

  void addToArmy(const ArmyPtr& army);
  void _onRecruitFinish(bool newBingAdded);
  void _onBingSelected(const BingList& bings);
  void _onBingToAttack(const BingList& bings);
  // With no group, each uses the army's largest group.
  void _actShowBingGroup_Round(BingList bings = {});
  void _actShowBingGroup_MRound(BingList bings = {});
  void _actShowBingGroup_Explode(BingList bings = {});

  Path _getMaxBingGroupPath(const BingList& bings) const;
  static Path _simplifyPath(Path pts);
  double _getBingValueByPower(const CBing& bing, double min, double max) const;
  // Both lists present, equally long, and holding the same cells.
  static bool _isTheSame(const BingList* a, const BingList* b);

 private:
  BingList _groupOrLargest(BingList bings) const;
  void _blink(const BingList& bings) const;
  engine::NodePtr _top() const;
};
