#include "widgets/cards.h"

#include <cmath>

#include "common/logger.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "engine/sprite.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace cards {

namespace wt = widget_tools;
using engine::Vec2;

namespace {

// ---- what the builders read ----

bool inRange(double v, int lo, int hi) {
  return v >= lo && v <= hi && v == std::floor(v);
}

// Picture paths are built only from numbers the catalogues know.
bool valid(const game_config::CJiangData& j) {
  return j.config && inRange(j.num("color"), 1, 5) &&
         inRange(j.num("star"), 0, game_config::MAX_NUMSTAR);
}
bool valid(const game_config::CBingData& b) {
  return game_config::BABBR.find(b.oType) && inRange(b.num("color"), 1, 5) &&
         inRange(b.num("number"), 1, game_config::MAX_NUMSTAR);
}

bool deployed(const game_config::CCardBase& c) {
  return c.num("chuzhan") > 0;
}
bool locked(const game_config::CCardBase& c) {
  const auto* v = c.userData ? c.userData->find("lock") : nullptr;
  if (!v) return false;
  return v->is_boolean() ? v->get<bool>() : (v->is_number() && v->get<double>() != 0);
}
engine::Color3B gradeColour(const game_config::CCardBase& c) {
  return game_tools::getLevelColor(c.getColor()).value_or(engine::Color3B::white());
}
std::string number(double v) {
  return game_config::formatNumber(v);
}

// ---- parts ----

std::shared_ptr<engine::Layout> card(engine::Size size, bool touchable) {
  auto p = engine::Layout::create();
  p->setContentSize(size);
  p->setTouchEnabled(touchable);
  return p;
}

// The default picture in place of a card the catalogues cannot draw.
std::shared_ptr<engine::Layout> defaultCard(engine::Size size, bool touchable, const char* what,
                                            const game_config::CCardBase& c) {
  logger::warn(std::string("cannot draw ") + what + " " + (c.userData ? c.userData->dump() : "") +
               ": shown as the default card");
  auto p = card(size, touchable);
  auto pic = wt::image(wt::res("ComJiangCardDefault"));
  pic->setName("img_default");
  pic->setPosition(size.width / 2, size.height / 2);
  p->addChild(pic);
  return p;
}

void add(engine::Node& parent, const engine::NodePtr& child, Vec2 at, int z) {
  child->setPosition(at);
  parent.addChild(child, z);
}

std::shared_ptr<engine::Sprite> sheet(const std::string& frame) {
  return wt::frameSprite(frame);
}

// Five star slots, `spacing` apart, centred on `centre`.
void addStars(engine::Node& parent, int stars, float scale, float spacing, Vec2 centre, int z) {
  for (int i = 1; i <= game_config::MAX_NUMSTAR; ++i) {
    auto s = sheet(wt::res(i <= stars ? "CardStar" : "CardStarBg"));
    s->setName(i <= stars ? "star_on" : "star_off");
    s->setScale(scale);
    add(parent, s, {centre.x + (i - 3) * spacing, centre.y}, z);
  }
}

// The level icon with the level number after it; `left` is the icon's left edge.
void addLevel(engine::Node& parent, int level, Vec2 left, int z, float numberGap = 4) {
  auto icon = sheet(wt::res("CardLV"));
  icon->setAnchorPoint({0, 0.5f});
  add(parent, icon, left, z);
  auto n = wt::bmText(std::to_string(level), "LvNum");
  n->setScale(0.8f);
  n->setAnchorPoint({0, 0.5f});
  add(parent, n, {left.x + icon->getContentSize().width + numberGap, left.y}, z);
}

std::shared_ptr<engine::Text> addText(engine::Node& parent, const std::string& s, float size,
                                      engine::Color3B colour, Vec2 at, Vec2 anchor, int z) {
  auto t = wt::text(s, "DH", size, colour);
  t->setAnchorPoint(anchor);
  add(parent, t, at, z);
  return t;
}

// A copper price (sale or hire): the copper icon, then the amount; gives the amount's label.
std::shared_ptr<engine::TextBMFont> addPrice(engine::Node& parent, double price, Vec2 left, int z) {
  auto icon = sheet(wt::res("CardTongban"));
  icon->setScale(0.9f);
  icon->setAnchorPoint({0, 0.5f});
  add(parent, icon, left, z);
  auto n = wt::bmText(number(price), "Tongban");
  n->setAnchorPoint({0, 0.5f});
  add(parent, n, {left.x + icon->getContentSize().width * 0.9f + 6, left.y}, z);
  return n;
}

void addMark(engine::Node& parent, const char* name, const std::string& image, bool frame, Vec2 at,
             int z) {
  engine::NodePtr mark = frame ? engine::NodePtr(sheet(image)) : engine::NodePtr(wt::image(image));
  mark->setName(name);
  add(parent, mark, at, z);
}

// The light behind a card above Green, tinted with its grade's colour.
void addLight(engine::Layout& c, int color, bool hasLight) {
  if (!hasLight || color <= game_config::CLR.Green) return;
  auto light = items::getLightArm();
  if (!light) return;
  engine::Size s = c.getContentSize();
  light->setPosition(s.width / 2, s.height / 2);
  light->setOpacity(120);
  if (auto col = game_tools::getLevelColor(color)) light->setColor(*col);
  light->setScale(0.5f);
  light->setName("light");
  c.addChild(light, -10);
}

std::shared_ptr<engine::Sprite> crop(const std::string& file, engine::Rect rect) {
  return engine::Sprite::create(file, rect);
}

constexpr engine::Size kJiangCard{124, 148};
constexpr engine::Size kBingCard{123, 148};

// A general card's layers, the card centred on `at`: the bottom border, the portrait cut, the
// top border (a crest along the card's top edge) and the kind flag in the lower left corner,
// clear of the name the portrait carries on its left.
void addJiangFace(engine::Node& parent, const game_config::CJiangData& j, engine::Rect cut, Vec2 at,
                  int z) {
  add(parent, sheet(j.getCardBorderFile()), at, z);
  add(parent, crop(j.getBigFile(), cut), {at.x, at.y + 2}, z + 1);
  auto top = sheet(j.getCardBorderTopFile());
  top->setAnchorPoint({0.5f, 1});
  add(parent, top, {at.x, at.y + kJiangCard.height / 2}, z + 2);
  add(parent, sheet(j.getFlagFile()), {at.x - 46, at.y - 50}, z + 3);
}

// A soldier card's layers, the card centred on `at`: the back, the portrait cut standing 14
// points above the card's foot, the border, and the small name image over the portrait's foot.
void addBingFace(engine::Node& parent, const game_config::CBingData& b, engine::Rect cut, Vec2 at,
                 int z) {
  const float foot = at.y - kBingCard.height / 2;
  add(parent, sheet(b.getCardBackFile()), at, z);
  auto portrait = crop(b.getBigFile(), cut);
  portrait->setAnchorPoint({0.5f, 0});
  add(parent, portrait, {at.x, foot + 14}, z + 1);
  add(parent, sheet(b.getCardBorderFile()), at, z + 2);
  add(parent, wt::image(b.getSmallNameFile()), {at.x, foot + 28}, z + 3);
}

constexpr engine::Size kRow{340, 180};
constexpr engine::Size kSlot{172, 330};
constexpr float kTextLeft = 160;

}  // namespace

