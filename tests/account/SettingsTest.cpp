// The settings screen: binding rows, social binding and unbinding, the cache, log-out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "account/BindPhoneViewController.h"
#include "account/ChangePasspViewController.h"
#include "account/FeedbackViewController.h"
#include "account/SetViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/net/CookieStore.h"
#include "platform/sdk/WeChatApi.h"
#include "tests/account/ProfileFixture.h"

namespace {

using accounttest::FakeAnswer;

// Shared state outlives a single test, so SetUp resets the WeChat install flag, the disk image
// cache and every cookie, and TearDown resets the flag and cookies again.
class SettingsTest : public accounttest::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    sdk::WeChatApi::reset();
    media::ImageCache::shared().clearDisk();
    net::CookieStore::shared().deleteAll();
  }
  void TearDown() override {
    sdk::WeChatApi::reset();
    net::CookieStore::shared().deleteAll();
    ProfileTest::TearDown();
  }
  // The settings screen pushed over a plain page, its first record loaded.
  std::shared_ptr<SetViewController> openSettings() {
    // Answers from an earlier screen are let in first, so the answered() count taken next moves
    // only for the record load this push triggers.
    letAnswersIn();  // an earlier screen's loads are over
    showWindow();
    const auto before = answered();
    auto screen = push(std::make_shared<SetViewController>());
    waitForAnswerAfter(before);
    return screen;
  }
  // Taps a row of section 0, then settles, so whatever the tap pushes or shows is in place before
  // the next check.
  void tapRow(SetViewController& screen, long row) {
    ASSERT_TRUE(ui_.selectRow(screen.tableView, 0, row));
    settle();
  }
  // Returns the row's second text, or empty when the row does not show exactly two texts; the
  // header row shows only one.
  std::string rightText(SetViewController& screen, long row) {
    const auto all = texts(*screen.tableView, row);
    return all.size() == 2 ? all[1] : "";
  }
  // Keeps the server's recorded requests whose path matches exactly, in the order they were
  // received.
  std::vector<testsupport::RecordedRequest> requestsTo(const std::string& path) const {
    std::vector<testsupport::RecordedRequest> out;
    for (const auto& r : server_.requests()) {
      if (r.path == path) out.push_back(r);
    }
    return out;
  }
};

TEST_F(SettingsTest, RowsAndTapsFollowTheRecord) {
  struct Case {
    const char* name;
    FakeAnswer answer;
    // phoneBound also fixes what taps on row 1 (phone) and row 6 (password change) must do.
    std::vector<std::string> right;  // rows 1 to 4
    bool phoneBound;
  };
  const Case cases[] = {
      {"phone and QQ", FakeAnswer(200, {}, userJson("a", "", "13800138000", "qq1")),
       {"13800138000", "已绑定", "未绑定", "未绑定"}, true},
      {"WeChat and Weibo", FakeAnswer(200, {}, userJson("a", "", "", "", "wx1", "wb1")),
       {"未绑定", "未绑定", "已绑定", "已绑定"}, false},
      {"no record", FakeAnswer(500, {{"Message", "服务器错误"}}, ""), {"未绑定", "未绑定", "未绑定", "未绑定"}, false},
  };
  // The record answer is set before each open, so every case builds its screen from that case's
  // record.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.answer("GET", "/v1/user/info", c.answer);
    auto screen = openSettings();
    EXPECT_EQ(texts(*screen->tableView, 0), std::vector<std::string>{"账号绑定"});
    for (long row = 1; row <= 4; ++row) EXPECT_EQ(rightText(*screen, row), c.right[row - 1]) << row;

    // Row 1 only toasts when a phone is bound; otherwise it pushes the bind-phone screen.
    tapRow(*screen, 1);
    if (c.phoneBound) {
      EXPECT_EQ(toasts().back(), "已绑定手机号!");
      EXPECT_EQ(nav_->topViewController(), screen);
    } else {
      EXPECT_NE(std::dynamic_pointer_cast<BindPhoneViewController>(nav_->topViewController()), nullptr);
      nav_->popViewControllerAnimated(false);
      letAnswersIn();  // coming back loads the record again; its answer may toast
    }
    // Row 6 opens password change only with a bound phone, and hands that phone number to it.
    tapRow(*screen, 6);
    if (c.phoneBound) {
      auto change = std::dynamic_pointer_cast<ChangePasspViewController>(nav_->topViewController());
      ASSERT_NE(change, nullptr);
      EXPECT_EQ(change->phoneNum, "13800138000");
      nav_->popViewControllerAnimated(false);
      settle();
    } else {
      EXPECT_EQ(toasts().back(), "您还未绑定手机");
      EXPECT_EQ(nav_->topViewController(), screen);
    }
    // Row 8 opens feedback whatever the record holds.
    tapRow(*screen, 8);
    EXPECT_NE(std::dynamic_pointer_cast<FeedbackViewController>(nav_->topViewController()), nullptr);
  }
}

