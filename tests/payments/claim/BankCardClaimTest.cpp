/*
 * Tests the bank-card claim screen opened through ClaimTest. Typing groups digits in fours and
 * places the caret; input is capped at 30 digits. A claim sends the bare digits and remembers the
 * card text under "bankCard" plus the user id. A remembered card is deleted only behind an alert,
 * and a row fills the field. Hints cover an empty field and a refused claim. claimWith runs one
 * granted claim end to end so a test can chain several.
 */
#include <gtest/gtest.h>

#include "core/common/CommonHelper.h"
#include "payments/claim/VKTBankCandViewController.h"
#include "payments/claim/VKTBankCardTableViewCell.h"
#include "platform/ui/AlertView.h"
#include "tests/payments/claim/ClaimFixture.h"

namespace {

using claimtest::FakeAnswer;
using claimtest::kClaim;
using Strings = std::vector<std::string>;

class BankCardClaimTest : public claimtest::ClaimTest {
 protected:
  std::shared_ptr<VKTBankCandViewController> openCard() {
    return openClaim<VKTBankCandViewController>("VKTBankCandViewController");
  }
  // Claims with the field showing `card`, granted, then goes back to a fresh root.
  void claimWith(const std::string& card) {
    server_.answer("POST", kClaim, {200, {}, R"({"point":2})"});
    showWindow();
    auto screen = openCard();
    screen->bankTextField->setText(card);
    ASSERT_TRUE(ui_.tapButton("立即领取"));
    // Two answers: the claim, and the collect that the success screen sends once it is shown on
    // top.
    waitForAnswers(2);
    ASSERT_NE(successShown(), nullptr);
  }
  // User "37" is the default, and a missing key reads as an empty list.
  Strings stored(const std::string& userId = "37") {
    return settings().array("bankCard" + userId).value_or(Strings{});
  }
  std::string rowText(VKTBankCandViewController& screen, long row) {
    auto cell = std::dynamic_pointer_cast<VKTBankCardTableViewCell>(screen.tableView->cellForRowAtIndexPath({0, row}));
    // A row that is not a card cell reads as empty text, so the mismatch fails an expectation
    // instead of crashing.
    return cell ? cell->bankCardLab->text() : "";
  }
};

// Caret positions are counted in UTF-16 units, as the field's selection is. In the middle case,
// "1234 5" with the caret at 4 plus "9" regroups the digits 123495 into "1234 95"; the caret would
// land at 5, before a blank, so it moves to 6.
TEST_F(BankCardClaimTest, TypingGroupsInFoursAndPlacesTheCaret) {
  auto screen = openCard();
  auto field = screen->bankTextField;
  const std::string digits = "6222020200001111";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    ui_.typeAt(field, base::text::utf16Length(field->text()), digits.substr(i, 1));
    EXPECT_EQ(selectedRange(*field).location, base::text::utf16Length(field->text())) << field->text();
  }
  EXPECT_EQ(field->text(), "6222 0202 0000 1111");

  const struct {
    const char* before;
    std::size_t caret;
    const char* typed;
    const char* after;
    std::size_t caretAfter;
  } cases[] = {
      {"", 0, "6", "6", 1},                // the first digit
      {"1234 5", 4, "9", "1234 95", 6},    // just before a blank: the digit and the caret go past it
      {"1234", 4, "5", "1234 5", 6},       // a new group: the caret jumps the new blank
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.typed);
    field->setText(c.before);
    ui_.typeAt(field, c.caret, c.typed);
    EXPECT_EQ(field->text(), c.after);
    EXPECT_EQ(selectedRange(*field).location, c.caretAfter);
  }
}

// Thirty digits paste into seven groups of four plus one of two, and a 31st typed digit is
// dropped. With 28 digits present, a 3-digit paste would make 31, so the whole paste is refused
// rather than cut to two digits.
TEST_F(BankCardClaimTest, ThirtyDigitsAtMostAndAnOverlongPasteIsRefusedWhole) {
  auto screen = openCard();
  auto field = screen->bankTextField;
  field->setText("");
  ui_.paste(field, "123456789012345678901234567890");
  EXPECT_EQ(field->text(), "1234 5678 9012 3456 7890 1234 5678 90");
  ui_.typeAt(field, base::text::utf16Length(field->text()), "1");
  EXPECT_EQ(field->text(), "1234 5678 9012 3456 7890 1234 5678 90");
  field->setText("1234 5678 9012 3456 7890 1234 5678");
  ui_.paste(field, "123");
  EXPECT_EQ(field->text(), "1234 5678 9012 3456 7890 1234 5678");
}

