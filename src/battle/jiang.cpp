#include "battle/jiang.h"

#include <algorithm>
#include <cmath>

#include "battle/army.h"
#include "battle/skill_engine.h"
#include "common/logger.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "engine/action.h"
#include "engine/sprite.h"
#include "widgets/widget_tools.h"

using game_config::ARMY;
using game_config::BF;
using game_config::JS;

int CJiang::_nextAppID = 0;

namespace {
constexpr double kCell = 85;  // the strip cell, both sides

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
  const auto scale = _getScaleFactor();
  const double sx = scale.first, sy = scale.second;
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
  auto y = widget_tools::color("yellow");
  auto b = widget_tools::color("brown");
  spSName->setTextColor({y.r, y.g, y.b, 255});
  spSName->enableOutline({b.r, b.g, b.b, 255}, 1);
  spSName->enableShadow({0, 0, 0, 2}, {0, 0}, 1);
  if (L.TopLayer) L.TopLayer->addChild(spSName);
}

void CJiang::_initSkill() {
  skill_engine::initSkill(*this);
}

void CJiang::reinitSkill() {
  skill_engine::initSkill(*this);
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
  skill_engine::roundStart(*this, bomb);
}

bool CJiang::onUsing(const std::shared_ptr<CBomb>& bomb) {
  logger::info((config ? config->sName : std::string()) + " onUsing...");
  auto* ctx = _ctx();
  if (state != JS.Ready || _isCannotMove(true)) {
    logger::warn("I'm not ready!!!");
    if (ctx) ctx->logLine([&] { return "not ready " + logName(); });
    if (bomb) bomb->boom();
    return false;
  }
  _isFirstUsing = true;
  if (!isTactic()) {
    cdLife -= cost();
    _refreshInfo();
  }
  cdCold = 0;
  state = JS.Colding;
  _updateVisibleState();
  if (ctx)
    ctx->logLine(
        [&] { return "use " + logName() + " points " + game_config::formatNumber(cdLife); });
  auto app = skill_engine::createApplication(*this);
  app->firstUse = true;
  logger::info("app count:" + std::to_string(_myApps.size()));
  app->bomb->setBigBangBomb(bomb);
  app->bomb->reset();
  bool ok = !ctx || ctx->guarded("use of " + logName(), [&] { skill_engine::apply(*this, app); });
  if (!ok) app->bomb->boom();
  return true;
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
  // Counts come from records and catalogue values: held to what a battle can use, so the
  // counter stays a whole number however large the count given.
  constexpr double kMostRounds = 1e6;
  n = std::clamp(n, -kMostRounds, kMostRounds);
  auto rounds = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
  if (state == JS.Colding) {
    cdCold = rounds(cdCold - n);
  } else {
    if (n < 0) return;
    cdCold = rounds(coldRounds() - n + 1);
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
  _lbCurr->setColor(widget_tools::color(cdLife < cost() ? "red" : "green"));
}

// --- the presentation of a use ----------------------------------------------------------

namespace {
constexpr double kShowIn = 0.3;
constexpr double kShowPortraitScale = 1.5;
}  // namespace

void CJiang::_onEnd(const std::shared_ptr<engine::Armature>& anim,
                    std::function<void(CJiang&)> step) {
  std::weak_ptr<engine::Armature> weakAnim = anim;
  auto run = _guard([step = std::move(step)](CBing& b) { step(static_cast<CJiang&>(b)); });
  anim->setMovementCompleteCallback([weakAnim, run](const std::string&) {
    if (auto a = weakAnim.lock()) a->setMovementCompleteCallback(nullptr);
    run();
  });
}

skill_app::BingList CJiang::_showTargets(const skill_app::AppPtr& app) const {
  if (app->sourceBings) return *app->sourceBings;
  return app->destBings.value_or(skill_app::BingList{});
}

std::pair<double, double> CJiang::_calcTheCenterPos(const skill_app::BingList& targets) const {
  double left = BF.TotalWidth, bottom = BF.TotalHeight, right = 0, top = 0;
  for (const auto& t : targets) {
    if (!t || !t->spIcon) continue;
    left = std::min(left, t->getPositionX());
    right = std::max(right, t->getPositionX());
    bottom = std::min(bottom, t->getPositionY());
    top = std::max(top, t->getPositionY());
  }
  return {(left + right) / 2, (bottom + top) / 2};
}

void CJiang::_playOpeningAnimation(const skill_app::AppPtr& app) {
  auto a = army();
  auto* ctx = _ctx();
  if (!a || !a->layers || !a->layers->TopLayer || !ctx) {
    _afterOpening(app);
    return;
  }
  const double dy = a->isNPC ? BF.TopSkillY : BF.BottomSkillY;
  const auto& top = a->layers->TopLayer;
  auto pt = [](double x, double y) {
    return engine::Vec2(static_cast<float>(x), static_cast<float>(y));
  };
  auto portrait = engine::Sprite::create(jdata->getBigFile());
  const double w = portrait->getContentSize().width;
  // The big portrait rests at the anchor + 10 at 1.5 times its size: a wide one would cross
  // the screen's right edge there, so the whole show moves left by what would be off it.
  const double anchorX = a->isNPC ? BF.TopSkillX : BF.BottomSkillX;
  const double dx = anchorX - std::max(0.0, anchorX + 10 + w * kShowPortraitScale / 2 -
                                                static_cast<double>(BF.TotalWidth));
  auto back = jdata->createShowBackArmatureNode();
  if (back) {
    back->setPosition(pt(dx, dy));
    back->setOpacity(0);
    top->addChild(back);
    back->play(std::string(res_config::JBack.In), engine::Armature::kLoopOnce);
    back->runAction(engine::FadeIn::create(ARMY.tJShowIn));
  }
  portrait->setScale(static_cast<float>(kShowPortraitScale));
  portrait->setPosition(pt(BF.TotalWidth + w, dy));
  top->addChild(portrait);
  portrait->runAction(engine::Sequence::create(
      {engine::EaseIn::create(engine::MoveTo::create(kShowIn, pt(dx + 10, dy)), 6),
       engine::MoveBy::create(ARMY.tJShow, pt(-20, 0)),
       engine::EaseOut::create(engine::MoveTo::create(ARMY.tJShowOut, pt(-w - 10, dy)), 6)}));
  auto name = engine::Sprite::create(jdata->getSkillNameFile());
  const double dnx = dx - 150, dny = dy - 130;
  name->setPosition(pt(-name->getContentSize().width, dny));
  top->addChild(name);
  name->runAction(engine::Sequence::create(
      {engine::EaseIn::create(engine::MoveTo::create(kShowIn, pt(dnx - 10, dny)), 6),
       engine::MoveBy::create(ARMY.tJShow, pt(20, 0)),
       engine::EaseOut::create(engine::MoveTo::create(ARMY.tJShowOut, pt(BF.TotalWidth + w, dny)),
                               6)}));
  std::weak_ptr<engine::Armature> weakBack = back;
  ctx->after(kShowIn + ARMY.tJShow, [weakBack] {
    auto b = weakBack.lock();
    if (!b) return;
    b->setMovementCompleteCallback([weakBack](const std::string&) {
      if (auto x = weakBack.lock()) x->removeFromParent();
    });
    b->play(std::string(res_config::JBack.Out), engine::Armature::kLoopOnce);
  });
  scene_tools::playEffect(res_config::RES["MusicJShow"]);
  std::weak_ptr<engine::Node> weakPortrait = portrait, weakName = name;
  ctx->after(kShowIn + ARMY.tJShow + ARMY.tJShowOut,
             _guard([app, weakPortrait, weakName](CBing& b) {
               if (auto p = weakPortrait.lock()) p->removeFromParent();
               if (auto n = weakName.lock()) n->removeFromParent();
               static_cast<CJiang&>(b)._afterOpening(app);
             }));
}

void CJiang::_afterOpening(const skill_app::AppPtr& app) {
  if (!app->destBings || app->destBings->empty()) {
    // No targets: the use is over without effects; the application is applied again later.
    app->bomb->boom();
    return;
  }
  _playSkillShowAnimation(app);
}

void CJiang::_playSkillShowAnimation(const skill_app::AppPtr& app) {
  auto anim = jdata->createSkillArmatureNode();
  if (anim && anim->hasMovement(std::string(res_config::JSS.ShowWhole))) {
    _playShowWhole(app, anim);
  } else if (anim && anim->hasMovement(std::string(res_config::JSS.ShowEach))) {
    _playShowEach(app);
  } else {
    // A catalogue fault: the use still completes, with its effects but without a show.
    logger::error("the skill animation " + jdata->getSkillArmatureNode() + " of " + logName() +
                  " has neither " + std::string(res_config::JSS.ShowWhole) + " nor " +
                  std::string(res_config::JSS.ShowEach) + "; its effects apply without the show");
    skill_engine::doApplyEffects(*this, app);
  }
}

void CJiang::_playShowWhole(const skill_app::AppPtr& app,
                            const std::shared_ptr<engine::Armature>& anim) {
  auto a = army();
  auto [x, y] = _calcTheCenterPos(_showTargets(app));
  anim->setPosition(static_cast<float>(x), static_cast<float>(y));
  if (a && a->layers && a->layers->SkillContainer) a->layers->SkillContainer->addChild(anim);
  std::weak_ptr<engine::Armature> weakAnim = anim;
  _onEnd(anim, [app, weakAnim](CJiang& j) {
    bool taken = j._playSomethingWithShow2(app);
    auto anim = weakAnim.lock();
    auto finish = [app, taken, weakAnim](CJiang& g) {
      if (!taken) skill_engine::doApplyEffects(g, app);
      if (auto x = weakAnim.lock()) x->removeFromParent();
    };
    if (anim && anim->hasMovement(std::string(res_config::JSS.ShowNext))) {
      j._onEnd(anim, finish);
      anim->play(std::string(res_config::JSS.ShowNext), engine::Armature::kLoopOnce);
    } else {
      finish(j);
    }
  });
  anim->play(std::string(res_config::JSS.ShowWhole), engine::Armature::kLoopOnce);
}

void CJiang::_playOnEach(const skill_app::BingList& targets, const engine::NodePtr& container,
                         const std::function<std::shared_ptr<engine::Armature>()>& make,
                         const std::string& movement, std::function<void(CJiang&)> then) {
  std::vector<std::shared_ptr<engine::Armature>> made;
  for (const auto& t : targets) {
    if (!t || !t->spIcon) continue;
    auto anim = make();
    if (!anim) continue;
    anim->setPosition(t->spIcon->getPosition());
    if (container) container->addChild(anim);
    made.push_back(anim);
  }
  if (made.empty()) {
    then(*this);
    return;
  }
  std::vector<std::weak_ptr<engine::Armature>> weak(made.begin(), made.end());
  _onEnd(made.back(), [weak, then](CJiang& j) {
    for (const auto& w : weak) {
      if (auto a = w.lock()) a->removeFromParent();
    }
    then(j);
  });
  for (const auto& anim : made) anim->play(movement, engine::Armature::kLoopOnce);
}

void CJiang::_playShowEach(const skill_app::AppPtr& app) {
  auto a = army();
  auto container = a && a->layers ? a->layers->SkillContainer : nullptr;
  auto targets = _showTargets(app);
  // Each target's animation plays "Show3"; the last one made decides when the step ends.
  std::vector<std::shared_ptr<engine::Armature>> made;
  for (const auto& t : targets) {
    if (!t || !t->spIcon) continue;
    auto anim = jdata->createSkillArmatureNode();
    anim->setPosition(t->spIcon->getPosition());
    if (container) container->addChild(anim);
    made.push_back(anim);
  }
  std::vector<std::weak_ptr<engine::Armature>> weak(made.begin(), made.end());
  auto removeAll = [weak] {
    for (const auto& w : weak) {
      if (auto x = w.lock()) x->removeFromParent();
    }
  };
  auto second = [app, weak, removeAll](CJiang& j) {
    bool taken = j._playSomethingWithShow2(app);
    auto last = weak.empty() ? nullptr : weak.back().lock();
    if (last && last->hasMovement(std::string(res_config::JSS.ShowNext))) {
      j._onEnd(last, [app, taken, removeAll](CJiang& g) {
        if (!taken) skill_engine::doApplyEffects(g, app);
        removeAll();
      });
      for (const auto& w : weak) {
        if (auto x = w.lock())
          x->play(std::string(res_config::JSS.ShowNext), engine::Armature::kLoopOnce);
      }
      return;
    }
    if (!taken) skill_engine::doApplyEffects(j, app);
    removeAll();
  };
  if (made.empty()) {
    second(*this);
    return;
  }
  _onEnd(made.back(), second);
  for (const auto& anim : made)
    anim->play(std::string(res_config::JSS.ShowEach), engine::Armature::kLoopOnce);
}

bool CJiang::_playSomethingWithShow2(const skill_app::AppPtr& app) {
  bool taken = false;
  const bool marks = config && !config->sJBS.empty();
  if (app->sourceBings) {
    auto sources = *app->sourceBings;
    auto targets = app->destBings.value_or(skill_app::BingList{});
    app->sourceBings.reset();
    if (marks) taken = true;
    if (marks && sources.empty()) _playJBSAnimation(app);
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const auto& src = sources[i];
      if (marks && i + 1 == sources.size()) {
        std::weak_ptr<CJiang> weak = std::static_pointer_cast<CJiang>(shared_from_this());
        src->onRunAttackFinish = [weak, app] {
          auto j = weak.lock();
          if (j && j->_live()) j->_playJBSAnimation(app);
        };
      }
      src->runAttack(i < targets.size() ? targets[i] : nullptr);
    }
  } else if (marks) {
    taken = true;
    _playJBSAnimation(app);
  }
  if (auto sound = jdata->getShowAEFile()) {
    logger::info("aeShow=" + *sound);
    scene_tools::playEffect(*sound);
  }
  auto a = army();
  if (app->handlers().lifeFilter && a && a->layers && a->layers->Container) {
    scene_tools::shake(a->layers->Container, 0.5);
  }
  return taken;
}

