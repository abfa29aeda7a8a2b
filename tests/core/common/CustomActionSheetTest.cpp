/*
 * Checks the bottom action sheet: its sizes, how rows map to delegate calls, how it dismisses and
 * how its item cells lay out. The fixture shows a full-screen sheet on the root controller's view
 * with a shared Chooser delegate. It then advances the queue so the slide-in finishes before
 * anything is read. Row 0 is the sheet's title, and the items follow from row 1.
 */
#include "core/common/CustomActionSheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/common/ActionItemCell.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

// Records each index the sheet reports, in order, so repeated choices can be compared as a list.
struct Chooser : CustomActionSheetDelegate {
  void actionSheetDidSelectIndex(CustomActionSheet&, long index) override { chosen.push_back(index); }
  std::vector<long> chosen;
};

// The first item names two icons and leaves the last empty; the second names only the last icon,
// which RowLayouts relies on.
std::vector<ActionItem> claimItems() {
  return {{"小票领取", "购物时使用支付宝或微信支付", "icon_sheet_wx", "icon_sheet_zf", ""},
          {"银行卡号领取", "购物时使用银行卡支付", "", "", "icon_sheet_union"}};
}

class SheetTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window_ = std::make_shared<ui::Window>(ui::Screen::mainBounds());
    root_ = std::make_shared<ui::ViewController>();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    chooser_ = std::make_shared<Chooser>();
  }
  void TearDown() override {
    window_.reset();
    // Screen state is reset after the window is gone, so nothing carries into the next test.
    ui::Screen::reset();
    AppTest::TearDown();
  }
  std::shared_ptr<CustomActionSheet> show(std::vector<ActionItem> items, long type,
                                          std::shared_ptr<ui::View> host = nullptr, bool useRoot = true) {
    const auto screen = ui::Screen::mainBounds();
    auto sheet = std::make_shared<CustomActionSheet>(ui::Rect(0, 0, screen.width(), screen.height()),
                                                     std::move(items), "请选择领取金元的方式");
    sheet->setDelegate(chooser_);
    sheet->setActionSheetType(type);
    // An explicit host wins; otherwise useRoot chooses between the root view and passing no view
    // at all.
    sheet->showInView(host ? host : (useRoot ? root_->view() : nullptr));
    settle();
    return sheet;
  }
  // 0.3 seconds covers the sheet's slide, which ends between 0.24 and 0.26 seconds; layout then
  // runs so the frames are final.
  void settle(double seconds = 0.3) {
    queue().advance(seconds);
    window_->layoutIfNeeded();
  }
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<Chooser> chooser_;
};

TEST_F(SheetTest, HeightsFollowTheItems) {
  const double h = ui::Screen::mainBounds().height();
  auto empty = show({}, 1);
  // With no items the table holds only the 40-point title row. The panel's 93 points match 40 plus
  // the 4-point gap and the 49-point cancel label, and it sits 12 points above the screen's
  // bottom.
  EXPECT_EQ(empty->tableview->frame().height(), 40);
  EXPECT_EQ(empty->customerView->frame().height(), 93);
  EXPECT_EQ(empty->customerView->frame().y(), h - 93 - 12);
  EXPECT_EQ(empty->tableview->numberOfRowsInSection(0), 1);

  auto two = show(claimItems(), 1);
  EXPECT_EQ(two->tableview->frame().height(), 148);
  EXPECT_EQ(two->heightForRowAtIndexPath(*two->tableview, {0, 0}) + two->heightForRowAtIndexPath(*two->tableview, {0, 1}) +
                two->heightForRowAtIndexPath(*two->tableview, {0, 2}),
            150);
  // The cancel label sits 4 points below the 148-point table and is inset 5 points on each side.
  EXPECT_EQ(two->cancelLabel->frame(), ui::Rect(5, 152, ui::Screen::mainBounds().width() - 10, 49));
}

