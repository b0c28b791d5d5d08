#pragma once

// The effect catalogue: one builder per effect code of `game_config::MT`, filling the handler
// slots of a general's skill class (skill_app.h) from the card's two values X and Y. The skill
// engine's builder table starts out holding these (skill_engine::builders()).
//
// Conventions every builder keeps:
//  - "a number" is a value that holds one (not "NULL", not a list); "absent" is "NULL".
//  - H is the general's hidden soldier; an answer built on H is 0 without one.
//  - The chance forms draw one whole number from the battle's rules stream each time a slot
//    is asked: A(p) 1..100 <= p, B(p) 0..100 <= p, C(p) 0..100 < p.
//  - A builder whose required value is not a number fills nothing (the skill only shows).
//  - Every action slot booms its latch exactly once, also with no targets or nothing to do.
//  - Per-target actions walk the targets from the last; a combined code builds its two parts
//    in the order of its name.

#include <string_view>
#include <utility>
#include <vector>

#include "battle/battle_random.h"
#include "battle/skill_engine.h"

namespace skill_effects {

using game_config::StarValue;

// Code -> builder, for every code of `game_config::MT`.
const std::vector<std::pair<std::string_view, skill_engine::Builder>>& catalogue();

// The parts that only combined codes use on their own.
void _initSAttackFilterSRA(CJiang& j, skill_app::CSkillClass& s, const StarValue& x,
                           const StarValue& y);
void _initSDefenseFilterSRA(CJiang& j, skill_app::CSkillClass& s, const StarValue& x,
                            const StarValue& y);
void _initAAttack(CJiang& j, skill_app::CSkillClass& s, const StarValue& x, const StarValue& y);
void _initAMoveFront(CJiang& j, skill_app::CSkillClass& s, const StarValue& x, const StarValue& y);
void _initAMoveBack(CJiang& j, skill_app::CSkillClass& s, const StarValue& x, const StarValue& y);

// The chance forms on a stream (one draw each).
bool chanceA(battle_random::CRandomStream& rules, double p);
bool chanceB(battle_random::CRandomStream& rules, double p);
bool chanceC(battle_random::CRandomStream& rules, double p);

}  // namespace skill_effects
