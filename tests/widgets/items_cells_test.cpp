/*
 * Builds list rows for mail, recharge, sign-in, tasks, stages, opponents and the tavern from small
 * records and checks their texts, colours, pictures and child counts. Rows take some of their
 * state from the server clock and the global current user, so a test sets these before it builds a
 * row. Named fields on a row give its tiles and flags, and a tap on a row placed on the hall's
 * layer is checked by the event it sends. The picture tests lay out several rows together and call
 * picture() after a step of time.
 */
#include "widgets/items.h"

#include "config/chapter_config.h"
#include "config/mail_config.h"
#include "config/vip_config.h"
#include "data/fixtures/user_fixtures.h"
#include "widgets/kit_fixture.h"

namespace {

using common_tools::Json;
using kit_test::KitTest;
namespace MT = event::MessageType;

// The clock is set again for each test, since one of them moves it into the summer offer and the
// rows of others count days and hours from it.
class Cells : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    game_tools::setServerTime(common_tools::epochToDbTime(kStart));
  }
  void player(Json basic) {
    data_manager::gCurrentUser = user_fixtures::loggedIn({{"b", std::move(basic)}});
  }
  // A server time text of `seconds` (UTC).
  static std::string iso(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    // gmtime_r works in UTC whatever the device's zone, as the closing Z of the text says. The
    // milliseconds are fixed at 000, so 0 seconds gives 1970-01-01T00:00:00.000Z.
    std::tm tm{};
    gmtime_r(&t, &tm);
    char out[32];
    std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
    return out;
  }
  static bool shows(const std::vector<Shown>& all, const std::string& part) {
    for (const auto& s : all)
      if (s.text.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(Cells, MailTextIsCutAfterFortyBytes) {
  struct Case {
    std::string message, shown;
  };
  std::string forty(40, 'a'), chinese;
  for (int i = 0; i < 20; ++i) chinese += "邮";
  std::string fourteen;
  for (int i = 0; i < 14; ++i) fourteen += "邮";
  // The limit counts bytes but does not split a character. 邮 takes three bytes in UTF-8, so 13 of
  // them make 39, the 14th crosses to 42 and the cut comes after it. A text of exactly 40 bytes
  // stays whole, without the ellipsis.
  for (const auto& c :
       {Case{forty, forty}, Case{forty + "b", forty + "…"}, Case{chinese, fourteen + "…"}}) {
    auto mail = mail_config::CMail::newInstance1(Json{{"id", 1}, {"message", c.message}});
    auto row = items::getMailListItem(mail);
    EXPECT_NE(findText(texts(*row), c.shown), nullptr) << c.shown;
  }
}

TEST_F(Cells, MailDaysLeftAndIcon) {
  // The device (and so the day) runs 8 hours ahead of UTC; the clock stands at 2015-06-23 03:06
  // local time.
  const std::int64_t today0 = common_tools::dbTimeToEpoch(common_tools::DateRecord{2015, 6, 23});
  struct Case {
    std::int64_t sent;
    const char* left;  // nullptr: no days-left text
  };
  // Mail lasts seven days counted by date: sent one day back leaves 7 - 1 = 6, six days back
  // leaves 1, seven back leaves no text. Mail of the same day shows no count either.
  const Case cases[] = {
      {today0 - 86400 + 10 * 3600, "(剩余时间 6 天)"},
      {today0 + 3600, nullptr},
      {today0 - 6 * 86400 + 10 * 3600, "(剩余时间 1 天)"},
      {today0 - 7 * 86400 + 10 * 3600, nullptr},
  };
  for (const auto& c : cases) {
    auto mail = mail_config::CMail::newInstance1(
        Json{{"id", 2}, {"message", "您好"}, {"senddate", iso(c.sent)}});
    auto row = items::getMailListItem(mail);
    auto shown = texts(*row);
    if (c.left) {
      const auto* t = findText(shown, c.left);
      ASSERT_NE(t, nullptr) << c.left;
      EXPECT_EQ(t->colour, (engine::Color3B{220, 20, 60}));
    } else {
      EXPECT_FALSE(shows(shown, "剩余时间")) << c.sent;
    }
  }
  // An award of only money and exp names no item to draw, so the row shows the letter picture.
  auto money = mail_config::CMail::newInstance1(
      Json{{"id", 3},
           {"message", "奖励"},
           {"props", Json{{"ty", "AWARDS"}, {"info", {{"money", 100}, {"exp", 5}}}}}});
  EXPECT_EQ(countNamed(*items::getMailListItem(money), "img_letter"), 1);
}

TEST_F(Cells, RechargeTiersBadgesAndBonus) {
  player({{"deposit", 0}});
  const auto& pays = vip_config::getPayList();
  // ASSERT_ macros need a void function, so a missing tier is reported with ADD_FAILURE and the
  // first tier is returned to keep the test going.
  auto tier = [&](int num) {
    for (const auto& p : pays)
      if (p.num == num) return p;
    ADD_FAILURE() << num;
    return pays.front();
  };
  struct Case {
    int num;
    const char* picture;
    bool light;
  };
  // A tier without light has no such child at all, so its absence is what is tested. The img_first
  // badge shows on each of these tiers while the deposit is 0.
  for (Case c : {Case{50, "ComYuanbao", false}, Case{500, "ComYuanbao2", true},
                 Case{10000, "ComYuanbao3", true}}) {
    auto row = items::getPayListItem(tier(c.num));
    auto pic = std::dynamic_pointer_cast<engine::ImageView>(row->getChildByName("img_tier"));
    EXPECT_EQ(pic->getTextureName(), res_config::RES[c.picture]) << c.num;
    EXPECT_EQ(row->getChildByName("light") != nullptr, c.light) << c.num;
    EXPECT_EQ(countNamed(*row, "img_first"), 1);
  }
  // The bonus line needs both a tier that gives one and an end date: 50 with a date and 2000
  // without one show none, 2000 with a date shows 300.
  EXPECT_FALSE(shows(texts(*items::getPayListItem(tier(50), std::string("7月1日"))), "赠送"));
  EXPECT_FALSE(shows(texts(*items::getPayListItem(tier(2000))), "赠送"));
  EXPECT_NE(findText(texts(*items::getPayListItem(tier(2000), std::string("7月1日"))),
                     "赠送300元宝(截止7月1日)"),
            nullptr);
  player({{"deposit", 6}});
  EXPECT_EQ(countNamed(*items::getPayListItem(tier(50)), "img_first"), 0);
  EXPECT_EQ(
      countNamed(*items::getMcardPayListItem(vip_config::getMCardList().front()), "img_first"), 0);
}

TEST_F(Cells, SignInRows) {
  struct Case {
    int day;
    std::size_t tiles;
    float scale;
  };
  // Day 1: one item, copper and ingots; day 2: four items.
  for (Case c : {Case{1, 3, 0.7f}, Case{2, 4, 0.7f}, Case{3, 4, 0.7f}}) {
    auto row = items::getSignListItem(c.day, false, false);
    auto* tiles = row->fieldAs<std::vector<engine::WidgetPtr>>(items::kProps);
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->size(), c.tiles) << c.day;
    EXPECT_FLOAT_EQ(tiles->front()->getScale(), c.scale);
  }
  // For today's row the label follows the second argument: not signed yet invites a tap and takes
  // the selected border, signed shows the done text and a stamp.
  auto today = items::getSignListItem(4, false, true);
  EXPECT_EQ((*today->fieldAs<std::shared_ptr<engine::Text>>("txt"))->getString(), "点击签到");
  EXPECT_EQ(std::dynamic_pointer_cast<engine::Layout>(today)->getBackGroundImageName(),
            res_config::RES["BorderDefaultSel"]);
  auto signedToday = items::getSignListItem(4, true, true);
  EXPECT_EQ((*signedToday->fieldAs<std::shared_ptr<engine::Text>>("txt"))->getString(), "已签到");
  EXPECT_EQ(countNamed(*signedToday, "img_sign"), 1);
  EXPECT_TRUE(*signedToday->fieldAs<bool>("isSign"));
  EXPECT_EQ(*signedToday->fieldAs<int>("day"), 4);

  // Inside the summer offer every day also gives pack 10060; more than four tiles shrink.
  game_tools::setServerTime(common_tools::DateRecord{2015, 7, 20, 12, 0, 0});
  // Day 1 goes from 3 tiles to 4 and day 2 from 4 to 5, the first count above four, where the
  // scale drops from 0.7 to 0.5.
  auto summer = items::getSignListItem(1, false, false);
  auto* tiles = summer->fieldAs<std::vector<engine::WidgetPtr>>(items::kProps);
  ASSERT_EQ(tiles->size(), 4u);
  game_tools::setServerTime(common_tools::DateRecord{2015, 7, 20, 12, 0, 0});
  auto five = items::getSignListItem(2, false, false);
  tiles = five->fieldAs<std::vector<engine::WidgetPtr>>(items::kProps);
  ASSERT_EQ(tiles->size(), 5u);
  EXPECT_FLOAT_EQ(tiles->front()->getScale(), 0.5f);

  // A tile tap: the card detail for a card item, else the item detail.
  hall_.clear();
  // The clock goes back to the start time, outside the offer, so that day 2 has only its own four
  // tiles and the last one is its card item.
  game_tools::setServerTime(common_tools::epochToDbTime(kStart));
  auto r = items::getSignListItem(2, false, false);
  hall_.uiLayer->addChild(r);
  r->setPosition(360, 640);
  auto* rowTiles = r->fieldAs<std::vector<engine::WidgetPtr>>(items::kProps);
  tapOn(*rowTiles->back());  // 4035, a card item
  ASSERT_NE(hall_.last("OPEN_MODULE"), nullptr);
  EXPECT_EQ(hall_.last("OPEN_MODULE")->args.get<int>(0), res_config::UIID.bingjing);
  EXPECT_TRUE(hall_.last("OPEN_MODULE")->args.get<bool>(2));
  tapOn(*rowTiles->front());
  EXPECT_EQ(hall_.count("SHOW_MODEWIN_FULL"), 1u);  // the item detail
}

TEST_F(Cells, TaskRowsByState) {
  player({{"progress", 0}});
  auto task =
      task_config::CTask::newInstance3(data_manager::gCurrentUser, task_config::TT.DailyTask, 1);
  ASSERT_NE(task, nullptr);
  struct Case {
    std::optional<long long> ec;
    const char* label;
    engine::Color3B colour;
    bool go, stamp, finish;
  };
  const int target = task->getCount();
  // The count decides the row: below the target it shows progress and the go button, at the target
  // the reward can be taken, and -1 gives the done stamp and an empty text. A nullptr label stands
  // for the progress text, which is put together below from the target.
  const Case cases[] = {
      {0, nullptr, {255, 255, 255}, true, false, false},
      {target, "已完成,点击领取奖励", {156, 235, 90}, false, false, true},
      {-1, "", {255, 255, 255}, false, true, false},
  };
  for (const auto& c : cases) {
    task->currentEC = c.ec;
    auto row = items::getTaskListItem(task);
    auto jindu = *row->fieldAs<std::shared_ptr<engine::Text>>("jindu");
    std::string expected = c.label ? c.label : "0/" + std::to_string(target);
    EXPECT_EQ(jindu->getString(), expected);
    EXPECT_EQ(jindu->getTextColor().rgb(), c.colour);
    EXPECT_EQ(countNamed(*row, "btn_go"), c.go ? 1 : 0);
    EXPECT_EQ(countNamed(*row, "img_done"), c.stamp ? 1 : 0);
    EXPECT_EQ(*row->fieldAs<bool>("isFinish"), c.finish);
  }
  task->currentEC = 0;
  auto row = items::getTaskListItem(task);
  hall_.uiLayer->addChild(row);
  row->setPosition(360, 640);
  tapOn(*row->getChildByName("btn_go"));
  ASSERT_NE(hall_.last("TASK_GO"), nullptr);
  EXPECT_EQ(hall_.last("TASK_GO")->args.get<task_config::TaskPtr>(0), task);

  // A task with nothing filled in gives no row, so a caller must expect null.
  auto none = std::make_shared<task_config::CTask>();
  EXPECT_EQ(items::getTaskListItem(none), nullptr);
}

TEST_F(Cells, StageRows) {
  auto stage12 = chapter_config::getNormalBarrierByID(12);
  auto stage11 = chapter_config::getNormalBarrierByID(11);
  auto elite12 = chapter_config::getJingYingBarrierByID(12);
  ASSERT_TRUE(stage12 && stage11 && elite12);
  // A locked stage names the main general of the normal stage before it, and elite stage 12 points
  // at normal stage 11 too. Food is 5 for the elite stage and 3 for the normal one.
  for (const auto& b : {stage12, elite12}) {
    b->lock = true;
    auto row = items::getBarrierListItem(b);
    auto shown = texts(*row);
    EXPECT_NE(findText(shown, "击败:\"" + stage11->getMainJiang()->getName() + "\""), nullptr);
    EXPECT_NE(findText(shown, std::string("消耗粮草: ") + (b->bIsJingYing ? "5" : "3")), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Layout>(row)->getBackGroundImageName(),
              res_config::RES["BorderBarrierLock"]);
    // The flag is written on the stage that chapter_config handed out, so it is put back once the
    // row is checked.
    b->lock = false;
  }
  auto row = std::dynamic_pointer_cast<items::CBarrierRow>(items::getBarrierListItem(stage11));
  struct Star {
    std::optional<int> num;
    bool btn;
    int on, off, buttons;
  };
  // 0 and no number alike draw no stars, not three empty ones. With 2 stars the row is filled up
  // to three: 2 on and 1 off. The sweep button needs both three stars and a true second argument.
  for (Star s : {Star{0, true, 0, 0, 0}, Star{std::nullopt, true, 0, 0, 0}, Star{2, true, 2, 1, 0},
                 Star{3, false, 3, 0, 0}, Star{3, true, 3, 0, 1}}) {
    auto r = std::dynamic_pointer_cast<items::CBarrierRow>(items::getBarrierListItem(stage11));
    r->showStar(s.num, s.btn);
    EXPECT_EQ(countNamed(*r, "star_on"), s.on);
    EXPECT_EQ(countNamed(*r, "star_off"), s.off);
    EXPECT_EQ(countNamed(*r, "btn_sd"), s.buttons);
  }
  row->showStar(3, true);
  hall_.uiLayer->addChild(row);
  row->setPosition(360, 640);
  tapOn(*row->sweepButton());
  ASSERT_NE(hall_.last("SAODANG"), nullptr);
  EXPECT_EQ(hall_.last("SAODANG")->args.get<int>(0), items::kSweepFromCampaign);
  EXPECT_EQ(hall_.last("SAODANG")->args.get<chapter_config::BarrierPtr>(1), stage11);

  row->showCount(2);
  EXPECT_EQ(row->countLabel()->getTextColor().rgb(), engine::Color3B::white());
  row->showCount(0);
  EXPECT_EQ(row->countLabel()->getString(), "今日可挑战次数: 0");
  EXPECT_EQ(row->countLabel()->getTextColor().rgb(), (engine::Color3B{220, 20, 60}));
  EXPECT_EQ(row->jyCount(), 0);

  // Drops: the first three as tiles; a boss shows the drop text.
  for (const auto& b : chapter_config::CNB()) {
    auto r = items::getBarrierListItem(b);
    bool text = findText(texts(*r), "获胜掉落高级武将及碎片") != nullptr;
    EXPECT_EQ(text, b->bIsBoss) << b->nIndex;
    // The tiles are told by a 60 by 60 size or a scale of 0.4, not by name. The search ends at the
    // first ordinary stage with more than three drops.
    if (!b->bIsBoss && b->getOutProps().size() > 3) {
      int tiles = 0;
      for (const auto& c : r->getChildren())
        tiles +=
            c->getContentSize() == engine::Size(60, 60) || std::abs(c->getScale() - 0.4f) < 1e-6;
      EXPECT_EQ(tiles, 3) << b->nIndex;
      break;
    }
  }
  // A boss row's drop text stands clear of the sweep button a three-star row gets.
  for (const auto& b : chapter_config::CNB()) {
    // Only the first boss stage is measured. Three stars are shown first, because the sweep button
    // that could cover the text exists only then.
    if (!b->bIsBoss) continue;
    auto r = std::dynamic_pointer_cast<items::CBarrierRow>(items::getBarrierListItem(b));
    r->showStar(3, true);
    std::shared_ptr<engine::Text> text;
    for (const auto& c : r->getChildren())
      if (auto t = std::dynamic_pointer_cast<engine::Text>(c);
          t && t->getString() == "获胜掉落高级武将及碎片")
        text = t;
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->getBoundingBox().intersectsRect(r->sweepButton()->getBoundingBox()));
    break;
  }
}

