#include "battle/jiang.h"

#include <cmath>

#include "battle/army.h"
#include "common/logger.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "engine/action.h"
#include "engine/sprite.h"

using game_config::BF;
using game_config::JS;

int CJiang::_nextAppID = 0;

namespace {
constexpr double kCell = 85;  // the strip cell, both sides

engine::Color3B color(const char* key) {
  auto c = res_config::COLOR[key];
  return {c.r, c.g, c.b};
}
}  // namespace

std::shared_ptr<CJiang> CJiang::newInstance2(const std::shared_ptr<CArmy>& army,
                                             game_config::JiangPtr data) {
  auto j = std::make_shared<CJiang>();
  j->_init(army, std::move(data));
  return j;
}

std::shared_ptr<CBingFa> CBingFa::newInstance2(const std::shared_ptr<CArmy>& army,
                                               game_config::JiangPtr data) {
  auto j = std::make_shared<CBingFa>();
  j->_init(army, std::move(data));
  return j;
}

void CJiang::_init(const std::shared_ptr<CArmy>& army, game_config::JiangPtr data) {
  myArmy = army;
  jdata = std::move(data);
  config = jdata->config;
  oType = config ? config->oBType : 0;
  cdCold = 0;
  if (isTactic()) {
    cdLife = cost();
    state = JS.Ready;
  } else {
    cdLife = 0;
    state = JS.Waiting;
  }
  if (army->layers) _createIcon();
  _updateVisibleState();
  _initSkill();
  _initBombs();
}

std::pair<double, double> CJiang::_getScaleFactor() {
  auto a = army();
  if (!a || (a->dir != "u" && a->dir != "d")) return {1, 1};
  return {kCell / res_config::RESSIZE.OriginalJiangWidth,
          kCell / res_config::RESSIZE.OriginalJiangHeight};
}

void CJiang::_createIcon() {
  _createCardNodes(jdata->getBattleBackFrameName(), true);
}

void CBingFa::_createIcon() {
  // A tactic card shows no kind flag and no skill-point bar.
  _createCardNodes(jdata->getBingFaBackFrameName(), false);
}

void CJiang::_createCardNodes(const std::string& backFrame, bool flagAndBar) {
  auto a = army();
  const auto& L = *a->layers;
  auto [sx, sy] = _getScaleFactor();
  auto scaled = [&](const engine::NodePtr& n, const engine::NodePtr& parent) {
    n->setScale(static_cast<float>(sx), static_cast<float>(sy));
    if (parent) parent->addChild(n);
    return n;
  };
  spBack = scaled(engine::Sprite::createWithSpriteFrameName(backFrame), L.JiangBackBatch);
  spIcon = scaled(engine::Sprite::create(jdata->getBattleIconFile()), L.JiangContainer);
  if (flagAndBar) {
    spFlag = scaled(engine::Sprite::createWithSpriteFrameName(jdata->getBattleFlagFrameName()),
                    L.JiangFlagBatch);
  }
  auto cd = res_config::ARMATURE["JSkillCD"];
  armColdNumber = scene_tools::createArmatureNode({cd.Path, cd.Node});
  if (armColdNumber) scaled(armColdNumber, L.JiangCDNBatch);
  if (flagAndBar) {
    prgLife = scene_tools::createProgressBarByFile(
        spIcon, res_config::RES["JiangLifeBG"], res_config::RES["JiangLifeFT"],
        static_cast<float>(kCell / 2 + BF.JiangLifeOffsetX),
        static_cast<float>(kCell / 2 + BF.JiangLifeOffsetY));
  }
  spSName = engine::Label::createWithTTF(config ? config->sName : "", res_config::FONT["DH"], 20);
  auto y = color("yellow");
  auto b = color("brown");
  spSName->setTextColor({y.r, y.g, y.b, 255});
  spSName->enableOutline({b.r, b.g, b.b, 255}, 1);
  spSName->enableShadow({0, 0, 0, 2}, {0, 0}, 1);
  if (L.TopLayer) L.TopLayer->addChild(spSName);
}

void CJiang::_initSkill() {
  _myApps.clear();
  auto cls = std::make_shared<skill_app::CSkillClass>();
  cls->nID = _nextAppID++;
  if (auto a = army()) cls->jBing = a->createJBing(*this);
  cls->myJiang = std::static_pointer_cast<CJiang>(shared_from_this());
  cls->sBSAT = config ? config->sBSAT : "";
  _CApplication = cls;
}

