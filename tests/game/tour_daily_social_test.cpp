// The tour's daily and social segment: the tasks with the won main-line task claimable and
// claimed, activeness with a tier reached by a won stage, the mail list after a mail the
// server sends and the taken mail's panel, and the chat with messages of this player and of a
// second account. It starts and ends on the home screen.

#include <gtest/gtest.h>

#include "activities/uChat.h"
#include "activities/uHuoyue.h"
#include "activities/uMail.h"
#include "activities/uTask.h"
#include "engine/text_field.h"
#include "shell/mLevelUp.h"
#include "tour.h"

namespace tour {

void Tour::dailySocialSegment() {
  auto me = getCurrentUserData();
  ASSERT_TRUE(me);
  auto home = [this] {
    gUIEventMgr().dispatchEvent(event::MessageType::UI_CHANGE, res_config::UIID.home);
    app.runFor(0.3);
  };

  // The tasks: the first main-line task's stage is won, so its row is claimable.
  tap(uHome::testing::button("btn_task"));
  ASSERT_TRUE(runUntil([] {
    auto list = uTask::testing::list();
    return list && list->getItemCount() > 2;
  }));
  app.runFor(0.3);
  auto mainRow = uTask::testing::list()->getItem(1);
  ASSERT_EQ(mainRow->getName(), uTask::kMainRow);
  ASSERT_TRUE(mainRow->isTouchEnabled());
  look("tasks");
  tapMiddle(mainRow);
  ASSERT_TRUE(runUntil([] {
    auto list = uTask::testing::list();
    return list && engine::findNodeByName(list->getItem(1).get(), "arm_rwjs");
  }));
  // The stamp's two movements, the tiles' flight and the next task sliding in.
  app.runFor(2.5);
  look("tasks-claimed");
  if (auto ok = named(hall::frameLayer(), "btn_ok")) tapMiddle(ok);
  home();

  // Activeness: a normal stage one short of its ten and the elite runs done; the next won stage
  // reaches tiers 10 and 20, and the server's push drops the cached state.
  editPlayer(me->id, [](Json& doc) {
    doc["act"]["de"][0] = 9;
    doc["act"]["de"][1] = 5;
  });
  winStageOne();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(runUntil([] { return !activeness_data::testing::cached(); }));
  app.runFor(0.5);
  // The stage's experience may bring a level, whose pop-up stands over the home screen.
  while (mLevelUp::testing::panel()) {
    tap(mLevelUp::testing::okButton());
    app.runFor(0.5);
  }
  tap(uHome::testing::button("btn_huoyue"));
  ASSERT_TRUE(runUntil([] { return !uHuoyue::testing::scoreText().empty(); }));
  ASSERT_GE(std::stoi(uHuoyue::testing::scoreText()), 20);
  ASSERT_TRUE(uHuoyue::testing::tierButton(20)->getChildByName("img_glow"));
  app.runFor(1);  // the score bar's steps
  look("huoyue");
  tapMiddle(uHuoyue::testing::tierButton(80));
  app.runFor(0.2);
  look("huoyue-tier");
  home();

  // Mail: one the server sends now, with an attachment, then its panel once taken.
  bool given = false;
  onServer([&] {
    given = server_->giveMail(me->id, "恭喜主公在征战中大获全胜，特送上犒赏，请查收。",
                              Json{{"exp", 50},
                                   {"money", 2000},
                                   {"propIDs", {1003, 6002, 1001, 3001, 9001}},
                                   {"propCounts", {2, 3, 1, 1, 5}}}
                                  .dump());
  });
  ASSERT_TRUE(given);
  ASSERT_TRUE(runUntil([&] { return !me->_mails; }));
  app.runFor(0.3);
  tap(uHome::testing::button("btn_mail"));
  ASSERT_TRUE(runUntil([] {
    auto list = uMail::testing::list();
    return list && list->getItemCount() > 0;
  }));
  app.runFor(0.3);
  look("mail");
  tapMiddle(uMail::testing::row(uMail::testing::count() - 1));
  ASSERT_TRUE(runUntil([] { return static_cast<bool>(uMail::testing::panel()); }));
  app.runFor(0.3);
  look("mail-panel");
  tapMiddle(uMail::testing::panel());
  app.runFor(0.2);
  home();

  // The chat: a message of a second account, then one of this player's, both come back as
  // pushes; then the second player's face offers a look at the formation.
  long long otherId = 0;
  auto other = otherPlayer("player2", &otherId);
  ASSERT_NE(otherId, 0);
  tap(uHome::testing::button("btn_chat"));
  ASSERT_TRUE(runUntil([] {
    auto list = uChat::testing::list();
    return list && list->getItemCount() > 0;
  }));
  Json said = other->ask({84, otherId, 1, "主公，一起征战天下吧！"});
  ASSERT_EQ(said.value("s", -1), 0);
  ASSERT_TRUE(runUntil([] { return uChat::testing::list()->getItemCount() >= 2; }));
  auto field = uChat::testing::field();
  field->attachWithIME();
  engine::text_input::typeText("好！明日出兵。");
  engine::text_input::pressReturn();
  tapMiddle(uChat::testing::sendButton());
  ASSERT_TRUE(runUntil([] { return uChat::testing::list()->getItemCount() >= 3; }));
  app.runFor(1.2);
  look("chat");
  std::shared_ptr<engine::Widget> face;
  for (const auto& row : uChat::testing::list()->getItems())
    if (row->getName() == "row_player")
      face =
          std::dynamic_pointer_cast<engine::Widget>(engine::findNodeByName(row.get(), "pal_face"));
  tapMiddle(face);
  ASSERT_TRUE(uChat::testing::userPanel());
  look("chat-user");
  tapMiddle(uChat::testing::list());
  home();
  ASSERT_EQ(hall::testing::currentScreen(), uHome::module());
}

}  // namespace tour