TEST_F(Cells, CompactStageRowsTellChapterEliteAndLock) {
  player({{"progress", 38}});
  // With progress 38, stage 39 is the next one and open, while 40 lies beyond it and is locked.
  // Elite and lock each add a line of their own under the chapter.
  auto elite40 = chapter_config::getJingYingBarrierByID(40);
  auto row = items::getBarrierListItemForQuick(elite40);
  auto label = std::dynamic_pointer_cast<engine::Text>(row->findDescendantByName("txt_chapter"));
  std::string chapter = std::to_string(chapter_config::getChapterIDByBarrierID(40LL));
  EXPECT_EQ(label->getString(), "(第" + chapter + "章)\n精英\n未解锁");
  EXPECT_FLOAT_EQ(row->getScale(), 0.6f);
  auto next = items::getBarrierListItemForQuick(chapter_config::getNormalBarrierByID(39));
  label = std::dynamic_pointer_cast<engine::Text>(next->findDescendantByName("txt_chapter"));
  EXPECT_EQ(label->getString(),
            "(第" + std::to_string(chapter_config::getChapterIDByBarrierID(39LL)) + "章)");
  // A progress no integer holds is still compared as the number it is.
  player({{"progress", 1e300}});
  // Converting 1e300 to an integer type is undefined in C++, so the comparison has to stay in
  // floating point; stage 39 then counts as reached and shows no lock line.
  auto far = items::getBarrierListItemForQuick(chapter_config::getNormalBarrierByID(39));
  label = std::dynamic_pointer_cast<engine::Text>(far->findDescendantByName("txt_chapter"));
  EXPECT_EQ(label->getString(),
            "(第" + std::to_string(chapter_config::getChapterIDByBarrierID(39LL)) + "章)");
}

