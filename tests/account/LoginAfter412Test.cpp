#include <gtest/gtest.h>

#include "account/AccountScreens.h"
#include "account/LoginViewController.h"
#include "account/UserHandler.h"
#include "tests/core/app/ShellFixture.h"
#include "tests/support/UiDriver.h"

namespace {

using testsupport::FakeAnswer;

class LoginAfter412Test : public testsupport::ShellTest {};

TEST_F(LoginAfter412Test, A412ShowsTheLoginScreenOnTheSelectedTab) {
  registerAccountScreens();
  launch();
  queue().advance(3);
  server_.answer("GET", "/v1/user/info", FakeAnswer(412, {{"Message", "请重新登录"}}, ""));
  bool answered = false;
  UserHandler::shared().getUserInfoWithUserId(1, [&](const nlohmann::json*, bool success, const std::string&) {
    answered = true;
    EXPECT_FALSE(success);
  });
  ASSERT_TRUE(queue().runUntil([&] { return answered; }, 5));
  queue().advance(1);
  testsupport::UiDriver ui;
  auto login = ui.front<LoginViewController>();
  ASSERT_TRUE(login);
  EXPECT_EQ(login->navigationController(), tab(root()->selectedIndex()));
  ASSERT_TRUE(ui.findByText("用户登录"));
  EXPECT_TRUE(testsupport::UiDriver::isShown(*ui.findByText("用户登录")));
}

}  // namespace
