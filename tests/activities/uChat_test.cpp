// The world chat: the texts and the cut on whole characters, records read as outside input,
// the history fetched once per login (reversed, the welcome after it, pushes during the fetch
// once each), the caps of the list and the cache, rows by sender, sending with its cooldown
// across a reopening, and a look at another player's formation.

#include "activities/uChat.h"

#include <gtest/gtest.h>

#include "daily_fixture.h"
#include "widgets/widget_tools.h"

namespace {

using daily_fixture::DailyTest;
using daily_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

std::string chatRepeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ChatTexts, TheHintTheCooldownAndTheCutOnWholeCharacters) {
  EXPECT_EQ(uChat::hintText(), "每次发言最多40字");
  EXPECT_EQ(uChat::cooldownText(1), "9秒后可再次发言");
  EXPECT_EQ(uChat::cooldownText(9), "1秒后可再次发言");
  EXPECT_EQ(uChat::cooldownText(10), "");
  EXPECT_EQ(uChat::cooldownText(-3), "10秒后可再次发言");
  struct Case {
    const char* name;
    std::string text, sent;
  };
  const std::string han = "汉", emoji = "\xF0\x9F\x98\x80", two = "\xC3\xA9";
  const std::vector<Case> cases = {
      {"40 letters stay", chatRepeat("a", 40), chatRepeat("a", 40)},
      {"41 letters", chatRepeat("a", 41), chatRepeat("a", 40)},
      {"41 Chinese characters", chatRepeat(han, 41), chatRepeat(han, 40)},
      {"a 4-byte character at the limit", chatRepeat(han, 39) + emoji + "b",
       chatRepeat(han, 39) + emoji},
      {"a 4-byte character past the limit", chatRepeat("a", 40) + emoji, chatRepeat("a", 40)},
      {"2-byte characters", chatRepeat(two, 45), chatRepeat(two, 40)},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(uChat::cutMessage(c.text), c.sent);
  }
}

TEST(ChatTexts, ARecordIsReadAsOutsideInput) {
  res_config::bindAssetSizes();
  const std::string fallback = widget_tools::res("ComDefaultFaceSmall2");
  struct Case {
    const char* name;
    Json record;
    bool system;
    int vip;
    bool defaultFace;
    std::optional<long long> sender;
  };
  const std::vector<Case> cases = {
      {"a player",
       {{"tp", 2}, {"msg", "hi"}, {"id", 7}, {"un", "a"}, {"uv", 3}, {"mj", 1}},
       false,
       3,
       false,
       7},
      {"the system", {{"tp", 1}, {"msg", "x"}}, true, 0, true, std::nullopt},
      {"no general", {{"tp", 2}, {"uv", 0}, {"id", 8}}, false, 0, true, 8},
      {"an unknown general", {{"mj", 99999}, {"id", 8}}, false, 0, true, 8},
      {"a general that is no number", {{"mj", "bf01"}}, false, 0, true, std::nullopt},
      {"a VIP level past 10", {{"uv", 12}}, false, 10, true, std::nullopt},
      {"a negative VIP level", {{"uv", -4}}, false, 0, true, std::nullopt},
      {"a VIP level as text", {{"uv", "5"}}, false, 5, true, std::nullopt},
      {"a kind as text", {{"tp", "1"}, {"id", "7"}}, false, 0, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto line = uChat::readRecord(c.record);
    EXPECT_EQ(line.system, c.system);
    EXPECT_EQ(line.vip, c.vip);
    EXPECT_EQ(line.face == fallback, c.defaultFace);
    EXPECT_FALSE(line.face.empty());
    EXPECT_EQ(line.sender, c.sender);
  }
  // Names and texts that are no text are shown as nothing.
  auto odd = uChat::readRecord({{"un", 5}, {"msg", Json::object()}});
  EXPECT_EQ(odd.name, "");
  EXPECT_EQ(odd.text, "");
}

Json chatMessage(long long id, const std::string& msg, int uv = 0) {
  return {{"tp", 2}, {"msg", msg}, {"id", id}, {"un", "玩家" + std::to_string(id)}, {"uv", uv}};
}

class ChatScreen : public DailyTest {
 protected:
  // The history as the server sends it: newest first. (ModChat is a core type whose replies
  // carry their sub-type; the scripted server adds it only on the channels.)
  std::shared_ptr<data_manager::CUser> openChat(Json msgs = Json::array()) {
    auto user = enterAs();
    script(84, 2, {{"_smt", 2}, {"msgs", std::move(msgs)}});
    open(UIID.chat);
    EXPECT_TRUE(waitForRequests({84}));
    events.clear();
    return user;
  }
  static std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto& row : uChat::testing::list()->getItems()) {
      auto t =
          std::dynamic_pointer_cast<engine::Text>(engine::findNodeByName(row.get(), "txt_msg"));
      out.push_back(t ? t->getString() : "?");
    }
    return out;
  }
  void pushChat(const Json& record) {
    Json p = record;
    p["pt"] = 11;
    push(p);
  }
  void type(const std::string& text) {
    uChat::testing::field()->attachWithIME();
    engine::text_input::typeText(text);
  }
  void tick(std::int64_t second) {
    send(MT::SYS_TIMER, second);
    app.advance(0);
  }
};

