// The item tiles.
#include "common/logger.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "config/shop_config.h"
#include "config/vip_config.h"
#include "data/data_manager_login.h"
#include "engine/text.h"
#include "widgets/cards.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace items {

namespace wt = widget_tools;
using prop_config::PT;

namespace {

// An item without a config row counts as quality 0, so the tiles can ask for a colour or light
// without testing config themselves.
int quality(const prop_config::CProp& p) {
  return p.config ? p.config->pz : 0;
}

// The card widget of a card item's level-1 card; none when the catalogue lacks that card (the
// catalogue has warned).
engine::WidgetPtr cardOfItem(const prop_config::CProp& p, bool hasName, bool hasLight) {
  // A null card fails both casts and ends at the null return, which the callers take as the sign
  // to draw the default picture instead.
  auto card = p.changeToBJ();
  if (auto jiang = std::dynamic_pointer_cast<game_config::CJiangData>(card))
    return cards::getJiangCard(jiang, hasName, hasLight);
  if (auto bing = std::dynamic_pointer_cast<game_config::CBingData>(card))
    return cards::getBingCard(bing, hasName, hasLight);
  return nullptr;
}

// The soldier-kind flag of the card a fragment composes into; empty when it names none.
std::string targetFlag(const prop_config::CProp& p) {
  // The chain runs from the fragment's target pid to the target item, then to that item's card,
  // then to the card's flag file. A break at any step gives an empty string, and the tiles then
  // leave the flag out.
  if (!p.config || p.config->target <= 0) return "";
  auto target = prop_config::getPropByPID(p.config->target);
  if (!target || target->ptype != PT.BingJiang) return "";
  auto card = target->changeToBJ();
  if (auto jiang = std::dynamic_pointer_cast<game_config::CJiangData>(card))
    return jiang->getFlagFile();
  if (auto bing = std::dynamic_pointer_cast<game_config::CBingData>(card))
    return bing->getFlagFile();
  return "";
}

// The icon, or the default item picture when it cannot be loaded (no icon file at all: a card
// item whose card the catalogue lacks).
std::shared_ptr<engine::ImageView> iconOrDefault(const std::string& file) {
  auto icon = engine::ImageView::create();
  // The empty name is tested first, so no load is tried for it.
  if (file.empty() || !icon->loadTexture(file)) icon->loadTexture(wt::res("ComDefaultProp"));
  return icon;
}

// Depth 4 puts the number over the icon (2) and the flag (3) but under the name (5). The widget is
// returned so that a tile can keep it in a field for later changes.
std::shared_ptr<engine::TextBMFont> number(engine::Layout& box, const std::string& digits,
                                           const std::string& fontKey, float scale,
                                           engine::Vec2 anchor, engine::Vec2 at) {
  auto n = wt::bmText(digits, fontKey);
  n->setScale(scale);
  n->setAnchorPoint(anchor);
  n->setPosition(at);
  box.addChild(n, 4);
  return n;
}

// The icon (or the default picture) at `at`; a fragment's frame behind it at `frameScale`.
void addIcon(engine::Layout& box, const prop_config::CProp& p, const std::string& file,
             engine::Vec2 at, float iconScale, float frameScale) {
  // Only a fragment that has a border file gets a frame; its depth 1 keeps it behind the icon at
  // 2.
  if (isFragment(p)) {
    if (auto frame = p.getSuiPianBorder()) {
      auto back = wt::frameSprite(*frame);
      back->setName("img_frame");
      back->setScale(frameScale);
      back->setPosition(at);
      box.addChild(back, 1);
    }
  }
  auto icon = iconOrDefault(file);
  icon->setName("img_icon");
  icon->setScale(iconScale);
  icon->setPosition(at);
  box.addChild(icon, 2);
}

// The light needs a quality strictly above Green; Green itself gets none. Depth -10 places it
// behind the box's other children, and a quality without a level colour leaves the light's own
// colour as it is.
void addLight(engine::Layout& box, int pz, float scale) {
  if (pz <= game_config::CLR.Green) return;
  auto light = getLightArm();
  if (!light) return;
  engine::Size s = box.getContentSize();
  light->setPosition(s.width / 2, s.height / 2);
  light->setOpacity(120);
  if (auto c = game_tools::getLevelColor(pz)) light->setColor(*c);
  light->setScale(scale);
  light->setName("light");
  box.addChild(light, -10);
}

// The big tile of an item that is neither a card item nor a currency.
std::shared_ptr<engine::Layout> plainBig(const PropPtr& prop, bool hasLight, bool cardless) {
  auto box = wt::panel({158, 158}, wt::res("ComItemCell"));
  const bool fragment = isFragment(*prop);
  const int pz = quality(*prop);
  if (hasLight) addLight(*box, pz, 0.4f);
  // For a cardless item the empty file name leads iconOrDefault to the default picture, and the
  // big icon file isn't asked for at all.
  addIcon(*box, *prop, cardless ? "" : prop->getBigIconFile(), {79, 88}, fragment ? 0.9f : 0.95f,
          1);
  // With a count of 0 or less there is no number and no kTxtNum field, so code that reads the
  // field must allow for its absence, as getBagPropItem does.
  if (prop->count > 0) {
    float scale = prop->ptype == PT.Material ? 0.8f : 0.9f;
    box->setField(kTxtNum,
                  number(*box, std::to_string(prop->count), "Number", scale, {1, 1}, {150, 152}));
  }
  if (fragment) {
    std::string flag = targetFlag(*prop);
    if (!flag.empty()) {
      auto f = wt::frameSprite(flag);
      f->setName("img_flag");
      f->setPosition(79, 40);
      box->addChild(f, 3);
    }
  }
  // A missing config gives an empty name, and a quality without a level colour gives a white one.
  // The text widget is still made, so kTxtName is set on each tile built here.
  auto name = wt::text(prop->config ? prop->config->name : "", "DH", 22,
                       game_tools::getLevelColor(pz).value_or(engine::Color3B::white()));
  wt::outline(*name, wt::color("brown"));
  name->setAnchorPoint({0.5f, 0});
  name->setPosition(79, fragment ? 2 : 8);
  box->addChild(name, 5);
  box->setField(kTxtName, name);
  // The item travels with its tile under "object", the same key the card and currency tiles use,
  // so a reader needn't know which kind of tile it has.
  box->setField("object", prop);
  return box;
}

}  // namespace

