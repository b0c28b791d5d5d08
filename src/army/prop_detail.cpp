#include "army/prop_detail.h"

#include "common/common_tools.h"
#include "config/res_config.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace prop_detail {

namespace {

// The panel's own texts are the detail's; a label the panel did not get from its layout.
constexpr float kPropDetailTextSize = 20;
constexpr float kPropDetailHintGap = 8;

void forgetPanelTap(engine::Layout& panel) {
  panel.addTouchEventListener(nullptr);
  panel.setTouchEnabled(false);
}

}  // namespace

Description cutDescription(const std::string& whole) {
  if (whole.size() <= kLongDescription) return {whole, false};
  return {common_tools::subString(whole, 1, kCutDescription) + kEllipsis, true};
}

std::shared_ptr<engine::Text> addDescription(engine::Layout& panel, engine::Layout& into,
                                             const prop_config::CProp& prop, engine::Vec2 at,
                                             float width) {
  const std::string whole = prop.config ? prop.getDescription() : "";
  Description shown = cutDescription(whole);
  auto desc =
      widget_tools::textBox(shown.text, "DH", kPropDetailTextSize, engine::Color3B::white(),
                            {width, 0}, engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
  desc->setName("txt_desc");
  desc->setAnchorPoint({0, 1});
  desc->setPosition(at);
  into.addChild(desc, 3);
  forgetPanelTap(panel);
  if (!shown.cut) return desc;

  auto hint =
      widget_tools::text(kWholeTextHint, "DH", kPropDetailTextSize, widget_tools::color("orange"));
  hint->setName("txt_more");
  hint->setAnchorPoint({0, 1});
  hint->setPosition(at.x, at.y - desc->getContentSize().height - kPropDetailHintGap);
  into.addChild(hint, 3);
  std::string title = prop.config ? prop.config->name : "";
  widget_tools::onTouchUp(std::dynamic_pointer_cast<engine::Widget>(panel.shared_from_this()),
                          [title, whole] { items::showMessageBox(title, whole); });
  return desc;
}

void showNothingChosen(engine::Layout& panel, engine::Layout& into) {
  into.removeAllChildren();
  forgetPanelTap(panel);
  engine::Size size = into.getContentSize();
  auto text = widget_tools::text(kNothingChosen, "DH", 26, widget_tools::color("huibai"));
  text->setName("txt_none");
  text->setPosition(size.width / 2, size.height / 2);
  into.addChild(text, 3);
}

prop_config::PropPtr propOf(const engine::WidgetPtr& tile) {
  auto* prop = tile ? tile->fieldAs<prop_config::PropPtr>("object") : nullptr;
  return prop ? *prop : nullptr;
}

void markTile(const engine::WidgetPtr& tile, bool chosen) {
  if (auto panel = std::dynamic_pointer_cast<engine::Layout>(tile))
    panel->setBackGroundImage(res_config::RES[chosen ? "ComItemCellSel" : "ComItemCell"]);
}

engine::WidgetPtr builtCell(const std::shared_ptr<engine::ListView>& list,
                            const std::string& name) {
  if (!list) return nullptr;
  for (const auto& row : list->getItems())
    for (const auto& child : row->getChildren())
      if (child->getName() == name) return std::dynamic_pointer_cast<engine::Widget>(child);
  return nullptr;
}

engine::WidgetPtr shownCellOf(const std::shared_ptr<engine::ListView>& list, int pid) {
  if (!list) return nullptr;
  for (const auto& row : list->getItems()) {
    auto* init = row->fieldAs<bool>("init");
    if (!init || !*init) continue;
    for (const auto& child : row->getChildren()) {
      auto cell = std::dynamic_pointer_cast<engine::Widget>(child);
      auto prop = propOf(cell);
      if (prop && prop->pid == pid) return cell;
    }
  }
  return nullptr;
}

std::shared_ptr<engine::Layout> addBody(engine::Layout& panel) {
  auto body = engine::Layout::create();
  body->setContentSize(panel.getContentSize());
  body->setName("det_body");
  panel.addChild(body, 1);
  return body;
}

std::shared_ptr<engine::Text> addTileAndName(engine::Layout& into, const prop_config::PropPtr& prop,
                                             bool withCell, engine::Vec2 tileAt,
                                             engine::Vec2 nameAt) {
  if (auto tile = items::getPropItemBig(prop->clone())) {
    if (!withCell)
      if (auto panel = std::dynamic_pointer_cast<engine::Layout>(tile))
        panel->removeBackGroundImage();
    if (auto* name = tile->fieldAs<std::shared_ptr<engine::Text>>(items::kTxtName))
      (*name)->setVisible(false);
    tile->setName("img_tile");
    tile->setPosition(tileAt);
    into.addChild(tile, 2);
  }
  const int pz = prop->config ? prop->config->pz : 1;
  auto name = widget_tools::text(prop->config ? prop->config->name : "", "DH", 28,
                                 game_tools::getLevelColor(pz).value_or(engine::Color3B::white()));
  widget_tools::outline(*name, widget_tools::color("brown"));
  name->setName("txt_name");
  name->setAnchorPoint({0, 0.5f});
  name->setPosition(nameAt);
  into.addChild(name, 3);
  return name;
}

}  // namespace prop_detail