TEST_F(SheetTest, ChoicesCountFromOneAndTheTitleRowIsInert) {
  auto sheet = show(claimItems(), 1);
  testsupport::UiDriver ui(window_);
  // Selecting the title row is refused and tells the delegate nothing; the second row reports 2.
  EXPECT_FALSE(ui.selectRow(sheet->tableview, 0, 0));
  EXPECT_TRUE(chooser_->chosen.empty());
  ASSERT_TRUE(ui.selectRow(sheet->tableview, 0, 2));
  EXPECT_EQ(chooser_->chosen, std::vector<long>{2});
  // The choice is reported while the panel is still sliding out.
  EXPECT_EQ(sheet->superview(), root_->view());

  auto again = show(claimItems(), 1);
  ASSERT_TRUE(ui.selectRow(again->tableview, 0, 1));
  EXPECT_EQ(chooser_->chosen, (std::vector<long>{2, 1}));
}

TEST_F(SheetTest, DimmedAreaAndCancelReportNothingAndTheSheetLeavesAfterTheSlide) {
  testsupport::UiDriver ui(window_);
  auto sheet = show(claimItems(), 1);
  ASSERT_TRUE(ui.tapAt({10, 10}));
  EXPECT_EQ(sheet->superview(), root_->view());
  // A tap on the dimmed area starts the slide-out. The sheet is still attached at 0.24 seconds and
  // detached by 0.26.
  queue().advance(0.24);
  EXPECT_EQ(sheet->superview(), root_->view());
  queue().advance(0.02);
  EXPECT_EQ(sheet->superview(), nullptr);

  auto second = show(claimItems(), 1);
  ASSERT_TRUE(ui.tapView(second->cancelLabel));
  settle();
  EXPECT_EQ(second->superview(), nullptr);
  EXPECT_TRUE(chooser_->chosen.empty());
}

TEST_F(SheetTest, NoHostMeansTheRootPageAndTheDelegateIsNotKept) {
  std::weak_ptr<Chooser> weak = chooser_;
  auto sheet = show(claimItems(), 0, nullptr, false);
  EXPECT_EQ(sheet->superview(), root_->view());
  chooser_.reset();
  // The delegate expires as soon as the test drops it, so the sheet holds no owning reference to
  // it.
  EXPECT_TRUE(weak.expired());
  testsupport::UiDriver ui(window_);
  ASSERT_TRUE(ui.selectRow(sheet->tableview, 0, 1));  // nobody to tell; the sheet still closes
  settle();
  EXPECT_EQ(sheet->superview(), nullptr);
}

TEST_F(SheetTest, RowLayouts) {
  auto claim = show(claimItems(), 1);
  auto first = std::dynamic_pointer_cast<ActionItemCell>(claim->tableview->cellForRowAtIndexPath({0, 1}));
  auto second = std::dynamic_pointer_cast<ActionItemCell>(claim->tableview->cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(first && second);
  // In type 1 rows the title starts at x 102, beside the icons, and an icon with an empty name
  // collapses to zero width.
  EXPECT_EQ(first->titleLabel->frame(), ui::Rect(102, 10, 160, 17));
  EXPECT_EQ(first->aliImageView->frame(), ui::Rect(41, 9, 36, 36));
  EXPECT_EQ(first->wxImageView->frame(), ui::Rect(-3, 9, 36, 36));
  EXPECT_EQ(first->unionImageView->frame().width(), 0);
  EXPECT_EQ(second->unionImageView->frame(), ui::Rect(33.5, 13, 43.5, 28));
  EXPECT_EQ(second->subTitleLabel->frame(), ui::Rect(102, 54.5 - 23, 160, 13));

  // Type 0 hides the subtitle and icons and lets the title fill the 262 by 54.5 row.
  auto plain = show({{"0571-1", "hidden", "icon_sheet_wx", "", ""}}, 0);
  auto phone = std::dynamic_pointer_cast<ActionItemCell>(plain->tableview->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(phone);
  EXPECT_EQ(phone->titleLabel->frame(), ui::Rect(0, 0, 262, 54.5));
  EXPECT_EQ(phone->subTitleLabel->frame().width(), 0);
  EXPECT_EQ(phone->wxImageView->frame().width(), 0);
}

}  // namespace
