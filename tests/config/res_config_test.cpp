/*
 * Pins down the resource tables, the builders that turn ids into image paths and animation
 * settings, and the size lookup of the asset manifest. Table sizes are exact, so adding or
 * removing an entry also means changing the number expected here. The test of animations by colour
 * edits a shared configuration row, and the last test installs a lookup in the engine; both undo
 * this at their end. Random draws are judged by the set of results they reach, not by their
 * sequence.
 */
#include "config/res_config.h"

#include <gtest/gtest.h>

#include <set>

#include "catalogue_paths.h"
#include "config/game_config.h"
#include "engine/texture.h"

using common_tools::Json;
namespace gc = game_config;
namespace rc = res_config;

namespace {

TEST(ResourceTables, HoldTheirKeysAndFixedRows) {
  EXPECT_EQ(rc::RES.size(), 222u);
  EXPECT_EQ(rc::FONT.size(), 14u);
  EXPECT_EQ(rc::COLOR.size(), 13u);
  EXPECT_EQ(rc::ARMATURE.size(), 46u);
  EXPECT_EQ(rc::UIID.size(), 22u);
  EXPECT_EQ(rc::BSA.size(), 24u);
  EXPECT_EQ(rc::RES["BackHall"], "Image/Background/hall_bg.jpg");
  EXPECT_EQ(rc::RES["BackDefault"], "Image/Background/defaultBG.jpg");
  EXPECT_EQ(rc::RES["BackPanel4"], "Image/Background/panel4.png");
  EXPECT_EQ(rc::RES["BattleAF2Down"], "Image/Battle/af_2_down.png");
  EXPECT_EQ(rc::RES["BattleMoraleFTJingYing"], "Image/Battle/morale_ft_jy.png");
  EXPECT_TRUE(rc::RES.contains("TitlMail"));
  EXPECT_FALSE(rc::RES.contains("TitleMail"));
  // An unknown key throws, unlike in std::map, whose index operator would insert an empty entry.
  EXPECT_THROW(rc::RES["BackNone"], common_tools::FrozenTableError);
  EXPECT_EQ(rc::FONT["DiaoXie"], "Font/diaoxu.fnt");
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(rc::COLOR["huibai"], (rc::Color{238, 225, 199}));
  EXPECT_EQ(rc::COLOR["zhezhao"], (rc::Color{20, 20, 20}));
  EXPECT_EQ(rc::UIID.pay, 54);
  EXPECT_EQ(rc::UIID["blcx"], 17);
  EXPECT_EQ(rc::RESSIZE.OriginalJiangHeight, 130);
  EXPECT_EQ(rc::PARTICLE.size(), 2u);
  EXPECT_EQ(rc::PARTICLE["PBingFrame"], "Particle/Battle/bing_frame.plist");
  EXPECT_EQ(rc::PARTICLE["CommonTexture"], "Particle/Battle/circle.png");
  EXPECT_EQ(rc::ARMATURE["BattleBack7"], (gc::ArmatureCfg{"07", "Armature/BattleBack/"}));
  EXPECT_EQ(rc::ARMATURE["CardQuan5"], (gc::ArmatureCfg{"kpsg_Orange", "Armature/UI/"}));
  EXPECT_EQ(rc::JSS.ShowEachEnd, "Show3End");
  EXPECT_EQ(rc::HuiHeTip.EnemyTurn, "dfhh");
  EXPECT_EQ(rc::JianXue["JingYing"], "jianxue2");
  EXPECT_EQ(rc::BAA.size(), 9u);
  for (const auto& [name, value] : rc::BAA) EXPECT_EQ(name, value);
  // Every path is distinct, so no two assets share a file by accident.
  std::set<std::string> paths;
  for (const auto& [k, p] : rc::RES) paths.insert(p);
  // The set drops duplicates, so two keys naming one path would leave 221 entries against the 222
  // keys counted in the first check.
  EXPECT_EQ(paths.size(), 222u);
}

// Makes a new general of type 1 that differs from the others only in colour. The type is fixed
// because the animation test changes the configuration row of type 1 to vary the troop kind.
std::shared_ptr<gc::CJiangData> general(int color) {
  return gc::CJiangData::newInstance1(
      Json{{"jtype", 1}, {"star", 0}, {"color", color}, {"level", 1}});
}

TEST(PathBuilders, GeneralAnimationsByColour) {
  // A purple general leading archers: "uiwj_pg" and "sjbk_p_gb".
  auto row = gc::getJiangConfigByType(1);
  // The row is shared configuration: writing oBType here changes what the builders return for
  // generals of type 1. The old value is kept so that it can be put back.
  int saved = row->oBType;
  row->oBType = gc::BT.GongBing;
  auto purple = general(4);
  EXPECT_EQ(rc::getJiangArmatureYZ(*purple)->Node, "uiwj_pg");
  EXPECT_EQ(rc::getShowJiangBackACfg(*purple), (gc::ArmatureCfg{"sjbk_p_gb", "Armature/Battle/"}));
  // Colour 3 gives one name for all six kinds, while colour 5 appends the short form from BABBRS.
  // The backdrops take their suffix from the other table, BABBR, so the two are not
  // interchangeable: for archers they give "g" and "gb".
  for (int kind = 1; kind <= 6; ++kind) {
    row->oBType = kind;
    EXPECT_EQ(*rc::getJiangArmatureYZ(*general(3)), (gc::ArmatureCfg{"uiwj_b", "Armature/Jiang/"}));
    EXPECT_EQ(rc::getJiangArmatureYZ(*general(5))->Node, "uiwj_o" + gc::BABBRS[kind]);
    // The backdrop names the kind only for Purple and Orange.
    const std::string backdrops[] = {"sjbk_w", "sjbk_g", "sjbk_b", "sjbk_p_" + gc::BABBR[kind],
                                     "sjbk_o_" + gc::BABBR[kind]};
    // Colours count from 1 and the array from 0, so colour 4 reads backdrops[3], the first entry
    // with a kind suffix.
    for (int color = 1; color <= 5; ++color)
      EXPECT_EQ(rc::getShowJiangBackACfg(*general(color)),
                (gc::ArmatureCfg{backdrops[color - 1], "Armature/Battle/"}));
  }
  // Colours 1 and 2 have no animation of this sort, yet they do have a backdrop, so callers must
  // handle the empty optional.
  EXPECT_EQ(rc::getJiangArmatureYZ(*general(1)), std::nullopt);
  EXPECT_EQ(rc::getJiangArmatureYZ(*general(2)), std::nullopt);
  EXPECT_EQ(rc::getShowJiangBackACfg(*general(2)).Node, "sjbk_g");
  // The checks above use EXPECT, which carries on after a mismatch, so a failed comparison still
  // reaches this restore.
  row->oBType = saved;
}

TEST(PathBuilders, ChaptersStagesItemsAndVip) {
  EXPECT_EQ(rc::getChapterListBgFile(3), "Image/Chapter/3.png");
  EXPECT_EQ(rc::getChapterListBgFileLock(3), "Image/Chapter/3_1.png");
  EXPECT_EQ(rc::getChapterBackGroundNormal(9), "Image/Chapter/lbn_9.jpg");
  EXPECT_EQ(rc::getChapterBackGroundHard(9), "Image/Chapter/lbh_9.jpg");
  auto bb = rc::getBarrierBattleBackFile(4);
  EXPECT_EQ(bb.first, "Image/Chapter/bb_4.jpg");
  EXPECT_EQ(bb.second, rc::ARMATURE["BattleBack4"]);
  EXPECT_EQ(rc::getFirstBBBFile().first, "Image/Chapter/bb_1.jpg");
  EXPECT_EQ(rc::getFirstBBBFile().second.Node, "01");
  EXPECT_EQ(rc::getPropSmallFile(5012), "Image/Prop/Small/5012.png");
  EXPECT_EQ(rc::getPropBigFile(5012), "Image/Prop/Big/5012.png");
  EXPECT_EQ(rc::getSuiPianBorder(4), "j_back_4.png");
  EXPECT_EQ(rc::getVipImg(7), "Image/Common/VIP7.png");
  // Pairs of level and face number, taken at the edges of the bands: level 3 still has face 2 and
  // level 4 starts face 3. Levels run from 0 to 10, and the neighbours -1 and 11 give no border.
  const std::pair<int, int> faces[] = {{0, 1}, {1, 2}, {3, 2}, {4, 3}, {5, 3},
                                       {6, 4}, {8, 4}, {9, 5}, {10, 5}};
  for (auto [level, face] : faces) {
    auto f = rc::getVipFaceBorder(level);
    // ASSERT stops the test here, since reading an empty optional below would be undefined.
    ASSERT_TRUE(f) << level;
    EXPECT_EQ(f->first, "Image/Common/face_" + std::to_string(face) + "_top.png");
    EXPECT_EQ(f->second, "Image/Common/face_" + std::to_string(face) + "_bot.png");
  }
  EXPECT_EQ(rc::getVipFaceBorder(-1), std::nullopt);
  EXPECT_EQ(rc::getVipFaceBorder(11), std::nullopt);
}

TEST(PathBuilders, StateMarks) {
  // In these cases a leading Z selects the "BZ" mark and a leading J the "BJ" mark; a name with
  // neither, or an empty one, gives nothing.
  EXPECT_EQ(rc::getBSAT("ZJiaGong"), std::optional<std::string>("BZ"));
  EXPECT_EQ(rc::getBSAT("JYun"), std::optional<std::string>("BJ"));
  EXPECT_EQ(rc::getBSAT("Huo"), std::nullopt);
  EXPECT_EQ(rc::getBSAT(""), std::nullopt);
  EXPECT_EQ(rc::getBSAArmatureConfig("ZBaoJi"), rc::ARMATURE["BingZengYi"]);
  EXPECT_EQ(rc::getBSAArmatureConfig("JDu"), rc::ARMATURE["BingJianYi"]);
  EXPECT_EQ(rc::getBSAArmatureConfig("Xin"), std::nullopt);
}

TEST(RandomBackground, ExcludesTheShownImageOnce) {
  // A fixed seed makes the draws repeatable, so the coverage checks below do not pass or fail by
  // chance from run to run.
  common_tools::randomSeed(7);
  std::set<std::string> seen;
  for (int i = 0; i < 300; ++i) {
    // Progress 3 offers chapters 1 to 3, and excluding the third leaves two images to be seen. The
    // animation's Node has two digits, so substr(1) turns "02" into "2" for the comparison with
    // bb_2.jpg.
    auto r = rc::randomGetBBBFile("Image/Chapter/bb_3.jpg", 3);
    ASSERT_TRUE(r);
    EXPECT_NE(r->first, "Image/Chapter/bb_3.jpg");
    seen.insert(r->first);
    // The animation belongs to the same chapter as the image.
    EXPECT_EQ("Image/Chapter/bb_" + r->second.Node.substr(1) + ".jpg", r->first);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"Image/Chapter/bb_1.jpg", "Image/Chapter/bb_2.jpg"}));
  // With one chapter the wrap lands on the excluded image again.
  EXPECT_EQ(rc::randomGetBBBFile("Image/Chapter/bb_1.jpg", 1)->first, "Image/Chapter/bb_1.jpg");
  // A progress of zero or less leaves no chapter to draw from, so the result is empty.
  EXPECT_EQ(rc::randomGetBBBFile("", 0), std::nullopt);
  EXPECT_EQ(rc::randomGetBBBFile("", -2), std::nullopt);
  // A progress past the last chapter draws over the chapters there are.
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(rc::randomGetBBBFile("", 40).has_value());
  // Emptied first, or the images from the earlier loop would count towards the nine expected
  // below.
  seen.clear();
  for (int i = 0; i < 500; ++i) seen.insert(rc::randomGetBBBFile()->first);
  EXPECT_EQ(seen.size(), 9u);
  std::set<std::string> music;
  for (int i = 0; i < 200; ++i) music.insert(rc::randomGetBattleBackMusic());
  EXPECT_EQ(music.size(), 5u);
  EXPECT_TRUE(music.count("Audio/Music/battle5.mp3"));
}