TEST_F(Cells, OpponentRow) {
  auto opponent =
      user_fixtures::loggedIn({{"b", {{"id", 9}, {"name", "曹操"}, {"exp", 0}}},
                               {"js",
                                {user_fixtures::text(user_fixtures::jiangRecord(1, 1)),
                                 user_fixtures::text(user_fixtures::jiangRecord(2, 3))}}});
  struct Case {
    int result;
    const char* stamp;
  };
  // The result is the opponent's while the stamp speaks for the player, so Lose draws the win
  // picture and Win the lose one. None draws no stamp.
  for (Case c : {Case{data_manager::PvpResult.None, nullptr},
                 Case{data_manager::PvpResult.Lose, "ComPvPWin"},
                 Case{data_manager::PvpResult.Win, "ComPVPLose"}}) {
    opponent->pvpResult = c.result;
    auto row = items::getZhengBaListItem(opponent);
    EXPECT_FALSE(row->isTouchEnabled());
    auto stamp = std::dynamic_pointer_cast<engine::ImageView>(row->getChildByName("img_result"));
    EXPECT_EQ(stamp ? stamp->getTextureName() : "", c.stamp ? res_config::RES[c.stamp] : "");
    EXPECT_EQ(countNamed(*row, "card_empty"), 2);
    EXPECT_NE(findText(texts(*row), "曹操"), nullptr);
  }
  EXPECT_EQ(items::getZhengBaListItem(nullptr), nullptr);
  // The face: a cut of the main general's portrait; a player without generals shows the whole
  // default face at the cut's size, not an empty cut beside its edges.
  for (bool generals : {true, false}) {
    SCOPED_TRACE(generals);
    auto who = generals ? opponent : user_fixtures::loggedIn({{"b", {{"id", 8}, {"exp", 0}}}});
    auto face = std::dynamic_pointer_cast<engine::Sprite>(
        items::getZhengBaListItem(who)->getChildByName("img_face"));
    ASSERT_TRUE(face);
    const auto rect = face->getTextureRect();
    // The cut is the square of 150 that starts at (130, 135) of the portrait. The default face is
    // taken whole from (0, 0) and scaled until its longer side measures about 99.
    if (generals) {
      EXPECT_EQ(rect.origin, engine::Vec2(130, 135));
      EXPECT_EQ(rect.size, engine::Size(150, 150));
    } else {
      EXPECT_EQ(rect.origin, engine::Vec2(0, 0));
      EXPECT_NEAR(std::max(rect.size.width, rect.size.height) * face->getScale(), 99, 0.5);
    }
  }
}