// The body carries the digits without blanks and amount=0. The stored list keeps the text as
// typed, newest first; the same text claimed again is not added twice, but the same digits grouped
// otherwise are a second entry. Rows show the bank name for the bare digits, then ": " and the
// stored text.
TEST_F(BankCardClaimTest, AClaimSendsTheDigitsWithAmountZeroAndRemembersTheCardPerUser) {
  claimWith("6222 0202 0000 1111");
  EXPECT_EQ(claimBodies().back(), "amount=0&voucherNo=6222020200001111&shopId=12");
  EXPECT_EQ(successShown()->money(), 2);
  claimWith("6222 0202 0000 1111");
  EXPECT_EQ(stored(), Strings{"6222 0202 0000 1111"});
  claimWith("62220202 00001111");  // the same digits grouped otherwise
  EXPECT_EQ(stored(), (Strings{"62220202 00001111", "6222 0202 0000 1111"}));

  showWindow();
  auto screen = openCard();
  ASSERT_FALSE(screen->tableView->isHidden());
  ASSERT_EQ(screen->tableView->numberOfRowsInSection(0), 2);
  const std::string bank = CommonHelper::getBankName(std::string("6222020200001111"));
  EXPECT_EQ(rowText(*screen, 0), bank + ": 62220202 00001111");
  EXPECT_EQ(rowText(*screen, 1), bank + ": 6222 0202 0000 1111");

  // Another user id sees a hidden list and no stored cards; the log is then checked for the bare
  // digits and for a grouped fragment.
  settings().setString(keys::kUserId, "38");
  showWindow();
  EXPECT_TRUE(openCard()->tableView->isHidden());
  EXPECT_TRUE(stored("38").empty());
  for (const auto& line : logLines()) {
    EXPECT_EQ(line.find("6222020200001111"), std::string::npos) << line;
    EXPECT_EQ(line.find("0202 0000"), std::string::npos) << line;
  }
}

// Cancel keeps both cards. Each confirm removes row 0, and dataArray must mirror the store. The
// emptied list stays visible, unlike a screen opened with no cards, whose list is hidden.
TEST_F(BankCardClaimTest, ARemembredCardIsDeletedOnlyAfterConfirming) {
  settings().setArray("bankCard37", {"6222 0000 1111", "4367 4200 2222"});
  auto screen = openCard();
  ASSERT_TRUE(ui_.swipeToDelete(screen->tableView, 0, 0));
  EXPECT_EQ(screen->tableView->deleteConfirmationButton()->titleForState(ui::kStateNormal), "删除");
  ASSERT_TRUE(ui_.tapDeleteButton(screen->tableView));
  auto alert = ui_.shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title, "是否删除该银行卡号");
  EXPECT_EQ(alert->message, std::nullopt);
  EXPECT_EQ(alert->buttons, (Strings{"取消", "确定"}));
  ASSERT_TRUE(ui_.tapAlertButton("取消"));
  EXPECT_EQ(stored().size(), 2u);
  EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 2);

  for (const char* left : {"4367 4200 2222", ""}) {
    SCOPED_TRACE(left);
    ASSERT_TRUE(ui_.swipeToDelete(screen->tableView, 0, 0));
    ASSERT_TRUE(ui_.tapDeleteButton(screen->tableView));
    ASSERT_TRUE(ui_.tapAlertButton("确定"));
    settle();
    EXPECT_EQ(stored(), *left ? Strings{left} : Strings{});
    EXPECT_EQ(screen->dataArray, stored());
  }
  EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 0);
  EXPECT_FALSE(screen->tableView->isHidden());  // the empty list stays in place
}

// A row copies its stored text as it is, leaves the field focused and clears the selection; only a
// tap on the page ends editing.
TEST_F(BankCardClaimTest, ARowTapFillsTheFieldAndKeepsTheKeyboard) {
  settings().setArray("bankCard37", {"6222 0000 1111"});
  auto screen = openCard();
  ASSERT_TRUE(screen->bankTextField->isFirstResponder());
  ASSERT_TRUE(ui_.selectRow(screen->tableView, 0, 0));
  EXPECT_EQ(screen->bankTextField->text(), "6222 0000 1111");
  EXPECT_TRUE(screen->bankTextField->isFirstResponder());
  EXPECT_EQ(screen->tableView->indexPathForSelectedRow(), std::nullopt);
  ASSERT_TRUE(ui_.tapAt(ui::Point{20, 400}));  // the page beside the confirm button
  EXPECT_FALSE(screen->bankTextField->isFirstResponder());
}

// An empty field shows the hint and sends no request, and typing hides it. A 400 refusal shows its
// Message header in the hint after "* " and as a toast, stores nothing and leaves the screen on
// top.
TEST_F(BankCardClaimTest, HintsForNoCardAndForARefusal) {
  server_.answer("POST", kClaim, {400, {{"Message", "未找到该卡的消费记录"}}, ""});
  auto screen = openCard();
  ASSERT_TRUE(ui_.tapButton("立即领取"));
  EXPECT_TRUE(ui_.isShown(*screen->wrongLab));
  EXPECT_EQ(screen->wrongLab->text(), "* 请输入银行卡卡号");
  EXPECT_TRUE(sent(kClaim).empty());
  ui_.type(screen->bankTextField, "6");
  EXPECT_FALSE(ui_.isShown(*screen->wrongLab));

  ui_.type(screen->bankTextField, "22200001111");
  ASSERT_TRUE(ui_.tapButton("立即领取"));
  waitForAnswers(1);
  EXPECT_EQ(screen->wrongLab->text(), "* 未找到该卡的消费记录");
  EXPECT_TRUE(ui_.isShown(*screen->wrongLab));
  EXPECT_EQ(toasts(), Strings{"未找到该卡的消费记录"});
  EXPECT_TRUE(stored().empty());
  EXPECT_EQ(nav_->topViewController(), screen);
}

}  // namespace