void CJiang::_initBombs() {
  _bmbRoundStart = CBomb::newInstance();
  _bmbRoundStart->name = "bmbRoundStart";
}

// --- placement --------------------------------------------------------------------------

void CJiang::setPosition(double x, double y) {
  auto fx = static_cast<float>(x), fy = static_cast<float>(y);
  if (spBack) spBack->setPosition(fx, fy);
  if (spIcon) spIcon->setPosition(fx, fy);
  if (spFlag) {
    spFlag->setPosition(static_cast<float>(x + BF.JiangFlagOffsetX),
                        static_cast<float>(y + BF.JiangFlagOffsetY));
  }
  auto a = army();
  if (spSName) {
    bool npc = a && a->isNPC;
    spSName->setPosition(
        fx, static_cast<float>(npc ? y + BF.TopJiangNameOffsetY : y - BF.BottomJiangNameOffsetY));
  }
  if (armColdNumber) armColdNumber->setPosition(fx, fy);
  if (_ptcFire) _ptcFire->setPosition(fx, fy);
}

void CBingFa::setPosition(double x, double y) {
  CJiang::setPosition(x, y);
  auto fx = static_cast<float>(x), fy = static_cast<float>(y - BF.BingFaOffsetY);
  if (spBack) spBack->setPosition(fx, fy);
  if (spIcon) spIcon->setPosition(fx, fy);
  if (armColdNumber) armColdNumber->setPosition(fx, fy);
}

double CJiang::getPositionX() const {
  return spIcon ? spIcon->getPositionX() : 0;
}

double CJiang::getPositionY() const {
  return spIcon ? spIcon->getPositionY() : 0;
}

std::string CJiang::logName() const {
  auto a = army();
  return (a ? a->dir : std::string("?")) + "#" + std::to_string(nIndex);
}

void CJiang::_callback(Callback CBing::*field) {
  Callback f = this->*field;
  if (!f) return;
  auto keep = shared_from_this();
  f();
  this->*field = nullptr;
}

// --- points and cooldown ----------------------------------------------------------------

bool CJiang::canUse() const {
  return state == JS.Ready;
}

void CJiang::onRoundStart(const std::shared_ptr<CBomb>& bomb) {
  logger::info((config ? config->sName : std::string()) + " onRoundStart...");
  _isFirstUsing = false;
  if (state == JS.Colding) {
    cdCold += 1;
    if (cdCold > coldRounds()) state = cdLife >= cost() ? JS.Ready : JS.Waiting;
  }
  _updateVisibleState();
  _bmbRoundStart->setBigBangBomb(bomb);
  _bmbRoundStart->reset();
  _bmbRoundStart->setBoomCount(0);
  _bmbRoundStart->testBigBang();
}

std::optional<double> CJiang::addLife(double n) {
  if (std::isnan(n)) return std::nullopt;
  double change = n;
  cdLife += n;
  if (cdLife < 0) {
    change = n - cdLife;
    cdLife = 0;
  }
  if (state != JS.Colding) state = cdLife < cost() ? JS.Waiting : JS.Ready;
  _updateVisibleState();
  _refreshInfo();
  if (auto* ctx = _ctx()) {
    ctx->logLine([&] {
      return "points " + logName() + " " + (change > 0 ? "+" : "") +
             game_config::formatNumber(change) + " = " + game_config::formatNumber(cdLife);
    });
  }
  return change;
}

void CJiang::addCold(double n) {
  if (std::isnan(n)) return;
  if (state == JS.Colding) {
    cdCold = static_cast<int>(cdCold - n);
  } else {
    if (n < 0) return;
    cdCold = static_cast<int>(coldRounds() - n + 1);
  }
  if (cdCold <= coldRounds()) {
    state = JS.Colding;
  } else {
    state = cdLife >= cost() ? JS.Ready : JS.Waiting;
  }
  _updateVisibleState();
}

void CJiang::makeReady() {
  if (state == JS.Ready) return;
  if (state == JS.Colding) addCold(cdCold - coldRounds() - 1);
  if (state == JS.Waiting) addLife(cost() - cdLife);
}

// --- display ----------------------------------------------------------------------------

void CJiang::_updateVisibleState() {
  if (prgLife) {
    double c = cost();
    prgLife->setPercentage(static_cast<float>(c > 0 ? cdLife / c * 100 : 100));
  }
  if (state == JS.Waiting) {
    _turnToMaskState(MS_Waiting, 0);
    _showFire(false);
  } else if (state == JS.Colding) {
    _turnToMaskState(MS_Colding, shownCooldown());
    _showFire(false);
  } else if (state == JS.Ready) {
    _turnToMaskState(MS_Ready, 0);
    _showFire(true);
  }
}

