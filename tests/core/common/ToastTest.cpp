#include <gtest/gtest.h>

#include "core/common/CommonHelper.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

class ToastTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    window_->addSubview(std::make_shared<ui::View>(ui::Screen::mainBounds()));  // a screen below
  }
  std::shared_ptr<ui::View> topView() const { return window_->subviews().back(); }
  std::shared_ptr<ui::Window> window_;
};

TEST_F(ToastTest, PlacesTheBoxAroundTheMeasuredText) {
  struct Case {
    std::optional<std::string> message;
    double y;
    ui::Rect box;
  };
  // 17-point measurement: wide characters 17 points, others 8.5; lines 20.4 high, at most 290 wide.
  const std::vector<Case> cases = {
      {"网络错误", 0, ui::Rect(143.5, 0, 88, 30.4)},
      {"网络错误", -1, ui::Rect(143.5, 567, 88, 30.4)},
      {"网络错误", -250, ui::Rect(143.5, 567, 88, 30.4)},
      {"网络错误", 120, ui::Rect(143.5, 120, 88, 30.4)},
      {"ok", -1, ui::Rect(169, 567, 37, 30.4)},
      {std::string(100, 'x'), -1, ui::Rect(32.5, 567, 310, 71.2)},
      {"", -1, ui::Rect(177.5, 567, 20, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.message + " y=" + std::to_string(c.y));
    CommonHelper::showMessage(c.message, 3.0, c.y);
    auto box = topView();
    EXPECT_EQ(box->frame(), c.box) << ui::describe(box->frame());
    box->removeFromSuperview();
  }
}

TEST_F(ToastTest, LongTextIsMeasuredOnSeveralLinesButDrawnOnOne) {
  const std::string text =
      "服务器开小差了，请稍后再试一次，如果问题一直存在，请联系客服人员为您处理这个问题，谢谢您的耐心";
  CommonHelper::showMessage(text, 3.0);
  auto box = topView();
  ASSERT_EQ(box->subviews().size(), 1u);
  auto label = std::dynamic_pointer_cast<ui::Label>(box->subviews()[0]);
  ASSERT_TRUE(label);
  // 47 wide characters at 17 points: 17 to a line, three lines.
  EXPECT_EQ(box->frame(), ui::Rect(32.5, 567, 310, 71.2));
  EXPECT_EQ(label->frame(), ui::Rect(10, 5, 290, 61.2));
  EXPECT_EQ(label->text(), text);
  EXPECT_EQ(label->numberOfLines(), 1);
  EXPECT_EQ(label->font(), ui::Font::boldSystemFont(15));
  EXPECT_EQ(label->textColor(), ui::Color::white());
  EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
  EXPECT_EQ(box->backgroundColor(), ui::Color::black());
  EXPECT_EQ(box->layer().cornerRadius, 5);
  EXPECT_TRUE(box->clipsToBounds());
}

TEST_F(ToastTest, FadesAtOnceAndIsRemovedAfterTheDuration) {
  CommonHelper::showMessage(std::string("加载失败，请检查网络设置"), 2.0);
  auto box = topView();
  EXPECT_EQ(box->alpha(), 0);  // the fade's end value is set as it starts
  queue().advance(1.99);
  EXPECT_EQ(box->superview(), window_);
  queue().advance(0.02);
  EXPECT_EQ(box->superview(), nullptr);
  EXPECT_EQ(window_->subviews().size(), 1u);
}

TEST_F(ToastTest, TwoToastsLieOneAboveTheOther) {
  CommonHelper::showMessage(std::string("第一"), 3.0);
  queue().advance(1.0);
  CommonHelper::showMessage(std::string("第二"), 1.3);
  ASSERT_EQ(window_->subviews().size(), 3u);
  auto first = window_->subviews()[1], second = window_->subviews()[2];
  EXPECT_EQ(first->frame(), second->frame());
  queue().advance(1.31);
  EXPECT_EQ(second->superview(), nullptr);
  EXPECT_EQ(first->superview(), window_);
  queue().advance(0.7);
  EXPECT_EQ(window_->subviews().size(), 1u);
}

TEST_F(ToastTest, AToastAlreadyShownIsNotStackedAgain) {
  // A thousand failed requests answered at once: one box.
  for (int i = 0; i < 1000; ++i) CommonHelper::showMessage(std::string("网络不给力哟!"), 3.0);
  ASSERT_EQ(window_->subviews().size(), 2u);
  auto first = topView();
  // Another text, or the same text elsewhere, is a toast of its own.
  CommonHelper::showMessage(std::string("加载失败,请重新尝试"), 3.0);
  CommonHelper::showMessage(std::string("网络不给力哟!"), 3.0, 120);
  EXPECT_EQ(window_->subviews().size(), 4u);
  queue().advance(1.0);
  CommonHelper::showMessage(std::string("网络不给力哟!"), 3.0);
  EXPECT_EQ(window_->subviews().size(), 4u);
  // Once it is gone, the same text shows again (the repeat at 1.0 s gave the box 3.0 s more).
  queue().advance(2.01);
  EXPECT_EQ(first->superview(), window_);
  queue().advance(1.0);
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(window_->subviews().size(), 1u);
  CommonHelper::showMessage(std::string("网络不给力哟!"), 3.0);
  ASSERT_EQ(window_->subviews().size(), 2u);
  EXPECT_NE(topView(), first);
  // One taken off the window early (the window's owner cleared it) does not hold it back.
  topView()->removeFromSuperview();
  CommonHelper::showMessage(std::string("网络不给力哟!"), 3.0);
  EXPECT_EQ(window_->subviews().size(), 2u);
}

TEST_F(ToastTest, ARepeatAsTheBoxFadesStartsThatBoxOver) {
  struct Case {
    double first;     // the first toast's duration
    double repeatAt;  // when the same text comes again
    double repeat;    // the repeat's duration
  };
  const std::vector<Case> cases = {
      {3.0, 2.9, 3.0},  // the same failure again just before the box is gone
      {1.3, 1.0, 3.0},  // a longer duration asked by the repeat holds
      {3.0, 0.5, 1.3},  // and so does a shorter one: the box keeps the repeat's own
      {2.0, 0.0, 2.0},  // at once
  };
  const std::string text = "网络不给力哟!";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " then at " + std::to_string(c.repeatAt) + " for " +
                 std::to_string(c.repeat));
    CommonHelper::showMessage(text, c.first);
    auto box = topView();
    queue().advance(c.repeatAt);
    ASSERT_EQ(box->superview(), window_);
    CommonHelper::showMessage(text, c.repeat);
    EXPECT_EQ(window_->subviews().size(), 2u);  // still one box
    EXPECT_EQ(topView(), box);
    queue().advance(c.repeat - 0.01);
    EXPECT_EQ(box->superview(), window_);
    EXPECT_EQ(window_->subviews().size(), 2u);
    queue().advance(0.02);
    EXPECT_EQ(box->superview(), nullptr);
    EXPECT_EQ(window_->subviews().size(), 1u);
    // Gone for good: the first fade's end, if still to come, takes nothing else away.
    CommonHelper::showMessage(text, 10.0);
    auto next = topView();
    EXPECT_NE(next, box);
    queue().advance(c.first + 0.01);
    EXPECT_EQ(next->superview(), window_);
    next->removeFromSuperview();
    queue().advance(10.0);
  }
}