TEST_F(ChatScreen, TheHistoryIsReversedAndTheWelcomeFollowsIt) {
  openChat({chatMessage(2, "third"), chatMessage(3, "second"), chatMessage(2, "first")});
  EXPECT_EQ(texts(), (std::vector<std::string>{"first", "second", "third",
                                               std::string(uChat::kSystemTag) + uChat::kWelcome}));
  EXPECT_EQ(framesOf(84).size(), 1u);
  EXPECT_EQ(uChat::testing::cache()->size(), 4u);
  // The next opening of this login builds from the cache, without asking.
  send(MT::UI_CHANGE, UIID.home);
  open(UIID.chat);
  pump(0.2);
  EXPECT_EQ(framesOf(84).size(), 1u);
  EXPECT_EQ(texts().size(), 4u);
}

TEST_F(ChatScreen, TheListAndTheCacheKeepTheNewestFifteen) {
  Json history = Json::array();
  for (int i = 15; i >= 1; --i) history.push_back(chatMessage(2, "m" + std::to_string(i)));
  openChat(history);
  // Fifteen of the history and the welcome: the oldest went.
  ASSERT_EQ(texts().size(), 15u);
  EXPECT_EQ(texts().front(), "m2");
  EXPECT_EQ(uChat::testing::cache()->size(), 15u);
  pushChat(chatMessage(3, "new"));
  ASSERT_TRUE(runUntil([] { return uChat::testing::cache()->back()["msg"] == "new"; }));
  ASSERT_EQ(texts().size(), 15u);
  EXPECT_EQ(texts().front(), "m3");
  EXPECT_EQ(texts().back(), "new");
  EXPECT_EQ(uChat::testing::cache()->size(), 15u);
  EXPECT_EQ(uChat::testing::cache()->back()["msg"], "new");
}

TEST_F(ChatScreen, PushesDuringTheFetchAreHeldAndShownOnceAfterTheHistory) {
  enterAs();
  hold(84, 2);
  script(84, 2, {{"_smt", 2}, {"msgs", {chatMessage(3, "both"), chatMessage(2, "old")}}});
  open(UIID.chat);
  ASSERT_TRUE(waitForRequests({84}));
  // One the history holds already, one it does not.
  pushChat(chatMessage(3, "both"));
  pushChat(chatMessage(4, "later"));
  ASSERT_TRUE(runUntil([this] { return count(std::string(MT::CHATMESSAGE)) == 2; }));
  EXPECT_TRUE(texts().empty());
  EXPECT_EQ(heldCount(), 1u);
  release(84, 2);
  ASSERT_TRUE(
      runUntil([] { return uChat::testing::cache() && !uChat::testing::cache()->empty(); }));
  EXPECT_EQ(texts(),
            (std::vector<std::string>{"old", "both",
                                      std::string(uChat::kSystemTag) + uChat::kWelcome, "later"}));
  EXPECT_EQ(uChat::testing::cache()->size(), 4u);
}

TEST_F(ChatScreen, MessagesWhileClosedAreCachedAndALogoutDropsEverything) {
  openChat({chatMessage(2, "first")});
  send(MT::UI_CHANGE, UIID.home);
  pushChat(chatMessage(3, "away"));
  ASSERT_TRUE(runUntil([] { return uChat::testing::cache()->back()["msg"] == "away"; }));
  open(UIID.chat);
  EXPECT_EQ(texts().back(), "away");
  // A new login asks for the history again and welcomes again.
  enterAs();
  EXPECT_FALSE(uChat::testing::cache());
  script(84, 2, {{"_smt", 2}, {"msgs", {chatMessage(2, "first")}}});
  open(UIID.chat);
  ASSERT_TRUE(waitForRequests({84}));
  EXPECT_EQ(texts(),
            (std::vector<std::string>{"first", std::string(uChat::kSystemTag) + uChat::kWelcome}));
}

