// Screens that close themselves on success, sent twice: the second success, let in within the
// first one's pop transition or after it, leaves the screen beneath in place. A success let in
// while a swipe back runs closes the screen whether the swipe is let go early or not.
#include <gtest/gtest.h>

#include <functional>

#include "account/BindPhoneViewController.h"
#include "account/ChangePasspViewController.h"
#include "account/FeedbackViewController.h"
#include "account/UserNameViewController.h"
#include "tests/account/ProfileFixture.h"
#include "tests/support/RestAnswers.h"

namespace {

using accounttest::FakeAnswer;

// Each test walks every entry of screens(), so a screen added there is checked both for a doubled
// success and for a success during a swipe back.
class SecondSuccessTest : public accounttest::ProfileTest {
 protected:
  // One self-closing screen: open pushes it already filled in, so submit alone sends the request
  // on path, and a success answer on that path is what closes it.
  struct Screen {
    const char* name;
    const char* path;  // the request whose answer closes the screen
    std::function<std::shared_ptr<ui::ViewController>(SecondSuccessTest&)> open;
    std::function<void(SecondSuccessTest&)> submit;
  };
  // A fresh window with a plain page, and `screen` opened over it.
  struct Opened {
    std::shared_ptr<ui::ViewController> beneath, page;
  };
  // Pushes a plain page under the screen, so the returned beneath page is what each check expects
  // to remain on the stack after the screen closes; swipe back is switched on only when asked.
  Opened openOverAPage(const Screen& screen, bool swipeBack) {
    showWindow();
    if (swipeBack) nav_->setSwipeBackEnabled(true);
    auto beneath = push(std::make_shared<ui::ViewController>());
    return {beneath, screen.open(*this)};
  }
  // Types each text into the field found by its tag, in the order given.
  void fill(std::initializer_list<std::pair<long, const char*>> texts) {
    for (const auto& [tag, text] : texts) ui_.type(field(tag), text);
  }
  static std::vector<Screen> screens() {
    return {
        {"feedback", "/v1/common/feedback/add",
         [](SecondSuccessTest& t) {
           auto screen = t.push(std::make_shared<FeedbackViewController>());
           t.ui_.type(screen->textView, "好");
           return screen;
         },
         [](SecondSuccessTest& t) { ASSERT_TRUE(t.ui_.tapButton("提交")); }},
        {"change password", "/v1/user/editPassword",
         [](SecondSuccessTest& t) {
           auto screen = std::make_shared<ChangePasspViewController>();
           screen->phoneNum = "13800138000";
           t.push(screen);
           t.fill({{1001, "aaaaaa"}, {1002, "abc123"}});
           return screen;
         },
         [](SecondSuccessTest& t) { ASSERT_TRUE(t.ui_.tapButton("确定")); }},
        {"bind phone", "/v1/user/oauthBind",
         [](SecondSuccessTest& t) {
           auto screen = t.push(std::make_shared<BindPhoneViewController>());
           t.fill({{1001, "13800138000"}, {1002, "123456"}, {1003, "abc123"}});
           return screen;
         },
         [](SecondSuccessTest& t) { ASSERT_TRUE(t.ui_.tapButton("确定")); }},
        {"nickname", "/v1/user/editInfo",
         [](SecondSuccessTest& t) {
           auto screen = std::make_shared<UserNameViewController>();
           screen->oldName = "小明";
           t.push(screen);
           return screen;
         },
         [](SecondSuccessTest& t) { ASSERT_TRUE(t.ui_.tapTag(501)); }},
    };
  }
};

TEST_F(SecondSuccessTest, TheSecondSuccessLeavesTheScreenBeneath) {
  server_.answer("POST", "/v1/common/message/verifyCode", FakeAnswer(200, {}, "{}"));
  for (const auto& screen : screens()) {
    for (const bool withinTransition : {true, false}) {
      SCOPED_TRACE(std::string(screen.name) + (withinTransition ? ", within the transition" : ", after it"));
      const auto opened = openOverAPage(screen, false);
      // The first submit gets an immediate success; the second is held, so the test chooses when
      // its success lands relative to the first pop.
      server_.answerInTurn("POST", screen.path, {FakeAnswer(200, {}, "{}"), FakeAnswer::held({200, {}, "{}"})});
      screen.submit(*this);
      // Both submits go out before either answer is handled.
      screen.submit(*this);
      // The first success pops; its transition runs on the stopped clock.
      ASSERT_TRUE(queue().runUntil([&] { return nav_->topViewController() != opened.page; }, 5));
      ASSERT_TRUE(runUntilHeld());
      // Moving the clock past the transition length (plus 0.1) makes the held success land after
      // the pop has finished; without it, the success lands mid-transition.
      if (!withinTransition) queue().advance(ui::kTransitionDuration + 0.1);

      releaseAndWait("POST", screen.path);
      // Root and the plain page must both remain: a second pop would have taken beneath off as
      // well.
      EXPECT_EQ(nav_->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{root_, opened.beneath}));
      // Puts an immediate answer back on the path before the next round opens the screen again.
      server_.answer("POST", screen.path, FakeAnswer(200, {}, "{}"));
    }
  }
}

TEST_F(SecondSuccessTest, ASuccessDuringASwipeBackClosesTheScreenAlone) {
  server_.answer("POST", "/v1/common/message/verifyCode", FakeAnswer(200, {}, "{}"));
  for (const auto& screen : screens()) {
    for (const bool releasedEarly : {true, false}) {
      SCOPED_TRACE(std::string(screen.name) + (releasedEarly ? ", swipe let go early" : ", swipe all the way"));
      const auto opened = openOverAPage(screen, true);
      // One held success, so it is handled only after the swipe has begun.
      server_.answerInTurn("POST", screen.path, {FakeAnswer::held({200, {}, "{}"})});
      screen.submit(*this);
      ASSERT_TRUE(runUntilHeld());

      // A swipe let go early would put the screen back; the checks below still require the success
      // to close it.
      ASSERT_TRUE(releasedEarly ? ui_.swipeBackReleasedEarly() : ui_.swipeBack());
      ASSERT_TRUE(nav_->isTransitioning());
      releaseAndWait("POST", screen.path);  // handled while the swipe still runs
      EXPECT_EQ(nav_->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{root_, opened.beneath}));
      // The screen must be out of the hierarchy, not only off the stack.
      EXPECT_EQ(opened.page->parentViewController(), nullptr);
    }
  }
}

}  // namespace
