#include "battle/bing.h"

#include <algorithm>
#include <cmath>

#include "battle/army.h"
#include "battle/battle_context.h"
#include "common/logger.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "engine/action.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"
#include "widgets/widget_tools.h"

using game_config::ARMY;
using game_config::BA;
using game_config::BF;
using game_config::BS;
using res_config::BAA;

namespace {

// Texts shown at the same time on one soldier stack this far apart.
constexpr double kTextSlotGap = 35;

// Offsets of the boost icons around the picture by how many boosts are attached, and the
// scale of that layout.
struct IconRow {
  double scale;
  std::vector<std::pair<double, double>> offsets;
};
const IconRow& iconRow(int n) {
  static const std::vector<IconRow> rows = {
      {1, {{30, 25}}},
      {0.9, {{30, 28}, {30, 0}}},
      {0.7, {{30, 30}, {30, 0}, {30, -28}}},
      {0.7, {{30, 30}, {30, 0}, {30, -28}, {-30, 30}}},
      {0.7, {{30, 30}, {30, 0}, {30, -28}, {-30, 30}, {-30, 0}}},
      {0.7, {{30, 30}, {30, 0}, {30, -28}, {-30, 30}, {-30, 0}, {-30, -28}}},
  };
  return rows[static_cast<std::size_t>(std::clamp(n, 1, 6) - 1)];
}
constexpr int kMaxBoostIcons = 6;
constexpr int kLayoutScaleTag = 0x5ca1e, kLayoutMoveTag = 0x30fe;

bool isBoost(const skill_app::AppPtr& app) {
  return app->sBSAT() == res_config::BSAT.ZengYi;
}

std::string font(const char* key) {
  return res_config::FONT[key];
}

std::string digits(double v) {
  return game_config::formatNumber(v);
}

// The state-icon containers are shifted by (FlashOffsetX, FlashOffsetY); an icon shows at
// picture position + offset when placed at picture position + offset - that shift.
engine::Vec2 iconPoint(double px, double py, double dx, double dy) {
  return {static_cast<float>(px + dx - BF.FlashOffsetX),
          static_cast<float>(py + dy - BF.FlashOffsetY)};
}

}  // namespace

// --- construction -----------------------------------------------------------------------

BingPtr CBing::newInstance2(const std::shared_ptr<CArmy>& army, game_config::BingPtr data) {
  return newInstance3(army, std::move(data), true);
}

BingPtr CBing::newInstance3(const std::shared_ptr<CArmy>& army, game_config::BingPtr data,
                            bool show) {
  data->setDir(army->dir);
  auto b = std::make_shared<CBing>();
  b->myArmy = army;
  b->data = std::move(data);
  b->oType = b->data->oType;
  b->oAttackType = b->data->oAttackType;
  b->state = BS.Alive;
  b->refreshData();
  if (show && army->layers) b->_createIcon();
  b->_moveBomb = CBomb::newInstance();
  b->_moveBomb->name = "moveBomb";
  return b;
}

CBing::~CBing() = default;

void CBing::refreshData() {
  cdLife = rdLife = data->getLife();
  cdAttack = data->getAttack();
  cdDefense = data->getDefense();
}

void CBing::amplifyPower(double ratio) {
  cdAttack = std::floor(cdAttack * ratio);
}

std::pair<double, double> CBing::_getScaleFactor() {
  if (!_scale) {
    double sw = data->getDisplayWidth() / res_config::RESSIZE.OriginalBingWidth;
    double sh = data->getDisplayHeight() / res_config::RESSIZE.OriginalBingHeight;
    auto a = army();
    double extra = a ? a->getExtraBingIconScaleFactor() : 1;
    if (extra != 1) {
      sw *= extra;
      sh *= extra;
    }
    _scale = std::make_pair(sw, sh);
  }
  return *_scale;
}

void CBing::_createIcon() {
  auto a = army();
  auto container = a && a->layers ? a->layers->kind(oType) : nullptr;
  if (!container) return;
  auto pic = data->createArmatureNode();
  auto [sw, sh] = _getScaleFactor();
  pic->setScale(static_cast<float>(sw), static_cast<float>(sh));
  container->addChild(pic);
  pic->setPosition(-1000, -1000);
  spIcon = pic;
  _play(BAA.ZhanLi, engine::Armature::kLoopAsAuthored);
  _orgClr = pic->getColor();
}

std::shared_ptr<engine::Armature> CBing::armature() const {
  return std::dynamic_pointer_cast<engine::Armature>(spIcon);
}

// --- liveness and traces ----------------------------------------------------------------

battle_context::CBattleContext* CBing::_ctx() const {
  auto a = army();
  return a ? a->context().get() : nullptr;
}

bool CBing::_live() const {
  auto a = army();
  if (!a || a->isReleased()) return false;
  auto* c = _ctx();
  return !c || c->isOpen();
}

CBing::Callback CBing::_guard(std::function<void(CBing&)> step) {
  std::weak_ptr<CBing> weak = weak_from_this();
  return [weak, step = std::move(step)] {
    auto self = weak.lock();
    if (self && self->_live()) step(*self);
  };
}

std::string CBing::logName() const {
  auto a = army();
  return (a ? a->dir : std::string("?")) + std::to_string(nRow) + "," + std::to_string(nCol);
}

void CBing::_verbose(const std::string& message) const {
  if constexpr (logger::_gLevel >= logger::LL_VERBOSE) {
    auto a = army();
    logger::verbose(std::string(a && a->isNPC ? "NPC Bing(" : "My Bing(") + std::to_string(nRow) +
                    "," + std::to_string(nCol) + "): " + message);
  }
}

void CBing::_callback(Callback CBing::*field) {
  Callback f = this->*field;
  if (!f) return;
  auto keep = shared_from_this();
  _verbose("callback");
  f();
  this->*field = nullptr;
}

// --- the picture's movements ------------------------------------------------------------

void CBing::_play(std::string_view movement, int loop) {
  if (auto arm = armature()) arm->play(std::string(movement), loop);
}

void CBing::_setMovementEnd(std::function<void(CBing&)> step) {
  auto arm = armature();
  if (!arm) return;
  std::weak_ptr<engine::Armature> weakArm = arm;
  auto run = _guard(std::move(step));
  arm->setMovementCompleteCallback([weakArm, run](const std::string&) {
    // One waiter per end: the slot is free again before the step runs.
    if (auto a = weakArm.lock()) a->setMovementCompleteCallback(nullptr);
    run();
  });
}

