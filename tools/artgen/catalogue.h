// What the generator draws from: the asset manifest (every picture and its size), the general
// and item catalogues, the soldier unit names, the chapter names and the animation files, all
// read from the source tree's assets (this is a build tool, so it reads the JSON directly).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace artgen {

struct Size {
  int w = 0, h = 0;
};

struct General {
  int jtype = 0;
  std::string name, abbr, skill, skillImage, skillAnim, sound;
  int kind = 1;   // the soldier kind it leads
  int grade = 3;  // its colour grade in the catalogue
  std::string power;
};

struct Item {
  long long pid = 0;
  int category = 0;  // pid / 1000: the item category
  std::string name;
  int quality = 1;
  std::string prop;  // what a recovery item restores: Writ, Forage, Money, Ingot
  long long target = 0;
};

struct Movement {
  std::string name;
  double duration = 0;
  bool loop = false;
};

struct Animation {
  std::string file;    // e.g. Armature/Bing/g1d.ExportJson
  std::string folder;  // e.g. Bing
  std::string name;
  Size size;
  std::vector<Movement> movements;
};

struct Catalogue {
  std::map<std::string, Size> images;  // asset path -> size
  std::map<std::string, Size> frames;  // sheet frame name -> size
  std::vector<General> generals;
  std::map<std::string, const General*> generalByAbbr, generalBySkillImage;
  std::map<long long, Item> items;
  std::string soldierNames[7][6];  // [kind][grade]
  std::vector<std::string> chapters;
  std::vector<Animation> animations;
  std::vector<std::string> sounds;  // sound files the game can name
};

// Throws std::runtime_error naming the file and the fault.
Catalogue loadCatalogue(const std::string& assetDir, const std::string& powersFile);

}  // namespace artgen
