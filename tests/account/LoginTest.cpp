/*
 * Tests the login screen against a fake server, a fake social kit and several screen sizes. It
 * checks row heights and the logo by screen height, where the social buttons sit depending on
 * which apps can be opened, the order of the form checks, and the bodies of password and platform
 * logins. It also checks that a success still logs in after back or during a swipe, that a failure
 * keeps the screen, how nicknames are cut, that platform texts are masked in the log, and where
 * the two links lead. The fixture counts reloadShopData posts, and expectLoggedIn bundles every
 * check of a success.
 */
#include <gtest/gtest.h>

#include "account/LoginViewController.h"
#include "account/VerifyViewController.h"
#include "account/registerViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "tests/account/AccountFixture.h"

namespace {

using accounttest::FakeAnswer;

class LoginTest : public accounttest::AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    // `observer_` is the object the observation is registered under, and `reloads_` counts each
    // reloadShopData post.
    observer_ = std::make_shared<int>(0);
    base::NotificationCenter::defaultCenter().addObserver(observer_, "reloadShopData",
                                                          [this](const base::Notification&) { ++reloads_; });
  }
  // Shows the window, then opens the login screen by its registered name and returns it.
  std::shared_ptr<LoginViewController> openLogin() {
    showWindow();
    return open<LoginViewController>("LoginViewController");
  }
  // Types the phone into field 1001 and the password into field 1002.
  void typeLogin(const std::string& phone, const std::string& password) {
    ui_.type(field(1001), phone);
    ui_.type(field(1002), password);
  }
  // Login succeeded with `id`: stored, table made, one reload, the screen gone, one toast.
  void expectLoggedIn(const std::string& id) {
    EXPECT_EQ(settings().string("user_id"), id);
    EXPECT_TRUE(tableExists("t_message_" + id));
    EXPECT_EQ(reloads_, 1);
    // Only the root is left, so the login screen was popped.
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
    EXPECT_EQ(toasts(), std::vector<std::string>{"登录成功"});
  }

  std::shared_ptr<int> observer_;
  int reloads_ = 0;
};

TEST_F(LoginTest, RowHeightsFollowTheScreenHeight) {
  // Each screen height is paired with the expected heights of the seven rows.
  const std::pair<double, std::vector<double>> cases[] = {
      {480, {96, 55, 55, 20, 55, 55, 80}},   {568, {109, 55, 55, 55, 55, 55, 120}},
      {667, {150, 65, 65, 65, 65, 65, 128}}, {736, {180, 65, 65, 65, 65, 65, 167}},
      {812, {65, 65, 65, 65, 65, 65, 65}}};
  for (const auto& [h, rows] : cases) {
    SCOPED_TRACE(h);
    ui::Screen::setMainSize({375, h});
    auto login = openLogin();
    for (long r = 0; r < 7; ++r) EXPECT_EQ(login->tableView->rectForRowAtIndexPath({0, r}).height(), rows[r]) << r;
    const bool logo = ui_.findView([](const ui::View& v) {
      auto image = dynamic_cast<const ui::ImageView*>(&v);
      return image && image->image() && image->image()->name() == "logo_login";
    }) != nullptr;
    // The logo is shown for heights up to 736 only, so 812 hides it.
    EXPECT_EQ(logo, h < 737);
    // cellHeight is 55 for 480 and 568, and 65 from 667 up.
    EXPECT_EQ(login->cellHeight, h < 569 ? 55 : 65);
  }
}

TEST_F(LoginTest, SocialButtonsTakeTheSlotsOfTheInstalledApps) {
  // The width left after three 44-point buttons is split into six gaps: (375 - 132) / 6 = 40.5.
  const double gap = (375 - 132) / 6.0;
  for (bool weChat : {true, false}) {
    SCOPED_TRACE(weChat);
    ui::Application::shared().setCanOpenScheme("weixin", weChat);
    openLogin();
    auto frameOf = [&](long tag) { return ui_.find<ui::Button>(tag)->frame(); };
    const double top = 22 + 30;
    int slot = 0;
    if (weChat) {
      // With WeChat, 101 sits at x = 81, 102 at 81 + 84.5 = 165.5 and 103 at 250.
      EXPECT_EQ(frameOf(101), ui::Rect(2 * gap, top, 44, 44));
      ++slot;
    } else {
      // Without WeChat, 101 has an empty frame and cannot be tapped, so 102 moves to x = 81 and
      // 103 to 165.5.
      EXPECT_EQ(frameOf(101), ui::Rect());
      EXPECT_FALSE(ui_.tapTag(101));
    }
    EXPECT_EQ(frameOf(102), ui::Rect(2 * gap + slot * (gap + 44), top, 44, 44));
    EXPECT_EQ(frameOf(103), ui::Rect(2 * gap + (slot + 1) * (gap + 44), top, 44, 44));
  }
}