TEST_F(Cells, TavernTimeAtWork) {
  struct Case {
    std::int64_t worked;
    const char* shown;
    bool red;
  };
  // 48 hours are 172800 s. At exactly that the time is full but not red; one second more is held
  // at 48:00:00 and turns red. A start 30 s ahead of the clock counts as 0, and hours run past a
  // day: 90061 s = 25 h + 1 min + 1 s.
  for (Case c : {Case{172800, "48:00:00", false}, Case{172801, "48:00:00", true},
                 Case{-30, "00:00:00", false}, Case{90061, "25:01:01", false}}) {
    auto j = game_config::CJiangData::newInstance1(user_fixtures::jiangRecord(5, 0, 1, 1, 7, 4));
    data_manager::setWorkInfo(
        *j, {{"start_time", common_tools::epochToDbTime(kStart - c.worked).toJson()},
             {"hired_count", c.red ? 10 : 9},
             {"hired_rewards", 300},
             {"time_salary", 200}});
    auto row = items::getHotelItem(j);
    auto time = *row->fieldAs<std::shared_ptr<engine::Text>>("txt_time");
    EXPECT_EQ(time->getString(), c.shown) << c.worked;
    EXPECT_EQ(time->getTextColor().rgb() == (engine::Color3B{220, 20, 60}), c.red) << c.worked;
    // Once the row is built the work info says whether work has stopped; an info without the flag
    // counts as still working.
    EXPECT_EQ(data_manager::workInfoOf(*j)->value("stop", false), c.red);
    auto hired = std::dynamic_pointer_cast<engine::Text>(row->getChildByName("txt_hired"));
    EXPECT_EQ(hired->getTextColor().rgb(),
              c.red ? (engine::Color3B{220, 20, 60}) : (engine::Color3B{156, 235, 90}));
    EXPECT_NE(findText(texts(*row), "500"), nullptr);  // the total
  }
}

