/*
 * Fits the custom pull-down header and pull-up footer to a real table inside a window. Pulls and
 * releases go through the UI driver, and frame timing comes from advancing the test queue's clock.
 * The tests check which images each state shows, how fast they cycle, the insets and offsets while
 * refreshing, and that no label text ever appears. The row count is a plain field, so a test can
 * grow the table and reload it, which moves the footer.
 */
#include <gtest/gtest.h>

#include "core/common/ZADavorOzeFooter.h"
#include "core/common/ZADavorOzeHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

class RefreshViewsTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    list_ = std::make_shared<Rows>();
    table_ = std::make_shared<ui::TableView>(ui::Rect(0, 64, 375, 603));
    table_->setDataSource(list_);
    window_->addSubview(table_);
    window_->layoutIfNeeded();
  }

  struct Rows : ui::TableViewDataSource {
    // Twenty rows by default; at 44 points a row, the footer sits at 20 × 44 = 880.
    long count = 20;
    long numberOfRowsInSection(ui::TableView&, long) override { return count; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, const ui::IndexPath&) override {
      auto cell = t.dequeueReusableCellWithIdentifier("cell");
      return cell ? cell : std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
    }
  };

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<Rows> list_;
  std::shared_ptr<ui::TableView> table_;
};

// Reduces images to their names so whole frame lists compare as strings.
std::vector<std::string> names(const std::vector<ui::ImagePtr>& images) {
  std::vector<std::string> out;
  for (auto& i : images) out.push_back(i->name());
  return out;
}

TEST_F(RefreshViewsTest, HeaderShowsOnlyItsImagesThroughAPull) {
  int loads = 0;
  auto header = ZADavorOzeHeader::headerWithRefreshingBlock([&] { ++loads; });
  table_->setRefreshHeader(header);
  EXPECT_EQ(names(header->imagesForState(ui::RefreshState::Idle)), (std::vector<std::string>{"swip-down-loading-01"}));
  EXPECT_EQ(names(header->imagesForState(ui::RefreshState::Refreshing)),
            (std::vector<std::string>{"swip-down-loading-01", "swip-down-loading-02", "swip-down-loading-03",
                                      "swip-down-loading-04", "swip-down-loading-05", "swip-down-loading-06",
                                      "swip-down-loading-07"}));
  EXPECT_TRUE(header->imagesForState(ui::RefreshState::Pulling).empty());
  // Seven frames over 0.7 s: one frame every 0.1 s, as the loop below confirms.
  EXPECT_DOUBLE_EQ(header->durationForState(ui::RefreshState::Refreshing), 0.7);

  testsupport::UiDriver ui;
  table_->beginDragging();
  // Sixty points past the top arms a refresh, shown as Pulling; the refresh starts only when the
  // drag ends.
  table_->dragTo({0, -60});
  EXPECT_EQ(header->state(), ui::RefreshState::Pulling);
  EXPECT_EQ(header->gifView()->displayedImage()->name(), "swip-down-loading-01");  // the idle image stays
  EXPECT_TRUE(ui.labelTexts().empty());
  table_->endDragging();
  EXPECT_EQ(header->state(), ui::RefreshState::Refreshing);
  // While refreshing, the header's height is held as top inset and the table rests scrolled up by
  // that much to show it.
  EXPECT_EQ(table_->contentInset().top, ui::RefreshHeader::kHeight);
  EXPECT_EQ(table_->contentOffset().y, -ui::RefreshHeader::kHeight);

  // Frames follow each other every 0.1 s and loop after the seventh.
  std::vector<std::string> shown;
  // Nine steps of 0.1 s: all seven frames, then the first two again.
  for (int i = 0; i < 9; ++i) {
    shown.push_back(header->gifView()->displayedImage()->name());
    queue().advance(0.1);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"swip-down-loading-01", "swip-down-loading-02", "swip-down-loading-03",
                                             "swip-down-loading-04", "swip-down-loading-05", "swip-down-loading-06",
                                             "swip-down-loading-07", "swip-down-loading-01", "swip-down-loading-02"}));
  // The refreshing block ran once for the whole pull, however many frames went by.
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(ui.labelTexts().empty());  // no state text, no last-update time

  // Ending the refresh puts inset and offset back to 0 and stops the animation.
  header->endRefreshing();
  EXPECT_EQ(header->state(), ui::RefreshState::Idle);
  EXPECT_EQ(table_->contentInset().top, 0);
  EXPECT_EQ(table_->contentOffset().y, 0);
  EXPECT_FALSE(header->gifView()->isAnimating());
  EXPECT_TRUE(ui.labelTexts().empty());

  // A short pull lets go without refreshing.
  ASSERT_TRUE(ui.pull(table_, -30));
  EXPECT_EQ(header->state(), ui::RefreshState::Idle);
  EXPECT_EQ(table_->contentOffset().y, 0);
}

