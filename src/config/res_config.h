#pragma once

// The resource catalogue: every image, sprite-frame name, font, colour, skeletal
// animation, particle, sound and screen id the game uses outside its layout
// files, and the builders of the asset paths of cards, chapters, stages, items
// and VIP badges. Paths are relative to the resource root. The tables are frozen:
// a key they lack is an error, not an empty path.
//
// The sizes of every image these can produce are in assets/data/asset_manifest.json;
// assetSize() answers them, and bindAssetSizes() hands that answer to the engine
// so that a missing picture is drawn as a placeholder of its real size.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/common_tools.h"
#include "config/game_config.h"
#include "engine/types.h"

namespace res_config {

using common_tools::FrozenMap;
using game_config::ArmatureCfg;

// Image and sound paths by key (222 keys).
extern const FrozenMap<std::string> RES;
// Fonts by key.
extern const FrozenMap<std::string> FONT;

struct Color {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Color&) const = default;
};
extern const FrozenMap<Color> COLOR;

// Screen ids: screens 1-17 replace the current screen on UI_CHANGE, overlays
// 50-54 open over it on OPEN_MODULE.
// clang-format off
#define SANGUO_UIID(X)                                                                    \
  X(home, 1) X(tent, 2) X(zhengzhan, 3) X(zhengba, 4) X(bag, 5) X(store, 6) X(huodong, 7) \
  X(huoyue, 8) X(sign, 9) X(mail, 10) X(task, 11) X(hotel, 12) X(chat, 13) X(zl, 14)      \
  X(sgml, 15) X(smsd, 16) X(blcx, 17) X(setting, 50) X(zhenxing, 51) X(bingjing, 52)      \
  X(levelup, 53) X(pay, 54)
// clang-format on
SANGUO_ENUM_TABLE(UIIDTable, int, SANGUO_UIID);
inline const UIIDTable UIID;

// Size of the unit art in its files; the battle scales it by cell / these.
// clang-format off
#define SANGUO_RESSIZE(X)                                                       \
  X(OriginalBingWidth, 80) X(OriginalBingHeight, 90) X(OriginalJiangWidth, 120) \
  X(OriginalJiangHeight, 130)
// clang-format on
SANGUO_ENUM_TABLE(RESSIZETable, int, SANGUO_RESSIZE);
inline const RESSIZETable RESSIZE;

extern const FrozenMap<std::string> PARTICLE;
// Skeletal animations (46).
extern const FrozenMap<ArmatureCfg> ARMATURE;

// Movement names.
// clang-format off
#define SANGUO_BAA(X)                                                                   \
  X(BeiJi, "BeiJi") X(BingQi, "BingQi") X(FangYu, "FangYu") X(GongJi, "GongJi")         \
  X(PaoDong, "PaoDong") X(ShengTian, "ShengTian") X(YuBei, "YuBei") X(ZengYi, "ZengYi") \
  X(ZhanLi, "ZhanLi")
// clang-format on
SANGUO_CODE_TABLE(BAATable, SANGUO_BAA);
inline const BAATable BAA;

// The 24 state-mark movements of the boost ("Z...") and weakening ("J...") marks.
extern const std::vector<std::string> BSA;

// clang-format off
#define SANGUO_BSAT(X)            \
  X(ZengYi, "BZ") X(JianYi, "BJ")
// clang-format on
SANGUO_CODE_TABLE(BSATTable, SANGUO_BSAT);
inline const BSATTable BSAT;

// clang-format off
#define SANGUO_JSS(X)                                                                         \
  X(ShowWhole, "Show1") X(ShowWholeEnd, "Show1End") X(ShowNext, "Show2") X(ShowEach, "Show3") \
  X(ShowEachEnd, "Show3End")
// clang-format on
SANGUO_CODE_TABLE(JSSTable, SANGUO_JSS);
inline const JSSTable JSS;

// Movements of the general battle-state mark.
extern const std::vector<std::string> JBS;

// clang-format off
#define SANGUO_ZDKS(X)                                                  \
  X(Start, "Start") X(NormalEnd, "NormalEnd") X(StrongEnd, "StrongEnd")
// clang-format on
SANGUO_CODE_TABLE(ZDKSTable, SANGUO_ZDKS);
inline const ZDKSTable ZDKS;

// clang-format off
#define SANGUO_JBACK(X)     \
  X(In, "In") X(Out, "Out")
// clang-format on
SANGUO_CODE_TABLE(JBackTable, SANGUO_JBACK);
inline const JBackTable JBack;

// clang-format off
#define SANGUO_HUIHETIP(X)               \
  X(MyTurn, "wfhh") X(EnemyTurn, "dfhh")
// clang-format on
SANGUO_CODE_TABLE(HuiHeTipTable, SANGUO_HUIHETIP);
inline const HuiHeTipTable HuiHeTip;

// clang-format off
#define SANGUO_JIANXUE(X)                      \
  X(PuTong, "jianxue") X(JingYing, "jianxue2")
// clang-format on
SANGUO_CODE_TABLE(JianXueTable, SANGUO_JIANXUE);
inline const JianXueTable JianXue;

