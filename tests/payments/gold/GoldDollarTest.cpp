/*
 * Tests the gold balance screen, with its three title buttons over a paging scroll view and an
 * underline. SetUp points the shop web URL at a test host, marks the shop app's scheme as not
 * openable, and answers the balance with 25 and the history with an empty list. openGold creates
 * the screen by class name and pushes it over a plain root. It then waits for both answers, so
 * tests start from a loaded screen.
 */
#include <gtest/gtest.h>

#include "payments/gold/GoldDollarViewController.h"
#include "payments/gold/GoldListViewController.h"
#include "payments/gold/VKTPayWebViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "tests/payments/pay/PayFixture.h"

namespace {

using paytest::FakeAnswer;

// The selected title uses this colour. Every other title uses kGrey.
const ui::Color kAccent = ui::Color::rgb(239, 74, 117);
const ui::Color kGrey = ui::Color::rgb(83, 83, 83);

class GoldDollarTest : public paytest::PayTest {
 protected:
  void SetUp() override {
    PayTest::SetUp();
    settings().setString(keys::kJinyuanWebUrl, "https://shop.example.com");
    ui::Application::shared().setCanOpenScheme("mivesa", false);
    server_.answer("GET", "/v1/point/num", {200, {}, R"({"point":25})"});
    server_.answer("GET", "/v1/point/list", {200, {}, R"({"pointList":[]})"});
  }
  // As the "my" tab opens it: by class name, over the tab's root.
  std::shared_ptr<GoldDollarViewController> openGold(bool afterClaim = false) {
    auto gold = std::dynamic_pointer_cast<GoldDollarViewController>(ui::ControllerRegistry::create("GoldDollarViewController"));
    if (!gold) return nullptr;
    // Set before the push so the screen already has it when it loads. It decides whether leaving
    // posts the shop table reload.
    gold->isGetSuccess = afterClaim;
    push(std::make_shared<ui::ViewController>());
    push(gold);
    waitForAnswers(2);  // the balance and the history
    return gold;
  }
  std::vector<ui::Color> titleColours(const GoldDollarViewController& gold) {
    std::vector<ui::Color> out;
    // A title with no normal-state colour shows up as the default Color, which makes the
    // comparison fail instead of crashing.
    for (const auto& b : gold.buttons) out.push_back(b->titleColorForState(ui::kStateNormal).value_or(ui::Color()));
    return out;
  }
  const double page_ = 365;   // W - 10 at 375
  // Each of the three titles, and the underline, is a third of the page, about 121.67 points.
  const double title_ = page_ / 3;
};

TEST_F(GoldDollarTest, OpensOnTheHistoryWithTheBalance) {
  auto gold = openGold();
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(gold->numLabel->text(), "25");
  // The screen opens on the middle page, index 1. That means content offset x equals one page
  // width and the underline starts at one title width.
  EXPECT_EQ(gold->oldIndex, 1);
  EXPECT_EQ(titleColours(*gold), (std::vector<ui::Color>{kGrey, kAccent, kGrey}));
  EXPECT_EQ(gold->contentScrollView->contentOffset().x, page_);
  EXPECT_EQ(gold->lineView->frame(), ui::Rect(title_, 43, title_, 2));
  const auto& pages = gold->childViewControllers();
  ASSERT_EQ(pages.size(), 3u);
  // Side pages load lazily. Only the history page's view is in the tree, and only one history
  // request is sent.
  EXPECT_FALSE(pages[0]->isViewLoaded());
  EXPECT_TRUE(std::dynamic_pointer_cast<GoldListViewController>(pages[1])->view()->superview() != nullptr);
  EXPECT_FALSE(pages[2]->isViewLoaded());
  EXPECT_EQ(sent("/v1/point/list").size(), 1u);
}

TEST_F(GoldDollarTest, TheShownTitleDoesNothingAnotherSwitchesThePage) {
  auto gold = openGold();
  // Tapping the title that is already selected changes nothing, not even the history request
  // count.
  ASSERT_TRUE(ui_.tapButton("金元记录"));
  settle();
  EXPECT_EQ(gold->contentScrollView->contentOffset().x, page_);
  EXPECT_EQ(titleColours(*gold), (std::vector<ui::Color>{kGrey, kAccent, kGrey}));
  EXPECT_EQ(sent("/v1/point/list").size(), 1u);

  // Any other title scrolls to its page, loads that page's view, and moves the underline under
  // itself.
  ASSERT_TRUE(ui_.tapButton("如何赚金元"));
  settle();
  EXPECT_EQ(gold->contentScrollView->contentOffset().x, 0);
  EXPECT_EQ(titleColours(*gold), (std::vector<ui::Color>{kAccent, kGrey, kGrey}));
  EXPECT_TRUE(gold->childViewControllers()[0]->isViewLoaded());
  EXPECT_EQ(gold->lineView->frame().x(), 0);
}

TEST_F(GoldDollarTest, ASwipeSelectsItsPageWhenItStops) {
  auto gold = openGold();
  ASSERT_TRUE(ui_.swipePage(gold->contentScrollView, 1));
  // The underline tracks the scroll position before it stops. The title colours change only after
  // settle().
  EXPECT_EQ(gold->lineView->frame().x(), 2 * title_);  // the underline follows the scroll
  settle();
  EXPECT_EQ(titleColours(*gold), (std::vector<ui::Color>{kGrey, kGrey, kAccent}));
  auto explanation = gold->childViewControllers()[2];
  ASSERT_TRUE(explanation->isViewLoaded());
  // Each page is one page width wide at x = index times page_, here 730. Its height is the
  // 667-point screen minus the scroll view's top.
  EXPECT_EQ(explanation->view()->frame(), ui::Rect(2 * page_, 0, page_, 667 - gold->contentScrollView->frame().y()));
}

TEST_F(GoldDollarTest, AFailedBalanceLeavesZero) {
  // A failed balance request leaves the label at "0" and toasts the server's Message header once.
  server_.answer("GET", "/v1/point/num", {500, {{"Message", "服务器开小差"}}, ""});
  auto gold = openGold();
  EXPECT_EQ(gold->numLabel->text(), "0");
  EXPECT_EQ(toasts(), std::vector<std::string>{"服务器开小差"});
}

TEST_F(GoldDollarTest, SpendingOpensTheShopsAppElseItsPage) {
  auto gold = openGold();
  expectSpendingOpensTheShopsAppElseItsPage(gold);
}

TEST_F(GoldDollarTest, BackPostsTheRedrawOnlyAfterAClaim) {
  for (bool afterClaim : {false, true}) {
    SCOPED_TRACE(afterClaim);
    showWindow();
    auto gold = openGold(afterClaim);
    int reloads = 0;
    auto observer = std::make_shared<int>();
    // The shared_ptr token ties the observer's life to this loop pass. The lambda counts every
    // reload posted while the screen is left.
    base::NotificationCenter::defaultCenter().addObserver(observer, notes::kReloadShopTable,
                                                          [&reloads](const base::Notification&) { ++reloads; });
    testsupport::UiDriver screen(gold->view());
    // The back button has no title, so it is found by its frame.
    auto back = std::dynamic_pointer_cast<ui::Control>(screen.findView([](const ui::View& v) {
      return dynamic_cast<const ui::Button*>(&v) && v.frame() == ui::Rect(5, 24, 45, 40);
    }));
    ASSERT_TRUE(ui_.tap(back));
    settle();
    // The reload notification is posted only when the screen was opened after a claim.
    EXPECT_EQ(reloads, afterClaim ? 1 : 0);
    EXPECT_EQ(nav_->viewControllers(), std::vector<std::shared_ptr<ui::ViewController>>{root_});
  }
}

}  // namespace