// --- Asset manifest --------------------------------------------------------------------

TEST(AssetManifest, SizesEveryImageTheCatalogueCanName) {
  CataloguePaths paths = everyCataloguePath();
  for (const auto& p : paths.images) EXPECT_TRUE(rc::assetSize(p).has_value()) << p;
  for (const auto& f : paths.frames) EXPECT_TRUE(rc::assetSize(f).has_value()) << f;
}

TEST(AssetManifest, GivesTheListedSizesAndNothingForUnknownPaths) {
  EXPECT_EQ(rc::assetSize("Image/Background/hall_bg.jpg"), (engine::Size{720, 1280}));
  // Narrow patterns are tried before the wide one of the same folder.
  EXPECT_EQ(rc::assetSize("Image/Jiang/nobody_2.png"), (engine::Size{300, 400}));
  // No entry is needed for the name itself: the folder's pattern gives the size. It does not reach
  // into subfolders, as the next check shows.
  EXPECT_EQ(rc::assetSize("Image/Jiang/nobody.png"), (engine::Size{120, 130}));
  EXPECT_EQ(rc::assetSize("Image/Jiang/Other/nobody.png"), std::nullopt);
  EXPECT_EQ(rc::assetSize("Image/Nowhere.png"), std::nullopt);
  // From here the engine asks the manifest for placeholder sizes. For a path the manifest doesn't
  // know, the size passed as second argument is returned.
  rc::bindAssetSizes();
  EXPECT_EQ(engine::placeholderSize("Image/Bing/gb3_2.png"),
            *rc::assetSize("Image/Bing/gb3_2.png"));
  EXPECT_EQ(engine::placeholderSize("Image/Nowhere.png", {5, 6}), (engine::Size{5, 6}));
  // The lookup is global to the engine, so it is removed to keep later tests in the same process
  // from depending on it.
  engine::setAssetSizeLookup(nullptr);
}

}  // namespace