TEST_F(LoginTest, ChecksInOrderAndSendsNothing) {
  // Each case passes the checks before its own: an empty phone, then an empty password, then a
  // five-character password, where the one-digit phone is not checked.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"", "", "请填写手机号"}, {"13800138000", "", "请填写密码"}, {"1", "abc12", "密码小于六位"}};
  for (const auto& [phone, password, message] : cases) {
    SCOPED_TRACE(message);
    openLogin();
    typeLogin(phone, password);
    ASSERT_TRUE(tapLabelled("立即登录"));
    EXPECT_EQ(toasts().back(), message);
    // The tap leaves the phone field not editing.
    EXPECT_FALSE(field(1001)->isEditing());
  }
  queue().runUntilIdle();
  // Once the queue is idle, no case has sent anything to the server.
  EXPECT_TRUE(sent().empty());
}

TEST_F(LoginTest, PasswordLoginSucceeds) {
  server_.answer("POST", "/v1/user/login", FakeAnswer(200, {}, R"({"userId":57})"));
  openLogin();
  typeLogin("12345", "abcdef");  // the phone's form and the password rule are not this screen's
  ASSERT_TRUE(tapLabelled("立即登录"));
  waitForAnswers(1);
  // The body is form-encoded, and pushToken is sent empty.
  EXPECT_EQ(sent().at(0).body, "mobile=12345&password=abcdef&pushToken=");
  expectLoggedIn("57");
}

TEST_F(LoginTest, SuccessAfterBackStillLogsIn) {
  // The answer is held, and its userId is a JSON string this time, yet it is still stored as "57".
  server_.answer("POST", "/v1/user/login", FakeAnswer::held({200, {}, R"({"userId":"57"})"}));
  openLogin();
  typeLogin("13800138000", "abc123");
  ASSERT_TRUE(tapLabelled("立即登录"));
  // The back button is found by its ico_back image.
  ASSERT_TRUE(ui_.tap(std::dynamic_pointer_cast<ui::Button>(ui_.findView([](const ui::View& v) {
    auto b = dynamic_cast<const ui::Button*>(&v);
    return b && b->imageForState(ui::kStateNormal) && b->imageForState(ui::kStateNormal)->name() == "ico_back";
  }))));  // the title bar stays reachable over the indicator
  settle();
  // The screen is popped before the answer comes.
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
  // Waits until the request is actually held at the server before releasing it.
  ASSERT_TRUE(runUntilHeld());
  server_.release("POST", "/v1/user/login");
  waitForAnswers(1);
  expectLoggedIn("57");
}

TEST_F(LoginTest, SuccessDuringASwipeBackClosesTheScreen) {
  for (const bool releasedEarly : {true, false}) {
    SCOPED_TRACE(releasedEarly ? "swipe let go early" : "swipe all the way");
    // expectLoggedIn expects exactly one reload, so the count restarts for each pass.
    reloads_ = 0;
    server_.answerInTurn("POST", "/v1/user/login", {FakeAnswer::held({200, {}, R"({"userId":57})"})});
    openLogin();
    nav_->setSwipeBackEnabled(true);
    typeLogin("13800138000", "abc123");
    ASSERT_TRUE(tapLabelled("立即登录"));
    ASSERT_TRUE(runUntilHeld());
    // The swipe starts while the login request is still held.
    ASSERT_TRUE(releasedEarly ? ui_.swipeBackReleasedEarly() : ui_.swipeBack());
    releaseAndWait("POST", "/v1/user/login");  // handled while the swipe still runs
    expectLoggedIn("57");
  }
}

TEST_F(LoginTest, FailedLoginKeepsTheScreen) {
  server_.answer("POST", "/v1/user/login", FakeAnswer(400, {{"Message", "密码错误"}}, ""));
  auto login = openLogin();
  typeLogin("13800138000", "abc123");
  ASSERT_TRUE(tapLabelled("立即登录"));
  waitForAnswers(1);
  // On failure the screen stays on top, the password keeps its text, no user id is stored and only
  // the server's Message shows as a toast.
  EXPECT_EQ(nav_->topViewController(), login);
  EXPECT_EQ(field(1002)->text(), "abc123");
  EXPECT_EQ(settings().string("user_id"), std::nullopt);
  EXPECT_EQ(toasts(), std::vector<std::string>{"密码错误"});
}

