#include "testserver/http_service.h"

#include <gtest/gtest.h>

#include <fstream>

#include "server_fixture.h"

namespace {

using ts_fixture::Json;

class HttpServiceTest : public ts_fixture::ServerTest {
 protected:
  void write(const std::string& relative, const std::string& content) {
    auto path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << content;
  }
  ts_fixture::HttpAnswer get(const std::string& target) {
    return ts_fixture::http(ports_.http, "GET", target);
  }
};

TEST_F(HttpServiceTest, TheUpdateQuestionIsAnsweredFromTheVersionTable) {
  EXPECT_EQ(get("/tovl-update/zenth/next?version=1.27").body, "");  // no table yet
  write("update/versions.json", R"({"1.27": "1.28-3.2M", "1.27T": "1.27-5", "1.28": ""})");
  struct Case {
    const char* version;
    const char* answer;
  };
  for (auto c : {Case{"1.27", "1.28-3.2M"}, Case{"1.27T", "1.27-5"}, Case{"1.28", ""},
                 Case{"9.9", ""}, Case{"1%2E27", "1.28-3.2M"}}) {
    SCOPED_TRACE(c.version);
    auto answer = get(std::string("/tovl-update/zenth/next?version=") + c.version);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, c.answer);
  }
  EXPECT_EQ(get("/tovl-update/zenth/next").status, 400);
  write("update/versions.json", "not json");
  EXPECT_EQ(get("/tovl-update/zenth/next?version=1.27").body, "");
}

TEST_F(HttpServiceTest, OnlyPlainNamesOfTheUpdateFolderAreServed) {
  write("update/files/update-1.28.zip", "PK-package");
  write("update/secret.txt", "not for the world");
  write("update/files/.hidden", "x");
  EXPECT_EQ(get("/tovl-update/zenth/update-1.28.zip").body, "PK-package");
  for (const char* target :
       {"/tovl-update/zenth/../secret.txt", "/tovl-update/zenth/..%2Fsecret.txt",
        "/tovl-update/zenth/%2e%2e/players.db", "/tovl-update/zenth/missing.zip",
        "/tovl-update/zenth/", "/tovl-update/zenth/sub/file.zip", "/players.db", "/"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(get(target).status, 404);
  }
  struct Case {
    const char* name;
    bool ok;
  };
  for (auto c : {Case{"a.zip", true}, Case{"A_b-1.2.sig", true}, Case{".", false},
                 Case{"..", false}, Case{"a/b", false}, Case{"a b", false}, Case{"", false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(http_service::validFileName(c.name), c.ok);
  }
  EXPECT_EQ(http_service::validFileName(std::string(129, 'a')), false);
}

TEST_F(HttpServiceTest, TheChannelLoginMakesAccountsAndKeepsOnlyTheTokensDigest) {
  struct Case {
    const char* body;
    int status;
  };
  for (auto c : {Case{R"({"account":"local"})", 1}, Case{R"({"account":"Zhao_Yun9"})", 1},
                 Case{R"({"account":""})", -1}, Case{R"({"account":"bad name"})", -1},
                 Case{R"({"account":"名"})", -1},
                 Case{R"({"account":"a123456789012345678901234567890123"})", -1},
                 Case{R"({"name":"local"})", -1}, Case{"not json", -1}}) {
    SCOPED_TRACE(c.body);
    auto answer = ts_fixture::http(ports_.http, "POST", "/channel/login", c.body);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(Json::parse(answer.body).value("status", 0), c.status);
  }
  Json first = channelLogin("local");
  Json second = channelLogin("local");
  EXPECT_EQ(first["uid"], second["uid"]);
  EXPECT_NE(first["sid"], second["sid"]);
  EXPECT_EQ(first["nick"], "local");
  std::string sid = second["sid"];
  EXPECT_EQ(sid.size(), 32u);
  EXPECT_EQ(sid.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The player file holds the digest, never the token.
  std::ifstream db(dir_ / "players.db", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(db)), {});
  std::ifstream wal(dir_ / "players.db-wal", std::ios::binary);
  bytes.append((std::istreambuf_iterator<char>(wal)), {});
  EXPECT_EQ(bytes.find(sid), std::string::npos);
  EXPECT_NE(bytes.find(accounts::sha256Hex(sid)), std::string::npos);
  EXPECT_EQ(ts_fixture::http(ports_.http, "GET", "/channel/login").status, 405);
  EXPECT_EQ(ts_fixture::http(ports_.http, "POST", "/channel/login", std::string(9000, 'x')).status,
            413);
}

TEST_F(HttpServiceTest, ARechargeOrderTakesOnlyAnAmountItsFieldCanHold) {
  Json session = channelLogin("local");
  auto order = [&](const Json& amount) {
    Json body = {{"sid", session["sid"]}, {"uid", session["uid"]}, {"ext", "{}"}};
    body["amount"] = amount;
    auto answer = ts_fixture::http(ports_.http, "POST", "/channel/deposit", body.dump());
    EXPECT_EQ(answer.status, 200);
    return Json::parse(answer.body, nullptr, false).value("state", 0);
  };
  struct Case {
    const char* name;
    Json amount;
    int state;
  };
  const Case cases[] = {
      {"an offer's price", 50, 1},
      {"the same as a whole float", 50.0, 1},
      {"past every whole number", 1e308, -1},
      {"far below", -1e308, -1},
      {"past a long long", 1e19, -1},
      {"past a long long, unsigned", 18446744073709551615ULL, -1},
      {"past 2^53", 9007199254740993LL, -1},
      {"a fraction", 50.5, -1},
      {"text", "50", -1},
      {"a flag", true, -1},
      {"nothing", nullptr, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(order(c.amount), c.state);
  }
}

}  // namespace