void CBing::_removePicture() {
  if (!spIcon) return;
  if (auto arm = armature()) arm->setMovementCompleteCallback(nullptr);
  spIcon->stopAllActions();
  spIcon->removeFromParent();
  spIcon = nullptr;
}

// --- placement --------------------------------------------------------------------------

void CBing::setPosition(double x, double y) {
  if (spIcon) spIcon->setPosition(static_cast<float>(x), static_cast<float>(y));
}

double CBing::getPositionX() const {
  return spIcon ? spIcon->getPositionX() : 0;
}

double CBing::getPositionY() const {
  return spIcon ? spIcon->getPositionY() : 0;
}

engine::NodePtr CBing::initShadow() {
  auto a = army();
  if (!spIcon || !a || !a->layers || !a->layers->BingBackBatch) return nullptr;
  double s = a->getExtraBingIconScaleFactor();
  auto shadow = engine::Sprite::create(res_config::RES["BattleBingBack"]);
  shadow->setPosition(static_cast<float>(getPositionX() + BF.BingBackOffsetX),
                      static_cast<float>(getPositionY() + BF.BingBackOffsetY * s));
  if (s != 1) shadow->setScale(static_cast<float>(s));
  a->layers->BingBackBatch->addChild(shadow);
  return shadow;
}

// --- stances ----------------------------------------------------------------------------

void CBing::prepare() {
  if (!armature()) {
    _callback(&CBing::onPrepareFinish);
    return;
  }
  _setMovementEnd([](CBing& b) { b._callback(&CBing::onPrepareFinish); });
  _play(BAA.YuBei, engine::Armature::kLoopOnce);
}

void CBing::defend() {
  if (!armature()) {
    _callback(&CBing::onDefendFinish);
    return;
  }
  _setMovementEnd([](CBing& b) { b._callback(&CBing::onDefendFinish); });
  _play(BAA.FangYu, engine::Armature::kLoopOnce);
}

void CBing::run() {
  auto arm = armature();
  if (arm && arm->hasMovement(std::string(BAA.PaoDong))) {
    arm->play(std::string(BAA.PaoDong), engine::Armature::kLoopRepeat);
  }
}

void CBing::unprepare() {
  _return2NormalState();
}

void CBing::_return2NormalState() {
  if (state == BS.Attacking || !armature()) return;
  if (_hasZengYiState()) {
    _play(BAA.ZengYi, engine::Armature::kLoopRepeat);
  } else {
    _play(BAA.ZhanLi, engine::Armature::kLoopAsAuthored);
  }
}

void CBing::_toZengYiState() {
  _play(BAA.ZengYi, engine::Armature::kLoopRepeat);
}

// --- movement ---------------------------------------------------------------------------

void CBing::moveTo(double x, double y, std::optional<double> duration, std::shared_ptr<CBomb> bomb,
                   bool restoreShadow) {
  moveBy(x - getPositionX(), y - getPositionY(), duration, std::move(bomb), restoreShadow);
}

void CBing::moveBy(double dx, double dy, std::optional<double> duration,
                   std::shared_ptr<CBomb> bomb, bool restoreShadow) {
  auto* ctx = _ctx();
  if (!spIcon || !ctx) {
    if (bomb) bomb->boom();
    _callback(&CBing::onMoveToFinish);
    return;
  }
  // Stopping the picture's actions ends the move under way; its arrival counts nothing.
  stopMove();
  spIcon->stopAllActions();
  if (_prgLife.__spRoot) _prgLife.__spRoot->stopAllActions();
  for (const auto& icon : _appStates) {
    if (icon) icon->stopAllActions();
  }
  _moveBomb->setBoomCount(1);
  if (bomb) {
    _moveBomb->setBigBangBomb(bomb);
  } else {
    _moveBomb->setBigBang(CBomb::Method{});
  }
  _moveBomb->reset();
  double d = duration.value_or(ARMY.tMoveDuration);
  engine::Vec2 delta(static_cast<float>(dx), static_cast<float>(dy));
  auto moveBomb = _moveBomb;
  spIcon->runAction(engine::MoveBy::create(d, delta));
  _moveTimers.push_back(ctx->after(d, _guard([restoreShadow, moveBomb](CBing& b) {
                                     b._callback(&CBing::onMoveToFinish);
                                     if (restoreShadow) {
                                       if (auto a = b.army()) a->switchShadow(b.nRow, b.nCol, true);
                                     }
                                     moveBomb->boom();
                                   })));
  if (auto a = army()) a->switchShadow(nRow, nCol, false);
  auto count = [&](const engine::NodePtr& node) {
    _moveBomb->addBoomCount();
    node->runAction(engine::MoveBy::create(d, delta));
    _moveTimers.push_back(ctx->after(d, _guard([moveBomb](CBing&) { moveBomb->boom(); })));
  };
  if (_prgLife.__spRoot) count(_prgLife.__spRoot);
  for (const auto& icon : _appStates) {
    if (icon) count(icon);
  }
  hideInfo();
}

void CBing::stopMove() {
  auto* ctx = _ctx();
  for (auto h : _moveTimers) {
    if (ctx) ctx->cancel(h);
  }
  if (!_moveTimers.empty()) {
    if (spIcon) spIcon->stopAllActions();
    if (_prgLife.__spRoot) _prgLife.__spRoot->stopAllActions();
    for (const auto& icon : _appStates) {
      if (icon) icon->stopAllActions();
    }
  }
  _moveTimers.clear();
}

void CBing::exchangePositionWith(const BingPtr& other) {
  auto a = army();
  if (!a || !other || other.get() == this) return;
  std::swap(a->bings[static_cast<std::size_t>(nRow)][static_cast<std::size_t>(nCol)],
            a->bings[static_cast<std::size_t>(other->nRow)][static_cast<std::size_t>(other->nCol)]);
  std::swap(nRow, other->nRow);
  std::swap(nCol, other->nCol);
  double dx = other->getPositionX() - getPositionX();
  double dy = other->getPositionY() - getPositionY();
  moveBy(dx, dy, ARMY.tMoveDuration, nullptr, true);
  other->moveBy(-dx, -dy, ARMY.tMoveDuration, nullptr, true);
}

void CBing::bringToFront() {
  if (!spIcon) return;
  auto parent = spIcon->getParentPtr();
  if (!parent) return;
  auto keep = spIcon;
  keep->removeFromParent(false);
  parent->addChild(keep);
}