std::shared_ptr<engine::Text> label(engine::Widget& w, const char* name) {
  auto* t = w.fieldAs<std::shared_ptr<engine::Text>>(name);
  return t ? *t : nullptr;
}

// ---- small cards ----

std::shared_ptr<engine::Layout> getJiangCard(const JiangPtr& jiang, bool hasName, bool hasLight) {
  if (!jiang) return nullptr;
  if (!valid(*jiang)) {
    auto d = defaultCard(kJiangCard, false, "general card", *jiang);
    d->setField(kObject, jiang);
    return d;
  }
  auto c = card(kJiangCard, false);
  addLight(*c, jiang->getColor(), hasLight);
  addJiangFace(*c, *jiang, {55, 55, 100, 120}, {62, 74}, 0);
  if (hasName) addText(*c, jiang->getName(), 22, gradeColour(*jiang), {62, -2}, {0.5f, 1}, 5);
  c->setField(kObject, jiang);
  return c;
}

std::shared_ptr<engine::Layout> getBingCard(const BingPtr& bing, bool hasName, bool hasLight) {
  if (!bing) return nullptr;
  if (!valid(*bing)) {
    auto d = defaultCard(kBingCard, false, "soldier card", *bing);
    d->setField(kObject, bing);
    return d;
  }
  auto c = card(kBingCard, false);
  addLight(*c, bing->getColor(), hasLight);
  // The Part's order: back and border under the portrait, which stands over both.
  add(*c, sheet(bing->getCardBackFile()), {61.5f, 74}, 0);
  add(*c, sheet(bing->getCardBorderFile()), {61.5f, 74}, 1);
  auto portrait = crop(bing->getBigFile(), {23, 60, 112, 122});
  portrait->setAnchorPoint({0.5f, 0});
  add(*c, portrait, {61.5f, 14}, 2);
  add(*c, wt::image(bing->getSmallNameFile()), {61.5f, 28}, 3);
  if (hasName) addText(*c, bing->getName(), 22, gradeColour(*bing), {61.5f, -2}, {0.5f, 1}, 5);
  c->setField(kObject, bing);
  return c;
}

