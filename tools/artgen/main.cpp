// The art generator: writes every picture of the asset manifest, the shared UI sheet, the
// bitmap-font sheets, the keyframed parts of every animation and a silence for every sound
// into one folder, which the game's file lookup searches after assets/. Deterministic: the
// same inputs give the same files, whatever the number of threads.
//
//   artgen --assets <source assets> --powers <jiang_powers.json> --out <folder> [--jobs N]
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "anims.h"
#include "catalogue.h"
#include "fonts.h"
#include "paint.h"
#include "sheet.h"
#include "text.h"

namespace fs = std::filesystem;
using namespace artgen;

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
// The paths and frames of this run that no painter knew, one a line (empty when none).
constexpr const char* kPlatesFile = "plates.txt";

struct Options {
  std::string assets, powers, out;
  int jobs = 0;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i], v = argv[i + 1];
    if (k == "--assets")
      o.assets = v;
    else if (k == "--powers")
      o.powers = v;
    else if (k == "--out")
      o.out = v;
    else if (k == "--jobs")
      o.jobs = std::atoi(v.c_str());
    else
      return false;
  }
  return !o.assets.empty() && !o.powers.empty() && !o.out.empty();
}

// The files one job wrote, relative to the output folder; a failure names the file.
struct Output {
  std::mutex mutex;
  std::set<std::string> written;
  std::vector<std::string> failed;
  std::vector<std::string> generic;
  void wrote(const std::string& rel, bool ok) {
    std::lock_guard lock(mutex);
    if (ok)
      written.insert(rel);
    else
      failed.push_back(rel);
  }
};

bool writeText(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

// A tenth of a second of silence as a WAV file (16-bit mono, 22050 Hz). The sound files keep
// the names the game asks for: the mixer tells the format from the data, not the name.
std::string silence() {
  constexpr std::uint32_t kRate = 22050, kSamples = kRate / 10, kData = kSamples * 2;
  std::string w;
  auto u32 = [&w](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&w](std::uint16_t v) {
    w.push_back(static_cast<char>(v & 0xff));
    w.push_back(static_cast<char>(v >> 8));
  };
  w += "RIFF";
  u32(36 + kData);
  w += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  w += "data";
  u32(kData);
  w.append(kData, '\0');
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parse(argc, argv, opt)) {
    std::fprintf(stderr, "usage: artgen --assets DIR --powers FILE --out DIR [--jobs N]\n");
    return 2;
  }
  auto started = std::chrono::steady_clock::now();
  Catalogue cat;
  try {
    cat = loadCatalogue(opt.assets, opt.powers);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "artgen: %s\n", e.what());
    return 1;
  }
  SDL_SetMainReady();
  if ((IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & (IMG_INIT_PNG | IMG_INIT_JPG)) == 0) {
    std::fprintf(stderr, "artgen: SDL_image cannot write PNG and JPEG: %s\n", IMG_GetError());
    return 1;
  }
  if (!initText(kFont)) {
    std::fprintf(stderr, "artgen: the font %s cannot be opened (fonts-wqy-zenhei)\n", kFont);
    return 1;
  }

  fs::path out(opt.out);
  Output result;
  std::vector<std::function<void()>> jobs;

  for (const auto& [path, size] : cat.images) {
    if (path == kSheetImage) continue;  // packed with the sheet's frames
    jobs.push_back([&, path = path, size = size] {
      Painted p = paintImage(path, size, cat);
      bool ok = p.canvas.save((out / path).string());
      result.wrote(path, ok);
      if (p.generic) {
        std::lock_guard lock(result.mutex);
        result.generic.push_back(path);
      }
    });
  }
  jobs.push_back([&] {
    SheetFiles sheet = buildSheet(cat);
    bool ok = sheet.image.save((out / kSheetImage).string());
    result.wrote(kSheetImage, ok);
    result.wrote(kSheetFile, writeText(out / kSheetFile, sheet.json));
    std::lock_guard lock(result.mutex);
    for (auto& f : sheet.plainFrames) result.generic.push_back(f);
  });
  for (const auto& font : bitmapFonts()) {
    jobs.push_back([&, font] {
      FontFiles f = buildFont(font);
      result.wrote(f.pagePath, f.page.save((out / f.pagePath).string()));
      result.wrote(f.fntPath, writeText(out / f.fntPath, f.fnt));
    });
  }
  AnimationArt anims = planAnimations(cat);
  for (const auto& part : anims.images) {
    jobs.push_back([&, part] {
      Canvas c = paintPart(part, cat);
      result.wrote(part.path, c.save((out / part.path).string()));
    });
  }
  // Until sound is recorded, every sound the game names is a short silence, so that the game
  // finds each file it plays.
  for (const auto& path : cat.sounds) {
    jobs.push_back([&, path] { result.wrote(path, writeText(out / path, silence())); });
  }
  for (const auto& [path, text] : anims.sideFiles) {
    jobs.push_back(
        [&, path = path, text = text] { result.wrote(path, writeText(out / path, text)); });
  }

  int threads =
      opt.jobs > 0
          ? opt.jobs
          : std::max(1, std::min(4, static_cast<int>(std::thread::hardware_concurrency())));
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (size_t i = next++; i < jobs.size(); i = next++) jobs[i]();
    });
  }
  for (auto& t : pool) t.join();
  closeText();

  // Files of an earlier run that this one did not write are stale: remove them, so the folder
  // holds exactly what the inputs name.
  size_t removed = 0;
  std::error_code ec;
  if (fs::exists(out)) {
    std::vector<fs::path> stale;
    for (auto& e : fs::recursive_directory_iterator(out)) {
      if (!e.is_regular_file()) continue;
      std::string rel = fs::relative(e.path(), out).generic_string();
      if (rel == ".stamp" || rel == kPlatesFile) continue;
      if (!result.written.count(rel)) stale.push_back(e.path());
    }
    for (auto& p : stale) removed += fs::remove(p, ec) ? 1 : 0;
  }

  if (!result.failed.empty()) {
    for (auto& f : result.failed) std::fprintf(stderr, "artgen: cannot write %s\n", f.c_str());
    return 1;
  }
  // The plates are listed for the art test, which fails on any: a plate would reach a screen.
  std::sort(result.generic.begin(), result.generic.end());
  std::string plates;
  for (auto& g : result.generic) {
    std::fprintf(stderr, "artgen: no painter knows %s; drawn as a plain plate\n", g.c_str());
    plates += g + "\n";
  }
  if (!writeText(out / kPlatesFile, plates)) {
    std::fprintf(stderr, "artgen: cannot write %s\n", kPlatesFile);
    return 1;
  }
  writeText(out / ".stamp", "");
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("artgen: %zu files in %s (%zu stale removed), %.1f s on %d threads\n",
              result.written.size(), out.string().c_str(), removed, seconds, threads);
  return 0;
}
