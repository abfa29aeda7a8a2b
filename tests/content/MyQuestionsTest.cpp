/*
 * Tests the my-questions screen. It pages through the question list, shows either a reply row or a
 * question row, opens the activity detail, moves its header on scroll, and deletes rows by swipe.
 * The fixture sets the base and web URLs and user_id, then pushes the screen onto a fresh
 * navigation stack. Each step waits through answered, which needs a request count and a condition
 * the answer makes true. Every pull also advances the queue by the refresh animation's duration so
 * the control settles before the next step.
 */
#include "content/MyQuestionViewController.h"

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "content/VKTTrendsDetailViewController.h"
#include "core/app/AppKeys.h"
#include "core/common/ZADavorOzeFooter.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using nlohmann::json;
using testsupport::FakeAnswer;
constexpr const char* kList = "/v1/user/questionList";
constexpr const char* kDelete = "/v1/dynamic/delQuestion";

// A page of `count` open questions with ids from `first`.
FakeAnswer page(int first, int count) {
  json list = json::array();
  for (int id = first; id < first + count; ++id) {
    list.push_back({{"id", id}, {"dynamicId", 100 + id}, {"title", "活动" + std::to_string(id)},
                    {"ask", "问题" + std::to_string(id)}, {"nickname", "小林"}, {"createdTime", 1500000000}});
  }
  return {200, {}, json{{"list", list}}.dump()};
}

class MyQuestionsTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
    settings().setString(keys::kWebUrl, "https://h5.pelorin.test/h5/");
    settings().setString("user_id", "7");
  }
  void TearDown() override {
    media::ImageLoader::shared().reset();
    AppTest::TearDown();
  }

  void open() {
    screen_ = std::make_shared<MyQuestionViewController>();
    window_ = std::make_shared<ui::Window>();
    nav_ = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    nav_->pushViewController(screen_, false);
    queue().runUntilIdle();
  }
  // Waits for request number `n` and for what its answer changes.
  void answered(std::size_t n, const std::function<bool()>& applied) {
    // The count is the total number of requests the server has seen in this test, not a count
    // since the last call.
    ASSERT_TRUE(server_.waitForRequests(n));
    ASSERT_TRUE(queue().runUntil(applied, 10));
    queue().runUntilIdle();
  }
  std::function<bool()> rows(std::size_t count) const {
    return [this, count] { return screen_->dataArray().size() == count; };
  }
  std::function<bool()> onPage(int page) const {
    return [this, page] { return screen_->list->page() == page; };
  }
  void pullUp() {
    ASSERT_TRUE(ui_.pull(screen_->tableView, 60));
    queue().advance(ui::kRefreshAnimationDuration);
  }
  void pullDown() {
    ASSERT_TRUE(ui_.pull(screen_->tableView, -120));
    queue().advance(ui::kRefreshAnimationDuration);
  }
  // Returns the whole query of request i, or empty text when it had none.
  std::string pageAsked(std::size_t i) const {
    const auto query = server_.requests().at(i).query.value_or("");
    return query;
  }
  std::vector<int> ids() const {
    std::vector<int> out;
    for (const auto& row : screen_->dataArray()) out.push_back(row->quesId);
    return out;
  }
  int toasts(const std::string& text) const {
    int n = 0;
    // Counts only the toasts on this window whose text matches exactly.
    for (const auto& t : testsupport::UiDriver::toastTexts(*window_)) n += t == text;
    return n;
  }

  testsupport::FakeHttpServer server_;
  testsupport::UiDriver ui_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<MyQuestionViewController> screen_;
};

TEST_F(MyQuestionsTest, NoQuestionsToastsOnceAndAnEmptyLaterPageStepsBackQuietly) {
  server_.answer("GET", kList, page(1, 0));
  open();
  answered(1, [&] { return toasts("您还没有提过问题哦") == 1; });
  EXPECT_EQ(server_.requests()[0].query, "user_id=1&page=1&limit=10");
  EXPECT_EQ(toasts("您还没有提过问题哦"), 1);
  EXPECT_TRUE(ui_.findByText("我的提问"));
  // Lets the first toast go, so the later count of 0 shows that the empty second page added none.
  queue().advance(3.1);
  pullUp();
  answered(2, onPage(1));
  EXPECT_EQ(pageAsked(1), "user_id=1&page=2&limit=10");
  EXPECT_EQ(toasts("您还没有提过问题哦"), 0);
  EXPECT_EQ(screen_->list->page(), 1);
}