std::shared_ptr<engine::Layout> getJiangZX(const JiangPtr& jiang, bool xiangxi) {
  if (!jiang) return nullptr;
  if (!valid(*jiang)) {
    auto d = defaultCard({180, 200}, false, "general", *jiang);
    d->setField(kObject, jiang);
    return d;
  }
  auto c = card({180, 200}, false);
  add(*c, sheet(jiang->getZhenXingBGFile()), {90, 110}, 0);
  add(*c, wt::image(jiang->getSmallFile()), {90, 115}, 1);
  add(*c, sheet(jiang->getFlagFile()), {36, 46}, 2);
  auto name = addText(*c, jiang->getName(), 26, gradeColour(*jiang), {90, 32}, {0.5f, 0.5f}, 3);
  wt::outline(*name, wt::color("brown"));
  wt::shadow(*name);
  if (xiangxi) {
    addStars(*c, jiang->whole("star"), 0.5f, 20, {90, 190}, 4);
    auto skill =
        addText(*c, jiang->getSkillName(), 24, engine::Color3B::white(), {90, -4}, {0.5f, 1}, 4);
    c->setField(kSkill, skill);
  }
  c->setField(kObject, jiang);
  return c;
}

// ---- rows ----

std::shared_ptr<engine::Layout> getJiangListItem(const JiangPtr& jiang, bool isSale) {
  if (!jiang) return nullptr;
  if (jiang->num("id") == -1) {
    // The unload placeholder: choosing it takes the slot's general off.
    auto c = card(kRow, true);
    auto unload = wt::image(wt::res("ComUnloadCard"));
    unload->setName("img_unload");
    add(*c, unload, {75, 90}, 1);
    return c;
  }
  if (!valid(*jiang)) {
    auto d = defaultCard(kRow, true, "general row", *jiang);
    d->setField(kObject, jiang);
    return d;
  }
  auto c = card(kRow, true);
  c->setClippingEnabled(true);
  addJiangFace(*c, *jiang, {55, 55, 100, 135}, {75, 90}, 1);
  if (deployed(*jiang)) addMark(*c, "mark_chuzhan", wt::res("CardChuzhan"), true, {30, 150}, 6);
  addText(*c, jiang->getName(), 26, gradeColour(*jiang), {kTextLeft, 150}, {0, 0.5f}, 5);
  if (data_manager::workInfoOf(*jiang))
    addMark(*c, "mark_jiuguan", wt::res("ComBuffJiuguan"), false, {306, 146}, 6);
  if (locked(*jiang)) addMark(*c, "mark_lock", wt::res("ComLock"), false, {306, 34}, 6);
  addLevel(*c, jiang->getLevel(), {kTextLeft, 112}, 5);
  addStars(*c, jiang->whole("star"), 0.7f, 30, {kTextLeft + 70, 76}, 5);
  if (isSale) {
    addPrice(*c, jiang->getSellPrice(), {kTextLeft, 32}, 5);
  } else {
    auto skill = addText(*c, "(" + jiang->getSkillName() + ")", 26, engine::Color3B::white(),
                         {kTextLeft, 32}, {0, 0.5f}, 5);
    c->setField(kSkill, skill);
  }
  c->setField(kObject, jiang);
  return c;
}

