#include "modules/chat_data.h"

#include <gtest/gtest.h>

#include "modules/mod_fixture.h"

namespace {

using namespace game_link;

class ChatTest : public ModServiceTest {};

TEST_F(ChatTest, SendsAndFetchesForTheBoundPlayer) {
  chat_data::init(nullptr);
  Status unbound;
  chat_data::sendMessage("hi", unbound.fn());
  EXPECT_EQ(unbound.got, 12);

  chat_data::init(user_);
  answer(84, 1, modReply(84, 1));
  Status sent;
  chat_data::sendMessage("主公好", sent.fn());
  ASSERT_TRUE(sent.wait());
  EXPECT_EQ(sent.got, 0);
  EXPECT_EQ(lastFrame(), Json::array({84, 7, 1, "主公好"}));
  EXPECT_EQ(num("money"), 1000 - chat_data::MONEY_COST);

  answer(84, 2, modReply(84, 2, 0, {{"msgs", {{{"n", "a"}, {"m", "b"}}}}}));
  Result<const Json&> got;
  std::optional<Json> msgs;
  chat_data::getLastMessages([&](int s, const Json& m) {
    got.statusGot = s;
    msgs = m;
  });
  ASSERT_TRUE(got.wait());
  EXPECT_EQ(lastFrame(), Json::array({84, 7, 2}));
  ASSERT_TRUE(msgs && msgs->is_array());
  EXPECT_EQ(msgs->size(), 1u);

  // The binding does not keep a released player alive.
  auto other = CUser::newInstance1(Json{{"id", 9}});
  chat_data::init(other);
  other.reset();
  Status gone;
  chat_data::sendMessage("x", gone.fn());
  EXPECT_EQ(gone.got, 12);
}

}  // namespace