void CBing::runAttack(const BingPtr& target) {
  auto arm = armature();
  auto a = army();
  if (!arm || !a) {
    _callback(&CBing::onRunAttackFinish);
    return;
  }
  if (oAttackType != BA.Long) {
    _setMovementEnd([](CBing& b) {
      b._return2NormalState();
      b._callback(&CBing::onRunAttackFinish);
    });
    _play(BAA.GongJi, engine::Armature::kLoopOnce);
    return;
  }
  auto projectile = data->createArmatureNode();
  projectile->setPosition(spIcon->getPosition());
  if (auto c = a->layers ? a->layers->kind(oType) : nullptr) c->addChild(projectile);
  projectile->play(std::string(BAA.BingQi), engine::Armature::kLoopAsAuthored);
  double ty = target ? target->getPositionY() : getPositionY();
  projectile->runAction(engine::MoveTo::create(
      ARMY.tThrowDuration, engine::Vec2(spIcon->getPositionX(), static_cast<float>(ty))));
  std::weak_ptr<engine::Node> weakProjectile = projectile;
  _ctx()->after(ARMY.tThrowDuration, _guard([weakProjectile](CBing& b) {
                  b._callback(&CBing::onRunAttackFinish);
                  if (auto p = weakProjectile.lock()) p->removeFromParent();
                }));
  _setMovementEnd([](CBing& b) { b._return2NormalState(); });
  _play(BAA.GongJi, engine::Armature::kLoopOnce);
}

// --- life -------------------------------------------------------------------------------

void CBing::lifeUp(double v, Callback callback) {
  v = std::ceil(v);
  cdLife += v;
  if (auto* c = _ctx()) {
    c->logLine([&] { return "heal " + logName() + " " + digits(v) + " life " + digits(cdLife); });
  }
  _playTextAnimation(digits(v), font("HuiXie"), std::move(callback));
  switchLifeShow(true);
}

void CBing::restoreLife(double v, Callback callback) {
  if (cdLife + v > rdLife) v = rdLife - cdLife;
  if (v < 0) {
    if (callback) callback();
    return;
  }
  lifeUp(v, std::move(callback));
}

void CBing::changeLife(double diff, Callback callback) {
  if (diff < 0) {
    lifeDown(-diff, true, std::move(callback));
  } else if (diff > 0) {
    lifeUp(diff, std::move(callback));
  } else if (callback) {
    callback();
  }
}

// --- life bar and detail labels ---------------------------------------------------------

void CBing::switchLifeShow(bool on) {
  if (state != BS.Alive || !spIcon) return;
  if (!on) {
    if (_prgLife.__spRoot) _prgLife.__spRoot->setVisible(false);
  } else {
    if (!_prgLife) {
      auto a = army();
      if (a && a->layers && a->layers->JiangContainer) {
        _prgLife = scene_tools::createProgressBarByFile(
            a->layers->JiangContainer, res_config::RES["BingLifeBack"],
            res_config::RES["BingLifeHigh"], static_cast<float>(getPositionX()),
            static_cast<float>(getPositionY() + a->getBingCellHeight() / 2 + 3));
        if (_prgLife.__spRoot) {
          _prgLife.__spRoot->setScaleX(static_cast<float>(_getScaleFactor().first));
        }
      }
    }
    if (_prgLife.__spRoot) _prgLife.__spRoot->setVisible(true);
    _updateLifeShow();
  }
  showInfo();
}

bool CBing::_isLifeShow() const {
  return _prgLife.__spRoot && _prgLife.__spRoot->isVisible();
}

void CBing::_updateLifeShow() {
  if (!_prgLife) return;
  double ratio = rdLife != 0 ? cdLife / rdLife * 100 : 0;
  _prgLife->setPercentage(static_cast<float>(ratio));
  const char* image = ratio > 65 ? "BingLifeHigh" : ratio > 35 ? "BingLifeMid" : "BingLifeLow";
  _prgLife->setSprite(engine::Sprite::create(res_config::RES[image]));
}

void CBing::showInfo(const engine::NodePtr& panel) {
  if (state == BS.Dead || state == BS.Dying || state == BS.Attacking) return;
  engine::NodePtr p = panel ? panel : _infoCont.lock();
  if (!p || !p->isVisible()) return;
  _infoCont = p;
  auto a = army();
  if (!a) return;
  auto& labels = a->_infoLabels(p, nRow, nCol, getPositionX(), getPositionY());
  labels.attack->setString(digits(cdAttack));
  labels.life->setString(digits(cdLife));
  double ratio = rdLife != 0 ? cdLife / rdLife * 100 : 0;
  labels.life->setColor(widget_tools::color(ratio > 65 ? "green" : ratio > 35 ? "yellow" : "red"));
  labels.maxLife->setString(digits(rdLife));
  for (const auto& l : {labels.attack, labels.life, labels.maxLife}) l->setVisible(true);
}

void CBing::hideInfo() {
  auto p = _infoCont.lock();
  auto a = army();
  if (!p || !p->isVisible() || !a) return;
  auto& labels = a->_infoLabels(p, nRow, nCol, getPositionX(), getPositionY());
  for (const auto& l : {labels.attack, labels.life, labels.maxLife}) l->setVisible(false);
}

void CBing::highlightBlink(double duration, engine::Color3B c) {
  if (!spIcon) return;
  spIcon->runAction(engine::Sequence::create(
      {engine::TintTo::create(duration / 2, c.r, c.g, c.b),
       engine::TintTo::create(duration / 2, _orgClr.r, _orgClr.g, _orgClr.b)}));
}

// --- floating texts ---------------------------------------------------------------------

int CBing::_getNextLCLabelIndex() {
  int k = 1;
  while (_LCLabels.count(k)) ++k;
  _LCLabels.insert(k);
  return k;
}

void CBing::_clearLCLabelIndex(int k) {
  _LCLabels.erase(k);
}

