#pragma once
// A fresh world for the push connections: both services stopped, a loopback push server,
// and helpers to wait for what crosses the real sockets.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "push/socket/VKTLongSocketService.h"
#include "push/socket/VKTShortSocketService.h"
#include "tests/support/FakePushServer.h"
#include "tests/support/TestEnvironment.h"

namespace pushtest {

using Bytes = testsupport::FakePushServer::Bytes;
using testsupport::FakePushServer;

inline const Bytes kKey1 = {0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9,
                            0xaa, 0xab, 0xac, 0xad, 0xae, 0xaf, 0xb0, 0xb1, 0xb2, 0xb3};

class PushSocketTest : public testsupport::AppTest {
 protected:
  FakePushServer server;

  void SetUp() override {
    AppTest::SetUp();
    stopAll();
  }
  void TearDown() override {
    stopAll();
    AppTest::TearDown();
  }
  static void stopAll() {
    VKTLongSocketService::sharedInstance()->stopService();
    VKTShortSocketService::sharedInstance()->stopService();
    VKTShortSocketService::sharedInstance()->callBackFinished = nullptr;
  }

  std::shared_ptr<VKTLongSocketService> longService() { return VKTLongSocketService::sharedInstance(); }

  // Runs the main queue until `done` holds, up to `seconds` of real time: the server's side of
  // the traffic posts nothing to the queue.
  bool waitFor(const std::function<bool()>& done, double seconds = 5.0) { return runInSlicesUntil(done, seconds); }
  // Lets in-flight socket traffic land, for checks that something did not happen.
  void settle() { waitFor([] { return false; }, 0.25); }

  std::size_t logCount(const std::string& prefix) const {
    auto lines = logLines();
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }

  void startLong() {
    settings().setArray("longConnect", {server.address()});
    longService()->startServiceWithHost("127.0.0.1", server.port());
  }
};

}  // namespace pushtest
