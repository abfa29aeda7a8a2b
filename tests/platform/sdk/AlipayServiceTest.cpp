#include <gtest/gtest.h>

#include <thread>

#include "platform/sdk/AlipayService.h"
#include "platform/sdk/StandIns.h"

namespace {

using Entry = sdk::AlipayService::Entry;
using Thread = sdk::AlipayService::CallbackThread;

class AlipayServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { sdk::resetStandIns(); }
  void TearDown() override { sdk::resetStandIns(); }
  sdk::AlipayService& alipay() { return sdk::AlipayService::defaultService(); }
  std::thread::id caller;
};

TEST_F(AlipayServiceTest, EntryPointsCallBackWithTheScriptedResultOnTheScriptedThread) {
  alipay().scriptResult(Entry::paymentResult, sdk::AlipayResult{{"resultStatus", "9000"}}, Thread::other);
  alipay().scriptResult(Entry::authResult, sdk::AlipayResult{{"resultStatus", "6001"}});

  struct Seen {
    std::string status;
    bool onCaller;
  };
  std::vector<Seen> seen;
  auto record = [&](const sdk::AlipayResult& r) {
    seen.push_back({r.count("resultStatus") ? r.at("resultStatus") : "", std::this_thread::get_id() == caller});
  };
  caller = std::this_thread::get_id();

  alipay().processPaymentResult("quoril://safepay/?a", record);
  alipay().processAuthV2Result("quoril://safepay/?a", record);  // not scripted: no callback
  alipay().processAuthResult("quoril://platformapi/b", record);

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].status, "9000");
  EXPECT_FALSE(seen[0].onCaller);
  EXPECT_EQ(seen[1].status, "6001");
  EXPECT_TRUE(seen[1].onCaller);
  EXPECT_EQ(alipay().calls(), (std::vector<sdk::AlipayService::Call>{{Entry::paymentResult, "quoril://safepay/?a"},
                                                                    {Entry::authV2Result, "quoril://safepay/?a"},
                                                                    {Entry::authResult, "quoril://platformapi/b"}}));
}

}  // namespace
