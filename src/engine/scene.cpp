#include "engine/scene.h"

#include "engine/director.h"

namespace engine {

Scene::Scene() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::kDesignSize);
}

std::shared_ptr<Scene> Scene::create() {
  return std::make_shared<Scene>();
}

}  // namespace engine
