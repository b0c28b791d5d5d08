#pragma once

// The new-player tutorial: twelve numbered steps from the first start of the game to its end
// (the opening showcase battle, the naming, the tutorial battle, the gift general, the first
// formation, the first main-line task and stage, composing a card, a second general, levelling
// and star raising). The player's status `nb` (oprData) is the step to run next, 0 to 11, and
// 12 once finished; each step ends by saving the next one (SetNBStatus), so a restart resumes
// at the step whose save did not succeed, from its beginning.
//
//   nb  step                                      closed by                       Part of
//   0   showcase battle and its cut-scene         the return from its result      newbie_opening
//   1   dialogue, dream, naming                   the name accepted
//   2   tutorial battle on the tutorial stage     the return from its result
//   3   gift presentation, the real cards back    its OK (then the card detail)   newbie_army
//   4   camp, formation: the gift general         the choose list's entry
//   5   formation: the soldiers replaced          the soldier list's entry
//   6   fix-ups, task, campaign, the first stage  the return from its result      newbie_task
//   7   task screen: the main-line reward         the task row
//   8   camp fragments: a composition             the use button                  newbie_growth
//   9   formation: a general in slot 2            the choose list's entry
//   10  card detail: a soldier levelled           the level-up button
//   11  card detail: a general's stars raised     the star-raise button; 2 s later NEWBIE_OVER
//
// The hall calls getLayout(tutorial layer, nb) after its home screen for a player in the
// tutorial. Below step 4 the tutorial roster stands in for the player's cards (the real ones
// are kept here and come back at step 3's OK). From step 2 on each step lays a panel of its own
// over the hall with its guided walk (tutorial/newbie_walk) and makes the screens underneath act
// by UI events (the NEWBIE_* events their receivers listen to). The tutorial listens to
// SCENE_CHANGE during its battle steps, and to LOGOUT, which releases it.
//
// The end (step 11's save answered, whatever its status): the step panel goes and 2 s later
// NEWBIE_OVER, UI_CHANGE home and LOAD_USERINFO go out in this order; the hall then removes the
// tutorial layer and runs its login checks.

#include <map>
#include <memory>

#include "config/card_data.h"
#include "engine/node.h"
#include "engine/touch_group.h"
#include "engine/ui_layout.h"

namespace newbie {

inline constexpr int kFirstStep = 0;
inline constexpr int kLastStep = 11;
inline constexpr int kFinished = 12;
// The roster stands in below this step.
inline constexpr int kRealCardsStep = 4;
// From the last save's answer to NEWBIE_OVER.
inline constexpr double kEndDelay = 2;

// Starts the tutorial at step `nb` (0 to 11) on `parent`: the touch group at z 10, the tutorial
// widget, the roster below step 4, the gift general, then the step. Nothing for another `nb`.
void getLayout(const engine::NodePtr& parent, int nb);
// Removes the tutorial widget and forgets the run.
void release();
// Runs step `n` from its beginning within this run (the steps call it for the next one).
void runStep(int n);
// The end of the tutorial after the last save's answer.
void finish();
// Installs the tutorial's entry with the shell and the result screen's tutorial save.
void load();

// ---- the rules, apart from the widgets ----

// The deployed map of restored cards: each card whose slot is 1 to 4 under its slot (a later id
// wins a slot two cards claim).
template <class Card>
std::map<int, long long> deployedOf(const std::map<long long, std::shared_ptr<Card>>& cards) {
  std::map<int, long long> out;
  for (const auto& [id, card] : cards) {
    if (!card) continue;
    const int slot = card->whole(game_config::CardRecord::Field::chuzhan);
    if (slot >= 1 && slot <= 4) out[slot] = id;
  }
  return out;
}
// Deep copies of cards (new records, new card objects).
std::map<long long, game_config::BingPtr> copyBings(
    const std::map<long long, game_config::BingPtr>& cards);
std::map<long long, game_config::JiangPtr> copyJiangs(
    const std::map<long long, game_config::JiangPtr>& cards);

namespace testing {
// The step running (-1 when none) and the tutorial's widget and group.
int step();
std::shared_ptr<engine::Layout> widget();
std::shared_ptr<engine::TouchGroup> group();
std::shared_ptr<engine::Layout> panel();
void reset();
}  // namespace testing

}  // namespace newbie