TEST_F(MyQuestionsTest, PagesStepBackOnEmptyAndFailedPagesAndKeepTheirRows) {
  // The answers are used in order: a full page, an empty page, the same page again, then a server
  // error for page 3.
  server_.answerInTurn("GET", kList,
                       {page(1, 10), page(11, 0), page(11, 10), {500, {{"Message", "系统繁忙"}}, ""}});
  open();
  answered(1, rows(10));
  ASSERT_EQ(ids().size(), 10u);
  pullUp();
  answered(2, onPage(1));
  EXPECT_EQ(pageAsked(1), "user_id=1&page=2&limit=10");
  EXPECT_EQ(screen_->list->page(), 1);
  EXPECT_EQ(ids().size(), 10u);
  EXPECT_EQ(testsupport::UiDriver::toastTexts(*window_).size(), 0u);
  // A second passes on the queue between pulls before the next one starts.
  queue().advance(1);
  pullUp();
  answered(3, rows(20));
  EXPECT_EQ(pageAsked(2), "user_id=1&page=2&limit=10");
  EXPECT_EQ(ids().size(), 20u);
  queue().advance(1);
  pullUp();
  answered(4, onPage(2));
  EXPECT_EQ(pageAsked(3), "user_id=1&page=3&limit=10");
  EXPECT_EQ(screen_->list->page(), 2);
  EXPECT_EQ(ids().size(), 20u);
  EXPECT_EQ(toasts("系统繁忙"), 1);  // the client's and the list's: one box
}

TEST_F(MyQuestionsTest, RowsShowTheReplyOrTheQuestionAndTheDeletedMark) {
  server_.answer("GET", kList, {200, {}, R"({"list":[
      {"id":1,"dynamicId":51,"title":"开业","ask":"几点开门","answer":"九点","shopName":"一号店",
       "headImg":"","nickname":"小林","avatar":"","replyTime":1500000000,"media":["http://127.0.0.1:1/p.png"]},
      {"id":2,"dynamicId":52,"title":"旧活动","ask":"还有吗","answer":"","shopName":"一号店","nickname":"小林",
       "createdTime":1500000000,"dynamicIsDel":1}]})"});
  open();
  answered(1, rows(2));
  // These locals shadow the fixture's answered and open for the rest of the test and hold the two
  // cells.
  auto answered = screen_->tableView->cellForRowAtIndexPath({0, 0});
  auto open = screen_->tableView->cellForRowAtIndexPath({0, 1});
  ASSERT_TRUE(answered && open);
  testsupport::UiDriver a(answered), o(open);
  EXPECT_TRUE(a.findByText("一号店"));
  EXPECT_TRUE(a.findByText("回复：九点"));
  EXPECT_FALSE(a.findByText("提问：几点开门"));
  EXPECT_TRUE(o.findByText("小林"));
  EXPECT_TRUE(o.findByText("提问：还有吗"));
  const auto image = [](const std::shared_ptr<ui::View>& cell, ui::Rect frame) {
    auto view = testsupport::UiDriver(cell).findView([frame](const ui::View& v) {
      return v.frame() == frame && dynamic_cast<const ui::ImageView*>(&v);
    });
    return std::static_pointer_cast<ui::ImageView>(view);
  };
  // Row 0 has a reply, so its 40-point image at 10,15 shows "0pic". Row 1 is a plain question with
  // an empty avatar and shows "head_moren".
  EXPECT_EQ(image(answered, {10, 15, 40, 40})->image()->name(), "0pic");
  EXPECT_EQ(image(open, {10, 15, 40, 40})->image()->name(), "head_moren");
  // The picture frame of 105 by 84 asks for 210 by 168 pixels.
  EXPECT_EQ(media::ImageLoader::shared().imageURL(image(answered, {250, 15, 105, 84})),
            "http://127.0.0.1:1/p.png?imageView2/1/w/210/h/168/interlace/1/q/85");
  EXPECT_EQ(image(open, {250, 15, 105, 84})->image()->name(), "0pic");
  // The mark at 310,0 is hidden unless the record has dynamicIsDel set.
  EXPECT_TRUE(image(answered, {310, 0, 55, 55})->isHidden());
  EXPECT_FALSE(image(open, {310, 0, 55, 55})->isHidden());

  // The deleted activity opens without a question bar.
  ASSERT_TRUE(ui_.selectRow(screen_->tableView, 0, 1));
  queue().advance(1);
  auto detail = std::dynamic_pointer_cast<VKTTrendsDetailViewController>(nav_->topViewController());
  ASSERT_TRUE(detail);
  // The detail address uses the web base with the row's dynamicId, 52, not the question id.
  EXPECT_EQ(detail->pathUrl, "https://h5.pelorin.test/h5/dynamic/activityDetail?id=52");
  EXPECT_EQ(detail->titleLab->text(), "旧活动");
  EXPECT_EQ(detail->dynamicId, 52);
  EXPECT_FALSE(detail->bottomView);
}

