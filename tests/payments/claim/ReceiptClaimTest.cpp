/*
 * Drives the receipt claim screen against a fake server and checks three things: what reaches the
 * claim endpoint, when the hint label shows, and what the navigation stack holds afterwards. Each
 * case opens the screen through the fixture, types an amount and a voucher, and taps the claim
 * button. A granted claim produces two answers, the claim and the success screen's collect, so
 * those cases wait for two. Held answers let a test leave or cover the screen while the claim is
 * still out, then release it.
 */
#include <gtest/gtest.h>

#include "payments/claim/VKTBankCandViewController.h"
#include "payments/claim/VKTInputMoneyCodeViewController.h"
#include "tests/payments/claim/ClaimFixture.h"

namespace {

using claimtest::FakeAnswer;
using claimtest::kClaim;

class ReceiptClaimTest : public claimtest::ClaimTest {
 protected:
  // Opens the screen by its registered class name and returns it with its concrete type, so tests
  // can reach its fields.
  std::shared_ptr<VKTInputMoneyCodeViewController> openReceipt() {
    return openClaim<VKTInputMoneyCodeViewController>("VKTInputMoneyCodeViewController");
  }
  // Types through the UI driver rather than setting text, so the screen's input filters run. The
  // voucher-length test depends on this.
  void fill(VKTInputMoneyCodeViewController& screen, const std::string& amount, const std::string& voucher) {
    ui_.type(screen.moneyTextField, amount);
    ui_.type(screen.proofTextField, voucher);
  }
};

TEST_F(ReceiptClaimTest, OnlyAPositiveAmountAndASixCharacterVoucherAreSent) {
  const struct {
    const char* amount;
    const char* voucher;
    bool sent;
  } cases[] = {{"12.5", "000000", false}, {"12.5", "12345", false}, {"0", "123456", false},
               {"0.0", "123456", false},  {"", "123456", false},    {"12.5", "123456", true}};
  // Registered once for the whole loop. Only the last case should ever use it.
  server_.answer("POST", kClaim, {200, {}, R"({"point":3})"});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.amount) + " / " + c.voucher);
    showWindow();
    // Requests pile up across cases, so the count is compared against this value plus 0 or 1.
    const std::size_t before = sent(kClaim).size();
    auto screen = openReceipt();
    fill(*screen, c.amount, c.voucher);
    ASSERT_TRUE(ui_.tapButton("立即领取"));
    settle();
    if (c.sent) waitForAnswers(2);  // the claim, then the success screen's collect
    EXPECT_EQ(sent(kClaim).size(), before + (c.sent ? 1 : 0));
    EXPECT_EQ(ui_.isShown(*screen->wrongLab), !c.sent);
    // The hint keeps this text even while hidden, so the text check holds in every case.
    EXPECT_EQ(screen->wrongLab->text(), "* 请输入正确的消费金额和凭证号");
  }
}

// The amount passes through untouched, even at nine integer digits. The voucher field drops a
// seventh character whether it is typed or pasted.
TEST_F(ReceiptClaimTest, TheAmountGoesExactlyAndTheVoucherStopsAtSix) {
  server_.answer("POST", kClaim, {200, {}, R"({"point":9})"});
  auto screen = openReceipt();
  fill(*screen, "987654321.12", "1234567");
  EXPECT_EQ(screen->proofTextField->text(), "123456");
  ui_.paste(screen->proofTextField, "7");
  EXPECT_EQ(screen->proofTextField->text(), "123456");
  ASSERT_TRUE(ui_.tapButton("立即领取"));
  waitForAnswers(2);
  // Fields are form-encoded in the order amount, voucherNo, shopId. The shop id comes from the
  // fixture's claim setup.
  EXPECT_EQ(claimBodies(), std::vector<std::string>{"amount=987654321.12&voucherNo=123456&shopId=12"});
  auto success = successShown();
  ASSERT_NE(success, nullptr);
  EXPECT_EQ(success->money(), 9);
  EXPECT_EQ(success->shopId(), 12);
  EXPECT_EQ(success->titleString(), "一号店");
}

// Each tap with bad input shows the hint. Typing, deleting, or typing in the other field hides it
// again.
TEST_F(ReceiptClaimTest, AnyChangeHidesTheHint) {
  auto screen = openReceipt();
  ASSERT_TRUE(ui_.tapButton("立即领取"));
  ASSERT_TRUE(ui_.isShown(*screen->wrongLab));
  ui_.type(screen->moneyTextField, "5");
  EXPECT_FALSE(ui_.isShown(*screen->wrongLab));
  ASSERT_TRUE(ui_.tapButton("立即领取"));
  ASSERT_TRUE(ui_.isShown(*screen->wrongLab));
  ui_.deleteBackward(screen->moneyTextField);
  EXPECT_FALSE(ui_.isShown(*screen->wrongLab));
  ASSERT_TRUE(ui_.tapButton("立即领取"));
  ui_.type(screen->proofTextField, "1");
  EXPECT_FALSE(ui_.isShown(*screen->wrongLab));
}

