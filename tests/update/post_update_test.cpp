// The post-update HTTP POST against a real local server.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "EngineProbe.h"
#include "TestHttpServer.h"
#include "update/VudIvazoz.h"

namespace vyn {
namespace {

// The handler stores every request detail, and the test then checks that the engine sent the body
// as a form post with its own agent name and kept the whole reply.
TEST(PostUpdateTest, SendsTheBodyAndKeepsTheReply) {
  test::TTestHttpServer server;
  std::mutex lock;
  std::string body, contentType, agent, method;
  // The server runs this handler on its own thread, so each write happens under the mutex, and the
  // checks below read under the same mutex.
  server.Server().Post("/report.php", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> guard(lock);
    body = req.body;
    contentType = req.get_header_value("Content-Type");
    agent = req.get_header_value("User-Agent");
    method = req.method;
    // The explicit length of 8 keeps the zero byte; a plain C string would end at "ok". This shows
    // that PostResult is not cut at a zero byte.
    res.set_content(std::string("ok\0reply", 8), "text/plain");
  });
  server.Start();

  test::TEngineProbe engine;
  engine.PostUpdateInfo.Server = "127.0.0.1:" + std::to_string(server.Port());
  engine.PostUpdateInfo.Action = "/report.php";
  engine.PostUpdateInfo.Data = std::string("a=1&b=\xC3\xA9\0z", 10);
  engine.PostUpdateInfo.PostResult = "stale";
  engine.DoPostUpdateInfo();

  // This takes the same lock the handler used, so the values it wrote are seen in full.
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_EQ(method, "POST");
  EXPECT_EQ(body, std::string("a=1&b=\xC3\xA9\0z", 10));
  EXPECT_EQ(contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(agent, "TVudIvazoz");
  EXPECT_EQ(engine.PostUpdateInfo.PostResult, std::string("ok\0reply", 8));
  EXPECT_TRUE(engine.Messages.empty());
}

// The first call leaves Server unset, and the second gives a server but clears Action. Neither
// call may change PostResult or log anything.
TEST(PostUpdateTest, NothingWithoutServerOrAction) {
  test::TEngineProbe engine;
  // Enabled is on, so only the missing server or action can account for the post being skipped.
  engine.PostUpdateInfo.Enabled = true;
  engine.PostUpdateInfo.Action = "/x";
  engine.PostUpdateInfo.PostResult = "kept";
  engine.DoPostUpdateInfo();
  engine.PostUpdateInfo.Server = "127.0.0.1";
  engine.PostUpdateInfo.Action = "";
  engine.DoPostUpdateInfo();
  EXPECT_EQ(engine.PostUpdateInfo.PostResult, "kept");
  EXPECT_TRUE(engine.Messages.empty());
}

// A port that was free a moment ago and is closed now.
int ClosedPort() {
  // The server is destroyed when the function returns, so the port it held no longer listens.
  test::TTestHttpServer server;
  server.Start();
  return server.Port();
}

// A refused connection gives exactly one message with fixed id, text, status and error, and
// PostResult is left alone.
TEST(PostUpdateTest, ServerThatCannotBeReached) {
  test::TEngineProbe engine;
  engine.PostUpdateInfo.Server = "127.0.0.1:" + std::to_string(ClosedPort());
  engine.PostUpdateInfo.Action = "x";
  engine.PostUpdateInfo.PostResult = "kept";
  engine.DoPostUpdateInfo();
  ASSERT_EQ(engine.Messages.size(), 1u);
  EXPECT_EQ(engine.Messages[0].Id, msgPostConnectFailed);
  EXPECT_EQ(engine.Messages[0].Text, "Cannot connect to server for post");
  EXPECT_EQ(engine.Messages[0].Status, 16);
  EXPECT_EQ(engine.Messages[0].Error, 5);
  EXPECT_EQ(engine.PostUpdateInfo.PostResult, "kept");
}

TEST(PostUpdateTest, ResourceThatCannotBeRequested) {
  test::TTestHttpServer server;
  std::atomic<int> requests{0};
  // The pattern ".*" matches every path, so any request that got through would be counted.
  server.Server().Post(".*", [&](const httplib::Request&, httplib::Response& res) {
    ++requests;
    res.set_content("reply", "text/plain");
  });
  server.Start();
  const std::string live = "127.0.0.1:" + std::to_string(server.Port());
  const std::string closed = "127.0.0.1:" + std::to_string(ClosedPort());
  // The first four actions hold a space, CR LF, a zero byte (11 + 1 + 6 = 18 bytes) or DEL, and
  // they fail as resources. A closed port shows that the connection is tried before the action is
  // judged. A server string with a path or user info fails as a connection.
  struct TCase {
    std::string Server;
    std::string Action;
    int Expected;
  } cases[] = {
      {live, "/a b.php", msgPostResourceFailed},
      {live, "/report.php\r\nX-Injected: 1", msgPostResourceFailed},
      {live, std::string("/report.php\0/other", 18), msgPostResourceFailed},
      {live, "/report\x7F.php", msgPostResourceFailed},
      {closed, "/a b.php", msgPostConnectFailed},             // the connection is tried first
      {live + "/other", "report.php", msgPostConnectFailed},  // not a host name
      {"user:pw@" + live, "report.php", msgPostConnectFailed},
  };
  for (const auto& c : cases) {
    test::TEngineProbe engine;
    engine.PostUpdateInfo.Server = c.Server;
    engine.PostUpdateInfo.Action = c.Action;
    engine.PostUpdateInfo.PostResult = "kept";
    engine.DoPostUpdateInfo();
    // Comparing with a one-element vector requires exactly one message, not just the presence of
    // the expected one.
    EXPECT_EQ(engine.MessageIds(), std::vector<int>{c.Expected}) << c.Server << c.Action;
    EXPECT_EQ(engine.PostUpdateInfo.PostResult, "kept") << c.Server << c.Action;
    // EXPECT does not stop the test, so the emptiness check keeps Messages[0] from being read when
    // the line above has already failed.
    if (c.Expected == msgPostResourceFailed && !engine.Messages.empty()) {
      EXPECT_EQ(engine.Messages[0].Text, "Cannot access resource for post");
      EXPECT_EQ(engine.Messages[0].Status, 17);
      EXPECT_EQ(engine.Messages[0].Error, 5);
    }
  }
  // The counter is atomic because only the server thread increments it.
  EXPECT_EQ(requests, 0);
}

}  // namespace
}  // namespace vyn
