#include "content/ActiveTrendsTableViewCell.h"
#include "content/ActiveTrendsViewController.h"

#include "content/TrendsViewController.h"
#include "content/VKTTrendsDetailViewController.h"
#include "platform/base/NotificationCenter.h"
#include "tests/content/TrendsListFixture.h"

namespace {

using testsupport::FakeAnswer;
using trendstest::page;
constexpr const char* kList = "/v1/dynamic/activityList";
constexpr const char* kCollect = "快去关注店铺吧!";

class ActivitiesListTest : public trendstest::ListTest {
 protected:
  void open() {
    screen_ = std::make_shared<ActiveTrendsViewController>();
    show(screen_);
  }
  std::function<bool()> rows(std::size_t count) const {
    return [this, count] { return screen_->dataArray().size() == count; };
  }
  std::function<bool()> onPage(int n) const {
    return [this, n] { return screen_->page() == n; };
  }
  void post() { base::NotificationCenter::defaultCenter().post("reloadShopData"); }
  std::shared_ptr<ActiveTrendsViewController> screen_;
};

TEST_F(ActivitiesListTest, LoggedOutNothingIsAskedAndEveryPullAsksForStores) {
  open();
  EXPECT_EQ(toasts(kCollect), 0);
  pull(screen_->tableView, -120);
  EXPECT_EQ(toasts(kCollect), 1);
  queue().advance(3.0);  // that hint is gone: the next is a box of its own
  EXPECT_EQ(toasts(kCollect), 0);
  pull(screen_->tableView, 60);
  EXPECT_EQ(toasts(kCollect), 1);
  queue().runUntil([] { return false; }, 0.2);
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(screen_->dataArray().empty());
}

TEST_F(ActivitiesListTest, OnlyALoggedInPullDownOrAnyPullUpHidesTheSpinnerImage) {
  const struct {
    const char* user;
    double pull;  // negative: down at the top; positive: up at the end
    bool hidden;
  } cases[] = {{"", -120, false}, {"", 60, true}, {"7", -120, true}, {"7", 60, true}};
  server_.answer("GET", kList, page(1, 10));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("user '") + c.user + (c.pull < 0 ? "', pull-down" : "', pull-up"));
    settings().setString("user_id", c.user);
    const std::size_t before = server_.requests().size();
    open();
    if (*c.user) {
      ASSERT_TRUE(server_.waitForRequests(before + 1));
      ASSERT_TRUE(queue().runUntil(rows(10), 10));
      queue().runUntilIdle();
    }
    ASSERT_FALSE(screen_->commonHelper->activityIndicator->isHidden());
    pull(screen_->tableView, c.pull);
    EXPECT_EQ(screen_->commonHelper->activityIndicator->isHidden(), c.hidden);
    queue().runUntil([] { return false; }, 0.3);
    nav_->popViewControllerAnimated(false);
    queue().runUntilIdle();
  }
}

TEST_F(ActivitiesListTest, AShortPageThenAnEmptyOneStepsBack) {
  settings().setString("user_id", "7");
  server_.answerInTurn("GET", kList, {page(1, 7), page(8, 0)});
  open();
  answered(1, rows(7));
  EXPECT_EQ(query(0), "shopId=0&page=1&limit=10");
  EXPECT_EQ(screen_->tableView->numberOfRowsInSection(0), 7);
  // No-more-data lasts one turn; the next pull-up asks again.
  EXPECT_EQ(screen_->list->footer()->state(), ui::RefreshState::Idle);
  pull(screen_->tableView, 60);
  answered(2, onPage(1));
  EXPECT_EQ(query(1), "shopId=0&page=2&limit=10");
  EXPECT_EQ(screen_->dataArray().size(), 7u);
}

TEST_F(ActivitiesListTest, AFailedThirdPageToastsOnceAndKeepsTheRows) {
  settings().setString("user_id", "7");
  server_.answerInTurn("GET", kList, {page(1, 10), page(11, 10), {500, {{"Message", "系统繁忙"}}, ""}});
  open();
  answered(1, rows(10));
  pull(screen_->tableView, 60);
  answered(2, rows(20));
  pull(screen_->tableView, 60);
  answered(3, [&] { return toasts("系统繁忙") == 1 && screen_->page() == 2; });
  EXPECT_EQ(toasts("系统繁忙"), 1);  // the client's and the list's: one box
  EXPECT_EQ(query(2), "shopId=0&page=3&limit=10");
  EXPECT_EQ(screen_->dataArray().size(), 20u);
  EXPECT_EQ(screen_->page(), 2);
}