std::shared_ptr<engine::Layout> getJiangListItemForYJ(const JiangPtr& jiang) {
  if (!jiang) return nullptr;
  if (jiang->num("id") == -1) return getJiangListItem(jiang);
  if (!valid(*jiang)) {
    auto d = defaultCard(kRow, true, "helper general", *jiang);
    d->setField(kObject, jiang);
    return d;
  }
  auto c = card(kRow, true);
  addJiangFace(*c, *jiang, {55, 55, 100, 120}, {75, 90}, 1);
  const std::string name = jiang->getName();
  addText(*c, name, 26, gradeColour(*jiang), {kTextLeft, 150}, {0, 0.5f}, 5);
  // The level stands after the name: 12 points for every byte of its text.
  float iconX = kTextLeft + 12.0f * static_cast<float>(name.size());
  addLevel(*c, jiang->getLevel(), {iconX, 150}, 5, 15);
  addStars(*c, jiang->whole("star"), 0.7f, 30, {kTextLeft + 70, 108}, 5);
  auto skill = addText(*c, "(" + jiang->getSkillName() + ")", 26, engine::Color3B::white(),
                       {kTextLeft, 68}, {0, 0.5f}, 5);
  c->setField(kSkill, skill);
  double price = 0;
  if (const auto* work = data_manager::workInfoOf(*jiang)) {
    if (auto p = data_manager::readNumber(work->value("hire_price", common_tools::Json())))
      price = *p;
  }
  auto user = getCurrentUserData();
  double money = user ? user->userNumOr("money", 0) : 0;
  auto priceText = addPrice(*c, price, {kTextLeft, 28}, 5);
  if (money < price) priceText->setColor(wt::color("red"));
  c->setField("price", priceText);
  c->setField(kObject, jiang);
  return c;
}

std::shared_ptr<engine::Layout> getYuanjiangItem(const JiangPtr& jiang) {
  if (!jiang) return nullptr;
  if (!valid(*jiang)) return defaultCard(kRow, false, "helper general", *jiang);
  auto c = card(kRow, false);
  add(*c, crop(jiang->getBigFile(), {60, 50, 95, 95}), {70, 100}, 1);
  addLevel(*c, jiang->getLevel(), {30, 36}, 2);
  addText(*c, jiang->getName(), 26, gradeColour(*jiang), {kTextLeft, 145}, {0, 0.5f}, 2);
  addStars(*c, jiang->whole("star"), 0.65f, 28, {kTextLeft + 60, 100}, 2);
  addText(*c, jiang->getSkillName(), 26, engine::Color3B::white(), {kTextLeft, 55}, {0, 0.5f}, 2);
  return c;
}

std::shared_ptr<engine::Layout> getBingListItem(const BingPtr& bing, bool isSale) {
  if (!bing) return nullptr;
  if (!valid(*bing)) {
    auto d = defaultCard(kRow, true, "soldier row", *bing);
    d->setField(kObject, bing);
    return d;
  }
  auto c = card(kRow, true);
  addBingFace(*c, *bing, {23, 60, 100, 124}, {75, 90}, 1);
  if (deployed(*bing)) addMark(*c, "mark_chuzhan", wt::res("CardChuzhan"), true, {30, 150}, 6);
  if (locked(*bing)) addMark(*c, "mark_lock", wt::res("ComLock"), false, {306, 34}, 6);

  auto user = getCurrentUserData();
  int useLv = bing->getUseLv();
  bool tooLow = user && useLv > user->getLevel();
  float lift = tooLow ? 12 : 5;
  if (tooLow) {
    auto head = addText(*c, "使用等级: ", 18, wt::color("huibai"), {kTextLeft, 16}, {0, 0.5f}, 5);
    addText(*c, std::to_string(useLv), 18, wt::color("red"),
            {kTextLeft + head->getContentSize().width, 16}, {0, 0.5f}, 5);
  }
  addText(*c, bing->getName(), 26, gradeColour(*bing), {kTextLeft, 140 + lift}, {0, 0.5f}, 5);
  addLevel(*c, bing->getLevel(), {kTextLeft, 102 + lift}, 5);
  if (isSale) {
    addPrice(*c, bing->getSellPrice(), {kTextLeft, 48 + lift}, 5);
  } else {
    add(*c, sheet(wt::res("CardAtt")), {kTextLeft + 12, 64 + lift}, 5);
    addText(*c, number(bing->getAttack()), 20, engine::Color3B::white(),
            {kTextLeft + 32, 64 + lift}, {0, 0.5f}, 5);
    add(*c, sheet(wt::res("CardBlood")), {kTextLeft + 12, 36 + lift}, 5);
    addText(*c, number(bing->getLife()), 20, engine::Color3B::white(), {kTextLeft + 32, 36 + lift},
            {0, 0.5f}, 5);
  }
  c->setField(kObject, bing);
  return c;
}

