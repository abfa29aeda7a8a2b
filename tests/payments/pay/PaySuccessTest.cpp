/*
 * Drives the screen shown after a bill is paid, pushed above the bill entry and checkstand screens
 * in the fixture's window. Tests check the store and amount it shows, and that the back swipe
 * leaves it in front. They check that its done button posts one shop reload and cuts the stack to
 * the root, and that its records button opens a list a swipe returns from. The swipe setting is
 * read after each move because it changes as this screen comes and goes.
 */
#include <gtest/gtest.h>

#include "payments/pay/TradeRecordViewController.h"
#include "payments/pay/VKTCheckstandViewController.h"
#include "payments/pay/VKTInputMoneyViewController.h"
#include "payments/pay/VKTPaySuccessViewController.h"
#include "platform/base/NotificationCenter.h"
#include "tests/payments/pay/PayFixture.h"

namespace {

class PaySuccessTest : public paytest::PayTest {
 protected:
  // The stack a paid bill leaves: the tab's root, the bill entry, the checkstand, success.
  std::shared_ptr<VKTPaySuccessViewController> openAfterPayment(const std::string& money) {
    // Turned on before pushing, so a swipe found off or ignored later is the success screen's
    // doing.
    nav_->setSwipeBackEnabled(true);
    push(std::make_shared<VKTInputMoneyViewController>());
    push(std::make_shared<VKTCheckstandViewController>());
    auto success = std::make_shared<VKTPaySuccessViewController>();
    success->setMoney(money);
    success->setTitleString("一号店");
    return push(success);
  }
};

TEST_F(PaySuccessTest, ShowsTheStoreAndTheAmount) {
  // Each amount is shown with two decimals after "￥ ": 0.1 gives "￥ 0.10", 12.5 gives "￥ 12.50".
  const struct {
    const char* money;
    const char* shown;
  } cases[] = {{"0.1", "￥ 0.10"}, {"12.5", "￥ 12.50"}, {"999999.99", "￥ 999999.99"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.money);
    auto success = openAfterPayment(c.money);
    EXPECT_EQ(success->moneyLab->text(), c.shown);
    EXPECT_EQ(success->titleLab->text(), "一号店");
  }
}

TEST_F(PaySuccessTest, DoneReloadsTheStoresOnceAndReturnsToTheRoot) {
  auto success = openAfterPayment("0.1");
  int reloads = 0;
  auto observer = std::make_shared<int>();
  base::NotificationCenter::defaultCenter().addObserver(observer, notes::kReloadShopData,
                                                        [&reloads](const base::Notification&) { ++reloads; });
  ASSERT_TRUE(ui_.tapButton("完成"));
  settle();
  EXPECT_EQ(reloads, 1);
  // Only root_ is left, and the swipe is on again for it.
  EXPECT_EQ(nav_->viewControllers(), std::vector<std::shared_ptr<ui::ViewController>>{root_});
  EXPECT_TRUE(nav_->isSwipeBackEnabled());
}

TEST_F(PaySuccessTest, TheSwipeBackDoesNothing) {
  auto success = openAfterPayment("0.1");
  ui_.swipeBack();
  settle();
  EXPECT_EQ(nav_->topViewController(), success);
  // Root, bill entry, checkstand and success are all still there: the swipe popped nothing.
  EXPECT_EQ(nav_->viewControllers().size(), 4u);
}

TEST_F(PaySuccessTest, RecordsOpenAndComingBackKeepsTheSwipeOff) {
  server_.answer("GET", "/v1/payment/list", {200, {}, R"({"list":[]})"});
  auto success = openAfterPayment("0.1");
  ASSERT_TRUE(ui_.tapButton("查看付款记录"));
  settle();
  auto records = std::dynamic_pointer_cast<TradeRecordViewController>(nav_->topViewController());
  ASSERT_NE(records, nullptr);
  EXPECT_TRUE(nav_->isSwipeBackEnabled());  // the records can be left with the swipe
  // The list's first page is answered before the swipe leaves it.
  waitForAnswers(1);
  ui_.swipeBack();
  settle();
  EXPECT_EQ(nav_->topViewController(), success);
  // Back on the success screen, the swipe is off again.
  EXPECT_FALSE(nav_->isSwipeBackEnabled());
}

}  // namespace
