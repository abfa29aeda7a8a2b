#include <gtest/gtest.h>

#include "platform/sdk/SocialKit.h"
#include "platform/sdk/StandIns.h"
#include "tests/support/TestEnvironment.h"

namespace {

class SocialKitTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    sdk::resetStandIns();
  }
  void TearDown() override {
    sdk::resetStandIns();
    AppTest::TearDown();
  }
};

TEST_F(SocialKitTest, RegistrationConnectsAndConfiguresEachActivePlatform) {
  std::vector<int> asked;
  sdk::SocialKit::registerApp(
      "appkey", {sdk::platform::qq, sdk::platform::sinaWeibo, sdk::platform::weChat},
      [&](int p) {
        // The connect callback records the platform as it is and the configure callback records it
        // negated, so one list shows both passes and their order.
        asked.push_back(p);
        return p == sdk::platform::qq ? sdk::PlatformSdk::qq : sdk::PlatformSdk::none;
      },
      [&](int p, sdk::PlatformConfig& config) {
        asked.push_back(-p);
        if (p == sdk::platform::sinaWeibo) config.setupSinaWeibo("k", "s", "http://r", "both");
      });

  // The expected order traces the two passes. Connect runs for qq (998), sinaWeibo (1) and weChat
  // (997) in the listed order, then configure runs in the same order as -998, -1 and -997.
  EXPECT_EQ(asked, (std::vector<int>{998, 1, 997, -998, -1, -997}));
  auto registration = sdk::SocialKit::registration();
  ASSERT_TRUE(registration.has_value());
  EXPECT_EQ(registration->appKey, "appkey");
  EXPECT_EQ(registration->connected.at(998), sdk::PlatformSdk::qq);
  EXPECT_EQ(registration->connected.at(997), sdk::PlatformSdk::none);
  EXPECT_EQ(registration->configs.at(1), (std::map<std::string, std::string>{
                                             {"appKey", "k"}, {"appSecret", "s"}, {"redirectUri", "http://r"},
                                             {"authType", "both"}}));
  // A platform whose configure callback set nothing still gets an entry, just an empty map.
  EXPECT_TRUE(registration->configs.at(998).empty());
}

TEST_F(SocialKitTest, ShareSheetReportsTheStatesATestPlays) {
  sdk::ShareParams params;
  params.images = {{"ico_share", ""}};
  std::vector<std::pair<sdk::SocialState, int>> states;
  auto sheet = sdk::SocialKit::showShareActionSheet(
      {22, 23, 24, 6}, params, [&](sdk::SocialState s, int platform, const std::string&) { states.push_back({s, platform}); });
  // sinaWeibo (1) is added after the sheet was shown, yet the recorded sheet lists it, so
  // shownSheets exposes the very sheet the caller holds.
  sheet->directSharePlatforms.push_back(sdk::platform::sinaWeibo);

  auto shown = sdk::SocialKit::shownSheets();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->items, (std::vector<int>{22, 23, 24, 6}));
  EXPECT_EQ(shown[0]->directSharePlatforms, std::vector<int>{1});

  // report plays the share service: each call reaches the handler at once and in call order, with
  // no queue run needed.
  sheet->report(sdk::SocialState::begin, 23);
  sheet->report(sdk::SocialState::cancel, 23);
  EXPECT_EQ(states, (std::vector<std::pair<sdk::SocialState, int>>{{sdk::SocialState::begin, 23},
                                                                    {sdk::SocialState::cancel, 23}}));
}

TEST_F(SocialKitTest, UserQueryIsAnsweredOnTheMainQueueAndAuthorises) {
  sdk::SocialKit::setAuthorized(sdk::platform::qq, true);
  // cancelAuthorize clears the flag and also records the platform, so the test can see which
  // authorisations were dropped.
  sdk::SocialKit::cancelAuthorize(sdk::platform::qq);
  EXPECT_FALSE(sdk::SocialKit::hasAuthorized(sdk::platform::qq));
  EXPECT_EQ(sdk::SocialKit::cancelledAuthorizations(), std::vector<int>{998});

  std::vector<std::string> answers;
  auto handler = [&](sdk::SocialState s, const sdk::SocialUser& user, const std::string& error) {
    answers.push_back(std::to_string(static_cast<int>(s)) + ":" + user.uid + ":" + error);
  };
  sdk::SocialKit::getUserInfo(sdk::platform::qq, handler);
  sdk::SocialKit::getUserInfo(sdk::platform::sinaWeibo, handler);
  // Queries wait in request order, and each answerUserQuery takes the oldest one.
  EXPECT_EQ(sdk::SocialKit::pendingUserQueries(), (std::vector<int>{998, 1}));

  sdk::SocialUser user;
  user.uid = "u1";
  EXPECT_TRUE(sdk::SocialKit::answerUserQuery(sdk::SocialState::success, user));
  EXPECT_TRUE(sdk::SocialKit::answerUserQuery(sdk::SocialState::cancel, {}, "cancelled"));
  // Both queries are already taken, so a third answer has nothing to go to and returns false.
  EXPECT_FALSE(sdk::SocialKit::answerUserQuery(sdk::SocialState::success));
  // Answers are posted to the main queue, so the handler hears nothing until the queue runs.
  EXPECT_TRUE(answers.empty());
  queue().runUntilIdle();
  // The state prints as its number, success as 1 and cancel as 3; the cancelled answer carries an
  // empty uid.
  EXPECT_EQ(answers, (std::vector<std::string>{"1:u1:", "3::cancelled"}));
  // The successful answer for qq authorises it; the cancelled one for sinaWeibo leaves it
  // unauthorised.
  EXPECT_TRUE(sdk::SocialKit::hasAuthorized(sdk::platform::qq));
  EXPECT_FALSE(sdk::SocialKit::hasAuthorized(sdk::platform::sinaWeibo));
}

}  // namespace
