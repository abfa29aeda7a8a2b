/*
 * Tests swipe-to-delete on a table view. Records acts as data source, editing data source and
 * delegate: it gives each row the Delete style unless the row is the undeletable one, titles the
 * confirm button, and on commit drops the record and deletes the row with a fade. The tests cover
 * a full delete and the fading cell's removal once the row animation ends. They also cover rows
 * that offer no button, a row tap that only closes an open button, and a delete that the source
 * does not match.
 */
#include <gtest/gtest.h>

#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

class TableEditingTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    table_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 667));
    window_->addSubview(table_);
  }
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::TableView> table_;
  testsupport::UiDriver ui_;
};

// A list whose rows a swipe deletes: the commit drops the record and fades its row out.
struct Records : ui::TableViewDataSource, ui::TableViewEditingDataSource, ui::TableViewDelegate {
  std::vector<std::string> rows;
  std::vector<long> committed, selected;
  // Row index that gets the None style; -1 matches no row, so by default every row can be deleted.
  long undeletable = -1;
  // When false, the commit keeps the record but still has the table delete the row, so the source
  // and the table disagree on the count.
  bool dropOnCommit = true;
  long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(rows.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) override {
    // Cells are reused through the "row" identifier; a new cell is made only when none is queued.
    auto cell = t.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
    cell->textLabel()->setText(rows[static_cast<std::size_t>(p.row)]);
    return cell;
  }
  ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override {
    return p.row == undeletable ? ui::TableViewCellEditingStyle::None : ui::TableViewCellEditingStyle::Delete;
  }
  std::string titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return "删除";
  }
  void commitEditingStyle(ui::TableView& t, ui::TableViewCellEditingStyle, const ui::IndexPath& p) override {
    committed.push_back(p.row);
    // The record is erased before the table deletes the row, so the source already reports the
    // smaller count.
    if (dropOnCommit) rows.erase(rows.begin() + p.row);
    t.deleteRowsAtIndexPaths({p}, ui::TableViewRowAnimation::Fade);
  }
  void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override { selected.push_back(p.row); }
};

std::vector<std::string> shownTexts(ui::TableView& table) {
  std::vector<std::string> out;
  for (auto& c : table.visibleCells()) out.push_back(c->textLabel()->text());
  return out;
}

TEST_F(TableEditingTest, SwipedRowDeletesThroughItsButtonAndFadesOut) {
  auto list = std::make_shared<Records>();
  list->rows = {"a", "b", "c", "d"};
  table_->setDataSource(list);
  table_->setDelegate(list);
  table_->reloadData();
  // Keep row 1's cell to watch it fade after the delete.
  auto leaving = table_->cellForRowAtIndexPath({0, 1});

  ASSERT_TRUE(ui_.swipeToDelete(table_, 0, 1));
  EXPECT_EQ(table_->indexPathForRowShowingDeleteButton(), (ui::IndexPath{0, 1}));
  ASSERT_TRUE(ui_.findButton("删除"));
  ASSERT_TRUE(ui_.tapDeleteButton(table_));

  EXPECT_EQ(list->committed, (std::vector<long>{1}));
  EXPECT_FALSE(ui_.findButton("删除"));
  EXPECT_EQ(shownTexts(*table_), (std::vector<std::string>{"a", "c", "d"}));
  // Row "c" moves up to index 1, the second 44-point slot at y 44.
  EXPECT_EQ(table_->cellForRowAtIndexPath({0, 1})->frame().y(), 44);
  // The deleted row fades: still in the table, transparent, until the animation ends.
  EXPECT_EQ(leaving->superview(), table_);
  EXPECT_EQ(leaving->alpha(), 0);
  queue().advance(ui::kTableRowAnimationDuration);
  EXPECT_EQ(leaving->superview(), nullptr);
  // Three 44-point rows remain: 132 points.
  EXPECT_EQ(table_->contentSize().height, 3 * 44);
}

TEST_F(TableEditingTest, RowsWithoutTheDeleteStyleOrAnEditingSourceOfferNoButton) {
  auto list = std::make_shared<Records>();
  list->rows = {"a", "b"};
  list->undeletable = 0;
  table_->setDataSource(list);
  table_->setDelegate(list);
  // Row 0 is the undeletable one, so the swipe opens no button.
  EXPECT_FALSE(ui_.swipeToDelete(table_, 0, 0));

  // Plain has no editing data source, so none of its rows can show a delete button.
  struct Plain : ui::TableViewDataSource {
    long numberOfRowsInSection(ui::TableView&, long) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
      return std::make_shared<ui::TableViewCell>();
    }
  };
  auto plain = std::make_shared<Plain>();
  table_->setDataSource(plain);
  EXPECT_FALSE(ui_.swipeToDelete(table_, 0, 0));
  EXPECT_FALSE(table_->deleteConfirmationButton());
}

TEST_F(TableEditingTest, TapOnARowWhileTheButtonIsOpenOnlyClosesIt) {
  auto list = std::make_shared<Records>();
  list->rows = {"a", "b"};
  table_->setDataSource(list);
  table_->setDelegate(list);
  ASSERT_TRUE(ui_.swipeToDelete(table_, 0, 0));
  // While a button is open, the first tap only closes it and selects nothing; the second tap
  // selects row 1.
  EXPECT_FALSE(ui_.selectRow(table_, 0, 1));
  EXPECT_FALSE(table_->deleteConfirmationButton());
  EXPECT_TRUE(list->selected.empty());
  EXPECT_TRUE(ui_.selectRow(table_, 0, 1));
  EXPECT_EQ(list->selected, (std::vector<long>{1}));
}

TEST_F(TableEditingTest, DeleteThatDoesNotMatchTheSourceReloadsInsteadOfBreaking) {
  auto list = std::make_shared<Records>();
  list->rows = {"a", "b", "c"};
  list->dropOnCommit = false;  // the source keeps its record but deletes the row
  table_->setDataSource(list);
  table_->setDelegate(list);
  ASSERT_TRUE(ui_.swipeToDelete(table_, 0, 2));
  ASSERT_TRUE(ui_.tapDeleteButton(table_));
  // The source still reports three rows after the commit, so all three are shown rather than two.
  EXPECT_EQ(shownTexts(*table_), (std::vector<std::string>{"a", "b", "c"}));

  // Row 7 lies past the three rows; the call leaves the count at 3.
  table_->deleteRowsAtIndexPaths({{0, 7}}, ui::TableViewRowAnimation::Fade);
  EXPECT_EQ(table_->numberOfRowsInSection(0), 3);
}

}  // namespace
