#pragma once

// Army data: what one side of a battle is built from. The player model, a campaign stage,
// the city-defence mirror enemy and the fixed rosters of the scripted battles provide it.
//
// | member           | what the army expects                                             |
// |------------------|-------------------------------------------------------------------|
// | getUsingBings()  | the soldier cards the side fields, in a fixed order (normally      |
// |                  | four; two may share a kind); at least one. The army calls setDir   |
// |                  | on each and reads kind, attack kind, attack, defence, life, asset |
// |                  | paths                                                              |
// | getUsingJiangs() | slot 1 to 4 -> general card, holes for empty slots; empty for an   |
// |                  | army without generals; none when the provider has no slot table    |
// |                  | at all (the army then has only its helper general and tactic)      |
// | getMorale()      | the starting morale, a whole number of at least 1                  |
// | getMainJiang()   | the main general's card or none; read only where the main-general |
// |                  | rule of stage battles applies                                      |
// | yuanJiang()      | the hired helper general's card or none                            |
// | bingFa()         | the tactic's card (a general card made from a strategy item) or    |
// |                  | none                                                               |
// | getMaxChapter()  | the farthest chapter the side has reached, or none (only the       |
// |                  | player model knows one); the background swap draws from it         |

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/card_data.h"
#include "config/chapter_config.h"
#include "data/user.h"

namespace army_data {

using game_config::BingPtr;
using game_config::JiangPtr;
using JiangSlots = std::map<int, JiangPtr>;

class CArmyData {
 public:
  virtual ~CArmyData() = default;
  virtual std::vector<BingPtr> getUsingBings() const = 0;
  virtual std::optional<JiangSlots> getUsingJiangs() const = 0;
  virtual int getMorale() const = 0;
  virtual JiangPtr getMainJiang() const { return nullptr; }
  virtual JiangPtr yuanJiang() const { return nullptr; }
  virtual JiangPtr bingFa() const { return nullptr; }
  virtual std::optional<int> getMaxChapter() const { return std::nullopt; }
};
using ArmyDataPtr = std::shared_ptr<CArmyData>;

// The player model (the current player, a PvP opponent, the city-defence mirror).
ArmyDataPtr fromUser(data_manager::UserPtr user);
// A campaign stage, once its line-up is built (fetchBingsAndJiangs).
ArmyDataPtr fromBarrier(chapter_config::BarrierPtr barrier);

// Cards given directly: the scripted battles' rosters and the tests' armies. The card
// lists are copied, the cards shared.
class CRosterArmy : public CArmyData {
 public:
  std::vector<BingPtr> bings;
  std::optional<JiangSlots> jiangs = JiangSlots{};
  int morale = 1;
  JiangPtr mainJiang, helper, tactic;

  std::vector<BingPtr> getUsingBings() const override { return bings; }
  std::optional<JiangSlots> getUsingJiangs() const override { return jiangs; }
  int getMorale() const override { return morale; }
  JiangPtr getMainJiang() const override { return mainJiang; }
  JiangPtr yuanJiang() const override { return helper; }
  JiangPtr bingFa() const override { return tactic; }
};

// Why the data cannot make an army, or none when it can: no soldier card (or an empty
// one), a morale below 1. A battle is refused on such data rather than built with an
// empty grid or a morale ratio divided by zero.
std::optional<std::string> check(const CArmyData& data);

}  // namespace army_data
