#include "battle/army.h"

#include <algorithm>
#include <cmath>

#include "battle/battle_snapshot.h"
#include "battle/jiang.h"
#include "common/debug_tools.h"
#include "common/logger.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "engine/action.h"
#include "engine/clipping_node.h"
#include "engine/frame_animation.h"
#include "engine/layer.h"
#include "engine/particle.h"
#include "engine/sprite.h"
#include "widgets/items.h"

using game_config::ARMY;
using game_config::BF;
using game_config::BS;

namespace army {

int toDownRow(int r, int n) {
  return std::clamp(r, 1, std::max(1, n));
}

int toUpRow(int r, int n) {
  return n - toDownRow(r, n) + 1;
}

}  // namespace army

namespace {

bool recordFlag(const game_config::JiangPtr& card, const char* key) {
  if (!card || !card->userData) return false;
  const auto* v = card->userData->find(key);
  return v && v->is_boolean() && v->get<bool>();
}

std::optional<double> recordNumber(const game_config::JiangPtr& card, const char* key) {
  if (!card || !card->userData) return std::nullopt;
  const auto* v = card->userData->find(key);
  if (!v || !v->is_number()) return std::nullopt;
  // A whole number of rounds; the general holds any count within what a battle can use.
  return std::trunc(v->get<double>());
}

}  // namespace

std::shared_ptr<CArmy> CArmy::newInstance() {
  return std::make_shared<CArmy>();
}

CArmy::CArmy() = default;

namespace {
// Applications and the units they target hold one another; an army that goes lets them go.
void dropApps(CBing& b) {
  if (b.apps()) {
    for (const auto& app : *b.apps()) app->destBings.reset();
  }
  b._dropAppsForRelease();
}
}  // namespace

CArmy::~CArmy() {
  _breakCycles();
}

void CArmy::_breakCycles() {
  for (const auto& row : bings) {
    for (const auto& b : row) {
      if (b) dropApps(*b);
    }
  }
  for (const auto& b : _retired) dropApps(*b);
  for (const auto& j : _allJiangs) {
    if (!j) continue;
    for (const auto& app : j->_myApps) {
      app->destBings.reset();
      app->sourceBings.reset();
      app->toAttach.clear();
    }
    j->_myApps.clear();
    dropApps(*j);
    if (auto hidden = j->jBing()) dropApps(*hidden);
  }
}

void CArmy::release() {
  for (const auto& [name, value] : army::AE) removeAllListeners(value);
  _released = true;
  _breakCycles();
  _retired.clear();
}

// --- set-up -----------------------------------------------------------------------------

bool CArmy::getReady(battle_layers::LayersPtr layersIn, army_data::ArmyDataPtr dataIn, bool isNPCIn,
                     const std::string& dirIn) {
  layers = std::move(layersIn);
  data = std::move(dataIn);
  isNPC = isNPCIn;
  dir = dirIn;
  if (!_context) _context = battle_context::CBattleContext::create();
  if (!data || data->getUsingBings().empty()) {
    logger::error("CArmy:getReady(): self._usingBings is nil!!!");
    return false;
  }
  if (auto why = army_data::check(*data)) {
    logger::error("CArmy:getReady(): " + *why);
    return false;
  }
  // The strip draws its backs and flags from the shared UI sheet. The hall loads it before any
  // battle of the game; an army made without a hall (a development entry, a test, a benchmark)
  // loads it here, or its strip would show labelled plates.
  res_config::loadSpriteFrameCache();
  _usingBings = data->getUsingBings();
  for (const auto& card : _usingBings) card->setDir(dir);
  _usingJiangs = data->getUsingJiangs();
  cdMorale = data->getMorale();
  _initJiang();
  _initBing();
  _bmbMyRecruitFinish = CBomb::newInstance();
  _bmbBothRecruitFinish = CBomb::newInstance();
  _bmbBothRecruitFinish->setBoomCount(2);
  _bmbRoundStartFinish = CBomb::newInstance();
  _bmbRoundRecruits = CBomb::newInstance();
  _bmbBingAttackFinish = CBomb::newInstance();
  return true;
}

void CArmy::_placeJiang(const JiangPtr& jiang, int index) {
  jiang->nIndex = index;
  auto [x, y] = _jiangDrawPosition(index);
  jiang->setPosition(x, y);
}

void CArmy::_initJiang() {
  _initPlusLife.clear();
  _initPlusAttack.clear();
  _initPlusDefense.clear();
  _plusReady = true;
  _allJiangs.clear();
  jiangs.reset();
  yuanJiang = bingFa = nullptr;
  auto self = shared_from_this();
  auto startState = [&](const JiangPtr& j, const game_config::JiangPtr& card) {
    if (recordFlag(card, "InitEnabled")) j->makeReady();
    if (auto cd = recordNumber(card, "InitCD")) j->addCold(isNPC ? *cd : *cd + 1);
  };
  if (auto card = data->yuanJiang()) {
    auto j = CJiang::newInstance2(self, card);
    _placeJiang(j, 0);
    yuanJiang = j;
    _allJiangs.push_back(j);
    startState(j, card);
  }
  if (_usingJiangs) {
    jiangs.emplace();
    for (int i = 1; i <= ARMY.nMaxJiang; ++i) {
      auto it = _usingJiangs->find(i);
      if (it == _usingJiangs->end() || !it->second) continue;
      const auto& card = it->second;
      int kind = card->config ? card->config->oBType : card->oBType;
      // A later slot leading the same kind replaces an earlier one's values for the grid;
      // the earlier general's hidden soldier keeps the values it was made with.
      _initPlusLife[kind] = card->getPlusLife();
      _initPlusAttack[kind] = card->getPlusAttack();
      _initPlusDefense[kind] = card->getPlusDefense();
      auto j = CJiang::newInstance2(self, card);
      _placeJiang(j, i);
      (*jiangs)[static_cast<std::size_t>(i)] = j;
      _allJiangs.push_back(j);
      if (auto l = link()) l->hideJiangFrame(dir, i);
      startState(j, card);
    }
  }
  if (auto card = data->bingFa()) {
    auto j = CBingFa::newInstance2(self, card);
    _placeJiang(j, ARMY.nMaxJiang + 1);
    bingFa = j;
    _allJiangs.push_back(j);
  }
  _bmbJiangUsingFinish = CBomb::newInstance();
  std::weak_ptr<CArmy> weak = self;
  _bmbJiangUsingFinish->setBigBang([weak] {
    if (auto a = weak.lock(); a && !a->_released) a->_onJiangUsingFinish();
  });
  _bmbJiangRecruits = CBomb::newInstance();
}

void CArmy::_initBing() {
  int R = _getRowCount(), C = _getColCount();
  bings.assign(static_cast<std::size_t>(R + 1),
               std::vector<BingPtr>(static_cast<std::size_t>(C + 1)));
  _bingShadows.assign(static_cast<std::size_t>(R + 1),
                      std::vector<engine::NodePtr>(static_cast<std::size_t>(C + 1)));
  for (int r = 1; r <= R; ++r) {
    for (int c = 1; c <= C; ++c) {
      const auto& card = _usingBings[static_cast<std::size_t>(
          _context->rules().draw(1, static_cast<int>(_usingBings.size()), "grid") - 1)];
      auto b = _makeBing(card, r, c);
      _bingShadows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = b->initShadow();
    }
  }
  _regenerateBingCols();
}