TEST_F(SettingsTest, BindingSendsThePlatformsIdentity) {
  struct Case {
    long row;
    int kit;
    sdk::SocialUser user;
    const char* body;
  };
  // The WeChat user carries a unionid extra, and the expected body sends it rather than the
  // openid; QQ and Weibo send their uid.
  sdk::SocialUser qq{"qq-uid", "n", "", {}};
  sdk::SocialUser weChat{"wx-openid", "n", "", {{"unionid", "wx-union"}}};
  sdk::SocialUser weibo{"wb-uid", "n", "", {}};
  // The platform number in each body (3, 2, 4) is a separate value from the kit id used to drive
  // the tap.
  const Case cases[] = {{2, sdk::platform::qq, qq, "platform=3&identity=qq-uid&password="},
                        {3, sdk::platform::weChat, weChat, "platform=2&identity=wx-union&password="},
                        {4, sdk::platform::sinaWeibo, weibo, "platform=4&identity=wb-uid&password="}};
  // Without this, row 3 stops at the not-installed notice and asks for no user.
  sdk::WeChatApi::setInstalled(true);
  server_.answer("POST", "/v1/user/oauthBind", FakeAnswer(200, {}, "{}"));
  answerUser(userJson("a", "", "13800138000"));
  auto screen = openSettings();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // The kit is marked as already authorized, so the tap is expected to cancel that authorization
    // before it asks for the user.
    sdk::SocialKit::setAuthorized(c.kit, true);
    tapRow(*screen, c.row);
    EXPECT_EQ(sdk::SocialKit::cancelledAuthorizations().back(), c.kit);
    ASSERT_EQ(sdk::SocialKit::pendingUserQueries(), std::vector<int>{c.kit});
    // A successful bind reloads the record once, so waiting for one more record request shows the
    // answer was handled.
    const auto loads = sentTo("/v1/user/info");
    ASSERT_TRUE(sdk::SocialKit::answerUserQuery(sdk::SocialState::success, c.user));
    waitUntil([&] { return sentTo("/v1/user/info") == loads + 1; });
    letAnswersIn();
    EXPECT_EQ(requestsTo("/v1/user/oauthBind").back().body, c.body);
    EXPECT_EQ(toasts().back(), "绑定成功");
  }
}

TEST_F(SettingsTest, BindingWithoutIdentityOrWeChatSendsNothing) {
  answerUser(userJson("a", "", "13800138000"));
  auto screen = openSettings();
  // WeChat missing: only the notice.
  tapRow(*screen, 3);
  EXPECT_EQ(toasts().back(), "您未安装微信");
  EXPECT_TRUE(sdk::SocialKit::pendingUserQueries().empty());

  sdk::WeChatApi::setInstalled(true);
  struct Case {
    long row;
    sdk::SocialState state;
    sdk::SocialUser user;
  };
  // Each case must send nothing: an empty uid on QQ or Weibo, WeChat without a unionid or with an
  // empty one, and a cancel or failure even when a uid is present.
  const Case cases[] = {{2, sdk::SocialState::success, {"", "n", "", {}}},
                        {3, sdk::SocialState::success, {"openid", "n", "", {}}},
                        {3, sdk::SocialState::success, {"openid", "n", "", {{"unionid", ""}}}},
                        {4, sdk::SocialState::success, {"", "n", "", {}}},
                        {2, sdk::SocialState::cancel, {"qq-uid", "n", "", {}}},
                        {4, sdk::SocialState::fail, {"wb-uid", "n", "", {}}}};
  for (const auto& c : cases) {
    tapRow(*screen, c.row);
    // "refused" is the error text that goes with each answer.
    ASSERT_TRUE(sdk::SocialKit::answerUserQuery(c.state, c.user, "refused"));
    // Runs the queue dry, so any bind request a case would send is already out before the final
    // check.
    queue().runUntilIdle();
  }
  letAnswersIn();
  EXPECT_TRUE(requestsTo("/v1/user/oauthBind").empty());
}

