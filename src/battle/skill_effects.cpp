/*
 * Turns a card's two values into the behaviour of a skill: builders store closures in the handler
 * slots of a skill class, and catalogue() pairs them with their effect codes. A builder reads X
 * and Y once, while its closures run later, at each question, and read targets, round count and
 * the hidden soldier from the application at that moment. Number and yes/no slots simply return an
 * answer; action slots get a latch and tell the engine through it that they are done. Combined
 * builders run two others on the same class, which works because the two parts fill different
 * slots.
 */
#include "battle/skill_effects.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "battle/army.h"
#include "battle/jiang.h"

namespace skill_effects {

namespace {

using skill_app::BingList;
using skill_app::BingPtr;
using skill_app::BombPtr;
using skill_app::CSkillApp;
using skill_app::CSkillClass;
using skill_app::Handlers;

using Builder = skill_engine::Builder;
using Form = bool (*)(battle_random::CRandomStream&, double);

// Zero is a number too, so a builder given 0 still fills its slot; only a value without a number
// gives nullopt and lets the caller stop or take its default.
std::optional<double> num(const StarValue& v) {
  return v.isNumber() ? std::optional<double>(v.number()) : std::nullopt;
}

// The class holds its general weakly, so the path general, army, context is walked at each roll. A
// broken link throws instead of giving a default, because a chance decided without a draw would
// shift the later draws of the stream.
battle_random::CRandomStream& rulesOf(const CSkillApp& app) {
  auto j = app.cls->myJiang.lock();
  auto a = j ? j->army() : nullptr;
  if (!a || !a->context()) throw std::logic_error("a skill's chance was asked outside a battle");
  return a->context()->rules();
}

// The hidden soldier's numbers: 0 when the general fields none.
double hAttack(const CSkillApp& app) {
  // Read at each question and not stored when the skill is built, so a later change of cdAttack
  // shows in the next answer.
  return app.cls->jBing ? app.cls->jBing->cdAttack : 0;
}
double hLife(const CSkillApp& app) {
  // Takes rdLife, the field healTo uses as a ceiling, and not the current cdLife, so wounds of the
  // hidden soldier do not lower the answer.
  return app.cls->jBing ? app.cls->jBing->rdLife : 0;
}

BingList targetsOf(const CSkillApp& app) {
  // Hands out a copy, so a caller can walk it while the application's own list changes. An absent
  // list and an empty one look the same here.
  return app.destBings.value_or(BingList{});
}
// The list comes by value, so the reversal does not touch the caller's order.
BingList fromLast(BingList list) {
  std::reverse(list.begin(), list.end());
  return list;
}

// A chance that holds always (no form) or by its form at p, rolled at every question.
struct Chance {
  Form form = nullptr;
  double p = 0;
  // Without a form the test stops before rulesOf, so nothing is drawn and no battle is needed. A
  // form at p 100 may hold just as surely but still uses up a draw, so the two cannot be swapped
  // without changing later rolls.
  bool holds(const CSkillApp& app) const { return !form || form(rulesOf(app), p); }
};
// The chance a second value gives: always when it is absent.
Chance chanceOf(const StarValue& y, Form form) {
  // An absent y gives the formless Chance, which makes no draw; a given y of 100 rolls at every
  // question.
  if (y.isNull()) return {};
  return {form, y.number()};
}

using Amount = std::function<double(const CSkillApp&, const CBing&)>;
using NumberSlot = std::function<double(CSkillApp&, CBing&)> Handlers::*;

// The roll comes first and is made anew for each unit asked, so two targets of one skill can get
// different answers. A failed roll answers 0 without working out the amount. Filling a slot
// replaces whatever it held before.
void fillNumber(CSkillClass& s, NumberSlot slot, Amount amount, Chance chance = {}) {
  s.handlers.*slot = [amount = std::move(amount), chance](CSkillApp& app, CBing& unit) {
    return chance.holds(app) ? amount(app, unit) : 0.0;
  };
}

// The roll itself is the answer; the unit asked about plays no part in it.
void fillYesNo(CSkillClass& s, std::function<bool(CSkillApp&, CBing&)> Handlers::*slot,
               Chance chance) {
  s.handlers.*slot = [chance](CSkillApp& app, CBing&) { return chance.holds(app); };
}

// The answer is a change of life and not a new life value: negative takes life, positive gives it.
// The engine rounds it up before use, so 7.5 becomes 8 and -7.5 becomes -7.
void fillLife(CSkillClass& s, std::function<double(CSkillApp&, CBing&)> answer) {
  s.handlers.lifeFilter = std::move(answer);
}

// Whether a delayed effect is due: the application still has targets and its round count
// is a multiple of x.
bool delayDue(const CSkillApp& app, double x) {
  // An x of 0 is never due. With x 3 the effect is due at round counts 3, 6 and 9, and also at 0,
  // since fmod(0, 3) is 0. A true answer also promises callers a first target, so they may use
  // front().
  if (targetsOf(app).empty() || x == 0) return false;
  return std::fmod(static_cast<double>(app.cdLast), x) == 0;
}

// Boom `latch` once every one of `n` reports has come; at once for none.
std::function<void()> reportsTo(const BombPtr& latch, std::size_t n) {
  // The counter is shared by all copies of the returned function, so each change can be given its
  // own copy and they still count together.
  auto left = std::make_shared<std::size_t>(n);
  if (n == 0) latch->boom();
  return [left, latch] {
    // Reports beyond the last are ignored, so the latch is not boomed a second time.
    if (*left > 0 && --*left == 0) latch->boom();
  };
}

// --- soldier filters and passive effects (1_x) ------------------------------------------

void SLifeFilterDRL(CJiang&, CSkillClass& s, const StarValue& x, const StarValue& y) {
  // X is a share of the unit's own rdLife: with X -0.25 a unit of 400 gets the answer -100, at
  // whatever life it stands now. The optional y is the chance, rolled with form A.
  auto X = num(x);
  if (!X) return;
  fillNumber(
      s, &Handlers::lifeFilter, [X = *X](const CSkillApp&, const CBing& t) { return t.rdLife * X; },
      chanceOf(y, chanceA));
}

// Here y is not read, so the slot answers X without any roll.
void SLifeFilterFIX(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  auto X = num(x);
  if (!X) return;
  fillNumber(s, &Handlers::lifeFilter, [X = *X](const CSkillApp&, const CBing&) { return X; });
}

// With X 0.2 a unit whose cdAttack is 150 gets the answer 30, which is the share alone and not
// 180.
void SAttackFilterDRA(CJiang&, CSkillClass& s, const StarValue& x, const StarValue& y) {
  auto X = num(x);
  if (!X) return;
  fillNumber(
      s, &Handlers::attackFilter,
      [X = *X](const CSkillApp&, const CBing& c) { return c.cdAttack * X; }, chanceOf(y, chanceA));
}

void SAttackFilterFIX(CJiang&, CSkillClass& s, const StarValue& x, const StarValue& y) {
  auto X = num(x);
  if (!X) return;
  fillNumber(
      s, &Handlers::attackFilter, [X = *X](const CSkillApp&, const CBing&) { return X; },
      chanceOf(y, chanceA));
}

// Takes its share from the cdDefense of the unit asked, so the answer differs from unit to unit,
// while the fixed form below gives X to each.
void SDefenseFilterDRD(CJiang&, CSkillClass& s, const StarValue& x, const StarValue& y) {
  auto X = num(x);
  if (!X) return;
  fillNumber(
      s, &Handlers::defenseFilter,
      [X = *X](const CSkillApp&, const CBing& c) { return c.cdDefense * X; }, chanceOf(y, chanceA));
}

void SDefenseFilterFIX(CJiang&, CSkillClass& s, const StarValue& x, const StarValue& y) {
  auto X = num(x);
  if (!X) return;
  // This chance uses form B, where the rated forms of defence use A. At y 30 it holds for draws 0
  // to 30, which is 31 of 101 values, against 30 of 100 with A.
  fillNumber(
      s, &Handlers::defenseFilter, [X = *X](const CSkillApp&, const CBing&) { return X; },
      chanceOf(y, chanceB));
}

// The defence answer is a share of the unit's own attack, and y is not read, so no roll is made.
void SDefenseFilterDRA(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  auto X = num(x);
  if (!X) return;
  fillNumber(s, &Handlers::defenseFilter,
             [X = *X](const CSkillApp&, const CBing& c) { return c.cdAttack * X; });
}

void SLockAttack(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  // Without a number p is 100, and form B then holds on any draw from 0 to 100. The draw is still
  // made at every question and moves the rules stream on.
  fillYesNo(s, &Handlers::isCannotMove, {chanceB, num(x).value_or(100)});
}

void SLockFocus(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  // Form C compares with less-than, so at the default p of 100 it holds for draws 0 to 99 but not
  // for 100. Replacing it by B would change the odds.
  fillYesNo(s, &Handlers::isLoseFocus, {chanceC, x.isNull() ? 100 : x.number()});
}

void SAvoidAttack(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  fillYesNo(s, &Handlers::isAvoidAttack, {chanceC, x.isNull() ? 100 : x.number()});
}

void STransBingAttackSRA(CJiang&, CSkillClass& s, const StarValue& x, const StarValue& y) {
  auto X = num(x);
  if (!X) return;
  // The unit type is fixed when the skill is built; a fraction is cut off toward zero, so 12.9
  // becomes 12.
  const int kind = static_cast<int>(*X);
  s.handlers.doAction = [kind](CSkillApp& app, const BombPtr& latch) {
    for (const auto& t : targetsOf(app)) {
      // The type is noted before disguiseTo runs, so that the undo can turn the unit back into
      // what it was at this point.
      t->_orgBID = t->oType;
      t->disguiseTo(kind);
    }
    latch->boom();
  };
  s.handlers.undoAction = [](CSkillApp& app, const BombPtr& latch) {
    for (const auto& t : targetsOf(app)) {
      // A target without a noted type was not disguised by the action or has been turned back
      // already, so it is passed over. Clearing the note below keeps a second undo from changing
      // the unit again.
      if (!t->_orgBID) continue;
      t->disguiseTo(*t->_orgBID);
      t->_orgBID.reset();
    }
    latch->boom();
  };
  // In this builder y is a factor on the hidden soldier's attack and not a chance. Without it the
  // disguise still works, only the attack slot stays unfilled.
  if (auto Y = num(y)) {
    fillNumber(s, &Handlers::attackFilter,
               [Y = *Y](const CSkillApp& app, const CBing&) { return hAttack(app) * Y; });
  }
}

using ExtraQuery = scopes::Result (CArmy::*)(const BingPtr&, double);

// The two values are handled apart: a missing x leaves out the wider focus but keeps the attack
// answer, and a missing y does the reverse. The query is a pointer to an army method, which is all
// that differs between the three builders using this.
void enlargeFocus(CSkillClass& s, const StarValue& x, const StarValue& y, ExtraQuery query) {
  if (auto X = num(x)) {
    s.handlers.focusFilter = [count = *X, query](CSkillApp&, CBing&, const BingPtr& main) {
      skill_app::Focus focus{main, {}};
      auto a = main ? main->army() : nullptr;
      // Without a main target or its army the focus goes back as it came, with no extras.
      if (!a) return focus;
      // The army of the main target is asked, not the user's. A query that finds nothing leaves
      // the extras empty.
      if (auto extras = (a.get()->*query)(main, count)) focus.extras = *extras;
      return focus;
    };
  }
  if (auto Y = num(y)) {
    // Here y scales the unit's own attack. It is no chance, so nothing is rolled.
    fillNumber(s, &Handlers::attackFilter,
               [Y = *Y](const CSkillApp&, const CBing& c) { return c.cdAttack * Y; });
  }
}

void SEnlargeFocusSround(CJiang&, CSkillClass& s, const StarValue& x, const StarValue& y) {
  enlargeFocus(s, x, y, &CArmy::getBingFromSround);
}
void SEnlargeFocusBackN(CJiang&, CSkillClass& s, const StarValue& x, const StarValue& y) {
  enlargeFocus(s, x, y, &CArmy::getBingFromBackContinous);
}
void SEnlargeFocusLRN(CJiang&, CSkillClass& s, const StarValue& x, const StarValue& y) {
  enlargeFocus(s, x, y, &CArmy::getBingFromLRContinuous);
}

// Striking back is switched on whatever x holds. Without a number the factor is 0 and the strike's
// attack answer is 0 as well.
void SStrikeBackSRA(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  s.handlers.isStrikeBack = [](CSkillApp&, CBing&) { return true; };
  fillNumber(
      s, &Handlers::sbAttackFilter,
      [X = num(x).value_or(0)](const CSkillApp& app, const CBing&) { return hAttack(app) * X; });
}

// The main target replaced by the weakest of a choice; the attack bonus of H, with a roll of
// A(100) that always holds but still draws.
void focusOnWeakest(CJiang& j, CSkillClass& s, const StarValue& x,
                    BingPtr (*weakest)(CArmy&, const BingPtr&)) {
  // This slot is filled even if x is not a number; in that case only the attack bonus is left out.
  // When the choice finds nobody, the original main target stays.
  s.handlers.focusFilter = [weakest](CSkillApp&, CBing&, const BingPtr& main) {
    skill_app::Focus focus{main, {}};
    auto a = main ? main->army() : nullptr;
    if (!a) return focus;
    if (auto w = weakest(*a, main)) focus.main = w;
    return focus;
  };
  _initSAttackFilterSRA(j, s, x, 100);
}

void SFFMinLifeInColSRA(CJiang& j, CSkillClass& s, const StarValue& x, const StarValue&) {
  focusOnWeakest(j, s, x,
                 [](CArmy& a, const BingPtr& main) { return a.getBingOfMinLifeInCol(main); });
}
void SFFMinLifeInAllSRA(CJiang& j, CSkillClass& s, const StarValue& x, const StarValue&) {
  // The main target serves only to find the army to search.
  focusOnWeakest(j, s, x, [](CArmy& a, const BingPtr&) { return a.getBingOfMinLifeInAll(); });
}

void SAttack2InjuredRestore(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  // Shares cdAttack times r evenly over the injured of the attacker's own army, rounding down.
  // With cdAttack 100, r 0.5 and three injured, each regains floor(50 / 3) = 16 and the remaining
  // 2 are lost.
  s.handlers.doWhenAttack = [r = num(x).value_or(1)](CSkillApp&, CBing& attacker) {
    auto a = attacker.army();
    if (!a) return;
    auto injured = a->getBingInjured().value_or(BingList{});
    // Also keeps the division below from running with a count of 0.
    if (injured.empty()) return;
    const double each = std::floor(attacker.cdAttack * r / static_cast<double>(injured.size()));
    for (const auto& b : injured) b->restoreLife(each);
  };
}

void SAD2MaxCountGroup(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  // Spreads an injury d over the largest group in the carrier's army. With r 1 and three soldiers,
  // 100 gives 33 each, while -100 gives -34 each, because floor goes down and not toward zero.
  s.handlers.injureSpread = [r = num(x).value_or(1)](CSkillApp&, CBing& carrier, double d) {
    skill_app::Spread spread;
    auto a = carrier.army();
    BingList group = a ? a->getBingInMaxGroup() : BingList{};
    // With no group to share it, the carrier takes d in full; the factor r is not applied on this
    // path.
    if (group.empty()) {
      spread.bings.push_back(carrier.shared_from_this());
      spread.amounts.push_back(d);
      return spread;
    }
    const double each = std::floor(d * r / static_cast<double>(group.size()));
    spread.bings = group;
    // Soldiers and amounts belong together by position, so both lists must have the same length.
    spread.amounts.assign(group.size(), each);
    return spread;
  };
}

// --- actions on soldiers (2_x) ----------------------------------------------------------

void clearing(CSkillClass& s, const StarValue& x, void (CBing::*clear)(double)) {
  // The number ty goes to the chosen clear method as it is, with 0 when x holds none. The combined
  // builders further down pass a fixed -1 or 1 here instead of the card's x.
  s.handlers.doAction = [ty = num(x).value_or(0), clear](CSkillApp& app, const BombPtr& latch) {
    for (const auto& t : fromLast(targetsOf(app))) ((*t).*clear)(ty);
    latch->boom();
  };
}

void AClearLifeFilter(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  clearing(s, x, &CBing::clearLifeFilter);
}
void AClearAttackFilter(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  clearing(s, x, &CBing::clearAttackFilter);
}
void AClearDefenseFilter(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  clearing(s, x, &CBing::clearDefenseFilter);
}
void AClearAllFilter(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  clearing(s, x, &CBing::clearAllFilters);
}

void AGoDie(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  // A number is required here, while ARunAway falls back to 100. Each target rolls for itself: one
  // with cdLife 80 gets -80 when B(X) holds and 0 when it does not.
  auto X = num(x);
  if (!X) return;
  fillLife(
      s, [X = *X](CSkillApp& app, CBing& t) { return chanceB(rulesOf(app), X) ? -t.cdLife : 0.0; });
}

// Every unit, from the last, flees when B(p) holds; nothing is waited for.
void fleeAll(CSkillApp& app, const BingList& units, double p) {
  for (const auto& t : fromLast(units)) {
    // Each unit has its own roll, so the order of the walk decides which unit gets which draw.
    // Turning the walk around would change who flees from the same stream.
    if (chanceB(rulesOf(app), p)) t->runAway();
  }
}

void ARunAway(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  // Without a number p is 100: every target flees, yet each still uses one draw.
  s.handlers.doAction = [p = num(x).value_or(100)](CSkillApp& app, const BombPtr& latch) {
    fleeAll(app, targetsOf(app), p);
    latch->boom();
  };
}

void AChangeLifeFIX(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  auto X = num(x);
  if (!X) return;
  // Each target gets X in full, however many there are; AChangeLifeAllFIX divides it among them
  // instead.
  fillLife(s, [X = *X](CSkillApp&, CBing&) { return X; });
}

void AChangeLifeSRA(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  auto X = num(x);
  if (!X) return;
  // The sign of X decides between harm and gain: with the hidden soldier's attack at 100, -1.5
  // gives -150 and 0.5 gives 50.
  fillLife(s, [X = *X](CSkillApp& app, CBing&) { return hAttack(app) * X; });
}

void AChangeLifeSRL(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  auto X = num(x);
  if (!X) return;
  fillLife(s, [X = *X](CSkillApp& app, CBing&) { return hLife(app) * X; });
}

// A heal up to the maximum; a target above it is brought back to it.
double healTo(const CBing& t, double gain) {
  // Returns the change and not the new life. At cdLife 70 and rdLife 100 a gain of 50 answers 30;
  // at cdLife 120 the answer is 100 - 120 = -20.
  return std::min(t.cdLife + gain, t.rdLife) - t.cdLife;
}

void AInjuredRestoreDRL(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  auto X = num(x);
  if (!X) return;
  fillLife(s, [X = *X](CSkillApp&, CBing& t) { return healTo(t, t.rdLife * X); });
}

void AInjuredRestoreSRA(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  auto X = num(x);
  if (!X) return;
  fillLife(s, [X = *X](CSkillApp& app, CBing& t) {
    // Without a hidden soldier this answers 0 directly. Going through healTo with a gain of 0
    // would still cut a target at 120 of 100 down by 20.
    return app.cls->jBing ? healTo(t, hAttack(app) * X) : 0.0;
  });
}

// The delayed cross forms: every target and its neighbours, repeats kept, change by H's
// attack times r once every change has reported.
void delayedCross(CSkillClass& s, const StarValue& x, const StarValue& y, bool heal) {
  auto X = num(x);
  if (!X) return;
  // Sits in the undo slot, so it acts when the application ends and not each round. X is the
  // number of rounds the count must divide by, and y the factor on the attack.
  s.handlers.undoAction = [X = *X, r = num(y).value_or(1), heal](CSkillApp& app,
                                                                 const BombPtr& latch) {
    if (!delayDue(app, X)) {
      // The engine ends the application only after this latch has boomed, so an effect that is not
      // due must boom it too.
      latch->boom();
      return;
    }
    auto ts = targetsOf(app);
    auto a = ts.front()->army();
    // With repeats kept, a soldier next to two targets is listed twice, changed twice and counted
    // as two reports. One army, that of the first target, is asked about the whole list.
    BingList cross = a ? a->getBingAndItsCross(ts, true).value_or(BingList{}) : BingList{};
    const double amount = hAttack(app) * r;
    // The count is taken from the final list before any change starts, since a change may report
    // at once. An empty list booms the latch here and the loop does nothing.
    auto report = reportsTo(latch, cross.size());
    for (const auto& u : cross) {
      if (heal) {
        u->restoreLife(amount, report);
      } else {
        u->changeLife(amount, report);
      }
    }
  };
}

void ADelayCLCrossSRA(CJiang&, CSkillClass& s, const StarValue& x, const StarValue& y) {
  delayedCross(s, x, y, false);
}
void ADelayCrossRestoreSRA(CJiang&, CSkillClass& s, const StarValue& x, const StarValue& y) {
  delayedCross(s, x, y, true);
}

void delayedFlight(CSkillClass& s, const StarValue& x, const StarValue& y, bool cross) {
  auto X = num(x);
  if (!X) return;
  s.handlers.undoAction = [X = *X, p = num(y).value_or(100), cross](CSkillApp& app,
                                                                    const BombPtr& latch) {
    if (delayDue(app, X)) {
      auto units = targetsOf(app);
      if (cross) {
        auto a = units.front()->army();
        // Repeats are dropped here, unlike in delayedCross, so a soldier beside two targets rolls
        // for flight once.
        units = a ? a->getBingAndItsCross(units, false).value_or(BingList{}) : BingList{};
      }
      fleeAll(app, units, p);
    }
    // Reached whether or not the effect was due; the flights themselves are not waited for.
    latch->boom();
  };
}

void ADelayRunAway(CJiang&, CSkillClass& s, const StarValue& x, const StarValue& y) {
  delayedFlight(s, x, y, false);
}
void ADelayCrossRunAway(CJiang&, CSkillClass& s, const StarValue& x, const StarValue& y) {
  delayedFlight(s, x, y, true);
}

// A total shared out over the targets, rounded up for each.
double shareOf(const CSkillApp& app, double total) {
  // Rounding up can hand out more than the total: 100 over three targets gives 34 each, 102
  // together, while -100 gives -33 each. The targets are counted again at each question, so one
  // that leaves the list during the walk makes the later shares larger.
  const auto n = targetsOf(app).size();
  return n == 0 ? 0.0 : std::ceil(total / static_cast<double>(n));
}

void AChangeLifeAllFIX(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  auto X = num(x);
  if (!X) return;
  fillLife(s, [X = *X](CSkillApp& app, CBing&) { return shareOf(app, X); });
}

void AChangeLifeAllSRA(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  auto X = num(x);
  if (!X) return;
  // The hidden soldier's attack times X is the total for all targets together, not the amount for
  // each.
  fillLife(s, [X = *X](CSkillApp& app, CBing&) { return shareOf(app, hAttack(app) * X); });
}

// --- effects on generals (3_x) ----------------------------------------------------------

void JLockMagic(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  // Fills the same slot with the same roll as SLockAttack; what sets the two apart is the effect
  // code they are listed under.
  fillYesNo(s, &Handlers::isCannotMove, {chanceB, num(x).value_or(100)});
}

// Runs `change` on every target that is a general, then booms.
void eachGeneral(CSkillClass& s, std::function<void(CJiang&)> change) {
  // The engine runs this slot in every round of the application, after the life changes, so the
  // change is repeated for as long as the skill lasts. Targets that are not generals are passed
  // over.
  s.handlers.doEachAction = [change = std::move(change)](CSkillApp& app, const BombPtr& latch) {
    for (const auto& t : targetsOf(app)) {
      if (auto* g = dynamic_cast<CJiang*>(t.get())) change(*g);
    }
    latch->boom();
  };
}

void JChangeColdRoundFIX(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  auto X = num(x);
  if (!X) return;
  eachGeneral(s, [X = *X](CJiang& g) { g.addCold(X); });
}

void JChangeLifeFIX(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  auto X = num(x);
  if (!X) return;
  eachGeneral(s, [X = *X](CJiang& g) { g.addLife(X); });
}

void JChangeLifeAndCDFIX(CJiang&, CSkillClass& s, const StarValue& x, const StarValue& y) {
  // Missing numbers count as 0 here, so the slot is filled even when the card gives neither value.
  eachGeneral(s, [a = num(x).value_or(0), c = num(y).value_or(0)](CJiang& g) {
    g.addLife(a);
    g.addCold(c);
  });
}

// Skill-point theft: every target general gives up to X points; each point taken flies to
// the user's weakest fellow general and counts for it when it arrives.
void JStealLife2MinLifeFIX(CJiang&, CSkillClass& s, const StarValue& x, const StarValue&) {
  auto X = num(x);
  if (!X) return;
  s.handlers.doEachAction = [X = *X](CSkillApp& app, const BombPtr& latch) {
    auto ts = targetsOf(app);
    auto user = app.cls->myJiang.lock();
    auto own = user ? user->army() : nullptr;
    auto receiver = ts.empty() || !own ? nullptr : own->getJiangOfMinLifeExceptThis(user.get());
    auto recvArmy = receiver ? receiver->army() : nullptr;
    // Decided before anything is taken: without a receiver who has an army, no target loses a
    // point.
    if (!recvArmy) {
      latch->boom();
      return;
    }
    std::vector<std::pair<std::shared_ptr<CJiang>, int>> taken;
    std::size_t total = 0;
    for (const auto& t : ts) {
      auto g = std::dynamic_pointer_cast<CJiang>(t);
      if (!g) continue;
      // Uses what addLife says it changed and not what was asked for: if addLife(-3) answers -2, r
      // is 2 and two points fly. No answer counts as 0 and the general is skipped below.
      const int r = static_cast<int>(-g->addLife(-X).value_or(0));
      if (r <= 0) continue;
      taken.emplace_back(g, r);
      total += static_cast<std::size_t>(r);
    }
    // The points are summed up in a first loop and sent in a second, because the latch must know
    // the full number before the first arrival can report. With nothing taken it booms at once.
    auto report = reportsTo(latch, total);
    for (const auto& [g, r] : taken) {
      // One animation per point, and each is given the report, so a general who lost 3 points
      // accounts for 3 reports.
      for (int k = 0; k < r; ++k) recvArmy->playJiangLifeRaisingAnimation(*g, receiver, report);
    }
  };
}

// --- combined effects (5_x) ---------------------------------------------------------------

void xOnly(void (*part)(CJiang&, CSkillClass&, const StarValue&, const StarValue&), CJiang& j,
           CSkillClass& s, const StarValue& x) {
  // The part gets a default StarValue as y, so the y of the combined card does not reach it.
  part(j, s, x, StarValue{});
}

// Here y is passed on: it becomes the chance of the attack bonus. The attack action reads neither
// value.
void SChangeAttackSRA_AAttack(CJiang& j, CSkillClass& s, const StarValue& x, const StarValue& y) {
  _initSAttackFilterSRA(j, s, x, y);
  _initAAttack(j, s, x, y);
}
// The move reads no value, so x belongs wholly to the second part. The same holds for the other
// combinations with a move.
void AMoveFront_SDefenseFilterSRA(CJiang& j, CSkillClass& s, const StarValue& x, const StarValue&) {
  _initAMoveFront(j, s, x, {});
  xOnly(_initSDefenseFilterSRA, j, s, x);
}
void AMoveBack_SAttackFilterSRA(CJiang& j, CSkillClass& s, const StarValue& x, const StarValue&) {
  _initAMoveBack(j, s, x, {});
  xOnly(_initSAttackFilterSRA, j, s, x);
}
void AMoveFront_SAttackFilterSRA(CJiang& j, CSkillClass& s, const StarValue& x, const StarValue&) {
  _initAMoveFront(j, s, x, {});
  xOnly(_initSAttackFilterSRA, j, s, x);
}
// In the engine's chain the use action comes before the life change, so the targets are moved
// before they are healed. The move happens only in the use window, the heal in each round.
void AMoveFront_AInjuredRestoreSRA(CJiang& j, CSkillClass& s, const StarValue& x,
                                   const StarValue&) {
  _initAMoveFront(j, s, x, {});
  xOnly(AInjuredRestoreSRA, j, s, x);
}
void AMoveBack_AInjuredRestoreSRA(CJiang& j, CSkillClass& s, const StarValue& x, const StarValue&) {
  _initAMoveBack(j, s, x, {});
  xOnly(AInjuredRestoreSRA, j, s, x);
}
void AClearJianYiAll_AInjuredRestoreSRA(CJiang& j, CSkillClass& s, const StarValue& x,
                                        const StarValue&) {
  // The fixed -1 selects what is cleared, since x is the healing factor of the second part.
  AClearAllFilter(j, s, -1, {});
  xOnly(AInjuredRestoreSRA, j, s, x);
}
void AClearZengYiAll_AChangeLifeSRA(CJiang& j, CSkillClass& s, const StarValue& x,
                                    const StarValue&) {
  // The counterpart with 1: it clears first, then changes life by x times the hidden soldier's
  // attack.
  AClearAllFilter(j, s, 1, {});
  xOnly(AChangeLifeSRA, j, s, x);
}

void moveToBound(CSkillClass& s, void (CArmy::*move)(const BingList&)) {
  s.handlers.doAction = [move](CSkillApp& app, const BombPtr& latch) {
    auto ts = targetsOf(app);
    if (!ts.empty()) {
      // The whole list goes to the army of the first target in one call. With no targets or no
      // army nothing moves, but the latch below is still boomed.
      if (auto a = ts.front()->army()) ((*a).*move)(ts);
    }
    latch->boom();
  };
}

}  // namespace

// Draws start at 1, so p 30 holds for 30 of 100 values and p 0 never holds.
bool chanceA(battle_random::CRandomStream& rules, double p) {
  return rules.draw(1, 100, "chance A") <= p;
}
// Draws start at 0 and p itself counts, so p 30 holds for 31 of 101 values and even p 0 holds when
// 0 is drawn.
bool chanceB(battle_random::CRandomStream& rules, double p) {
  return rules.draw(0, 100, "chance B") <= p;
}
// The bound itself is left out: p 30 holds for draws 0 to 29, p 0 never holds, and p 100 does not
// hold for a draw of 100.
bool chanceC(battle_random::CRandomStream& rules, double p) {
  return rules.draw(0, 100, "chance C") < p;
}

// The bonus comes from the hidden soldier and not from the unit asked, so each unit gets the same
// amount: with an attack of 200 and X 0.5 that is 100. With y given, form A is rolled for each
// question.
void _initSAttackFilterSRA(CJiang&, CSkillClass& s, const StarValue& x, const StarValue& y) {
  auto X = num(x);
  if (!X) return;
  fillNumber(
      s, &Handlers::attackFilter,
      [X = *X](const CSkillApp& app, const CBing&) { return hAttack(app) * X; },
      chanceOf(y, chanceA));
}

// The defence answer is built on the hidden soldier's attack, not on any defence value.
void _initSDefenseFilterSRA(CJiang&, CSkillClass& s, const StarValue& x, const StarValue& y) {
  auto X = num(x);
  if (!X) return;
  fillNumber(
      s, &Handlers::defenseFilter,
      [X = *X](const CSkillApp& app, const CBing&) { return hAttack(app) * X; },
      chanceOf(y, chanceA));
}

void _initAAttack(CJiang&, CSkillClass& s, const StarValue&, const StarValue&) {
  s.handlers.doAction = [](CSkillApp& app, const BombPtr& latch) {
    auto ts = targetsOf(app);
    auto user = app.cls->myJiang.lock();
    auto own = user ? user->army() : nullptr;
    if (ts.empty() || !own) {
      latch->boom();
      return;
    }
    // The latch is handed to the army together with the targets, so it is not boomed here; doing
    // so as well would count it twice.
    own->specialForcesAttack(ts, latch);
  };
}

void _initAMoveFront(CJiang&, CSkillClass& s, const StarValue&, const StarValue&) {
  moveToBound(s, &CArmy::moveBingToFront);
}

void _initAMoveBack(CJiang&, CSkillClass& s, const StarValue&, const StarValue&) {
  moveToBound(s, &CArmy::moveBingToBack);
}

const std::vector<std::pair<std::string_view, Builder>>& catalogue() {
  using game_config::MT;
  // Built at the first call and kept from then on. The keys are only views, so the texts of the
  // codes must outlive the table. A new builder has to be listed here, or the engine's entry for
  // its code stays empty.
  static const std::vector<std::pair<std::string_view, Builder>> table = {
      {MT.SLifeFilterDRL, SLifeFilterDRL},
      {MT.SLifeFilterFIX, SLifeFilterFIX},
      {MT.SAttackFilterDRA, SAttackFilterDRA},
      {MT.SAttackFilterFIX, SAttackFilterFIX},
      {MT.SDefenseFilterDRD, SDefenseFilterDRD},
      {MT.SDefenseFilterFIX, SDefenseFilterFIX},
      {MT.SDefenseFilterDRA, SDefenseFilterDRA},
      {MT.SLockAttack, SLockAttack},
      {MT.SLockFocus, SLockFocus},
      {MT.STransBingAttackSRA, STransBingAttackSRA},
      {MT.SEnlargeFocusSround, SEnlargeFocusSround},
      {MT.SEnlargeFocusBackN, SEnlargeFocusBackN},
      {MT.SEnlargeFocusLRN, SEnlargeFocusLRN},
      {MT.SStrikeBackSRA, SStrikeBackSRA},
      {MT.SFFMinLifeInColSRA, SFFMinLifeInColSRA},
      {MT.SFFMinLifeInAllSRA, SFFMinLifeInAllSRA},
      {MT.SAttack2InjuredRestore, SAttack2InjuredRestore},
      {MT.SAD2MaxCountGroup, SAD2MaxCountGroup},
      {MT.SAvoidAttack, SAvoidAttack},
      {MT.AClearLifeFilter, AClearLifeFilter},
      {MT.AClearAttackFilter, AClearAttackFilter},
      {MT.AClearDefenseFilter, AClearDefenseFilter},
      {MT.AClearAllFilter, AClearAllFilter},
      {MT.AGoDie, AGoDie},
      {MT.ARunAway, ARunAway},
      {MT.AChangeLifeFIX, AChangeLifeFIX},
      {MT.AChangeLifeSRA, AChangeLifeSRA},
      {MT.AChangeLifeSRL, AChangeLifeSRL},
      {MT.AInjuredRestoreDRL, AInjuredRestoreDRL},
      {MT.AInjuredRestoreSRA, AInjuredRestoreSRA},
      {MT.ADelayCLCrossSRA, ADelayCLCrossSRA},
      {MT.ADelayRunAway, ADelayRunAway},
      {MT.ADelayCrossRunAway, ADelayCrossRunAway},
      {MT.ADelayCrossRestoreSRA, ADelayCrossRestoreSRA},
      {MT.AChangeLifeAllFIX, AChangeLifeAllFIX},
      {MT.AChangeLifeAllSRA, AChangeLifeAllSRA},
      {MT.JLockMagic, JLockMagic},
      {MT.JChangeColdRoundFIX, JChangeColdRoundFIX},
      {MT.JChangeLifeFIX, JChangeLifeFIX},
      {MT.JStealLife2MinLifeFIX, JStealLife2MinLifeFIX},
      {MT.JChangeLifeAndCDFIX, JChangeLifeAndCDFIX},
      {MT.SChangeAttackSRA_AAttack, SChangeAttackSRA_AAttack},
      {MT.AMoveFront_SDefenseFilterSRA, AMoveFront_SDefenseFilterSRA},
      {MT.AMoveBack_SAttackFilterSRA, AMoveBack_SAttackFilterSRA},
      {MT.AMoveFront_SAttackFilterSRA, AMoveFront_SAttackFilterSRA},
      {MT.AMoveFront_AInjuredRestoreSRA, AMoveFront_AInjuredRestoreSRA},
      {MT.AMoveBack_AInjuredRestoreSRA, AMoveBack_AInjuredRestoreSRA},
      {MT.AClearJianYiAll_AInjuredRestoreSRA, AClearJianYiAll_AInjuredRestoreSRA},
      {MT.AClearZengYiAll_AChangeLifeSRA, AClearZengYiAll_AChangeLifeSRA},
  };
  return table;
}

}  // namespace skill_effects