void CBing::_playTextAnimation(const std::string& text, const std::string& fontFile,
                               Callback callback) {
  auto a = army();
  auto* ctx = _ctx();
  if (state == BS.Dead || state == BS.Dying || !spIcon || !a || !a->layers || !ctx) {
    if (callback) callback();
    return;
  }
  double x = getPositionX(), y = getPositionY();
  double h = spIcon->getContentSize().height;
  int k = _getNextLCLabelIndex();
  auto label = engine::Label::createWithBMFont(fontFile, text);
  label->setPosition(static_cast<float>(x), static_cast<float>(y + h / 3 + (k - 1) * kTextSlotGap));
  a->layers->JiangContainer->addChild(label);
  // Which way the text drifts is display only: the cosmetic stream.
  int r = ctx->cosmetic().draw(1, 30);
  engine::BezierConfig path;
  auto pt = [](double px, double py) {
    return engine::Vec2(static_cast<float>(px), static_cast<float>(py));
  };
  if (nCol != 1 && r <= 10) {
    path = {pt(x - 10, y + 120), pt(x - 40, y + 120), pt(x - 50, y - 40)};
  } else if (nCol != ARMY.nColCount && r > 20) {
    path = {pt(x + 10, y + 120), pt(x + 40, y + 120), pt(x + 50, y - 40)};
  } else {
    path = {pt(x, y + 120), pt(x, y + 120), pt(x, y - 40)};
  }
  label->runAction(engine::Spawn::create({engine::BezierTo::create(ARMY.tLifeChangeDuration, path),
                                          engine::FadeTo::create(ARMY.tLifeChangeDuration, 200)}));
  std::weak_ptr<engine::Node> weakLabel = label;
  // The text's end is a completion of the battle even when the soldier has gone meanwhile,
  // so it is tied to the battle, not to the soldier's liveness alone.
  std::weak_ptr<CBing> weak = weak_from_this();
  ctx->after(ARMY.tLifeChangeDuration, [weak, weakLabel, k, callback = std::move(callback)] {
    auto self = weak.lock();
    if (!self || !self->_live()) return;
    self->_clearLCLabelIndex(k);
    if (auto l = weakLabel.lock()) l->removeFromParent();
    if (callback) callback();
  });
  _updateLifeShow();
}

// --- state icons ------------------------------------------------------------------------

bool CBing::_hasZengYiState() const {
  return _getZengYiStateCount() > 0;
}

int CBing::_getZengYiStateCount() const {
  if (!_apps) return 0;
  return static_cast<int>(std::count_if(_apps->begin(), _apps->end(), isBoost));
}

void CBing::_addStateAnimation(const AppPtr& app) {
  auto a = army();
  if (!app->hasStateNode() || !spIcon || !a || !a->layers) {
    _appStates.push_back(nullptr);
    return;
  }
  auto icon = app->cls->fCreateStateNode();
  _toZengYiState();
  double px = getPositionX(), py = getPositionY();
  if (app->sBSAT() == res_config::BSAT.JianYi) {
    icon->setScale(0.7f);
    icon->setPosition(iconPoint(px, py, 0, 0));
    _appStates.push_back(icon);
  } else {
    int n = _getZengYiStateCount();
    if (n > kMaxBoostIcons) {
      _appStates.push_back(nullptr);
      return;
    }
    auto [dx, dy] = iconRow(n).offsets[static_cast<std::size_t>(n - 1)];
    icon->setPosition(iconPoint(px, py, dx, dy));
    _appStates.push_back(icon);
    _arrangeStateIcon();
  }
  // Icons keep their own pace whatever the battle speed.
  double scale = engine::Scheduler::instance().getTimeScale();
  icon->setSpeedScale(static_cast<float>(scale > 0 ? 1 / scale : 1));
  if (auto container = a->layers->state(app->sBSAT())) container->addChild(icon);
}

void CBing::_arrangeStateIcon() {
  if (!spIcon || !_apps) return;
  int n = std::min(_getZengYiStateCount(), kMaxBoostIcons);
  if (n < 1) return;
  auto [sw, sh] = _getScaleFactor();
  double e = std::min(sw, sh);
  const IconRow& row = iconRow(n);
  double px = getPositionX(), py = getPositionY();
  int k = 0;
  for (std::size_t i = 0; i < _apps->size() && k < kMaxBoostIcons; ++i) {
    const auto& icon = i < _appStates.size() ? _appStates[i] : nullptr;
    if (!isBoost((*_apps)[i]) || !icon) continue;
    ++k;
    // A new layout replaces one still under way, so moves of two layouts never add up.
    icon->stopActionByTag(kLayoutScaleTag);
    icon->stopActionByTag(kLayoutMoveTag);
    auto scale = engine::ScaleTo::create(0.1, static_cast<float>(row.scale * e));
    scale->setTag(kLayoutScaleTag);
    icon->runAction(scale);
    if (static_cast<std::size_t>(k) > row.offsets.size()) continue;
    auto [dx, dy] = row.offsets[static_cast<std::size_t>(k - 1)];
    engine::Vec2 to = iconPoint(px, py, dx, dy);
    if (icon->getPosition() != to) {
      auto move = engine::MoveTo::create(0.1, to);
      move->setTag(kLayoutMoveTag);
      icon->runAction(move);
    }
  }
}

// --- carried applications ---------------------------------------------------------------

void CBing::attachJApp(const AppPtr& app) {
  if (!app) return;
  if (!_apps) {
    _apps.emplace();
    _appStates.clear();
  }
  _apps->push_back(app);
  // A carried effect changed: the dodge answer of the old set is no answer for the new one.
  _isAvoidAttackRet.reset();
  _addStateAnimation(app);
}

void CBing::removeJApp(const AppPtr& app) {
  _removeJApp(app, false);
}

void CBing::_removeJApp(const AppPtr& app, bool notify) {
  if (state == BS.Dead || !_apps) return;
  for (std::size_t i = 0; i < _apps->size(); ++i) {
    if ((*_apps)[i] != app) continue;
    if (i < _appStates.size()) {
      if (_appStates[i]) _appStates[i]->removeFromParent();
      _appStates.erase(_appStates.begin() + static_cast<std::ptrdiff_t>(i));
    }
    _apps->erase(_apps->begin() + static_cast<std::ptrdiff_t>(i));
    _isAvoidAttackRet.reset();
    break;
  }
  if (notify && app) app->removeTarget(*this);
  _arrangeStateIcon();
  _return2NormalState();
}

void CBing::_removeAllJApps() {
  if (_apps) {
    auto list = *_apps;
    for (std::size_t i = list.size(); i-- > 0;) {
      list[i]->removeTarget(*this);
      if (i < _appStates.size() && _appStates[i]) _appStates[i]->removeFromParent();
    }
  }
  _apps.reset();
  _appStates.clear();
  _isAvoidAttackRet.reset();
  _arrangeStateIcon();
  _return2NormalState();
}

