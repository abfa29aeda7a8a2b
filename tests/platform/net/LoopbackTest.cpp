// Under the loopback switch only this machine is reached: every other host is refused before
// its name is looked up, with a log line. (A plain test: the shared environment fails any test
// that logs a refusal.)
#include "platform/net/Loopback.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "platform/base/Log.h"
#include "platform/net/HttpSession.h"
#include "platform/net/Reachability.h"
#include "platform/net/TcpSocket.h"
#include "tests/support/FakeHttpServer.h"

namespace {

using testsupport::FakeHttpServer;

TEST(LoopbackHostTest, OnlyThisMachinesNamesAndAddressesAreLoopback) {
  for (const char* host : {"localhost", "LocalHost", "127.0.0.1", "127.255.3.4", "::1", "[::1]", "0:0:0:0:0:0:0:1"}) {
    EXPECT_TRUE(net::isLoopbackHost(host)) << host;
  }
  for (const char* host : {"", "api.pelorin.com", "localhost.pelorin.com", "128.0.0.1", "10.0.0.1", "0.0.0.0", "::",
                           "[2001:db8::1]", "::ffff:8.8.8.8", "127.0.0.1.example", "[::1", "1"}) {
    EXPECT_FALSE(net::isLoopbackHost(host)) << host;
  }
}

// Each test runs with the switch on and every log line captured. The switch's earlier value is put
// back in TearDown, so later tests see it as they found it.
class LoopbackOnlyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wasOn_ = net::loopbackOnly();
    net::setLoopbackOnly(true);
    // Reachability is pinned to WiFi so the results do not depend on the real network state of the
    // machine running the tests.
    net::Reachability::setOverride(net::NetworkStatus::ReachableViaWiFi);
    // The sink takes mutex_ because log lines may arrive from other threads while the test thread
    // reads them in refusals().
    base::Log::setSink([this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    });
  }
  void TearDown() override {
    // The sink is cleared first because it captures this, and nothing may write into lines_ once
    // the fixture is gone.
    base::Log::setSink(nullptr);
    net::Reachability::setOverride(std::nullopt);
    net::setLoopbackOnly(wasOn_);
  }

  std::vector<std::string> refusals() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> found;
    for (const auto& line : lines_) {
      // rfind(prefix, 0) == 0 is a starts-with test: it can match only at position 0.
      if (line.rfind(net::kOffLoopbackLine, 0) == 0) found.push_back(line);
    }
    return found;
  }

  // Blocks until the completion runs. Capturing the promise by reference holds only because get()
  // waits for set_value before this frame ends.
  static net::HttpResult fetch(const std::string& url) {
    net::HttpRequest request;
    request.url = url;
    request.timeout = 10;
    std::promise<net::HttpResult> answered;
    net::HttpSession::shared().dataTask(std::move(request), [&](net::HttpResult result) { answered.set_value(std::move(result)); });
    return answered.get_future().get();
  }

  FakeHttpServer server;

 private:
  bool wasOn_ = false;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// The loopback fetch shows that local requests still pass. Each off-machine URL gets an error and
// no response, and logs one line naming just the host (bracketed for the IPv6 literal, with no
// port or path). A request count of 1 shows that no refused request reached the fake server.
TEST_F(LoopbackOnlyTest, RequestsToOtherHostsAreRefusedBeforeTheirNamesAreLookedUp) {
  server.answer("GET", "/ok", {200, {}, "{}"});
  const auto here = fetch(server.url("/ok"));
  ASSERT_TRUE(here.response);
  EXPECT_EQ(here.response->status, 200);

  for (const char* url : {"https://api.pelorin.com/v1/common/version/getNew?appId=1", "http://[2001:db8::1]:8080/"}) {
    SCOPED_TRACE(url);
    const auto there = fetch(url);
    EXPECT_FALSE(there.response);
    ASSERT_TRUE(there.error);
    EXPECT_EQ(there.error->code, -1004);
    EXPECT_EQ(there.error->description, "not on loopback (PELORIN_LOOPBACK_ONLY)");
  }
  EXPECT_EQ(refusals(), (std::vector<std::string>{
                            "net: refused, not on loopback: a request to api.pelorin.com (PELORIN_LOOPBACK_ONLY)",
                            "net: refused, not on loopback: a request to [2001:db8::1] (PELORIN_LOOPBACK_ONLY)"}));
  EXPECT_EQ(server.requests().size(), 1u);
}

// Redirect targets are checked as well. An off-machine Location ends in RedirectRefused and logs
// one "a redirect to" line, while a redirect back to the fake server is followed to its 200.
TEST_F(LoopbackOnlyTest, ARedirectOffTheMachineIsNotFollowed) {
  server.answer("GET", "/away", {302, {{"Location", "http://push.pelorin.com/elsewhere"}}, ""});
  server.answer("GET", "/near", {302, {{"Location", server.url("/ok")}}, ""});
  server.answer("GET", "/ok", {200, {}, "{}"});
  const auto away = fetch(server.url("/away"));
  ASSERT_TRUE(away.error);
  EXPECT_EQ(away.error->kind, net::TransportError::Kind::RedirectRefused);
  EXPECT_EQ(refusals(), std::vector<std::string>{
                            "net: refused, not on loopback: a redirect to push.pelorin.com (PELORIN_LOOPBACK_ONLY)"});
  const auto near = fetch(server.url("/near"));
  ASSERT_TRUE(near.response);
  EXPECT_EQ(near.response->status, 200);
}

// connect returns an error at once when the host is off the machine. A loopback address passes the
// check, so connecting to a refusing port returns no immediate error.
TEST_F(LoopbackOnlyTest, ASocketToAnotherHostIsRefusedAtOnce) {
  net::TcpSocket socket;
  const auto refused = socket.connect("push.pelorin.com", 9001);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->description, "Not on loopback (PELORIN_LOOPBACK_ONLY).");
  EXPECT_EQ(refusals(), std::vector<std::string>{
                            "net: refused, not on loopback: a socket to push.pelorin.com (PELORIN_LOOPBACK_ONLY)"});
  EXPECT_FALSE(socket.connect("127.0.0.1", static_cast<std::uint16_t>(FakeHttpServer::refusedPort())));
  socket.disconnect();
}

TEST_F(LoopbackOnlyTest, SwitchedOffEveryHostMayBeReached) {
  // Once switched off, mayReach allows any host and logs nothing.
  net::setLoopbackOnly(false);
  EXPECT_TRUE(net::mayReach("api.pelorin.com", "a request"));
  EXPECT_TRUE(refusals().empty());
}

}  // namespace