TEST_F(Cells, TavernNumbersBeyondAnyIntegerAreShownAsTheyCome) {
  auto j = game_config::CJiangData::newInstance1(user_fixtures::jiangRecord(5, 0, 1, 1, 7, 4));
  // Each 9e18 fits in 64 bits, whose largest signed value is about 9.22e18, but their sum 1.8e19
  // does not, so the total must be added as floating point. The hired count of 1e300 is beyond any
  // integer type and still turns its text red.
  data_manager::setWorkInfo(*j, {{"start_time", common_tools::epochToDbTime(kStart).toJson()},
                                 {"hired_count", 1e300},
                                 {"hired_rewards", 9e18},
                                 {"time_salary", 9e18}});
  auto row = items::getHotelItem(j);
  auto hired = std::dynamic_pointer_cast<engine::Text>(row->getChildByName("txt_hired"));
  EXPECT_EQ(hired->getString(), "1e+300");
  EXPECT_EQ(hired->getTextColor().rgb(), (engine::Color3B{220, 20, 60}));
  EXPECT_NE(findText(texts(*row), "1.8e+19"), nullptr);  // the total, not a wrapped sum
}

TEST_F(Cells, PictureOfAMailList) {
  auto list = engine::ListView::create();
  list->setContentSize({680, 1000});
  list->setPosition(20, 140);
  list->setItemsMargin(8);
  hall_.uiLayer->addChild(list);
  const std::int64_t today0 = common_tools::dbTimeToEpoch(common_tools::DateRecord{2015, 6, 23});
  const char* texts[] = {"恭喜主公获得竞技场第一名奖励，请查收附件中的元宝和道具。", "系统维护补偿",
                         "Welcome to the Three Kingdoms, my lord! Your gifts are attached."};
  for (int i = 0; i < 3; ++i) {
    Json rec{{"id", i}, {"message", texts[i]}, {"senddate", iso(today0 - i * 86400 * 3 + 3600)}};
    if (i != 1)
      rec["props"] = Json{{"ty", "AWARDS"}, {"info", {{"propIDs", {1003}}, {"propCounts", {2}}}}};
    list->pushBackCustomItem(items::getMailListItem(mail_config::CMail::newInstance1(rec)));
  }
  step();
  picture("mail_list");
}

}  // namespace

