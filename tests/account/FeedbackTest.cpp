// Feedback: the 255-unit cut, the counter, the hint, and sending.
#include <gtest/gtest.h>

#include "account/FeedbackViewController.h"
#include "tests/account/ProfileFixture.h"

namespace {

using accounttest::FakeAnswer;

// Works on the feedback screen directly, pushed over the profile fixture's root.
class FeedbackTest : public accounttest::ProfileTest {
 protected:
  // Shows the window, then pushes a new feedback screen and returns it for direct access to its
  // text view and labels.
  std::shared_ptr<FeedbackViewController> openFeedback() {
    showWindow();
    return push(std::make_shared<FeedbackViewController>());
  }
  // Keeps only requests to the feedback path, so every count and body check below sees submissions
  // alone.
  std::vector<testsupport::RecordedRequest> feedbacks() const {
    std::vector<testsupport::RecordedRequest> out;
    for (const auto& r : server_.requests()) {
      if (r.path == "/v1/common/feedback/add") out.push_back(r);
    }
    return out;
  }
  static std::string repeat(const std::string& unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += unit;
    return out;
  }
};

TEST_F(FeedbackTest, TextIsCutAt255UnitsNeverInsideACharacter) {
  auto screen = openFeedback();
  EXPECT_EQ(screen->textNumberLab->text(), "0/255字");
  EXPECT_FALSE(screen->placeholderLab->isHidden());

  // Each "好" counts as one unit, so 300 are cut to 255, the counter reads full and the placeholder
  // hides.
  ASSERT_TRUE(ui_.paste(screen->textView, repeat("好", 300)));
  EXPECT_EQ(screen->textView->text(), repeat("好", 255));
  EXPECT_EQ(screen->textNumberLab->text(), "255/255字");
  EXPECT_TRUE(screen->placeholderLab->isHidden());

  // The 256th character goes again at once.
  ui_.type(screen->textView, "x");
  EXPECT_EQ(screen->textView->text(), repeat("好", 255));
  EXPECT_EQ(screen->textNumberLab->text(), "255/255字");

  // An emoji counts 2; a cut through it takes it out whole, and the counter says what is left.
  ui_.deleteBackward(screen->textView, 255);
  EXPECT_EQ(screen->textNumberLab->text(), "0/255字");
  EXPECT_FALSE(screen->placeholderLab->isHidden());
  ui_.type(screen->textView, "😀");
  EXPECT_EQ(screen->textNumberLab->text(), "2/255字");
  // The paste lands after the first emoji: 2 + 252 = 254 units, and the trailing emoji would need
  // 2 more (256 > 255), so it is dropped whole.
  ASSERT_TRUE(ui_.paste(screen->textView, repeat("a", 252) + "😀"));
  EXPECT_EQ(screen->textView->text(), "😀" + repeat("a", 252));
  EXPECT_EQ(screen->textNumberLab->text(), "254/255字");
}

TEST_F(FeedbackTest, EmptyTextSendsNothing) {
  auto screen = openFeedback();
  ASSERT_TRUE(ui_.tapButton("提交"));
  EXPECT_EQ(toasts(), std::vector<std::string>{"请输入反馈的内容！"});
  // A short notice: gone after 1.3 s.
  queue().advance(1.2);
  EXPECT_EQ(toasts().size(), 1u);
  queue().advance(0.2);
  EXPECT_TRUE(toasts().empty());
  // Pending answers are let in before checking that nothing was posted.
  letAnswersIn();
  EXPECT_TRUE(feedbacks().empty());
}

TEST_F(FeedbackTest, SendsTheTextAsWrittenAndThanks) {
  // The first send fails with 500: the screen must stay on top and keep its text.
  server_.answer("POST", "/v1/common/feedback/add", FakeAnswer(500, {{"Message", "服务器错误"}}, ""));
  auto screen = openFeedback();
  ui_.type(screen->textView, " ");
  ASSERT_TRUE(ui_.tapButton("提交"));
  waitUntil([&] { return feedbacks().size() == 1; });
  letAnswersIn();
  // A lone space counts as content and goes out percent-encoded as %20, after user_id and appId.
  EXPECT_EQ(feedbacks()[0].body, "user_id=1&appId=1&content=%20");
  EXPECT_EQ(nav_->topViewController(), screen);
  EXPECT_EQ(screen->textView->text(), " ");

  server_.answer("POST", "/v1/common/feedback/add", FakeAnswer(200, {}, R"({"id":5})"));
  ASSERT_TRUE(ui_.tapButton("提交"));
  // On success the screen pops back to the root and the thank-you toast is the last one shown.
  waitUntil([&] { return nav_->topViewController() == root_; });
  EXPECT_EQ(toasts().back(), "感谢您的建议,我们会努力做得更好");
}

}  // namespace