TEST_F(ChatScreen, AFailedFetchShowsNothingAndIsNotAskedAgain) {
  enterAs();
  script(84, 2, {{"_smt", 2}, {"s", data_manager::RT.EDataError}});
  open(UIID.chat);
  ASSERT_TRUE(waitForRequests({84}));
  EXPECT_TRUE(texts().empty());
  EXPECT_EQ(toast(), "");
  pushChat(chatMessage(3, "after"));
  ASSERT_TRUE(runUntil([this] { return count(std::string(MT::CHATMESSAGE)) == 1; }));
  send(MT::UI_CHANGE, UIID.home);
  open(UIID.chat);
  pump(0.2);
  EXPECT_EQ(framesOf(84).size(), 1u);
  EXPECT_EQ(texts(), (std::vector<std::string>{"after"}));
}

TEST_F(ChatScreen, RowsBySenderAndFaces) {
  auto user = enterAs();
  Json mine = chatMessage(user->id, "mine");
  Json rich = chatMessage(5, "rich", 12);
  rich["mj"] = 1;
  script(84, 2, {{"_smt", 2}, {"msgs", {rich, mine, chatMessage(4, "<b>plain</b>")}}});
  open(UIID.chat);
  ASSERT_TRUE(waitForRequests({84}));
  auto list = uChat::testing::list();
  ASSERT_EQ(list->getItemCount(), 4u);
  auto msgOf = [&](std::size_t i) {
    return std::dynamic_pointer_cast<engine::Text>(
        engine::findNodeByName(list->getItem(i).get(), "txt_msg"));
  };
  auto faceOf = [&](std::size_t i) {
    return std::dynamic_pointer_cast<engine::Widget>(
        engine::findNodeByName(list->getItem(i).get(), "pal_face"));
  };
  // Another's text as it came, markup and all, in the default colour; the player's green.
  EXPECT_EQ(msgOf(0)->getString(), "<b>plain</b>");
  EXPECT_EQ(msgOf(0)->getTextColor(), engine::Color4B(engine::Color3B::white()));
  EXPECT_EQ(list->getItem(1)->getName(), "row_mine");
  EXPECT_EQ(msgOf(1)->getTextColor(), engine::Color4B(widget_tools::color("green")));
  EXPECT_FALSE(faceOf(1)->isTouchEnabled());
  EXPECT_TRUE(faceOf(0)->isTouchEnabled());
  // No general and VIP 0: the default face in the VIP-0 frame, no badge.
  auto face0 = faceOf(0);
  auto icon0 =
      std::dynamic_pointer_cast<engine::Sprite>(engine::findNodeByName(face0.get(), "img_face"));
  ASSERT_TRUE(icon0 && icon0->getTexture());
  EXPECT_NE(icon0->getTexture()->path().find(widget_tools::res("ComDefaultFaceSmall2")),
            std::string::npos);
  EXPECT_TRUE(engine::findNodeByName(face0.get(), "img_face_top"));
  EXPECT_FALSE(engine::findNodeByName(face0.get(), "img_vip"));
  // VIP 12 is clamped to 10: its badge and the top frame.
  auto face2 = faceOf(2);
  auto badge =
      std::dynamic_pointer_cast<engine::ImageView>(engine::findNodeByName(face2.get(), "img_vip"));
  ASSERT_TRUE(badge);
  EXPECT_EQ(badge->getTextureName(), res_config::getVipImg(10));
  auto top = std::dynamic_pointer_cast<engine::ImageView>(
      engine::findNodeByName(face2.get(), "img_face_top"));
  EXPECT_EQ(top->getTextureName(), res_config::getVipFaceBorder(10)->first);
  auto icon2 =
      std::dynamic_pointer_cast<engine::Sprite>(engine::findNodeByName(face2.get(), "img_face"));
  EXPECT_FLOAT_EQ(icon2->getTextureRect().size.width, 70);
  // The system's welcome is orange.
  EXPECT_EQ(msgOf(3)->getTextColor(), engine::Color4B(widget_tools::color("orange")));
}

