/*
 * Checks that a refresh header told to begin before its scroll view is in a window waits in
 * WillRefresh and runs no load. Once the view joins a window, the header opens by widening the top
 * inset by its own 54-point height, and it runs the load callback only when the refresh animation
 * ends. Ending the refresh restores the inset and stamps the last-updated label.
 */
#include <gtest/gtest.h>

#include "platform/ui/RefreshControl.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

class RefreshControlTest : public testsupport::AppTest {};

TEST_F(RefreshControlTest, BeginningOffScreenWaitsForTheWindow) {
  int loads = 0;
  auto header = ui::RefreshComponent::make<ui::RefreshHeader>([&] { ++loads; });
  auto scroll = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 375, 667));
  scroll->setContentInset({64, 0, 0, 0});
  scroll->setRefreshHeader(header);
  // The header sits its own height above content y 0, whatever the 64-point inset.
  EXPECT_EQ(header->frame(), ui::Rect(0, -54, 375, 54));
  EXPECT_EQ(header->lastUpdatedTimeLabel()->text(), "最后更新：无记录");
  header->beginRefreshing();
  EXPECT_EQ(header->state(), ui::RefreshState::WillRefresh);
  EXPECT_TRUE(header->isRefreshing());
  queue().advance(1);
  EXPECT_EQ(loads, 0);

  auto window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  window->addSubview(scroll);
  EXPECT_EQ(header->state(), ui::RefreshState::Refreshing);
  EXPECT_EQ(header->stateLabel()->text(), "正在刷新…");
  EXPECT_EQ(scroll->contentInset().top, 64 + 54);
  // An inset of 64 + 54 = 118 and an offset of -118 bring the header fully into view above the
  // content.
  EXPECT_EQ(scroll->contentOffset().y, -64 - 54);
  queue().advance(ui::kRefreshAnimationDuration - 0.01);
  EXPECT_EQ(loads, 0);
  queue().advance(0.01);
  EXPECT_EQ(loads, 1);

  header->endRefreshing();
  EXPECT_EQ(scroll->contentInset().top, 64);
  EXPECT_EQ(scroll->contentOffset().y, -64);
  EXPECT_EQ(header->lastUpdatedTimeLabel()->text().rfind("最后更新：今天 ", 0), 0u);

  // Ended before the view had opened: the callback never runs.
  header->beginRefreshing();
  header->endRefreshing();
  queue().advance(1);
  EXPECT_EQ(loads, 1);
}

}  // namespace