void CBing::_purifyMyBody() {
  if (_prgLife.__spRoot) _prgLife.__spRoot->removeFromParent();
  _prgLife = {};
  _removeAllJApps();
}

bool CBing::hasJApp(const AppPtr& app) const {
  return app && hasJAppID(app->nID());
}

bool CBing::hasJAppID(int nID) const {
  if (!_apps) return false;
  return std::any_of(_apps->begin(), _apps->end(),
                     [&](const AppPtr& a) { return a->nID() == nID; });
}

bool CBing::hasSkillState(const std::string& kind) const {
  if (!_apps) return false;
  return std::any_of(_apps->begin(), _apps->end(),
                     [&](const AppPtr& a) { return a->sBSAT() == kind; });
}

void CBing::_clearBySlot(std::string_view mbKey, double ty) {
  if (!_apps) return;
  if (std::isnan(ty)) ty = 0;
  auto list = *_apps;
  for (std::size_t i = list.size(); i-- > 0;) {
    const auto& app = list[i];
    if (!mbKey.empty() && !app->handlers().has(mbKey)) continue;
    bool take = ty == 0 || (ty > 0 && app->sBSAT() == res_config::BSAT.ZengYi) ||
                (ty < 0 && app->sBSAT() == res_config::BSAT.JianYi);
    if (take) _removeJApp(app, true);
  }
}

void CBing::clearLifeFilter(double ty) {
  _clearBySlot(game_config::MB.LifeFilter, ty);
}

void CBing::clearAttackFilter(double ty) {
  _clearBySlot(game_config::MB.AttackFilter, ty);
}

void CBing::clearDefenseFilter(double ty) {
  _clearBySlot(game_config::MB.DefenseFilter, ty);
}

void CBing::clearAllFilters(double ty) {
  if (std::isnan(ty)) ty = 0;
  if (ty == 0) {
    _removeAllJApps();
    return;
  }
  _clearBySlot({}, ty);
}

// --- current values ---------------------------------------------------------------------

namespace {
template <class H>
double sumOf(const std::optional<std::vector<skill_app::AppPtr>>& apps, CBing& carrier, H slot) {
  double sum = 0;
  if (!apps) return sum;
  auto list = *apps;  // a handler may change the carried list
  for (const auto& app : list) {
    const auto& h = app->handlers().*slot;
    if (h) sum += h(*app, carrier);
  }
  return sum;
}
template <class H>
bool anyOf(const std::optional<std::vector<skill_app::AppPtr>>& apps, CBing& carrier, H slot) {
  if (!apps) return false;
  auto list = *apps;
  for (const auto& app : list) {
    const auto& h = app->handlers().*slot;
    if (h && h(*app, carrier)) return true;
  }
  return false;
}
}  // namespace

double CBing::_getCurrentAttack() {
  if (!_apps) return cdAttack;
  double v = cdAttack + sumOf(_apps, *this, &skill_app::Handlers::attackFilter);
  return std::ceil(std::max(0.0, v));
}

double CBing::_getCurrentDefense() {
  if (!_apps) return cdDefense;
  return std::ceil(cdDefense + sumOf(_apps, *this, &skill_app::Handlers::defenseFilter));
}

double CBing::_getCurrentSBAttack() {
  if (!_apps) return cdAttack;
  double v = cdAttack + sumOf(_apps, *this, &skill_app::Handlers::sbAttackFilter);
  return std::ceil(std::max(0.0, v));
}

bool CBing::_isCritical() {
  return sumOf(_apps, *this, &skill_app::Handlers::attackFilter) > 0;
}

bool CBing::_isAvoidAttack(bool fresh) {
  if (fresh || !_isAvoidAttackRet) {
    _isAvoidAttackRet = anyOf(_apps, *this, &skill_app::Handlers::isAvoidAttack);
  }
  return *_isAvoidAttackRet;
}

bool CBing::_isLoseFocus(bool fresh) {
  if (fresh || !_isLoseFocusRet) {
    _isLoseFocusRet = anyOf(_apps, *this, &skill_app::Handlers::isLoseFocus);
  }
  return *_isLoseFocusRet;
}

bool CBing::_isCannotMove(bool fresh) {
  if (fresh || !_isCannotMoveRet) {
    _isCannotMoveRet = anyOf(_apps, *this, &skill_app::Handlers::isCannotMove);
  }
  return *_isCannotMoveRet;
}

bool CBing::_isStrikeBack() {
  return anyOf(_apps, *this, &skill_app::Handlers::isStrikeBack);
}

bool CBing::canAttack(bool fresh) {
  return !_isCannotMove(fresh);
}

bool CBing::canBeAttackTarget() const {
  return state == BS.Alive;
}

bool CBing::isInjured() const {
  return state == BS.Alive && cdLife > 0 && cdLife < rdLife;
}

// --- prediction -------------------------------------------------------------------------

double CBing::predictionFor(const CBing* target) const {
  for (const auto& [b, v] : _currAV) {
    if (b.get() == target) return v;
  }
  return 0;
}

namespace {
void setPrediction(std::vector<std::pair<BingPtr, double>>& table, const BingPtr& bing, double v) {
  for (auto& entry : table) {
    if (entry.first == bing) {
      entry.second = v;
      return;
    }
  }
  table.emplace_back(bing, v);
}
}  // namespace

void CBing::_falseBeingAttack(CBing& attacker, double amount) {
  auto self = shared_from_this();
  std::optional<skill_app::Spread> spread;
  if (_apps) {
    auto list = *_apps;
    for (const auto& app : list) {
      if (app->handlers().injureSpread) {
        spread = app->handlers().injureSpread(*app, *this, amount);
        break;
      }
    }
  }
  auto* ctx = _ctx();
  auto note = [&](const CBing& s, double d) {
    if (ctx) {
      ctx->logLine([&] {
        return "predict " + attacker.logName() + " -> " + s.logName() + " " + digits(d) +
               (s.state == BS.Going2Die ? " going to die" : "");
      });
    }
  };
  if (!spread) {
    double d = _doFalseBeingAttack(amount);
    setPrediction(attacker._currAV, self, d);
    note(*this, d);
    return;
  }
  setPrediction(attacker._currAV, self, 0);
  std::size_t n = std::min(spread->bings.size(), spread->amounts.size());
  spread->bings.resize(n);
  spread->amounts.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& s = spread->bings[i];
    if (!s) continue;
    double d = s->_doFalseBeingAttack(spread->amounts[i]);
    setPrediction(attacker._currAV, s, d);
    note(*s, d);
  }
  // The attacker deals its own share of the spread when its hit lands.
  attacker._currSpread.emplace_back(self, *spread);
}