TEST_F(ToastTest, AThousandRepeatsAtOnceAreOneBoxGoneOnce) {
  const std::string text = "加载失败,请重新尝试";
  CommonHelper::showMessage(text, 3.0);
  auto box = topView();
  queue().advance(2.5);
  for (int i = 0; i < 1000; ++i) CommonHelper::showMessage(text, 3.0);
  EXPECT_EQ(window_->subviews().size(), 2u);
  EXPECT_EQ(topView(), box);
  queue().advance(2.99);
  EXPECT_EQ(box->superview(), window_);
  queue().advance(0.02);
  EXPECT_EQ(box->superview(), nullptr);
  EXPECT_EQ(window_->subviews().size(), 1u);
}

TEST_F(ToastTest, NilMessageShowsNothing) {
  CommonHelper::showMessage(std::nullopt, 3.0);
  CommonHelper::showMessage(std::nullopt, 3.0, 0);
  EXPECT_EQ(window_->subviews().size(), 1u);
}

TEST_F(ToastTest, FollowsTheScreenSize) {
  ui::Screen::setMainSize({320, 480});
  CommonHelper::showMessage(std::string("好"), 3.0);
  EXPECT_EQ(topView()->frame(), ui::Rect(141.5, 380, 37, 30.4));
}

}  // namespace
