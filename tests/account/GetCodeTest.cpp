/*
 * Tests the get-code button (tag 501) and its countdown label on the registration, bind and verify
 * screens. An invalid phone gets a toast and no request. A successful send starts a 60-second
 * count in numLabel, with the button disabled until the label reads the retry text, while a failed
 * send leaves the button and label as they were. The last test shows that the running count keeps
 * a popped screen alive until the count ends.
 */
#include <gtest/gtest.h>

#include "account/AccountForm.h"
#include "tests/account/AccountFixture.h"

namespace {

using accounttest::FakeAnswer;

class GetCodeTest : public accounttest::AccountTest {
 protected:
  std::shared_ptr<ui::Button> button() const { return ui_.find<ui::Button>(501); }
  std::string label() const { return screen_->numLabel ? screen_->numLabel->text() : ""; }
  // Set by each test before label() is read, so the count can be checked between queue advances.
  std::shared_ptr<AccountFormViewController> screen_;
};

TEST_F(GetCodeTest, InvalidPhoneIsToldAndNothingSent) {
  for (const char* name : {"registerViewController", "BindPhoneViewController", "VerifyViewController"}) {
    SCOPED_TRACE(name);
    if (!nav_) showWindow();
    screen_ = open<AccountFormViewController>(name);
    // Eleven digits, but the format is rejected; besides the toast, the field loses focus.
    ui_.type(field(1001), "12345678901");
    ASSERT_TRUE(ui_.tap(button()));
    EXPECT_EQ(toasts().back(), "手机号格式有误");
    EXPECT_FALSE(field(1001)->isEditing());
    nav_->popToRootViewControllerAnimated(false);
    settle();
  }
  queue().runUntilIdle();
  EXPECT_TRUE(sent().empty());
}

TEST_F(GetCodeTest, SuccessCountsDownSixtySecondsWithTheScreensType) {
  server_.answer("POST", "/v1/common/message/sendCode", FakeAnswer(200, {}, "{}"));
  // The registration and bind screens send type=0, the verify screen type=1.
  const std::pair<const char*, const char*> screens[] = {{"registerViewController", "type=0"},
                                                         {"BindPhoneViewController", "type=0"},
                                                         {"VerifyViewController", "type=1"}};
  // sent() keeps every request across the loop, so case n reads entry n and waits for n + 1
  // requests in all.
  std::size_t n = 0;
  for (const auto& [name, type] : screens) {
    SCOPED_TRACE(name);
    if (!nav_) showWindow();
    screen_ = open<AccountFormViewController>(name);
    EXPECT_EQ(label(), "获取验证码");
    ui_.type(field(1001), "13800138000");
    ASSERT_TRUE(ui_.tap(button()));
    ASSERT_TRUE(server_.waitForRequests(n + 1));
    EXPECT_EQ(sent().at(n).body, std::string("mobile=13800138000&appId=1&") + type);
    // The count shows 60s only once the answer has arrived, so the queue is run until it does,
    // with 5 as the limit.
    ASSERT_TRUE(queue().runUntil([&] { return label() == "60s"; }, 5));
    ++n;
    EXPECT_FALSE(button()->isEnabled());
    queue().advance(1.0);
    EXPECT_EQ(label(), "59s");
    EXPECT_FALSE(ui_.tap(button()));  // disabled meanwhile
    // 1 + 58 = 59 seconds in, the label reads 1s; the next second brings the retry text and
    // enables the button again.
    queue().advance(58.0);
    EXPECT_EQ(label(), "1s");
    EXPECT_FALSE(button()->isEnabled());
    queue().advance(1.0);
    EXPECT_EQ(label(), "重新获取");
    EXPECT_TRUE(button()->isEnabled());
    nav_->popToRootViewControllerAnimated(false);
    settle();
  }
}

TEST_F(GetCodeTest, FailureLeavesTheButtonReady) {
  server_.answer("POST", "/v1/common/message/sendCode", FakeAnswer(500, {{"Message", "短信发送失败"}}, ""));
  screen_ = open<AccountFormViewController>("BindPhoneViewController");
  ui_.type(field(1001), "13800138000");
  ASSERT_TRUE(ui_.tap(button()));
  waitForAnswers(1);
  // Two seconds pass after the 500 and no count has started.
  queue().advance(2.0);
  EXPECT_EQ(label(), "获取验证码");
  EXPECT_TRUE(button()->isEnabled());
  EXPECT_TRUE(ui_.isReachable(button()));  // the indicator is gone
}

TEST_F(GetCodeTest, TheCountKeepsALeftScreenUntilItEnds) {
  server_.answer("POST", "/v1/common/message/sendCode", FakeAnswer(200, {}, "{}"));
  screen_ = open<AccountFormViewController>("registerViewController");
  ui_.type(field(1001), "13800138000");
  ASSERT_TRUE(ui_.tap(button()));
  ASSERT_TRUE(queue().runUntil([&] { return label() == "60s"; }, 5));
  // A weak reference watches the screen after the navigation stack and screen_ both drop it.
  std::weak_ptr<AccountFormViewController> weak = screen_;
  nav_->popViewControllerAnimated(false);
  screen_.reset();
  settle();
  EXPECT_FALSE(weak.expired());
  // Once the full 60 seconds have run out, the count lets the screen go.
  queue().advance(60);
  queue().runUntilIdle();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
