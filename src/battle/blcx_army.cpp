#include "battle/blcx_army.h"

#include "config/game_config.h"

namespace blcx_army {

ArmyPtr newRoundBoundedEnemy() {
  if (game_config::EESwitches.BLCXMarchMode) return CBLCXArmyNpc::newInstance();
  return CArmy::newInstance();
}

ArmyPtr newRoundBoundedPlayer() {
  if (game_config::EESwitches.BLCXMarchMode) return CBLCXArmyUser::newInstance();
  return CArmy::newInstance();
}

}  // namespace blcx_army

namespace {
using Moves = std::vector<std::pair<BingPtr, std::pair<double, double>>>;
}

// --- the enemy block ------------------------------------------------------------------------

std::shared_ptr<CBLCXArmyNpc> CBLCXArmyNpc::newInstance() {
  return std::make_shared<CBLCXArmyNpc>();
}

bool CBLCXArmyNpc::getReady(battle_layers::LayersPtr layersIn, army_data::ArmyDataPtr dataIn,
                            bool isNPCIn, const std::string& dirIn) {
  nBY -= 340;
  return CArmy::getReady(std::move(layersIn), std::move(dataIn), isNPCIn, dirIn);
}

void CBLCXArmyNpc::_initBing() {
  const int R = _getRowCount(), C = _getColCount();
  bings.assign(static_cast<std::size_t>(R + 1),
               std::vector<BingPtr>(static_cast<std::size_t>(C + 1)));
  // The block has no cell shadows.
  _bingShadows.assign(static_cast<std::size_t>(R + 1),
                      std::vector<engine::NodePtr>(static_cast<std::size_t>(C + 1)));
  for (int r = R - blcx_army::INIT_ROW_COUNT_NPC + 1; r <= R; ++r) {
    for (int c = 1; c <= C; ++c) {
      const auto& card = _usingBings[static_cast<std::size_t>(
          _context->rules().draw(1, static_cast<int>(_usingBings.size()), "grid") - 1)];
      _makeBing(card, r, c);
    }
  }
  _regenerateBingCols();
}