// Both ends count: 6003 and 6005 are currencies, 6002 and 6006 are not. The test goes by pid
// alone, so the type doesn't matter.
bool isCurrency(const prop_config::CProp& p) {
  return p.pid >= 6003 && p.pid <= 6005;
}
// Items of type Material fall into two groups: those isCanjuan accepts by pid, and the rest, which
// are the fragments that get a frame and a flag.
bool isFragment(const prop_config::CProp& p) {
  return p.ptype == PT.Material && !prop_config::isCanjuan(p.pid);
}

// Unlike the plain tiles, a currency tile shows its amount even when it is zero, and a negative
// count shows as zero too. kTxtNum is therefore set in both sizes.
engine::WidgetPtr getItemForValueType(const PropPtr& prop, bool isSmall) {
  if (!prop) return nullptr;
  engine::Size size = isSmall ? engine::Size{60, 60} : engine::Size{158, 158};
  auto box = wt::panel(size, wt::res(isSmall ? "ComItemCellS" : "ComItemCell"));
  auto icon = wt::image(isSmall ? prop->getSmallIconFile() : prop->getBigIconFile());
  icon->setPosition(size.width / 2, size.height / 2);
  box->addChild(icon, 1);
  // The ingot has its own font; every other pid, including one outside the currency range, takes
  // the "Tongban" font.
  const std::string fontKey = prop->pid == prop_config::PID_INGOT ? "Yuanbao" : "Tongban";
  std::string amount = game_tools::formatNumber(prop->count > 0 ? prop->count : 0);
  // The anchor is the number's lower right corner, so longer amounts grow to the left and stay in
  // the cell. On the big tile the right edge stands at 158 - 10 = 148, on the small one at 60.
  auto num = isSmall ? number(*box, amount, fontKey, 0.7f, {1, 0}, {size.width, 10})
                     : number(*box, amount, fontKey, 0.9f, {1, 0}, {size.width - 10, 25});
  box->setField(kTxtNum, num);
  box->setField("object", prop);
  return box;
}