// The shared UI sheet.
inline constexpr std::string_view kUISheet = "Image/Common/UIRes.plist";
// The chapter count random backgrounds draw from when no bound is given.
inline constexpr int CHAPTER_COUNT = 9;

// --- Soldier cards ---------------------------------------------------------------
std::string getBingSmallFile(const game_config::CBingData& b);
std::string getBingBigFile(const game_config::CBingData& b);
std::string getBingBattleIconFile(const game_config::CBingData& b);
std::string getBingBulletFile(const game_config::CBingData& b);
std::string getBingSmallNameFile(const game_config::CBingData& b);
std::string getBingBigNameFile(const game_config::CBingData& b);
std::string getBingCardBorderFile(const game_config::CBingData& b);  // sprite frame
std::string getBingCardBackFile(const game_config::CBingData& b);    // sprite frame
std::string getBingZhenXingFile(const game_config::CBingData& b);    // sprite frame
std::string getBingStageFile(const game_config::CBingData& b);
std::string getBingTypeFlagFile2(const game_config::CBingData& b);  // sprite frame
std::string getBingArmatureFile(const game_config::CBingData& b);
std::string getBingArmatureNode(const game_config::CBingData& b);
std::string getBingAttackEffectFile(const game_config::CBingData& b);

// --- General cards ---------------------------------------------------------------
std::string getJiangBattleIconFile(const game_config::CJiangData& j);
std::string getJiangBattleIconFileC(const game_config::JiangRow& row);
std::string getJiangSmallFile(const game_config::CJiangData& j);
std::string getJiangBigFile(const game_config::CJiangData& j);
std::string getJiangBattleBackFrameName(const game_config::CJiangData& j);  // sprite frame
std::string getBingFaBackFrameName(const game_config::CJiangData& j);       // sprite frame
std::string getBingTypeFlagFile(const game_config::CJiangData& j);          // sprite frame
std::string getJiangCardBorderFile(const game_config::CJiangData& j);       // sprite frame
std::string getJiangCardBorderTopFile(const game_config::CJiangData& j);    // sprite frame
std::string getJiangZhenXingBGFile(const game_config::CJiangData& j);       // sprite frame
std::string getJiangStageFile(const game_config::CJiangData& j);
std::string getJiangCardFlagSmallFile(const game_config::CJiangData& j);
std::string getJSkillNameFile(const game_config::CJiangData& j);
std::string getJSkillArmatureFile(const game_config::CJiangData& j);
std::string getJSkillArmatureNode(const game_config::CJiangData& j);
// The detail-view animation: Blue "uiwj_b"; Purple and Orange "uiwj_" + colour
// letter + kind letter; none for White and Green.
std::optional<ArmatureCfg> getJiangArmatureYZ(const game_config::CJiangData& j);
// The skill-show backdrop "sjbk_" + colour letter (+ "_" + kind for Purple and Orange).
ArmatureCfg getShowJiangBackACfg(const game_config::CJiangData& j);
std::optional<std::string> getJiangShowEffectFile(const game_config::CJiangData& j);
std::optional<std::string> getJiangFinishEffectFile(const game_config::CJiangData& j);

// --- Chapters, stages, battle backgrounds ------------------------------------------
std::string getChapterListBgFile(int nIndex);
std::string getChapterListBgFileLock(int nIndex);
std::string getChapterBackGroundNormal(int nIndex);
std::string getChapterBackGroundHard(int nIndex);
// The battle background of a stage of chapter nChapter: image and animation.
std::pair<std::string, ArmatureCfg> getBarrierBattleBackFile(int nChapter);
std::pair<std::string, ArmatureCfg> getFirstBBBFile();
// A random chapter's background, not `exclude` (the next chapter instead, once);
// none when the chapter bound is below 1. No bound means CHAPTER_COUNT.
std::optional<std::pair<std::string, ArmatureCfg>> randomGetBBBFile(
    std::string_view exclude = "", std::optional<double> maxChapter = std::nullopt);
std::string randomGetBattleBackMusic();

// --- Items and VIP ----------------------------------------------------------------
std::string getPropSmallFile(long long pid);
std::string getPropBigFile(long long pid);
std::string getSuiPianBorder(int color);  // sprite frame
std::string getVipImg(int level);
// Top and bottom face frames of a VIP level 0-10; none outside.
std::optional<std::pair<std::string, std::string>> getVipFaceBorder(int level);

// --- State marks -------------------------------------------------------------------
std::optional<ArmatureCfg> getBSAArmatureConfig(std::string_view mark);
std::optional<std::string> getBSAT(std::string_view mark);

// --- Sheet and sizes ----------------------------------------------------------------
// Adds the frames of the shared UI sheet to the engine's frame cache.
void loadSpriteFrameCache();
// The size in design points of an image path or sprite-frame name the catalogue
// can produce; none for one it does not know. Reads asset_manifest.json once.
std::optional<engine::Size> assetSize(const std::string& path);
// Hands assetSize to the engine's placeholder drawing.
void bindAssetSizes();

}  // namespace res_config