double CBing::_doFalseBeingAttack(double amount) {
  if (_isAvoidAttack(true)) return 0;
  if (!_nextCDLife) _nextCDLife = cdLife;
  double d = amount - _getCurrentDefense();
  if (d <= 0) return 0;
  *_nextCDLife -= d;
  // Only a soldier that stands alive can be marked: a dying one marked would come back to
  // life when the mark is cleared.
  if (*_nextCDLife <= 0 && state == BS.Alive) state = BS.Going2Die;
  return d;
}

void CBing::clearFalseAttackCache() {
  _nextCDLife.reset();
  if (state == BS.Going2Die) state = BS.Alive;
}

// --- attack -----------------------------------------------------------------------------

std::optional<double> CBing::attack(const std::shared_ptr<CArmy>& enemy) {
  auto keep = shared_from_this();
  if (!enemy || state != BS.Alive) {
    _callback(&CBing::onAttackFinish);
    return 0.0;
  }
  state = BS.Attacking;
  auto* ctx = _ctx();
  if (_isCannotMove()) {
    if (ctx) ctx->logLine([&] { return "held " + logName(); });
    _noAttack();
    return 0.0;
  }
  auto front = enemy->getBattleFrontPosition(nCol);
  BingPtr main = front.second;
  if (!main) {
    if (ctx) ctx->logLine([&] { return "attack " + logName() + " -> none"; });
    _finishAttack();
    _callback(&CBing::onAttackFinish);
    return std::nullopt;
  }
  BingList extras;
  if (_apps) {
    auto list = *_apps;
    for (const auto& app : list) {
      if (!app->handlers().focusFilter) continue;
      auto f = app->handlers().focusFilter(*app, *this, main);
      if (f.main) main = f.main;
      extras.insert(extras.end(), f.extras.begin(), f.extras.end());
    }
  }
  // A target named twice (or the main target named again as an extra) is hit once.
  BingList unique;
  for (const auto& e : extras) {
    if (!e || e == main || std::find(unique.begin(), unique.end(), e) != unique.end()) continue;
    unique.push_back(e);
  }
  extras = std::move(unique);
  if (ctx) {
    ctx->logLine([&] {
      std::string line = "attack " + logName() + " -> " + main->logName();
      for (const auto& e : extras) line += " +" + e->logName();
      return line;
    });
  }
  _currAV.clear();
  _currSpread.clear();
  _currTargets.clear();
  bool missed = _isLoseFocus(true);
  if (missed && ctx) ctx->logLine([&] { return "miss " + logName(); });
  auto predict = [&](const BingPtr& t) {
    _currTargets.push_back(t);
    t->_falseBeingAttack(*this, missed ? 0 : _getCurrentAttack());
  };
  predict(main);
  for (const auto& e : extras) {
    if (e->cdLife > 0) predict(e);
  }
  if (oAttackType == BA.Long) {
    _doLongAttack(main, extras);
    return 0.0;
  }
  return _doShortAttack(main, extras);
}

void CBing::_noAttack() {
  if (!armature()) {
    state = BS.Alive;
    _return2NormalState();
    _callback(&CBing::onAttackFinish);
    return;
  }
  _setMovementEnd([](CBing& b) {
    b.state = BS.Alive;
    b._return2NormalState();
    b._callback(&CBing::onAttackFinish);
  });
  _play(BAA.GongJi, engine::Armature::kLoopOnce);
}

double CBing::_getBeingAttackPosition() const {
  if (!spIcon) return 0;
  auto a = army();
  double half = data->getDisplayHeight() / 2;
  return a && a->isUp() ? getPositionY() - half : getPositionY() + half;
}

double CBing::_doShortAttack(const BingPtr& main, const BingList& extras) {
  onMoveToFinish = _guard([main, extras](CBing& b) {
    auto self = b.shared_from_this();
    auto arrive = [main, extras](CBing& me) { me._applyAttackEffect(main, extras); };
    if (b.armature()) {
      b._setMovementEnd(arrive);
      b._play(BAA.GongJi, engine::Armature::kLoopOnce);
    }
    b._playTargetBeingAttack(main);
    for (const auto& e : extras) {
      if (e->cdLife > 0) b._playTargetBeingAttack(e);
    }
    if (!b.armature()) arrive(b);
  });
  double dx = main->getPositionX() - getPositionX();
  double dy = main->_getBeingAttackPosition() - getPositionY();
  moveBy(dx, dy, ARMY.tMoveDuration);
  return dy;
}

void CBing::_doLongAttack(const BingPtr& main, const BingList& extras) {
  auto a = army();
  auto* ctx = _ctx();
  auto arrive = [main, extras](CBing& me) { me._applyAttackEffect(main, extras); };
  if (!spIcon || !a || !ctx) {
    _playTargetBeingAttack(main);
    for (const auto& e : extras) {
      if (e->cdLife > 0) _playTargetBeingAttack(e);
    }
    arrive(*this);
    return;
  }
  auto projectile = data->createArmatureNode();
  double h = spIcon->getContentSize().height;
  projectile->setPosition(static_cast<float>(getPositionX()),
                          static_cast<float>(a->isUp() ? getPositionY() - h : getPositionY() + h));
  if (auto c = a->layers->kind(oType)) c->addChild(projectile);
  projectile->play(std::string(BAA.BingQi), engine::Armature::kLoopAsAuthored);
  projectile->runAction(engine::MoveTo::create(
      ARMY.tThrowDuration, engine::Vec2(static_cast<float>(main->getPositionX()),
                                        static_cast<float>(main->_getBeingAttackPosition()))));
  std::weak_ptr<engine::Node> weakProjectile = projectile;
  ctx->after(ARMY.tThrowDuration, _guard([main, extras, weakProjectile](CBing& b) {
               b._playTargetBeingAttack(main);
               if (auto p = weakProjectile.lock()) p->removeFromParent();
               for (const auto& e : extras) {
                 if (e->cdLife > 0) b._playTargetBeingAttack(e);
               }
             }));
  // The application waits for the attack movement, not for the projectile.
  _setMovementEnd(arrive);
  _play(BAA.GongJi, engine::Armature::kLoopOnce);
}