// How the points field becomes the success screen's int: a missing key gives 0, a numeric string
// parses, and 2.9 truncates to 2. A value outside int, such as 2147483648 (one past 2147483647),
// or an array gives 0.
TEST_F(ReceiptClaimTest, TheGrantShowsThePointsAnIntHolds) {
  const struct {
    const char* answer;
    int shown;
  } cases[] = {
      {"{}", 0},
      {R"({"point":7})", 7},
      {R"({"point":"7"})", 7},
      {R"({"point":2.9})", 2},
      {R"({"point":2147483647})", 2147483647},
      // A number no int holds counts as a value of the wrong kind.
      {R"({"point":[7]})", 0},
      {R"({"point":1e20})", 0},
      {R"({"point":-1e20})", 0},
      {R"({"point":2147483648})", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Set again on every pass so each case's claim gets that case's body.
    server_.answer("POST", kClaim, {200, {}, c.answer});
    showWindow();
    auto screen = openReceipt();
    fill(*screen, "8", "654321");
    ASSERT_TRUE(ui_.tapButton("立即领取"));
    waitForAnswers(2);
    auto success = successShown();
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->money(), c.shown);
  }
}

// On a 400, the screen stays on top and shows the hint. It toasts the Message header, keeps both
// typed values, and removes its activity indicator from the view tree.
TEST_F(ReceiptClaimTest, ARefusalShowsTheHintThenTheClientsToastAndKeepsTheValues) {
  server_.answer("POST", kClaim, {400, {{"Message", "该凭证已领取"}}, ""});
  auto screen = openReceipt();
  fill(*screen, "8.5", "654321");
  ASSERT_TRUE(ui_.tapButton("立即领取"));
  waitForAnswers(1);
  EXPECT_EQ(nav_->topViewController(), screen);
  EXPECT_TRUE(ui_.isShown(*screen->wrongLab));
  EXPECT_EQ(toasts(), std::vector<std::string>{"该凭证已领取"});
  EXPECT_EQ(screen->moneyTextField->text(), "8.5");
  EXPECT_EQ(screen->proofTextField->text(), "654321");
  EXPECT_EQ(screen->commonHelper.activityIndicator->superview(), nullptr);
}

TEST_F(ReceiptClaimTest, LeavingDuringTheClaimOpensNothing) {
  // Both claim screens, left by the back control or a swipe; the grant lands while the pop
  // still runs or after it: the same stack, and no success screen ever.
  for (const char* name : {"VKTInputMoneyCodeViewController", "VKTBankCandViewController"}) {
    for (const auto& leaving : leavings()) {
      SCOPED_TRACE(std::string(name) + ", " + nameOf(leaving));
      // Held, so the grant can be released only after the screen has been left.
      server_.answer("POST", kClaim, FakeAnswer::held({200, {}, R"({"point":3})"}));
      showWindow();
      // Uses the base type so one loop covers both screens. The bank screen needs only a card
      // number.
      auto screen = openClaim<VKTBaseViewController>(name);
      ASSERT_NE(screen, nullptr);
      if (auto receipt = std::dynamic_pointer_cast<VKTInputMoneyCodeViewController>(screen)) {
        fill(*receipt, "8", "654321");
      } else {
        ui_.type(std::dynamic_pointer_cast<VKTBankCandViewController>(screen)->bankTextField, "6222020200001111");
      }
      ASSERT_TRUE(ui_.tapButton("立即领取"));
      // Waits until the claim has actually reached the server before leaving, so the answer is
      // still pending.
      ASSERT_TRUE(server_.waitForHeld(1));
      leave(leaving);
      EXPECT_EQ(nav_->topViewController(), root_);
      server_.release("POST", kClaim);
      waitForAnswers(1);
      // The stack is back to the root alone, whether the answer landed during the pop or after it.
      EXPECT_EQ(nav_->viewControllers(), std::vector<std::shared_ptr<ui::ViewController>>{root_});
    }
  }
  // Checked once after every combination: no success screen opened, so no collect request was ever
  // sent.
  EXPECT_TRUE(sent("/v1/user/collect").empty());
}

// With inside true, the claim is released while the cover's push animation is still running.
// Otherwise settle() finishes the push first.
TEST_F(ReceiptClaimTest, AGrantOpensNothingOverAScreenThatCoveredTheClaim) {
  // A screen (a 412's login) comes in over the claim screen while the claim is out; the grant
  // lands while it comes in or after: no success screen over it.
  for (const bool inside : {true, false}) {
    SCOPED_TRACE(inside ? "inside" : "after");
    server_.answer("POST", kClaim, FakeAnswer::held({200, {}, R"({"point":3})"}));
    showWindow();
    auto screen = openClaim<VKTInputMoneyCodeViewController>("VKTInputMoneyCodeViewController");
    ASSERT_NE(screen, nullptr);
    fill(*screen, "8", "654321");
    ASSERT_TRUE(ui_.tapButton("立即领取"));
    ASSERT_TRUE(server_.waitForHeld(1));
    auto cover = std::make_shared<ui::ViewController>();
    nav_->pushViewController(cover, true);
    if (!inside) settle();
    server_.release("POST", kClaim);
    waitForAnswers(1);
    // The covered claim screen stays beneath the cover, and nothing is pushed over the cover.
    EXPECT_EQ(nav_->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{root_, screen, cover}));
  }
}

// The cases fit barTop = min(0, -(offset + 64)). For example, -14 gives -50 and 36 gives -100,
// while -100 would give +36 and is held at 0.
TEST_F(ReceiptClaimTest, TheTopBarFollowsThePageUpButNotDown) {
  auto screen = openReceipt();
  const struct {
    double offset;
    double barTop;
  } cases[] = {{-64, 0}, {-100, 0}, {-14, -50}, {36, -100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    screen->scrollView->setContentOffset(ui::Point{0, c.offset});
    EXPECT_EQ(screen->navgBackView->frame().y(), c.barTop);
  }
}

}  // namespace
