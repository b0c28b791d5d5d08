/*
 * Builds the whole Catalogue in one call from the JSON under assetDir/data, the powers file and
 * the animation files under assetDir/Armature. Grades and powers are read before the general rows,
 * because each row looks up its own while it is built. A file that can't be opened or parsed ends
 * the load with an exception naming it, so no half-filled Catalogue is returned.
 */
#include "catalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace artgen {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

Json readJson(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return Json::parse(text.str());
  } catch (const std::exception& e) {
    // This is not a json exception, so the handler in loadCatalogue lets it pass with the path
    // intact.
    throw std::runtime_error(path.string() + ": " + e.what());
  }
}

Size sizeOf(const Json& v) {
  return {v.at(0).get<int>(), v.at(1).get<int>()};
}

}  // namespace

Catalogue loadCatalogue(const std::string& assetDir, const std::string& powersFile) {
  Catalogue c;
  fs::path data = fs::path(assetDir) / "data";
  try {
    Json m = readJson(data / "asset_manifest.json");
    for (auto& [path, v] : m.at("images").items()) c.images[path] = sizeOf(v);
    for (auto& [name, v] : m.at("frames").items()) c.frames[name] = sizeOf(v);
    if (m.contains("sounds"))
      for (auto& s : m.at("sounds")) c.sounds.push_back(s.get<std::string>());

    Json powers = readJson(powersFile).at("powers");
    Json jiangs = readJson(data / "jiangs.json");
    std::map<int, int> grade;
    auto& byColour = jiangs.at("JColor");
    // The list's position sets the grade: a jtype in the first list gets 1. One found in several
    // lists keeps the last.
    for (size_t g = 0; g < byColour.size(); ++g)
      for (auto& t : byColour[g]) grade[t.get<int>()] = static_cast<int>(g) + 1;
    for (auto& r : jiangs.at("rows")) {
      General g;
      g.jtype = r.at("jtype").get<int>();
      g.name = r.at("sName").get<std::string>();
      g.abbr = r.at("sAbbr").get<std::string>();
      g.kind = r.at("oBType").get<int>();
      g.skill = r.at("sSkill").get<std::string>();
      g.skillImage = r.at("sSName").get<std::string>();
      g.skillAnim = r.at("sSAbbr").get<std::string>();
      g.sound = r.value("sSEShow", std::string());
      g.grade = grade.count(g.jtype) ? grade[g.jtype] : 3;
      g.power = powers.value(g.abbr, std::string("qun"));
      c.generals.push_back(g);
    }
    // The maps point into c.generals, so they are filled only once the vector has stopped growing;
    // a later push_back could leave them dangling. A copied Catalogue would still point into its
    // source. For a repeated key the last general wins.
    for (auto& g : c.generals) {
      c.generalByAbbr[g.abbr] = &g;
      c.generalBySkillImage[g.skillImage] = &g;
    }

    Json props = readJson(data / "props.json");
    for (auto& [table, rows] : props.items()) {
      if (!rows.is_array()) continue;
      for (auto& r : rows) {
        Item it;
        it.pid = r.at("pid").get<long long>();
        // Integer division: pid 12034 gives category 12.
        it.category = static_cast<int>(it.pid / 1000);
        it.name = r.value("name", std::string());
        it.quality = r.value("pz", 1);
        it.prop = r.value("prop", std::string());
        it.target = r.value("target", 0LL);
        // Soldier card items name the unit of their kind and colour before the grade letter.
        if (r.contains("btype") && r.contains("color")) {
          int k = r["btype"].get<int>(), col = r["color"].get<int>();
          auto dot = it.name.find("·");
          // These limits match soldierNames[7][6], where index 0 stays empty.
          if (k >= 1 && k <= 6 && col >= 1 && col <= 5 && dot != std::string::npos)
            c.soldierNames[k][col] = it.name.substr(0, dot);
        }
        // The tables share one map, so a repeated pid replaces the earlier item.
        c.items[it.pid] = it;
      }
    }

    Json chapters = readJson(data / "chapters.json");
    for (auto& n : chapters.at("CN")) c.chapters.push_back(n.get<std::string>());
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("catalogue: ") + e.what());
  }

  fs::path arm = fs::path(assetDir) / "Armature";
  std::vector<fs::path> files;
  for (auto& e : fs::recursive_directory_iterator(arm))
    if (e.path().extension() == ".ExportJson") files.push_back(e.path());
  // Directory iteration has no specified order; sorting keeps the animation order stable between
  // runs.
  std::sort(files.begin(), files.end());
  for (auto& p : files) {
    std::string rel = fs::relative(p, assetDir).generic_string();
    std::string folder = p.parent_path().filename().string();
    if (folder == "sample") continue;  // the engine's own test animation
    Json doc = readJson(p);
    // A file without the list is itself one armature, wrapped here to use the same loop.
    Json list = doc.contains("armatures") ? doc["armatures"] : Json::array({doc});
    for (auto& a : list) {
      Animation an;
      an.file = rel;
      an.folder = folder;
      an.name = a.at("armature").get<std::string>();
      an.size = a.contains("contentSize") ? sizeOf(a["contentSize"]) : Size{100, 100};
      for (auto& mv : a.at("movements"))
        an.movements.push_back(
            {mv.at("name").get<std::string>(), mv.value("duration", 1.0), mv.value("loop", false)});
      c.animations.push_back(an);
    }
  }
  return c;
}

}  // namespace artgen