void CBing::_fadeOutAndIn() {
  if (!spIcon) return;
  spIcon->runAction(
      engine::Sequence::create({engine::FadeTo::create(0.5, 0), engine::FadeTo::create(0.5, 255)}));
}

void CBing::_playTargetBeingAttack(const BingPtr& target) {
  auto keep = shared_from_this();
  bool strikeBack = target->_isStrikeBack();
  if (target->state == BS.Alive || target->state == BS.Going2Die) {
    if (target->armature()) {
      target->_setMovementEnd([](CBing& t) { t._return2NormalState(); });
      target->_play(strikeBack ? BAA.GongJi : BAA.FangYu, engine::Armature::kLoopOnce);
    }
    if (target->_isAvoidAttackRet.value_or(false)) target->_fadeOutAndIn();
  }
  auto targetArmy = target->army();
  if (target->spIcon && targetArmy) {
    auto downArmy = targetArmy->isUp() ? targetArmy->enemyArmy() : targetArmy;
    auto container = downArmy && downArmy->layers ? downArmy->layers->kind(oType) : nullptr;
    if (container) {
      auto hit = data->createArmatureNode();
      hit->setPosition(target->spIcon->getPosition());
      container->addChild(hit);
      std::weak_ptr<engine::Node> weakHit = hit;
      hit->setMovementCompleteCallback([weakHit](const std::string&) {
        if (auto n = weakHit.lock()) n->removeFromParent();
      });
      hit->play(std::string(BAA.BeiJi), engine::Armature::kLoopOnce);
    }
  }
  if (auto a = army()) {
    if (auto l = a->link()) l->forwardSlowDown();
  }
}

void CBing::_applyAttackEffect(const BingPtr& main, const BingList& extras) {
  auto keep = shared_from_this();
  auto* ctx = _ctx();
  auto count = std::make_shared<std::size_t>(0);
  std::size_t n = 1 + extras.size();
  std::weak_ptr<CBing> weak = weak_from_this();
  auto report = [weak, count, n] {
    auto self = weak.lock();
    if (!self || !self->_live()) return;
    if (++*count == n) self->_callback(&CBing::onAttackFinish);
  };
  auto predicted = [&](const BingPtr& t) {
    return std::find(_currTargets.begin(), _currTargets.end(), t) != _currTargets.end();
  };
  auto apply = [&](const BingPtr& t) {
    bool ok = !ctx || ctx->guarded("apply attack " + logName(), [&] {
      _doApplyAttackEffect(t, predictionFor(t.get()), report);
    });
    if (!ok) report();
  };
  apply(main);
  for (const auto& e : extras) {
    if (predicted(e)) {
      apply(e);
    } else {
      report();
    }
  }
  if (_apps) {
    auto list = *_apps;
    for (const auto& app : list) {
      if (app->handlers().doWhenAttack) app->handlers().doWhenAttack(*app, *this);
    }
  }
  _finishAttack();
}

void CBing::_doApplyAttackEffect(const BingPtr& target, double predicted, Callback report) {
  auto* ctx = _ctx();
  if (_isLoseFocus()) {
    target->_playTextAnimation("失误", font("XiaoGuo"), report);
  } else {
    bool critical = _isCritical();
    const skill_app::Spread* spread = nullptr;
    for (const auto& [t, s] : _currSpread) {
      if (t == target) spread = &s;
    }
    if (spread) {
      if (ctx) ctx->logLine([&] { return "spread " + target->logName(); });
      target->_dealSpread(*spread, critical, report);
    } else {
      target->_doRealLifeDown(predicted, critical, report);
    }
  }
  if (target->_isStrikeBack()) {
    if (ctx) ctx->logLine([&] { return "strikeback " + target->logName() + " -> " + logName(); });
    target->_playTextAnimation("反击", font("XiaoGuo"), nullptr);
    if (_isAvoidAttack(true)) {
      if (ctx) ctx->logLine([&] { return "dodge " + logName(); });
      _fadeOutAndIn();
    } else {
      double sbAttack = target->_getCurrentSBAttack();
      bool critical = target->_isCritical();
      lifeDown(sbAttack, critical, nullptr);
      auto a = army();
      if (a && a->isGoing2Die()) {
        if (auto l = a->link()) l->startSlowMotion();
      }
    }
  }
}

void CBing::_finishAttack() {
  if (cdLife <= 0) return;
  auto a = army();
  if (!a) return;
  a->raiseMyJiang(*this);
  a->switchShadow(nRow, nCol, false);
  ascending();
}

// --- losing life ------------------------------------------------------------------------

void CBing::lifeDown(double v, bool critical, Callback callback) {
  v = std::floor(v);
  if (_isAvoidAttack()) {
    if (auto* ctx = _ctx()) ctx->logLine([&] { return "dodge " + logName(); });
    _playTextAnimation("闪避", font("XiaoGuo"), std::move(callback));
    return;
  }
  // Skill damage and strike backs deal their own amount, never the spread record left by
  // the last group attack's predictions.
  _doRealLifeDown(v - _getCurrentDefense(), critical, std::move(callback));
}

void CBing::_dealSpread(const skill_app::Spread& spread, bool critical, Callback callback) {
  std::size_t n = std::min(spread.bings.size(), spread.amounts.size());
  if (n == 0) {
    if (callback) callback();
    return;
  }
  auto count = std::make_shared<std::size_t>(0);
  auto each = [count, n, callback] {
    if (++*count == n && callback) callback();
  };
  auto copy = spread;
  for (std::size_t i = 0; i < n; ++i) {
    if (copy.bings[i]) {
      copy.bings[i]->_doRealLifeDown(copy.amounts[i], critical, each);
    } else {
      each();
    }
  }
}

void CBing::_doRealLifeDown(double v, bool critical, Callback callback) {
  if (!(v > 0) || cdLife <= 0 || state == BS.Dead) {
    if (callback) callback();
    return;
  }
  auto keep = shared_from_this();
  cdLife -= v;
  bool killed = cdLife <= 0;
  if (auto* ctx = _ctx()) {
    ctx->logLine(
        [&] { return "damage " + logName() + " " + digits(v) + " life " + digits(cdLife); });
  }
  std::weak_ptr<CBing> weak = weak_from_this();
  _playTextAnimation(digits(v), font(critical ? "BaoJi" : "DiaoXie"), [weak, killed, callback] {
    auto self = weak.lock();
    if (self && killed) {
      self->_playDeadAnimation(callback);
    } else if (callback) {
      callback();
    }
  });
  switchLifeShow(true);
  _showBloodstain(v, rdLife);
}

