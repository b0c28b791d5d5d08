// The kit's widgets have fixed sizes and draw their backgrounds and card layers over the whole
// widget. The art is drawn at the sizes of the asset manifest: when a picture's size there
// drifts from its widget's, the widget stretches it out of shape (a square cell squeezed onto a
// card, a row border's corners smeared). These tests hold the two together.
#include "config/chapter_config.h"
#include "config/mail_config.h"
#include "config/prop_config.h"
#include "config/vip_config.h"
#include "data/fixtures/user_fixtures.h"
#include "engine/layout_reader.h"
#include "engine/sprite.h"
#include "widgets/cards.h"
#include "widgets/items.h"
#include "widgets/kit_fixture.h"
#include "widgets/modal_frame.h"

namespace {

using common_tools::Json;
using kit_test::KitTest;

class KitPictures : public KitTest {};

TEST_F(KitPictures, BackgroundsAreDrawnAtTheirWidgetsOwnSize) {
  data_manager::gCurrentUser = user_fixtures::loggedIn({{"b", {{"progress", 3}}}});
  game_tools::setServerTime(common_tools::epochToDbTime(kStart));
  auto prop = [](int pid) {
    auto p = prop_config::getPropByPID(pid);
    p->count = 3;
    return p;
  };
  auto stage = [](int id, bool boss, bool locked) {
    for (const auto& b : chapter_config::CNB())
      if (b->bIsBoss == boss && b->nIndex >= id) {
        b->lock = locked;
        auto row = items::getBarrierListItem(b);
        b->lock = false;
        return row;
      }
    return engine::WidgetPtr();
  };
  auto jiang = game_config::CJiangData::newInstance1(user_fixtures::jiangRecord(1, 1, 5, 2, 9, 3));
  data_manager::setWorkInfo(*jiang, {{"hired_count", 1}});
  auto mail = mail_config::CMail::newInstance1(Json{{"id", 1}, {"message", "系统维护补偿"}});
  auto menu = items::getShowUserPanel(nullptr);
  struct Case {
    const char* what;
    engine::WidgetPtr widget;
  };
  const Case cases[] = {
      {"big tile", items::getPropItemBig(prop(1003))},
      {"small tile", items::getPropItemSmall(prop(1003))},
      {"big currency tile", items::getItemForValueType(prop(6003), false)},
      {"small currency tile", items::getItemForValueType(prop(6004), true)},
      {"formation slot", cards::getJiangZhenXingItem()},
      {"mail row", items::getMailListItem(mail)},
      {"recharge row", items::getPayListItem(vip_config::getPayList().front())},
      {"sign-in row", items::getSignListItem(1, false, true)},
      {"chapter row", items::getChapterListItem(chapter_config::getChapters().front())},
      {"stage row", stage(1, false, false)},
      {"boss stage row", stage(1, true, false)},
      {"locked stage row", stage(1, false, true)},
      {"opponent row", items::getZhengBaListItem(data_manager::gCurrentUser)},
      {"tavern row", items::getHotelItem(jiang)},
      {"dialog panel", modal_frame::makeFrame().inner},
      {"player menu entry", engine::findWidget<engine::Layout>(menu.get(), "entry1")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto panel = std::dynamic_pointer_cast<engine::Layout>(c.widget);
    ASSERT_NE(panel, nullptr);
    auto back = panel->getBackGroundImageRenderer();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getContentSize(), panel->getContentSize()) << panel->getBackGroundImageName();
  }
}

// A card's layers (back, border, the general's crest) come from the shared sheet and cover the
// card; the tavern's and the opponent's empty slot stand in for a card at a card's size.
TEST_F(KitPictures, CardLayersCoverTheirCards) {
  auto& frames = engine::SpriteFrameCache::instance();
  for (int c = 1; c <= 5; ++c) {
    SCOPED_TRACE(c);
    auto j = game_config::CJiangData::newInstance1(user_fixtures::jiangRecord(1, 0, 1, 0, 1, c));
    auto b = game_config::CBingData::newInstance1(user_fixtures::bingRecord(1, 0, 1, c));
    engine::Size general = cards::getJiangCard(j)->getContentSize();
    engine::Size soldier = cards::getBingCard(b)->getContentSize();
    EXPECT_EQ(frames.getSpriteFrameByName(j->getCardBorderFile())->originalSize, general);
    EXPECT_EQ(frames.getSpriteFrameByName(j->getCardBorderTopFile())->originalSize.width,
              general.width);
    EXPECT_EQ(frames.getSpriteFrameByName(b->getCardBorderFile())->originalSize, soldier);
    EXPECT_EQ(frames.getSpriteFrameByName(b->getCardBackFile())->originalSize, soldier);
  }
  for (const char* key : {"ComUnloadCard", "ComJiangCardDefault"})
    EXPECT_EQ(engine::Sprite::create(res_config::RES[key])->getContentSize(),
              engine::Size(124, 148))
        << key;
}

}  // namespace
