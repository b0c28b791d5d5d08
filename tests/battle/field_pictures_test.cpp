// Pictures of the battle field's own displays, checked as the tour checks a screen and written
// into $SANGUO_SCREEN_DIR when it is set (docs/battle-*.png were made so): the description card,
// the tutorial's mask and the march.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "battle/army.h"
#include "battle/blcx_army.h"
#include "battle/jiang.h"
#include "config/game_config.h"
#include "engine/label.h"
#include "support/battle_fixtures.h"
#include "support/screen_check.h"

using battle_fixtures::BattleField;
using battle_fixtures::gridDraws;
using battle_fixtures::jiangCard;
using battle_fixtures::jiangLeading;
using battle_fixtures::roster;
using game_config::BT;

namespace {

// Each picture reads right (support/screen_check.h: no overlapping labels, nothing off the
// screen, no labelled plate), whether or not it is written.
void picture(BattleField& f, const std::string& name) {
  SCOPED_TRACE(name);
  EXPECT_EQ(screen_check::faults(*f.scene), std::vector<std::string>{});
  if (const char* dir = std::getenv("SANGUO_SCREEN_DIR")) {
    EXPECT_TRUE(f.app.screenshot(std::string(dir) + "/" + name + ".png"));
  }
}

std::shared_ptr<army_data::CRosterArmy> withGenerals(std::vector<int> kinds) {
  auto d = roster(kinds);
  army_data::JiangSlots slots;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    slots[static_cast<int>(i) + 1] =
        jiangCard(jiangLeading(kinds[i]), 2 + static_cast<int>(i), 3, 20);
  }
  d->jiangs = slots;
  return d;
}

}  // namespace

TEST(FieldPictures, TheCardOfAGeneralAndTheTutorialsMask) {
  BattleField f;
  f.scriptRules({}, 21);
  f.makeArmies(withGenerals({1, 2, 3, 4}), withGenerals({3, 4, 5, 6}));
  auto j = (*f.me->jiangs)[2];
  ASSERT_TRUE(f.me->onTouchDown(j->getPositionX(), j->getPositionY()));
  ASSERT_TRUE(f.me->showBJDescription());
  f.run(1);
  const auto size = f.me->_lpTitle->getContentSize();
  EXPECT_LE(size.width, 504) << "the title keeps to its box";
  EXPECT_NE(f.me->_lpTitle->getString().find("品质：3"), std::string::npos);
  picture(f, "battle-card");
  ASSERT_TRUE(f.me->hideBJDescription());
  f.run(1);

  f.me->turnNBModeOn({"点击这里，让弓兵发起攻击！"});
  f.me->_showNBMask();
  f.run(1);
  ASSERT_TRUE(f.me->_nbMask && f.me->_nbHand && f.me->_nbTip);
  picture(f, "battle-tutorial-mask");
}

TEST(FieldPictures, TheMarch) {
  BattleField f;
  f.scriptRules({}, 22);
  auto npc = CBLCXArmyNpc::newInstance();
  auto me = CBLCXArmyUser::newInstance();
  f.makeArmies(roster({1, 2, 3, 4}, 8), roster({3, 4, 5, 6}), me, npc, 805);
  for (int i = 0; i < 5; ++i) {
    npc->_needRecruit = true;
    npc->_recruit(CBomb::newInstance());
    f.run(0.5);
  }
  EXPECT_EQ(npc->allBings().size(), 40u);
  picture(f, "battle-march");
}
