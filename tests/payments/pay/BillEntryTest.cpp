/*
 * Tests the bill entry screen, which takes the amount typed at a store and previews the points it
 * will earn. openEntry creates the screen by name and gives it the store through the
 * StorePaymentReceiver setters before pushing it. preview() reads row 1, which holds either the
 * points preview or the minimum-amount message. retype() clears the field key by key and types
 * again, so each character passes the field's filter.
 */
#include <gtest/gtest.h>

#include "payments/pay/JinYuanPoints.h"
#include "payments/pay/VKTCheckstandViewController.h"
#include "payments/pay/VKTInputMoneyTableViewCell.h"
#include "payments/pay/VKTInputMoneyViewController.h"
#include "tests/payments/pay/PayFixture.h"

namespace {

class BillEntryTest : public paytest::PayTest {
 protected:
  // The bill entry as a pay button opens it: made by name, given the store through the
  // setters the store screens know.
  std::shared_ptr<VKTInputMoneyViewController> openEntry(double rate) {
    auto created = ui::ControllerRegistry::create("VKTInputMoneyViewController");
    auto receiver = std::dynamic_pointer_cast<StorePaymentReceiver>(created);
    // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions that return
    // void.
    EXPECT_NE(receiver, nullptr);
    receiver->setTitleString("一号店");
    receiver->setShopId(12);
    receiver->setJinYuanRate(rate);
    return push(std::dynamic_pointer_cast<VKTInputMoneyViewController>(created));
  }
  std::shared_ptr<VKTInputMoneyTableViewCell> previewRow(VKTInputMoneyViewController& entry) {
    return std::dynamic_pointer_cast<VKTInputMoneyTableViewCell>(entry.tableView->cellForRowAtIndexPath({0, 1}));
  }
  // What row 1 shows: its text, or "(hidden)".
  std::string preview(VKTInputMoneyViewController& entry) {
    auto row = previewRow(entry);
    if (!row) return "(no row)";
    return row->jinYuanBackView->isHidden() ? "(hidden)" : row->jinYuanLab->text();
  }
  void retype(VKTInputMoneyViewController& entry, const std::string& text) {
    // Twenty deletions cover the longest text any case types.
    ui_.deleteBackward(entry.textField, 20);
    ui_.type(entry.textField, text);
  }
};

TEST_F(BillEntryTest, OpensWithTheStoreAndTheKeyboardUp) {
  auto entry = openEntry(0.05);
  EXPECT_EQ(entry->titlelab->text(), "一号店");
  EXPECT_TRUE(entry->textField->isFirstResponder());
  EXPECT_EQ(entry->textField->placeholder(), " 请输入到店消费总额");
  EXPECT_EQ(preview(*entry), "(hidden)");
}

TEST_F(BillEntryTest, PreviewsThePointsExactly) {
  const double rates[] = {0.05, 0.29, 0.57, 0, -0.1};
  const char* amounts[] = {"0.01", "99.99", "100", "999999.99"};
  // Points are the whole part of amount times rate, worked exactly. 99.99 × 0.29 = 28.9971 gives
  // 28. 100 × 0.57 gives 57, although 0.57 × 100 in doubles is 56.999…. A zero or negative rate
  // gives 0, and 0.01 at any listed rate gives 0.
  const int expected[][4] = {
      {0, 4, 5, 49999},
      {0, 28, 29, 289999},
      {0, 56, 57, 569999},
      {0, 0, 0, 0},
      {0, 0, 0, 0},
  };
  for (std::size_t r = 0; r < std::size(rates); ++r) {
    auto entry = openEntry(rates[r]);
    for (std::size_t a = 0; a < std::size(amounts); ++a) {
      SCOPED_TRACE(std::to_string(rates[r]) + " x " + amounts[a]);
      retype(*entry, amounts[a]);
      EXPECT_EQ(entry->textField->text(), amounts[a]);
      EXPECT_EQ(preview(*entry), "买单成功后，可获得" + std::to_string(expected[r][a]) + "金元");
    }
  }
}

TEST_F(BillEntryTest, PointsSaturateAtTheLargestCount) {
  // 999999.99 × 1e9 is past 2147483647, so the result stops there. A rate of 1e-30 gives 0, and
  // 100 / 3 = 33.33 gives 33.
  EXPECT_EQ(jinYuanPoints(*Money::fromText("999999.99"), 1e9), 2147483647);
  EXPECT_EQ(jinYuanPoints(*Money::fromText("1"), 1e300), 2147483647);
  EXPECT_EQ(jinYuanPoints(*Money::fromText("999999.99"), 1e-30), 0);
  EXPECT_EQ(jinYuanPoints(*Money::fromText("100"), 1.0 / 3), 33);
}

// An empty confirm puts the minimum message in the preview row, drops the keyboard, and stays on
// the screen. Any later edit hides it, even one that is still not positive.
TEST_F(BillEntryTest, MinimumMessageShowsOnceAfterAnEmptyConfirm) {
  auto entry = openEntry(0.05);
  ASSERT_TRUE(ui_.tap(entry->checkButton));
  EXPECT_EQ(preview(*entry), "消费金额必须大于等于0.01元");
  EXPECT_FALSE(entry->textField->isFirstResponder());
  EXPECT_EQ(nav_->topViewController(), entry);
  ui_.type(entry->textField, "0");  // still not positive: the message goes
  EXPECT_EQ(preview(*entry), "(hidden)");
  ASSERT_TRUE(ui_.tap(entry->checkButton));
  EXPECT_EQ(preview(*entry), "消费金额必须大于等于0.01元");
  ui_.type(entry->textField, ".");
  EXPECT_EQ(entry->textField->text(), "0.");
  EXPECT_EQ(preview(*entry), "(hidden)");
}

// The filter rejects a keystroke that would push the amount past 1000000. "1000001" stops at
// "100000" because its last 1 would make 1000001. "10000001" keeps "1000000". Past the first dot
// only two decimals are kept, a second dot is dropped, a leading zero is not repeated, and letters
// are ignored.
TEST_F(BillEntryTest, TheFilterKeepsTheAmountWithinAMillion) {
  auto entry = openEntry(0.05);
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"1000000", "1000000"},  {"10000001", "1000000"}, {"1000001", "100000"},
      {"12.345", "12.34"},     {"1.2.3", "1.23"},       {"00", "0"},
      {"abc5", "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    retype(*entry, c.typed);
    EXPECT_EQ(entry->textField->text(), c.shown);
  }
}

