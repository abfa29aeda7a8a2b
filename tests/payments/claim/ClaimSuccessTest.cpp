#include <gtest/gtest.h>

#include "payments/gold/GoldDollarViewController.h"
#include "payments/gold/VKTPayWebViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "tests/payments/claim/ClaimFixture.h"

namespace {

using claimtest::FakeAnswer;
using claimtest::kCollect;

class ClaimSuccessTest : public claimtest::ClaimTest {
 protected:
  void SetUp() override {
    ClaimTest::SetUp();
    settings().setString(keys::kJinyuanWebUrl, "https://shop.example.com");
    ui::Application::shared().setCanOpenScheme("mivesa", false);
    server_.answer("GET", "/v1/point/num", {200, {}, R"({"point":5})"});
    server_.answer("GET", "/v1/point/list", {200, {}, R"({"pointList":[]})"});
  }
  // The stack a granted claim leaves: the tab's root, the claim screen, the success.
  std::shared_ptr<VKTGetSuccessViewController> openAfterClaim(int money) {
    // Swipe-back is turned on first, so the tests can see the success screen block it and restore
    // it on leaving.
    nav_->setSwipeBackEnabled(true);
    push(std::make_shared<ui::ViewController>());
    auto success = std::make_shared<VKTGetSuccessViewController>();
    success->setMoney(money);
    success->setShopId(12);
    success->setTitleString("一号店");
    push(success);
    waitForAnswers(1);  // the collect
    return success;
  }
  int countReloads(const std::function<void()>& action) {
    int reloads = 0;
    auto observer = std::make_shared<int>();
    base::NotificationCenter::defaultCenter().addObserver(observer, notes::kReloadShopTable,
                                                          [&reloads](const base::Notification&) { ++reloads; });
    action();
    // settle() lets notifications queued by the action arrive before the count is read.
    settle();
    return reloads;
  }
};

// The collect is posted once, with type=1 and shopId=12. For the colour: the 10-character lead
// text, the line break and the 4 characters of "本次领取" fill indices 0 to 14, so 14 is coloured and
// the blank at 15 is not. The activity indicator must be gone once the answer has arrived.
TEST_F(ClaimSuccessTest, CollectsTheStoreOnceAndShowsTheGrant) {
  const struct {
    int money;
    const char* text;
  } cases[] = {{0, "恭喜您！金元领取成功\n本次领取 0 金元"}, {1234567, "恭喜您！金元领取成功\n本次领取 1234567 金元"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.money);
    showWindow();
    const std::size_t before = sent(kCollect).size();
    auto success = openAfterClaim(c.money);
    ASSERT_EQ(sent(kCollect).size(), before + 1);
    EXPECT_EQ(sent(kCollect).back().body, "type=1&shopId=12");
    EXPECT_EQ(success->titleLab->text(), "领取金元");
    ASSERT_TRUE(success->moneyLab->attributedText());
    const auto& text = *success->moneyLab->attributedText();
    EXPECT_EQ(text.string(), c.text);
    // The colour covers the lead text, the line break and "本次领取", then stops.
    EXPECT_EQ(text.attributesAt(14).color, ui::Color::rgb(42, 151, 228));
    EXPECT_EQ(text.attributesAt(15).color, std::nullopt);
    EXPECT_EQ(success->commonHelper.activityIndicator->superview(), nullptr);
  }
}

// A failed collect only shows its Message header as a toast; the success screen and both of its
// buttons stay.
TEST_F(ClaimSuccessTest, AFailedCollectIsOnlyTheClientsToast) {
  server_.answer("POST", kCollect, {500, {{"Message", "收藏失败"}}, ""});
  auto success = openAfterClaim(3);
  EXPECT_EQ(toasts(), std::vector<std::string>{"收藏失败"});
  EXPECT_EQ(nav_->topViewController(), success);
  EXPECT_NE(ui_.findButton("我要花金元"), nullptr);
  EXPECT_NE(ui_.findButton("查看我的金元记录"), nullptr);
}

TEST_F(ClaimSuccessTest, SpendingOpensTheShopsAppElseItsPage) {
  auto success = openAfterClaim(3);
  ASSERT_NO_FATAL_FAILURE(expectSpendingOpensTheShopsAppElseItsPage(success));
  // Exactly one URL is opened, so the web fallback does not also try the app.
  EXPECT_EQ(ui::Application::shared().openedURLs().size(), 1u);
}

// A swipe leaves the success screen in place. Back posts one reload, pops straight to the root and
// turns swipe-back on again.
TEST_F(ClaimSuccessTest, NoSwipeBackAndBackPostsOnceAndReturnsToTheRoot) {
  auto success = openAfterClaim(3);
  ui_.swipeBack();
  settle();
  EXPECT_EQ(nav_->topViewController(), success);
  EXPECT_EQ(countReloads([&] { EXPECT_TRUE(ui_.tap(backButton())); }), 1);
  EXPECT_EQ(nav_->viewControllers(), std::vector<std::shared_ptr<ui::ViewController>>{root_});
  EXPECT_TRUE(nav_->isSwipeBackEnabled());
}

TEST_F(ClaimSuccessTest, TheRecordsBackGoesToTheRootPostingOnce) {
  openAfterClaim(3);
  ASSERT_TRUE(ui_.tapButton("查看我的金元记录"));
  settle();
  auto gold = std::dynamic_pointer_cast<GoldDollarViewController>(nav_->topViewController());
  ASSERT_NE(gold, nullptr);
  // The records screen is marked as reached from a claim, which makes its own back also return to
  // the root with one reload.
  EXPECT_TRUE(gold->isGetSuccess);
  waitForAnswers(2);  // the balance and the history
  EXPECT_EQ(countReloads([&] { EXPECT_TRUE(ui_.tap(backButton())); }), 1);
  EXPECT_EQ(nav_->viewControllers(), std::vector<std::shared_ptr<ui::ViewController>>{root_});
}

}  // namespace
