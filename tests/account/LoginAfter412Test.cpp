/*
 * Tests the reaction to a 412 answer on the user-info request and what a later successful login
 * clears. A 412 should push one login screen onto the selected tab's navigation stack, and only
 * one even when several failures land together, during that screen's push, while it is shown, or
 * while a swipe back is let go early. A successful login should pop its own screen with the normal
 * animation and drop login screens on every stack, without taking the controllers beneath them.
 * Each test registers the account screens, launches the shell and advances the fake queue before
 * it scripts the fake server.
 */
#include <gtest/gtest.h>

#include "account/AccountScreens.h"
#include "account/LoginViewController.h"
#include "account/UserHandler.h"
#include "platform/ui/ControllerRegistry.h"
#include "tests/core/app/ShellFixture.h"
#include "tests/support/UiDriver.h"

namespace {

using testsupport::FakeAnswer;

class LoginAfter412Test : public testsupport::ShellTest {};

TEST_F(LoginAfter412Test, A412ShowsTheLoginScreenOnTheSelectedTab) {
  registerAccountScreens();
  launch();
  queue().advance(3);
  // The 412 carries a Message header and an empty body, and the tests that fail more than once
  // rely on every request to this path getting it.
  server_.answer("GET", "/v1/user/info", FakeAnswer(412, {{"Message", "请重新登录"}}, ""));
  bool answered = false;
  // The callback must report failure, and setting `answered` is what lets runUntil below stop
  // early.
  UserHandler::shared().getUserInfoWithUserId(1, [&](const nlohmann::json*, bool success, const std::string&) {
    answered = true;
    EXPECT_FALSE(success);
  });
  // Fails if the callback has not run within the limit of 5.
  ASSERT_TRUE(queue().runUntil([&] { return answered; }, 5));
  // One more step lets the login screen's push, which follows the callback, take place.
  queue().advance(1);
  testsupport::UiDriver ui;
  auto login = ui.front<LoginViewController>();
  ASSERT_TRUE(login);
  // The login screen must sit on the selected tab's navigation controller, not on some other
  // tab's.
  EXPECT_EQ(login->navigationController(), tab(root()->selectedIndex()));
  ASSERT_TRUE(ui.findByText("用户登录"));
  EXPECT_TRUE(testsupport::UiDriver::isShown(*ui.findByText("用户登录")));
}

TEST_F(LoginAfter412Test, RequestsFailingTogetherOpenOneLoginScreen) {
  registerAccountScreens();
  launch();
  queue().advance(3);
  server_.answer("GET", "/v1/user/info", FakeAnswer(412, {{"Message", "请重新登录"}}, ""));
  auto failTwice = [&] {
    const std::size_t before = answerLines();
    for (int i = 0; i < 2; ++i) UserHandler::shared().getUserInfoWithUserId(1, [](auto&&...) {});
    drainAnswers(before + 2);  // the second lands while the first one's login screen comes in
  };
  failTwice();
  auto nav = tab(root()->selectedIndex());
  // Root plus one login screen: the second failure pushed nothing.
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  auto login = std::dynamic_pointer_cast<LoginViewController>(nav->viewControllers().back());
  ASSERT_TRUE(login);
  // Finishes the push, so the next round lands while the login screen is shown rather than coming
  // in.
  queue().advance(1);
  failTwice();  // and while it is shown
  queue().advance(1);
  // The stack still holds exactly the root and the same login object, so the screen was neither
  // replaced nor doubled.
  EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{nav->viewControllers().front(), login}));
}

TEST_F(LoginAfter412Test, A412WhileASwipeLetGoEarlyPutsTheLoginBackOpensNoSecond) {
  registerAccountScreens();
  launch();
  queue().advance(3);
  server_.answer("GET", "/v1/user/info", FakeAnswer(412, {{"Message", "请重新登录"}}, ""));
  auto fail = [&] {
    const std::size_t before = answerLines();
    UserHandler::shared().getUserInfoWithUserId(1, [](auto&&...) {});
    drainAnswers(before + 1);
  };
  fail();
  queue().advance(1);
  auto nav = tab(root()->selectedIndex());
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  auto login = nav->viewControllers().back();
  nav->setSwipeBackEnabled(true);
  // A partial swipe that is let go, so the login slides back into place and the stack is in
  // transition.
  ASSERT_TRUE(nav->swipeBack(0.2));
  ASSERT_TRUE(nav->isTransitioning());
  fail();  // lands while the login slides back
  queue().advance(1);
  // After the slide back, the original login is still the only one on the stack.
  EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{nav->viewControllers().front(), login}));
}