TEST_F(LoginTest, EachSocialPlatformSendsItsCodeAndIdentity) {
  struct Case {
    long tag;
    int kit;
    const char* body;
  };
  // Each button tag is paired with its kit and the expected body, in which WeChat sends the
  // unionid as identity while QQ and Weibo send the uid.
  const Case cases[] = {
      {101, sdk::platform::weChat,
       "platform=2&identity=union-9&nickname=%E4%B8%80%E4%BA%8C%E4%B8%89%E5%9B%9B%E4%BA%94%E5%85%AD%E4%B8%83%E5%85%AB%E4%B9%9D%E5%8D%81&avatar=http%3A%2F%2Fi%2F1&pushToken="},
      {102, sdk::platform::qq,
       "platform=3&identity=uid-7&nickname=%E4%B8%80%E4%BA%8C%E4%B8%89%E5%9B%9B%E4%BA%94%E5%85%AD%E4%B8%83%E5%85%AB%E4%B9%9D%E5%8D%81&avatar=http%3A%2F%2Fi%2F1&pushToken="},
      {103, sdk::platform::sinaWeibo,
       "platform=4&identity=uid-7&nickname=%E4%B8%80%E4%BA%8C%E4%B8%89%E5%9B%9B%E4%BA%94%E5%85%AD%E4%B8%83%E5%85%AB%E4%B9%9D%E5%8D%81&avatar=http%3A%2F%2Fi%2F1&pushToken="}};
  // Lets the WeChat button take its slot so tag 101 can be tapped.
  ui::Application::shared().setCanOpenScheme("weixin", true);
  server_.answer("POST", "/v1/user/oauthLogin", FakeAnswer(200, {}, R"({"userId":8})"));
  std::size_t n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    // The kit is marked authorized, yet the tap still cancels that authorization first.
    sdk::SocialKit::setAuthorized(c.kit, true);
    openLogin();
    ASSERT_TRUE(ui_.tapTag(c.tag));
    EXPECT_EQ(sdk::SocialKit::cancelledAuthorizations().back(), c.kit);  // asked anew
    ASSERT_EQ(sdk::SocialKit::pendingUserQueries(), std::vector<int>{c.kit});
    // The user has a uid, a twelve-character nickname, an icon URL and a unionid among its extra
    // fields.
    sdk::SocialUser user{"uid-7", "一二三四五六七八九十十一", "http://i/1", {{"unionid", "union-9"}}};
    ASSERT_TRUE(sdk::SocialKit::answerUserQuery(sdk::SocialState::success, user));
    queue().runUntilIdle();
    // `n` counts requests across passes, so each pass waits for one more answer.
    waitForAnswers(++n);
    EXPECT_EQ(sent().at(n - 1).body, c.body);
    EXPECT_EQ(settings().string("user_id"), "8");
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
  }
  EXPECT_EQ(allLog().find("uid-7"), std::string::npos);  // the uid is logged masked
  EXPECT_NE(allLog().find("uid=***"), std::string::npos);
}

TEST_F(LoginTest, NicknameCutsKeepWholeCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"一二三四五六七八九十", "%E4%B8%80%E4%BA%8C%E4%B8%89%E5%9B%9B%E4%BA%94%E5%85%AD%E4%B8%83%E5%85%AB%E4%B9%9D%E5%8D%81"},
      {"abcdefghi😀x", "abcdefghi"},  // the emoji would be split at 10
      {"", ""}};
  server_.answer("POST", "/v1/user/oauthLogin", FakeAnswer(200, {}, R"({"userId":8})"));
  std::size_t n = 0;
  for (const auto& [nickname, sent_] : cases) {
    SCOPED_TRACE(nickname);
    openLogin();
    ASSERT_TRUE(ui_.tapTag(102));
    ASSERT_TRUE(sdk::SocialKit::answerUserQuery(sdk::SocialState::success, {"u1", nickname, "", {}}));
    queue().runUntilIdle();
    waitForAnswers(++n);
    // The QQ user has an empty icon, so avatar is empty, and an empty nickname sends an empty
    // nickname field.
    EXPECT_EQ(sent().at(n - 1).body, std::string("platform=3&identity=u1&nickname=") + sent_ + "&avatar=&pushToken=");
  }
}