BingPtr CArmy::_makeBing(const game_config::BingPtr& card, int row, int col) {
  auto b = CBing::newInstance2(shared_from_this(), card);
  auto [x, y] = _getBingPositionByIndex(row, col);
  b->setPosition(x, y);
  b->nRow = row;
  b->nCol = col;
  _giveBingStrength(*b);
  bings[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = b;
  if (_gpar) b->amplifyPower(*_gpar);
  return b;
}

void CArmy::_giveBingStrength(CBing& bing) const {
  if (!_plusReady) return;
  int kind = bing.data->oType;
  if (auto it = _initPlusAttack.find(kind); it != _initPlusAttack.end()) {
    bing.cdAttack = bing.data->getAttack() + it->second;
  }
  if (auto it = _initPlusDefense.find(kind); it != _initPlusDefense.end()) {
    bing.cdDefense = bing.data->getDefense() + it->second;
  }
  if (auto it = _initPlusLife.find(kind); it != _initPlusLife.end()) {
    bing.cdLife += it->second;
    bing.rdLife += it->second;
  }
}

// --- geometry ---------------------------------------------------------------------------

int CArmy::_getRowCount() const {
  return ARMY.nRowCount;
}

int CArmy::_getColCount() const {
  return ARMY.nColCount;
}

double CArmy::getBingCellWidth() const {
  return res_config::RESSIZE.OriginalBingWidth;
}

double CArmy::getBingCellHeight() const {
  return res_config::RESSIZE.OriginalBingHeight;
}

std::pair<double, double> CArmy::_getBingPositionByIndex(int row, int col) const {
  return {nBX + (col - 1) * getBingCellWidth(), nBY + (row - 1) * getBingCellHeight()};
}

std::pair<double, double> CArmy::_getBingPosition(const CBing& bing) const {
  return _getBingPositionByIndex(bing.nRow, bing.nCol);
}

std::pair<double, double> CArmy::_getBingCurrentPosition(const CBing& bing) const {
  return {bing.getPositionX(), bing.getPositionY()};
}

double CArmy::getOuterPosition() const {
  return isUp() ? BF.TotalHeight : 0;
}

double CArmy::_getJiangWidth() const {
  if (dir == "u") return BF.TopJiangWidth;
  if (dir == "d") return BF.BottomJiangWidth;
  return 0;
}

double CArmy::_getJiangHeight() const {
  if (dir == "u") return BF.TopJiangHeight;
  if (dir == "d") return BF.BottomJiangHeight;
  return 0;
}

std::pair<double, double> CArmy::_jiangDrawPosition(int index) const {
  double w = _getJiangWidth();
  if (index == 0) return {nJX - w - BF.YuanJiangOffsetX, nJY};
  if (index > ARMY.nMaxJiang) return {nJX + ARMY.nMaxJiang * w + BF.BingFaOffsetX, nJY};
  return {nJX + (index - 1) * w, nJY};
}

std::pair<double, double> CArmy::_getJiangPosition(const CJiang* jiang) const {
  if (!jiang) return {0, 0};
  double w = _getJiangWidth();
  if (jiang->nIndex == 0) return {nJX - w, nJY};
  return {nJX + w * (jiang->nIndex - 1), nJY};
}

army::HitTarget CArmy::_hitTest(double x, double y) const {
  army::HitTarget hit;
  const double w = BF.BottomJiangWidth, h = BF.BottomJiangHeight;
  const double jx = nJX - w / 2, jy = nJY - h / 2;
  const int slots = ARMY.nMaxJiang;
  if (jy < y && y < jy + h) {
    if (jx < x && x < jx + slots * w) {
      int slot = static_cast<int>(std::ceil((x - jx) / w));
      if (jiangs && slot >= 1 && slot <= slots)
        hit.jiang = (*jiangs)[static_cast<std::size_t>(slot)];
    } else if (jx - w < x && x < jx) {
      hit.jiang = yuanJiang;
    } else if (jx + slots * w < x && x < jx + (slots + 1) * w) {
      hit.jiang = bingFa;
    }
    hit.isJiang = static_cast<bool>(hit.jiang);
    return hit;
  }
  const double cw = getBingCellWidth(), ch = getBingCellHeight();
  const double bx = nBX - cw / 2, by = nBY - ch / 2;
  if (bx < x && x < bx + _getColCount() * cw && by < y && y < by + _getRowCount() * ch) {
    int row = static_cast<int>(std::ceil((y - by) / ch));
    int col = static_cast<int>(std::ceil((x - bx) / cw));
    hit.bing = bingAt(row, col);
  }
  return hit;
}

int CArmy::_adjustRowByDir(int r) const {
  return isUp() ? army::toUpRow(r, _getRowCount()) : army::toDownRow(r, _getRowCount());
}

int CArmy::_adjustColByDir(int c) const {
  return isUp() ? army::toUpRow(c, _getColCount()) : army::toDownRow(c, _getColCount());
}

std::array<int, 4> CArmy::_adjustRectByDir(std::array<int, 4> rect) const {
  const int R = _getRowCount(), C = _getColCount();
  int c1 = army::toDownRow(rect[0], C), r1 = army::toDownRow(rect[1], R);
  int c2 = army::toDownRow(rect[0] + rect[2] - 1, C),
      r2 = army::toDownRow(rect[1] + rect[3] - 1, R);
  if (c1 > c2) std::swap(c1, c2);
  if (r1 > r2) std::swap(r1, r2);
  if (isUp()) {
    c1 = army::toUpRow(c1, C);
    c2 = army::toUpRow(c2, C);
    r1 = army::toUpRow(r1, R);
    r2 = army::toUpRow(r2, R);
    if (c1 > c2) std::swap(c1, c2);
    if (r1 > r2) std::swap(r1, r2);
  }
  return {c1, r1, c2, r2};
}

namespace {
std::vector<CArmy::BingList> sortedLines(std::vector<CArmy::BingList> lines,
                                         const CArmy::LineFactor& factor) {
  std::vector<std::pair<double, CArmy::BingList>> keyed;
  keyed.reserve(lines.size());
  for (auto& l : lines) keyed.emplace_back(factor(l), std::move(l));
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<CArmy::BingList> out;
  out.reserve(keyed.size());
  for (auto& [key, l] : keyed) out.push_back(std::move(l));
  return out;
}

// The grid's rows, each from column 1, or its columns, each from row 1.
std::vector<CArmy::BingList> gridLines(const CArmy& a, bool rows) {
  const int lines = rows ? a._getRowCount() : a._getColCount();
  const int cells = rows ? a._getColCount() : a._getRowCount();
  std::vector<CArmy::BingList> out(static_cast<std::size_t>(lines));
  for (int l = 1; l <= lines; ++l) {
    for (int k = 1; k <= cells; ++k) {
      if (auto b = rows ? a.bingAt(l, k) : a.bingAt(k, l))
        out[static_cast<std::size_t>(l - 1)].push_back(b);
    }
  }
  return out;
}
}  // namespace

std::vector<CArmy::BingList> CArmy::_getSortedRows(const LineFactor& factor) const {
  return sortedLines(gridLines(*this, true), factor);
}

std::vector<CArmy::BingList> CArmy::_getSortedCols(const LineFactor& factor) const {
  return sortedLines(gridLines(*this, false), factor);
}

double CArmy::_getAverageLife(const BingList& list) {
  if (list.empty()) return 0;
  double sum = 0;
  for (const auto& b : list) sum += b->cdLife;
  return std::floor(sum / static_cast<double>(list.size()));
}

double CArmy::_getAverageAttack(const BingList& list) {
  if (list.empty()) return 0;
  double sum = 0;
  for (const auto& b : list) sum += b->cdAttack;
  return sum / static_cast<double>(list.size());
}

CArmy::BingList CArmy::_concatBingArray(const BingList& a, const BingList& b) {
  return scopes::concatBingArray(a, b);
}

// --- grid -------------------------------------------------------------------------------

BingPtr CArmy::bingAt(int row, int col) const {
  if (row < 1 || col < 1 || static_cast<std::size_t>(row) >= bings.size()) return nullptr;
  const auto& r = bings[static_cast<std::size_t>(row)];
  if (static_cast<std::size_t>(col) >= r.size()) return nullptr;
  return r[static_cast<std::size_t>(col)];
}

CArmy::BingList CArmy::allBings() const {
  BingList out;
  for (int r = 1; r <= _getRowCount(); ++r) {
    for (int c = 1; c <= _getColCount(); ++c) {
      if (auto b = bingAt(r, c)) out.push_back(b);
    }
  }
  return out;
}

void CArmy::_regenerateBingCols() {
  int R = _getRowCount(), C = _getColCount();
  _bingCols.assign(static_cast<std::size_t>(C + 1),
                   std::vector<BingPtr>(static_cast<std::size_t>(R + 1)));
  for (int r = 1; r <= R; ++r) {
    for (int c = 1; c <= C; ++c) {
      _bingCols[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = bingAt(r, c);
    }
  }
}

void CArmy::switchShadow(int row, int col, bool visible) {
  if (row < 1 || col < 1 || static_cast<std::size_t>(row) >= _bingShadows.size()) return;
  const auto& r = _bingShadows[static_cast<std::size_t>(row)];
  if (static_cast<std::size_t>(col) >= r.size() || !r[static_cast<std::size_t>(col)]) return;
  r[static_cast<std::size_t>(col)]->setVisible(visible);
}

void CArmy::_retire(const BingPtr& bing) {
  if (bing && std::find(_retired.begin(), _retired.end(), bing) == _retired.end()) {
    _retired.push_back(bing);
  }
}

// --- refill -----------------------------------------------------------------------------

game_config::BingPtr CArmy::_drawRecruitCard(bool biased, const game_config::BingPtr& firstCard) {
  int n = static_cast<int>(_usingBings.size());
  if (biased) {
    int k = _context->rules().draw(1, 2 * n, "recruit biased");
    if (k > n) return firstCard;
    return _usingBings[static_cast<std::size_t>(k - 1)];
  }
  return _usingBings[static_cast<std::size_t>(_context->rules().draw(1, n, "recruit") - 1)];
}

void CArmy::_recruit(std::shared_ptr<CBomb> bomb) {
  auto self = shared_from_this();
  if (shiQiDownCallback) {
    auto cb = shiQiDownCallback;
    cb();
  }
  // The tutorial's bias toward the kind its first general leads, read once per refill.
  game_config::BingPtr biasCard;
  if (_nbMode && !_nbIsJiangUsed) {
    if (auto first = _getFirstJiang()) {
      int kind = first->config ? first->config->oBType : 0;
      for (const auto& card : _usingBings) {
        if (card->oType == kind) {
          biasCard = card;
          break;
        }
      }
    }
  }
  const int R = _getRowCount(), C = _getColCount();
  const bool up = isUp();
  const int front = up ? 1 : R, back = up ? R : 1, step = up ? 1 : -1;
  std::vector<std::pair<BingPtr, std::pair<double, double>>> moves;
  int added = 0, moved = 0;
  for (int c = 1; c <= C; ++c) {
    int next = front;
    for (int r = front; up ? r <= back : r >= back; r += step) {
      auto b = bingAt(r, c);
      if (b && b->state == BS.Alive) {
        if (r != next) {
          bings[static_cast<std::size_t>(next)][static_cast<std::size_t>(c)] = b;
          b->nRow = next;
          b->stopMove();
          moves.emplace_back(b, _getBingPositionByIndex(next, c));
          ++moved;
        }
        next += step;
      } else if (b) {
        _verbose("_recruit " + std::to_string(r) + "," + std::to_string(c));
        _retire(b);
      }
    }
    for (int r = next; up ? r <= back : r >= back; r += step) {
      auto card = _drawRecruitCard(static_cast<bool>(biasCard), biasCard);
      auto b = CBing::newInstance2(self, card);
      b->nRow = r;
      b->nCol = c;
      auto [x, y] = _getBingPositionByIndex(r, c);
      b->setPosition(x, getOuterPosition());
      b->stopMove();
      _giveBingStrength(*b);
      if (_gpar) b->amplifyPower(*_gpar);
      bings[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = b;
      moves.emplace_back(b, std::make_pair(x, y));
      ++added;
    }
  }
  _regenerateBingCols();
  _context->logLine([&] {
    return "refill " + dir + " moved " + std::to_string(moved) + " new " + std::to_string(added);
  });
  // A latch of this refill's own, so that a refill never counts another's arrivals.
  auto latch = CBomb::newInstance();
  latch->name = "myRecruitFinish";
  _bmbMyRecruitFinish = latch;
  std::weak_ptr<CArmy> weak = self;
  bool newcomers = added > 0;
  latch->setBigBang([weak, bomb, newcomers] {
    if (bomb) bomb->boom();
    auto a = weak.lock();
    if (a && a->hasListenerList(army::AE.RecruitFinish)) {
      a->dispatchEvent(army::AE.RecruitFinish, newcomers);
    }
  });
  latch->setBoomCount(static_cast<int>(moves.size()));
  latch->reset();
  for (auto& [b, pos] : moves) b->moveTo(pos.first, pos.second, ARMY.tRecruitDuration, latch, true);
  latch->testBigBang();
}

// --- round start ------------------------------------------------------------------------

void CArmy::roundStart() {
  _currentJiangIndex.reset();
  _doRoundStart();
}

void CArmy::_doRoundStart() {
  if (_released) return;
  std::size_t next = _currentJiangIndex ? *_currentJiangIndex + 1 : 0;
  if (next >= _allJiangs.size()) {
    _onRoundStartFinish();
    return;
  }
  _currentJiangIndex = next;
  auto jiang = _allJiangs[next];
  std::weak_ptr<CArmy> weak = shared_from_this();
  auto latch = _bmbRoundStartFinish;
  latch->setBigBang([weak] {
    auto a = weak.lock();
    if (!a || a->_released) return;
    // With no enemy (the battle is over) the join never completes and the round start stops.
    a->_refillBoth(a->_bmbRoundRecruits, false, false, &CArmy::_doRoundStart);
  });
  latch->setBoomCount(1);
  latch->reset();
  if (!_context->guarded("round start of " + jiang->logName(),
                         [&] { jiang->onRoundStart(latch); })) {
    if (latch->currentBoomCount() < latch->boomCount()) latch->boom();
  }
}

void CArmy::_onRoundStartFinish() {
  if (roundStartFinishCallback) {
    auto cb = roundStartFinishCallback;
    cb();
  }
  if (_nbMode) _showNBMask();
}

void CArmy::_onJiangUsingFinish() {
  // With no enemy its refill's share is counted at once.
  _refillBoth(_bmbJiangRecruits, false, true, &CArmy::_afterJiangUsingRecruits);
}

void CArmy::_refillBoth(const std::shared_ptr<CBomb>& join, bool enemyFirst, bool countMissingEnemy,
                        void (CArmy::*then)()) {
  std::weak_ptr<CArmy> weak = shared_from_this();
  join->setBoomCount(2);
  join->reset();
  join->setBigBang([weak, then] {
    if (auto a = weak.lock(); a && !a->_released) ((*a).*then)();
  });
  auto e = enemyArmy();
  if (enemyFirst && e) e->_recruit(join);
  _recruit(join);
  if (!enemyFirst && e) e->_recruit(join);
  if (!e && countMissingEnemy) join->boom();
}

void CArmy::_afterJiangUsingRecruits() {
  if (isNPC || _isAutoFight) {
    _doAutoJiangAttack();
  } else {
    if (_nbMode) _showNBMask();
    if (auto l = link()) l->enableTouch();
  }
  if (!isNPC) {
    if (auto l = link()) l->refreshBingJiangInfo();
  }
}

// --- morale -----------------------------------------------------------------------------

void CArmy::onBingDefeated(CBing& bing) {
  cdMorale -= 1;
  _context->logLine(
      [&] { return "morale " + dir + " " + std::to_string(cdMorale) + " " + bing.logName(); });
  if (isNPC) {
    _skCount += 1;
    _showStraightKill();
  } else if (auto l = link()) {
    l->showMeBeingAttack();
  }
}

bool CArmy::isGoing2Die() const {
  if (cdMorale < 1) return true;
  int lost = 0;
  for (const auto& b : allBings()) {
    if (b->state == BS.Dead || b->state == BS.Dying || b->state == BS.Going2Die) ++lost;
  }
  return cdMorale - lost < 1;
}

int CArmy::getLeftMoraleRatio() const {
  int total = data ? data->getMorale() : 0;
  if (total < 1) return 0;
  double ratio = std::floor(static_cast<double>(cdMorale) / total * 100);
  return static_cast<int>(std::clamp(ratio, 0.0, 100.0));
}

// --- skill points -----------------------------------------------------------------------

JiangPtr CArmy::_getJiangByBingType(int bType) const {
  if (!jiangs) return nullptr;
  for (int i = 1; i <= ARMY.nMaxJiang; ++i) {
    const auto& j = (*jiangs)[static_cast<std::size_t>(i)];
    if (j && j->config && j->config->oBType == bType) return j;
  }
  return nullptr;
}

void CArmy::raiseMyJiang(const CBing& bing) {
  _doRaiseMyJiang(bing, _getJiangByBingType(bing.oType), nullptr);
  if (yuanJiang && yuanJiang->config && yuanJiang->config->oBType == bing.oType) {
    _doRaiseMyJiang(bing, yuanJiang, nullptr);
  }
}

void CArmy::playJiangLifeRaisingAnimation(const CBing& from, const JiangPtr& to,
                                          Callback callback) {
  _doRaiseMyJiang(from, to, std::move(callback));
}

void CArmy::_doRaiseMyJiang(const CBing& from, const JiangPtr& jiang, Callback callback) {
  if (!jiang) {
    if (callback) callback();
    return;
  }
  double sx = from.getPositionX(), sy = from.getPositionY();
  auto [tx, ty] = _getJiangPosition(jiang.get());
  // When the point arrives decides whether the general is ready at the next look: a rule draw.
  int k = _context->rules().draw(1, 5, "point flight");
  double duration = (k + 1) * ARMY.tRaiseJiangDuration;
  _context->logLine([&] { return "point " + from.logName() + " -> " + jiang->logName(); });
  std::shared_ptr<engine::ParticleSystem> particle;
  if (layers && layers->JiangContainer) {
    particle = engine::ParticleSystem::createSun();
    particle->setStartColor({0, 0, 1, 1});
    particle->setEndColor({0.3f, 0.5f, 1, 1});
    particle->setStartSize(50);
    particle->setLife(0.18f);
    particle->setLifeVar(0.1f);
    particle->setPosition(static_cast<float>(sx), static_cast<float>(sy));
    layers->JiangContainer->addChild(particle);
    engine::Vec2 cp(static_cast<float>(sx), static_cast<float>(ty + (sy - ty) / 2));
    engine::BezierConfig path{cp, cp, engine::Vec2(static_cast<float>(tx), static_cast<float>(ty))};
    particle->runAction(engine::EaseInOut::create(engine::BezierTo::create(duration, path), 1.5));
  }
  std::weak_ptr<CArmy> weak = shared_from_this();
  std::weak_ptr<engine::Node> weakParticle = particle;
  _context->after(duration, [weak, weakParticle, jiang, callback] {
    auto a = weak.lock();
    if (!a || a->_released) return;
    a->_context->after(ARMY.tRaiseJiangStay, [weak, weakParticle, jiang, callback] {
      auto b = weak.lock();
      if (!b || b->_released) return;
      if (auto p = weakParticle.lock()) p->removeFromParent();
      jiang->addLife(1);
      if (callback) callback();
    });
  });
}

BingPtr CArmy::createJBing(const CJiang& jiang) {
  int kind = jiang.config ? jiang.config->oBType : 0;
  for (const auto& card : _usingBings) {
    if (card->oType != kind) continue;
    auto b = CBing::newInstance3(shared_from_this(), card, false);
    _giveBingStrength(*b);
    return b;
  }
  return nullptr;
}

// --- moving soldiers to a bound ---------------------------------------------------------

void CArmy::moveBingToFront(const BingList& list) {
  if (list.empty()) return;
  if (isUp()) {
    _moveBingToBound(list, _getRowCount(), 1);
  } else {
    _moveBingToBound(list, 1, _getRowCount());
  }
}

void CArmy::moveBingToBack(const BingList& list) {
  if (list.empty()) return;
  if (isUp()) {
    _moveBingToBound(list, 1, _getRowCount());
  } else {
    _moveBingToBound(list, _getRowCount(), 1);
  }
}

void CArmy::_moveBingToBound(const BingList& list, int srcIdx, int dstIdx) {
  const int inward = srcIdx > dstIdx ? 1 : -1;  // from the destination toward the source
  std::map<int, BingList> byCol;
  for (const auto& b : list) {
    if (b) byCol[b->nCol].push_back(b);
  }
  std::vector<std::pair<BingPtr, int>> pairs;
  std::vector<int> pairCols;
  for (auto& entry : byCol) {
    const int col = entry.first;
    const BingList& given = entry.second;
    const int t = static_cast<int>(given.size());
    auto isGiven = [&](const BingPtr& b) {
      return b && std::find(given.begin(), given.end(), b) != given.end();
    };
    auto inBlock = [&](int row) {
      return (row - dstIdx) * inward >= 0 && (row - dstIdx) * inward < t;
    };
    BingList taken;
    for (int k = 0; k < t; ++k) {
      int target = dstIdx + k * inward;
      if (isGiven(bingAt(target, col))) continue;
      BingPtr pick;
      for (int row = dstIdx + t * inward; (row - srcIdx) * inward <= 0; row += inward) {
        auto b = bingAt(row, col);
        if (isGiven(b) && !inBlock(row) &&
            std::find(taken.begin(), taken.end(), b) == taken.end()) {
          pick = b;
          break;
        }
      }
      if (!pick) break;
      taken.push_back(pick);
      pairs.emplace_back(pick, target);
      pairCols.push_back(col);
    }
  }
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    auto& [b, row] = pairs[i];
    auto other = bingAt(row, pairCols[i]);
    if (other && other != b) b->exchangePositionWith(other);
  }
  _regenerateBingCols();
}

// --- front position ---------------------------------------------------------------------

std::pair<double, BingPtr> CArmy::getBattleFrontPosition(int col) const {
  const double h = getBingCellHeight();
  const int R = _getRowCount();
  if (dir == "d") {
    for (int r = R; r >= 1; --r) {
      auto b = bingAt(r, col);
      if (b && b->canBeAttackTarget()) return {nBY + (r - 0.5) * h, b};
    }
    return {nBY + (-1 - 0.5) * h, nullptr};
  }
  if (dir == "u") {
    for (int r = 1; r <= R; ++r) {
      auto b = bingAt(r, col);
      if (b && b->canBeAttackTarget()) return {nBY + (r - 1.5) * h, b};
    }
    return {nBY + (5 - 1.5) * h, nullptr};
  }
  return {0, nullptr};
}

// --- modes and small services -----------------------------------------------------------

void CArmy::turnNBModeOn(std::vector<std::string> tips) {
  _nbMode = true;
  _nbIsJiangUsed = false;
  _nbTips = std::move(tips);
  _nbTipIndex = 1;
}

void CArmy::_clearBingsFalseAttackCache() {
  for (const auto& b : allBings()) b->clearFalseAttackCache();
}

JiangPtr CArmy::_getFirstJiang() const {
  if (yuanJiang) return yuanJiang;
  if (!jiangs) return nullptr;
  for (int i = 1; i <= ARMY.nMaxJiang; ++i) {
    if (const auto& j = (*jiangs)[static_cast<std::size_t>(i)]) return j;
  }
  return bingFa;
}

JiangPtr CArmy::_getFirstAvailableJiang() const {
  if (yuanJiang && yuanJiang->canUse()) return yuanJiang;
  if (!jiangs) return nullptr;
  for (int i = 1; i <= ARMY.nMaxJiang; ++i) {
    const auto& j = (*jiangs)[static_cast<std::size_t>(i)];
    if (j && j->canUse()) return j;
  }
  if (bingFa && bingFa->canUse()) return bingFa;
  return nullptr;
}

JiangPtr CArmy::getMainJiang() const {
  if (!jiangs || !data) return nullptr;
  auto main = data->getMainJiang();
  if (!main) return nullptr;
  int jtype = main->oType;
  for (int i = 1; i <= ARMY.nMaxJiang; ++i) {
    const auto& j = (*jiangs)[static_cast<std::size_t>(i)];
    if (j && j->jdata && j->jdata->oType == jtype) return j;
  }
  return nullptr;
}

void CArmy::setJiangsVisible(bool visible) {
  for (const auto& j : _allJiangs) {
    if (j) j->setVisible(visible);
  }
}

CArmy::InfoLabels& CArmy::_infoLabels(const engine::NodePtr& panel, int row, int col, double x,
                                      double y) {
  std::erase_if(_panels, [](const PanelLabels& p) { return p.panel.expired(); });
  PanelLabels* entry = nullptr;
  for (auto& p : _panels) {
    if (p.panel.lock() == panel) entry = &p;
  }
  if (!entry) {
    _panels.push_back({panel, {}});
    entry = &_panels.back();
  }
  auto key = std::make_pair(row, col);
  auto it = entry->cells.find(key);
  if (it != entry->cells.end()) return it->second;
  const std::string fontFile(BF.DetailFont);
  const auto size = static_cast<float>(BF.DetailFontSize);
  auto make = [&](double dy) {
    auto l = engine::Label::createWithBMFont(fontFile, "", size);
    l->setPosition(static_cast<float>(x), static_cast<float>(y + dy));
    panel->addChild(l);
    return l;
  };
  InfoLabels labels{make(BF.DetailFontSize), make(0), make(-BF.DetailFontSize)};
  auto hb = res_config::COLOR["huibai"];
  labels.attack->setColor({hb.r, hb.g, hb.b});
  return entry->cells.emplace(key, labels).first->second;
}

void CArmy::_verbose(const std::string& message) const {
  if constexpr (logger::_gLevel >= logger::LL_VERBOSE) {
    logger::verbose(std::string(isNPC ? "NPC Army: " : "My Army: ") + message);
  }
}

// --- groups and group attacks -----------------------------------------------------------

std::vector<CArmy::BingList> CArmy::getAllGroups() {
  return scopes::getAllGroups(*this);
}

void CArmy::_selectBings(const BingList& group) {
  for (const auto& b : group) {
    if (isNPC) {
      b->defend();
    } else {
      b->prepare();
    }
  }
  _selectedBings = group;
}

void CArmy::_unselectBings() {
  for (const auto& b : _selectedBings) b->unprepare();
  _selectedBings.clear();
}

void CArmy::_selectJiang(const JiangPtr& jiang) {
  if (!jiang) return;
  jiang->prepare();
  _selectedJiang = jiang;
}

void CArmy::_unselectJiang(bool force) {
  auto jiang = _selectedJiang;
  if (!jiang) return;
  if (_havenotMove && !force) {
    std::weak_ptr<CArmy> weak = shared_from_this();
    std::weak_ptr<CJiang> which = jiang;
    _context->after(0.1, [weak, which] {
      auto a = weak.lock();
      auto j = which.lock();
      // Only the general this was started for, and only while it is still selected.
      if (!a || a->_released || !j || a->_selectedJiang != j) return;
      j->unprepare();
      a->_selectedJiang = nullptr;
    });
    return;
  }
  jiang->unprepare();
  _selectedJiang = nullptr;
}

void CArmy::_onBingYuBeiFinish() {
  _isYuBeiOK = true;
  if (!_isTouchUp) return;
  if (hasListenerList(army::AE.BingToAttack)) dispatchEvent(army::AE.BingToAttack, _selectedBings);
  _bingAttack();
}

void CArmy::_onBingDefendFinish() {
  _isDefendOK = true;
  if (_isTouchUp) _unselectBings();
}

bool CArmy::_bingAttack() {
  std::weak_ptr<CArmy> weak = shared_from_this();
  _bmbBingAttackFinish->setBigBang([weak] {
    if (auto a = weak.lock(); a && !a->_released) a->_onBingAttackFinish();
  });
  _bmbBingAttackFinish->setBoomCount(1);
  _bmbBingAttackFinish->reset();
  _doBingAttack(_selectedBings, _bmbBingAttackFinish);
  return true;
}

void CArmy::specialForcesAttack(const BingList& list, std::shared_ptr<CBomb> bomb) {
  _doBingAttack(list, std::move(bomb));
}

void CArmy::_bringBNodeToFront(const CBing& bing) {
  if (!layers) return;
  auto container = layers->kind(bing.oType);
  auto parent = container ? container->getParentPtr() : nullptr;
  if (!parent) return;
  auto keep = container;
  keep->removeFromParent(false);
  parent->addChild(keep);
}

void CArmy::_doBingAttack(const BingList& list, std::shared_ptr<CBomb> bomb) {
  auto e = enemyArmy();
  if (!e || list.empty()) {
    if (bomb) bomb->boom();
    return;
  }
  for (const auto& b : list) b->canAttack(true);
  e->_skCount = 0;
  e->_bringBNodeToFront(*list.front());
  _clearBingsFalseAttackCache();
  e->_clearBingsFalseAttackCache();
  _bringBNodeToFront(*list.front());
  logger::info("_doBingAttack: " + std::to_string(list.size()));
  auto finished = std::make_shared<std::size_t>(0);
  const std::size_t n = list.size();
  for (const auto& b : list) {
    b->onAttackFinish = [finished, n, bomb] {
      if (++*finished == n && bomb) bomb->boom();
    };
    b->bringToFront();
  }
  // An attack that fails in the middle (an unknown attack kind, an effect's error) still
  // ends, so the battle never waits with touch off.
  if (!_context->guarded("group attack of " + list.front()->logName(),
                         [&] { _doRealBingAttack(list); })) {
    if (bomb) bomb->boom();
  }
}

void CArmy::_doRealBingAttack(const BingList& list) {
  auto e = enemyArmy();
  const int kind = list.front()->oAttackType;
  if (kind == game_config::BA.Long) {
    for (const auto& b : list) b->attack(e);
    scene_tools::playEffect(list.front()->data->getAttackEffectFile());
    if (e && e->isGoing2Die()) {
      if (auto l = link()) l->startSlowMotion();
    }
    return;
  }
  if (kind != game_config::BA.Short && kind != game_config::BA.Rush) debug_tools::errorUnknown();
  auto rows = std::make_shared<Rows>();
  for (const auto& b : list) {
    (*rows)[b->nRow].push_back(b);
    b->run();
  }
  const int R = _getRowCount();
  const bool up = isUp();
  int from = up ? 1 : R, to = up ? R : 1, step = up ? 1 : -1;
  if (kind == game_config::BA.Short) {
    _bingAttackRowByRow(rows, from, to, step);
  } else {
    _bingAttackRush(rows, from, to, step);
  }
}

namespace {
// The first row from `from` toward `to` that holds soldiers of the group, or none.
std::optional<int> firstRow(const CArmy::Rows& rows, int from, int to, int step) {
  for (int r = from; step > 0 ? r <= to : r >= to; r += step) {
    auto it = rows.find(r);
    if (it != rows.end() && !it->second.empty()) return r;
  }
  return std::nullopt;
}
}  // namespace

void CArmy::_bingAttackRowByRow(std::shared_ptr<Rows> rows, int from, int to, int step) {
  auto e = enemyArmy();
  auto row = firstRow(*rows, from, to, step);
  if (!row) return;
  for (const auto& b : (*rows)[*row]) b->attack(e);
  _afterRowLaunched(rows, *row, to, step, &CArmy::_bingAttackRowByRow);
}

void CArmy::_afterRowLaunched(const std::shared_ptr<Rows>& rows, int row, int to, int step,
                              void (CArmy::*next)(std::shared_ptr<Rows>, int, int, int)) {
  if (firstRow(*rows, row + step, to, step)) {
    std::weak_ptr<CArmy> weak = shared_from_this();
    int from = row + step;
    _context->after(ARMY.tRowAttackGap, [weak, rows, from, to, step, next] {
      if (auto a = weak.lock(); a && !a->_released) ((*a).*next)(rows, from, to, step);
    });
  }
  auto e = enemyArmy();
  if (e && e->isGoing2Die()) {
    if (auto l = link()) l->startSlowMotion();
  }
}

void CArmy::_bingAttackRush(std::shared_ptr<Rows> rows, int from, int to, int step) {
  auto e = enemyArmy();
  auto row = firstRow(*rows, from, to, step);
  if (!row) return;
  std::map<int, double> steps;  // by column
  double m = BF.TotalHeight;
  for (const auto& b : (*rows)[*row]) {
    int col = b->nCol;
    auto d = b->attack(e);
    // An attacker that found no target makes no step: its column follows the row's step.
    if (!d) continue;
    steps[col] = *d;
    m = std::min(m, *d);
  }
  scene_tools::playEffect((*rows)[*row].front()->data->getAttackEffectFile());
  const bool up = isUp();
  for (int r = *row + step; step > 0 ? r <= to : r >= to; r += step) {
    auto it = rows->find(r);
    if (it == rows->end()) continue;
    for (const auto& b : it->second) {
      if (!b->canAttack()) continue;
      auto kept = steps.find(b->nCol);
      if (kept != steps.end()) {
        b->moveBy(0, kept->second, ARMY.tMoveDuration);
        continue;
      }
      double f = e ? e->getBattleFrontPosition(b->nCol).first : 0;
      double y = b->getPositionY();
      if (up ? y + m > f : y + m < f) b->moveBy(0, m, ARMY.tMoveDuration);
    }
  }
  _afterRowLaunched(rows, *row, to, step, &CArmy::_bingAttackRush);
}

void CArmy::_onBingAttackFinish() {
  if (!enemyArmy()) return;
  // The defending army's morale check comes first.
  _refillBoth(_bmbBothRecruitFinish, true, false, &CArmy::_afterBingAttackRecruits);
}

void CArmy::_afterBingAttackRecruits() {
  _selectedBings.clear();
  if (attackFinishCallback) {
    auto cb = attackFinishCallback;
    cb();
  }
}

bool CArmy::_jiangAttack() {
  auto e = enemyArmy();
  if (!e || !_selectedJiang) return false;
  e->_skCount = 0;
  currentJiang = _selectedJiang;
  _bmbJiangUsingFinish->reset();
  auto jiang = _selectedJiang;
  bool used = false;
  if (!_context->guarded("use of " + jiang->logName(),
                         [&] { used = jiang->onUsing(_bmbJiangUsingFinish); })) {
    if (_bmbJiangUsingFinish->currentBoomCount() < _bmbJiangUsingFinish->boomCount()) {
      _bmbJiangUsingFinish->boom();
    }
  }
  return used;
}

// --- the computer's play ----------------------------------------------------------------

void CArmy::autoAttack() {
  _selectedJiang = nullptr;
  _selectedBings.clear();
  if (!jiangs) {
    _doAutoBingAttack();
    return;
  }
  _currentJiangIndex.reset();
  _loopAgain = false;
  _passCount = 1;
  _doAutoJiangAttack();
}

void CArmy::_doAutoJiangAttack() {
  if (_released) return;
  std::size_t next = _currentJiangIndex ? *_currentJiangIndex + 1 : 0;
  if (next >= _allJiangs.size()) {
    // Two generals that make each other ready again would pass for ever: a turn has at
    // most one pass more than there are generals.
    int cap = static_cast<int>(_allJiangs.size()) + 1;
    if (_loopAgain && _passCount < cap) {
      _loopAgain = false;
      ++_passCount;
      next = 0;
    } else {
      _doAutoBingAttack();
      return;
    }
  }
  if (_allJiangs.empty()) {
    _doAutoBingAttack();
    return;
  }
  _currentJiangIndex = next;
  _selectedJiang = _allJiangs[next];
  if (_jiangAttack()) _loopAgain = true;
  if (auto l = link()) l->refreshBingJiangInfo();
}

void CArmy::_doAutoBingAttack() {
  _selectedBings = getBingInMaxGroup();
  if (_selectedBings.empty()) {
    _bingAttack();  // nothing attacks; the refills follow at once
  } else {
    std::weak_ptr<CArmy> weak = shared_from_this();
    _selectedBings.front()->onPrepareFinish = [weak] {
      if (auto a = weak.lock(); a && !a->_released) a->_bingAttack();
    };
    for (const auto& b : _selectedBings) b->prepare();
  }
  if (auto l = link()) l->refreshBingJiangInfo();
}

// --- the combo counter ------------------------------------------------------------------

void CArmy::_showStraightKill() {
  if (_skCount < 3 || !layers || !layers->TopLayer) return;
  if (!_skBack) {
    _skBack = engine::Sprite::create(res_config::RES["BattleStraightKill"]);
    _skBack->setPosition(static_cast<float>(BF.StraightKillX),
                         static_cast<float>(BF.StraightKillY));
    layers->TopLayer->addChild(_skBack);
    _skNumber = engine::Label::createWithBMFont(res_config::FONT["LianJi"], "");
    layers->TopLayer->addChild(_skNumber);
  }
  _skNumber->setPosition(_skCount < 10 ? 580.0f : 560.0f, static_cast<float>(BF.StraightKillY));
  _skNumber->setString(std::to_string(_skCount));
  _skNumber->stopAllActions();
  _skNumber->setScale(5);
  _skNumber->runAction(
      engine::Sequence::create({engine::EaseOut::create(engine::ScaleTo::create(0.1, 0.8f), 2),
                                engine::ScaleTo::create(0.1, 1)}));
  _skBack->stopAllActions();
  std::weak_ptr<CArmy> weak = shared_from_this();
  // Display only: no rule waits for the counter.
  _skBack->runAction(
      engine::Sequence::create({engine::DelayTime::create(0.8), engine::CallFunc::create([weak] {
                                  if (auto a = weak.lock(); a && !a->_released)
                                    a->_hideStraightKill();
                                })}));
}

void CArmy::_hideStraightKill() {
  if (!_skBack) return;
  std::weak_ptr<engine::Node> back = _skBack, number = _skNumber;
  auto fading = _skBack;
  _skBack = nullptr;
  _skNumber = nullptr;
  // The fade's end holds the pictures weakly: an action never keeps its own node alive.
  fading->runAction(engine::Sequence::create(
      {engine::FadeOut::create(0.4), engine::CallFunc::create([back, number] {
         if (auto b = back.lock()) b->removeFromParent();
         if (auto n = number.lock()) n->removeFromParent();
       })}));
}

// --- target scopes ----------------------------------------------------------------------

scopes::Result CArmy::getBingByScope(std::string_view code, const game_config::StarValue& p,
                                     const game_config::StarValue& q, CJiang* asking) {
  return scopes::getBingByScope(*this, code, p, q, asking);
}

BingPtr CArmy::getBingBy2PhaseSource(int type, const CBing& src) {
  return scopes::getBingBy2PhaseSource(*this, type, src);
}

scopes::Result CArmy::getBingFromSround(const BingPtr& bing, double count) {
  return scopes::getBingFromSround(*this, bing, count);
}

scopes::Result CArmy::getBingFromBackContinous(const BingPtr& bing, double count) {
  return scopes::getBingFromBackContinous(*this, bing, count);
}

scopes::Result CArmy::getBingFromLRContinuous(const BingPtr& bing, double count) {
  return scopes::getBingFromLRContinuous(*this, bing, count);
}

BingPtr CArmy::getBingOfMinLifeInCol(const BingPtr& bing) {
  return scopes::getBingOfMinLifeInCol(*this, bing);
}

BingPtr CArmy::getBingOfMinLifeInAll() {
  return scopes::getBingOfMinLifeInAll(*this);
}

CArmy::BingList CArmy::getBingInMaxGroup() {
  return scopes::getBingInMaxGroup(*this);
}

scopes::Result CArmy::getBingInjured() {
  return scopes::getBingInjured(*this);
}

scopes::Result CArmy::getBingAndItsCross(const BingList& list, bool keepDuplications) {
  return scopes::getBingAndItsCross(*this, list, keepDuplications);
}

JiangPtr CArmy::getJiangOfMinLifeExceptThis(const CJiang* jiang) {
  return scopes::getJiangOfMinLifeExceptThis(*this, jiang);
}

CArmy::BingList CArmy::_getGROUP_BTypeCount(int order, std::optional<int> kind) {
  return scopes::getGroupBTypeCount(*this, order, kind);
}

// --- touches ------------------------------------------------------------------------------

namespace {

std::string pad6(std::string text) {
  // Six characters of the card line, counted as the player sees them (a Chinese character is
  // one).
  std::size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  if (chars < 6) text.append(6 - chars, ' ');
  return text;
}

// What the description card shows of a soldier's or a general's card.
struct CardFace {
  std::string name, skill, description, big, stage;
  int grade = 0, level = 0, color = 0;
  double attack = 0, life = 0;
};

template <class Card>
CardFace faceOf(const Card& card) {
  return {card.getName(),      card.getSkillName(), card.getDescription(), card.getBigFile(),
          card.getStageFile(), card.getPinZhi(),    card.getLevel(),       card.getColor(),
          card.getAttack(),    card.getLife()};
}

engine::Color3B gradeColour(int grade) {
  using game_config::CLR;
  if (grade == CLR.Green) return {66, 116, 53};
  if (grade == CLR.Blue) return {16, 140, 181};
  if (grade == CLR.Purple) return {178, 91, 157};
  if (grade == CLR.Orange) return {156, 135, 6};
  return {161, 161, 161};
}

}  // namespace

bool CArmy::_isBingSelected(const BingPtr& bing) const {
  return std::find(_selectedBings.begin(), _selectedBings.end(), bing) != _selectedBings.end();
}

bool CArmy::_isNBTarget(const army::HitTarget& target) const {
  if (!target) return false;
  if (target.jiang) return target.jiang == _nbJiang;
  return std::find(_nbBings.begin(), _nbBings.end(), target.bing) != _nbBings.end();
}

void CArmy::_logNBRefusal() const {
  logger::info("_nbMode=true, target is not NBTarget!");
  if (_nbJiang) {
    logger::info("NBJiang determined");
  } else if (!_nbBings.empty()) {
    logger::info("NBBings determined");
  } else {
    logger::info("No nb target?");
  }
}

void CArmy::_touchGroup(const BingPtr& bing) {
  scopes::clearBingMarks(*this);
  std::weak_ptr<CArmy> weak = shared_from_this();
  if (isNPC) {
    bing->onDefendFinish = [weak] {
      if (auto a = weak.lock(); a && !a->_released) a->_onBingDefendFinish();
    };
  } else {
    bing->onPrepareFinish = [weak] {
      if (auto a = weak.lock(); a && !a->_released) a->_onBingYuBeiFinish();
    };
  }
  _selectBings(scopes::markSrounds(*this, bing));
}

bool CArmy::onTouchDown(double x, double y) {
  logger::info("CArmy:onTouchDown(" + game_config::formatNumber(x) + "," +
               game_config::formatNumber(y) + ")");
  _isYuBeiOK = false;
  _isTouchUp = false;
  if (isNPC) _isDefendOK = false;
  _havenotMove = true;
  auto hit = _hitTest(x, y);
  if (_nbMode && !_isNBTarget(hit)) {
    _logNBRefusal();
    return false;
  }
  if (!hit) {
    _unselectJiang(true);
    _unselectBings();
    return false;
  }
  if (hit.isJiang) {
    _unselectBings();
    _selectJiang(hit.jiang);
  } else {
    _unselectJiang(true);
    _touchGroup(hit.bing);
    if (hasListenerList(army::AE.BingSelected)) {
      dispatchEvent(army::AE.BingSelected, _selectedBings);
    }
  }
  _isTouching = true;
  return true;
}

void CArmy::onTouchMove(double x, double y) {
  _havenotMove = false;
  auto hit = _hitTest(x, y);
  if (_nbMode && !_isNBTarget(hit)) hit = {};
  if (!hit) {
    _unselectJiang();
    _unselectBings();
    return;
  }
  if (hit.isJiang) {
    _unselectBings();
    if (hit.jiang != _selectedJiang) {
      _unselectJiang();
      _selectJiang(hit.jiang);
    }
    return;
  }
  _unselectJiang();
  if (_isBingSelected(hit.bing)) return;
  _unselectBings();
  if (isNPC) {
    _isDefendOK = false;
  } else {
    _isYuBeiOK = false;
  }
  _touchGroup(hit.bing);
  _scheduleLPListener();
  if (hasListenerList(army::AE.BingSelected)) dispatchEvent(army::AE.BingSelected, _selectedBings);
}

bool CArmy::onTouchEnd(double, double) {
  logger::info("CArmy:onTouchEnd()");
  _isTouching = false;
  if (_nbMode) {
    army::HitTarget target;
    if (_selectedJiang) {
      target.jiang = _selectedJiang;
      target.isJiang = true;
    } else if (!_selectedBings.empty()) {
      target.bing = _selectedBings.front();
    }
    if (!_isNBTarget(target)) {
      _logNBRefusal();
      return false;
    }
    _nbBings.clear();
    _nbJiang = nullptr;
    _hideNBMask();
    _nbTipIndex += 1;
    if (_selectedJiang) _nbIsJiangUsed = true;
  }
  if (isNPC) {
    _isTouchUp = true;
    if (_isDefendOK) _unselectBings();
    _unselectJiang();
    return false;
  }
  if (_selectedJiang) {
    if (auto l = link()) l->disableTouch();
    _jiangAttack();
    _unselectJiang();
    return false;
  }
  if (!_selectedBings.empty()) {
    _isTouchUp = true;
    if (_isYuBeiOK) {
      if (hasListenerList(army::AE.BingToAttack)) {
        dispatchEvent(army::AE.BingToAttack, _selectedBings);
      }
      _bingAttack();
    }
    return true;
  }
  logger::info("Nothing selected!");
  return false;
}

void CArmy::onTouchCancel(double, double) {
  logger::debug("CArmy:onTouchCancel()");
  _isTouching = false;
  _unselectBings();
  _unselectJiang();
}

// --- the tutorial's mask ----------------------------------------------------------------

void CArmy::_hideNBMask() {
  for (auto* node : {&_nbMask, &_nbHand, &_nbTip}) {
    if (*node) (*node)->removeFromParent();
    node->reset();
  }
}

void CArmy::_showNBMask() {
  if (!enemyArmy() || !layers || !layers->Container) return;
  _hideNBMask();
  const auto& container = layers->Container;
  auto dark = engine::LayerColor::create({0, 0, 0, 0}, static_cast<float>(BF.TotalWidth),
                                         static_cast<float>(BF.TotalHeight));
  auto stencil = engine::Node::create();
  auto clip = engine::ClippingNode::create(stencil);
  clip->setInverted(true);
  clip->addChild(dark);
  container->addChild(clip);
  _nbMask = clip;

  _nbBings.clear();
  _nbJiang = nullptr;
  auto first = _getFirstJiang();
  auto usable = _getFirstAvailableJiang();
  if (!first) {
    _nbBings = getBingInMaxGroup();
  } else if (usable) {
    _nbJiang = usable;
  } else if (!_nbIsJiangUsed) {
    _nbBings = _getGROUP_BTypeCount(1, first->config ? first->config->oBType : 0);
    if (_nbBings.empty()) _nbBings = getBingInMaxGroup();
  } else {
    _nbBings = getBingInMaxGroup();
  }

  auto hole = [&](double x, double y) {
    auto pic = engine::Sprite::create(res_config::RES["ComNewBie"]);
    pic->setScale(2, 2);
    pic->setPosition(static_cast<float>(x), static_cast<float>(y));
    stencil->addChild(pic);
  };
  double hx = 0, hy = 0;
  if (_nbJiang) {
    hx = _nbJiang->getPositionX();
    hy = _nbJiang->getPositionY();
    hole(hx, hy);
  } else if (!_nbBings.empty()) {
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const auto& b : _nbBings) {
      double x = b->getPositionX(), y = b->getPositionY() + 10;
      hole(x, y);
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
    hx = (x0 + x1) / 2;
    hy = (y0 + y1) / 2;
  }

  auto hand = engine::Sprite::create(res_config::RES["ComFingerUp"]);
  hand->setPosition(static_cast<float>(hx + 60), static_cast<float>(hy - 60));
  hand->runAction(engine::Animate::create(engine::FrameAnimation::create(
      {res_config::RES["ComFingerUp"], res_config::RES["ComFingerDown"]}, 0.5, 10000)));
  container->addChild(hand);
  _nbHand = hand;

  if (_nbTipIndex >= 1 && static_cast<std::size_t>(_nbTipIndex) <= _nbTips.size()) {
    auto tip = items::getNPCDialog(_nbTips[static_cast<std::size_t>(_nbTipIndex - 1)], false);
    // The bubble reaches past the dialog's own box on the right: the tip moves left by what
    // would be off the screen.
    const auto bubble = tip->bubble()->getBoundingBox();
    tip->setPosition(
        -std::max(0.f, bubble.origin.x + bubble.size.width - static_cast<float>(BF.TotalWidth)),
        730);
    container->addChild(tip);
    _nbTip = tip;
  }
  dark->runAction(engine::FadeTo::create(0.5, 150));
}

// --- the description card and the detail panel ---------------------------------------------

bool CArmy::showBJDescription() {
  if (!_isTouching || _lpIsShowing) return false;
  return _doShowBJDescription();
}

bool CArmy::_doShowBJDescription() {
  logger::debug("CArmy:_doShowBJDescription()");
  if (_lpIsShowing || (!_selectedJiang && _selectedBings.empty())) return false;
  if (!layers || !layers->TopLayer) return false;
  _lpIsShowing = true;
  CardFace face;
  double fromX = 0, fromY = 0;
  if (auto j = _selectedJiang) {
    if (j->jdata) face = faceOf(*j->jdata);
    fromX = j->getPositionX();
    fromY = j->getPositionY();
    _unselectJiang();
  } else {
    auto b = _selectedBings.front();
    if (b->data) face = faceOf(*b->data);
    fromX = b->getPositionX();
    fromY = b->getPositionY();
    _unselectBings();
  }
  const float W = static_cast<float>(BF.TotalWidth), H = static_cast<float>(BF.TotalHeight);
  // The big picture rests at twice its size; a tall one would lose its top past the screen's
  // edge, so the whole card (picture, stage, title and text) moves down by what would be off.
  constexpr float kBigScale = 2;
  auto big = engine::Sprite::create(face.big);
  const float drop = std::max(0.f, H * 0.72f + big->getContentSize().height * kBigScale / 2 - H);
  const engine::Vec2 centre(W * 0.54f, H * 0.72f - drop);
  auto tint = gradeColour(face.color);
  auto layer = engine::LayerColor::create({tint.r, tint.g, tint.b, 0}, W, H);
  layer->runAction(engine::FadeTo::create(0.3, 196));
  layers->TopLayer->addChild(layer);

  auto stage = engine::Sprite::create(face.stage);
  stage->setPosition(centre);
  std::weak_ptr<engine::Node> weakStage = stage;
  stage->runAction(engine::Sequence::create(
      {engine::Spawn::create({engine::ScaleTo::create(0.3, 2), engine::RotateBy::create(0.3, 90)}),
       engine::CallFunc::create([weakStage] {
         if (auto s = weakStage.lock()) {
           s->runAction(engine::RepeatForever::create(engine::RotateBy::create(60, 360)));
         }
       })}));
  layer->addChild(stage);

  big->setPosition(static_cast<float>(fromX), static_cast<float>(fromY));
  big->setScale(0.3f);
  big->setOpacity(128);
  big->runAction(engine::Spawn::create(
      {engine::EaseBackOut::create(engine::MoveTo::create(0.3, centre)),
       engine::FadeTo::create(0.3, 255),
       engine::Sequence::create(
           {engine::ScaleTo::create(0.165, 2.4f), engine::ScaleTo::create(0.135, kBigScale)})}));
  layer->addChild(big);
  _lpImage = big;

  std::string title = face.name;
  if (!face.skill.empty()) title += "：" + face.skill;
  title += "\n\n品质：" + pad6(std::to_string(face.grade)) + "等级：" +
           pad6(std::to_string(face.level)) + "\n攻击：" +
           pad6(game_config::formatNumber(face.attack)) + "生命：" +
           pad6(game_config::formatNumber(face.life));
  const engine::Size box(W * 0.7f, H / 2);
  _lpTitle = engine::Label::createWithSystemFont(title, "", 33, box, engine::TextHAlignment::LEFT,
                                                 engine::TextVAlignment::CENTER);
  _lpTitle->setPosition(W / 2, 448 - drop);
  layer->addChild(_lpTitle);
  _lpDesc = engine::Label::createWithSystemFont(
      face.description, "", 33, box, engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
  _lpDesc->setPosition(W / 2, -drop);
  layer->addChild(_lpDesc);

  if (auto l = link()) l->stopArmyTouchListeners();
  _lpContainer = layer;
  return true;
}

bool CArmy::hideBJDescription() {
  logger::debug("CArmy:hideBJDescription()");
  if (!_lpIsShowing) return false;
  if (auto layer = _lpContainer) {
    _lpContainer = nullptr;
    if (_lpImage) _lpImage->runAction(engine::FadeOut::create(0.3));
    if (_lpTitle) _lpTitle->runAction(engine::FadeOut::create(0.3));
    if (_lpDesc) _lpDesc->runAction(engine::FadeOut::create(0.3));
    std::weak_ptr<CArmy> weak = shared_from_this();
    // The clock, not the fade's own end, tells when the card is gone (battle_context.h).
    _context->after(0.3, [weak, layer] {
      layer->removeFromParent();
      if (auto a = weak.lock()) a->_lpIsShowing = false;
    });
  }
  return true;
}

void CArmy::showBingJiangInfo(const engine::NodePtr& cont) {
  if (!cont) return;
  if (jiangs) {
    for (int i = 1; i <= ARMY.nMaxJiang; ++i) {
      if (const auto& j = (*jiangs)[static_cast<std::size_t>(i)]) j->showInfo(cont);
    }
  }
  for (const auto& b : allBings()) b->showInfo(cont);
  if (yuanJiang) yuanJiang->showInfo(cont);
  if (!isNPC || _infoCont) return;
  struct Legend {
    const char* text;
    const char* colour;  // of res_config::COLOR, or none for plain
    double x, y;
  };
  const double x = BF.TopBingX, y = BF.HuiHeTipY + BF.DetailFontSize;
  const Legend legend[] = {
      {"攻击力", "huibai", x, y + 24},     {"当前", "green", x * 0.77, y},
      {"生命", "yellow", x * 1.08, y},     {"值", "red", x * 1.32, y},
      {"最大生命值", nullptr, x, y - 24},  {"当前", "green", x * 0.76, y - 69},
      {"技能点", "red", x * 1.16, y - 69}, {" / 释放所需技能点", nullptr, x * 1.96, y - 69},
  };
  for (const auto& l : legend) {
    auto label = engine::Label::createWithBMFont(std::string(BF.DetailFont), l.text,
                                                 static_cast<float>(BF.DetailFontSize));
    label->setPosition(static_cast<float>(l.x), static_cast<float>(l.y));
    if (l.colour) {
      auto c = res_config::COLOR[l.colour];
      label->setColor({c.r, c.g, c.b});
    }
    cont->addChild(label);
  }
  _infoCont = cont;
}

// --- snapshot -----------------------------------------------------------------------------

void CArmy::saveTo(common_tools::Json& r) const {
  r["nBX"] = nBX;
  r["nBY"] = nBY;
  r["isNPC"] = isNPC;
  r["dir"] = dir;
  r["cdMorale"] = cdMorale;
  r["_isYuBeiOK"] = _isYuBeiOK;
  r["_isTouchUp"] = _isTouchUp;
  if (_currentJiangIndex) r["_currentJiangIndex"] = *_currentJiangIndex;
  auto rows = common_tools::Json::array();
  for (int row = 1; row <= _getRowCount(); ++row) {
    auto cells = common_tools::Json::array();
    for (int col = 1; col <= _getColCount(); ++col) {
      auto b = bingAt(row, col);
      auto rec = common_tools::Json::object();
      if (b) b->saveTo(rec);
      cells.push_back(std::move(rec));
    }
    rows.push_back(std::move(cells));
  }
  r["bingsInfo"] = std::move(rows);
  if (!jiangs) return;
  auto slots = common_tools::Json::object();
  for (int i = 1; i <= ARMY.nMaxJiang; ++i) {
    if (const auto& j = (*jiangs)[static_cast<std::size_t>(i)]) {
      auto rec = common_tools::Json::object();
      j->saveTo(rec);
      slots[std::to_string(i)] = std::move(rec);
    }
  }
  r["jiangsInfo"] = std::move(slots);
}

std::optional<std::string> CArmy::restoreFrom(const common_tools::Json& r) {
  if (auto fault =
          battle_snapshot::checkArmy(r, *this, enemyArmy().get(), isNPC ? "npcInfo" : "myInfo")) {
    logger::error("a snapshot refused: " + *fault);
    return fault;
  }
  _restoreGrid(r);
  _restoreJiangs(r);
  return std::nullopt;
}

void CArmy::_restoreGrid(const common_tools::Json& r) {
  nBX = r["nBX"].get<double>();
  nBY = r["nBY"].get<double>();
  cdMorale = r["cdMorale"].get<int>();
  _isYuBeiOK = r["_isYuBeiOK"].get<bool>();
  _isTouchUp = r["_isTouchUp"].get<bool>();
  if (auto it = r.find("_currentJiangIndex"); it != r.end()) {
    _currentJiangIndex = it->get<std::size_t>();
  } else {
    _currentJiangIndex.reset();
  }
  std::map<int, game_config::BingPtr> cards;
  for (const auto& card : _usingBings) cards.emplace(card->oType, card);
  // The replaced soldiers go with their pictures, and so do those earlier refills retired
  // (the containers emptied below held what they had left to finish): keeping them would grow
  // the army with every restore.
  for (const auto& b : allBings()) b->release();
  for (const auto& b : _retired) dropApps(*b);
  _retired.clear();
  if (layers) {
    for (int k = 1; k <= game_config::kBingKindCount; ++k) {
      if (auto c = layers->kind(k)) c->removeAllChildren();
    }
  }
  const auto& rows = r["bingsInfo"];
  for (int row = 1; row <= _getRowCount(); ++row) {
    for (int col = 1; col <= _getColCount(); ++col) {
      const auto& rec = rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
      auto& cell = bings[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
      cell = nullptr;
      if (rec.empty()) continue;
      auto it = cards.find(rec["oType"].get<int>());
      if (it == cards.end()) it = cards.find(rec["_orgType"].get<int>());
      auto b = _makeBing(it->second, row, col);
      b->setPosition(rec["__cx"].get<double>(), rec["__cy"].get<double>());
      b->restoreFrom(rec);
    }
  }
  _regenerateBingCols();
}

void CArmy::_restoreJiangs(const common_tools::Json& r) {
  auto it = r.find("jiangsInfo");
  if (!jiangs || it == r.end()) return;
  for (const auto& [key, rec] : it->items()) {
    auto slot = common_tools::readWhole<int>(common_tools::Json(key));
    if (!slot) continue;
    if (const auto& j = (*jiangs)[static_cast<std::size_t>(*slot)]) j->restoreFrom(rec);
  }
}
