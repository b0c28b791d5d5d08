// The engine's readers of art files that an update package can bring, on any content: the first
// byte picks the reader, the rest is the file. An animation file (alone, or with a parts file
// after the first NUL byte), a particle file (property list or JSON) and a sprite sheet each
// load, or are refused with a warning naming the file; what loads is then played, emitted or
// drawn for a moment. A crash, another exception or undefined behaviour (a number beyond its
// field reaching a conversion) is a finding.

#include <filesystem>
#include <string>

#include "engine/app.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/particle.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// A writable folder of the run, whose update folder the file lookup searches first.
const std::string& updateFolder() {
  static const std::string dir = [] {
    engine::file_utils::setWritablePath(fuzz_support::freshFolder("art_files_fuzz").string());
    return engine::file_utils::updatePath();
  }();
  return dir;
}

void put(const std::string& name, std::string_view text) {
  engine::file_utils::writeText(updateFolder() + "/" + name, std::string(text));
}

void playAnimations(engine::Headless& app, const std::string& file, std::string_view text,
                    std::string_view parts) {
  const std::string partsFile = engine::armaturePartsFile(file);
  put(file, text);
  put(partsFile, parts);
  auto& manager = engine::ArmatureDataManager::instance();
  if (manager.addArmatureFileInfo(file)) {
    auto scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    for (const auto& d : engine::parseArmatureFile(std::string(text))) {
      auto node = engine::Armature::create(d.name);
      scene->addChild(node);
      node->playDefault();
    }
    app.advance(0.25);
    app.renderFrame();
  }
  manager.clear();
  fs::remove(updateFolder() + "/" + partsFile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::Headless* app = [] {
    fuzz_support::quiet();
    (void)updateFolder();
    return new engine::Headless();
  }();
  if (size == 0) return 0;
  const auto body = fuzz_support::text(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      playAnimations(*app, "Armature/Fuzz/fuzz.ExportJson", body, "");
      break;
    case 1: {
      const auto cut = body.find('\0');
      playAnimations(*app, "Armature/Fuzz/fuzz.ExportJson", body.substr(0, cut),
                     cut == std::string_view::npos ? std::string_view() : body.substr(cut + 1));
      break;
    }
    case 2: {
      put("Particle/fuzz.plist", body);
      auto scene = engine::Scene::create();
      engine::Director::instance().runWithScene(scene);
      auto emitter = engine::ParticleSystem::createWithFile("Particle/fuzz.plist");
      scene->addChild(emitter);
      app->advance(0.25);
      app->renderFrame();
      break;
    }
    case 3: {
      put("Image/Fuzz/fuzz.plist", body);
      auto& frames = engine::SpriteFrameCache::instance();
      if (frames.addSpriteFramesWithFile("Image/Fuzz/fuzz.plist")) {
        auto scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
        scene->addChild(engine::Sprite::createWithSpriteFrameName("a.png"));
        app->renderFrame();
      }
      frames.removeSpriteFrames();
      break;
    }
  }
  engine::Director::instance().runWithScene(engine::Scene::create());
  engine::TextureCache::instance().purgeAll();
  return 0;
}