TEST_F(LoginTest, UnsuccessfulOrIdentitylessReportsSendNothing) {
  ui::Application::shared().setCanOpenScheme("weixin", true);
  struct Case {
    long tag;
    sdk::SocialState state;
    sdk::SocialUser user;
  };
  // The cases are a cancel, a failure, a success with an empty uid, and WeChat with no unionid or
  // an empty one, and none of them may send a request.
  const Case cases[] = {{102, sdk::SocialState::cancel, {"u1", "n", "", {}}},
                        {103, sdk::SocialState::fail, {"u1", "n", "", {}}},
                        {102, sdk::SocialState::success, {"", "n", "", {}}},
                        {101, sdk::SocialState::success, {"u1", "n", "", {}}},
                        {101, sdk::SocialState::success, {"u1", "n", "", {{"unionid", ""}}}}};
  auto login = openLogin();
  for (const auto& c : cases) {
    ASSERT_TRUE(ui_.tapTag(c.tag));
    ASSERT_TRUE(sdk::SocialKit::answerUserQuery(c.state, c.user, "用户取消"));
    queue().runUntilIdle();
    // Settling lets any indicator go before the next tap.
    settle();
  }
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(toasts().empty());
  EXPECT_EQ(nav_->topViewController(), login);
  EXPECT_TRUE(ui_.isReachable(ui_.find<ui::Button>(102)));  // no indicator left
}

TEST_F(LoginTest, ThePlatformsTextsAreLoggedMasked) {
  server_.answer("POST", "/v1/user/oauthLogin", FakeAnswer(200, {}, R"({"userId":8})"));
  // The name is one three-byte UTF-8 character plus 5000 letters, 5003 bytes in all. Its expected
  // log line keeps the first 4096 bytes and adds the full byte count.
  const std::string longName = "小" + std::string(5000, 'n');
  const struct {
    const char* name;
    sdk::SocialState state;
    sdk::SocialUser user;
    std::string error;
    std::vector<std::string> lines;  // the lines logged for the platform's answer
  } cases[] = {
      {"an icon's signed URL", sdk::SocialState::success,
       {"uid-7", "小明", "https://q.qlogo.test/g?b=1&token=SECRETvalue1", {}}, "",
       {"nickname=小明", "icon=https://q.qlogo.test/g?b=1&token=SE***"}},
      {"a nickname", sdk::SocialState::success, {"uid-7", "password=SECRETvalue1\nx", "", {}}, "",
       {"nickname=password=SE***", "icon="}},
      {"a long nickname", sdk::SocialState::success, {"uid-7", longName, "", {}}, "",
       {"nickname=" + longName.substr(0, 4096) + "... (5003 bytes)", "icon="}},
      {"the error", sdk::SocialState::fail, {}, "authorize failed: access_token=SECRETvalue1",
       {"authorize failed: access_token=SE***"}},
  };
  std::size_t n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openLogin();
    ASSERT_TRUE(ui_.tapTag(102));
    // Marks where this case's log lines begin.
    const std::size_t before = logLines().size();
    ASSERT_TRUE(sdk::SocialKit::answerUserQuery(c.state, c.user, c.error));
    queue().runUntilIdle();
    // Only a success sends a request, so only then is there an answer to wait for.
    if (c.state == sdk::SocialState::success) waitForAnswers(++n);
    const auto all = logLines();
    std::vector<std::string> lines;
    for (std::size_t i = before; i < all.size(); ++i) {
      // The secret must appear in no new line, whatever its prefix.
      EXPECT_EQ(all[i].find("SECRETvalue1"), std::string::npos) << all[i];
      // Only lines starting with nickname=, icon= or the error are compared, in order. Their
      // expected forms show a secret value cut to its first two characters followed by ***.
      if (all[i].rfind("nickname=", 0) == 0 || all[i].rfind("icon=", 0) == 0 ||
          all[i].rfind("authorize failed", 0) == 0) {
        lines.push_back(all[i]);
      }
    }
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(LoginTest, LinksOpenTheForgottenPasswordAndRegistration) {
  auto login = openLogin();
  ASSERT_TRUE(ui_.tapButton("忘记密码"));
  settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<VerifyViewController>(nav_->topViewController()));
  // Pops the first screen unanimated before trying the second link.
  nav_->popViewControllerAnimated(false);
  settle();
  ASSERT_TRUE(tapLabelled("免费注册"));
  settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<registerViewController>(nav_->topViewController()));
}

}  // namespace