TEST_F(LoginAfter412Test, ALoginsOwnPopStaysAnimated) {
  // After the login the screen slides away as any pop does; the login screen on another tab
  // goes too, and the pop is not cut short by it.
  registerAccountScreens();
  launch();
  queue().advance(3);
  server_.answer("POST", "/v1/user/login", FakeAnswer(200, {}, R"({"userId":57})"));
  // `other` is tab 1 when tab 0 is selected, and tab 0 otherwise.
  auto shown = tab(root()->selectedIndex()), other = tab(root()->selectedIndex() == 0 ? 1 : 0);
  auto login = std::dynamic_pointer_cast<LoginViewController>(ui::ControllerRegistry::create("LoginViewController"));
  auto another = ui::ControllerRegistry::create("LoginViewController");
  other->pushViewController(another, false);
  shown->pushViewController(login, true);
  queue().advance(1);
  login->view()->layoutIfNeeded();  // the form's rows
  // Field 1001 takes the phone and field 1002 the password.
  login->fieldWithTag(1001)->setText("13800138000");
  login->fieldWithTag(1002)->setText("abc123");
  const std::size_t before = answerLines();
  // Sends the login straight from the controller rather than by tapping the button.
  login->loadLoginRequest();
  drainAnswers(before + 1);
  // The pop has begun and runs: the login is off the stack but still on screen.
  EXPECT_EQ(shown->viewControllers().size(), 1u);
  EXPECT_TRUE(shown->isTransitioning());
  EXPECT_TRUE(login->view()->superview());
  // The unanimated login on the other tab is already gone while the shown pop still runs.
  EXPECT_EQ(other->viewControllers().size(), 1u);
  // Advancing by the transition duration finishes the pop, so the view leaves its superview and
  // the controller loses its navigation controller.
  queue().advance(ui::kTransitionDuration);
  EXPECT_FALSE(shown->isTransitioning());
  EXPECT_FALSE(login->view()->superview());
  EXPECT_FALSE(login->navigationController());
}

TEST_F(LoginAfter412Test, AfterALoginNoLoginScreenIsLeftOnAnyStack) {
  // Login screens on two tabs, or two on one stack: the first success closes every one, taking
  // nothing beneath them; the second success, let in after it, closes nothing more.
  registerAccountScreens();
  launch();
  queue().advance(3);
  // The first login is answered at once, and the second is held until release, so the second
  // success lands after the first has already closed the screens.
  server_.answerInTurn("POST", "/v1/user/login",
                       {FakeAnswer(200, {}, R"({"userId":57})"), FakeAnswer::held({200, {}, R"({"userId":57})"})});
  for (const bool sameStack : {false, true}) {
    SCOPED_TRACE(sameStack ? "one stack" : "two tabs");
    // In the one-stack pass, `beneath`, `lower` and `upper` all go onto tab 0 above its root, in
    // that order.
    auto first = tab(0), second = sameStack ? tab(0) : tab(1);
    auto beneath = std::make_shared<ui::ViewController>();
    second->pushViewController(beneath, false);
    auto lower = std::dynamic_pointer_cast<LoginViewController>(ui::ControllerRegistry::create("LoginViewController"));
    auto upper = std::dynamic_pointer_cast<LoginViewController>(ui::ControllerRegistry::create("LoginViewController"));
    second->pushViewController(lower, false);
    first->pushViewController(upper, false);
    queue().advance(1);
    for (const auto& login : {upper, lower}) {
      login->view()->layoutIfNeeded();  // the form's rows, on a tab not shown
      login->fieldWithTag(1001)->setText("13800138000");
      login->fieldWithTag(1002)->setText("abc123");
    }
    const std::size_t before = answerLines();
    upper->loadLoginRequest();
    lower->loadLoginRequest();
    drainAnswers(before + 1);
    queue().advance(1);
    // One stack leaves root and `beneath` (2), and two tabs leave only tab 0's root (1).
    EXPECT_EQ(first->viewControllers().size(), sameStack ? 2u : 1u);
    EXPECT_EQ(second->viewControllers().back(), beneath);
    server_.release("POST", "/v1/user/login");
    drainAnswers(before + 2);
    queue().advance(1);
    EXPECT_EQ(second->viewControllers().back(), beneath);
    EXPECT_EQ(first->viewControllers().size(), sameStack ? 2u : 1u);
    // The userId from the body is stored as the string "57".
    EXPECT_EQ(settings().string("user_id"), "57");
    // Clears `beneath` before the next pass and scripts the two answers again, because this pass
    // used up the ones in turn.
    second->popToRootViewControllerAnimated(false);
    queue().advance(1);
    server_.answerInTurn("POST", "/v1/user/login",
                         {FakeAnswer(200, {}, R"({"userId":57})"), FakeAnswer::held({200, {}, R"({"userId":57})"})});
  }
}

}  // namespace
