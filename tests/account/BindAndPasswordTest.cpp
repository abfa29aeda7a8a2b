/*
 * Drives the phone-binding, code-verify, new-password and change-password screens through the
 * fixture's fake UI and fake server. Each check test opens the screen fresh per case, types the
 * texts by field tag, taps tag 502 and compares the last toast, then confirms no request went out.
 * The flow tests script server answers, some held, so that fields can be edited while a request
 * waits. They then assert that the bodies sent carry the texts from the moment of the tap, and
 * where the navigation stack ends.
 */
#include <gtest/gtest.h>

#include "account/BindPhoneViewController.h"
#include "account/ChangePasspViewController.h"
#include "account/LoginViewController.h"
#include "account/NewPasswordViewController.h"
#include "account/VerifyViewController.h"
#include "tests/account/AccountFixture.h"

namespace {

using accounttest::FakeAnswer;

// Adds typing by tag and a table runner for validation cases on top of the shared account fixture.
class BindAndPasswordTest : public accounttest::AccountTest {
 protected:
  // Types each text into the field found by its tag, in list order.
  void fill(std::initializer_list<std::pair<long, const char*>> texts) {
    for (const auto& [tag, text] : texts) ui_.type(field(tag), text);
  }
  // One validation case: the texts to type, keyed by field tag, and the toast expected once the
  // submit control is tapped.
  struct Check {
    std::vector<std::pair<long, const char*>> texts;
    const char* toast;
  };
  // Each case on a fresh screen: its toast, and nothing sent in the end.
  void expectChecks(const char* screen, const std::vector<Check>& checks) {
    for (const auto& c : checks) {
      SCOPED_TRACE(c.toast);
      // The window is shown and the screen opened again on every pass, so texts from an earlier
      // case never carry over.
      showWindow();
      open<AccountFormViewController>(screen);
      for (const auto& [tag, text] : c.texts) ui_.type(field(tag), text);
      // Tag 502 is the submit control on these screens; the ASSERT stops the test if no control
      // with that tag can be tapped.
      ASSERT_TRUE(ui_.tapTag(502));
      EXPECT_EQ(toasts().back(), c.toast);
    }
    // Pending work is drained only after all cases, so a request started by any case would be in
    // sent() before the emptiness check.
    queue().runUntilIdle();
    EXPECT_TRUE(sent().empty());
  }
};

// The order is empty phone, empty code, short password, then the letters-and-digits rule. Phone
// "1" and code "1" get past, so their form is not judged here. "1" (1 char) and "abc12" (5) fail
// length, and "abcdef" has six characters but only letters.
TEST_F(BindAndPasswordTest, BindingChecksInOrder) {
  expectChecks("BindPhoneViewController", {{{}, "手机号不能为空"},
                                           {{{1001, "1"}}, "验证码不能为空"},
                                           {{{1001, "1"}, {1002, "1"}}, "密码小于六位"},
                                           {{{1001, "1"}, {1002, "1"}, {1003, "abc12"}}, "密码小于六位"},
                                           {{{1001, "1"}, {1002, "1"}, {1003, "abcdef"}}, "密码必须为字母和数字的组合"}});
}

// The verify call answers 400 with a Message header. That text must be the only toast, the bind
// screen must stay on top, and no bind request may follow.
TEST_F(BindAndPasswordTest, WrongCodeStopsBeforeTheBind) {
  server_.answer("POST", "/v1/common/message/verifyCode", FakeAnswer(400, {{"Message", "验证码错误"}}, ""));
  showWindow();
  auto screen = open<BindPhoneViewController>("BindPhoneViewController");
  fill({{1001, "12345"}, {1002, "111111"}, {1003, "abc123"}});  // the phone's form is the server's to judge
  ASSERT_TRUE(ui_.tapButton("确定"));
  waitForAnswers(1);
  queue().runUntilIdle();
  ASSERT_EQ(sent().size(), 1u);
  // The code check carries mobile, code and a fixed appId=1, form-encoded in that order.
  EXPECT_EQ(sent()[0].body, "mobile=12345&code=111111&appId=1");
  EXPECT_EQ(nav_->topViewController(), screen);
  EXPECT_EQ(toasts(), std::vector<std::string>{"验证码错误"});
}

TEST_F(BindAndPasswordTest, BindingSendsTheTextsOfTheTapEvenWhenEditedMeanwhile) {
  // The verify answer is held so the fields can be changed before the bind step reads them.
  server_.answer("POST", "/v1/common/message/verifyCode", FakeAnswer::held({200, {}, "{}"}));
  server_.answer("POST", "/v1/user/oauthBind", FakeAnswer(200, {}, "{}"));
  showWindow();
  open<BindPhoneViewController>("BindPhoneViewController");
  fill({{1001, "13800138000"}, {1002, "123456"}, {1003, "abc123"}});
  ASSERT_TRUE(ui_.tapButton("确定"));
  ASSERT_TRUE(server_.waitForHeld(1));
  // Drops the last two digits, types "99" and appends "zz" to the password; the bind must still
  // send the tap-time 13800138000 and abc123.
  ui_.deleteBackward(field(1001), 2);
  ui_.type(field(1001), "99");
  ui_.type(field(1003), "zz");
  server_.release("POST", "/v1/common/message/verifyCode");
  waitForAnswers(2);
  ASSERT_EQ(sent().size(), 2u);
  EXPECT_EQ(sent()[1].path, "/v1/user/oauthBind");
  // Only platform, identity and password are sent to the bind; the code is not sent again.
  EXPECT_EQ(sent()[1].body, "platform=1&identity=13800138000&password=abc123");
  EXPECT_EQ(toasts(), std::vector<std::string>{"绑定成功"});
  // After a successful bind the screen is popped, leaving only the root.
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
}

// 12345678901 fails the phone format even with 11 digits, and a 5-character code fails the code
// format; the phone is checked first.
TEST_F(BindAndPasswordTest, VerifyChecksInOrder) {
  expectChecks("VerifyViewController", {{{{1001, "12345678901"}, {1002, "123456"}}, "手机号格式错误"},
                                        {{{1001, "13800138000"}, {1002, "12345"}}, "验证码格式错误"}});
}

// Two logins are stacked so the test can show that the reset ends on the lower one, not on the one
// where forgot-password was tapped.
TEST_F(BindAndPasswordTest, ResetRunsFromTheVerifiedNumberBackToTheLowerLogin) {
  server_.answer("POST", "/v1/common/message/verifyCode", FakeAnswer::held({200, {}, "{}"}));
  server_.answer("POST", "/v1/user/forgetPassword", FakeAnswer(200, {}, "{}"));
  showWindow();
  auto lower = open<LoginViewController>("LoginViewController");
  open<LoginViewController>("LoginViewController");
  ASSERT_TRUE(ui_.tapButton("忘记密码"));
  settle();
  auto verify = std::dynamic_pointer_cast<VerifyViewController>(nav_->topViewController());
  ASSERT_TRUE(verify);
  fill({{1001, "13800138000"}, {1002, "a1b2c3"}});  // six characters of any kind
  ASSERT_TRUE(ui_.tapButton("下一步"));
  ASSERT_TRUE(server_.waitForHeld(1));
  verify->fieldWithTag(1001)->setText("13900139000");  // edited while the code is checked
  server_.release("POST", "/v1/common/message/verifyCode");
  waitForAnswers(1);
  EXPECT_EQ(sent()[0].body, "mobile=13800138000&code=a1b2c3&appId=1");
  auto reset = std::dynamic_pointer_cast<NewPasswordViewController>(nav_->topViewController());
  ASSERT_TRUE(reset);
  // The number handed to the new-password screen is the tap-time text, not the edited 13900139000.
  EXPECT_EQ(reset->mobile, "13800138000");

  // On the new-password screen, tag 1001 is the new password and 1002 its confirmation.
  fill({{1001, "abc123"}, {1002, "abc123"}});
  ASSERT_TRUE(ui_.tapButton("确定"));
  waitForAnswers(2);
  EXPECT_EQ(sent()[1].body, "mobile=13800138000&newPassword=abc123&confirmPassword=abc123");
  EXPECT_EQ(nav_->topViewController(), lower);
  EXPECT_EQ(toasts(), std::vector<std::string>{"修改成功，请登录"});
}

// Length is checked for each field in turn, first field first, then the rule. The mismatch comes
// last, once both fields pass.
TEST_F(BindAndPasswordTest, NewPasswordChecksInOrder) {
  expectChecks("NewPasswordViewController", {{{{1001, "abc12"}, {1002, "abc123"}}, "密码小于六位"},
                                             {{{1001, "abc123"}, {1002, "abc12"}}, "密码小于六位"},
                                             {{{1001, "abcdef"}, {1002, "abcdef"}}, "密码必须为字母和数字的组合"},
                                             {{{1001, "abc123"}, {1002, "abc124"}}, "两次密码输入不一致"}});
}

// The back control is found by its normal-state image "ico_back". From the new-password screen it
// skips past the verify screen to the login, with no toast.
TEST_F(BindAndPasswordTest, BackFromTheNewPasswordLandsOnLogin) {
  showWindow();
  auto login = open<LoginViewController>("LoginViewController");
  open<VerifyViewController>("VerifyViewController");
  open<NewPasswordViewController>("NewPasswordViewController");
  ASSERT_TRUE(ui_.tap(std::dynamic_pointer_cast<ui::Button>(ui_.findView([](const ui::View& v) {
    auto b = dynamic_cast<const ui::Button*>(&v);
    return b && b->imageForState(ui::kStateNormal) && b->imageForState(ui::kStateNormal)->name() == "ico_back";
  }))));
  settle();
  EXPECT_EQ(nav_->topViewController(), login);
  EXPECT_TRUE(toasts().empty());
}

// Either field being empty gives the empty toast first, even when the other is too short ("ab").
// Then come the length of the current password, the length of the new one, and the rule, which is
// applied to the new password only.
TEST_F(BindAndPasswordTest, ChangePasswordChecksInOrder) {
  expectChecks("ChangePasspViewController", {{{{1002, "ab"}}, "密码不能为空"},
                                             {{{1001, "abc123"}}, "密码不能为空"},
                                             {{{1001, "abc12"}, {1002, "abc123"}}, "密码小于六位"},
                                             {{{1001, "abc123"}, {1002, "abc12"}}, "密码小于六位"},
                                             {{{1001, "abc123"}, {1002, "abcdef"}}, "密码必须为字母和数字的组合"},
                                             {{{1001, "abc123"}, {1002, "123456"}}, "密码必须为字母和数字的组合"}});
}

TEST_F(BindAndPasswordTest, ChangePasswordSendsThePhoneAndPops) {
  server_.answer("POST", "/v1/user/editPassword", FakeAnswer(200, {}, "{}"));
  showWindow();
  // The phone is set on the controller before the push; no field holds it, and the body below must
  // still carry it as mobile.
  auto screen = std::make_shared<ChangePasspViewController>();
  screen->phoneNum = "13800138000";
  push(screen);
  fill({{1001, "aaaaaa"}, {1002, "abc123"}});  // the current password is tested for length only
  ASSERT_TRUE(ui_.tapButton("确定"));
  waitForAnswers(1);
  EXPECT_EQ(sent()[0].body, "mobile=13800138000&oldPassword=aaaaaa&newPassword=abc123");
  EXPECT_EQ(toasts(), std::vector<std::string>{"修改成功"});
  // Success pops the screen, leaving only the root.
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
}

}  // namespace
