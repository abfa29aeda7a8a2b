/*
 * Tests for the shared VKTAppHandler, run against a fake HTTP server and the push socket server
 * that PushSocketTest provides. A registration POST to /apns/device/mobile returns a push token,
 * which is saved along with the app and system versions. A POST to /apns/dns then returns "long"
 * and "short" host:port lists, and the handler opens a long connection whose code 101 frame
 * carries the token as bytes. The handler is a process-wide singleton, so each test clears its
 * conn and longArr before and after it runs. Its effects are checked through settings, HTTP
 * request bodies, socket frames, log lines and toasts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "platform/base/AppInfo.h"
#include "platform/base/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "push/client/VKTAppHandler.h"
#include "push/client/VKTPushConfig.h"
#include "tests/push/socket/PushSocketFixture.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/MaskedLines.h"
#include "tests/support/UiDriver.h"

namespace pushtest {
namespace {

using nlohmann::json;
using testsupport::FakeAnswer;

// Each test exports this as PELORIN_PUSH_SIGN_KEY; the expected signs below are computed with it,
// and it must never appear in a log line.
constexpr const char* kSignKey = "0123456789abcdef0123456789abcdef01234567";
// Hex text, so a hello frame carries it as six bytes and the expected bodies can be written out.
constexpr const char* kPushToken = "a1b2c3d4e5f6";

class VKTAppHandlerTest : public PushSocketTest {
 protected:
  // Stands in for the push HTTP service; SetUp points keys::kPushUrl at its root.
  testsupport::FakeHttpServer http;
  // A key window kept alive for the whole test, so toasts have somewhere to appear and toasts()
  // can read them.
  std::shared_ptr<ui::Window> window;
  // Passed to addObserver as the observer's identity.
  std::shared_ptr<int> observer = std::make_shared<int>(0);
  // Counts kGetPushToken notifications, so a test can tell whether a registration answer was acted
  // on.
  int pushTokenNotes = 0;

  // The sign key has to be in the environment and the versions set before any handler call,
  // because registration reads them when it builds and signs its body.
  void SetUp() override {
    PushSocketTest::SetUp();
    ::setenv("PELORIN_PUSH_SIGN_KEY", kSignKey, 1);
    settings().setString(keys::kPushUrl, http.url("/"));
    base::AppInfo::setAppVersion("2.1.0");
    base::AppInfo::setSystemVersion("17.2");
    window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    // The handler outlives each test, so a connection or server list left by an earlier test would
    // change what the next one sends.
    handler()->conn.reset();
    handler()->longArr.reset();
    base::NotificationCenter::defaultCenter().addObserver(observer, notes::kGetPushToken,
                                                          [this](const base::Notification&) { ++pushTokenNotes; });
  }
  void TearDown() override {
    handler()->conn.reset();
    handler()->longArr.reset();
    ::unsetenv("PELORIN_PUSH_SIGN_KEY");
    PushSocketTest::TearDown();
    // Application is shared as well and is reset last, after the socket fixture has shut down.
    ui::Application::shared().reset();
  }

  // Every call goes to the same singleton, so state set in one step of a test is seen by the next.
  static std::shared_ptr<VKTAppHandler> handler() { return VKTAppHandler::shared(); }

  // Queues the answer to the registration request; the body is passed through unchanged, so a test
  // can send envelopes that are malformed or refused.
  void answerToken(const std::string& body) { http.answer("POST", "/apns/device/mobile", {200, {}, body}); }
  // The "long" list holds the given entry and the "short" list always holds the socket server's
  // address, so a successful answer always lets a connection start.
  void answerLists(const std::string& longEntry) {
    http.answer("POST", "/apns/dns",
                {200, {}, json{{"status", 0}, {"msg", "ok"}, {"data", {{"long", {longEntry}}, {"short", {server.address()}}}}}.dump()});
  }
  // Parses the JSON body of the index-th request the fake server recorded; throws if that request
  // does not exist.
  json body(std::size_t index) { return json::parse(http.requests().at(index).body); }

  std::vector<std::string> toasts() const { return testsupport::UiDriver::toastTexts(*window); }
};

// With nothing stored, one call runs the whole chain: registration, then the list request, then a
// connection and its hello.
TEST_F(VKTAppHandlerTest, FreshInstallRegistersFetchesListsAndConnects) {
  answerToken(json{{"status", 0}, {"msg", "ok"}, {"data", {{"pushToken", kPushToken}}}}.dump());
  answerLists(server.address());
  handler()->checkAndFetchPushToken();
  // The hello frame is the last step of the chain, so once it arrives both HTTP requests and every
  // settings write have finished.
  ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == 1; }));

  auto requests = http.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/apns/device/mobile");
  // Keys come out sorted and compact; both tokens are empty because nothing is stored yet and no
  // OS token was given.
  EXPECT_EQ(requests[0].body,
            R"({"appId":"7","appVersion":"2.1.0","deviceToken":"","os":0,"osVersion":"17.2","pushToken":"",)"
            R"("sign":"b8fc5a2075b0d9bfe6df3dde57e0a25a"})");
  EXPECT_EQ(requests[1].path, "/apns/dns");
  // The sign is the MD5 of appId, push token and key run together;
  // SignIsTheMd5OfTheValuesAndTheKey checks this exact value.
  EXPECT_EQ(requests[1].body, R"({"appId":"7","pushToken":"a1b2c3d4e5f6","sign":"bb0a56dd78737b1f6f02d90a83ffd584"})");
  // The token's hex text read pair by pair: "a1b2c3d4e5f6" gives the six bytes 0xa1 … 0xf6.
  EXPECT_EQ(server.frames(101)[0].body, (Bytes{0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6}));

  EXPECT_EQ(settings().string(keys::kPushToken), kPushToken);
  EXPECT_EQ(settings().string(keys::kAppVersion), "2.1.0");
  EXPECT_EQ(settings().string(keys::kOsVersion), "17.2");
  EXPECT_FALSE(settings().contains(keys::kDeviceToken));  // the OS's token then asks again
  EXPECT_EQ(settings().array(keys::kLongConnect), (std::vector<std::string>{server.address()}));
  EXPECT_EQ(settings().array(keys::kShortConnect), (std::vector<std::string>{server.address()}));
  EXPECT_EQ(pushTokenNotes, 1);

  // Neither token, key nor sign may reach any log line, whether as a request body or as a
  // response.
  for (const auto& line : logLines()) {
    for (const char* secret : {kPushToken, kSignKey, "b8bd82244956ed374a94ec1069d44cc1", "bb111e6d2d6a6c47cb4d7adfca641b62"}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
}

// A saved token with unchanged app and system versions skips registration; a change to either asks
// for a token again.
TEST_F(VKTAppHandlerTest, LaunchCheckAsksForATokenOnlyAfterAnUpdate) {
  answerToken(json{{"status", 0}, {"data", {{"pushToken", kPushToken}}}}.dump());
  answerLists(server.address());
  settings().setString(keys::kPushToken, kPushToken);
  settings().setString(keys::kAppVersion, "2.1.0");
  settings().setString(keys::kOsVersion, "17.2");
  settings().setString(keys::kDeviceToken, "feedface");

  handler()->checkAndFetchPushToken();
  ASSERT_TRUE(http.waitForRequests(1));
  ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == 1; }));
  // The only request is the list request, so the saved token was used without registering.
  EXPECT_EQ(http.requests()[0].path, "/apns/dns");

  // A new system version: a token request with the saved device token.
  handler()->stopLongSocketService();
  // The connection is stopped first, so that the second hello comes from a fresh connection and
  // can be counted.
  base::AppInfo::setSystemVersion("17.3");
  handler()->checkAndFetchPushToken();
  ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == 2; }));
  auto requests = http.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].path, "/apns/device/mobile");
  // The saved device token is sent again, and because it is part of the signed values the sign
  // differs from the fresh-install one.
  EXPECT_EQ(body(1)["deviceToken"], "feedface");
  EXPECT_EQ(body(1)["sign"], "8a0976c4b1cdd71bdf185671e70b6b81");
  EXPECT_EQ(settings().string(keys::kDeviceToken), "feedface");
  EXPECT_EQ(settings().string(keys::kOsVersion), "17.3");
}

// getServiceList fetches the lists every time it is called, but it registers one network observer
// and keeps an open connection rather than opening a second one.
TEST_F(VKTAppHandlerTest, NetworkChangesStopAndRestartTheConnectionOnce) {
  settings().setString(keys::kPushToken, kPushToken);
  answerLists(server.address());
  handler()->getServiceList();
  ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == 1; }));
  handler()->getServiceList();  // still one observer; the running connection stays
  ASSERT_TRUE(http.waitForRequests(2));
  settle();
  ASSERT_EQ(server.connectionCount(), 1u);

  // Losing the network closes the long connection and shows the load-failure toast once.
  net::Reachability::setOverride(net::NetworkStatus::NotReachable);
  ASSERT_TRUE(waitFor([&] { return server.openConnections() == 0; }));
  EXPECT_EQ(toasts(), (std::vector<std::string>{"加载失败，请检查网络设置"}));
  EXPECT_FALSE(longService()->isRunning());

  // When the network comes back, the connection restarts from longArr rather than asking for the
  // lists again.
  net::Reachability::setOverride(net::NetworkStatus::ReachableVia4G);
  ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == 2; }));
  settle();
  EXPECT_EQ(server.connectionCount(), 2u);
  EXPECT_EQ(http.requests().size(), 2u);  // the held list served the restart
}

// connectLongSocketService fetches the lists only when none are held. A second call while the
// connection runs does nothing, and after a stop it reconnects from the held list.
TEST_F(VKTAppHandlerTest, BackgroundAndForeground) {
  settings().setString(keys::kPushToken, kPushToken);
  answerLists(server.address());
  handler()->connectLongSocketService();  // no list held: fetched first
  ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == 1; }));
  handler()->connectLongSocketService();  // running: nothing changes
  handler()->stopLongSocketService();
  ASSERT_TRUE(waitFor([&] { return server.openConnections() == 0; }));
  handler()->connectLongSocketService();
  ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == 2; }));
  settle();
  EXPECT_EQ(server.connectionCount(), 2u);
  // A single list request covers both connections.
  EXPECT_EQ(http.requests().size(), 1u);
}

// Three cases: a refused registration, a registration without a token, and a list answer with
// missing or empty lists.
TEST_F(VKTAppHandlerTest, FailedOrEmptyAnswersStartNothing) {
  // A refused token request saves nothing.
  answerToken(R"({"status":3,"msg":"签名错误"})");
  // A status other than 0 logs ">>>" followed by the message, and no settings are written.
  handler()->getPushTokenWithDeviceToken("beef");
  ASSERT_TRUE(waitFor([&] { return logCount(">>>签名错误") == 1; }));
  EXPECT_EQ(settings().string(keys::kPushToken), "");
  EXPECT_FALSE(settings().contains(keys::kAppVersion));

  // A token answer without a token removes it; no list request follows.
  answerToken(R"({"status":0,"data":{}})");
  // Status 0 without data.pushToken removes the stored token but keeps the device token that was
  // sent, still posts kGetPushToken, and does not request the lists.
  handler()->getPushTokenWithDeviceToken("beef");
  ASSERT_TRUE(waitFor([&] { return pushTokenNotes == 1; }));
  settle();
  EXPECT_FALSE(settings().contains(keys::kPushToken));
  EXPECT_EQ(settings().string(keys::kDeviceToken), "beef");
  // Two requests: the refused one and the tokenless one.
  EXPECT_EQ(http.requests().size(), 2u);

  // Lists without "long" and with an empty "short".
  settings().setString(keys::kPushToken, kPushToken);
  // An old long list, so the test can check that an answer without "long" removes the stored key
  // instead of keeping the old value.
  settings().setArray(keys::kLongConnect, {"old:1"});
  http.answer("POST", "/apns/dns", {200, {}, R"({"status":0,"data":{"short":[]}})"});
  handler()->getLongAndShortServiceList();
  ASSERT_TRUE(http.waitForRequests(3));
  // An empty "short" is stored as an empty array, and with no long entries no connection is
  // attempted.
  ASSERT_TRUE(waitFor([&] { return !settings().contains(keys::kLongConnect); }));
  EXPECT_EQ(settings().array(keys::kShortConnect), std::vector<std::string>());
  settle();
  EXPECT_EQ(server.connectionCount(), 0u);
}

// A refusal message longer than 4 KiB is logged as its start, cut at a character boundary,
// followed by its total size in bytes. Registration and the list request both do this.
TEST_F(VKTAppHandlerTest, ARefusalsLongMessageIsLoggedByItsStartAndSize) {
  // A refusal's msg comes whole from the server; a few compressed bytes can spell megabytes.
  std::string msg = "ab";
  // "中" is three bytes in UTF-8, so msg is 2 + 300,000 = 300,002 bytes.
  for (int i = 0; i < 100'000; ++i) msg += "中";
  std::string start = "ab";
  for (int i = 0; i < 1364; ++i) start += "中";  // 4,094 bytes: the next character would pass 4 KiB
  // Expected line: ">>>", the 4,094-byte start, then "... (300002 bytes)".
  const std::string said = ">>>" + start + "... (" + std::to_string(msg.size()) + " bytes)";
  const json refusal = {{"status", 3}, {"msg", msg}};
  settings().setString(keys::kPushToken, kPushToken);
  const struct {
    const char* name;
    std::function<void()> ask;
  } cases[] = {
      {"registration",
       [&] {
         answerToken(refusal.dump());
         handler()->getPushTokenWithDeviceToken(std::nullopt);
       }},
      {"server lists",
       [&] {
         http.answer("POST", "/apns/dns", {200, {}, refusal.dump()});
         handler()->getLongAndShortServiceList();
       }},
  };
  std::size_t refusals = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.ask();
    // Waits for each refusal in turn, counting the ">>>ab" lines, with a 30-second limit because
    // the answer is large.
    ASSERT_TRUE(waitFor([&] { return logCount(">>>ab") == refusals + 1; }, 30));
    ++refusals;
    EXPECT_EQ(logCount(said), refusals);
  }
  // Every log line stays below 4,200 bytes, prefix and size note included.
  for (const auto& line : logLines()) EXPECT_LT(line.size(), 4200u) << line.substr(0, 100);
}

// A refusal message is logged with every token value it quotes cut to its first two characters
// followed by "***", whether the token appears as key=value, after "sign:", in a URL query or
// inside JSON. Text with nothing to mask passes through unchanged.
TEST_F(VKTAppHandlerTest, ARefusalsMessageIsLoggedMasked) {
  // A refusal may quote what it was sent, a token among it.
  const maskedlines::Case cases[] = {
      {"token=SECRETvalue1", ">>>token=SE***"},
      {"签名错误 sign: SECRETvalue1", ">>>签名错误 sign: SE***"},
      {"see https://h.example/p?pushToken=SECRETvalue1&x=1", ">>>see https://h.example/p?pushToken=SE***&x=1"},
      {R"({"pushToken":"SECRETvalue1"})", R"(>>>{"pushToken":"SE***"})"},
      {"签名错误", ">>>签名错误"},
  };
  settings().setString(keys::kPushToken, kPushToken);
  const struct {
    const char* name;
    std::function<void(const json&)> ask;
  } handlers[] = {
      {"registration",
       [&](const json& refusal) {
         answerToken(refusal.dump());
         handler()->getPushTokenWithDeviceToken(std::nullopt);
       }},
      {"server lists",
       [&](const json& refusal) {
         http.answer("POST", "/apns/dns", {200, {}, refusal.dump()});
         handler()->getLongAndShortServiceList();
       }},
  };
  for (const auto& h : handlers) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(h.name) + ": " + c.text);
      // Records where the log stood before the request, so that only the lines this request
      // produced are checked.
      const std::size_t before = logLines().size();
      const std::size_t said = logCount(">>>");
      h.ask(json{{"status", 3}, {"msg", c.text}});
      ASSERT_TRUE(waitFor([&] { return logCount(">>>") == said + 1; }));
      const auto all = logLines();
      std::vector<std::string> refusals;
      for (std::size_t i = before; i < all.size(); ++i) {
        // No new line may contain the secret bytes, refusal or not.
        EXPECT_EQ(all[i].find(maskedlines::kSecretBytes), std::string::npos) << all[i];
        // A line counts as a refusal line only if it begins with ">>>".
        if (all[i].rfind(">>>", 0) == 0) refusals.push_back(all[i]);
      }
      // Exactly one refusal line per request, exactly as masked.
      EXPECT_EQ(refusals, std::vector<std::string>{c.logged});
    }
  }
}

// A push token longer than 512 characters fails the registration and nothing is stored; a token of
// exactly 512 characters is accepted.
TEST_F(VKTAppHandlerTest, APushTokenPastTheBoundFailsTheRegistration) {
  // Every settings write, hello and list request would carry it.
  for (const std::size_t length : {std::size_t{2000000}, std::size_t{514}}) {
    SCOPED_TRACE(length);
    answerToken(json{{"status", 0}, {"data", {{"pushToken", std::string(length, 'a')}}}}.dump());
    const std::size_t requests = http.requests().size();
    handler()->getPushTokenWithDeviceToken(std::nullopt);
    const std::string said =
        ">>>push token of " + std::to_string(length) + " characters refused (more than 512)";
    ASSERT_TRUE(waitFor([&] { return logCount(said) == 1; }));
    settle();
    // Only the registration request is sent; the refused token never reaches a list request.
    EXPECT_EQ(http.requests().size(), requests + 1);  // no list request
    EXPECT_EQ(settings().string(keys::kPushToken), "");
    EXPECT_FALSE(settings().contains(keys::kAppVersion));  // asked again at the next start
    EXPECT_EQ(pushTokenNotes, 0);
    // The refused token never reached the settings file.
    EXPECT_LT(std::filesystem::file_size(settings().file()), 4096u);
  }
  // One of 512 is taken.
  const std::string longest(512, 'a');
  // The limit is inclusive: at 512 characters the token is saved and the chain continues to the
  // hello.
  answerToken(json{{"status", 0}, {"data", {{"pushToken", longest}}}}.dump());
  answerLists(server.address());
  handler()->getPushTokenWithDeviceToken(std::nullopt);
  ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == 1; }));
  EXPECT_EQ(settings().string(keys::kPushToken), longest);
  EXPECT_EQ(settings().string(keys::kAppVersion), "2.1.0");
  // 512 'a' characters read pair by pair give 256 bytes of 0xaa.
  EXPECT_EQ(server.frames(101)[0].body, Bytes(256, 0xaa));
}

// Entries are filtered before they are stored. Only strings of the form host:port with a non-empty
// host and a port from 1 to 65535 are kept, up to 64 per list.
TEST_F(VKTAppHandlerTest, ServerListsKeepAtMost64WellFormedEntries) {
  // Every settings write carries the lists: an answer of many entries keeps only the first 64
  // well-formed ones of each, and says once what it dropped.
  settings().setString(keys::kPushToken, kPushToken);
  // Seven malformed entries: no port, no host, port 0, port 65536, empty port, a number instead of
  // a string, and a host of 300 characters.
  json longList = json::array({"no-port", ":80", "host:0", "host:65536", "host:", 5, std::string(300, 'h') + ":80"});
  // 107 entries in all, so 7 malformed and 36 over the limit are dropped: 43.
  for (int i = 0; i < 100; ++i) longList.push_back(server.address());
  json shortList = json::array();
  std::vector<std::string> firstShort;
  // 1000 well-formed entries, of which only ports 1 to 64 are kept, so 936 are dropped.
  for (int port = 1; port <= 1000; ++port) {
    shortList.push_back("127.0.0.1:" + std::to_string(port));
    if (port <= 64) firstShort.push_back(shortList.back());
  }
  http.answer("POST", "/apns/dns",
              {200, {}, json{{"status", 0}, {"data", {{"long", longList}, {"short", shortList}}}}.dump()});
  handler()->getLongAndShortServiceList();
  ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == 1; }));
  // Settings and the handler's in-memory longArr hold the same trimmed list.
  EXPECT_EQ(settings().array(keys::kLongConnect), std::vector<std::string>(64, server.address()));
  EXPECT_EQ(settings().array(keys::kShortConnect), firstShort);
  EXPECT_EQ(handler()->longArr, std::vector<std::string>(64, server.address()));
  // A single summary line gives both drop counts.
  EXPECT_EQ(logCount("push: server lists keep at most 64 well-formed host:port entries; dropped 43 of \"long\" and "
                     "936 of \"short\""),
            1u);
}

// MD5ByAStr returns the lowercase hex MD5 of the string's bytes. VKTPushConfig::signKey reads the
// key from the environment.
TEST_F(VKTAppHandlerTest, SignIsTheMd5OfTheValuesAndTheKey) {
  // Fixed digests for empty, ASCII and UTF-8 input.
  EXPECT_EQ(VKTAppHandler::MD5ByAStr(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(VKTAppHandler::MD5ByAStr("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(VKTAppHandler::MD5ByAStr("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
  // appId "7", then the push token, then the key: the sign carried by the list request in
  // FreshInstallRegistersFetchesListsAndConnects.
  EXPECT_EQ(VKTAppHandler::MD5ByAStr(std::string("7") + kPushToken + kSignKey), "bb111e6d2d6a6c47cb4d7adfca641b62");
  // docs/PUSH.md's example, so that a reader may check their own code against it.
  EXPECT_EQ(VKTAppHandler::MD5ByAStr("71.0.006.1.0k"), "f75e31323d3174d508faf778904bc18d");
  EXPECT_EQ(VKTPushConfig::signKey(), kSignKey);

  // Without the environment the bundle's placeholder is used.
  ::unsetenv("PELORIN_PUSH_SIGN_KEY");
  // With the variable unset, signKey returns forty '0' characters.
  EXPECT_EQ(VKTPushConfig::signKey(), std::string(40, '0'));
}

}  // namespace
}  // namespace pushtest
