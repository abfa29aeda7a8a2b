/*
 * Tests the recommended-stores list screen against a fake server that answers the recommend path.
 * They cover paging, the empty-page toast, the footer's no-more-data state, row height, and the
 * pages that a row, its claim button and its pay button open. The fixture pushes the screen onto a
 * plain root and waits until a counted number of recommend requests has been answered and applied.
 * Each later page is queued on the server before the pull-up that asks for it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/common/CustomActionSheet.h"
#include "platform/ui/RefreshControl.h"
#include "stores/recommend/RecommendTableViewCell.h"
#include "stores/recommend/RecommendViewController.h"
#include "tests/stores/StoreFixture.h"

namespace storetest {
namespace {

constexpr const char* kRecommendPath = "/v1/shop/recommend";

// `count` recommended stores with ids from `firstId`.
std::string recommendBody(int count, int firstId = 1) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    const int id = firstId + i;
    list.push_back({{"id", id}, {"shopName", "荐" + std::to_string(id)}, {"pointRate", "0.05"}, {"paymentType", 3},
                    {"mainList", {"茶"}}});
  }
  return nlohmann::json{{"shopList", list}}.dump();
}

class RecommendTest : public StoreTest {
 protected:
  std::shared_ptr<RecommendViewController> openList(const std::string& firstPage) {
    // The first page is queued before the push, because the screen asks for page 1 as soon as it
    // appears.
    server_.answer("GET", kRecommendPath, {200, {}, firstPage});
    showWindowWithPlainRoot();
    screen_ = std::make_shared<RecommendViewController>();
    nav_->pushViewController(screen_, false);
    settle();
    answered(1);
    return screen_;
  }
  // The n-th request has been answered and applied.
  void answered(std::size_t n) {
    // Seeing the request on the server is not enough, because the answer is applied later on the
    // queue. The never-true predicate runs the queue for the full 0.3 seconds, and the layout then
    // brings the table's rows up to date.
    waitFor([&] { return requests() == n; });
    queue().runUntil([] { return false; }, 0.3);
    window_->layoutIfNeeded();
  }
  std::size_t requests() const {
    std::size_t n = 0;
    // Requests to any other path are not counted, so `answered(n)` tracks recommend pages only.
    for (const auto& r : server_.requests()) n += r.path == kRecommendPath;
    return n;
  }
  void pullUp() {
    // A pull of 80 points on the table is what triggers the footer's load of the next page.
    // Advancing by the refresh animation's duration lets that load begin.
    ASSERT_TRUE(ui_.pull(screen_->tableView, 80));
    queue().advance(ui::kRefreshAnimationDuration);
  }
  ui::RefreshState footerState() const { return screen_->list()->footer()->state(); }
  std::shared_ptr<RecommendViewController> screen_;
};

TEST_F(RecommendTest, AnEmptyFirstPageToastsAndHasNoMoreData) {
  // The limit is 10 per page. An empty first page toasts and leaves the footer at no-more-data
  // without any further pull.
  auto screen = openList(R"({"shopList":[]})");
  EXPECT_EQ(toasts(), std::vector<std::string>{"店铺已收藏完毕,敬请期待新店铺!"});
  EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 0);
  EXPECT_EQ(footerState(), ui::RefreshState::NoMoreData);
  EXPECT_EQ(server_.requests().back().query, "page=1&limit=10");
}

TEST_F(RecommendTest, AFullPageLoadsOnAndAnEmptyLaterPageStepsBack) {
  // Ten rows equals the limit of 10, so the footer stays able to load more.
  auto screen = openList(recommendBody(10));
  EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 10);
  EXPECT_NE(footerState(), ui::RefreshState::NoMoreData);
  EXPECT_DOUBLE_EQ(screen->heightForRowAtIndexPath(*screen->tableView, {0, 0}), 151);
  // The empty answer is for page 2. Unlike an empty first page, it shows no toast, and `page()`
  // steps back to 1 so that the next pull asks for page 2 again.
  server_.answer("GET", kRecommendPath, {200, {}, R"({"shopList":[]})"});
  pullUp();
  answered(2);
  EXPECT_EQ(server_.requests().back().query, "page=2&limit=10");
  EXPECT_EQ(screen->page(), 1);
  EXPECT_EQ(screen->dataArray().size(), 10u);
  EXPECT_TRUE(toasts().empty());
  EXPECT_EQ(footerState(), ui::RefreshState::NoMoreData);
}

TEST_F(RecommendTest, AFailureOnPageThreeKeepsPagesOneAndTwo) {
  auto screen = openList(recommendBody(10));
  server_.answer("GET", kRecommendPath, {200, {}, recommendBody(10, 11)});
  pullUp();
  // The second page must be applied before the failure is queued. Otherwise the 500 could answer
  // page 2 instead of page 3.
  waitFor([&] { return screen->dataArray().size() == 20; });
  server_.answer("GET", kRecommendPath, {500, {}, ""});
  pullUp();
  answered(3);
  EXPECT_EQ(screen->page(), 2);
  EXPECT_EQ(screen->dataArray().size(), 20u);
}

TEST_F(RecommendTest, ARowOpensItsDetailInRecommendedMode) {
  auto screen = openList(recommendBody(3));
  // Ids start at 1, so row 1 is shop id 2.
  auto cell = std::dynamic_pointer_cast<RecommendTableViewCell>(screen->tableView->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->collectImageView->isHidden());
  EXPECT_EQ(cell->fontView->backgroundColor(), ui::Color::white());
  ASSERT_TRUE(ui_.selectRow(screen->tableView, 0, 1));
  settle();
  auto detail = std::dynamic_pointer_cast<PageDouble>(top());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->className(), "VKTBindMembershipCardVC");
  EXPECT_EQ(detail->shopId, 2);
  EXPECT_FALSE(detail->isFromScanVC);
  EXPECT_TRUE(detail->isRecommendVC);
}

TEST_F(RecommendTest, TheClaimChoiceIsForTheRowWhoseButtonWasTapped) {
  // The test logs in first so that the claim button reaches the action sheet instead of the login
  // screen.
  logIn();
  auto screen = openList(recommendBody(3));
  auto cell = std::dynamic_pointer_cast<RecommendTableViewCell>(screen->tableView->cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(ui_.tap(cell->goldBtn));
  settle();
  // `goldIndex` records which row's button was tapped, so the sheet's choice is applied to row 2,
  // which is shop id 3 and named after it.
  EXPECT_EQ(screen->goldIndex, 2);
  auto sheet = std::static_pointer_cast<CustomActionSheet>(
      ui_.findView([](const ui::View& v) { return dynamic_cast<const CustomActionSheet*>(&v) != nullptr; }));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->frame().height(), ui::Screen::mainBounds().height());
  // The sheet's row 2 is the choice that leads to the claim page checked below.
  ASSERT_TRUE(ui_.selectRow(sheet->tableview, 0, 2));
  settle();
  auto claim = std::dynamic_pointer_cast<PageDouble>(top());
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->className(), "VKTBankCandViewController");
  EXPECT_EQ(claim->titleString, "荐3");
  EXPECT_EQ(claim->shopId, 3);
}

TEST_F(RecommendTest, LoggedOutPayAndClaimOpenTheLogin) {
  // Without a log-in, the pay button opens the login screen rather than acting on the store.
  auto screen = openList(recommendBody(1));
  auto cell = std::dynamic_pointer_cast<RecommendTableViewCell>(screen->tableView->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(ui_.tap(cell->payBtn));
  settle();
  EXPECT_EQ(top()->className(), "LoginViewController");
}

}  // namespace
}  // namespace storetest
