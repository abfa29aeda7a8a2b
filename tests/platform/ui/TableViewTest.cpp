/*
 * Exercises the table view's cell reuse, section reloads, tap selection, content inset, paging
 * callbacks and the order of a cell's subviews. List takes each section's row count from its rows
 * vector. It supplies 44-point rows under a 30-point header view tagged 1000 plus the section. It
 * logs each cell request, header request, selection change and scroll, so the tests can check what
 * the table asked for and in what order.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using Log = std::vector<std::string>;

class TableViewTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
  }
  std::shared_ptr<ui::Window> window_;
};

// A list screen: sections of rows, 44 high, with a 30-point header view per section.
struct List : ui::TableViewDataSource, ui::TableViewDelegate {
  std::vector<long> rows;
  Log log;
  // Counts cells built fresh rather than dequeued, to show how much reuse happened.
  int made = 0;
  long numberOfSectionsInTableView(ui::TableView&) override { return static_cast<long>(rows.size()); }
  // rows needs one entry per section, since numberOfSectionsInTableView reports its size.
  long numberOfRowsInSection(ui::TableView&, long s) override { return rows[static_cast<std::size_t>(s)]; }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) override {
    auto cell = t.dequeueReusableCellWithIdentifier("cell");
    if (!cell) {
      cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
      ++made;
    }
    cell->textLabel()->setText(std::to_string(p.section) + "-" + std::to_string(p.row));
    log.push_back("cell " + cell->textLabel()->text());
    return cell;
  }
  double heightForHeaderInSection(ui::TableView&, long) override { return 30; }
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long s) override {
    log.push_back("header " + std::to_string(s));
    auto v = std::make_shared<ui::View>();
    // The tag lets a driver find the header: 1001 for section 1.
    v->setTag(1000 + s);
    return v;
  }
  void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override {
    log.push_back("select " + std::to_string(p.section) + "-" + std::to_string(p.row));
  }
  void didDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override {
    log.push_back("deselect " + std::to_string(p.section) + "-" + std::to_string(p.row));
  }
  void scrollViewDidScroll(ui::ScrollView& s) override {
    log.push_back("scroll " + std::to_string(static_cast<int>(s.contentOffset().y)));
  }
};

std::vector<std::string> texts(ui::TableView& table) {
  std::vector<std::string> out;
  for (auto& c : table.visibleCells()) out.push_back(c->textLabel()->text());
  return out;
}

TEST_F(TableViewTest, OnlyRowsInViewHaveCellsAndLeavingCellsAreReused) {
  auto list = std::make_shared<List>();
  list->rows = {20};
  auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 250));
  table->setDataSource(list);
  table->setDelegate(list);
  window_->addSubview(table);  // loads by itself when first asked
  // Header 0..30, rows from 30: rows 0 to 4 reach into the 250 points.
  EXPECT_EQ(texts(*table), (std::vector<std::string>{"0-0", "0-1", "0-2", "0-3", "0-4"}));
  EXPECT_EQ(table->contentSize(), (ui::Size{375, 30 + 20 * 44}));
  // Row 2 starts below the 30-point header and two rows: 30 + 2 x 44 = 118.
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->frame(), ui::Rect(0, 118, 375, 44));
  auto first = table->cellForRowAtIndexPath({0, 0});

  list->log.clear();
  // Offset 250 is the top of row 5 (30 + 5 x 44). The 250-point view reaches 500, inside row 10
  // (470..514), so rows 5 to 10 show.
  table->setContentOffset({0, 30 + 44 * 5});
  EXPECT_EQ(texts(*table), (std::vector<std::string>{"0-5", "0-6", "0-7", "0-8", "0-9", "0-10"}));
  EXPECT_EQ(list->made, 6);  // five made at first, one more; the rest came back from the queue
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
  EXPECT_EQ(first->superview(), table);  // row 0's cell now shows another row
  EXPECT_EQ(list->log.back(), "scroll 250");
  // The plain table's header stays at the top while its section scrolls under it.
  ASSERT_NE(table->headerViewForSection(0), nullptr);
  // The pinned header sits at the offset, y 250, not at its content position 0.
  EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 250);
  EXPECT_EQ(std::count(list->log.begin(), list->log.end(), "header 0"), 0);  // asked once, at load
}

TEST_F(TableViewTest, ReloadingSectionsAsksOnlyForThem) {
  auto list = std::make_shared<List>();
  list->rows = {2, 2};
  auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 667));
  table->setDataSource(list);
  table->setDelegate(list);
  window_->addSubview(table);
  window_->layoutIfNeeded();  // the first layout pass loads it
  // Cells are asked for first, section by section, then the headers.
  EXPECT_EQ(list->log, (Log{"cell 0-0", "cell 0-1", "cell 1-0", "cell 1-1", "header 0", "header 1"}));
  // Section 1's header follows section 0's header and two rows: 30 + 2 x 44 = 118.
  EXPECT_EQ(table->rectForHeaderInSection(1), ui::Rect(0, 118, 375, 30));
  EXPECT_EQ(testsupport::UiDriver().findByTag(1001), table->headerViewForSection(1));

  list->log.clear();
  list->rows = {2, 3};
  // Only section 1's cells and header are asked for again; section 0's are not.
  table->reloadSections({1}, ui::TableViewRowAnimation::Fade);
  EXPECT_EQ(list->log, (Log{"cell 1-0", "cell 1-1", "cell 1-2", "header 1"}));
  EXPECT_EQ(table->numberOfRowsInSection(1), 3);
  list->log.clear();
  list->rows = {1};
  table->reloadData();
  EXPECT_EQ(list->log, (Log{"cell 0-0", "header 0"}));
  // With one section after reloadData, section 1's header view is no longer in the view tree.
  EXPECT_EQ(testsupport::UiDriver().findByTag(1001), nullptr);
  EXPECT_EQ(table->visibleCells().size(), 1u);
}

TEST_F(TableViewTest, TappingRowsSelectsAndTellsTheDelegate) {
  auto list = std::make_shared<List>();
  list->rows = {30};
  // The table starts 64 points down and is 603 high, so it ends at the window's 667-point bottom.
  auto table = std::make_shared<ui::TableView>(ui::Rect(0, 64, 375, 603));
  table->setDataSource(list);
  table->setDelegate(list);
  window_->addSubview(table);
  window_->layoutIfNeeded();
  testsupport::UiDriver ui;
  list->log.clear();

  ASSERT_TRUE(ui.selectRow(0, 1));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isSelected());
  ASSERT_TRUE(ui.selectRow(0, 25));  // scrolled into view first
  // Row 25 ends at 30 + 26 x 44 = 1174, at the bottom of the 603 points: offset 571. Rows
  // 12 and 13 still show; the delegate hears of the scroll once the new rows are laid out.
  EXPECT_EQ(list->log, (Log{"select 0-1", "cell 0-14", "cell 0-15", "cell 0-16", "cell 0-17", "cell 0-18",
                            "cell 0-19", "cell 0-20", "cell 0-21", "cell 0-22", "cell 0-23", "cell 0-24",
                            "cell 0-25", "scroll 571", "deselect 0-1", "select 0-25"}));
  // The log's "deselect 0-1" before "select 0-25" shows that the new tap replaced the earlier
  // selection.
  EXPECT_EQ(table->indexPathForSelectedRow(), (ui::IndexPath{0, 25}));
  table->deselectRowAtIndexPath({0, 25}, false);
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 25})->isSelected());
  // The rows run 0 to 29, so row 30 cannot be tapped.
  EXPECT_FALSE(ui.selectRow(0, 30));  // no such row

  auto cover = std::make_shared<ui::View>(ui::Rect(0, 0, 375, 667));
  // A full-window view in front takes the touch, so no row can be tapped.
  window_->addSubview(cover);
  EXPECT_FALSE(ui.selectRow(0, 24));
  cover->removeFromSuperview();
  // With selection turned off, the same tap that worked before fails.
  table->setAllowsSelection(false);
  EXPECT_FALSE(ui.selectRow(0, 24));
}

TEST_F(TableViewTest, InsetKeepsARestingTableAtTheTop) {
  auto list = std::make_shared<List>();
  list->rows = {3};
  auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 667));
  table->setDataSource(list);
  table->setDelegate(list);
  table->setContentInset({64, 0, 0, 0});
  // Setting the inset on a table at rest moves the offset to -64, so the content starts below the
  // inset.
  EXPECT_EQ(table->contentOffset(), (ui::Point{0, -64}));
  window_->addSubview(table);
  // The first row shows just below the 64 points of inset.
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->frameInWindow(), ui::Rect(0, 94, 375, 44));
  table->setContentOffset({0, 10});
  table->setContentInset({0, 0, 0, 0});  // not at rest: the offset stays
  EXPECT_EQ(table->contentOffset(), (ui::Point{0, 10}));
}

TEST_F(TableViewTest, PagingSwipeTellsTheDelegateInOrder) {
  // Pager logs only the dragging, deceleration and scroll-animation callbacks, in the order they
  // arrive.
  struct Pager : ui::ScrollViewDelegate {
    Log log;
    void scrollViewWillBeginDragging(ui::ScrollView&) override { log.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
      log.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(ui::ScrollView& s) override {
      log.push_back("didEndDecelerating at " + std::to_string(static_cast<int>(s.contentOffset().x)));
    }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override { log.push_back("didEndScrollingAnimation"); }
  };
  auto pager = std::make_shared<Pager>();
  auto scroll = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 375, 667));
  scroll->setContentSize({375 * 5, 667});
  scroll->setPagingEnabled(true);
  // The scroll view starts on the second page (offset 375), so a backward swipe has a page to go
  // to.
  scroll->setContentOffset({375, 0});
  scroll->setDelegate(pager);
  window_->addSubview(scroll);
  testsupport::UiDriver ui;

  // -1 swipes toward the previous page; the drag ends decelerating and settles at offset 0.
  ASSERT_TRUE(ui.swipePage(scroll, -1));
  EXPECT_EQ(pager->log, (Log{"willBeginDragging", "didEndDragging decelerate", "didEndDecelerating at 0"}));
  pager->log.clear();
  EXPECT_FALSE(ui.swipePage(scroll, -1));  // already on the first page: it bounces back
  EXPECT_EQ(pager->log, (Log{"willBeginDragging", "didEndDragging decelerate", "didEndDecelerating at 0"}));
  // Two forward swipes from 0 move two 375-point pages, to 750.
  ui.swipePage(scroll, 1);
  ui.swipePage(scroll, 1);
  EXPECT_EQ(scroll->contentOffset(), (ui::Point{750, 0}));
  pager->log.clear();
  // An animated set reports the target offset at once. The delegate hears didEndScrollingAnimation
  // only after kScrollAnimationDuration, and no dragging callbacks.
  scroll->setContentOffset({1125, 0}, true);
  EXPECT_EQ(scroll->contentOffset(), (ui::Point{1125, 0}));
  queue().advance(ui::kScrollAnimationDuration);
  EXPECT_EQ(pager->log, (Log{"didEndScrollingAnimation"}));
}

// A cell class that adds a button of its own while it is being made.
class ButtonCell : public ui::TableViewCell {
 public:
  // The button is added to the cell itself, not to its contentView, while the cell is being built.
  ButtonCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, "button") {
    button = std::make_shared<ui::Button>(ui::Rect(200, 5, 60, 30));
    addSubview(button);
  }
  std::shared_ptr<ui::Button> button;
};

TEST_F(TableViewTest, ViewsACellAddsToItselfLieInFrontOfItsContentView) {
  auto cell = std::make_shared<ButtonCell>();
  cell->textLabel()->setText("row");
  cell->setAccessoryView(std::make_shared<ui::View>(ui::Rect(0, 0, 20, 20)));
  window_->addSubview(cell);
  window_->layoutIfNeeded();
  // contentView stays first among the cell's subviews, so views the cell adds lie in front of it.
  EXPECT_EQ(cell->subviews().front(), cell->contentView());
  EXPECT_EQ(cell->contentView()->superview(), cell);
  EXPECT_EQ(cell->button->superview(), cell);
  int taps = 0;
  cell->button->addAction(ui::kTouchUpInside, [&](ui::Control&) { ++taps; });
  // The tap reaches the button rather than the content view, and TouchUpInside fires once.
  EXPECT_TRUE(testsupport::UiDriver(window_).tap(cell->button));
  EXPECT_EQ(taps, 1);
}

}  // namespace
