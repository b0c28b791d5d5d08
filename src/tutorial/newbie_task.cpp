/*
 * Leads the player through steps 6 and 7 as two chains of small functions, where each one shows a
 * target through newbie_walk and passes its successor as the tap's callback. Step 6 goes from the
 * task entry to task6Launch, and a scene listener set before the walk runs task6Closed once a
 * scene other than the battle comes up. Step 7 goes from the task entry to the claim, the save and
 * an OK. The state kept here is the lead general's record: taskFixUps fills it, and task6Closed or
 * forget puts the values back and empties it.
 */
#include "tutorial/newbie_task.h"

#include <any>
#include <memory>
#include <utility>

#include "battle/battle.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "config/chapter_config.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "data/user.h"
#include "engine/button.h"
#include "tutorial/newbie.h"
#include "tutorial/newbie_walk.h"
#include "widgets/game_tools.h"
#include "widgets/widget_tools.h"
#include "zhengzhan/battle_launch.h"
#include "zhengzhan/uFightResult.h"

namespace newbie_task {

namespace {

namespace MT = event::MessageType;
namespace nw = newbie_walk;
namespace wt = widget_tools;
using game_config::CardRecord;
using res_config::UIID;

// The lead general of step 6 and its own values, put back after the battle.
struct CTaskLead {
  // The same object the user's data holds, so values written through it show wherever that card is
  // used until taskLeadBack runs.
  game_config::JiangPtr card;
  game_config::StarValue lifeConsume, coldRound;
};
// Empty means nothing is waiting to be put back; taskLeadValues and taskLeadBack then leave the
// cards alone.
std::optional<CTaskLead>& taskLead() {
  static std::optional<CTaskLead> lead;
  return lead;
}

void taskLeadValues() {
  if (auto& lead = taskLead(); lead && lead->card) {
    lead->card->rdLifeConsume = kLeadLifeConsume;
    lead->card->rdColdRound = kLeadColdRound;
  }
}

void taskLeadBack() {
  if (auto& lead = taskLead(); lead && lead->card) {
    lead->card->rdLifeConsume = lead->lifeConsume;
    lead->card->rdColdRound = lead->coldRound;
  }
  taskLead().reset();
}

// Sends up to two independent requests, one for the soldiers and one for the general, and goes on
// without waiting for either.
void taskFixUps() {
  auto user = getCurrentUserData();
  if (!user) return;
  const auto bings = user->bings.value_or(std::map<long long, game_config::BingPtr>{});
  const auto soldiers = soldierFixUp(user->getUsingBings(), bings);
  if (!soldiers.empty()) {
    std::map<long long, game_config::BingPtr> cards;
    // Each id came out of this same map in soldierFixUp, so at() finds it.
    for (const auto& [id, slot] : soldiers) cards[id] = bings.at(id);
    global::loading();
    user->setBingsChuZhan(cards, soldiers, [](int) { global::loadingComplete(); });
  }
  const auto jiangs = user->jiangs.value_or(std::map<long long, game_config::JiangPtr>{});
  const auto deployed = user->getUsingJiangs();
  game_config::JiangPtr lead;
  if (auto it = deployed.find(1); it != deployed.end()) lead = it->second;
  if (auto general = generalFixUp(deployed, jiangs)) {
    // The chosen general counts as the lead at once, before the server has answered the
    // deployment.
    lead = jiangs.at(*general);
    user->updateChuZhanJiang(-1, *general, 1, nullptr);
  }
  if (lead) {
    // The card's own values must be recorded before taskLeadValues overwrites them, or there would
    // be nothing to put back.
    taskLead() = CTaskLead{lead, lead->rdLifeConsume, lead->rdColdRound};
    taskLeadValues();
  }
}

// ---- step 6 ----

void task6Closed() {
  // Step 7 starts last: it builds a new panel on the same overlay, which has to be cleared before
  // that.
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.home);
  battle::turnOffNBMode();
  uFightResult::setNewbieModel(false);
  taskLeadBack();
  nw::reloadUserInfo();
  nw::run().overlay.clearAll();
  newbie::runStep(7);
}

void task6Launch() {
  nw::hideBubble();
  nw::hideFinger();
  const auto& chapters = chapter_config::getChapters();
  const auto* stages =
      chapters.empty() ? nullptr : chapter_config::getNormalBarriers(chapters.front());
  // Without a first stage the walk stops here with the bubble and finger already hidden; only the
  // log tells of it.
  if (!stages || stages->empty()) {
    logger::error("tutorial: no first stage to fight");
    return;
  }
  uFightResult::setNewbieModel(true);
  battle_launch::Launch l;
  l.mode = battle_launch::Mode::Campaign;
  l.stage = stages->front();
  // The panel goes in this callback and not on the tap, because a refused entry still needs its
  // hole to take the next tap.
  l.beforeInit = nw::live([] {
    battle::turnOnNBMode({kBattleTip});
    // A reply of the fix-ups may have made the card again: the values go on the one fighting.
    taskLeadValues();
    nw::removePanel();
  });
  // A refused entry (the launcher showed its status): the fight button's hole takes the tap
  // that enters again.
  l.onFailed = nw::liveWith<int>([](int) { nw::armHole(task6Launch); });
  // A launch turned down on the spot reports through its return value, so the hole is armed here
  // as well as in onFailed.
  if (!battle_launch::launch(std::move(l))) nw::armHole(task6Launch);
}

// The bubble has been hidden since task6Go. Its text changes unseen, and it appears once the fight
// button's place is known.
void task6Stage() {
  gUIEventMgr().dispatchEvent(MT::NEWBIE_CLICK_BARRIER);
  nw::bubbleText(kStep6Fight);
  nw::bubbleArrow(false);
  nw::point({nw::Look::Pointing, &nw::targets::StageFight}, task6Launch,
            [](const engine::Rect& hole) { nw::showBubble(hole); });
}

void task6Campaign() {
  gUIEventMgr().dispatchEvent(MT::GOTO_ZHANYI, 1, std::any(), false);
  nw::point({nw::Look::Pointing, &nw::targets::StageRow}, task6Stage);
}

void task6Go() {
  nw::hideBubble();
  // A finished task (its stage won before a restart) has no go button: its row stands for it.
  const bool go = static_cast<bool>(nw::findTarget(nw::targets::TaskGo));
  // The tap lands on the tutorial's hole and task6Campaign opens the campaign itself, so the row
  // serves as well as the button.
  nw::point({nw::Look::Quick, go ? &nw::targets::TaskGo : &nw::targets::TaskMainRow},
            task6Campaign);
}

void task6Tasks() {
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.task);
  nw::hideBubble();
  nw::hideFinger();
  nw::bubbleText(kStep6Follow);
  nw::bubbleArrow(true);
  // Spot lights the row without arming its hole, so the tap is handed to the whole panel in the
  // ready callback. That callback also runs when the row is not found, and the walk goes on either
  // way.
  nw::point(
      {nw::Look::Spot, &nw::targets::TaskMainRow, false, zhezhao::kFingerScale, true}, nullptr,
      [](const engine::Rect& hole) { nw::slideBubble(hole); }, [] { nw::onPanelTap(task6Go); });
}