// The order of the tests matters: a card item is tried as a card first, then come currencies, then
// plain tiles. The result is null only for a null prop.
engine::WidgetPtr getPropItemBig(const PropPtr& prop, bool hasLight) {
  if (!prop) return nullptr;
  bool cardless = false;
  if (prop->ptype == PT.BingJiang) {
    if (auto card = cardOfItem(*prop, true, hasLight)) {
      // An anchor below zero moves the card up and to the right of its position: by 15 points for
      // each 100 of width and 5 for each 100 of height.
      card->setAnchorPoint({-0.15f, -0.05f});
      card->setField("object", prop);
      return card;
    }
    // A card item without a card goes on to the tests below and ends as a tile with the default
    // picture, so a list keeps its place for it.
    cardless = true;
  }
  if (isCurrency(*prop)) return getItemForValueType(prop, false);
  return plainBig(prop, hasLight, cardless);
}

// Follows the same order as getPropItemBig, but a card comes without name or light, and a plain
// tile has no name text and doesn't keep its number in a field.
engine::WidgetPtr getPropItemSmall(const PropPtr& prop) {
  if (!prop) return nullptr;
  bool cardless = false;
  if (prop->ptype == PT.BingJiang) {
    if (auto card = cardOfItem(*prop, false, false)) {
      card->setScale(0.4f);
      card->setAnchorPoint({-0.15f, -0.01f});
      card->setField("object", prop);
      return card;
    }
    cardless = true;
  }
  if (isCurrency(*prop)) return getItemForValueType(prop, true);

  auto box = wt::panel({60, 60}, wt::res("ComItemCellS"));
  const bool fragment = isFragment(*prop);
  addIcon(*box, *prop, cardless ? "" : prop->getSmallIconFile(), {30, 30}, fragment ? 0.45f : 0.9f,
          0.45f);
  // Anchored at its lower left corner, the number starts at x 44 and grows to the right, so
  // several digits can run past the 60-point cell.
  if (prop->count > 0) number(*box, std::to_string(prop->count), "Number", 0.6f, {0, 0}, {44, -2});
  if (fragment) {
    std::string flag = targetFlag(*prop);
    if (!flag.empty()) {
      auto f = wt::frameSprite(flag);
      f->setName("img_flag");
      f->setScale(0.5f);
      f->setPosition(30, 8);
      box->addChild(f, 3);
    }
  }
  box->setField("object", prop);
  return box;
}

engine::WidgetPtr getBagPropItem(const PropPtr& prop) {
  auto tile = getPropItemBig(prop, false);
  // getPropItemBig gives null only for a null prop, so testing the tile first is what makes the
  // following prop-> reads valid.
  if (!tile || !prop->isMaterial() || !prop->config) return tile;
  // No field means the item has no count to colour, and the tile is returned as it is.
  if (auto* num = tile->fieldAs<std::shared_ptr<engine::TextBMFont>>(kTxtNum)) {
    // Having exactly the needed amount is enough: with 10 needed, a count of 10 turns green and 9
    // turns red.
    bool enough = prop->count >= prop->config->count;
    (*num)->setColor(wt::color(enough ? "green" : "red"));
  }
  return tile;
}

