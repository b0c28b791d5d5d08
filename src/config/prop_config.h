#pragma once

// The item catalogue: every item of the game by its id (category × 1000 + row),
// with its row, category, pictures, usability, description, the card a card
// item stands for and a hint of where the player gets it. The server names
// items only by id; the client never decides what an item yields.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/common_tools.h"
#include "config/card_data.h"
#include "config/catalog_loader.h"
#include "config/game_config.h"

namespace prop_config {

using common_tools::FrozenMap;
using common_tools::Json;

// Item categories; the value is floor(pid / 1000).
// clang-format off
#define SANGUO_PT(X) \
  X(Recovery, 1) X(Strategy, 2) X(Lottery, 3) X(BingJiang, 4) X(Material, 5) X(Special, 6) \
  X(Filter, 7) X(Functional, 8) X(Random, 9) X(Set, 10)
// clang-format on
SANGUO_ENUM_TABLE(PTTable, int, SANGUO_PT);
#undef SANGUO_PT
inline const PTTable PT;
inline constexpr int CATEGORY_COUNT = 10;

// The kind of value a Recovery item grants.
#define SANGUO_DT(X) X(Forage, 1) X(Writ, 2) X(Exp, 3) X(Attack, 4) X(Money, 5) X(Ingot, 6)
SANGUO_ENUM_TABLE(DTTable, int, SANGUO_DT);
#undef SANGUO_DT
inline const DTTable DT;

// Item state; every item starts Normal and nothing changes it.
#define SANGUO_PS(X) X(Normal, 0) X(Using, 1)
SANGUO_ENUM_TABLE(PSTable, int, SANGUO_PS);
#undef SANGUO_PS
inline const PSTable PS;

// Camp capacity by card kind.
#define SANGUO_CN(X) X(Bing, 40) X(Jiang, 40)
SANGUO_ENUM_TABLE(CNTable, int, SANGUO_CN);
#undef SANGUO_CN
inline const CNTable CN;

// Item ids with a role of their own. Plain, not frozen.
inline constexpr struct {
  int hufu = 1001;
  int hufu2 = 1002;
  int liangcao = 1003;
  int liangcao2 = 1004;
  int zhaoxian = 3001;
  int zhaoxian2 = 3002;
  int mubing = 3003;
  int mubing2 = 3004;
  int jingbing = 3010;
  int mingjiang = 3011;
  int mubingjuan = 5274;
  int mubingjuan2 = 5275;
  int zhaoxianjuan = 5276;
  int zhaoxianjuan2 = 5277;
  int shoucheng = 6001;
  int taofa = 6002;
  int shuangbei = 7001;
  int qunying = 10023;
} UP{};
extern const std::map<std::string, int> UP_TABLE;

// The currency items that show an amount as an item in award lists.
inline constexpr int PID_MONEY = 6003;
inline constexpr int PID_INGOT = 6004;
// The pack whose picture every pack named with "礼包" shows.
inline constexpr int PID_GIFT_PICTURE = 10004;
// The bag lets the player open the qunying pack only while at most this many
// generals are held (room for ten more in the camp).
inline constexpr int QUNYING_MAX_JIANGS = 30;
inline bool canOpenQunying(int jiangCount) {
  return jiangCount <= QUNYING_MAX_JIANGS;
}

// One catalogue row. Rows are shared by every item of that id and never change.
struct PropRow {
  int pid = 0;
  std::string name;
  std::string desc;
  int pz = 1;        // quality, a CLR grade
  int uselevel = 1;  // player level from which the bag lets the player use it
  // Recovery: the DT kind and the amounts the server may grant with their
  // weights out of 10000.
  int prop = 0;
  std::vector<std::pair<long long, int>> value;
  // Material: pieces composing once uses up, and the card item composed (0 none).
  int count = 0;
  int target = 0;
  // Card items and tactic cards: general type or soldier kind (one of the
  // two), colour grade, soldier grade.
  int jtype = 0;
  int btype = 0;
  int color = 0;
  int numstar = 0;
  // The double-experience stone: uses one stone adds.
  int lastRound = 0;
  // Set: the contents, in id order.
  std::vector<std::pair<int, int>> props;
  long long money = 0;
  long long ingot = 0;
  // The row as stored; a tactic card's row is also the record of its card.
  Json record;
};

// The ten category tables in category order; entry c - 1 is category c.
const std::vector<std::vector<PropRow>>& PD();

class CProp;
using PropPtr = std::shared_ptr<CProp>;

// One item, or a stack of one item id.
class CProp {
 public:
  // An item over the row of `pid`; none when the category or the row is out
  // of range.
  static PropPtr newInstance1(long long pid);