void CJiang::_playJBSAnimation(const skill_app::AppPtr& app) {
  auto a = army();
  auto container = a && a->layers ? a->layers->JBSContainer : nullptr;
  auto card = jdata;
  _playOnEach(
      app->destBings.value_or(skill_app::BingList{}), container,
      [card] { return card->createJBSNode(); }, config ? config->sJBS : "",
      [app](CJiang& j) { skill_engine::doApplyEffects(j, app); });
}

void CJiang::_playSkillFinishAnimation(const skill_app::AppPtr& app) {
  auto a = army();
  auto container = a && a->layers ? a->layers->SkillContainer : nullptr;
  auto anim = jdata->createSkillArmatureNode();
  auto targets = app->destBings.value_or(skill_app::BingList{});
  auto remove = [app](CJiang& j) { skill_engine::removeApply(j, app); };
  if (anim && anim->hasMovement(std::string(res_config::JSS.ShowWholeEnd))) {
    auto [x, y] = _calcTheCenterPos(targets);
    anim->setPosition(static_cast<float>(x), static_cast<float>(y));
    if (container) container->addChild(anim);
    std::weak_ptr<engine::Armature> weakAnim = anim;
    _onEnd(anim, [weakAnim, remove](CJiang& j) {
      if (auto x = weakAnim.lock()) x->removeFromParent();
      remove(j);
    });
    anim->play(std::string(res_config::JSS.ShowWholeEnd), engine::Armature::kLoopOnce);
  } else if (anim && anim->hasMovement(std::string(res_config::JSS.ShowEachEnd))) {
    auto card = jdata;
    _playOnEach(
        targets, container, [card] { return card->createSkillArmatureNode(); },
        std::string(res_config::JSS.ShowEachEnd), remove);
  } else {
    remove(*this);
  }
  if (auto sound = jdata->getFinishAEFile()) {
    logger::info("aeFinish=" + *sound);
    scene_tools::playEffect(*sound);
  }
}

