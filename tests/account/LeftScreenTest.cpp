// Screens of the login's flow whose answer opens or closes screens, left while the answer is
// held (by the back control or a swipe) and the answer let in while the pop still runs or
// after it: the stack ends the same either way. What the answer does besides (the user id,
// the toast) still happens.
#include <gtest/gtest.h>

#include <functional>

#include "account/LoginViewController.h"
#include "account/NewPasswordViewController.h"
#include "account/VerifyViewController.h"
#include "account/registerViewController.h"
#include "tests/account/AccountFixture.h"

namespace {

using accounttest::FakeAnswer;
using Stack = std::vector<std::shared_ptr<ui::ViewController>>;

enum class Leave { BackControl, Swipe };
constexpr Leave kLeaves[] = {Leave::BackControl, Leave::Swipe};

class LeftScreenTest : public accounttest::AccountTest {
 protected:
  void fill(std::initializer_list<std::pair<long, const char*>> texts) {
    for (const auto& [tag, text] : texts) ui_.type(field(tag), text);
  }
  std::shared_ptr<ui::Button> backControl() const {
    testsupport::UiDriver front(nav_->topViewController()->view());
    return std::dynamic_pointer_cast<ui::Button>(front.findView([](const ui::View& v) {
      auto b = dynamic_cast<const ui::Button*>(&v);
      return b && b->imageForState(ui::kStateNormal) && b->imageForState(ui::kStateNormal)->name() == "ico_back";
    }));
  }
  // Sends the screen's request (held), leaves the screen, lets the answer in.
  void leaveWhileHeld(const char* path, const std::function<void()>& submit, Leave how, bool inside) {
    submit();
    ASSERT_TRUE(runUntilHeld());
    if (how == Leave::BackControl) {
      ASSERT_TRUE(ui_.tap(backControl()));
    } else {
      ASSERT_TRUE(ui_.swipeBack());
    }
    ASSERT_TRUE(nav_->isTransitioning());
    if (!inside) queue().advance(ui::kTransitionDuration + 0.1);
    releaseAndWait("POST", path);
    settle();
  }
  static std::string nameOf(Leave how, bool inside) {
    return std::string(how == Leave::BackControl ? "back control" : "swipe") + (inside ? ", inside" : ", after");
  }
  void start() {
    showWindow();
    nav_->setSwipeBackEnabled(true);
  }
};

TEST_F(LeftScreenTest, AVerifiedCodeOpensNoNewPasswordOverTheLogin) {
  for (const auto how : kLeaves) {
    for (const bool inside : {true, false}) {
      SCOPED_TRACE(nameOf(how, inside));
      server_.answerInTurn("POST", "/v1/common/message/verifyCode", {FakeAnswer::held({200, {}, "{}"})});
      start();
      auto login = open<LoginViewController>("LoginViewController");
      open<VerifyViewController>("VerifyViewController");
      fill({{1001, "13800138000"}, {1002, "a1b2c3"}});
      leaveWhileHeld("/v1/common/message/verifyCode", [&] { ASSERT_TRUE(ui_.tapButton("下一步")); }, how, inside);
      EXPECT_EQ(nav_->viewControllers(), (Stack{root_, login}));
    }
  }
}

TEST_F(LeftScreenTest, ARegistrationLogsInAndLeavesNoLoginScreen) {
  // Logged in by the registration, the user never stays on a login screen: whenever the
  // answer lands, the stack ends at the root.
  for (const auto how : kLeaves) {
    for (const bool inside : {true, false}) {
      SCOPED_TRACE(nameOf(how, inside));
      settings().remove("user_id");
      server_.answerInTurn("POST", "/v1/user/register", {FakeAnswer::held({200, {}, R"({"userId":123})"})});
      start();
      open<LoginViewController>("LoginViewController");
      open<registerViewController>("registerViewController");
      fill({{1001, "12345"}, {1002, "0000"}, {1003, "abc123"}});
      leaveWhileHeld("/v1/user/register", [&] { ASSERT_TRUE(tapLabelled("免费注册")); }, how, inside);
      EXPECT_EQ(nav_->viewControllers(), (Stack{root_}));
      EXPECT_EQ(settings().string("user_id"), "123");
      EXPECT_EQ(toasts().back(), "注册成功");
    }
  }
}

TEST_F(LeftScreenTest, ARegistrationLeftBySwipeEndsAtThePageBeneathTheLogin) {
  // Root > Page > Login > Register, the registration left by a swipe: the login goes, the
  // page the user opened it from stays.
  for (const bool inside : {true, false}) {
    SCOPED_TRACE(inside ? "inside" : "after");
    settings().remove("user_id");
    server_.answerInTurn("POST", "/v1/user/register", {FakeAnswer::held({200, {}, R"({"userId":123})"})});
    start();
    auto page = push(std::make_shared<ui::ViewController>());
    open<LoginViewController>("LoginViewController");
    open<registerViewController>("registerViewController");
    fill({{1001, "12345"}, {1002, "0000"}, {1003, "abc123"}});
    leaveWhileHeld("/v1/user/register", [&] { ASSERT_TRUE(tapLabelled("免费注册")); }, Leave::Swipe, inside);
    EXPECT_EQ(nav_->viewControllers(), (Stack{root_, page}));
    EXPECT_EQ(settings().string("user_id"), "123");
  }
}

TEST_F(LeftScreenTest, ANewPasswordClosesNothingOnceLeft) {
  // The back control goes to the login itself; a swipe leaves the verify screen on top, and
  // there the user stays, told to log in.
  for (const auto how : kLeaves) {
    for (const bool inside : {true, false}) {
      SCOPED_TRACE(nameOf(how, inside));
      server_.answerInTurn("POST", "/v1/user/forgetPassword", {FakeAnswer::held({200, {}, "{}"})});
      start();
      auto login = open<LoginViewController>("LoginViewController");
      auto verify = open<VerifyViewController>("VerifyViewController");
      auto reset = std::make_shared<NewPasswordViewController>();
      reset->mobile = "13800138000";
      push(reset);
      fill({{1001, "abc123"}, {1002, "abc123"}});
      leaveWhileHeld("/v1/user/forgetPassword", [&] { ASSERT_TRUE(ui_.tapButton("确定")); }, how, inside);
      EXPECT_EQ(nav_->viewControllers(), how == Leave::BackControl ? (Stack{root_, login}) : (Stack{root_, login, verify}));
      EXPECT_EQ(toasts().back(), "修改成功，请登录");
    }
  }
}

}  // namespace
