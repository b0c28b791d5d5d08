// The players' names: what a name may hold, and the names the server makes
// (a new player's, the random suggestion, the answer to a refused name) never
// repeat another player's and keep to the same rule.

#include "testserver/player_names.h"

#include <gtest/gtest.h>

#include <set>

#include "server_fixture.h"
#include "testserver/wire.h"

namespace {

using ts_fixture::Json;
using ts_fixture::RawClient;

TEST(PlayerNames, ANameHoldsOnlyCharactersThatShowAndAtMostTwelve) {
  struct Case {
    const char* name;
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"Chinese", "刘备", true},
      {"letters and digits", "urag0u10025", true},
      {"twelve characters", "一二三四五六七八九十甲乙", true},
      {"thirteen characters", "一二三四五六七八九十甲乙丙", false},
      {"an emoji", "😀", true},
      {"a letter with a combining accent", "e\u0301", true},
      {"empty", "", false},
      {"a space", " ", false},
      {"a space inside", "刘 备", false},
      {"an ideographic space", "\u3000", false},
      {"an ideographic space after a name", "刘备\u3000", false},
      {"a no-break space", "\u00A0", false},
      {"zero-width spaces", "\u200B\u200B", false},
      {"a zero-width joiner inside", "刘\u200D备", false},
      {"a byte order mark", "\uFEFF刘备", false},
      {"a Hangul filler", "\u3164", false},
      {"a half-width Hangul filler", "\uFFA0", false},
      {"a Hangul choseong filler", "\u115F", false},
      {"a right-to-left mark", "\u200F", false},
      {"a right-to-left override", "\u202E刘备", false},
      {"a soft hyphen", "刘\u00AD备", false},
      {"a variation selector", "刘备\uFE0F", false},
      {"a tag character", "刘备\U000E0041", false},
      {"the braille blank", "\u2800", false},
      {"only a combining mark", "\u0301", false},
      {"a control character", "刘\x07备", false},
      {"a line break", "刘\n备", false},
      {"a noncharacter", "\uFDD0", false},
      {"broken UTF-8", "刘\xE5\x88", false},
      {"an overlong form", "\xC0\xAF", false},
      {"a surrogate written as UTF-8", "\xED\xA0\x80", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(player_names::valid(c.text), c.valid);
  }
}

class PlayerNamesTest : public ts_fixture::ServerTest {
 protected:
  // A channel login of `account` whose game login asks for the name `nick`;
  // the player's stored name.
  std::string newPlayerAsking(const std::string& account, const std::string& nick) {
    Json session = channelLogin(account);
    clients_.push_back(std::make_unique<RawClient>(ports_.game));
    EXPECT_TRUE(clients_.back()->connect());
    Json data = clients_.back()->ask({78, 4, session["sid"], session["uid"], nick});
    EXPECT_EQ(data.value("s", -1), 0) << data.dump();
    return record(data["b"]["id"].get<long long>())["b"]["name"];
  }
  // 0 when the name was taken, -1 when another was offered instead.
  int setName(RawClient& client, long long id, const std::string& name) {
    Json r = client.ask({62, id, name});
    return r.contains("nn") ? -1 : r.value("s", -1);
  }
  std::vector<std::unique_ptr<RawClient>> clients_;
};

TEST_F(PlayerNamesTest, ANewPlayersNameNeverRepeatsAnotherPlayersAndKeepsToTheRule) {
  EXPECT_EQ(newPlayerAsking("first", "urag0u"), "urag0u");
  // Another player chose the name the first's nickname and the next id make.
  RawClient chooser(ports_.game);
  long long chooserId = loginRaw(chooser, "chooser")["b"]["id"].get<long long>();
  std::string numbered = "urag0u" + std::to_string(chooserId + 1);
  ASSERT_EQ(setName(chooser, chooserId, numbered), 0);
  std::set<std::string> names = {"urag0u", numbered};
  struct Case {
    const char* account;
    std::string nick;
  };
  const Case cases[] = {
      {"second", "urag0u"},
      {"third", "一二三四五六七八九十甲乙"},
      // held now, and with the next id too long
      {"fourth", "一二三四五六七八九十甲乙"},
      {"fifth", "\u3000"},
      {"sixth", "刘\u200B备"},
      {"seventh", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    std::string name = newPlayerAsking(c.account, c.nick);
    EXPECT_TRUE(player_names::valid(name)) << name;
    EXPECT_LE(wire::charCount(name), player_names::kMaxChars) << name;
    EXPECT_TRUE(names.insert(name).second) << name << " is held already";
  }
}

TEST_F(PlayerNamesTest, SuggestedAndAnsweredNamesAreFreeAndKeepToTheRule) {
  RawClient me(ports_.game), rival(ports_.game);
  long long id = loginRaw(me, "me")["b"]["id"].get<long long>();
  loginRaw(rival, "rival");
  for (int i = 0; i < 20; ++i) {
    Json suggested = me.ask({61, id});
    ASSERT_EQ(suggested.value("s", -1), 0);
    std::string name = suggested["n"];
    EXPECT_TRUE(player_names::valid(name)) << name;
    EXPECT_NE(name, "rival");
  }
  for (std::string refused : {"rival", "\u3000\u3000", "\u200F", "\u3164"}) {
    SCOPED_TRACE(refused);
    Json r = me.ask({62, id, refused});
    ASSERT_TRUE(r.contains("nn"));
    EXPECT_TRUE(player_names::valid(r["nn"].get<std::string>()));
    EXPECT_EQ(record(id)["b"]["name"], "me");
  }
}

}  // namespace
