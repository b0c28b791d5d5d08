#include "widgets/cards.h"

#include "engine/sprite.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace cards {

namespace wt = widget_tools;

namespace {

// The light behind a card above Green, tinted with its grade's colour.
void addLight(engine::Layout& card, int color, bool hasLight) {
  if (!hasLight || color <= game_config::CLR.Green) return;
  auto light = items::getLightArm();
  if (!light) return;
  engine::Size s = card.getContentSize();
  light->setPosition(s.width / 2, s.height / 2);
  light->setOpacity(120);
  if (auto c = game_tools::getLevelColor(color)) light->setColor(*c);
  light->setScale(0.5f);
  card.addChild(light, -10);
}

// A rectangle cut from a portrait image.
std::shared_ptr<engine::Sprite> crop(const std::string& file, engine::Rect rect) {
  return engine::Sprite::create(file, rect);
}

// The name just below the card, in its grade's colour.
void addName(engine::Layout& card, const std::string& name, int color) {
  auto t = wt::text(name, "DH", 22, game_tools::getLevelColor(color).value_or(engine::Color3B{}));
  t->setAnchorPoint({0.5f, 1});
  t->setPosition(card.getContentSize().width / 2, -2);
  card.addChild(t, 5);
}

}  // namespace

std::shared_ptr<engine::Layout> getJiangCard(const JiangPtr& jiang, bool hasName, bool hasLight) {
  if (!jiang) return nullptr;
  auto card = engine::Layout::create();
  card->setContentSize({124, 148});
  addLight(*card, jiang->getColor(), hasLight);

  auto bottom = wt::frameSprite(jiang->getCardBorderFile());
  bottom->setPosition(62, 74);
  card->addChild(bottom, 0);
  auto portrait = crop(jiang->getBigFile(), {55, 55, 100, 120});
  portrait->setPosition(62, 76);
  card->addChild(portrait, 1);
  auto top = wt::frameSprite(jiang->getCardBorderTopFile());
  top->setPosition(62, 74);
  card->addChild(top, 2);
  auto flag = wt::frameSprite(jiang->getFlagFile());
  flag->setPosition(22, 124);
  card->addChild(flag, 3);

  if (hasName) addName(*card, jiang->getName(), jiang->getColor());
  card->setField("object", jiang);
  return card;
}

std::shared_ptr<engine::Layout> getBingCard(const BingPtr& bing, bool hasName, bool hasLight) {
  if (!bing) return nullptr;
  auto card = engine::Layout::create();
  card->setContentSize({123, 148});
  addLight(*card, bing->getColor(), hasLight);

  auto back = wt::frameSprite(bing->getCardBackFile());
  back->setPosition(61.5f, 74);
  card->addChild(back, 0);
  auto border = wt::frameSprite(bing->getCardBorderFile());
  border->setPosition(61.5f, 74);
  card->addChild(border, 1);
  auto portrait = crop(bing->getBigFile(), {23, 60, 112, 122});
  portrait->setAnchorPoint({0.5f, 0});
  portrait->setPosition(61.5f, 14);
  card->addChild(portrait, 2);
  auto name = wt::image(bing->getSmallNameFile());
  name->setPosition(61.5f, 28);
  card->addChild(name, 3);

  if (hasName) addName(*card, bing->getName(), bing->getColor());
  card->setField("object", bing);
  return card;
}

}  // namespace cards