// The price and badges are added to the tile from getPropItemBig itself. A tile that isn't a
// Layout is returned without them, and a null prop gives null, both before prop is read.
engine::WidgetPtr getStorePropItem(const PropPtr& prop, bool hasLight) {
  auto tile = getPropItemBig(prop, hasLight);
  auto box = std::dynamic_pointer_cast<engine::Layout>(tile);
  if (!box) return tile;
  using shop_config::PU;
  // A unit that is neither Ingot nor Point shows the "ComTongban" icon.
  const char* unitIcon = prop->priceUnit == PU.Ingot   ? "ComYuanbao"
                         : prop->priceUnit == PU.Point ? "ComJifen"
                                                       : "ComTongban";
  // The price line stands under the box, so a store grid leaves room under each tile.
  auto icon = wt::image(wt::res(unitIcon));
  icon->setScale(0.8f);
  icon->setAnchorPoint({1, 0.5f});
  // The icon ends at x 62 and the price starts at x 68, so the gap stays at 6 points however many
  // digits the price has. The negative y puts both below the box's bottom edge.
  icon->setPosition(62, -14);
  box->addChild(icon, 6);
  box->setField(kIcon, icon);
  auto price =
      wt::bmText(std::to_string(prop->price), prop->priceUnit == PU.Ingot ? "Yuanbao" : "Tongban");
  price->setScale(0.9f);
  price->setAnchorPoint({0, 0.5f});
  price->setPosition(68, -14);
  box->addChild(price, 6);
  box->setField(kTxtPrice, price);

  // Depth 7 lays the stamp over the tile and price, and the badge at 8 can still cover it.
  if (prop->bought) {
    auto stamp = wt::image(wt::res("ComShouqing"));
    stamp->setName("img_sold");
    stamp->setPosition(118, 79);
    box->addChild(stamp, 7);
  }
  std::string badge;
  // A tile carries at most one badge: new comes before hot, and hot before the VIP level.
  if (prop->isNew) {
    badge = wt::res("ComItemNew");
  } else if (prop->isHot) {
    badge = wt::res("ComItemHot");
  } else if (prop->vipLevel) {
    auto user = getCurrentUserData();
    long long need = *prop->vipLevel;
    // The level becomes part of a file name below, so it is held to 1 through MAX_VIP_LEVEL first.
    // Anything else is logged and the tile stays without a badge.
    if (need < 1 || need > vip_config::MAX_VIP_LEVEL) {
      logger::warn("store item " + std::to_string(prop->pid) + " needs VIP level " +
                   std::to_string(need) + ": no badge");
    } else if (!user || user->getVIPLevel() < need) {
      // Shown while the player is below the level or no user is loaded. For a need of 3, a level 2
      // player sees "Image/Common/vip3_prop.png" and a level 3 player sees no badge.
      badge = "Image/Common/vip" + std::to_string(need) + "_prop.png";
    }
  }
  if (!badge.empty()) {
    auto b = wt::image(badge);
    b->setName("img_badge");
    // The upper left anchor pins the badge to the top left corner of a 158-high tile, whatever the
    // picture's size.
    b->setAnchorPoint({0, 1});
    b->setPosition(0, 158);
    box->addChild(b, 8);
  }
  return box;
}

// Builds a wide row instead of a cell: icon on the left, name to its right. Card items and
// currencies get no special treatment here, and the count is shown even when it is 0, so kTxtNum
// is set on each row.
engine::WidgetPtr getPropForBingFa(const PropPtr& prop) {
  if (!prop) return nullptr;
  auto row = engine::Layout::create();
  row->setContentSize({340, 180});
  auto icon = iconOrDefault(prop->getBigIconFile());
  icon->setPosition(85, 90);
  row->addChild(icon, 1);
  auto num = wt::text(std::to_string(prop->count), "DH", 30, engine::Color3B::white());
  wt::outline(*num, wt::color("brown"));
  num->setAnchorPoint({0, 0.5f});
  num->setPosition(130, 40);
  row->addChild(num, 2);
  row->setField(kTxtNum, num);
  auto name =
      wt::text(prop->config ? prop->config->name : "", "DH", 24,
               game_tools::getLevelColor(quality(*prop)).value_or(engine::Color3B::white()));
  wt::outline(*name, wt::color("brown"));
  name->setAnchorPoint({0, 0.5f});
  name->setPosition(170, 110);
  row->addChild(name, 2);
  row->setField("object", prop);
  return row;
}

}  // namespace items