TEST_F(BillEntryTest, TheAmountReachesTheCheckstandAsTyped) {
  auto entry = openEntry(0.05);
  ui_.type(entry->textField, "12.50");
  ASSERT_TRUE(ui_.tap(entry->checkButton));
  settle();
  auto checkstand = std::dynamic_pointer_cast<VKTCheckstandViewController>(nav_->topViewController());
  ASSERT_NE(checkstand, nullptr);
  // The checkstand gets the typed text itself, "12.50", not a reformatted number.
  EXPECT_EQ(checkstand->money(), "12.50");
  EXPECT_EQ(checkstand->titleString(), "一号店");
  EXPECT_EQ(checkstand->shopId(), 12);
}

TEST_F(BillEntryTest, ATapOnTheTableHidesTheKeyboardAndBackPops) {
  auto entry = openEntry(0.05);
  ASSERT_TRUE(entry->textField->isFirstResponder());
  // (100, 400) lands on the table and resigns the keyboard. (27, 44) is on the back control.
  ASSERT_TRUE(ui_.tapAt(ui::Point{100, 400}));
  EXPECT_FALSE(entry->textField->isFirstResponder());
  ASSERT_TRUE(ui_.tapAt(ui::Point{27, 44}));
  settle();
  EXPECT_EQ(nav_->topViewController(), root_);
}

}  // namespace
