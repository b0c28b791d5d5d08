#pragma once

// The battle snapshot: a battle written into a plain record and rebuilt from one (the
// development console sends it to a debug server and restores what comes back).
//
// Battle record: {myInfo: army, npcInfo: army, _gIsMyTurn, _gIsPeaceful}.
// Army record (CArmy::saveTo): nBX, nBY, isNPC, dir, cdMorale, _isYuBeiOK, _isTouchUp,
// _currentJiangIndex (absent when none), bingsInfo (rows 1 to 4, each a list of the
// soldier records of columns 1 to 7; an empty cell, which only the march's enemy block can
// have, is an empty record) and jiangsInfo: the general records keyed by slot number ("1" to
// "4"), so an empty slot never shifts the others (a list would come back shifted, the JSON
// reader dropping nulls). The JSON writer writes an empty record as an empty list (an army
// with slots and no general, an empty cell): an empty list reads back as the empty record.
// Soldier record (CBing::saveTo): state, oType, cdLife, rdLife, cdAttack, cdDefense, nRow,
// nCol, _nextCDLife and _orgType (absent when none), __cx, __cy, __isLifeShow.
// General record (CJiang::saveTo): state, cdLife, cdCold, _CApp_destBings and _CApp_cdLast
// (the skill class's own targets, absent when it holds none), _myApps: the live
// applications that have targets, each {destBings, cdLast}. Target lists are flat lists of
// row, column pairs on the general's own army (self-directed skills) or the opposing one.
// A skill whose targets are generals (the JIANG_ scopes) has them in _CApp_destJiangs and
// destJiangs beside the cells, by place (0 the helper, 1 to 4 the slots, 5 the tactic card);
// the fields are absent when no general is a target. A soldier that has left the grid is no
// target in a record.
//
// A record is outside input: it is checked whole before anything is touched, and a record
// that fails is refused with an error naming the field. Restoring brings back both grids
// first and then both armies' generals and applications, so that no application is
// attached to a soldier that the restore then replaces.

#include <functional>
#include <optional>
#include <string>

#include "common/common_tools.h"

class CArmy;

namespace battle_snapshot {

using common_tools::Json;

// Why the army record cannot be restored into `army` (its opposing army `enemy` holds the
// targets of enemy-directed skills), naming the field under `path`; none when it can.
std::optional<std::string> checkArmy(const Json& record, const CArmy& army, const CArmy* enemy,
                                     const std::string& path);

// Writes the battle record.
void saveTo(Json& record, CArmy& my, CArmy& npc, bool isMyTurn, bool isPeaceful);

struct Restored {
  bool isMyTurn = true, isPeaceful = false;
};
// Checks the whole record, then restores both armies. The controller sets its flags from
// the result and then redraws the morale bars and applies the end test once
// (`refreshMorale`, called exactly once after a restore). An error names the field; nothing
// was changed then.
struct Outcome {
  std::optional<Restored> restored;
  std::string error;
};
Outcome restoreFrom(const Json& record, CArmy& my, CArmy& npc,
                    const std::function<void(const Restored&)>& refreshMorale = {});

}  // namespace battle_snapshot