TEST_F(MyQuestionsTest, TheHeaderMovesOnlyWithTenRowsOrMore) {
  for (int count : {9, 10}) {
    SCOPED_TRACE(count);
    server_.answer("GET", kList, page(1, count));
    open();
    // The request count runs on across both rounds, so the second opening waits for request 2.
    answered(count == 9 ? 1 : 2, rows(count));
    auto table = screen_->tableView;
    table->setContentOffset({0, 200});
    // An offset of 200 moves the header up to -71 only with ten rows. Offsets of 100 and -80 leave
    // it at 0 either way.
    EXPECT_EQ(screen_->navBackView->frame().y(), count == 10 ? -71 : 0);
    table->setContentOffset({0, 100});
    EXPECT_EQ(screen_->navBackView->frame().y(), 0);
    table->setContentOffset({0, -80});
    EXPECT_EQ(screen_->navBackView->frame().y(), 0);
    nav_->popViewControllerAnimated(false);
    queue().advance(1);
  }
}

TEST_F(MyQuestionsTest, ADeleteRemovesItsQuestionsRowWhereverItStandsNow) {
  // The second list answer and the first delete answer are held until released, so their order can
  // be chosen.
  server_.answerInTurn("GET", kList, {page(1, 3), FakeAnswer::held(page(0, 4))});
  server_.answerInTurn("POST", kDelete, {FakeAnswer::held({200, {}, "{}"}), {200, {}, "{}"}});
  open();
  answered(1, rows(3));
  ASSERT_EQ(ids(), (std::vector<int>{1, 2, 3}));

  // A pull-down is under way when question 2 is deleted at row 1; the new first page puts
  // another question above it before the delete's answer comes.
  pullDown();
  ASSERT_TRUE(server_.waitForHeld(1));
  ASSERT_TRUE(ui_.swipeToDelete(screen_->tableView, 0, 1));
  ASSERT_TRUE(ui_.findButton("删除"));
  ASSERT_TRUE(ui_.tapDeleteButton(screen_->tableView));
  ASSERT_TRUE(server_.waitForHeld(2));
  // The delete is sent with question 2's id, not its row.
  EXPECT_EQ(server_.requests().back().body, "id=2");
  server_.release("GET", kList);
  ASSERT_TRUE(queue().runUntil([&] { return ids().size() == 4; }, 5));
  // The released first page puts question 0 on top, pushing question 2 from row 1 to row 2.
  ASSERT_EQ(ids(), (std::vector<int>{0, 1, 2, 3}));
  server_.release("POST", kDelete);
  ASSERT_TRUE(queue().runUntil([&] { return ids().size() == 3; }, 5));
  // The delete answer removes question 2 from where it now stands, leaving 0, 1, 3.
  EXPECT_EQ(ids(), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(screen_->tableView->numberOfRowsInSection(0), 3);
  EXPECT_EQ(screen_->list->page(), 1);

  // Gone from the list by the time the answer comes: nothing is removed.
  queue().advance(1);
  ASSERT_TRUE(ui_.swipeToDelete(screen_->tableView, 0, 2));
  ASSERT_TRUE(ui_.tapDeleteButton(screen_->tableView));
  // Removes question 3 from the rows before its delete answer is handled.
  screen_->list->mutableRows().pop_back();
  screen_->tableView->reloadData();
  // The helper's activity view leaving its superview is the sign that the fourth request, the
  // delete, was handled.
  answered(4, [&] { return !screen_->commonHelper->activityBackView->superview(); });
  EXPECT_EQ(server_.requests().back().body, "id=3");
  // The delete answer finds no row for question 3, so the remaining rows are untouched.
  EXPECT_EQ(ids(), (std::vector<int>{0, 1}));
}

}  // namespace
