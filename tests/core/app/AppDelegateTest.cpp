#include "core/app/AppDelegate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/app/AppConfig.h"
#include "core/app/ServerUrls.h"
#include "platform/base/AppInfo.h"
#include "platform/base/NotificationCenter.h"
#include "platform/media/ImageCache.h"
#include "platform/net/CookieStore.h"
#include "platform/net/Url.h"
#include "platform/sdk/SocialKit.h"
#include "platform/sdk/StandIns.h"
#include "platform/ui/LaunchAnimation.h"
#include "tests/core/app/ShellFixture.h"

namespace {

using nlohmann::json;
using testsupport::FakeAnswer;

class AppDelegateTest : public testsupport::ShellTest {
 protected:
  // Notifications of that name posted from now on: (object, posted on the main thread).
  std::shared_ptr<std::vector<std::pair<std::string, bool>>> observe(const std::string& name) {
    // Each pair holds the notification's object and whether the handler ran on the main thread.
    auto seen = std::make_shared<std::vector<std::pair<std::string, bool>>>();
    observer_ = std::make_shared<int>(0);
    base::NotificationCenter::defaultCenter().addObserver(observer_, name, [seen](const base::Notification& n) {
      seen->push_back({n.object, base::MainQueue::shared().isMainThread()});
    });
    return seen;
  }
  // Kept as a field so the registered observer lives as long as the fixture.
  std::shared_ptr<int> observer_;
};

TEST_F(AppDelegateTest, StartsUpInOrder) {
  std::vector<std::string> steps;
  base::AppInfo::setPauseHandler([&](double seconds) {
    // substr(0, 3) turns the to_string text 2.000000 into 2.0.
    steps.push_back("pause " + std::to_string(seconds).substr(0, 3));
    // The pause comes before the settings are seeded and before any window is key.
    EXPECT_FALSE(settings().contains(keys::kWebUrl)) << "seeded before the pause";
    EXPECT_FALSE(ui::Application::shared().keyWindow());
  });
  AppServices::shared().checkAndFetchPushToken = [&] {
    steps.push_back("push check");
    EXPECT_TRUE(ui::Application::shared().keyWindow());
    EXPECT_TRUE(ui::Application::shared().requestedNotificationSettings());
  };
  launch();
  // The pause must run before the push check, and each must run exactly once.
  EXPECT_EQ(steps, (std::vector<std::string>{"pause 2.0", "push check"}));

  // Swipe back on every navigation controller made from start-up on.
  EXPECT_TRUE(outer()->isSwipeBackEnabled());
  EXPECT_TRUE(tab(0)->isSwipeBackEnabled());
  // The SDKs, with the registration values from the configuration.
  const AppConfig& config = AppConfig::shared();
  // Registration is checked against the loaded configuration, not against fixed values.
  ASSERT_TRUE(sdk::WeChatApi::registration());
  EXPECT_EQ(sdk::WeChatApi::registration()->appId, config.weChatPayAppId);
  EXPECT_EQ(sdk::WeChatApi::registration()->description, "quoril");
  auto social = sdk::SocialKit::registration();
  ASSERT_TRUE(social);
  EXPECT_EQ(social->appKey, config.socialAppKey);
  // The platform ids are listed in order: 998 (QQ), 1 (Weibo), 997 (WeChat).
  EXPECT_EQ(social->platforms, (std::vector<int>{998, 1, 997}));
  EXPECT_EQ(social->connected.at(1), sdk::PlatformSdk::sinaWeibo);
  EXPECT_EQ(social->connected.at(998), sdk::PlatformSdk::qq);
  EXPECT_EQ(social->connected.at(997), sdk::PlatformSdk::weChat);
  EXPECT_EQ(social->configs.at(1).at("authType"), "both");
  EXPECT_EQ(social->configs.at(998).at("authType"), "sso");
  EXPECT_EQ(social->configs.at(998).at("appId"), config.qqAppId);
  EXPECT_EQ(social->configs.at(997).at("appSecret"), config.weChatAppSecret);

  // The window: white, key, an outer navigation controller with a hidden bar over the root.
  auto window = delegate_->window;
  EXPECT_EQ(window, ui::Application::shared().keyWindow());
  EXPECT_FALSE(window->isHidden());
  EXPECT_EQ(window->backgroundColor(), ui::Color::white());
  ASSERT_TRUE(outer());
  EXPECT_TRUE(outer()->isNavigationBarHidden());
  ASSERT_TRUE(root());
  EXPECT_EQ(tab(2)->viewControllers().front()->className(), "VKTMyViewController");
  EXPECT_EQ(ui::Application::shared().requestedNotificationSettings()->types, 7u);

  // The launch image covers the window, then fades away and the status bar shows.
  auto launchImage = std::dynamic_pointer_cast<ui::ImageView>(window->subviews().back());
  ASSERT_TRUE(launchImage);
  EXPECT_EQ(launchImage->image()->name(), "LaunchImage-375x667");
  EXPECT_EQ(launchImage->frame(), window->bounds());
  // Hidden here so the check below proves the fade shows the status bar again.
  ui::Application::shared().setStatusBarHidden(true);
  // After the fade delay and duration the launch image has left the window.
  queue().advance(ui::kLaunchFadeDelay + ui::kLaunchFadeDuration);
  EXPECT_FALSE(launchImage->superview());
  EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
  EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::Default);
}