TEST_F(ActivitiesListTest, RowTwelvesCardOpensItsPageQuestionsShareAndStore) {
  settings().setString("user_id", "7");
  sdk::WeChatApi::setInstalled(true);
  const std::string picture = server_.url("/p/a.png");
  server_.answerInTurn("GET", kList, {page(1, 10), page(11, 3, {{"media", {picture, server_.url("/p/b.png")}}})});
  server_.answer("POST", "/v1/dynamic/share", {200, {}, "{}"});
  open();
  answered(1, rows(10));
  pull(screen_->tableView, 60);
  answered(2, rows(13));

  // Its pictures fill the middle of the card, so the finger takes the title to open the page.
  screen_->tableView->scrollToRowAtIndexPath({0, 12}, ui::TableViewScrollPosition::None, false);
  auto card = std::dynamic_pointer_cast<ActiveTrendsTableViewCell>(screen_->tableView->cellForRowAtIndexPath({0, 12}));
  ASSERT_TRUE(card);
  const ui::Rect title = card->activeLabel->bounds();
  ASSERT_TRUE(ui_.tapAt(card->activeLabel->convertPoint({title.width() / 2, title.height() / 2}, nullptr)));
  auto detail = top<VKTTrendsDetailViewController>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->pathUrl, std::string(trendstest::kWeb) + "dynamic/activityDetail?id=13");
  EXPECT_EQ(detail->titleString, "标题13");
  EXPECT_TRUE(detail->isActivitIn);
  EXPECT_EQ(detail->dynamicId, 13);
  nav_->popViewControllerAnimated(false);
  queue().runUntilIdle();

  ASSERT_TRUE(ui_.tapTag(2012));
  detail = top<VKTTrendsDetailViewController>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(nav_->viewControllers().size(), 3u);  // a reused cell's button acts once
  EXPECT_EQ(detail->pathUrl, std::string(trendstest::kWeb) + "dynamic/activityDetail?id=13#ask");
  EXPECT_EQ(detail->dynamicId, 13);
  nav_->popViewControllerAnimated(false);
  queue().runUntilIdle();

  ASSERT_TRUE(ui_.tapTag(1012));
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->params.title, "标题13");
  EXPECT_EQ(sheet()->params.text, "简介13");
  EXPECT_EQ(sheet()->params.url, std::string(trendstest::kWeb) + "dynamic/activityDetail?id=13");
  EXPECT_EQ(sheet()->params.images.at(0).url, picture + "?imageView2/1/w/400/h/400/interlace/1/q/85");
  sheet()->report(sdk::SocialState::begin, 23);
  ASSERT_TRUE(queue().runUntil([&] { return !bodiesTo("/v1/dynamic/share").empty(); }, 5));
  EXPECT_EQ(bodiesTo("/v1/dynamic/share"), std::vector<std::string>{"id=13&shareType=1&kind=1"});

  ASSERT_TRUE(ui_.tapTag(3012));
  auto store = top<TrendsViewController>();
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->isStoreCollect);
  EXPECT_EQ(store->storeId, 913);
}

TEST_F(ActivitiesListTest, AnActivityWithoutPicturesSharesNoPicture) {
  settings().setString("user_id", "7");
  sdk::WeChatApi::setInstalled(true);
  server_.answer("GET", kList, page(1, 1));
  open();
  answered(1, rows(1));
  ASSERT_TRUE(ui_.tapTag(1000));
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->params.images, (std::vector<sdk::ShareImage>{{"ico_share", ""}}));
}

TEST_F(ActivitiesListTest, OneNoticeIsOneReloadHoweverOftenTheListAppeared) {
  settings().setString("user_id", "7");
  server_.answer("GET", kList, page(1, 10));
  open();
  answered(1, rows(10));
  for (int i = 0; i < 2; ++i) {
    nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
    nav_->popViewControllerAnimated(false);
    queue().runUntilIdle();
  }
  post();
  ASSERT_TRUE(server_.waitForRequests(2));
  queue().runUntil([] { return false; }, 0.3);
  EXPECT_EQ(server_.requests().size(), 2u);
  EXPECT_EQ(query(1), "shopId=0&page=1&limit=10");
}

TEST_F(ActivitiesListTest, AReloadOvertakesAPendingPullUp) {
  settings().setString("user_id", "7");
  server_.answerInTurn("GET", kList, {page(1, 10), FakeAnswer::held(page(11, 10)), page(101, 10)});
  open();
  answered(1, rows(10));
  pull(screen_->tableView, 60);
  ASSERT_TRUE(server_.waitForHeld(1));
  post();
  answered(3, [&] { return screen_->dataArray().front()->activeId == 101; });
  server_.release("GET", kList);
  queue().runUntil([] { return false; }, 0.3);
  EXPECT_EQ(screen_->dataArray().size(), 10u);
  EXPECT_EQ(screen_->dataArray().back()->activeId, 110);
  EXPECT_EQ(screen_->page(), 1);
}

TEST_F(ActivitiesListTest, LogoutEmptiesTheListWithThePrompt) {
  settings().setString("user_id", "7");
  server_.answer("GET", kList, page(1, 4));
  open();
  answered(1, rows(4));
  settings().setString("user_id", "");
  post();
  EXPECT_TRUE(screen_->dataArray().empty());
  EXPECT_EQ(screen_->tableView->numberOfRowsInSection(0), 0);
  EXPECT_EQ(toasts(kCollect), 1);
  EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(ActivitiesListTest, ALonePicturesSignedUrlIsLoggedMasked) {
  settings().setString("user_id", "7");
  // A CDN's signed URL: its token in the query, and a password in its authority.
  const std::string signedUrl = "http://cdn:SECRETvalue1@127.0.0.1:1/p/a.png?e=1700000000&token=SECRETvalue1";
  server_.answer("GET", kList, page(1, 1, {{"media", {signedUrl}}}));
  open();
  answered(1, rows(1));
  auto card = std::dynamic_pointer_cast<ActiveTrendsTableViewCell>(screen_->tableView->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(card);
  std::vector<std::string> pictures;
  for (const auto& line : logLines()) {
    EXPECT_EQ(line.find("SECRETvalue1"), std::string::npos) << line;
    if (line.rfind("http://cdn:", 0) == 0) pictures.push_back(line);
  }
  ASSERT_FALSE(pictures.empty());
  for (const auto& line : pictures) {
    EXPECT_EQ(line, "http://cdn:SE***@127.0.0.1:1/p/a.png?e=1700000000&token=SE***");
  }
}

}  // namespace