void CJiang::_turnToMaskState(int mask, int number) {
  if (mask == _currMaskState && (mask != MS_Colding || number == _currMaskColdNumber)) return;
  if (mask != _currMaskState) {
    engine::Color3B tint = mask == MS_Ready     ? engine::Color3B{255, 255, 255}
                           : mask == MS_Waiting ? engine::Color3B{128, 128, 128}
                                                : engine::Color3B{0, 128, 255};
    for (const auto& n : {spBack, spIcon, spFlag}) {
      if (!n) continue;
      n->stopAllActions();
      n->runAction(engine::TintTo::create(0.5, tint.r, tint.g, tint.b));
    }
  }
  if (armColdNumber) {
    if (mask == MS_Colding) {
      armColdNumber->setVisible(true);
      armColdNumber->play(std::to_string(number), engine::Armature::kLoopOnce);
    } else if (cdLife >= cost()) {
      armColdNumber->setVisible(true);
      armColdNumber->play("0", engine::Armature::kLoopOnce);
    } else {
      armColdNumber->setVisible(false);
    }
  }
  _currMaskState = mask;
  _currMaskColdNumber = number;
}

void CJiang::_showFire(bool on) {
  auto a = army();
  if (on) {
    if (!_ptcFire && spIcon && a && a->layers && a->layers->JiangFireContainer) {
      _ptcFire = engine::ParticleSystem::createFire();
      _ptcFire->setLife(0.8f);
      _ptcFire->setLifeVar(0.1f);
      _ptcFire->setPosition(spIcon->getPosition());
      a->layers->JiangFireContainer->addChild(_ptcFire);
    } else if (_ptcFire && !_ptcFire->isVisible()) {
      _ptcFire->resetSystem();
      _ptcFire->setVisible(true);
    }
  } else if (_ptcFire && _ptcFire->isVisible()) {
    _ptcFire->stopSystem();
    _ptcFire->setVisible(false);
  }
}

void CJiang::prepare() {
  if (!spIcon) return;
  if (!_orgScale) _orgScale = std::make_pair(spIcon->getScaleX(), spIcon->getScaleY());
  spIcon->setScale(_orgScale->first * 1.2f, _orgScale->second * 1.2f);
}

void CJiang::unprepare() {
  if (spIcon && _orgScale) spIcon->setScale(_orgScale->first, _orgScale->second);
}

void CJiang::setVisible(bool visible) {
  if (spIcon) spIcon->setVisible(visible);
}

void CJiang::changeLife(double, Callback callback) {
  _verbose("a life change on a general does nothing");
  if (callback) callback();
}

void CJiang::_refreshInfo() {
  showInfo();
}

void CJiang::showInfo(const engine::NodePtr& panel) {
  engine::NodePtr p = panel ? panel : _infoCont.lock();
  if (!p || !p->isVisible()) return;
  const double f = BF.DetailFontSize;
  const std::string fontFile(BF.DetailFont);
  double x = getPositionX(), y = getPositionY();
  if (!_lbCurr || _infoCont.lock() != p) {
    _infoCont = p;
    _lbCurr = engine::Label::createWithBMFont(fontFile, "", static_cast<float>(f));
    _lbCurr->setPosition(static_cast<float>(x), static_cast<float>(y));
    p->addChild(_lbCurr);
    auto total = engine::Label::createWithBMFont(
        fontFile, " / " + game_config::formatNumber(cost()), static_cast<float>(f));
    total->setPosition(static_cast<float>(x + 0.5 * f), static_cast<float>(y));
    p->addChild(total);
    auto hidden = jBing();
    auto a = army();
    if (hidden && a) {
      auto figure = hidden->data->createArmatureNode();
      figure->setScale(0.7f);
      figure->setPosition(static_cast<float>(x),
                          static_cast<float>(a->isNPC ? y - 0.6 * kCell : y + 0.6 * kCell));
      p->addChild(figure);
    }
  }
  std::string text = game_config::formatNumber(cdLife);
  std::size_t n = text.size();
  double shift = n <= 1 ? 0.5 : n == 2 ? 0.6 : n == 3 ? 0.8 : 1.0;
  _lbCurr->setString(text);
  _lbCurr->setPositionX(static_cast<float>(x - shift * f));
  _lbCurr->setColor(color(cdLife < cost() ? "red" : "green"));
}
