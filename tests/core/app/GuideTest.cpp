#include "core/app/VKTLeadViewController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

constexpr double W = 375;

class GuideTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // A bundle with the guide's video in it.
    resources_ = home() / "bundle";
    std::filesystem::create_directories(resources_);
    std::ofstream(resources_ / "视频1.mp4") << "video";
    ::setenv("PELORIN_RESOURCES", resources_.c_str(), 1);
    guide_ = std::make_shared<VKTLeadViewController>();
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(guide_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    ::unsetenv("PELORIN_RESOURCES");
    AppTest::TearDown();
  }
  // The caption shown (by the content offset) and the indicator's dot.
  std::pair<double, long> shown() const {
    return {guide_->scrollView->contentOffset().x / W, guide_->pageControl->currentPage()};
  }

  std::filesystem::path resources_;
  std::shared_ptr<VKTLeadViewController> guide_;
  std::shared_ptr<ui::Window> window_;
  testsupport::UiDriver ui_;
};

TEST_F(GuideTest, StartsOnTheFirstCaptionBetweenCopies) {
  std::vector<std::string> captions;
  for (const auto& sub : guide_->scrollView->subviews()) {
    if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) captions.push_back(label->text());
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"预约到店铺优惠", "扫一扫 收藏喜欢的店铺", "实时了解 店铺优惠信息",
                                                "预约到店铺优惠", "扫一扫 收藏喜欢的店铺"}));
  EXPECT_EQ(shown(), std::make_pair(1.0, 0L));
  EXPECT_EQ(guide_->pageControl->numberOfPages(), 3);
  EXPECT_EQ(guide_->scrollView->contentSize(), (ui::Size{W * 5, 667}));
}

TEST_F(GuideTest, AdvancesEveryFourSecondsAndWrapsToTheFirst) {
  queue().advance(3.9);
  EXPECT_EQ(shown(), std::make_pair(1.0, 0L));
  queue().advance(0.1);
  EXPECT_EQ(guide_->scrollView->contentOffset().x, 2 * W);
  queue().advance(0.8);
  EXPECT_EQ(shown(), std::make_pair(2.0, 1L));
  queue().advance(3.2 + 0.8);
  EXPECT_EQ(shown(), std::make_pair(3.0, 2L));
  // From the last caption onto the trailing copy, which is moved to the first caption.
  queue().advance(3.2);
  EXPECT_EQ(guide_->scrollView->contentOffset().x, W);
  queue().advance(0.8);
  EXPECT_EQ(shown(), std::make_pair(1.0, 0L));
  EXPECT_EQ(guide_->pageIndex, 0);
}

TEST_F(GuideTest, SwipingPastEitherEndWrapsAround) {
  ASSERT_TRUE(ui_.swipePage(guide_->scrollView, -1));
  EXPECT_EQ(shown(), std::make_pair(3.0, 2L));
  ASSERT_TRUE(ui_.swipePage(guide_->scrollView, 1));
  EXPECT_EQ(shown(), std::make_pair(1.0, 0L));
  ASSERT_TRUE(ui_.swipePage(guide_->scrollView, 1));
  EXPECT_EQ(shown(), std::make_pair(2.0, 1L));
}

TEST_F(GuideTest, ADragStopsTheAdvanceUntilFourSecondsAfterIt) {
  queue().advance(2.0);
  guide_->scrollView->beginDragging();
  queue().advance(10.0);
  EXPECT_EQ(shown(), std::make_pair(1.0, 0L));
  guide_->scrollView->endDragging();
  queue().advance(3.9);
  EXPECT_EQ(guide_->scrollView->contentOffset().x, W);
  queue().advance(0.1);
  EXPECT_EQ(guide_->scrollView->contentOffset().x, 2 * W);
}

TEST_F(GuideTest, TheVideoLoopsAndOtherPlayersAreLeftAlone) {
  auto item = guide_->player->currentItem();
  EXPECT_EQ(item->path(), resources_ / "视频1.mp4");
  EXPECT_EQ(guide_->playerLayer->frame, (ui::Rect{0, 0, W, 667}));
  EXPECT_EQ(guide_->player->rate(), 1.0);
  item->playToEnd(12.5);
  EXPECT_EQ(item->currentTime(), 0);
  EXPECT_EQ(guide_->player->rate(), 1.0);

  auto other = media::PlayerItem::withPath(resources_ / "视频1.mp4");
  media::Player otherPlayer(other);
  otherPlayer.play();
  other->playToEnd(3.0);
  EXPECT_EQ(other->currentTime(), 3.0);

  // Gone with the screen: no observer left, no timer firing.
  std::weak_ptr<VKTLeadViewController> weak = guide_;
  window_->setRootViewController(nullptr);
  guide_.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(base::NotificationCenter::defaultCenter().observerCount(media::kPlayerItemDidPlayToEndTime), 0u);
  queue().advance(8.0);
}

TEST_F(GuideTest, TheEnterButtonOnlyLogs) {
  auto button = std::dynamic_pointer_cast<ui::Button>(guide_->view()->subviews().back());
  ASSERT_TRUE(button);
  EXPECT_EQ(button->frame(), (ui::Rect{112.5, 597, 150, 50}));
  const auto before = ui_.dump();
  ASSERT_TRUE(ui_.tap(button));
  EXPECT_EQ(ui_.dump(), before);
  EXPECT_EQ(logLines().back(), "---------立即进入----");
}

}  // namespace