TEST_F(AppDelegateTest, SeedingTable) {
  struct Case {
    const char* name;
    json before;   // settings before the start; null values are absent keys
    bool cookie;   // a stored cookie before the start
    json after;    // expected afterwards; null means absent
    bool cookieAfter;
  };
  // The production URLs are what a fresh install gets. A development set seeded earlier is kept.
  const ServerUrls prod = ServerUrls::production();
  const ServerUrls dev = ServerUrls::development("f1");
  // Both marker keys must be present for start-up to leave the login alone.
  const json markers = {{"removeUserId", "hadreMoved"}, {"isUpload", "0"}};
  auto with = [](json a, const json& b) {
    a.update(b);
    return a;
  };
  const json devUrls = {{"VKT_WEB_WRL", dev.webUrl}, {"VKT_JINYUAN_WEB_WRL", dev.jinyuanWebUrl},
                        {"VKT_BASEURL", dev.baseUrl}, {"VKT_TUISONGURL", dev.pushUrl}};
  const json prodUrls = {{"VKT_WEB_WRL", prod.webUrl}, {"VKT_JINYUAN_WEB_WRL", prod.jinyuanWebUrl},
                         {"VKT_BASEURL", prod.baseUrl}, {"VKT_TUISONGURL", prod.pushUrl}};
  const Case cases[] = {
      {"fresh install", json::object(), true,
       with(prodUrls, {{"Token", ""}, {"user_id", nullptr}, {"removeUserId", "hadreMoved"}, {"isUpload", "0"}}), false},
      {"other environment, logged in", with(with(devUrls, markers), {{"Token", "abc"}, {"user_id", "12"}}), true,
       with(devUrls, {{"Token", "abc"}, {"user_id", "12"}}), true},
      {"empty token stays empty, nobody logged out", with(markers, {{"Token", ""}, {"user_id", "12"}}), false,
       {{"Token", ""}, {"user_id", "12"}}, false},
      {"absent token becomes empty", markers, false, {{"Token", ""}}, false},
      {"new version over an old one logs out", {{"isUpload", "0"}, {"Token", "abc"}, {"user_id", "12"}}, true,
       {{"Token", ""}, {"user_id", nullptr}, {"removeUserId", "hadreMoved"}}, false},
      {"no upload marker empties the token only",
       {{"removeUserId", "hadreMoved"}, {"Token", "abc"}, {"user_id", "12"}}, true,
       {{"Token", ""}, {"user_id", "12"}, {"isUpload", "0"}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from empty settings and an empty cookie store.
    settings().removeDomain();
    net::CookieStore::shared().deleteAll();
    // Every value in before is a string, so get<std::string> cannot throw here.
    for (const auto& [key, value] : c.before.items()) settings().setString(key, value.get<std::string>());
    if (c.cookie) {
      net::Cookie token;
      // One stored cookie; it survives only in cases that do not log the user out.
      token.name = "Token", token.value = "abc", token.domain = "m.pelorin.com";
      net::CookieStore::shared().setCookie(token);
    }

    // A fresh delegate per case, with no launch, so only the seeding runs.
    AppDelegate().saveWithUserDefults();

    // A null expected value means the key must be gone, not set to an empty string.
    for (const auto& [key, value] : c.after.items()) {
      if (value.is_null()) {
        EXPECT_FALSE(settings().contains(key)) << key;
      } else {
        EXPECT_EQ(settings().string(key), value.get<std::string>()) << key;
      }
    }
    // The cookie store ends empty exactly when the case logged the user out.
    EXPECT_EQ(net::CookieStore::shared().all().empty(), !c.cookieAfter);
  }
  net::CookieStore::shared().deleteAll();
}

TEST_F(AppDelegateTest, IncomingUrlRouting) {
  using Entry = sdk::AlipayService::Entry;
  enum Form { withSource, withOptions, oldest };
  struct Case {
    const char* name;
    Form form;
    std::string url, source;
    json extra;  // annotation, or the options
    std::vector<Entry> alipay;
    bool toWeChat;
    bool result;  // WeChat answers false, so a WeChat route returns false
  };
  // ResultStatus 9000 in the query is passed through to the URL handlers.
  const std::string safepay = "quoril://safepay/?ResultStatus=9000";
  const std::string platformapi = "quoril://platformapi/startapp?x=1";
  const Case cases[] = {
      {"safepay from WeChat", withSource, safepay, "com.tencent.xin", nullptr, {Entry::paymentResult, Entry::authV2Result},
       true, false},
      {"platformapi from Alipay", withSource, platformapi, "com.alipay.iphoneclient", nullptr, {Entry::authResult}, false,
       true},
      {"annotation names WeChat", withSource, "wxabc://pay/?ret=0", "com.other", "com.tencent.xin", {}, true, false},
      {"anything else", withSource, "other://x", "com.other", nullptr, {}, false, true},
      {"options: source WeChat", withOptions, "wxabc://pay/", "",
       {{ui::kOpenURLOptionsSourceApplicationKey, "com.tencent.xin"}}, {}, true, false},
      {"options: annotation is not read", withOptions, safepay, "",
       {{ui::kOpenURLOptionsSourceApplicationKey, "com.other"}, {ui::kOpenURLOptionsAnnotationKey, "com.tencent.xin"}},
       {Entry::paymentResult, Entry::authV2Result}, false, true},
      {"oldest form always asks WeChat", oldest, "other://x", "", nullptr, {}, true, false},
  };
  launch();
  auto& app = ui::Application::shared();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears calls recorded in the previous case, and WeChat is scripted to answer false. A result
    // of false therefore shows the URL reached WeChat.
    sdk::resetStandIns();
    sdk::WeChatApi::scriptOpenURL(false);
    bool result = false;
    switch (c.form) {
      // The source-application form reads the annotation too. The options form reads only the
      // source key, and the oldest form has no source at all.
      case withSource: result = app.deliverOpenURL(c.url, c.source, c.extra); break;
      case withOptions: result = app.deliverOpenURLWithOptions(c.url, c.extra); break;
      case oldest: result = app.deliverHandleOpenURL(c.url); break;
    }
    EXPECT_EQ(result, c.result);
    std::vector<Entry> entries;
    for (const auto& call : sdk::AlipayService::defaultService().calls()) entries.push_back(call.entry);
    // The safepay host gives two Alipay entries, paymentResult then authV2Result; the platformapi
    // host gives authResult. A safepay URL from WeChat goes to both services.
    EXPECT_EQ(entries, c.alipay);
    EXPECT_EQ(sdk::WeChatApi::openedURLs().size(), c.toWeChat ? 1u : 0u);
  }
}

TEST_F(AppDelegateTest, AlipayResultBecomesPayResultOnTheMainQueue) {
  using Thread = sdk::AlipayService::CallbackThread;
  struct Case {
    std::optional<std::string> status;
    Thread thread;
    const char* object;
  };
  launch();
  auto seen = observe(notes::kPayResult);
  // 9000 gives ali_success; 6001 or a missing status gives fail. The last case delivers the Alipay
  // callback on another thread.
  for (const Case& c : {Case{"9000", Thread::calling, "ali_success"}, Case{"6001", Thread::calling, "fail"},
                        Case{std::nullopt, Thread::calling, "fail"}, Case{"9000", Thread::other, "ali_success"}}) {
    seen->clear();
    sdk::AlipayResult result;
    if (c.status) result["resultStatus"] = *c.status;
    sdk::AlipayService::defaultService().scriptResult(sdk::AlipayService::Entry::authResult, result, c.thread);
    ui::Application::shared().deliverOpenURL("quoril://platformapi/x", "com.alipay.iphoneclient", nullptr);
    // Drains the main queue so a result posted back from another thread is counted.
    queue().runUntilIdle();
    ASSERT_EQ(seen->size(), 1u);
    // The notification is always posted on the main thread.
    EXPECT_EQ((*seen)[0], std::make_pair(std::string(c.object), true));
  }
}

TEST_F(AppDelegateTest, WeChatPaymentResponses) {
  launch();
  auto seen = observe(notes::kWeixinPayResult);
  sdk::WeChatPayResponse ok, cancelled;
  cancelled.errCode = -2;
  sdk::WeChatAuthResponse login;
  // A pay response with errCode 0 posts 成功 (success), -2 posts 失败 (failure), and a login response
  // posts nothing.
  delegate_->onResp(ok);
  delegate_->onResp(cancelled);
  delegate_->onResp(login);
  ASSERT_EQ(seen->size(), 2u);
  EXPECT_EQ((*seen)[0].first, "成功");
  EXPECT_EQ((*seen)[1].first, "失败");
}

TEST_F(AppDelegateTest, BackgroundSetsTheBadgeAndStopsTheConnectionForegroundReopensIt) {
  std::vector<std::string> calls;
  auto& services = AppServices::shared();
  services.selectUnreadMessageWithUserId = [&](const std::string& user) -> std::int64_t {
    calls.push_back("unread(" + user + ")");
    // An empty user id, meaning nobody is logged in, gives 2 and user 12 gives 5, so the badge
    // shows whose count was asked.
    return user.empty() ? 2 : 5;
  };
  services.stopLongSocketService = [&] { calls.push_back("stop"); };
  services.connectLongSocketService = [&] { calls.push_back("connect"); };
  launch();
  auto& app = ui::Application::shared();

  app.enterBackground();
  EXPECT_EQ(app.applicationIconBadgeNumber(), 2);
  app.enterForeground();
  settings().setString(keys::kUserId, "12");
  app.enterBackground();
  EXPECT_EQ(app.applicationIconBadgeNumber(), 5);
  // Background reads the unread count for the stored user, sets the badge and stops the socket.
  // Foreground only reconnects.
  EXPECT_EQ(calls, (std::vector<std::string>{"unread()", "stop", "connect", "unread(12)", "stop"}));
}

TEST_F(AppDelegateTest, DeviceTokenGoesToThePushServiceOnlyWhileNoneIsStored) {
  std::vector<std::string> sent;
  AppServices::shared().getPushTokenWithDeviceToken = [&](const std::string& token) { sent.push_back(token); };
  launch();
  queue().runUntilIdle();
  auto& app = ui::Application::shared();
  // Launch registers for remote notifications exactly once.
  EXPECT_EQ(app.remoteNotificationRegistrationCount(), 1);
  // The bytes become lowercase hex 001fabff. The first delivery finds no stored token and sends
  // it; once a token is stored, the second delivery sends nothing.
  app.deliverDeviceToken({0x00, 0x1f, 0xab, 0xff});
  settings().setString(keys::kDeviceToken, "001fabff");
  app.deliverDeviceToken({0x00, 0x1f, 0xab, 0xff});
  EXPECT_EQ(sent, (std::vector<std::string>{"001fabff"}));
  // Two hex characters per byte: 32 bytes give 64 characters.
  EXPECT_EQ(AppDelegate::deviceTokenText(std::vector<std::uint8_t>(32, 0xa5)).size(), 64u);
}

TEST_F(AppDelegateTest, ARegistrationErrorIsLoggedMasked) {
  launch();
  queue().runUntilIdle();
  const std::size_t before = logLines().size();
  // The secret after token= keeps its first two characters before ***, and everything from there
  // on, the newline included, is dropped.
  ui::Application::shared().deliverRegistrationError("push service refused: token=SECRETvalue1\nretry");
  const auto all = logLines();
  ASSERT_EQ(all.size(), before + 1);
  // Exactly one line is added, the fixed prefix followed by the masked message.
  EXPECT_EQ(all.back(), "注册推送服务时，发生以下错误： push service refused: token=SE***");
}

TEST_F(AppDelegateTest, Status412PushesTheLoginScreenOnTheSelectedTab) {
  launch();
  // Selects tab 1 so the login screen's target can be told apart from tab 0.
  root()->tabBarFromIndex(0, 1);
  server_.answer("GET", "/v1/user/info", FakeAnswer(412, {{"Message", "请重新登录"}}, ""));
  auto client = std::make_shared<HttpClient>();
  bool failed = false;
  client->setFinishCallbackHandler([](const json*, const std::string&, const std::string&) {});
  client->setErrorCallbackHandler([&](const std::string&, const std::string&) {
    failed = true;
    // The login screen is already on its way in when the caller hears of the failure.
    EXPECT_EQ(tab(1)->topViewController()->className(), "LoginViewController");
  });
  // The server answers 412, and the client pushes the login screen on the selected tab before the
  // error callback runs.
  client->get("user/info", json::object());
  ASSERT_TRUE(queue().runUntil([&] { return failed; }, 5));
  queue().advance(ui::kTransitionDuration);
  // After the transition only tab 1 has grown; tab 0 and the outer stack are untouched.
  EXPECT_EQ(tab(1)->viewControllers().size(), 2u);
  EXPECT_EQ(tab(0)->viewControllers().size(), 1u);
  EXPECT_EQ(outer()->viewControllers().size(), 1u);
}

// Start-up removes the body files a killed app left half written (fresh as they are), then
// prunes what is unused for a week; a cached picture beside them is kept.
TEST_F(AppDelegateTest, StartUpRemovesLeftBodyFilesAndPrunesTheImageCache) {
  const auto dir = media::ImageCache::diskDirectory();
  const auto picture = media::ImageCache::diskPath("https://img.pelorin.test/a.jpg");
  auto leftover = picture;
  // A half-written body file sits beside the picture, with the same name plus a temporary suffix.
  leftover += ".tmp4xQz9b";
  for (const auto& file : {dir / "stale", picture, leftover}) std::ofstream(file).put('x');
  std::filesystem::last_write_time(dir / "stale",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 8));
  launch();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The cleanup is not done when launch() returns, so this waits up to five seconds for both files
  // to go.
  while ((std::filesystem::exists(dir / "stale") || std::filesystem::exists(leftover)) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "stale"));
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_TRUE(std::filesystem::exists(picture));
}

}  // namespace