// ---- formation slots ----

std::shared_ptr<engine::Layout> getJiangZhenXingItem(const JiangPtr& jiang) {
  auto c = card(kSlot, true);
  c->setBackGroundImageMode(engine::Layout::BackGroundImageMode::STRETCH);
  c->setBackGroundImage(wt::res("ComZXListItem"));
  if (!jiang) return c;
  if (!valid(*jiang)) {
    auto d = defaultCard(kSlot, true, "general slot", *jiang);
    d->setField(kObject, jiang);
    return d;
  }
  // The portrait (190 x 310 at 0.8) hangs from the slot's top edge over the background, the
  // star row drawn across its top; the flag stands at its foot, the texts under it.
  auto bg = sheet(jiang->getZhenXingBGFile());
  bg->setScale(1.2f);
  bg->setAnchorPoint({0.5f, 1});
  add(*c, bg, {86, 314}, 0);
  auto portrait = crop(jiang->getBigFile(), {100, 70, 190, 310});
  portrait->setScale(0.8f);
  // The cut's left part holds the head: the cut keeps to the slot's right edge, so the head
  // stands clear of the slot's left border.
  portrait->setAnchorPoint({1, 1});
  add(*c, portrait, {kSlot.width - 4, 308}, 1);
  auto flag = sheet(jiang->getFlagFile());
  flag->setScale(1.4f);
  add(*c, flag, {36, 114}, 2);
  addStars(*c, jiang->whole("star"), 0.68f, 28, {86, 316}, 3);
  // Name, level and skill stacked with room between them: no two of the labels touch.
  auto name = addText(*c, jiang->getName(), 24, gradeColour(*jiang), {86, 76}, {0.5f, 0.5f}, 4);
  wt::outline(*name, wt::color("brown"));
  wt::shadow(*name);
  addLevel(*c, jiang->getLevel(), {56, 44}, 4);
  auto skill =
      addText(*c, jiang->getSkillName(), 24, engine::Color3B::white(), {86, 14}, {0.5f, 0.5f}, 4);
  c->setField(kSkill, skill);
  c->setField(kObject, jiang);
  return c;
}

std::shared_ptr<engine::Layout> getBingZhenXingItem(const BingPtr& bing) {
  auto c = card(kSlot, true);
  c->setBackGroundImageMode(engine::Layout::BackGroundImageMode::STRETCH);
  c->setBackGroundImage(wt::res("ComZXListItem"));
  if (!bing) return c;
  if (!valid(*bing)) {
    auto d = defaultCard(kSlot, true, "soldier slot", *bing);
    d->setField(kObject, bing);
    return d;
  }
  c->setClippingEnabled(true);
  add(*c, sheet(bing->getZhenXingBGFile()), {86, 230}, 0);
  auto portrait = crop(bing->getBigFile(), {25, 0, 155, 210});
  add(*c, portrait, {86, 225}, 1);
  auto name = addText(*c, bing->getName(), 24, gradeColour(*bing), {86, 110}, {0.5f, 0.5f}, 4);
  wt::outline(*name, wt::color("brown"));
  wt::shadow(*name);
  addLevel(*c, bing->getLevel(), {56, 77}, 4);
  add(*c, sheet(wt::res("CardAtt")), {40, 46}, 4);
  auto attk = addText(*c, number(bing->getAttack()), 20, engine::Color3B::white(), {96, 46},
                      {0.5f, 0.5f}, 4);
  add(*c, sheet(wt::res("CardBlood")), {40, 18}, 4);
  auto blood =
      addText(*c, number(bing->getLife()), 20, engine::Color3B::white(), {96, 18}, {0.5f, 0.5f}, 4);
  c->setField(kAttk, attk);
  c->setField(kBlood, blood);
  c->setField(kObject, bing);
  return c;
}

}  // namespace cards
