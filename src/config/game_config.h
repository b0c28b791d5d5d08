#pragma once

// The shared vocabulary of cards and battles: card kinds, colour grades, soldier
// kinds and states, the skill scope and effect codes, the battle constants and
// layout, the soldier names and descriptions, and the general catalogue with its
// per-star skill tables.
//
// Enum tables are types with one constant per member (`game_config::BT.QiBing`,
// usable in `case` labels) that are also frozen tables from name to value
// (`game_config::BT["QiBing"]`, iteration in declaration order; a name the table
// lacks is the frozen table's error). The battle constants `ARMY`, the layout
// `BF` and the switches `EESwitches` are plain structs whose members may be
// tuned at run time; `get`/`set` by name give the frozen-table behaviour for
// callers that hold a name.
//
// The catalogues read from assets/data/ (unit descriptions, the generals) load
// with `load()`, which start-up calls once in its fixed order; any accessor
// loads them on first use too, so a module that needs them never sees them
// half-built. A broken file raises catalog_loader::CatalogError.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_tools.h"

namespace game_config {

using common_tools::FrozenMap;
using common_tools::FrozenTable;
using common_tools::Json;

// A skeletal animation named by its armature and folder: the file is
// Path + Node + ".ExportJson".
struct ArmatureCfg {
  std::string Node;
  std::string Path;
  bool operator==(const ArmatureCfg&) const = default;
};

// --- Card vocabulary ----------------------------------------------------------

inline constexpr int MAX_LV = 100;     // the highest card level
inline constexpr int MAX_NUMSTAR = 5;  // the highest star count and soldier grade

// Card kind (not frozen: read it with `find` when the name comes from outside).
// clang-format off
#define SANGUO_BJT(X)    \
  X(bing, 1) X(jiang, 2)
// clang-format on
SANGUO_ENUM_TABLE(BJTTable, int, SANGUO_BJT);
inline const BJTTable BJT;

// Colour grade.
// clang-format off
#define SANGUO_CLR(X)                                          \
  X(White, 1) X(Green, 2) X(Blue, 3) X(Purple, 4) X(Orange, 5)
// clang-format on
SANGUO_ENUM_TABLE(CLRTable, int, SANGUO_CLR);
inline const CLRTable CLR;

// Colour letters by colour grade, used in animation names.
inline const FrozenTable<int, std::string> CLRS{{1, "w"}, {2, "g"}, {3, "b"}, {4, "p"}, {5, "o"}};

// State of a soldier unit in battle.
// clang-format off
#define SANGUO_BS(X)                                                                \
  X(Alive, 1) X(Attacking, 2) X(Ascended, 3) X(Going2Die, 4) X(Dying, 5) X(Dead, 6)
// clang-format on
SANGUO_ENUM_TABLE(BSTable, int, SANGUO_BS);
inline const BSTable BS;

// Attack kind of a soldier. No soldier kind attacks Short.
// clang-format off
#define SANGUO_BA(X)                \
  X(Short, 1) X(Long, 2) X(Rush, 3)
// clang-format on
SANGUO_ENUM_TABLE(BATable, int, SANGUO_BA);
inline const BATable BA;

// Soldier kind: archers, infantry, cavalry, apothecaries, mages, sorcerers.
// clang-format off
#define SANGUO_BT(X)                                                            \
  X(GongBing, 1) X(BuBing, 2) X(QiBing, 3) X(YaoShi, 4) X(FaShi, 5) X(WuShi, 6)
// clang-format on
SANGUO_ENUM_TABLE(BTTable, int, SANGUO_BT);
inline const BTTable BT;
inline constexpr int kBingKindCount = 6;
inline constexpr int kColorCount = 5;

// Kind abbreviations by soldier kind: two letters, the same in upper case, one
// letter (BABBRS is not frozen: read it with `find` when the kind comes from outside).
inline const FrozenTable<int, std::string> BABBR{{1, "gb"}, {2, "bb"}, {3, "qb"},
                                                 {4, "ys"}, {5, "fs"}, {6, "ws"}};
inline const FrozenTable<int, std::string> BABBRU{{1, "GB"}, {2, "BB"}, {3, "QB"},
                                                  {4, "YS"}, {5, "FS"}, {6, "WS"}};
inline const FrozenTable<int, std::string> BABBRS{{1, "g"}, {2, "b"}, {3, "q"},
                                                  {4, "y"}, {5, "f"}, {6, "w"}};

// Attack kind of each soldier kind, in soldier-kind order.
inline const FrozenTable<int, int> BAT{{1, BA.Long}, {2, BA.Rush}, {3, BA.Rush},
                                       {4, BA.Rush}, {5, BA.Long}, {6, BA.Long}};

// Unit names at (kind - 1) * 5 + colour.
extern const FrozenTable<int, std::string> BName;
// Grade letters 1 to 5.
inline const FrozenTable<int, std::string> BLEVEL{
    {1, "戊"}, {2, "丁"}, {3, "丙"}, {4, "乙"}, {5, "甲"}};
// Unit descriptions at the same places as BName (read from bings.json).
const FrozenTable<int, std::string>& BDesc();

// --- Skill vocabulary ---------------------------------------------------------

// State of a general in battle.
// clang-format off
#define SANGUO_JS(X)                         \
  X(Waiting, 11) X(Ready, 12) X(Colding, 13)
// clang-format on
SANGUO_ENUM_TABLE(JSTable, int, SANGUO_JS);
inline const JSTable JS;

// How a lasting skill treats its targets in its later rounds.
// clang-format off
#define SANGUO_ML(X)                          \
  X(NoChanges, 1) X(Reselect, 2) X(AddNew, 3)
// clang-format on
SANGUO_ENUM_TABLE(MLTable, int, SANGUO_ML);
inline const MLTable ML;

// Whether a unit already carrying the skill is hit again.
// clang-format off
#define SANGUO_MA(X)             \
  X(NoEffect, 1) X(DirectAdd, 2)
// clang-format on
SANGUO_ENUM_TABLE(MATable, int, SANGUO_MA);
inline const MATable MA;

// How the second phase of a two-phase skill finds its target.
// clang-format off
#define SANGUO_M2(X) \
  X(SamePosition, 1)
// clang-format on
SANGUO_ENUM_TABLE(M2Table, int, SANGUO_M2);
inline const M2Table M2;

// Skill target scopes: family "_" member. There is no family 4.
// clang-format off
#define SANGUO_MS(X)                                                                          \
  X(All, "0_1") X(None, "0_2") X(COL_Center, "1_1") X(COL_Random, "1_2")                      \
  X(COL_Specific, "1_3") X(COL_Range, "1_4") X(COL_AverageLife, "1_5")                        \
  X(COL_AverageAttack, "1_6") X(ROW_Center, "2_1") X(ROW_Random, "2_2")                       \
  X(ROW_Specific, "2_3") X(ROW_Range, "2_4") X(ROW_AverageLife, "2_5")                        \
  X(ROW_AverageAttack, "2_6") X(ROWCOL_Center, "3_1") X(ROWCOL_Random, "3_2")                 \
  X(ROWCOL_Specific, "3_3") X(ROWCOL_Range, "3_4") X(RECT_Specific, "5_1")                    \
  X(RECT_Random, "5_2") X(GROUP_Random, "6_1") X(GROUP_Specific, "6_2") X(GROUP_Count, "6_3") \
  X(GROUP_AverageLife, "6_4") X(GROUP_AverageAttack, "6_5") X(CROSS_Random, "7_1")            \
  X(CROSS_Specific, "7_2") X(BTYPE_Random, "8_1") X(BTYPE_Specific, "8_2")                    \
  X(BTYPE_Count, "8_3") X(BTYPE_AverageLife, "8_4") X(BTYPE_AverageAttack, "8_5")             \
  X(JTYPE_Random, "9_1") X(JTYPE_Specific, "9_2") X(JTYPE_Self, "9_3")                        \
  X(RANDOM_InRect, "10_1") X(RANDOM_InCross, "10_2") X(RANDOM_InAll, "10_3")                  \
  X(BING_Life, "11_1") X(BING_State, "11_2") X(BING_Attack, "11_3") X(JIANG_Random, "12_1")   \
  X(JIANG_Life, "12_2") X(JIANG_OtherLife, "12_3")
// clang-format on
#define SANGUO_CODE_CONST(name, value) static constexpr std::string_view name = value;
#define SANGUO_CODE_TABLE(Type, MEMBERS)                                  \
  struct Type : ::common_tools::FrozenMap<std::string> {                  \
    MEMBERS(SANGUO_CODE_CONST)                                            \
    Type()                                                                \
        : ::common_tools::FrozenMap<std::string>(                         \
              std::vector<::common_tools::FrozenMap<std::string>::Entry>{ \
                  MEMBERS(SANGUO_ENUM_ENTRY)}) {}                         \
  }
SANGUO_CODE_TABLE(MSTable, SANGUO_MS);
inline const MSTable MS;

// Skill effects (not the wire message table of the server link). S: lasting
// states and filters on units, A: actions on units, J: effects on generals;
// group 5 joins two effects.
// clang-format off
#define SANGUO_MT(X)                                                                          \
  X(SLifeFilterDRL, "1_1_1") X(SLifeFilterFIX, "1_1_2") X(SAttackFilterDRA, "1_2_1")          \
  X(SAttackFilterFIX, "1_2_2") X(SDefenseFilterDRD, "1_3_1") X(SDefenseFilterFIX, "1_3_2")    \
  X(SDefenseFilterDRA, "1_3_3") X(SLockAttack, "1_4_1") X(SLockFocus, "1_4_2")                \
  X(STransBingAttackSRA, "1_5_1") X(SEnlargeFocusSround, "1_6_1")                             \
  X(SEnlargeFocusBackN, "1_6_2") X(SEnlargeFocusLRN, "1_6_3") X(SStrikeBackSRA, "1_7_1")      \
  X(SFFMinLifeInColSRA, "1_8_1") X(SFFMinLifeInAllSRA, "1_8_2")                               \
  X(SAttack2InjuredRestore, "1_9_1") X(SAD2MaxCountGroup, "1_9_2") X(SAvoidAttack, "1_10")    \
  X(AClearLifeFilter, "2_1_1") X(AClearAttackFilter, "2_1_2") X(AClearDefenseFilter, "2_1_3") \
  X(AClearAllFilter, "2_1_4") X(AGoDie, "2_2") X(ARunAway, "2_3") X(AChangeLifeFIX, "2_4_1")  \
  X(AChangeLifeSRA, "2_4_2") X(AChangeLifeSRL, "2_4_3") X(AInjuredRestoreDRL, "2_5_1")        \
  X(AInjuredRestoreSRA, "2_5_2") X(ADelayCLCrossSRA, "2_6_1") X(ADelayRunAway, "2_6_2")       \
  X(ADelayCrossRunAway, "2_6_3") X(ADelayCrossRestoreSRA, "2_6_4")                            \
  X(AChangeLifeAllFIX, "2_7_1") X(AChangeLifeAllSRA, "2_7_2") X(JLockMagic, "3_1")            \
  X(JChangeColdRoundFIX, "3_2_1") X(JChangeLifeFIX, "3_3_1")                                  \
  X(JStealLife2MinLifeFIX, "3_3_2") X(JChangeLifeAndCDFIX, "3_4_1")                           \
  X(SChangeAttackSRA_AAttack, "5_1_1") X(AMoveFront_SDefenseFilterSRA, "5_2_1")               \
  X(AMoveBack_SAttackFilterSRA, "5_2_2") X(AMoveFront_SAttackFilterSRA, "5_2_3")              \
  X(AMoveFront_AInjuredRestoreSRA, "5_2_4") X(AMoveBack_AInjuredRestoreSRA, "5_2_5")          \
  X(AClearJianYiAll_AInjuredRestoreSRA, "5_3_1") X(AClearZengYiAll_AChangeLifeSRA, "5_3_2")
// clang-format on
SANGUO_CODE_TABLE(MTTable, SANGUO_MT);
inline const MTTable MT;

// Names of the handler methods a skill application may carry.
// clang-format off
#define SANGUO_MB(X)                                                                          \
  X(AttackFilter, "__attackFilter") X(DefenseFilter, "__defenseFilter") X(DoAction, "__do")   \
  X(DoEachAction, "__doWhole") X(DoWhenAttack, "__doWhenAttack")                              \
  X(FocusFilter, "__focusFilter") X(InjureSpread, "__injureSpread")                           \
  X(IsAvoidAttack, "__avoidAttack") X(IsCannotMove, "__cannotMove")                           \
  X(IsLoseFocus, "__loseFocus") X(IsStrikeBack, "__strikeBack") X(LifeFilter, "__lifeFilter") \
  X(SBAttackFilter, "__sbAttackFilter") X(UndoAction, "__undo")
// clang-format on
SANGUO_CODE_TABLE(MBTable, SANGUO_MB);
inline const MBTable MB;

// --- Battle constants -----------------------------------------------------------

// Army constants; durations are seconds of game time (scaled by the battle speed).
struct ArmyConstants {
  int nRowCount = 4;   // rows of the soldier grid
  int nColCount = 7;   // columns of the soldier grid
  int nBingCount = 4;  // soldier cards in a formation
  int nMaxJiang = 4;   // general slots
  double tJShow = 0.7;
  double tJShowIn = 0.3;
  double tJShowOut = 0.5;
  double tLifeChangeDuration = 0.45;
  double tThrowDuration = 0.15;
  double tMoveDuration = 0.1;
  double tRaiseJiangDuration = 0.2;
  double tRaiseJiangStay = 0.1;
  double tRecruitDuration = 0.1;
  double tRoundGap1 = 1;
  double tRoundGap2 = 0.5;
  double tRowAttackGap = 0.14;
  double tShengTianDuration = 0.15;

