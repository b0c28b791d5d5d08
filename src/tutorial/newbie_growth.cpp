#include "tutorial/newbie_growth.h"

#include <memory>
#include <utility>

#include "army/uTent.h"
#include "common/event.h"
#include "config/game_config.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "tutorial/newbie.h"
#include "tutorial/newbie_walk.h"
#include "widgets/game_tools.h"

namespace newbie_growth {

namespace {

namespace MT = event::MessageType;
namespace nw = newbie_walk;
using res_config::UIID;

// The step's last tap: the panel goes, the home screen comes and the next step runs.
void growthNext(int next) {
  nw::removePanel();
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.home);
  newbie::runStep(next);
}

// ---- step 8 ----

void growth8Save() {
  nw::save(9, true, nw::liveWith<int>([](int status) {
             if (status != 0) {
               game_tools::showError(status);
               nw::onPanelTap(growth8Save);
               return;
             }
             nw::onPanelTap([] { growthNext(9); });
           }));
}

void growth8Use() {
  nw::clears(nw::live([] {
    nw::hideFinger();
    gUIEventMgr().dispatchEvent(MT::NEWBIE_BAG_USE);
    growth8Save();
  }));
}

void growth8Details() {
  gUIEventMgr().dispatchEvent(MT::NEWBIE_BAG_ITEM_CLICK);
  nw::point({nw::Look::Quick, &nw::targets::CampUse, true, kGrowthFingerScale}, growth8Use);
}

void growth8Fragment() {
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.home);
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.tent, uTent::kTabSuipian);
  nw::hideFinger();
  nw::bubbleText(kStep8Reward);
  nw::bubbleArrow(true);
  // No fragment to show (the camp changed, or a restart after its use): the stage dims all and
  // the panel's tap goes on instead of a hole that lies off the screen.
  auto hole = std::make_shared<std::optional<engine::Rect>>();
  nw::point(
      {nw::Look::Spot, &nw::targets::CampFirstFragment}, nullptr,
      [hole](const engine::Rect& r) { *hole = r; },
      [hole] {
        nw::showBubble(*hole);
        nw::onPanelTap([hole] {
          nw::run().overlay.flashBorder();
          nw::hideBubble();
          nw::after(kStep8Wait, [hole] {
            if (!*hole) return nw::onPanelTap(growth8Details);
            nw::showFinger(**hole, kGrowthFingerScale);
            nw::armHole(growth8Details);
          });
        });
      });
}

void growth8Tab() {
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.tent);
  nw::point({nw::Look::Pointing, &nw::targets::CampFragments, true, kGrowthFingerScale},
            growth8Fragment,
            [](const engine::Rect& hole) { nw::showFinger(hole, kGrowthFingerScale); });
}

void growth8Entry() {
  nw::hideBubble();
  nw::point({nw::Look::Pointing, &nw::targets::CampEntry, true, kGrowthFingerScale}, growth8Tab,
            [](const engine::Rect& hole) { nw::showFinger(hole, kGrowthFingerScale); });
}

// ---- step 9 ----

void growth9Deploy() {
  gUIEventMgr().dispatchEvent(MT::NEWBIE_CHUZHAN, 1);
  nw::save(10, true, nw::liveWith<int>([](int status) {
             if (status != 0) {
               game_tools::showError(status);
               // The entry's hole stays live: its tap deploys and saves again.
               nw::armHole(growth9Deploy);
               return;
             }
             nw::clears(nw::live([] {
               nw::dimAll(true, nw::live([] {
                            nw::bubbleText(kStep9Great);
                            nw::bubbleArrow(true);
                            nw::showBubble();
                            nw::onPanelTap([] { growthNext(10); });
                          }));
             }));
           }));
}

void growth9Entry() {
  gUIEventMgr().dispatchEvent(MT::NEWBIE_CLICK_ZX_WJ, 1);
  nw::point({nw::Look::Flash, &nw::targets::ZXFirstEntry}, growth9Deploy);
}

void growth9Entry0() {
  nw::walkToEditorSlot(nw::targets::ZXGeneral2, growth9Entry);
}

// ---- step 10 ----

void growth10Save() {
  nw::save(11, true, nw::liveWith<int>([](int status) {
             if (status != 0) {
               game_tools::showError(status);
               nw::onPanelTap(growth10Save);
               return;
             }
             nw::after(kStep10After, [] {
               nw::dimAll(true, nw::live([] {
                            nw::bubbleText(kStep10Great);
                            nw::bubbleArrow(true);
                            nw::showBubble();
                            nw::onPanelTap([] { growthNext(11); });
                          }));
             });
           }));
}

