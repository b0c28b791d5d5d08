#include "army/prop_detail.h"

#include "common/common_tools.h"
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

}  // namespace prop_detail
