#include "core/app/AppKeys.h"
#include "platform/net/Reachability.h"
#include "push/socket/VKTServerAddress.h"
#include "tests/push/socket/PushSocketFixture.h"

namespace pushtest {
namespace {

class LongConnectionTest : public PushSocketTest {};

TEST_F(LongConnectionTest, HelloWithThePushTokenThenTheKeyIsKept) {
  settings().setString(keys::kPushToken, "a1b2c3");
  server.reply(101, {{FakePushServer::frame(102, FakePushServer::helloBody(0, kKey1))}});
  startLong();

  ASSERT_TRUE(waitFor([&] { return settings().bytes(keys::kSocketSecretKey) == kKey1; }));
  auto frames = server.frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].code, 101u);
  EXPECT_EQ(frames[0].body, (Bytes{0xa1, 0xb2, 0xc3}));
  EXPECT_TRUE(longService()->isRunning());
}

TEST_F(LongConnectionTest, SplitAndCoalescedFramesAreAllHandled) {
  settings().setArray(keys::kShortConnect, {server.address()});
  const Bytes answer = FakePushServer::frame(102, FakePushServer::helloBody(0, kKey1));
  const Bytes notice = FakePushServer::frame(103, FakePushServer::u64(77));
  // The answer split over two reads, the second carrying the notice as well.
  server.reply(101, {{Bytes(answer.begin(), answer.begin() + 9),
                      FakePushServer::concat({Bytes(answer.begin() + 9, answer.end()), notice})}});
  startLong();

  ASSERT_TRUE(waitFor([&] { return server.frames(201).size() == 1; }));
  EXPECT_EQ(settings().bytes(keys::kSocketSecretKey), kKey1);
  EXPECT_EQ(server.frames(201)[0].body, FakePushServer::concat({FakePushServer::u64(77), kKey1}));
}

TEST_F(LongConnectionTest, HeartbeatEvery290SecondsOnOneTimerAcrossReconnects) {
  startLong();
  ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == 1; }));

  queue().advance(289.0);
  settle();
  EXPECT_EQ(server.heartbeats(), 0u);
  queue().advance(1.0);
  ASSERT_TRUE(waitFor([&] { return server.heartbeats() == 1; }));
  queue().advance(290.0);
  ASSERT_TRUE(waitFor([&] { return server.heartbeats() == 2; }));
  EXPECT_EQ(server.frames().back().connection, 0u);

  for (std::size_t reconnect = 1; reconnect <= 3; ++reconnect) {
    server.dropAll();
    ASSERT_TRUE(waitFor([&] { return logCount("didDisconnectWithError") == reconnect; }));
    queue().advance(2.0);
    ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == reconnect + 1; }));
    // Timers out of step with each other, none due yet: no heartbeat is in flight below.
    queue().advance(60.0 * reconnect);
  }
  const std::size_t before = server.heartbeats();
  queue().advance(290.0);
  ASSERT_TRUE(waitFor([&] { return server.heartbeats() == before + 1; }));
  settle();
  EXPECT_EQ(server.heartbeats(), before + 1);
  EXPECT_EQ(server.frames().back().connection, 3u);
}

TEST_F(LongConnectionTest, ReconnectsTwoSecondsAfterADropAtMostEightTimes) {
  server.setDropOnAccept(true);
  startLong();
  ASSERT_TRUE(waitFor([&] { return logCount("didDisconnectWithError") == 1; }));
  queue().advance(1.9);
  settle();
  EXPECT_EQ(server.connectionCount(), 1u);
  queue().advance(0.1);
  ASSERT_TRUE(waitFor([&] { return server.connectionCount() == 2; }));

  for (std::size_t drop = 2; drop <= 9; ++drop) {
    ASSERT_TRUE(waitFor([&] { return logCount("didDisconnectWithError") == drop; })) << drop;
    EXPECT_EQ(logCount("push: gave up reconnecting"), drop == 9 ? 1u : 0u) << drop;
    queue().advance(2.0);
  }
  queue().advance(60.0);
  settle();
  EXPECT_EQ(server.connectionCount(), 9u);
  EXPECT_EQ(longService()->connectTime, 8);
  EXPECT_EQ(logCount("push: gave up reconnecting after 8 tries"), 1u);

  // A new start counts from 0 again.
  server.setDropOnAccept(false);
  longService()->startServiceWithHost("127.0.0.1", server.port());
  EXPECT_EQ(longService()->connectTime, 0);
  ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == 1; }));
}