// ---- step 7 ----

void task7Next() {
  nw::removePanel();
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.home);
  newbie::runStep(8);
}

// Kept apart from the claim so that a failed save can repeat this function alone.
void task7Save() {
  nw::save(8, true, nw::liveWith<int>([](int status) {
             if (status != 0) {
               game_tools::showError(status);
               // The panel's next tap asks again (the reward is not claimed twice).
               nw::onPanelTap(task7Save);
               return;
             }
             nw::after(kStep7OkDelay, [] {
               auto panel = nw::run().panel;
               if (!panel) return;
               auto ok = wt::button(wt::res("BtnOK"), wt::res("BtnOKT"));
               ok->setName("newbie_ok");
               ok->setPosition({360, 260});
               wt::onTouchUp(ok, [] { task7Next(); });
               panel->addChild(ok, 5);
             });
           }));
}

void task7Claim() {
  nw::hideBubble();
  nw::hideFinger();
  nw::clears(nw::live([] {
    gUIEventMgr().dispatchEvent(MT::NEWBIE_TASK_CLICK);
    task7Save();
  }));
}

void task7Row() {
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.task);
  nw::bubbleText(kStep7Claim);
  nw::bubbleArrow(false);
  nw::point({nw::Look::Pointing, &nw::targets::TaskMainRow}, task7Claim,
            [](const engine::Rect& hole) { nw::slideBubble(hole); });
}

void task7Entry() {
  nw::hideBubble();
  nw::point({nw::Look::Quick, &nw::targets::TaskEntry, true, kStep7FingerScale}, task7Row);
}

}  // namespace

// Null entries are ignored, and an empty deployment counts as all Green. For example, with one
// deployed soldier not Green and Green cards 10 (kind 1), 11 (kind 5) and 12 (kind 4), the result
// is 10 for slot 1 and 11 for slot 4; kind 4 has no slot. Two Green cards of one kind both get
// that kind's slot.
std::map<long long, int> soldierFixUp(const std::vector<game_config::BingPtr>& deployed,
                                      const std::map<long long, game_config::BingPtr>& bings) {
  std::map<long long, int> out;
  bool allGreen = true;
  for (const auto& b : deployed)
    if (b && b->getColor() != game_config::CLR.Green) allGreen = false;
  if (allGreen) return out;
  for (int slot = 1; slot <= 4; ++slot)
    for (const auto& [id, b] : bings)
      if (b && b->getColor() == game_config::CLR.Green &&
          b->whole(CardRecord::Field::btype) == kFixKinds[slot - 1])
        out[id] = slot;
  return out;
}

// A null card in slot 1 counts as an empty slot. The map runs in ascending id order, so with 7
// holding null and 9 holding a card the result is 9.
std::optional<long long> generalFixUp(const std::map<int, game_config::JiangPtr>& deployed,
                                      const std::map<long long, game_config::JiangPtr>& jiangs) {
  if (auto it = deployed.find(1); it != deployed.end() && it->second) return std::nullopt;
  for (const auto& [id, card] : jiangs)
    if (card) return id;
  return std::nullopt;
}

void forget() {
  // After task6Closed the record is empty, so a later release leaves the battle mode and the
  // result marker as they are.
  if (!taskLead()) return;
  battle::turnOffNBMode();
  uFightResult::setNewbieModel(false);
  taskLeadBack();
}

void step6() {
  taskFixUps();
  // The return hangs on a scene listener and not on the panel, since the panel is removed before
  // the battle begins.
  nw::awaitReturn(task6Closed);
  if (!nw::newPanel()) return;
  nw::newFinger();
  nw::newBubble(kStep6Start, false);
  nw::point({nw::Look::Pointing, &nw::targets::TaskEntry, true, zhezhao::kFingerScale, true,
             kTaskTapWait},
            task6Tasks, [](const engine::Rect& hole) { nw::slideBubble(hole); });
}

void step7() {
  if (!nw::newPanel()) return;
  nw::newFinger();
  nw::newBubble(kStep7Start, true);
  nw::showBubble();
  // The tap is armed only after the screen has darkened and kTaskTapWait has passed.
  nw::dimAll(true, nw::live([] {
               nw::run().overlay.quickFlashBorder();
               nw::after(kTaskTapWait, [] { nw::onPanelTap(task7Entry); });
             }));
}

}  // namespace newbie_task
