/*
 * Builds one card for each pairing of soldier kind or general with a colour and calls its path
 * getters, then asks res_config for what belongs to chapters, VIP levels and items. Two helpers
 * sort the answers: `add` files plain names by their form, and `anim` turns an animation entry
 * into a file name. The sets drop repeats, so a path shared by several cards is listed once. The
 * result holds names only, with no check that a file stands behind them.
 */
#pragma once

// Every picture and animation the resource catalogue and its path builders can name, asked
// for the way the card, item and chapter code asks: for every soldier kind, colour and side,
// every general of the catalogue in every colour, every chapter, every item and VIP level.

#include <set>
#include <string>
#include <vector>

#include "config/game_config.h"
#include "config/prop_config.h"
#include "config/res_config.h"

struct CataloguePaths {
  std::set<std::string> images;      // asset paths
  std::set<std::string> frames;      // frame names of the shared UI sheet
  std::set<std::string> animations;  // animation files
  std::set<std::string> sounds;      // music and sound effects
};

inline CataloguePaths everyCataloguePath() {
  namespace gc = game_config;
  namespace rc = res_config;
  using common_tools::Json;
  CataloguePaths out;
  // The form decides the set: "Audio/Music/battle1.mp3" goes to the sounds by its prefix,
  // "Image/Chapter/3.png" to the images, and a name without a slash to the frames.
  auto add = [&](const std::string& p) {
    // Without this an empty name would land among the frames, as it has no slash.
    if (p.empty()) return;
    if (p.find('/') == std::string::npos)
      out.frames.insert(p);
    else if (p.compare(0, 6, "Audio/") != 0)
      out.images.insert(p);
    else
      out.sounds.insert(p);
  };
  auto anim = [&](const gc::ArmatureCfg& a) {
    // Path and Node are joined as they are, so a slash between them has to be part of the entry.
    out.animations.insert(a.Path + a.Node + ".ExportJson");
  };
  for (const auto& [k, p] : rc::RES) add(p);
  add(rc::PARTICLE["CommonTexture"]);
  for (const auto& [k, a] : rc::ARMATURE) anim(a);
  for (int kind = 1; kind <= 6; ++kind) {
    for (int color = 1; color <= 5; ++color) {
      auto b = gc::CBingData::newInstance1(
          Json{{"btype", kind}, {"color", color}, {"number", 1}, {"level", 1}});
      for (const char* dir : {"u", "d"}) {
        // One card serves both sides, so the side must be set before the getters run.
        b->setDir(dir);
        for (const auto& p :
             {b->getSmallFile(), b->getBigFile(), b->getBattleIconFile(), b->getBulletFile(),
              b->getSmallNameFile(), b->getBigNameFile(), b->getCardBorderFile(),
              b->getCardBackFile(), b->getZhenXingBGFile(), b->getStageFile(), b->getFlagFile()})
          add(p);
        out.animations.insert(rc::getBingArmatureFile(*b));
        add(b->getAttackEffectFile());
      }
    }
  }
  for (const auto& [jtype, row] : gc::Jiangs()) {
    for (int color = 1; color <= 5; ++color) {
      auto j = gc::CJiangData::newInstance1(
          Json{{"jtype", jtype}, {"star", 0}, {"color", color}, {"level", 1}});
      for (const auto& p :
           {j->getBattleIconFile(), j->getSmallFile(), j->getBigFile(), j->getBattleBackFrameName(),
            j->getBingFaBackFrameName(), j->getFlagFile(), j->getCardBorderFile(),
            j->getCardBorderTopFile(), j->getZhenXingBGFile(), j->getStageFile(),
            j->getCardFlagSmallFile(), j->getSkillNameFile(), rc::getSuiPianBorder(color)})
        add(p);
      out.animations.insert(rc::getJSkillArmatureFile(*j));
      // Both sounds are optional, as is the animation after them; a general without them adds
      // nothing.
      for (const auto& sound : {j->getShowAEFile(), j->getFinishAEFile()})
        if (sound) add(*sound);
      if (auto yz = rc::getJiangArmatureYZ(*j)) anim(*yz);
      anim(rc::getShowJiangBackACfg(*j));
    }
  }
  for (int n = 1; n <= rc::CHAPTER_COUNT; ++n) {
    for (const auto& p : {rc::getChapterListBgFile(n), rc::getChapterListBgFileLock(n),
                          rc::getChapterBackGroundNormal(n), rc::getChapterBackGroundHard(n),
                          rc::getBarrierBattleBackFile(n).first})
      add(p);
    anim(rc::getBarrierBattleBackFile(n).second);
  }
  for (int level = 0; level <= 10; ++level) {
    add(rc::getVipImg(level));
    add(rc::getVipFaceBorder(level)->first);
    add(rc::getVipFaceBorder(level)->second);
  }
  for (const auto& category : prop_config::PD()) {
    for (const auto& row : category) {
      // Asked for by id and then through the item itself, so a name that only one of the two ways
      // gives is collected too.
      add(rc::getPropSmallFile(row.pid));
      add(rc::getPropBigFile(row.pid));
      auto prop = prop_config::getPropByPID(row.pid);
      add(prop->getSmallIconFile());
      add(prop->getBigIconFile());
    }
  }
  for (const auto& mark : rc::BSA) anim(*rc::getBSAArmatureConfig(mark));
  // These five names are spelled out here and not taken from res_config, so a new battle track has
  // to be added by hand.
  for (int n = 1; n <= 5; ++n) add("Audio/Music/battle" + std::to_string(n) + ".mp3");
  return out;
}
