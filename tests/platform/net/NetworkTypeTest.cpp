/*
 * Checks that the data network type follows the reachability state, with generic WWAN counted as
 * 4G, unless a status-bar type has been set, which then wins. TearDown clears that status-bar
 * value before the base teardown so it cannot carry over into later tests.
 */
#include "platform/net/NetworkType.h"

#include <gtest/gtest.h>

#include "platform/net/Reachability.h"
#include "platform/net/StatusBarNetwork.h"
#include "tests/support/TestEnvironment.h"

namespace {

class NetworkTypeTest : public testsupport::AppTest {
 protected:
  void TearDown() override {
    net::setStatusBarDataNetworkType(std::nullopt);
    AppTest::TearDown();
  }
};

TEST_F(NetworkTypeTest, FollowsTheMonitorUnlessTheStatusBarShowsAnItem) {
  const std::pair<net::NetworkStatus, int> cases[] = {
      {net::NetworkStatus::NotReachable, net::kNetworkNone}, {net::NetworkStatus::ReachableViaWiFi, net::kNetworkWiFi},
      {net::NetworkStatus::ReachableVia2G, net::kNetwork2G}, {net::NetworkStatus::ReachableVia3G, net::kNetwork3G},
      {net::NetworkStatus::ReachableVia4G, net::kNetwork4G}, {net::NetworkStatus::ReachableViaWWAN, net::kNetwork4G},
  };
  for (auto [status, code] : cases) {
    net::Reachability::setOverride(status);
    EXPECT_EQ(net::currentDataNetworkType(), code) << static_cast<int>(status);
  }
  net::setStatusBarDataNetworkType(net::kNetworkLTE);
  EXPECT_EQ(net::currentDataNetworkType(), net::kNetworkLTE);
}

}  // namespace