  double get(std::string_view name) const;
  void set(std::string_view name, double value);
};
inline ArmyConstants ARMY;

// Battle screen layout in design points, y upwards; "Top" is the opponent's half.
// clang-format off
#define SANGUO_BF(X)                                                                        \
  X(TotalWidth, 720) X(TotalHeight, 1280) X(TopBingX, 115) X(TopBingY, 770)                 \
  X(OriginalTopBingY, 770) X(TopBingWidth, 76) X(TopBingHeight, 76) X(BottomBingX, 115)     \
  X(BottomBingY, 245) X(BottomBingWidth, 76) X(BottomBingHeight, 76) X(BingBackOffsetX, 0)  \
  X(BingBackOffsetY, -23) X(TopJiangX, 226) X(TopJiangY, 1210) X(TopJiangWidth, 85)         \
  X(TopJiangHeight, 85) X(TopJiangNameOffsetY, 55) X(TopJiangFrameOffsetY, 0)               \
  X(TopJiangBackX, 720 / 2) X(TopJiangBackY, 1268) X(BottomJiangX, 225) X(BottomJiangY, 90) \
  X(BottomJiangWidth, 85) X(BottomJiangHeight, 85) X(BottomJiangNameOffsetY, 73)            \
  X(BottomJiangFrameOffsetY, 0) X(BottomJiangBackX, 720 / 2) X(BottomJiangBackY, 12)        \
  X(JiangFlagOffsetX, -1) X(JiangFlagOffsetY, -46) X(JiangLifeOffsetX, 12)                  \
  X(JiangLifeOffsetY, -29) X(YuanJiangOffsetX, 30) X(BingFaOffsetX, 30) X(BingFaOffsetY, 0) \
  X(TopMoraleX, 358) X(TopMoraleY, 1135) X(BottomMoraleX, 355) X(BottomMoraleY, 150)        \
  X(TopSkillX, 550) X(TopSkillY, 950) X(BottomSkillX, 550) X(BottomSkillY, 400)             \
  X(HuiHeTipX, 720 / 2) X(HuiHeTipY, 645) X(StraightKillX, 600) X(StraightKillY, 635)       \
  X(FlashOffsetX, -30) X(FlashOffsetY, -30) X(BlcxTurnCountX, 220) X(BlcxTurnCountY, 695)   \
  X(BlcxKillCountX, 450) X(BlcxKillCountY, 695) X(BlcxTopBingOffsetY, 35) X(AFButtonX, 650) \
  X(AFButtonY, 1210) X(DetailFontSize, 23)
// clang-format on
#define SANGUO_BF_FIELD(name, value) double name = value;
struct BattleLayout {
  SANGUO_BF(SANGUO_BF_FIELD)
  std::string_view DetailFont = "Font/ow.fnt";  // a bitmap font

