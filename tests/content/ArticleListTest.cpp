/*
 * Tests the article list screen through the shared list fixture. A fake server answers the list
 * endpoint one request at a time while the test pulls the table and checks each query, the row
 * count and the page counter. An empty page steps the counter back and the same page is asked for
 * again. A failed page keeps its rows and shows one toast. A second test opens a row's detail page
 * and shares the article, checking the share sheet and the body reported to the share endpoint.
 */
#include "content/ArticleTrendsViewController.h"

#include "content/VKTTrendsDetailViewController.h"
#include "tests/content/TrendsListFixture.h"

namespace {

using trendstest::page;
constexpr const char* kList = "/v1/dynamic/articleList";

class ArticleListTest : public trendstest::ListTest {
 protected:
  void open() {
    screen_ = std::make_shared<ArticleTrendsViewController>();
    show(screen_);
  }
  std::function<bool()> rows(std::size_t count) const {
    return [this, count] { return screen_->dataArray().size() == count; };
  }
  std::shared_ptr<ArticleTrendsViewController> screen_;
};

TEST_F(ArticleListTest, PagesLikeEveryListAndNeedsNoLogin) {
  // The answers are used in order: a full first page, an empty second page, the second page again,
  // a server error for page three, and a short first page for the pull-down.
  server_.answerInTurn("GET", kList,
                       {page(1, 10), page(11, 0), page(11, 10), {500, {{"Message", "系统繁忙"}}, ""}, page(1, 3)});
  open();
  answered(1, rows(10));
  EXPECT_EQ(query(0), "page=1&limit=10");
  pull(screen_->tableView, 60);
  // The empty second page leaves the counter at 1, so the next pull asks for page 2 again.
  answered(2, [&] { return screen_->page() == 1; });
  EXPECT_EQ(query(1), "page=2&limit=10");
  pull(screen_->tableView, 60);
  answered(3, rows(20));
  EXPECT_EQ(query(2), "page=2&limit=10");
  pull(screen_->tableView, 60);
  // Waits for both signs of the failed page 3: the toast, and the counter back at 2.
  answered(4, [&] { return toasts("系统繁忙") == 1 && screen_->page() == 2; });
  EXPECT_EQ(toasts("系统繁忙"), 1);  // the client's and the list's: one box
  EXPECT_EQ(query(3), "page=3&limit=10");
  EXPECT_EQ(screen_->dataArray().size(), 20u);
  EXPECT_EQ(screen_->page(), 2);
  // A pull-down replaces the rows with the first page.
  pull(screen_->tableView, -120);
  answered(5, rows(3));
  EXPECT_EQ(query(4), "page=1&limit=10");
}

TEST_F(ArticleListTest, AnArticleOpensItsPageWithoutQuestionsAndSharesAsAnArticle) {
  sdk::WeChatApi::setInstalled(true);
  server_.answer("GET", kList, page(57, 1, {{"mainPic", server_.url("/p/m.png")}}));
  server_.answer("POST", "/v1/dynamic/share", {200, {}, "{}"});
  open();
  answered(1, rows(1));
  // The expected detail address is the web base plus the article path, carrying id 57 from the
  // one-row page.
  const std::string address = std::string(trendstest::kWeb) + "dynamic/articleDetail?id=57";

  ASSERT_TRUE(ui_.selectRow(screen_->tableView, 0, 0));
  auto detail = top<VKTTrendsDetailViewController>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->pathUrl, address);
  EXPECT_EQ(detail->titleString, "标题57");
  EXPECT_FALSE(detail->isActivitIn);
  EXPECT_FALSE(detail->bottomView);
  nav_->popViewControllerAnimated(false);
  queue().runUntilIdle();

  // The share sheet is expected to appear after the tap on the view tagged 1000.
  ASSERT_TRUE(ui_.tapTag(1000));
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->params.url, address);
  EXPECT_EQ(sheet()->params.title, "标题57");
  EXPECT_EQ(sheet()->params.text, "");
  // The share image is the article's main picture with the 400 by 400 thumbnail query appended.
  EXPECT_EQ(sheet()->params.images.at(0).url, server_.url("/p/m.png") + "?imageView2/1/w/400/h/400/interlace/1/q/85");
  // Reporting the begin state on the sheet is what sends the share POST, so the test then waits up
  // to 5 for its body.
  sheet()->report(sdk::SocialState::begin, 22);
  ASSERT_TRUE(queue().runUntil([&] { return !bodiesTo("/v1/dynamic/share").empty(); }, 5));
  EXPECT_EQ(bodiesTo("/v1/dynamic/share"), std::vector<std::string>{"id=57&shareType=2&kind=2"});
}

}  // namespace
