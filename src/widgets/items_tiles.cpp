// The item tiles.
#include "config/prop_config.h"
#include "config/res_config.h"
#include "engine/text.h"
#include "widgets/cards.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace items {

namespace wt = widget_tools;
using prop_config::PT;

namespace {

bool isCurrency(const prop_config::CProp& p) {
  return p.pid >= 6003 && p.pid <= 6005;
}
bool isFragment(const prop_config::CProp& p) {
  return p.ptype == PT.Material && !prop_config::isCanjuan(p.pid);
}
int quality(const prop_config::CProp& p) {
  return p.config ? p.config->pz : 0;
}

// The card widget of a card item's level-1 card.
engine::WidgetPtr cardOfItem(const prop_config::CProp& p, bool hasName, bool hasLight) {
  auto card = p.changeToBJ();
  if (auto jiang = std::dynamic_pointer_cast<game_config::CJiangData>(card))
    return cards::getJiangCard(jiang, hasName, hasLight);
  if (auto bing = std::dynamic_pointer_cast<game_config::CBingData>(card))
    return cards::getBingCard(bing, hasName, hasLight);
  return nullptr;
}

// The soldier-kind flag of the card a fragment composes into; empty when it names none.
std::string targetFlag(const prop_config::CProp& p) {
  if (!p.config || p.config->target <= 0) return "";
  auto target = prop_config::getPropByPID(p.config->target);
  if (!target) return "";
  auto card = target->changeToBJ();
  if (auto jiang = std::dynamic_pointer_cast<game_config::CJiangData>(card))
    return jiang->getFlagFile();
  if (auto bing = std::dynamic_pointer_cast<game_config::CBingData>(card))
    return bing->getFlagFile();
  return "";
}

// The icon, or the default item picture when the icon cannot be loaded.
std::shared_ptr<engine::ImageView> iconOrDefault(const std::string& file) {
  auto icon = engine::ImageView::create();
  if (!icon->loadTexture(file)) icon->loadTexture(wt::res("ComDefaultProp"));
  return icon;
}

// A bitmap number right-aligned with its right end at `right`, `bottom` above the box.
std::shared_ptr<engine::TextBMFont> numberAt(engine::Layout& box, const std::string& digits,
                                             const std::string& fontKey, float scale,
                                             engine::Vec2 anchor, engine::Vec2 at) {
  auto n = wt::bmText(digits, fontKey);
  n->setScale(scale);
  n->setAnchorPoint(anchor);
  n->setPosition(at);
  box.addChild(n, 4);
  return n;
}

}  // namespace

engine::WidgetPtr getItemForValueType(const PropPtr& prop, bool isSmall) {
  if (!prop) return nullptr;
  engine::Size size = isSmall ? engine::Size{60, 60} : engine::Size{158, 158};
  auto box = wt::panel(size, wt::res(isSmall ? "ComItemCellS" : "ComItemCell"));
  auto icon = wt::image(isSmall ? prop->getSmallIconFile() : prop->getBigIconFile());
  icon->setPosition(size.width / 2, size.height / 2);
  box->addChild(icon, 1);
  const std::string fontKey = prop->pid == prop_config::PID_INGOT ? "Yuanbao" : "Tongban";
  std::string amount = game_tools::formatNumber(prop->count > 0 ? prop->count : 0);
  auto num = isSmall ? numberAt(*box, amount, fontKey, 0.7f, {1, 0}, {size.width, 10})
                     : numberAt(*box, amount, fontKey, 0.9f, {1, 0}, {size.width - 10, 25});
  box->setField("txt_num", num);
  box->setField("object", prop);
  return box;
}

engine::WidgetPtr getPropItemBig(const PropPtr& prop, bool hasLight) {
  if (!prop) return nullptr;
  if (prop->ptype == PT.BingJiang) {
    auto card = cardOfItem(*prop, true, hasLight);
    if (card) {
      card->setAnchorPoint({-0.15f, -0.05f});
      card->setField("object", prop);
      return card;
    }
  }
  if (isCurrency(*prop)) return getItemForValueType(prop, false);

  auto box = wt::panel({158, 158}, wt::res("ComItemCell"));
  const bool fragment = isFragment(*prop);
  const int pz = quality(*prop);
  if (hasLight && pz > game_config::CLR.Green) {
    if (auto light = getLightArm()) {
      light->setPosition(79, 79);
      light->setOpacity(120);
      if (auto c = game_tools::getLevelColor(pz)) light->setColor(*c);
      light->setScale(0.4f);
      box->addChild(light, -10);
    }
  }
  if (fragment) {
    if (auto frame = prop->getSuiPianBorder()) {
      auto back = wt::frameSprite(*frame);
      back->setPosition(79, 88);
      box->addChild(back, 1);
    }
  }
  auto icon = iconOrDefault(prop->getBigIconFile());
  icon->setScale(fragment ? 0.9f : 0.95f);
  icon->setPosition(79, 88);
  box->addChild(icon, 2);

  if (prop->count > 0) {
    float scale = prop->ptype == PT.Material ? 0.8f : 0.9f;
    auto num = numberAt(*box, std::to_string(prop->count), "Number", scale, {1, 1}, {150, 152});
    box->setField("txt_num", num);
  }
  float nameY = fragment ? 10 : 16;
  if (fragment) {
    std::string flag = targetFlag(*prop);
    if (!flag.empty()) {
      auto f = wt::frameSprite(flag);
      f->setPosition(79, 40);
      box->addChild(f, 3);
    }
  }
  auto name = wt::text(prop->config ? prop->config->name : "", "DH", 22,
                       game_tools::getLevelColor(pz).value_or(engine::Color3B::white()));
  wt::outline(*name, wt::color("brown"));
  name->setAnchorPoint({0.5f, 0});
  name->setPosition(79, nameY - 8);
  box->addChild(name, 5);
  box->setField("txt_name", name);
  box->setField("object", prop);
  return box;
}

}  // namespace items