  // By name (every member but DetailFont).
  double get(std::string_view name) const;
  void set(std::string_view name, double value);
};
inline BattleLayout BF;

// Effect switches.
struct EffectSwitches {
  bool BLCXMarchMode = false;         // the march variant of the city-defence mode
  bool MainJiangFirstShow = true;     // both main generals ready at the start of a campaign battle
  bool PanShowDetails = true;         // dragging over the field shows unit details
  bool PanSlowDown = true;            // the slow-down touch gesture
  bool TwoTapChangeBackImage = true;  // two-finger tap changes the background (not in tutorials)

  bool get(std::string_view name) const;
  void set(std::string_view name, bool value);
};
inline EffectSwitches EESwitches;

// Soldier display sizes on the battle field, in points, by "TBW_", "TBH_" (upper
// side) or "BBW_", "BBH_" (lower side) + kind + "_" + colour. Not frozen: a key
// it lacks gives nothing, and the default cell of BF applies.
class SizeTable {
 public:
  std::optional<int> operator[](std::string_view key) const;
  std::size_t size() const;
};
inline const SizeTable BFS;

// --- Lookups ---------------------------------------------------------------------

// The attack kind of a soldier kind.
int getBAttackTypeByBID(int btype);
// Unit name, "·", grade letter.
std::string getBingName(int btype, int color, int number);

// --- General catalogue -------------------------------------------------------------

// Pool bound: the generals 1 to 259 are the ones random draws choose from.
inline constexpr int kJiangPoolBound = 259;

// A per-star skill value: a number, a list of numbers, or "NULL" for an argument
// the skill does not use.
class StarValue {
 public:
  StarValue() = default;  // "NULL"
  StarValue(double n)     // NOLINT: numbers read as values
      : kind_(Kind::Number), values_(std::make_shared<const std::vector<double>>(1, n)) {}
  explicit StarValue(std::vector<double> list)
      : kind_(Kind::List), values_(std::make_shared<const std::vector<double>>(std::move(list))) {}

