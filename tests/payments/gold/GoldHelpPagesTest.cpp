/*
 * Checks two static help pages through their table data-source methods: row counts, row heights,
 * and the labels each cell shows. texts() collects a cell's labels in subview order, and the
 * assertions rely on that order. The reuse test scrolls back and forth and checks that a cell's
 * subview count matches its current row.
 */
#include <gtest/gtest.h>

#include "payments/gold/GoldHelpPages.h"
#include "platform/ui/ImageView.h"
#include "tests/payments/pay/PayFixture.h"

namespace {

using Strings = std::vector<std::string>;

class GoldHelpPagesTest : public paytest::PayTest {
 protected:
  Strings texts(const std::shared_ptr<ui::TableViewCell>& cell) {
    Strings out;
    for (const auto& view : cell->contentView()->subviews()) {
      if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) out.push_back(label->text());
    }
    return out;
  }
};

TEST_F(GoldHelpPagesTest, HowToEarnHasThreeRowsTheLastScaledToTheReceipt) {
  auto page = open<HowGetGoldViewController>("HowGetGoldViewController");
  ASSERT_NE(page, nullptr);
  auto& table = *page->tableView;
  ASSERT_EQ(table.numberOfRowsInSection(0), 3);
  EXPECT_EQ(page->heightForRowAtIndexPath(table, {0, 0}), 120);
  EXPECT_EQ(page->heightForRowAtIndexPath(table, {0, 1}), 120);
  // The receipt picture is 337 wide, scaled 4:3 to 449.33 high, plus 220 points for the rest of
  // the row. The total is about 669.33.
  EXPECT_NEAR(page->heightForRowAtIndexPath(table, {0, 2}), 337.0 * 4 / 3 + 220, 1e-9);  // about 669.3
  EXPECT_NEAR(page->heightForRowAtIndexPath(table, {0, 2}), 669.3, 0.05);

  auto first = page->cellForRowAtIndexPath(table, {0, 0});
  EXPECT_EQ(texts(first), (Strings{"金元抵现金", "1金元＝1元"}));
  auto receipt = page->cellForRowAtIndexPath(table, {0, 2});
  std::shared_ptr<ui::ImageView> picture;
  for (const auto& view : receipt->contentView()->subviews()) {
    if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view)) picture = image;
  }
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->frame().width(), 337);
  EXPECT_NEAR(picture->frame().height(), 449.33, 0.01);
  // The last label holds the multi-line instructions, so it is read from the end of the list.
  EXPECT_EQ(texts(receipt).back(), "1.在店铺列表选择要付款的店铺,并找到【闪付得金元按钮】;\n2.在闪付界面,输入付款金额,并确认付款;\n"
                                   "3.付款成功并获得金元");
}

TEST_F(GoldHelpPagesTest, AReusedCellKeepsNothingOfItsEarlierRow) {
  auto page = open<HowGetGoldViewController>("HowGetGoldViewController");
  auto table = page->tableView;
  const std::size_t counts[] = {4, 2, 5};  // elements of rows 0, 1 and 2
  // Scrolling between 0 and 600 and back makes rows give up their cells and take others' cells. A
  // cell that kept old subviews would exceed its row's count.
  for (double offset : {0.0, 600.0, 0.0, 600.0, 0.0}) {
    SCOPED_TRACE(offset);
    table->setContentOffset(ui::Point{0, offset});
    settle();
    for (long row = 0; row < 3; ++row) {
      // Rows scrolled out of view return no cell and are skipped.
      if (auto cell = table->cellForRowAtIndexPath({0, row})) {
        EXPECT_EQ(cell->contentView()->subviews().size(), counts[row]) << row;
      }
    }
  }
}

TEST_F(GoldHelpPagesTest, TheExplanationShowsBothRatesExactly) {
  auto page = open<GoldExplanationViewController>("GoldExplanationViewController");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->tableView->numberOfRowsInSection(0), 1);
  EXPECT_EQ(page->heightForRowAtIndexPath(*page->tableView, {0, 0}), 208);
  EXPECT_EQ(texts(page->cellForRowAtIndexPath(*page->tableView, {0, 0})),
            (Strings{"1.金元可以在哪里使用?",
                     "栖禾金元可在【澜栈集选APP】购买商品时抵作现金使用，栖禾金元不可转赠送给他人使用", "2.金元汇率",
                     "1金元=1元人民币"}));
  // Selecting the only row deselects it and pushes nothing.
  ASSERT_TRUE(ui_.selectRow(page->tableView, 0, 0));
  settle();
  EXPECT_EQ(page->tableView->indexPathForSelectedRow(), std::nullopt);
  EXPECT_EQ(nav_->topViewController(), page);
}

}  // namespace