void growth10LevelUp() {
  nw::hideFinger();
  nw::hideBubble();
  nw::clears(nw::live([] {
    gUIEventMgr().dispatchEvent(MT::NEWBIE_BJ_SJ);
    growth10Save();
  }));
}

void growth10Button() {
  nw::bubbleText(kStep10Up);
  nw::bubbleArrow(false);
  nw::point({nw::Look::Quick, &nw::targets::LevelUp}, growth10LevelUp,
            [](const engine::Rect& hole) { nw::showBubble(hole); });
}

void growth10Preview() {
  nw::hideFinger();
  gUIEventMgr().dispatchEvent(MT::NEWBIE_BJ_XUANKA);
  nw::bubbleText(kStep10Preview);
  nw::bubbleArrow(true);
  nw::point(
      {nw::Look::Spot, &nw::targets::LevelPreview, false, zhezhao::kFingerScale, true}, nullptr,
      [](const engine::Rect& hole) { nw::showBubble(hole); },
      [] { nw::onPanelTap(growth10Button); });
}

void growth10Auto() {
  gUIEventMgr().dispatchEvent(MT::NEWBIE_AGGR_BTN, std::string("btn_sj"));
  nw::bubbleText(kStep10Auto);
  nw::bubbleArrow(false);
  auto hole = std::make_shared<engine::Rect>();
  nw::point(
      {nw::Look::Pointing, &nw::targets::LevelAuto}, growth10Preview,
      [hole](const engine::Rect& r) { *hole = r; }, [hole] { nw::showBubble(*hole); });
}

void growth10Detail() {
  gUIEventMgr().dispatchEvent(MT::NEWBIE_AGGR_CHOOSE, game_config::BJT.bing);
  nw::point({nw::Look::Pointing, &nw::targets::DetailShengji}, growth10Auto);
}

void growth10Card() {
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.tent, uTent::kTabBing);
  nw::point({nw::Look::Pointing, &nw::targets::CampFirstBing}, growth10Detail,
            [](const engine::Rect& hole) { nw::showFinger(hole); });
}

void growth10Entry() {
  nw::hideBubble();
  nw::point({nw::Look::Pointing, &nw::targets::CampEntry}, growth10Card);
}

// ---- step 11 ----

void growth11Raise() {
  nw::clears(nw::live([] {
    gUIEventMgr().dispatchEvent(MT::NEWBIE_BJ_JJ);
    // The tutorial ends in this run whatever the answer; a failure leaves the status at 11.
    nw::save(12, true, nw::liveWith<int>([](int) { newbie::finish(); }));
  }));
}

void growth11Panel() {
  gUIEventMgr().dispatchEvent(MT::NEWBIE_AGGR_BTN, std::string("btn_jj"));
  nw::point({nw::Look::Pointing, &nw::targets::StarUp}, growth11Raise);
}

void growth11Detail() {
  gUIEventMgr().dispatchEvent(MT::NEWBIE_AGGR_CHOOSE, game_config::BJT.jiang);
  nw::point({nw::Look::Pointing, &nw::targets::DetailJinjie}, growth11Panel);
}

void growth11Card() {
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.tent);
  nw::point({nw::Look::Pointing, &nw::targets::CampFirstJiang}, growth11Detail);
}

void growth11Got() {
  nw::hideBubble();
  nw::clears(nw::live([] {
    nw::showGotItems(kGeneralsTitle, {kStarSourceItem}, nw::live([] {
                       nw::point({nw::Look::Pointing, &nw::targets::CampEntry}, growth11Card);
                     }));
  }));
}

// The lines of step 11's first stage, each taking its tap 0.5 s after it changed.
void growth11Lines() {
  nw::bubbleText(kStep11Stars);
  nw::after(kStep11LineWait, [] {
    nw::onPanelTap([] {
      auto item = prop_config::getPropByPID(static_cast<long long>(kStarSourceItem));
      nw::bubbleText(step11GiftText(item ? item->config->name : ""));
      nw::after(kStep11LineWait, [] { nw::onPanelTap(growth11Got); });
    });
  });
}

}  // namespace

std::string step11GiftText(const std::string& name) {
  return "主公，这张" + name + "的武将卡\n送给主公了！请跟着我的提示\n提升他的星级吧！";
}

void step8() {
  nw::talkStart(kStep8Start, true, kStep8Wait, false, growth8Entry);
}

void step9() {
  nw::talkStart(kStep9Start, false, kStep8Wait, true, growth9Entry0);
}

void step10() {
  nw::talkStart(kStep10Start, true, kStep10Wait, false, growth10Entry);
}

void step11() {
  nw::talkStart(kStep11Start, true, kStep10Wait, false, growth11Lines);
}

}  // namespace newbie_growth