  bool isNull() const { return kind_ == Kind::Null; }
  bool isNumber() const { return kind_ == Kind::Number; }
  bool isList() const { return kind_ == Kind::List; }
  // The number; for a list its first element; for "NULL" (or an empty list) 0.
  double number() const { return list().empty() ? 0.0 : list().front(); }
  // The number cut to a whole one; a value no int can hold reads as 0.
  int integer() const {
    double n = number();
    return n > -2147483648.0 && n < 2147483648.0 ? static_cast<int>(n) : 0;
  }
  // The numbers: one for a number, none for "NULL".
  const std::vector<double>& list() const;
  Json toJson() const;
  bool operator==(const StarValue& other) const {
    return kind_ == other.kind_ && list() == other.list();
  }

 private:
  enum class Kind { Null, Number, List };
  Kind kind_ = Kind::Null;
  // Never changed once made, so copies share it: every general card copies
  // seven of these from the star tables.
  std::shared_ptr<const std::vector<double>> values_;
};

// One general type of the catalogue. Rows are shared: every card and battle unit
// of a general holds the same row, and a field written on it is seen by all.
struct JiangRow {
  int jtype = 0;
  std::string sName;       // the general's name
  int oBType = 0;          // the soldier kind it leads (BT)
  std::string sAbbr;       // stem of its pictures in Image/Jiang/
  std::string sSkill;      // the skill's name
  std::string sDesc;       // the skill's description, with <PlaceHolder>s
  std::string sSName;      // stem of the skill-name picture in Image/JSkillName/
  std::string sSAbbr;      // the skill's animation in Armature/Jiang/
  std::string sSEShow;     // sound played when the skill shows; "" for none
  std::string sSEFinish;   // sound played when the skill finishes; "" for none
  std::string sJBS;        // battle-state movement played on each target; "" for none
  std::string sBSA;        // state mark on units carrying the skill ("Z..." / "J..."); "" for none
  std::string sBSAT;       // the layer of sBSA, "BZ" or "BJ", set when a card is made; "" for none
  std::string oScopeType;  // an MS code
  std::string oSkillType;  // an MT code
  int oSkillLast = 0;      // an ML value
  int oSkillAdd = 0;       // an MA value
  int o2PhaseType = 0;     // an M2 value; 0 for a one-phase skill
  bool bIs2Self = false;   // acts on the general's own army
  bool bIs2Phase = false;  // a two-phase skill
};
using JiangRowPtr = std::shared_ptr<JiangRow>;

// The rows by general type.
using JiangTable = FrozenTable<int, JiangRowPtr>;
const JiangTable& Jiangs();

// The seven star tables: six entries per general type, for stars 0 to 5; the
// entry of type t at star s is at the 1-based place (t - 1) * 6 + s + 1.
using StarTable = std::vector<StarValue>;
const StarTable& JLastRound();
const StarTable& JColdRound();
const StarTable& JLifeConsume();
const StarTable& JScopeArg1();
const StarTable& JScopeArg2();
const StarTable& JSkillArg1();
const StarTable& JSkillArg2();
inline constexpr int starIndex(int jtype, int star) {
  return (jtype - 1) * (MAX_NUMSTAR + 1) + star + 1;
}
// The entry at a 1-based place; a place outside the table is the frozen table's error.
const StarValue& starAt(const StarTable& table, int place);

// The row of a type; a type without a row is the frozen table's error.
JiangRowPtr getJiangConfigByType(int jtype);
// The row of a type, found by its place; none for a type without a row (a type
// that comes from outside).
const JiangRowPtr* findJiangRow(int jtype);
// "Image/Jiang/" + sAbbr + ".png"; "" for a type without a row.
std::string getJiangIconByType(int jtype);
// A type drawn uniformly from the pool of a soldier kind; none for a value that
// is no kind or an empty pool.
std::optional<int> randomGetJiangByBType(int btype);
// A type drawn from the pool of the kind the given type leads.
std::optional<int> randomGetJiangByBType1(int jtype);
// The pool of a kind (types 1 to 259 leading it, ascending); empty for no kind.
const std::vector<int>& jiangPool(int btype);
// The general types of a colour (JColor); nothing calls it.
std::vector<int> getJiangsByColor(int clr);

// --- Loading -------------------------------------------------------------------------

// Loads the catalogues in their order: unit descriptions, then the generals
// (which name the skill codes). Once per run; a later call does nothing.
void load();
// Forgets the loaded catalogues so that the next access reads the files again
// (tests point catalog_loader at other files).
void unload();
// Puts the effect of the switches on the layout: the march mode moves the
// city-defence counters to the top of the screen. load() calls it.
void applySwitches();

}  // namespace game_config

#include "config/card_data.h"
