/*
 * Tests a scriptable wallet service reached through one shared default instance, which is why
 * SetUp and TearDown both reset it. A result scripted for an entry is passed to the callback, by
 * default on the calling thread or else on another thread. An entry with no script never calls
 * back. Incoming URLs are recorded in calls() in order, scripted or not, while payOrder records
 * orders separately and adds nothing to calls().
 */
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
  // Set before any entry runs, so record can tell the calling thread from the other one.
  caller = std::this_thread::get_id();

  alipay().processPaymentResult("quoril://safepay/?a", record);
  alipay().processAuthV2Result("quoril://safepay/?a", record);  // not scripted: no callback
  alipay().processAuthResult("quoril://platformapi/b", record);

  // seen is read straight after the calls, so the other-thread callback is expected to have
  // finished before processPaymentResult returned.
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

namespace {

TEST_F(AlipayServiceTest, PaymentsRecordTheirOrdersAndAnswerAsScripted) {
  std::vector<std::string> statuses;
  auto record = [&](const sdk::AlipayResult& r) { statuses.push_back(r.at("resultStatus")); };
  // The script is added only after the first order, so only the second order gets an answer, while
  // both are recorded.
  alipay().payOrder("order-1", "quoril", record);  // not scripted: the wallet never answers
  alipay().scriptResult(Entry::payOrder, sdk::AlipayResult{{"resultStatus", "6001"}}, Thread::other);
  alipay().payOrder("order-2", "quoril", record);

  EXPECT_EQ(statuses, std::vector<std::string>{"6001"});
  EXPECT_EQ(alipay().orders(),
            (std::vector<sdk::AlipayService::Order>{{"order-1", "quoril"}, {"order-2", "quoril"}}));
  EXPECT_TRUE(alipay().calls().empty());  // no URL came in
  // reset() clears the recorded orders as well as the scripts.
  alipay().reset();
  EXPECT_TRUE(alipay().orders().empty());
}

}  // namespace