namespace {

TEST_F(Cells, PictureOfAStageList) {
  auto list = engine::ListView::create();
  list->setContentSize({680, 1000});
  list->setPosition(20, 140);
  list->setItemsMargin(10);
  hall_.uiLayer->addChild(list);
  for (int id = 9; id <= 13; ++id) {
    auto b = chapter_config::getNormalBarrierByID(id);
    // Stage 13 alone is locked and gets no stars. The rest get id - 8, held at 3: stages 9 to 12
    // show 1, 2, 3 and 3, so the last two also have the sweep button.
    b->lock = id == 13;
    auto r = std::dynamic_pointer_cast<items::CBarrierRow>(items::getBarrierListItem(b));
    if (id < 13) r->showStar(id - 9 + 1 > 3 ? 3 : id - 9 + 1, true);
    // The list places rows by their corner; the rows stand on their centre.
    auto slot = engine::Layout::create();
    slot->setContentSize({668, 164});
    r->setPosition(334, 82);
    slot->addChild(r);
    list->pushBackCustomItem(slot);
    b->lock = false;
  }
  step();
  picture("stage_list");
}

}  // namespace

namespace {

// The rows of the daily and shop screens: two recharge tiers and a month card for a player who
// has not recharged yet, today's sign-in and a signed day, and a task in each state.
TEST_F(Cells, PictureOfTheDailyRows) {
  player({{"deposit", 0}, {"progress", 0}});
  float y = 1150;
  // y is the top edge still free. A row placed by its corner goes down by its full height, 1150 -
  // 131 = 1019, a centred one by half; then y drops by the height and a gap of 6, to 1013.
  auto place = [&](const engine::WidgetPtr& w, float height, bool centred) {
    w->setPosition(centred ? 360 : 20, centred ? y - height / 2 : y - height);
    hall_.uiLayer->addChild(w);
    y -= height + 6;
  };
  for (const auto& p : vip_config::getPayList())
    if (p.num == 50 || p.num == 2000 || p.num == 10000)
      place(items::getPayListItem(p, std::string("7月31日")), 131, false);
  place(items::getMcardPayListItem(vip_config::getMCardList().front()), 131, false);
  place(items::getSignListItem(3, false, true), 190, true);
  place(items::getSignListItem(2, true, false), 190, true);
  auto task =
      task_config::CTask::newInstance3(data_manager::gCurrentUser, task_config::TT.DailyTask, 1);
  // One task object serves two rows, so the first is built with a count of 1 before the count is
  // raised to the target for the second.
  task->currentEC = 1;
  place(items::getTaskListItem(task), 190, true);
  task->currentEC = task->getCount();
  place(items::getTaskListItem(task), 190, true);
  step(0.3);
  picture("daily_rows");
}

// The campaign, PvP and tavern rows: an open and a locked chapter, an opponent who lost to the
// player with two generals deployed, and a general at work in the tavern.
TEST_F(Cells, PictureOfTheCampaignPvpAndTavernRows) {
  const auto& chapters = chapter_config::getChapters();
  auto open = items::getChapterListItem(chapters[0]);
  open->setPosition(360, 1140);
  hall_.uiLayer->addChild(open);
  auto locked = items::getChapterListItem(chapters[1], true);
  locked->setPosition(360, 966);
  hall_.uiLayer->addChild(locked);
  auto opponent = user_fixtures::loggedIn(
      {{"b", {{"id", 9}, {"name", "曹孟德"}, {"exp", 90000}, {"deposit", 2000}}},
       {"js",
        {user_fixtures::text(user_fixtures::jiangRecord(1, 1, 105, 3, 40, 4)),
         user_fixtures::text(user_fixtures::jiangRecord(2, 3, 150, 2, 30, 5))}}});
  opponent->pvpResult = data_manager::PvpResult.Lose;
  auto pvp = items::getZhengBaListItem(opponent);
  pvp->setPosition(360, 780);
  hall_.uiLayer->addChild(pvp);
  auto worker =
      game_config::CJiangData::newInstance1(user_fixtures::jiangRecord(5, 0, 60, 2, 33, 4));
  // 36000 s at work show as 10:00:00, well under the 48-hour limit, while 12 hires are past the 10
  // that already turn that text red. The total is 3600 + 1200 = 4800.
  data_manager::setWorkInfo(*worker,
                            {{"start_time", common_tools::epochToDbTime(kStart - 36000).toJson()},
                             {"hired_count", 12},
                             {"hired_rewards", 3600},
                             {"time_salary", 1200}});
  auto tavern = items::getHotelItem(worker);
  // The tavern row is placed by its corner, the others by their centre, hence x = 20 beside 360.
  tavern->setPosition(20, 400);
  hall_.uiLayer->addChild(tavern);
  step(0.3);
  picture("campaign_pvp_tavern_rows");
}

}  // namespace