  int pid = 0;
  const PropRow* config = nullptr;
  int ptype = 0;
  // Items held, items in a reward, or a mysterious-shop stock row (1 to buy,
  // 0 bought); set by whoever makes the object.
  long long count = 0;
  long long price = 0;
  int priceUnit = 0;  // a shop_config PU value, 0 unpriced
  int id = 0;         // the item id for items the player holds
  bool bought = false;
  int state = 0;  // PS
  int repute = 0;
  bool att = false;  // the device-side watch mark
  // Store badges, put on the item by the store screens before its tile is built; a mark counts
  // by being present: new, hot (the hot rank), and the VIP level an item needs.
  std::optional<long long> isNew, isHot, vipLevel;

  std::string getSmallIconFile() const;
  std::string getBigIconFile() const;
  // Material with a target: the battle icon of the target's general, "" without
  // target; none for other items.
  std::optional<std::string> getSPIconFile() const;
  // Material: the fragment frame of its quality; none otherwise.
  std::optional<std::string> getSuiPianBorder() const;
  bool getCanUse() const;
  const std::string& getDescription() const;
  // A card item's level-1 card record: {jtype, color, star 0, level 1, exp 0}
  // for a general, {btype, color, number = numstar, level 1, exp 0} for a
  // soldier; none for other items.
  std::optional<Json> getBJRecord() const;
  // A new level-1 card over that record, with no card id and no slot, for
  // display; none for other items (and for a general the catalogue lacks).
  game_config::CardPtr changeToBJ() const;

  bool isMaterial() const { return ptype == PT.Material; }

  // A shallow copy: the same shared row, its own count, price and marks.
  PropPtr clone() const { return std::make_shared<CProp>(*this); }
};

PropPtr getPropByPID(long long pid);
PropPtr getPropByPID(const Json& pid);

// Items in the order of `pids`, the i-th with count counts[i]. An id that
// names no item is left out with a warning; a missing count counts 0.
std::vector<PropPtr> getPropsByPIDsAndCounts(const std::vector<long long>& pids,
                                             const std::vector<long long>& counts);
// The same over a catalogue row's parallel lists of item ids and counts.
std::vector<PropPtr> getPropsByPIDsAndCounts(const std::vector<int>& pids,
                                             const std::vector<long long>& counts);
std::vector<PropPtr> getPropsByPIDsAndCounts(const Json& pids, const Json& counts);
std::vector<PropPtr> getPropsByPIDs(const std::vector<long long>& pids);

const PropRow* getBJPropConfigByID(long long pid);
bool isBingJiangType(long long pid);
bool isBingJiangType(const Json& pid);
bool isCanjuan(long long pid);

// Use level -> id of the newbie pack ("新手礼包") of that level.
const std::map<int, int>& getAllNewbieGift();
// The items of a Set item's contents with their counts; empty for other items.
std::vector<PropPtr> getWhatPropInGift(long long pid);
// Where the player gets the item, by its name; none for most.
std::optional<std::string> getPropFrom(const CProp& prop);

// The draw tokens and scrolls by the card they recruit.
bool isJiangLotteryItem(long long pid);
bool isBingLotteryItem(long long pid);

// Reads the tables now rather than on first use, so that start-up finds a
// broken data file at once (a catalog_loader::CatalogError). Later calls do nothing.
void load();

namespace testing {
// Replaces the catalogue by one read from `file` until restore(). Items made
// before either call must not be used after it. Tests only.
void loadFrom(const catalog_loader::CatalogFile& file);
void restore();
}  // namespace testing

}  // namespace prop_config
