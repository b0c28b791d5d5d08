#pragma once

// The campaign screen, the row "zy" of the campaign hub (a hub::CMode): the chapters, a
// chapter's normal and elite stages with their stars, sweep buttons and elite runs left, the
// chapter's three star boxes, and the stage detail (enemy generals, drops, the help panel and
// the fight button), whose fight goes through the battle launch (zhengzhan/battle_launch).
//
// Three panels of "UI/Zhanyi/Zhanyi.ExportJson" replace one another (the shown one slides to
// x 0, the others stand at x 720): pal_main (the chapters), pal_barrier (a chapter's stages
// and its star panel), pal_config (the detail). The back stack holds, from the bottom, the
// screen's release, the stage list's entry while a chapter is open and the detail's entry
// while a detail is open.
//
// Stage lists: with progress p, the stop stage is p + 2; a normal list shows the stages up to
// it (the stop stage locked on top), an elite list the stages before it. The stars of both
// kinds and the elite counts are asked for every number walked (the stop stage's too); a
// value without a row is skipped. A late answer of a list that was rebuilt or a screen that
// was released does nothing.
//
// Events: GOTO_ZHANYI (chapter, stage, elite; any may be absent) for the whole run (listen(),
// from the hall hook); while open FIGHT_HELP, BATTLE_RETURN (the stage list again, stars and
// counts refreshed, and the offer of a newly reached chapter), SAODANG_OVER (one elite run
// fewer on that stage's row), and NEWBIE_CLICK_BARRIER when the player was in the tutorial at
// build time (taps the second row from the top).

#include <memory>
#include <optional>
#include <vector>

#include "config/chapter_config.h"
#include "engine/list_view.h"
#include "engine/ui_layout.h"
#include "widgets/items.h"
#include "zhengzhan/hub.h"

namespace zhanyi {

struct KindTable {
  static constexpr int putong = 0;
  static constexpr int jingying = 1;
};
inline constexpr KindTable Kind;

inline constexpr const char* kChapterLocked = "章节未解锁!";
inline constexpr const char* kStageLocked = "关卡未解锁!";
inline constexpr const char* kCampFull = "营帐已满，请处理武将后再行征战!。";
inline constexpr const char* kForageShort = "您的粮草不足，请补充！";
inline constexpr const char* kUnlockTitle = "章节解锁";
// The star boxes stand at these totals; the bar counts out of the last.
inline constexpr int kBoxStars[] = {20, 40, 60};
// The panels' slide.
inline constexpr double kSlide = 0.2;

// The mode the hub opens.
hub::ModePtr module();
// GOTO_ZHANYI's listener.
void listen();

namespace testing {
engine::WidgetPtr root();
// The panels, the lists and the buttons of the layout.
std::shared_ptr<engine::Layout> panel(const std::string& name);
std::shared_ptr<engine::ListView> chapterList();
std::shared_ptr<engine::ListView> stageList();
std::shared_ptr<engine::ListView> dropList();
engine::WidgetPtr widget(const std::string& name);
// The stage rows from the bottom (the first stage first).
std::vector<std::shared_ptr<items::CBarrierRow>> stageRows();
// The star panel while it stands, its total and its three boxes.
std::shared_ptr<engine::Layout> starPanel();
std::vector<engine::WidgetPtr> boxes();
// The detail's stage row and general cards.
std::shared_ptr<items::CBarrierRow> detailRow();
std::vector<engine::WidgetPtr> detailGenerals();
engine::WidgetPtr quickPanel();
int kind();
chapter_config::ChapterPtr chapter();
chapter_config::BarrierPtr stage();
}  // namespace testing

}  // namespace zhanyi