TEST_F(SettingsTest, APlatformsErrorIsLoggedMasked) {
  answerUser(userJson("a", "", "13800138000"));
  auto screen = openSettings();
  tapRow(*screen, 2);
  // Lines are counted before the answer, so only lines written after it are checked.
  const std::size_t before = logLines().size();
  ASSERT_TRUE(sdk::SocialKit::answerUserQuery(sdk::SocialState::fail, {}, "denied: access_token=SECRETvalue1"));
  queue().runUntilIdle();
  const auto all = logLines();
  std::vector<std::string> errors;
  for (std::size_t i = before; i < all.size(); ++i) {
    EXPECT_EQ(all[i].find("SECRETvalue1"), std::string::npos) << all[i];
    // Only lines that begin with "denied" count as the platform's error. The expected line keeps
    // the first two characters after access_token= and replaces the rest with ***.
    if (all[i].rfind("denied", 0) == 0) errors.push_back(all[i]);
  }
  EXPECT_EQ(errors, std::vector<std::string>{"denied: access_token=SE***"});
}

TEST_F(SettingsTest, UnbindingAsksFirstAndKeepsTheLastIdentity) {
  // With WeChat as the only binding, tapping it toasts and shows no confirmation sheet.
  answerUser(userJson("a", "", "", "", "wx1"));
  auto screen = openSettings();
  tapRow(*screen, 3);
  EXPECT_EQ(toasts().back(), "您这是唯一绑定账号,不能解绑哦");
  EXPECT_FALSE(ui_.shownAlert());

  // With a phone and QQ bound, QQ can be unbound; the record is loaded again by calling
  // loadUserData directly.
  answerUser(userJson("a", "", "13800138000", "qq1"));
  screen->loadUserData();
  letAnswersIn();
  tapRow(*screen, 2);
  auto sheet = ui_.shownAlert();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title, "解绑后就不能使用该账号登录此账户,确定要解除绑定吗?");
  EXPECT_EQ(sheet->buttons, (std::vector<std::string>{"确认", "取消"}));
  // Cancelling the sheet must send no unbind request.
  ASSERT_TRUE(ui_.tapAlertButton("取消"));
  settle();
  letAnswersIn();
  EXPECT_TRUE(requestsTo("/v1/user/removeOauthBind").empty());

  server_.answer("POST", "/v1/user/removeOauthBind", FakeAnswer(200, {}, "{}"));
  // The record answered after the unbind no longer has QQ, so row 2 turning to unbound shows the
  // reload happened.
  answerUser(userJson("a", "", "13800138000"));
  tapRow(*screen, 2);
  // Counted before confirming, because a successful unbind must cancel the QQ authorization
  // exactly once.
  const auto cancelled = sdk::SocialKit::cancelledAuthorizations().size();
  ASSERT_TRUE(ui_.tapAlertButton("确认"));
  settle();
  waitUntil([&] { return rightText(*screen, 2) == "未绑定"; });
  ASSERT_EQ(requestsTo("/v1/user/removeOauthBind").size(), 1u);
  EXPECT_EQ(requestsTo("/v1/user/removeOauthBind")[0].body, "platform=3");
  EXPECT_EQ(toasts().back(), "解绑成功");
  ASSERT_EQ(sdk::SocialKit::cancelledAuthorizations().size(), cancelled + 1);
  EXPECT_EQ(sdk::SocialKit::cancelledAuthorizations().back(), sdk::platform::qq);
}

