/*
 * Checks the item tiles built for the bag, the store, the tactic list and the general big and
 * small forms. Each test takes a catalogue item through item(), changes its count, price or flags,
 * builds a tile and looks at the result. A tile exposes its parts in two ways, both used here: as
 * fields under keys such as items::kTxtNum, and as named child nodes such as "img_frame". What a
 * tile shows depends on the kind of item, and for the store also on the current user's VIP level.
 */
#include "widgets/items.h"

#include "config/prop_config.h"
#include "config/shop_config.h"
#include "data/fixtures/user_fixtures.h"
#include "engine/image_view.h"
#include "engine/list_view.h"
#include "widgets/game_tools.h"
#include "widgets/kit_fixture.h"

namespace {

using kit_test::KitTest;
using prop_config::PropPtr;

class ItemTiles : public KitTest {
 protected:
  // The id has to be in the catalogue, because the count is written to the item right after the
  // check, and EXPECT_NE reports a null without stopping.
  static PropPtr item(int pid, long long count = 0) {
    auto p = prop_config::getPropByPID(pid);
    EXPECT_NE(p, nullptr) << pid;
    p->count = count;
    return p;
  }
  static std::string numText(engine::Widget& w) {
    auto* n = w.fieldAs<std::shared_ptr<engine::TextBMFont>>(items::kTxtNum);
    return n ? (*n)->getString() : "<none>";
  }
  static std::string iconOf(const engine::Node& w) {
    auto icon = std::dynamic_pointer_cast<engine::ImageView>(w.getChildByName("img_icon"));
    return icon ? icon->getTextureName() : "<none>";
  }
};

TEST_F(ItemTiles, EachKindGetsItsTile) {
  struct Case {
    int pid;
    const char* kind;  // card, currency, plain
  };
  // The currencies are exactly 6003 to 6005 here; their neighbours 6002 and 6006 are plain, so the
  // kind does not follow from the leading digit of the id.
  const Case cases[] = {
      {4001, "card"},  {6003, "currency"}, {6004, "currency"}, {6005, "currency"},
      {6002, "plain"}, {6006, "plain"},    {5001, "plain"},    {1003, "plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pid);
    auto p = item(c.pid, 7);
    auto big = items::getPropItemBig(p);
    auto small = items::getPropItemSmall(p);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    // Compares pointers: the tile must carry the very item it was built from, not a copy, so that
    // a tap handler reaches the same object.
    EXPECT_EQ(*big->fieldAs<PropPtr>("object"), p);
    EXPECT_EQ(*small->fieldAs<PropPtr>("object"), p);
    std::string kind = c.kind;
    if (kind == "card") {
      // The named card widget, at its own size, with no count whatever the item carries.
      EXPECT_EQ(big->getContentSize(), engine::Size(124, 148));
      // A negative anchor moves the card right and up from its position, by 0.15 * 124 = 18.6 and
      // 0.05 * 148 = 7.4. That is close to the margins of 17 and 5 that would centre it in the 158
      // box of the other tiles.
      EXPECT_EQ(big->getAnchorPoint(), engine::Vec2(-0.15f, -0.05f));
      EXPECT_FALSE(big->hasField(items::kTxtNum));
      EXPECT_NE(findText(texts(*big), p->config->name), nullptr);
      EXPECT_FLOAT_EQ(small->getScale(), 0.4f);
      EXPECT_TRUE(texts(*small).empty());
    } else if (kind == "currency") {
      EXPECT_EQ(big->getContentSize(), engine::Size(158, 158));
      EXPECT_EQ(small->getContentSize(), engine::Size(60, 60));
      EXPECT_EQ(numText(*big), "7");
      // A currency tile has a count but no name, which is what sets it apart from a plain one.
      EXPECT_FALSE(big->hasField(items::kTxtName));
    } else {
      EXPECT_EQ(big->getContentSize(), engine::Size(158, 158));
      EXPECT_EQ(small->getContentSize(), engine::Size(60, 60));
      EXPECT_EQ(numText(*big), "7");
      EXPECT_TRUE(big->hasField(items::kTxtName));
    }
  }
}

TEST_F(ItemTiles, CountsAndAmounts) {
  // Counts are grouped by thousands, unlike the price further down.
  EXPECT_EQ(numText(*items::getPropItemBig(item(6003, 1000))), "1,000");
  EXPECT_EQ(numText(*items::getPropItemBig(item(6004, 0))), "0");  // a currency shows 0
  // For a plain item a count of 0 leaves the label out altogether, where a currency shows "0".
  auto none = items::getPropItemBig(item(1003, 0));
  EXPECT_FALSE(none->hasField(items::kTxtNum));
  auto p = item(1003, 5);
  p->price = 1000;
  // The unit chooses the small icon beside the price; points give the ComJifen picture.
  p->priceUnit = shop_config::PU.Point;
  auto store = items::getStorePropItem(p);
  auto* price = store->fieldAs<std::shared_ptr<engine::TextBMFont>>(items::kTxtPrice);
  ASSERT_NE(price, nullptr);
  EXPECT_EQ((*price)->getString(), "1000");  // prices are plain digits
  auto* icon = store->fieldAs<std::shared_ptr<engine::ImageView>>(items::kIcon);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ((*icon)->getTextureName(), res_config::RES["ComJifen"]);
  EXPECT_LT((*icon)->getPositionY(), 0);  // under the tile's box
}

TEST_F(ItemTiles, FragmentsScrollsAndTheirFrames) {
  auto fragment = item(5001, 3);  // composes into card item 4001
  auto scroll = item(prop_config::UP.mubingjuan, 3);
  // A fragment whose row names no target card.
  auto row = *fragment->config;
  // Changes a local copy of the row, so the catalogue keeps its target. The orphan points at this
  // copy, which therefore has to live as long as the orphan's tiles are built.
  row.target = 0;
  auto orphan = fragment->clone();
  orphan->config = &row;
  struct Case {
    const char* name;
    PropPtr prop;
    // The frame comes with being a fragment and the flag with having a target card: a fragment
    // without a target keeps its frame and loses the flag, and a scroll has neither.
    int frames, flags;
  };
  for (const auto& c : {Case{"fragment", fragment, 1, 1}, Case{"scroll", scroll, 0, 0},
                        Case{"no target", orphan, 1, 0}}) {
    SCOPED_TRACE(c.name);
    for (auto tile : {items::getPropItemBig(c.prop), items::getPropItemSmall(c.prop)}) {
      EXPECT_EQ(countNamed(*tile, "img_frame"), c.frames);
      EXPECT_EQ(countNamed(*tile, "img_flag"), c.flags);
    }
  }
}

// A light needs both a high enough quality and the caller's request. Quality 4 gets it when asked,
// quality 2 does not even then, and quality 4 without asking stays dark.
TEST_F(ItemTiles, TheLightFollowsQualityAndTheAsking) {
  struct Case {
    int pid;  // quality 4 and 2
    bool asked;
    // Empty means that no light node may exist.
    std::optional<engine::Color3B> tint;
  };
  for (Case c : {Case{5024, true, engine::Color3B{192, 115, 249}}, Case{5014, true, {}},
                 Case{5024, false, {}}}) {
    // Joins id and flag into one number, 50241 or 50240 for 5024, because that id appears twice.
    SCOPED_TRACE(c.pid * 10 + c.asked);
    auto tile = items::getPropItemBig(item(c.pid, 1), c.asked);
    auto light = tile->getChildByName("light");
    ASSERT_EQ(light != nullptr, c.tint.has_value());
    if (light) {
      EXPECT_EQ(light->getColor(), *c.tint);
      EXPECT_FLOAT_EQ(light->getScale(), 0.4f);
    }
  }
}

// Item 5001 needs 10 for one use: 9 is red, while 10 and 12 are green, so the exact amount already
// counts as enough. Item 1003 is no such material and stays white even at 1.
TEST_F(ItemTiles, TheBagColoursAMaterialCountByWhatOneUseNeeds) {
  struct Case {
    int pid;
    long long count;
    engine::Color3B colour;
  };
  const engine::Color3B white{255, 255, 255};
  for (Case c : {Case{5001, 9, {220, 20, 60}}, Case{5001, 10, {156, 235, 90}},
                 Case{5001, 12, {156, 235, 90}}, Case{1003, 1, white}}) {
    auto tile = items::getBagPropItem(item(c.pid, c.count));
    auto* n = tile->fieldAs<std::shared_ptr<engine::TextBMFont>>(items::kTxtNum);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ((*n)->getColor(), c.colour) << c.pid << " x" << c.count;
  }
}

TEST_F(ItemTiles, TheStoreShowsOneBadgeAndTheSoldOutStamp) {
  data_manager::gCurrentUser = user_fixtures::loggedIn({{"b", {{"deposit", 30}}}});  // VIP 2
  ASSERT_EQ(data_manager::gCurrentUser->getVIPLevel(), 2);
  // Builds a new tile at each call, so every change made to the item below shows up in the next
  // badge.
  auto badge = [](const PropPtr& p) {
    auto tile = items::getStorePropItem(p);
    auto b = std::dynamic_pointer_cast<engine::ImageView>(tile->getChildByName("img_badge"));
    return b ? b->getTextureName() : std::string("<none>");
  };
  auto p = item(1003, 1);
  p->priceUnit = shop_config::PU.Ingot;
  p->isNew = 0;  // present counts, whatever the value
  // New and hot are both set at first, and the tile must pick new. Hot appears once new is reset.
  p->isHot = 1;
  EXPECT_EQ(badge(p), res_config::RES["ComItemNew"]);
  p->isNew.reset();
  EXPECT_EQ(badge(p), res_config::RES["ComItemHot"]);
  p->isHot.reset();
  // The user is VIP 2, so a level 3 item wears its badge and a level 2 item, already within reach,
  // wears none.
  p->vipLevel = 3;
  EXPECT_EQ(badge(p), "Image/Common/vip3_prop.png");
  p->vipLevel = 2;
  EXPECT_EQ(badge(p), "<none>");
  p->vipLevel = 99;  // no such level: no picture path is made of it
  EXPECT_EQ(badge(p), "<none>");
  p->bought = true;
  EXPECT_EQ(countNamed(*items::getStorePropItem(p), "img_sold"), 1);
}

TEST_F(ItemTiles, AnIconThatCannotLoadShowsTheDefaultPicture) {
  auto missing = item(1003, 1)->clone();
  // Only the id is changed, and on a clone, so the picture is the one thing that cannot be found.
  missing->pid = 1999;  // no picture exists for this id
  EXPECT_EQ(iconOf(*items::getPropItemBig(missing)), res_config::RES["ComDefaultProp"]);
  EXPECT_EQ(iconOf(*items::getBagPropItem(missing)), res_config::RES["ComDefaultProp"]);
}

TEST_F(ItemTiles, TheTacticRow) {
  auto p = item(2001, 3);
  auto row = items::getPropForBingFa(p);
  EXPECT_EQ(row->getContentSize(), engine::Size(340, 180));
  auto* num = row->fieldAs<std::shared_ptr<engine::Text>>(items::kTxtNum);
  ASSERT_NE(num, nullptr);
  EXPECT_EQ((*num)->getString(), "3");
  // Kept in a variable because findText() returns a pointer into this list, and name is read again
  // below.
  auto shown = texts(*row);
  const auto* name = findText(shown, p->config->name);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->colour, (engine::Color3B{0, 160, 255}));
}

}  // namespace

namespace {

// Draws a mixed grid of cards, materials, currency-range and plain items for the eye.
TEST_F(ItemTiles, PictureOfAnItemGrid) {
  auto list = engine::ListView::create();
  list->setContentSize({650, 900});
  list->setPosition(35, 200);
  hall_.uiLayer->addChild(list);
  std::vector<PropPtr> props;
  for (auto [pid, count] : std::vector<std::pair<int, long long>>{{1003, 12},
                                                                  {5001, 9},
                                                                  {5024, 10},
                                                                  {5274, 3},
                                                                  {6002, 25},
                                                                  {4001, 1},
                                                                  {2001, 2},
                                                                  {7001, 1},
                                                                  {3001, 4},
                                                                  {1001, 5}})
    props.push_back(item(pid, count));
  // The tiles are bag tiles, so 5001 with 9, one short of its 10, shows the red count in the
  // picture.
  game_tools::setListDataForProp(
      list, props, 4, 166, 8, [](const PropPtr& p) { return items::getBagPropItem(p); }, nullptr);
  step();
  picture("item_grid");
}

}  // namespace