// --- snapshot ---------------------------------------------------------------------------

namespace {

// Targets as a record holds them: soldiers of the grid by their cells (a flat list of row,
// column pairs), generals by their places (0 the helper, 1 to 4 the slots, 5 the tactic card).
// A soldier that has left the grid carries nothing any more: its cell, which another soldier
// holds now, is not written.
struct RecordedTargets {
  common_tools::Json cells = common_tools::Json::array();
  common_tools::Json places = common_tools::Json::array();
  bool empty() const { return cells.empty() && places.empty(); }
};

RecordedTargets recordedTargets(const skill_app::BingList& list) {
  RecordedTargets out;
  for (const auto& b : list) {
    if (b->isJiang()) {
      out.places.push_back(static_cast<const CJiang&>(*b).nIndex);
      continue;
    }
    auto a = b->army();
    if (!a || a->bingAt(b->nRow, b->nCol) != b) continue;
    out.cells.push_back(b->nRow);
    out.cells.push_back(b->nCol);
  }
  return out;
}

skill_app::BingList targetsOn(const std::shared_ptr<CArmy>& grid, const common_tools::Json& cells,
                              const common_tools::Json* places) {
  skill_app::BingList out;
  if (!grid) return out;
  for (std::size_t i = 0; i + 1 < cells.size(); i += 2) {
    if (auto b = grid->bingAt(cells[i].get<int>(), cells[i + 1].get<int>())) out.push_back(b);
  }
  if (!places) return out;
  for (const auto& p : *places) {
    for (const auto& j : grid->_allJiangs) {
      if (j && j->nIndex == p.get<int>()) out.push_back(j);
    }
  }
  return out;
}

const common_tools::Json* member(const common_tools::Json& r, const char* name) {
  auto it = r.find(name);
  return it == r.end() ? nullptr : &*it;
}

}  // namespace

