// The painters: one picture of the asset manifest (or one frame of the shared UI sheet) from its
// path and size. Each family of paths has its painter; a path no painter knows gets a plain
// labelled plate and is counted, so that a new row of the manifest never goes missing.
#pragma once

#include <string>

#include "canvas.h"
#include "catalogue.h"

namespace artgen {

struct Painted {
  Canvas canvas;
  bool generic = false;  // no painter knew the path
};

Painted paintImage(const std::string& path, Size size, const Catalogue& cat);
// A sheet frame; `generic` is set when no painter knew its name.
Painted paintFrame(const std::string& name, Size size, const Catalogue& cat);

// Families (paint_*.cpp); each returns false when the path is not its own.
bool paintPeople(Canvas& c, const std::string& path, const Catalogue& cat);
bool paintItems(Canvas& c, const std::string& path, const Catalogue& cat);
bool paintGrounds(Canvas& c, const std::string& path, const Catalogue& cat);
bool paintInterface(Canvas& c, const std::string& path, const Catalogue& cat);
bool paintCardParts(Canvas& c, const std::string& name, const Catalogue& cat);
bool paintCardImages(Canvas& c, const std::string& path, const Catalogue& cat);
bool paintHall(Canvas& c, const std::string& path, const Catalogue& cat);
bool paintCampaign(Canvas& c, const std::string& path, const Catalogue& cat);
bool paintContest(Canvas& c, const std::string& path, const Catalogue& cat);
bool paintShops(Canvas& c, const std::string& path, const Catalogue& cat);
bool paintActivities(Canvas& c, const std::string& path, const Catalogue& cat);
bool paintArmy(Canvas& c, const std::string& path, const Catalogue& cat);
bool paintDrawShopFarm(Canvas& c, const std::string& path, const Catalogue& cat);
bool paintDailySocial(Canvas& c, const std::string& path, const Catalogue& cat);
bool paintNewbie(Canvas& c, const std::string& path, const Catalogue& cat);
bool paintGuidance(Canvas& c, const std::string& path, const Catalogue& cat);

// Shared helpers of the painters.
std::string baseName(const std::string& path);  // "a/b/c.png" -> "c"
bool startsWith(const std::string& s, const std::string& prefix);
int trailingNumber(const std::string& s);  // the last run of digits, -1 if none
// The short name drawn on an item icon: at most four characters, from the item's name.
std::string shortName(const std::string& name);

}  // namespace artgen