TEST_F(SettingsTest, CacheLabelFromTheCacheFiles) {
  // Sizes below 1025 KB show whole kilobytes rounded down (1023 gives 0K, 1049599 gives 1024K).
  // From 1049600 bytes they show whole megabytes rounded down (1572864 gives 1M, 10485759 gives
  // 9M).
  const std::pair<std::uintmax_t, const char*> cases[] = {
      {0, "0K"},          {1023, "0K"},       {1048576, "1024K"}, {1049599, "1024K"},
      {1049600, "1M"},    {1572864, "1M"},    {10485759, "9M"}};
  answerUser(userJson("a", "", "13800138000"));
  auto screen = openSettings();
  // One file in the disk cache directory, resized for each case; reloadData makes the table read
  // the label again.
  const auto file = media::ImageCache::diskDirectory() / "sized";
  // Creates the file with one byte, so resize_file has something to resize.
  std::ofstream(file).put('x');
  for (const auto& [bytes, text] : cases) {
    std::filesystem::resize_file(file, bytes);
    screen->tableView->reloadData();
    settle();
    EXPECT_EQ(rightText(*screen, 9), text) << bytes;
  }
}

TEST_F(SettingsTest, ClearingEmptiesBothCachesAndEveryCookie) {
  answerUser(userJson("a", "", "13800138000"));
  auto& cache = media::ImageCache::shared();
  auto picture = std::make_shared<media::Bitmap>(ui::Size{1, 1}, 1, 1, media::Bitmap::PixelFormat::grey,
                                                 std::vector<std::uint8_t>{0});
  // The 4096 bytes stored on disk give the 4K label checked below; the picture also sits in
  // memory.
  cache.store("http://img.test/a.png", picture, std::string(4096, 'x'));
  auto& cookies = net::CookieStore::shared();
  // Two cookies on different hosts, so clearing is checked against every cookie rather than only
  // Token.
  cookies.setCookie(*net::Cookie::forUrl("Token", "t1", "https://h5.pelorin.test/"));
  cookies.setCookie(*net::Cookie::forUrl("other", "v", "https://shop.pelorin.test/"));
  auto screen = openSettings();
  EXPECT_EQ(rightText(*screen, 9), "4K");

  tapRow(*screen, 9);
  auto alert = ui_.shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title, "是否确认清除缓存");
  ASSERT_TRUE(ui_.tapAlertButton("取消"));
  settle();
  // After a cancel, the disk bytes and both cookies are still there.
  EXPECT_EQ(cache.diskSize(), 4096);
  EXPECT_EQ(cookies.all().size(), 2u);

  tapRow(*screen, 9);
  ASSERT_TRUE(ui_.tapAlertButton("确定"));
  settle();
  EXPECT_EQ(cache.diskSize(), 0);
  // The in-memory copy must go as well as the disk bytes.
  EXPECT_EQ(cache.memoryImage("http://img.test/a.png"), nullptr);
  EXPECT_TRUE(cookies.all().empty());
  EXPECT_EQ(toasts().back(), "清除缓存成功");
  EXPECT_EQ(rightText(*screen, 9), "0K");
}