void CJiang::saveTo(common_tools::Json& r) const {
  r["state"] = state;
  r["cdLife"] = cdLife;
  r["cdCold"] = cdCold;
  if (_CApp && _CApp->destBings) {
    auto targets = recordedTargets(*_CApp->destBings);
    if (!targets.empty()) {
      r["_CApp_destBings"] = std::move(targets.cells);
      if (!targets.places.empty()) r["_CApp_destJiangs"] = std::move(targets.places);
    }
  }
  if (_CApp) r["_CApp_cdLast"] = _CApp->cdLast;
  auto apps = common_tools::Json::array();
  for (const auto& app : _myApps) {
    if (app->removed || !app->destBings) continue;
    auto targets = recordedTargets(*app->destBings);
    if (targets.empty()) continue;
    common_tools::Json rec = {{"destBings", std::move(targets.cells)}, {"cdLast", app->cdLast}};
    if (!targets.places.empty()) rec["destJiangs"] = std::move(targets.places);
    apps.push_back(std::move(rec));
  }
  r["_myApps"] = std::move(apps);
}

void CJiang::restoreFrom(const common_tools::Json& r) {
  state = r["state"].get<int>();
  cdLife = r["cdLife"].get<double>();
  cdCold = r["cdCold"].get<int>();
  auto own = army();
  auto grid = config && config->bIs2Self ? own : (own ? own->enemyArmy() : nullptr);
  // The applications before the restore leave whatever carriers they still have.
  auto detach = [](const skill_app::AppPtr& app) {
    if (!app || !app->destBings) return;
    for (const auto& b : skill_app::BingList(*app->destBings)) b->removeJApp(app);
    app->destBings.reset();
    app->removed = true;
  };
  detach(_CApp);
  _CApp = nullptr;
  if (auto it = r.find("_CApp_destBings"); it != r.end() && _CApplication) {
    _CApp = std::make_shared<skill_app::CSkillApp>(_CApplication);
    _CApp->bomb = CBomb::newInstance();
    auto targets = targetsOn(grid, *it, member(r, "_CApp_destJiangs"));
    for (const auto& b : targets) b->attachJApp(_CApp);
    _CApp->destBings = targets;
    if (auto last = r.find("_CApp_cdLast"); last != r.end()) _CApp->cdLast = last->get<int>();
  }
  for (const auto& app : _myApps) detach(app);
  _myApps.clear();
  if (auto it = r.find("_myApps"); it != r.end() && _CApplication) {
    for (const auto& rec : *it) {
      auto app = skill_engine::createApplication(*this);
      auto targets = targetsOn(grid, rec["destBings"], member(rec, "destJiangs"));
      for (const auto& b : targets) b->attachJApp(app);
      app->destBings = targets;
      app->cdLast = rec["cdLast"].get<int>();
    }
  }
  _updateVisibleState();
  _refreshInfo();
}
