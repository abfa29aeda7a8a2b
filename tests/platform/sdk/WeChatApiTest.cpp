#include <gtest/gtest.h>

#include "platform/sdk/StandIns.h"
#include "platform/sdk/WeChatApi.h"

namespace {

struct RecordingDelegate : sdk::WeChatApiDelegate {
  std::vector<int> payErrors;
  int others = 0;
  void onResp(const sdk::WeChatResponse& response) override {
    // dynamic_cast on a pointer yields null for any other response type, and such responses fall
    // through to the count.
    if (auto pay = dynamic_cast<const sdk::WeChatPayResponse*>(&response)) {
      payErrors.push_back(pay->errCode);
    } else {
      ++others;
    }
  }
};

class WeChatApiTest : public ::testing::Test {
 protected:
  void SetUp() override { sdk::resetStandIns(); }
  void TearDown() override { sdk::resetStandIns(); }
};

TEST_F(WeChatApiTest, OpenedURLDeliversTheScriptedResponseBeforeReturning) {
  auto pay = std::make_shared<sdk::WeChatPayResponse>();
  pay->errCode = -2;
  sdk::WeChatApi::scriptOpenURL(true, pay);
  sdk::WeChatApi::scriptOpenURL(false, std::make_shared<sdk::WeChatAuthResponse>());

  RecordingDelegate delegate;
  EXPECT_TRUE(sdk::WeChatApi::handleOpenURL("wx1://pay/?ret=-2", &delegate));
  // The response is already delivered when handleOpenURL returns; no queue is run.
  EXPECT_EQ(delegate.payErrors, std::vector<int>{-2});
  EXPECT_FALSE(sdk::WeChatApi::handleOpenURL("wx1://oauth", &delegate));
  EXPECT_EQ(delegate.others, 1);
  // Nothing scripted: not WeChat's URL.
  EXPECT_FALSE(sdk::WeChatApi::handleOpenURL("other://x", &delegate));
  // The unscripted URL delivered nothing, so there are still two responses in all.
  EXPECT_EQ(delegate.payErrors.size() + delegate.others, 2u);
  // Every URL is recorded, whether it was handled or not.
  EXPECT_EQ(sdk::WeChatApi::openedURLs(),
            (std::vector<std::string>{"wx1://pay/?ret=-2", "wx1://oauth", "other://x"}));
}

TEST_F(WeChatApiTest, PaymentRequestsReachOnlyAnInstalledApp) {
  sdk::WeChatPayRequest request;
  request.partnerId = "1230000109";
  request.timeStamp = 1700000000;
  // After the reset the app is not installed, so the request is refused and not recorded.
  EXPECT_FALSE(sdk::WeChatApi::sendReq(request));
  EXPECT_TRUE(sdk::WeChatApi::sentPayRequests().empty());

  sdk::WeChatApi::setInstalled(true);
  EXPECT_TRUE(sdk::WeChatApi::isWXAppInstalled());
  EXPECT_TRUE(sdk::WeChatApi::sendReq(request));
  auto sent = sdk::WeChatApi::sentPayRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].partnerId, "1230000109");
  EXPECT_EQ(sent[0].timeStamp, 1700000000u);
  // prepayId was never set, so it stays empty in the recorded request.
  EXPECT_FALSE(sent[0].prepayId.has_value());
}

}  // namespace
