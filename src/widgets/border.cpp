#include "widgets/border.h"

#include "common/event.h"
#include "config/res_config.h"
#include "engine/button.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/weak_ref.h"
#include "widgets/iUImgr.h"

namespace border {

namespace {
// Held weakly: the border belongs to its screen and goes with it.
engine::WeakRef gBorder;
}  // namespace

std::string defaultBackground() {
  return res_config::RES["BackDefault"];
}

std::shared_ptr<engine::Layout> getBorder(const std::string& title,
                                          const std::optional<std::string>& background) {
  auto root = std::dynamic_pointer_cast<engine::Layout>(
      engine::LayoutReader::load("UI/Border/Border.ExportJson"));
  if (!root) throw engine::Error("UI/Border/Border.ExportJson: the root is not a panel");
  gBorder = engine::WeakRef(root);
  root->setBackGroundImage(background.value_or(defaultBackground()));
  engine::findWidget<engine::ImageView>(root.get(), "img_title")->loadTexture(title);
  auto back = engine::findWidget<engine::Button>(root.get(), "btn_return");
  back->addTouchEventListener([](const engine::WidgetPtr&, engine::Widget::TouchEventType type) {
    if (event::phase(type) == event::EventType::up) iUImgr::close();
  });
  root->setField("returnBtn", back);
  return root;
}

void setTitle(const std::string& path) {
  auto root = current();
  if (!root) return;
  engine::findWidget<engine::ImageView>(root.get(), "img_title")->loadTexture(path);
}

void setBackGroundImage(const std::optional<std::string>& path) {
  auto root = current();
  if (!root) return;
  root->setBackGroundImage(path.value_or(defaultBackground()));
}

std::shared_ptr<engine::Layout> current() {
  return gBorder.lockAs<engine::Layout>();
}

}  // namespace border
