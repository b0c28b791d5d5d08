#include "engine/http_client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/http_server.h"
#include "support/self_signed.h"
#include "support/temp_dir.h"
#include "support/test_server.h"

namespace {

using engine::http::Options;
using engine::http::Response;
using test_support::HttpServer;
using Reply = HttpServer::Reply;

Options plain() {
  Options o;
  o.allowPlain = true;
  o.timeout = std::chrono::seconds(2);
  return o;
}

TEST(HttpClient, FetchesAndPostsWithTheirBodies) {
  HttpServer server;
  server.onRequest([](const HttpServer::Request& r) {
    return Reply{r.method == "POST" ? 201 : 200, r.method + " " + r.target + " " + r.body};
  });
  Response got = engine::http::fetch("GET", server.origin() + "/a?b=1", plain());
  EXPECT_TRUE(got.ok()) << got.error;
  EXPECT_EQ(got.body, "GET /a?b=1 ");
  Response posted =
      engine::http::fetch("POST", server.origin() + "/c", plain(), "{\"x\":1}", "application/json");
  EXPECT_EQ(posted.error, "");
  EXPECT_EQ(posted.status, 201);
  EXPECT_FALSE(posted.ok());
  EXPECT_EQ(posted.body, "POST /c {\"x\":1}");
}

TEST(HttpClient, RefusesPlainHttpUnlessAllowedAndAddressesItCannotUse) {
  HttpServer server;
  Options secureOnly = plain();
  secureOnly.allowPlain = false;
  for (const auto& [url, options] :
       std::vector<std::pair<std::string, Options>>{{server.origin() + "/", secureOnly},
                                                    {"ftp://127.0.0.1/", plain()},
                                                    {"http://127.0.0.1:99999/", plain()},
                                                    {"http:///x", plain()}}) {
    SCOPED_TRACE(url);
    Response r = engine::http::fetch("GET", url, options);
    EXPECT_FALSE(r.error.empty());
  }
  EXPECT_TRUE(server.requests().empty());
}

// The certificate of an https:// server must chain to a trusted one and name the host.
TEST(HttpClient, HttpsVerifiesThePeer) {
  HttpServer server(HttpServer::Options{true});
  server.onRequest([](const HttpServer::Request&) { return Reply{200, "secret"}; });
  Options trusting = plain();
  trusting.allowPlain = false;
  trusting.useSystemTrust = false;
  trusting.trustedPem = server.certificatePem();
  Response ok = engine::http::fetch("GET", server.origin() + "/", trusting);
  EXPECT_TRUE(ok.ok()) << ok.error;
  EXPECT_EQ(ok.body, "secret");

  Options stranger = trusting;
  stranger.trustedPem = test_support::makeSelfSigned().certPem;
  Response refused = engine::http::fetch("GET", server.origin() + "/", stranger);
  EXPECT_NE(refused.error.find("tls"), std::string::npos) << refused.error;

  // Trusted, but issued for another name than the one asked for.
  HttpServer misnamed(HttpServer::Options{true, "DNS:elsewhere.example"});
  Options trustingMisnamed = trusting;
  trustingMisnamed.trustedPem = misnamed.certificatePem();
  Response wrongName = engine::http::fetch("GET", misnamed.origin() + "/", trustingMisnamed);
  EXPECT_NE(wrongName.error.find("tls"), std::string::npos) << wrongName.error;
}

TEST(HttpClient, ABlockingFetchEndsWithinItsTimeOut) {
  HttpServer server;
  server.onRequest([](const HttpServer::Request&) {
    return Reply{200, "", "text/plain", Reply::Mode::Stall};
  });
  Options o = plain();
  o.timeout = std::chrono::milliseconds(300);
  auto start = std::chrono::steady_clock::now();
  Response r = engine::http::fetch("GET", server.origin() + "/", o);
  auto spent = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(r.error.empty());
  EXPECT_LT(spent, std::chrono::seconds(3));
}

class Download : public ::testing::Test {
 protected:
  void run(const std::string& url, Options o = plain()) {
    request = engine::http::download(
        url, file.string(), o,
        [this](std::uint64_t got, std::optional<std::uint64_t> total) {
          progress.emplace_back(got, total.value_or(0));
        },
        [this](const Response& r) {
          ++done;
          last = r;
        });
    test_support::pollUntil([this] { return done > 0; });
  }
  test_support::TempDir dir;
  std::filesystem::path file = dir / "file.bin";
  engine::http::RequestPtr request;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
  int done = 0;
  Response last;
};

TEST_F(Download, StreamsTheBodyToTheFileWithProgress) {
  HttpServer server;
  std::string body(300 * 1024, 'x');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
  server.onRequest([&](const HttpServer::Request&) { return Reply{200, body}; });
  run(server.origin() + "/p.zip");
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(last.ok()) << last.error;
  EXPECT_EQ(test_support::readFile(file), body);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().first, body.size());
  EXPECT_EQ(progress.back().second, body.size());
  for (std::size_t i = 1; i < progress.size(); ++i)
    EXPECT_GT(progress[i].first, progress[i - 1].first);
}

TEST_F(Download, ACutShortBodyOrAnotherStatusIsAnError) {
  HttpServer server;
  struct Case {
    Reply reply;
    const char* words;
  };
  const Case cases[] = {
      {Reply{200, std::string(100000, 'a'), "application/zip", Reply::Mode::Truncate, 5000},
       "cut short"},
      {Reply{404, "not here"}, "404"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    done = 0;
    server.onRequest([&](const HttpServer::Request&) { return c.reply; });
    run(server.origin() + "/p.zip");
    EXPECT_EQ(done, 1);
    EXPECT_NE(last.error.find(c.words), std::string::npos) << last.error;
  }
}

TEST_F(Download, ACancelledRequestNeverAnswers) {
  HttpServer server;
  server.onRequest([](const HttpServer::Request&) {
    return Reply{200, "", "text/plain", Reply::Mode::Stall};
  });
  request = engine::http::download(server.origin() + "/p.zip", file.string(), plain(), nullptr,
                                   [this](const Response&) { ++done; });
  test_support::pollUntil([&] { return !server.requests().empty(); });
  request->cancel();
  test_support::pollFor(std::chrono::milliseconds(100));
  EXPECT_EQ(done, 0);
  // One that cannot start answers later, and not once cancelled.
  auto failed = engine::http::send("GET", "nowhere", plain(), "", "", [this](const Response& r) {
    ++done;
    last = r;
  });
  EXPECT_EQ(done, 0);
  test_support::pollUntil([this] { return done > 0; });
  EXPECT_FALSE(last.error.empty());
  done = 0;
  engine::http::send("GET", "nowhere", plain(), "", "", [this](const Response&) {
    ++done;
  })->cancel();
  test_support::pollFor(std::chrono::milliseconds(50));
  EXPECT_EQ(done, 0);
}

}  // namespace