TEST_F(LongConnectionTest, NoReconnectionWhileOffline) {
  startLong();
  ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == 1; }));
  net::Reachability::setOverride(net::NetworkStatus::NotReachable);
  server.dropAll();
  ASSERT_TRUE(waitFor([&] { return logCount("didDisconnectWithError") == 1; }));
  queue().advance(30.0);
  settle();
  EXPECT_EQ(server.connectionCount(), 1u);
  EXPECT_FALSE(longService()->isRunning());
}

TEST_F(LongConnectionTest, NoReconnectionAfterStop) {
  startLong();
  ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == 1; }));
  // Started while running: ignored.
  longService()->startServiceWithHost("127.0.0.2", 1);
  EXPECT_EQ(longService()->serverHost, "127.0.0.1");

  // A drop schedules a reconnection; stopping cancels it.
  server.dropAll();
  ASSERT_TRUE(waitFor([&] { return logCount("didDisconnectWithError") == 1; }));
  longService()->stopService();
  queue().advance(30.0);
  settle();
  EXPECT_EQ(server.connectionCount(), 1u);

  // Stopping a live connection reports no drop.
  longService()->startServiceWithHost("127.0.0.1", server.port());
  ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == 2; }));
  longService()->stopService();
  ASSERT_TRUE(waitFor([&] { return server.openConnections() == 0; }));
  queue().advance(30.0);
  settle();
  EXPECT_EQ(server.connectionCount(), 2u);
  EXPECT_EQ(logCount("didDisconnectWithError"), 1u);
}

TEST_F(LongConnectionTest, UnusableServerListsCountAsFailedConnects) {
  const std::vector<std::vector<std::string>> lists = {
      {}, {"127.0.0.1"}, {"127.0.0.1:0"}, {"127.0.0.1:70000"}, {":" + std::to_string(server.port())}};
  for (const auto& list : lists) {
    SCOPED_TRACE(list.empty() ? "(empty)" : list[0]);
    const std::size_t connections = server.connectionCount() + 1;
    startLong();
    ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == connections; }));
    settings().setArray(keys::kLongConnect, list);
    server.dropAll();
    ASSERT_TRUE(waitFor([&] { return !longService()->isRunning(); }));
    for (int i = 0; i < 10; ++i) queue().advance(2.0);
    EXPECT_EQ(longService()->connectTime, 8);
    settle();
    EXPECT_EQ(server.connectionCount(), connections);
    longService()->stopService();
  }
}

TEST_F(LongConnectionTest, BrokenHeaderClosesAndReconnects) {
  startLong();
  ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == 1; }));
  Bytes broken = FakePushServer::frame(103, FakePushServer::u64(1));
  broken[3] = 0x0f;  // header length 15
  server.send(broken);
  ASSERT_TRUE(waitFor([&] { return server.openConnections() == 0; }));
  queue().advance(2.0);
  ASSERT_TRUE(waitFor([&] { return server.frames(101).size() == 2; }));
}

TEST(ServerAddressTest, EntriesOfHostAndPort) {
  struct Case {
    const char* entry;
    const char* host;
    int port;
  } cases[] = {{"10.0.0.1:8000", "10.0.0.1", 8000}, {"push.example.com:1", "push.example.com", 1},
               {"h:65535", "h", 65535},            {"h:80x", "h", 80},
               {"h:65536", nullptr, 0},            {"h:0", nullptr, 0},
               {"h:-1", nullptr, 0},               {"h:", nullptr, 0},
               {"h", nullptr, 0},                  {":80", nullptr, 0},
               {"", nullptr, 0}};
  for (const auto& c : cases) {
    auto address = VKTServerAddress::parse(c.entry);
    if (!c.host) {
      EXPECT_FALSE(address.has_value()) << c.entry;
      continue;
    }
    ASSERT_TRUE(address.has_value()) << c.entry;
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->port, c.port);
  }
}

}  // namespace
}  // namespace pushtest
