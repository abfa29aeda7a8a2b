/*
 * Tests the registration screen opened by name through the controller registry on the account
 * fixture's window. Form checks must run in a fixed order, show one toast and send nothing. A
 * success stores the user id, creates the user's message table, posts the shop reload and pops to
 * the root with animation. The layout is checked for three screen heights along with the shift
 * while a field edits, and the agreement link must open its web page with the token cookie whether
 * or not the box is ticked.
 */
#include <gtest/gtest.h>

#include "account/registerViewController.h"
#include "content/VKTTrendsDetailViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/ControllerRegistry.h"
#include "tests/account/AccountFixture.h"

namespace {

using accounttest::FakeAnswer;

class RegistrationTest : public accounttest::AccountTest {
 protected:
  std::shared_ptr<registerViewController> openRegistration() {
    showWindow();
    return open<registerViewController>("registerViewController");
  }
  // Fields tagged 1001, 1002 and 1003 are typed as phone, code and password.
  void fill(const std::string& phone, const std::string& code, const std::string& password) {
    ui_.type(field(1001), phone);
    ui_.type(field(1002), code);
    ui_.type(field(1003), password);
  }
  // The agreement row's buttons, found by their left edge.
  std::shared_ptr<ui::Button> buttonAt(double x) const {
    // Null when no button has that left edge, in which case the tap assertion fails.
    return std::dynamic_pointer_cast<ui::Button>(
        ui_.findView([x](const ui::View& v) { return dynamic_cast<const ui::Button*>(&v) && v.frame().x() == x; }));
  }
};

TEST_F(RegistrationTest, ChecksInOrderAndSendsNothing) {
  struct Case {
    bool untick;
    const char* phone;
    const char* code;
    const char* password;
    const char* toast;
  };
  // An unticked agreement is refused first even with a valid form. Then the missing phone, code
  // and password, then a password under six (five characters), then letters only and digits only.
  const Case cases[] = {{true, "13800138000", "123456", "abc123", "您未同意服务协议"},
                        {false, "", "", "", "请填写手机号"},
                        {false, "1", "", "", "请填写验证码"},
                        {false, "1", "1", "", "请填写密码"},
                        {false, "1", "1", "abc12", "密码小于六位"},
                        {false, "1", "1", "abcdef", "密码必须为字母和数字的组合"},
                        {false, "1", "1", "123456", "密码必须为字母和数字的组合"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toast);
    // Each case opens a new screen, so earlier typing and ticking do not carry over.
    auto screen = openRegistration();
    fill(c.phone, c.code, c.password);
    if (c.untick) {
      // The tick box sits at x = cellHeight / 2 + 10. One tap unticks it and changes its image to
      // "check_box".
      ASSERT_TRUE(ui_.tap(buttonAt(screen->cellHeight / 2 + 10)));
      EXPECT_EQ(screen->okImgView->image()->name(), "check_box");
    }
    ASSERT_TRUE(tapLabelled("免费注册"));
    EXPECT_EQ(toasts().back(), c.toast);
  }
  queue().runUntilIdle();
  // Once the queue is idle, no request has gone out for any case.
  EXPECT_TRUE(sent().empty());
}

TEST_F(RegistrationTest, SuccessLogsInAndReturnsToTheRoot) {
  server_.answer("POST", "/v1/user/register", FakeAnswer(200, {}, R"({"userId":123})"));
  // The observer is keyed by this object and counts reloadShopData posts.
  auto observer = std::make_shared<int>(0);
  int reloads = 0;
  base::NotificationCenter::defaultCenter().addObserver(observer, "reloadShopData",
                                                        [&](const base::Notification&) { ++reloads; });
  showWindow();
  // A login screen below the registration, so popping to the root must remove both.
  open<ui::ViewController>("LoginViewController");
  open<registerViewController>("registerViewController");
  fill("12345", "0000", "abc123");  // the phone's form is not tested here
  ASSERT_TRUE(tapLabelled("免费注册"));
  waitForAnswers(1);
  // Invite code and push token are sent empty.
  EXPECT_EQ(sent().at(0).body, "platform=1&identity=12345&code=0000&password=abc123&inviteCode=&pushToken=");
  EXPECT_EQ(settings().string("user_id"), "123");
  // The message table is named after the returned id, 123.
  EXPECT_TRUE(tableExists("t_message_123"));
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(toasts(), std::vector<std::string>{"注册成功"});
  EXPECT_EQ(nav_->viewControllers().size(), 1u);  // the login screen went too
}

TEST_F(RegistrationTest, ThePopToTheRootStaysAnimated) {
  // Closing the login screen beneath does not cut the registration's own pop short.
  server_.answer("POST", "/v1/user/register", FakeAnswer(200, {}, R"({"userId":123})"));
  showWindow();
  open<ui::ViewController>("LoginViewController");
  auto screen = open<registerViewController>("registerViewController");
  fill("12345", "0000", "abc123");
  ASSERT_TRUE(tapLabelled("免费注册"));
  // Stops as soon as the id is stored, which is when the success is handled.
  ASSERT_TRUE(queue().runUntil([&] { return settings().string("user_id") == "123"; }, 5));
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
  // At that moment the stack is already root-only, but the transition still runs with the
  // registration's view in place. After ui::kTransitionDuration it is gone.
  EXPECT_TRUE(nav_->isTransitioning());
  EXPECT_TRUE(screen->view()->superview());
  queue().advance(ui::kTransitionDuration);
  EXPECT_FALSE(nav_->isTransitioning());
  EXPECT_FALSE(screen->view()->superview());
}

TEST_F(RegistrationTest, FormFramesAndTheMoveWhileEditing) {
  struct Case {
    double h;
    double row;
    std::optional<ui::Rect> logo;
    double tableY;
    double editingY;
  };
  // At 568 the row is 55 and the 70-point logo sits at x 152.5, y 79, with the table at 173. At
  // 736 the row is 65 and the 90-point logo sits at x 142.5, y 99, with the table at 244. At 812
  // there is no logo and the table is at 64. While editing, the table moves to 124, or stays at 64
  // at 812.
  const Case cases[] = {{568, 55, ui::Rect((375 - 70) / 2.0, 79, 70, 70), 173, 124},
                        {736, 65, ui::Rect((375 - 90) / 2.0, 99, 90, 90), 244, 124},
                        {812, 65, std::nullopt, 64, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.h);
    ui::Screen::setMainSize({375, c.h});
    auto screen = openRegistration();
    EXPECT_EQ(screen->tableView->rectForRowAtIndexPath({0, 0}).height(), c.row);
    EXPECT_EQ(screen->tableView->rectForRowAtIndexPath({0, 4}).height(), 40);
    EXPECT_EQ(screen->tableView->frame().y(), c.tableY);
    // The table fills the rest of the screen, for example 568 - 173 = 395.
    EXPECT_EQ(screen->tableView->frame().height(), c.h - c.tableY);
    ASSERT_EQ(screen->logoImgView != nullptr, c.logo.has_value());
    if (c.logo) {
      EXPECT_EQ(screen->logoImgView->frame(), *c.logo);
    }

    // While field 1004 edits, the logo shrinks to an empty rect centred at x 187.5, y 64.
    ASSERT_TRUE(field(1004)->becomeFirstResponder());
    EXPECT_EQ(screen->tableView->frame().y(), c.editingY);
    if (c.logo) {
      EXPECT_EQ(screen->logoImgView->frame(), ui::Rect(375 / 2.0, 64, 0, 0));
    }
    // Ending the edit restores both frames.
    ASSERT_TRUE(field(1004)->resignFirstResponder());
    EXPECT_EQ(screen->tableView->frame().y(), c.tableY);
    if (c.logo) {
      EXPECT_EQ(screen->logoImgView->frame(), *c.logo);
    }
  }
}

TEST_F(RegistrationTest, AgreementOpensWhetherTickedOrNot) {
  ui::ControllerRegistry::registerClass<VKTTrendsDetailViewController>("VKTTrendsDetailViewController");
  settings().setString("Token", "tok-1");
  auto screen = openRegistration();
  for (bool untickFirst : {false, true}) {
    // A direct agreeBtn call turns isAgree to false, so the second pass opens the page unticked.
    if (untickFirst) screen->agreeBtn();
    EXPECT_EQ(screen->isAgree, !untickFirst);
    // The agreement link is the button at x = cellHeight / 2 + 55.
    ASSERT_TRUE(ui_.tap(buttonAt(screen->cellHeight / 2 + 55)));
    settle();
    auto page = std::dynamic_pointer_cast<VKTTrendsDetailViewController>(nav_->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pathUrl, "https://h5.pelorin.test/h5/common/appInfo");
    EXPECT_EQ(page->titleLab->text(), "用户协议");
    ASSERT_FALSE(page->webView->loads().empty());
    EXPECT_EQ(page->webView->loads().back().request.url, "https://h5.pelorin.test/h5/common/appInfo");
    // The cookie header carries the stored Token setting.
    EXPECT_NE(page->webView->loads().back().cookieHeader.find("Token=tok-1"), std::string::npos);
    nav_->popViewControllerAnimated(false);
    settle();
  }
}

}  // namespace