TEST_F(RefreshViewsTest, FooterLoadsPastTheEndUntilNoMoreData) {
  int loads = 0;
  auto footer = ZADavorOzeFooter::footerWithRefreshingBlock([&] { ++loads; });
  table_->setRefreshFooter(footer);
  EXPECT_EQ(names(footer->imagesForState(ui::RefreshState::Idle)), (std::vector<std::string>{"卡片循环01"}));
  EXPECT_EQ(footer->imagesForState(ui::RefreshState::Refreshing).size(), 10u);
  EXPECT_EQ(footer->imagesForState(ui::RefreshState::Refreshing).back()->name(), "卡片循环10");
  // Ten frames over 1.0 s: the tenth is shown from 0.9 s and the first again at 1.0 s.
  EXPECT_DOUBLE_EQ(footer->durationForState(ui::RefreshState::Refreshing), 1.0);
  EXPECT_EQ(footer->frame(), ui::Rect(0, 880, 375, ui::RefreshFooter::kHeight));  // under the 20 rows

  testsupport::UiDriver ui;
  ASSERT_TRUE(ui.pull(table_, 60));
  EXPECT_EQ(footer->state(), ui::RefreshState::Refreshing);
  EXPECT_TRUE(ui.labelTexts().empty());
  EXPECT_EQ(footer->gifView()->displayedImage()->name(), "卡片循环01");
  // By the end of the refresh animation the block has run once.
  queue().advance(ui::kRefreshAnimationDuration);
  EXPECT_EQ(loads, 1);
  // Together with the step above, 0.9 s since the pull: the tenth frame.
  queue().advance(0.9 - ui::kRefreshAnimationDuration);
  EXPECT_EQ(footer->gifView()->displayedImage()->name(), "卡片循环10");
  queue().advance(0.1);
  EXPECT_EQ(footer->gifView()->displayedImage()->name(), "卡片循环01");

  // Five more rows and a reload move the footer down to 25 × 44 = 1100.
  list_->count = 25;
  table_->reloadData();
  EXPECT_EQ(footer->frame().y(), 25 * 44);
  footer->endRefreshingWithNoMoreData();
  EXPECT_EQ(footer->state(), ui::RefreshState::NoMoreData);
  // With no more data the footer takes no bottom inset, and a further pull calls nothing, even a
  // second later.
  EXPECT_EQ(table_->contentInset().bottom, 0);
  ASSERT_TRUE(ui.pull(table_, 60));
  queue().advance(1);
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(ui.labelTexts().empty());

  // The reset brings back Idle, but a 30-point pull still falls short of a load.
  footer->resetNoMoreData();
  EXPECT_EQ(footer->state(), ui::RefreshState::Idle);
  ASSERT_TRUE(ui.pull(table_, 30));  // not far enough
  EXPECT_EQ(footer->state(), ui::RefreshState::Idle);
}

}  // namespace