TEST_F(ChatScreen, ASendGoesAtOnceTheButtonCoolsDownAndTheTextIsNotAdded) {
  const std::int64_t S = hall_fixture::kNow;
  auto user = openChat();
  ASSERT_EQ(texts().size(), 1u);  // the welcome
  type("你好");
  script(84, 1, {{"_smt", 1}});
  tapMid(uChat::testing::sendButton());
  ASSERT_TRUE(waitForRequests({84}));
  auto sent = framesOf(84);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], Json({84, user->id, 1, "你好"}));
  EXPECT_EQ(uChat::testing::field()->getString(), "");
  EXPECT_FALSE(uChat::testing::sendButton()->isTouchEnabled());
  EXPECT_FALSE(uChat::testing::sendButton()->isBright());
  EXPECT_EQ(uChat::testing::lastSend(), S);
  EXPECT_EQ(texts().size(), 1u);
  EXPECT_EQ(count(std::string(MT::LOAD_USERINFO)), 1u);

  tick(S + 1);
  EXPECT_EQ(uChat::testing::cooldownLine()->getString(), "9秒后可再次发言");
  tick(S + 4);
  // Away and back: still cooling, the line where it was.
  send(MT::UI_CHANGE, UIID.home);
  clock_->setNow(S + 4);
  game_tools::setServerTime();
  open(UIID.chat);
  EXPECT_FALSE(uChat::testing::sendButton()->isTouchEnabled());
  EXPECT_EQ(uChat::testing::cooldownLine()->getString(), "6秒后可再次发言");
  tick(S + 10);
  EXPECT_EQ(uChat::testing::cooldownLine()->getString(), "");
  EXPECT_TRUE(uChat::testing::sendButton()->isTouchEnabled());
  EXPECT_TRUE(uChat::testing::sendButton()->isBright());
  EXPECT_FALSE(uChat::testing::lastSend());
  // An empty field sends nothing.
  tapMid(uChat::testing::sendButton());
  pump(0.2);
  EXPECT_EQ(framesOf(84).size(), 2u);
}

TEST_F(ChatScreen, ARefusedSendShowsWhyAndStillCoolsDown) {
  openChat();
  type("hello");
  script(84, 1, {{"_smt", 1}, {"s", data_manager::RT.ENotTheTime}});
  tapMid(uChat::testing::sendButton());
  ASSERT_TRUE(waitForRequests({84}));
  EXPECT_EQ(toast(), game_tools::statusText(data_manager::RT.ENotTheTime));
  EXPECT_EQ(uChat::testing::field()->getString(), "");
  EXPECT_FALSE(uChat::testing::sendButton()->isTouchEnabled());
}

TEST_F(ChatScreen, TheInputKeepsFortyCharactersAtTheEndOfEditing) {
  openChat();
  type(chatRepeat("汉", 41));
  engine::text_input::pressReturn();
  EXPECT_EQ(uChat::testing::field()->getString(), chatRepeat("汉", 40));
}

TEST_F(ChatScreen, AFaceOffersTheFormationAndTheInputWaitsMeanwhile) {
  auto user = openChat({chatMessage(42, "look")});
  auto face = std::dynamic_pointer_cast<engine::Widget>(
      engine::findNodeByName(uChat::testing::list()->getItem(0).get(), "pal_face"));
  tapMid(face);
  auto panel = uChat::testing::userPanel();
  ASSERT_TRUE(panel);
  EXPECT_FALSE(uChat::testing::field()->isInputEnabled());
  // A touch on the list without a choice closes it.
  tapMid(uChat::testing::list());
  EXPECT_FALSE(uChat::testing::userPanel());
  EXPECT_TRUE(uChat::testing::field()->isInputEnabled());

  tapMid(face);
  script(85, {{"id", 42},
              {"bings", {user_fixtures::bingRecord(1, 1)}},
              {"jiangs", {user_fixtures::jiangRecord(2, 1)}}});
  tapMid(std::dynamic_pointer_cast<engine::Widget>(
      engine::findNodeByName(uChat::testing::userPanel().get(), "entry1")));
  EXPECT_FALSE(uChat::testing::userPanel());
  ASSERT_TRUE(waitForRequests({85}));
  EXPECT_EQ(framesOf(85)[0], Json({85, 42}));
  app.runFor(0.3);
  EXPECT_FALSE(uChat::testing::field()->isInputEnabled());  // the formation view stands
  EXPECT_EQ(iUImgr::size(), 1u);
  back();
  app.runFor(0.3);
  EXPECT_TRUE(uChat::testing::field()->isInputEnabled());
  // A failed lookup gives the input back too.
  tapMid(face);
  script(85, {{"s", data_manager::RT.EInvalidUserID}});
  tapMid(std::dynamic_pointer_cast<engine::Widget>(
      engine::findNodeByName(uChat::testing::userPanel().get(), "entry1")));
  ASSERT_TRUE(waitForRequests({85, 85}));
  EXPECT_EQ(toast(), game_tools::statusText(data_manager::RT.EInvalidUserID));
  EXPECT_TRUE(uChat::testing::field()->isInputEnabled());
}

}  // namespace