void CBing::_defeated() {
  if (_defeatCounted) return;
  _defeatCounted = true;
  if (auto a = army()) a->onBingDefeated(*this);
}

void CBing::_playDeadAnimation(Callback callback) {
  if (cdLife > 0 || state == BS.Dying || state == BS.Dead) {
    if (callback) callback();
    return;
  }
  auto keep = shared_from_this();
  state = BS.Dying;
  if (auto* ctx = _ctx()) ctx->logLine([&] { return "death " + logName(); });
  _defeated();
  _purifyMyBody();
  if (!armature()) {
    if (callback) callback();
    return;
  }
  _setMovementEnd([callback](CBing& b) {
    b.state = BS.Dead;
    b._removePicture();
    if (callback) callback();
  });
  // The death movement is asked for with a length of tShengTianDuration x 60 frames; our
  // animations blend nothing in, so it plays for the duration its data gives.
  _play(BAA.ShengTian, engine::Armature::kLoopOnce);
}

// --- disguise ---------------------------------------------------------------------------

void CBing::disguiseTo(int kind) {
  if (state != BS.Alive) return;
  auto a = army();
  if (!_orgType) _orgType = oType;
  oType = kind;
  oAttackType = game_config::getBAttackTypeByBID(kind);
  auto copy = data->clone();
  copy->changeType(kind);
  data = copy;
  if (!spIcon || !a || !a->layers) return;
  // The picture and its size are those of the new kind. They are made from a card over a
  // record of its own, so the record shared by the army's other soldiers is never written.
  auto look = data->clone();
  look->userData = std::make_shared<game_config::CardRecord>(*data->userData);
  (*look->userData)["btype"] = kind;
  look->changeType(kind);
  look->setDir(a->dir);
  auto pic = look->createArmatureNode();
  double sw = look->getDisplayWidth() / res_config::RESSIZE.OriginalBingWidth;
  double sh = look->getDisplayHeight() / res_config::RESSIZE.OriginalBingHeight;
  double extra = a->getExtraBingIconScaleFactor();
  if (extra != 1) {
    sw *= extra;
    sh *= extra;
  }
  _clearScaleCache();
  pic->setScale(static_cast<float>(sw), static_cast<float>(sh));
  pic->setPosition(spIcon->getPosition());
  if (auto c = a->layers->kind(kind)) c->addChild(pic);
  _removePicture();
  spIcon = pic;
  _play(BAA.ZhanLi, engine::Armature::kLoopAsAuthored);
  if (auto* ctx = _ctx()) {
    ctx->logLine([&] { return "disguise " + logName() + " as " + std::to_string(kind); });
  }
}

void CBing::restoreDisguise() {
  if (state != BS.Alive || !_orgType) return;
  disguiseTo(*_orgType);
}

// --- leaving the field ------------------------------------------------------------------

void CBing::ascending() {
  if (isJiang() || state == BS.Dying || state == BS.Dead) return;
  state = BS.Ascended;
  if (auto* ctx = _ctx()) ctx->logLine([&] { return "ascend " + logName(); });
  _purifyMyBody();
  hideInfo();
  _removePicture();
}

void CBing::runAway(Callback callback) {
  // A soldier already on its way out (dead, dying or fleeing) is lost once only.
  if (isJiang() || state == BS.Dead || state == BS.Dying) {
    if (callback) callback();
    return;
  }
  auto keep = shared_from_this();
  state = BS.Dying;
  if (auto* ctx = _ctx()) ctx->logLine([&] { return "runaway " + logName(); });
  _defeated();
  _purifyMyBody();
  auto* ctx = _ctx();
  if (!spIcon || !ctx) {
    state = BS.Dead;
    if (callback) callback();
    return;
  }
  auto a = army();
  double h = data->getDisplayHeight();
  double dy = a && a->dir == common_tools::DIR["Down"] ? h : -h;
  spIcon->runAction(engine::Spawn::create(
      {engine::MoveBy::create(ARMY.tRecruitDuration, engine::Vec2(0, static_cast<float>(dy))),
       engine::ScaleTo::create(ARMY.tRecruitDuration, 0.1f),
       engine::FadeTo::create(ARMY.tRecruitDuration, 10)}));
  run();
  ctx->after(ARMY.tRecruitDuration, _guard([callback](CBing& b) {
               b.state = BS.Dead;
               b._removePicture();
               if (callback) callback();
             }));
}

void CBing::release() {
  _purifyMyBody();
  if (state == BS.Alive) _removePicture();
}

// --- snapshot ---------------------------------------------------------------------------

void CBing::saveTo(common_tools::Json& r) const {
  r["state"] = state;
  r["oType"] = oType;
  r["cdLife"] = cdLife;
  r["rdLife"] = rdLife;
  r["cdAttack"] = cdAttack;
  r["cdDefense"] = cdDefense;
  r["nRow"] = nRow;
  r["nCol"] = nCol;
  if (_nextCDLife) r["_nextCDLife"] = *_nextCDLife;
  if (_orgType) r["_orgType"] = *_orgType;
  r["__cx"] = getPositionX();
  r["__cy"] = getPositionY();
  r["__isLifeShow"] = _isLifeShow();
}

void CBing::restoreFrom(const common_tools::Json& r) {
  // The army built the soldier from the card of its kind (or of its kind before a disguise)
  // and placed its picture; the record gives the rest.
  const int kind = r["oType"].get<int>();
  if (kind != oType) disguiseTo(kind);
  if (auto it = r.find("_orgType"); it != r.end()) {
    _orgType = it->get<int>();
  } else {
    _orgType.reset();
  }
  cdLife = r["cdLife"].get<double>();
  rdLife = r["rdLife"].get<double>();
  cdAttack = r["cdAttack"].get<double>();
  cdDefense = r["cdDefense"].get<double>();
  nRow = r["nRow"].get<int>();
  nCol = r["nCol"].get<int>();
  if (auto it = r.find("_nextCDLife"); it != r.end()) {
    _nextCDLife = it->get<double>();
  } else {
    _nextCDLife.reset();
  }
  // The bar shows only on a living soldier: before the recorded state is set.
  if (r["__isLifeShow"].get<bool>()) {
    switchLifeShow(true);
    _updateLifeShow();
  }
  state = r["state"].get<int>();
}