bool CBLCXArmyNpc::_addAt(int r, int c, bool canAdd, Moves& moves) {
  if (!canAdd || _usingBings.empty()) return false;
  const auto& card = _usingBings[static_cast<std::size_t>(
      _context->rules().draw(1, static_cast<int>(_usingBings.size()), "recruit") - 1)];
  auto b = CBing::newInstance2(shared_from_this(), card);
  b->nRow = r;
  b->nCol = c;
  auto [x, y] = _getBingPositionByIndex(r, c);
  b->setPosition(x, getOuterPosition());
  _giveBingStrength(*b);
  if (_gpar) b->amplifyPower(*_gpar);
  bings[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = b;
  moves.emplace_back(b, std::make_pair(x, y));
  return true;
}

void CBLCXArmyNpc::_moveTo(const BingPtr& b, int r, int c, Moves& moves) {
  bings[static_cast<std::size_t>(b->nRow)][static_cast<std::size_t>(b->nCol)] = nullptr;
  bings[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = b;
  b->nRow = r;
  b->stopMove();
  moves.emplace_back(b, _getBingPositionByIndex(r, c));
}

void CBLCXArmyNpc::_recruit(std::shared_ptr<CBomb> bomb) {
  if (!_needRecruit) {
    if (bomb) bomb->boom();
    return;
  }
  _needRecruit = false;
  if (shiQiDownCallback) {
    auto cb = shiQiDownCallback;
    cb();
  }
  auto e = enemyArmy();
  const int maxRound = e && e->data ? e->data->getMorale() : 0;
  auto l = link();
  const int currRound = l ? l->getTurnCount() : 0;
  const bool canAdd = currRound < maxRound;
  const int R = _getRowCount(), C = _getColCount();
  auto alive = [&](int r, int c) {
    auto b = bingAt(r, c);
    return b && b->state == game_config::BS.Alive ? b : nullptr;
  };
  Moves moves;
  bool anyAdded = false, anyChange = false;
  for (int c = 1; c <= C; ++c) {
    // Fallen soldiers leave their cells to the ones closing up.
    for (int r = 1; r <= R; ++r) {
      auto b = bingAt(r, c);
      if (b && b->state != game_config::BS.Alive) {
        _retire(b);
        bings[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = nullptr;
      }
    }
    bool added = false, moved = false;
    int firstRow = 0;
    for (int r = 1; r <= R && !firstRow; ++r) {
      if (alive(r, c)) firstRow = r;
    }
    if (!firstRow) {
      added = _addAt(R, c, canAdd, moves);
    } else {
      int next = firstRow + 1;
      for (int r = firstRow + 1; r <= R; ++r) {
        auto b = alive(r, c);
        if (!b) continue;
        if (r != next) {
          _moveTo(b, next, c, moves);
          moved = true;
        }
        ++next;
      }
      for (int r = next; r <= R; ++r) added = _addAt(r, c, canAdd, moves) || added;
      if (!added && !moved && firstRow != 1) {
        for (int r = firstRow; r <= R; ++r) {
          if (auto b = alive(r, c)) _moveTo(b, r - 1, c, moves);
        }
        moved = true;
        added = _addAt(R, c, canAdd, moves);
      }
    }
    anyAdded = anyAdded || added;
    anyChange = anyChange || added || moved;
  }
  _regenerateBingCols();
  _context->logLine([&] {
    return "march " + dir + " round " + std::to_string(currRound) + " moves " +
           std::to_string(moves.size()) + (anyChange ? "" : " none");
  });
  if (!anyChange && l) l->iAmWin();
  auto latch = CBomb::newInstance();
  latch->name = "myRecruitFinish";
  _bmbMyRecruitFinish = latch;
  std::weak_ptr<CArmy> weak = shared_from_this();
  latch->setBigBang([weak, bomb, anyAdded] {
    if (bomb) bomb->boom();
    auto a = weak.lock();
    if (a && a->hasListenerList(army::AE.RecruitFinish)) {
      a->dispatchEvent(army::AE.RecruitFinish, anyAdded);
    }
  });
  latch->setBoomCount(static_cast<int>(moves.size()));
  latch->reset();
  for (auto& [b, pos] : moves) {
    b->moveTo(pos.first, pos.second, game_config::ARMY.tRecruitDuration, latch);
  }
  latch->testBigBang();
}

void CBLCXArmyNpc::_doAutoBingAttack() {
  _selectedBings.clear();
  for (int c = 1; c <= _getColCount(); ++c) {
    if (auto b = bingAt(1, c); b && b->canBeAttackTarget()) _selectedBings.push_back(b);
  }
  if (auto l = link()) l->refreshBingJiangInfo();
  if (_selectedBings.empty()) {
    _bingAttack();  // nothing attacks; both refills follow at once
    return;
  }
  std::weak_ptr<CArmy> weak = shared_from_this();
  _selectedBings.front()->onPrepareFinish = [weak] {
    if (auto a = weak.lock(); a && !a->isReleased()) a->_bingAttack();
  };
  for (const auto& b : _selectedBings) b->prepare();
}

void CBLCXArmyNpc::_doRealBingAttack(const BingList& list) {
  // Every front soldier at once on its own column, whatever its attack kind; no sound of the
  // army's own and no slow motion.
  auto e = enemyArmy();
  for (const auto& b : list) b->attack(e);
}

// --- the player's block ----------------------------------------------------------------------

std::shared_ptr<CBLCXArmyUser> CBLCXArmyUser::newInstance() {
  return std::make_shared<CBLCXArmyUser>();
}

bool CBLCXArmyUser::getReady(battle_layers::LayersPtr layersIn, army_data::ArmyDataPtr dataIn,
                             bool isNPCIn, const std::string& dirIn) {
  nBY -= 40;
  return CArmy::getReady(std::move(layersIn), std::move(dataIn), isNPCIn, dirIn);
}

void CBLCXArmyUser::_onBingAttackFinish() {
  if (auto e = std::dynamic_pointer_cast<CBLCXArmyNpc>(enemyArmy())) e->_needRecruit = true;
  CArmy::_onBingAttackFinish();
}