TEST_F(SettingsTest, LogOutEmptiesOnlyTheUserAndPops) {
  answerUser(userJson("a", "", "13800138000"));
  settings().setString(keys::kUserId, "57");
  settings().setString(keys::kUserName, "a");
  // The token is set so the end of the test can check that log-out leaves it.
  settings().setString(keys::kToken, "tok");
  // reloads counts kReloadShopData posts; the failed log-out must post none and the successful one
  // exactly one.
  int reloads = 0;
  auto observer = std::make_shared<int>(0);
  base::NotificationCenter::defaultCenter().addObserver(observer, notes::kReloadShopData,
                                                        [&](const base::Notification&) { ++reloads; });
  auto screen = openSettings();

  ASSERT_TRUE(ui_.tapButton("退出登录"));
  auto alert = ui_.shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title, "是否退出登录");
  // This sheet lists cancel first, while the unbind sheet lists confirm first.
  EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确认"}));
  ASSERT_TRUE(ui_.tapAlertButton("取消"));
  letAnswersIn();
  EXPECT_TRUE(requestsTo("/v1/user/logout").empty());

  // A failed log-out leaves the shopper logged in here.
  server_.answer("GET", "/v1/user/logout", FakeAnswer(500, {{"Message", "服务器错误"}}, ""));
  ASSERT_TRUE(ui_.tapButton("退出登录"));
  ASSERT_TRUE(ui_.tapAlertButton("确认"));
  // The failed answer is let in before the checks, so they see the state after it was handled.
  waitUntil([&] { return sentTo("/v1/user/logout") == 1; });
  letAnswersIn();
  EXPECT_EQ(nav_->topViewController(), screen);
  EXPECT_EQ(settings().string(keys::kUserId), "57");

  server_.answer("GET", "/v1/user/logout", FakeAnswer(200, {}, "{}"));
  ASSERT_TRUE(ui_.tapButton("退出登录"));
  ASSERT_TRUE(ui_.tapAlertButton("确认"));
  // A successful log-out pops back to root, and it empties the user id and name.
  waitUntil([&] { return nav_->topViewController() == root_; });
  EXPECT_EQ(settings().string(keys::kUserId), "");
  EXPECT_EQ(settings().string(keys::kUserName), "");
  EXPECT_EQ(settings().string(keys::kToken), "tok");
  EXPECT_EQ(reloads, 1);
}

TEST_F(SettingsTest, ALogOutLetInLateClosesOnlyTheSettingsScreen) {
  // The log-out's answer lands while a swipe back runs or after the screen has gone: the
  // settings screen closes (a swipe let go early puts it back first) and the screen beneath
  // it always stays.
  enum class Meanwhile { SwipeLetGoEarly, SwipedAway, WentBackEarlier };
  // Three orderings of the swipe and the log-out answer; each expects the same final stack.
  for (const auto meanwhile : {Meanwhile::SwipeLetGoEarly, Meanwhile::SwipedAway, Meanwhile::WentBackEarlier}) {
    SCOPED_TRACE(static_cast<int>(meanwhile));
    answerUser(userJson("a", "", "13800138000"));
    settings().setString(keys::kUserId, "57");
    letAnswersIn();
    showWindow();
    nav_->setSwipeBackEnabled(true);
    auto beneath = push(std::make_shared<ui::ViewController>());
    const auto loaded = answered();
    auto screen = push(std::make_shared<SetViewController>());
    waitForAnswerAfter(loaded);
    // Held so the log-out answer lands only after the swipe has been made.
    server_.answerInTurn("GET", "/v1/user/logout", {FakeAnswer::held({200, {}, "{}"})});
    ASSERT_TRUE(ui_.tapButton("退出登录"));
    ASSERT_TRUE(ui_.tapAlertButton("确认"));
    ASSERT_TRUE(runUntilHeld());

    ASSERT_TRUE(meanwhile == Meanwhile::SwipeLetGoEarly ? ui_.swipeBackReleasedEarly() : ui_.swipeBack());
    // Only this case lets the swipe finish before the answer; the other two release the answer
    // while the swipe still runs.
    if (meanwhile == Meanwhile::WentBackEarlier) settle();
    releaseAndWait("GET", "/v1/user/logout");
    EXPECT_EQ(nav_->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{root_, beneath}));
    EXPECT_EQ(screen->parentViewController(), nullptr);
    EXPECT_EQ(settings().string(keys::kUserId), "");
  }
}

TEST_F(SettingsTest, TitleBarFollowsTheTable) {
  answerUser(userJson("a"));
  auto screen = openSettings();
  // An offset of -34 (30 past -64) moves the bar to -30, and an offset of -100 leaves it at 0.
  // Together these pin the bar to minus (offset plus 64), held at no more than 0.
  screen->tableView->setContentOffset(ui::Point{0, -64 + 30});
  EXPECT_EQ(screen->navBackView->frame().y(), -30);
  screen->tableView->setContentOffset(ui::Point{0, -100});
  EXPECT_EQ(screen->navBackView->frame().y(), 0);
}

}  // namespace
