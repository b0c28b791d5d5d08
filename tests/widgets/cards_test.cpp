/*
 * Builds general and soldier card widgets from record fixtures and checks what a player would see
 * or touch: size, touch flag, stored fields, named images, texts and colours. The fixture makes
 * the data objects and sets the current player. A test then hands an object to a builder in cards
 * and searches the finished widget tree. Builders read the record, its work info and the current
 * user while they run, so a test has to set these before it builds. The last two tests place
 * widgets on the hall's layer and take a picture.
 */
#include "widgets/cards.h"

#include "data/fixtures/user_fixtures.h"
#include "data/user.h"
#include "engine/armature.h"
#include "widgets/kit_fixture.h"

namespace {

using kit_test::KitTest;
using user_fixtures::bingRecord;
using user_fixtures::jiangRecord;

class CardWidgets : public KitTest {
 protected:
  // The colour comes first here but last in the record, because it is what the tests vary most. A
  // call such as jiang(5, 4) therefore means colour 5 with 4 stars, in slot 0.
  static game_config::JiangPtr jiang(int color, int star = 0, int slot = 0, long long id = 11) {
    return game_config::CJiangData::newInstance1(jiangRecord(id, slot, 1, star, 20, color));
  }
  static game_config::BingPtr bing(int color, int number = 1, int slot = 0) {
    return game_config::CBingData::newInstance1(bingRecord(5, slot, 1, color, number, 10));
  }
  // The player whose level and copper the rows compare against.
  void player(double exp, double money = 0) {
    // Replaces the whole current user, so a field not given here is absent from the new one. Call
    // it before building a row, since the comparison with level or copper is settled at build
    // time.
    data_manager::gCurrentUser = user_fixtures::loggedIn({{"b", {{"exp", exp}, {"money", money}}}});
  }
  // Looks among the widget's direct children and gives null when there is no light, which the glow
  // test uses as its sign for "not lit".
  static engine::NodePtr light(const engine::Node& w) { return w.getChildByName("light"); }
};

TEST_F(CardWidgets, SizesTouchAndTheCardBehindEachBuilder) {
  auto j = jiang(3, 2);
  auto b = bing(2);
  struct Case {
    const char* name;
    std::shared_ptr<engine::Layout> widget;
    engine::Size size;
    bool touchable;
    bool hasObject;
  };
  // The small cards carry their data object but take no touch, while the list rows and formation
  // slots do both. The getYuanjiangItem row does neither. An empty slot can still be touched but
  // has no object, so code handling a tap has to test for the field first. The widgets are all
  // built here, before the first check runs.
  const Case cases[] = {
      {"getJiangZX", cards::getJiangZX(j), {180, 200}, false, true},
      {"getJiangCard", cards::getJiangCard(j), {124, 148}, false, true},
      {"getBingCard", cards::getBingCard(b), {123, 148}, false, true},
      {"getJiangListItem", cards::getJiangListItem(j), {340, 180}, true, true},
      {"getJiangListItemForYJ", cards::getJiangListItemForYJ(j), {340, 180}, true, true},
      {"getYuanjiangItem", cards::getYuanjiangItem(j), {340, 180}, false, false},
      {"getBingListItem", cards::getBingListItem(b), {340, 180}, true, true},
      {"getJiangZhenXingItem", cards::getJiangZhenXingItem(j), {172, 330}, true, true},
      {"getBingZhenXingItem", cards::getBingZhenXingItem(b), {172, 330}, true, true},
      {"empty general slot", cards::getJiangZhenXingItem(), {172, 330}, true, false},
      {"empty soldier slot", cards::getBingZhenXingItem(), {172, 330}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The checks below dereference the widget, so a null has to end the test here.
    ASSERT_NE(c.widget, nullptr);
    EXPECT_EQ(c.widget->getContentSize(), c.size);
    EXPECT_EQ(c.widget->isTouchEnabled(), c.touchable);
    EXPECT_EQ(c.widget->hasField("object"), c.hasObject);
  }
  // Compares shared pointers, so the widget must hold the very object it was given and not an
  // equal copy. The temporary widget lives until the comparison is done, which keeps the pointer
  // into its field valid.
  EXPECT_EQ(*cards::getJiangCard(j)->fieldAs<game_config::JiangPtr>("object"), j);
  EXPECT_EQ(*cards::getBingListItem(b)->fieldAs<game_config::BingPtr>("object"), b);
  auto open = cards::getJiangZhenXingItem();  // an open slot: its background alone
  EXPECT_TRUE(texts(*open).empty());
  EXPECT_EQ(countNamed(*open, "star_off"), 0);
  EXPECT_EQ(open->getBackGroundImageName(), res_config::RES["ComZXListItem"]);
}

TEST_F(CardWidgets, TheLightGlowsOnlyAboveGreenAndOnlyWhenAsked) {
  struct Case {
    int color;
    bool asked;
    // Empty means that no light child may exist at all, not that it has a default colour.
    std::optional<engine::Color3B> tint;
  };
  const Case cases[] = {
      {1, true, {}},
      {2, true, {}},
      {3, false, {}},
      {3, true, engine::Color3B{0, 160, 255}},
      {4, true, engine::Color3B{192, 115, 249}},
      {5, true, engine::Color3B{255, 153, 0}},
  };
  for (const auto& c : cases) {
    // Packs both inputs into one number for the failure message: colour 3 gives 31 when the light
    // is asked for and 30 when it is not.
    SCOPED_TRACE(c.color * 10 + c.asked);
    for (auto w : {cards::getJiangCard(jiang(c.color), true, c.asked),
                   cards::getBingCard(bing(c.color), true, c.asked)}) {
      auto l = light(*w);
      // Checks presence in both directions. Past this line a non-null light also means that the
      // tint has a value, so it can be dereferenced below.
      ASSERT_EQ(l != nullptr, c.tint.has_value());
      if (!l) continue;
      EXPECT_EQ(l->getColor(), *c.tint);
      EXPECT_EQ(l->getOpacity(), 120);
      EXPECT_FLOAT_EQ(l->getScale(), 0.5f);
      EXPECT_LT(l->getLocalZOrder(), 0);  // under every other part
    }
  }
}

TEST_F(CardWidgets, AGeneralRowShowsStarsMarksAndEitherSkillOrPrice) {
  struct Case {
    int star, slot;
    bool lockedCard, working, isSale;
  };
  // Between them the three cases show each mark both present and absent. The last one also turns
  // on the sale form, which swaps the skill for a price.
  for (Case c : {Case{0, 0, false, false, false}, Case{3, 2, true, false, false},
                 Case{5, 0, false, true, true}}) {
    SCOPED_TRACE(c.star);
    auto j = jiang(4, c.star, c.slot);
    // The lock sits in the record itself, while the work info goes through data_manager. Both must
    // be in place before the row is built.
    if (c.lockedCard) (*j->userData)["lock"] = true;
    if (c.working) data_manager::setWorkInfo(*j, {{"hire_price", 100}});
    auto row = cards::getJiangListItem(j, c.isSale);
    EXPECT_EQ(countNamed(*row, "star_on"), c.star);
    // A row has five star images in total, so 3 stars give 3 lit and 2 unlit.
    EXPECT_EQ(countNamed(*row, "star_off"), 5 - c.star);
    EXPECT_EQ(countNamed(*row, "mark_chuzhan"), c.slot > 0 ? 1 : 0);
    EXPECT_EQ(countNamed(*row, "mark_lock"), c.lockedCard ? 1 : 0);
    EXPECT_EQ(countNamed(*row, "mark_jiuguan"), c.working ? 1 : 0);
    EXPECT_TRUE(row->isClippingEnabled());
    auto shown = texts(*row);
    const auto* name = findText(shown, j->getName());
    ASSERT_NE(name, nullptr);
    // The extra parentheses keep the macro from splitting the braced colour at its commas. Colour
    // 4 gives the name the same purple as the light has for that grade.
    EXPECT_EQ(name->colour, (engine::Color3B{192, 115, 249}));
    // The list row wraps the skill name in parentheses, whereas the formation slot and getJiangZX
    // show it bare.
    std::string skill = "(" + j->getSkillName() + ")";
    if (c.isSale) {
      EXPECT_FALSE(row->hasField("skill"));
      EXPECT_EQ(findText(shown, skill), nullptr);
      EXPECT_NE(findText(shown, game_config::formatNumber(j->getSellPrice())), nullptr);
    } else {
      ASSERT_NE(cards::label(*row, "skill"), nullptr);
      EXPECT_EQ(cards::label(*row, "skill")->getString(), skill);
    }
  }
}

TEST_F(CardWidgets, TheUnloadPlaceholderIsOneTouchableImage) {
  // An id of -1 turns the row into the placeholder. It is written after the object was made, so
  // the builder must take the id from the record when it runs.
  auto j = jiang(3);
  (*j->userData)["id"] = -1;
  for (auto row : {cards::getJiangListItem(j), cards::getJiangListItemForYJ(j)}) {
    EXPECT_TRUE(row->isTouchEnabled());
    EXPECT_FALSE(row->hasField("object"));
    EXPECT_EQ(row->getChildrenCount(), 1u);
    EXPECT_EQ(countNamed(*row, "img_unload"), 1);
  }
}

TEST_F(CardWidgets, ASoldierRowShowsItsUseLevelWhileAboveThePlayers) {
  auto b = bing(3, 5);  // a blue grade-5 soldier needs level 30
  ASSERT_EQ(b->getUseLv(), 30);
  struct Case {
    double exp;  // level 25 at 30850, level 30 at 71850
    bool shown;
  };
  // The second case reaches exactly the needed level and the line is gone, so it shows only while
  // the player's level is strictly below 30.
  for (Case c : {Case{30850, true}, Case{71850, false}}) {
    player(c.exp);
    auto row = cards::getBingListItem(b);
    auto shown = texts(*row);
    // The caption and the number are separate texts because they differ in colour; the caption is
    // matched with its trailing space.
    const auto* head = findText(shown, "使用等级: ");
    const auto* level = findText(shown, "30");
    EXPECT_EQ(head != nullptr, c.shown);
    if (c.shown) {
      EXPECT_EQ(head->colour, (engine::Color3B{238, 225, 199}));
      ASSERT_NE(level, nullptr);
      EXPECT_EQ(level->colour, (engine::Color3B{220, 20, 60}));
    }
    // Attack and life stay on the row whether or not the level line is shown.
    EXPECT_NE(findText(shown, game_config::formatNumber(b->getAttack())), nullptr);
    EXPECT_NE(findText(shown, game_config::formatNumber(b->getLife())), nullptr);
  }
}

TEST_F(CardWidgets, TheHirePriceTurnsRedAboveThePlayersCopper) {
  auto j = jiang(3, 1);
  data_manager::setWorkInfo(*j, {{"hire_price", 500}});
  // These amounts sit on either side of the price of 500. Having exactly 500 is enough, so the
  // price stays white then and is red at 499.
  for (double money : {499.0, 500.0}) {
    SCOPED_TRACE(money);
    player(0, money);
    auto row = cards::getJiangListItemForYJ(j);
    // The hire price is a copper price: the copper icon and the amount in the copper font.
    auto* price = row->fieldAs<std::shared_ptr<engine::TextBMFont>>("price");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ((*price)->getString(), "500");
    EXPECT_EQ((*price)->getFntFile(), res_config::FONT["Tongban"]);
    EXPECT_EQ((*price)->getColor(),
              money < 500 ? (engine::Color3B{220, 20, 60}) : engine::Color3B::white());
    EXPECT_EQ(countNamed(*row, "mark_chuzhan") + countNamed(*row, "mark_lock"), 0);
  }
}

TEST_F(CardWidgets, FormationSlotsKeepTheirLabels) {
  auto b = bing(2);
  auto slot = cards::getBingZhenXingItem(b);
  ASSERT_NE(cards::label(*slot, "attk"), nullptr);
  ASSERT_NE(cards::label(*slot, "blood"), nullptr);
  EXPECT_EQ(cards::label(*slot, "attk")->getString(), game_config::formatNumber(b->getAttack()));
  EXPECT_EQ(cards::label(*slot, "blood")->getString(), game_config::formatNumber(b->getLife()));
  auto j = jiang(5, 4);
  auto general = cards::getJiangZhenXingItem(j);
  EXPECT_EQ(countNamed(*general, "star_on"), 4);
  EXPECT_EQ(cards::label(*general, "skill")->getString(), j->getSkillName());
  // The second argument is what adds the skill label; without it the widget has no "skill" field,
  // as the last check shows.
  auto zx = cards::getJiangZX(j, true);
  EXPECT_EQ(cards::label(*zx, "skill")->getString(), j->getSkillName());
  EXPECT_FALSE(cards::getJiangZX(j)->hasField("skill"));
}

TEST_F(CardWidgets, ACardOutsideTheCataloguesShowsTheDefaultPicture) {
  auto j = jiang(3);
  (*j->userData)["color"] = 9;  // a record changed under the card
  auto b = bing(2);
  (*b->userData)["number"] = 0;
  // Remembers where the log stands, so that warnings from before the two builds are not counted.
  std::size_t before = log_.size();
  auto card = cards::getJiangCard(j, true);
  EXPECT_EQ(countNamed(*card, "img_default"), 1);
  EXPECT_EQ(card->getChildrenCount(), 1u);
  EXPECT_EQ(countNamed(*cards::getBingListItem(b), "img_default"), 1);
  std::size_t warnings = 0;
  for (std::size_t i = before; i < log_.size(); ++i)
    warnings += log_[i].find("cannot draw") != std::string::npos;
  // Each of the two builds, the card and the soldier row, has to warn exactly once.
  EXPECT_EQ(warnings, 2u);
}

}  // namespace

namespace {

TEST_F(CardWidgets, PictureOfAFormationRow) {
  player(71850);
  const int generals[] = {1, 60, 105, 150};
  for (int slot = 0; slot < 4; ++slot) {
    // Slot, stars and colour rise together: the first general has slot 1, 1 star and colour 2, the
    // last slot 4, 4 stars and colour 5. A step of 178 leaves 6 points between slots 172 wide.
    auto general = cards::getJiangZhenXingItem(game_config::CJiangData::newInstance1(
        jiangRecord(30 + slot, slot + 1, generals[slot], slot + 1, 20, 2 + slot)));
    general->setPosition(4 + 178.0f * static_cast<float>(slot), 700);
    hall_.uiLayer->addChild(general);
    auto soldier = cards::getBingZhenXingItem(bing(1 + slot, 1 + slot, slot + 1));
    soldier->setPosition(4 + 178.0f * static_cast<float>(slot), 340);
    hall_.uiLayer->addChild(soldier);
  }
  auto open = cards::getJiangZhenXingItem();
  open->setPosition(274, 20);
  hall_.uiLayer->addChild(open);
  step();
  picture("formation_row");
}

}  // namespace

namespace {

// Every other card builder on one screen: the small cards of each grade with name and light,
// the formation preview, the helper-general rows, a soldier row the player cannot deploy yet, a
// general row for sale and the unload placeholder.
TEST_F(CardWidgets, PictureOfEveryCardForm) {
  player(2000, 499);  // level 12 or so, 499 copper
  auto put = [this](const std::shared_ptr<engine::Layout>& w, float x, float y) {
    w->setPosition(x, y);
    hall_.uiLayer->addChild(w);
  };
  // Column c shows colour c, with c - 1 stars on the general and number c on the soldier. The last
  // column starts at x 580.
  for (int c = 1; c <= 5; ++c) {
    float x = 12 + 142.0f * static_cast<float>(c - 1);
    put(cards::getJiangCard(jiang(c, c - 1), true, true), x, 1090);
    put(cards::getBingCard(bing(c, c), true, true), x, 910);
  }
  put(cards::getJiangZX(game_config::CJiangData::newInstance1(jiangRecord(3, 0, 105, 3, 40, 4)),
                        true),
      0, 660);
  put(cards::getJiangZX(jiang(2, 1)), 180, 660);

  auto hire = game_config::CJiangData::newInstance1(jiangRecord(4, 0, 150, 4, 55, 5));
  // One copper more than the player has, so this row shows its price in red.
  data_manager::setWorkInfo(*hire, {{"hire_price", 500}});
  put(cards::getJiangListItemForYJ(hire), 370, 680);
  put(cards::getYuanjiangItem(hire), 370, 480);

  auto locked = game_config::CBingData::newInstance1(bingRecord(6, 2, 5, 4, 3, 8));
  (*locked->userData)["lock"] = true;
  put(cards::getBingListItem(locked), 10, 480);
  put(cards::getBingListItem(bing(3, 2), true), 10, 280);
  // This general has a slot, a lock and work info at the same time, so the picture shows how their
  // marks share one row.
  auto worker = game_config::CJiangData::newInstance1(jiangRecord(8, 1, 60, 2, 30, 3));
  (*worker->userData)["lock"] = true;
  data_manager::setWorkInfo(*worker, {{"start_time", common_tools::Json::object()}});
  put(cards::getJiangListItem(worker), 370, 280);
  put(cards::getJiangListItem(jiang(5, 4), true), 10, 80);
  put(cards::getJiangListItem(game_config::CJiangData::newInstance1(jiangRecord(-1, 0))), 370, 80);
  step(0.3);  // the glows behind blue, purple and orange cards pulse
  picture("card_forms");
}

}  // namespace
