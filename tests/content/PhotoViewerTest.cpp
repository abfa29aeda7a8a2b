/*
 * Tests CyclePhotoViewer, the full-screen pager of ScaleView pages that showIndex adds to the key
 * window, against a fake server with a tall, a short and a missing picture. open() builds the
 * viewer on the main screen bounds and shows the given index. page() reads the i-th subview of its
 * scroll view as a ScaleView, and loaded() waits until every page's spinner has stopped. Tests
 * that change the screen's size or scale rely on TearDown to reset the screen, and on removing
 * each viewer before opening another.
 */
#include "content/CyclePhotoViewer.h"

#include <gtest/gtest.h>

#include "content/ContentServices.h"
#include "content/ScaleView.h"
#include "core/app/AppKeys.h"
#include "core/common/CommonHelper.h"
#include "core/web/JavascriptHelper.h"
#include "platform/media/Bitmap.h"
#include "platform/media/ImageCache.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using testsupport::FakeAnswer;

std::string png(int width, int height) {
  // A solid RGBA picture with every byte 200, encoded as PNG.
  media::Bitmap bitmap({double(width), double(height)}, width, height, media::Bitmap::PixelFormat::rgba,
                       std::vector<std::uint8_t>(std::size_t(width) * height * 4, 200));
  return *media::encodePNG(bitmap);
}

class PhotoViewerTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The tall picture is three times taller than wide; the short one is half as tall as wide.
    server_.answer("GET", "/p/tall.png", {200, {{"Content-Type", "image/png"}}, png(100, 300)});
    server_.answer("GET", "/p/short.png", {200, {{"Content-Type", "image/png"}}, png(200, 100)});
    server_.answer("GET", "/p/gone.png", {404});
    window_ = std::make_shared<ui::Window>();
    // The window is key and visible before any viewer opens, since each viewer is expected to
    // attach itself to it.
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    media::ImageLoader::shared().reset();
    // Screen size and scale changed by a test are put back here.
    ui::Screen::reset();
    AppTest::TearDown();
  }
  std::vector<std::string> urls(int count, const std::string& name = "short") const {
    // Gives count copies of one URL; the default name serves the short 200 x 100 picture.
    return std::vector<std::string>(std::size_t(count), server_.url("/p/" + name + ".png"));
  }
  std::shared_ptr<CyclePhotoViewer> open(std::vector<std::string> list, long index) {
    auto viewer = CyclePhotoViewer::initWithFrame(ui::Screen::mainBounds(), true, std::move(list));
    viewer->showIndex(index);
    return viewer;
  }
  std::shared_ptr<ScaleView> page(const CyclePhotoViewer& viewer, std::size_t i) const {
    return std::dynamic_pointer_cast<ScaleView>(viewer.scrollView->subviews().at(i));
  }
  // Until every page's loader has answered.
  void loaded(const CyclePhotoViewer& viewer) {
    queue().runUntil([&] {
      for (const auto& sub : viewer.scrollView->subviews()) {
        auto p = std::dynamic_pointer_cast<ScaleView>(sub);
        if (p && p->spinner->isAnimating()) return false;
      }
      return true;
    }, 10);
    // The extra half second lets the settling after each load finish before frames are read.
    queue().advance(0.5);
  }

  testsupport::FakeHttpServer server_;
  testsupport::UiDriver ui_;
  std::shared_ptr<ui::Window> window_;
};

TEST_F(PhotoViewerTest, OpensAtTheGivenPictureAtOnce) {
  auto viewer = open(urls(5), 3);
  EXPECT_EQ(viewer->superview(), window_);
  EXPECT_EQ(viewer->indicatorLabel->text(), "4/5");
  // The scroll view reaches 10 points past the screen on each side: x = -10, width 375 + 2 * 10 =
  // 395, so each page step is 395 with a 20-point gap.
  EXPECT_EQ(viewer->scrollView->frame(), ui::Rect(-10, 0, 395, 667));
  // Index 3 opens at once at 3 * 395 = 1185, and the label counts from one: "4/5".
  EXPECT_EQ(viewer->scrollView->contentOffset().x, 3 * 395);
  EXPECT_EQ(viewer->scrollView->contentSize(), (ui::Size{5 * 395, 667}));
  // Page 3 sits 10 points into its 395-point slot, at 1185 + 10, with the screen's full 375 x 667.
  EXPECT_EQ(page(*viewer, 3)->frame(), ui::Rect(3 * 395 + 10, 0, 375, 667));
  EXPECT_TRUE(page(*viewer, 3)->spinner->isAnimating());
}

TEST_F(PhotoViewerTest, ASwipeWritesTheIndexOnAnyScreenWidth) {
  for (double width : {375.0, 320.0, 414.0}) {
    SCOPED_TRACE(width);
    // The size is set before open(), since the viewer takes its frame from the main bounds.
    ui::Screen::setMainSize({width, 667});
    auto viewer = open(urls(25), 0);
    EXPECT_EQ(viewer->indicatorLabel->text(), "1/25");
    // Nineteen swipes from index 0 land on index 19, shown as "20/25", at each width.
    for (int i = 0; i < 19; ++i) ASSERT_TRUE(ui_.swipePage(viewer->scrollView, 1));
    EXPECT_EQ(viewer->indicatorLabel->text(), "20/25");
    EXPECT_EQ(viewer->currentIndex, 19);
    // Removed so that the next width's viewer is the only one on the window.
    viewer->removeFromSuperview();
  }
}

TEST_F(PhotoViewerTest, PicturesFitThePageWidthAndOnlyShortOnesAreCentred) {
  auto viewer = open({server_.url("/p/tall.png"), server_.url("/p/short.png"), server_.url("/p/gone.png")}, 0);
  loaded(*viewer);
  auto tall = page(*viewer, 0), shortOne = page(*viewer, 1), failed = page(*viewer, 2);
  // At 375 wide the 100 x 300 picture is 1125 tall; being taller than the 667-point page, it sits
  // at the top, and the content size lets it scroll.
  EXPECT_EQ(tall->imageView->frame(), ui::Rect(0, 0, 375, 1125));
  EXPECT_EQ(tall->scrollView->contentSize(), (ui::Size{375, 1125}));
  // At 375 wide the 200 x 100 picture is 187.5 tall and centred: y = (667 - 187.5) / 2 = 239.75.
  EXPECT_EQ(shortOne->imageView->frame(), ui::Rect(0, (667 - 187.5) / 2, 375, 187.5));
  EXPECT_TRUE(tall->imageView->transform().isIdentity());
  // Every page, the failed one included, ends with its spinner stopped and its cover removed.
  for (const auto& p : {tall, shortOne, failed}) {
    EXPECT_FALSE(p->spinner->isAnimating());
    EXPECT_FALSE(p->cover->superview());
  }
  EXPECT_FALSE(failed->imageView->image());
  EXPECT_EQ(failed->imageView->frame(), ui::Rect());
}

TEST_F(PhotoViewerTest, PinchesSettleWithinOneToTwoTimes) {
  auto viewer = open({server_.url("/p/short.png")}, 0);
  loaded(*viewer);
  auto scroll = page(*viewer, 0)->scrollView;
  // A threefold pinch settles at 2.0, and the 375 x 187.5 picture doubles to 750 x 375.
  ASSERT_TRUE(ui_.pinch(scroll, 3.0));
  EXPECT_EQ(scroll->zoomScale(), 2.0);
  EXPECT_EQ(scroll->contentSize(), (ui::Size{750, 375}));
  // Pinching down to half settles back at 1.0.
  ASSERT_TRUE(ui_.pinch(scroll, 0.5));
  EXPECT_EQ(scroll->zoomScale(), 1.0);
  // Smaller than the page, the picture stays centred.
  EXPECT_EQ(page(*viewer, 0)->imageView->center(), (ui::Point{375 / 2.0, 667 / 2.0}));
  // The outer pager's scroll view does not take a pinch.
  EXPECT_TRUE(ui_.pinch(viewer->scrollView, 2.0) == false);
}

// A 50 MP photo comes decoded for what the page shows at its largest zoom: at least as many
// pixels across as the page's width in pixels at twice its size, no more than the scale that
// covers it (2/8: 2040 x 1530, not the bound's 1/2). The page fits it in the photo's own
// proportions and zooms it as any other.
TEST_F(PhotoViewerTest, AFullResolutionPhotoShowsScaledInItsProportionsAndZooms) {
  const media::Bitmap flat({8160, 6120}, 8160, 6120, media::Bitmap::PixelFormat::grey,
                           std::vector<std::uint8_t>(std::size_t(8160) * 6120, 90));
  // The source is above kMaxDecodedPixels, so the loader has to shrink it while decoding.
  ASSERT_GT(8160LL * 6120, media::kMaxDecodedPixels);
  server_.answer("GET", "/p/photo.jpg", {200, {{"Content-Type", "image/jpeg"}}, *media::encodeJPEG(flat, 0.9)});
  for (double scale : {2.0, 3.0}) {
    SCOPED_TRACE(scale);
    // The memory cache is cleared so the second scale decodes afresh instead of reusing the bitmap
    // decoded for the first.
    media::ImageCache::shared().clearMemory();
    ui::Screen::setScale(scale);
    auto viewer = open({server_.url("/p/photo.jpg")}, 0);
    loaded(*viewer);
    auto photo = page(*viewer, 0);
    auto shown = std::dynamic_pointer_cast<media::Bitmap>(photo->imageView->image());
    ASSERT_TRUE(shown);
    // The bound is the page's 375 points in pixels at this scale, times the largest zoom; each
    // eighth of 8160 is 1020 pixels.
    const double sharpest = 375 * scale * ScaleView::kMaximumZoom;
    EXPECT_GE(shown->width(), sharpest);
    EXPECT_LT(shown->width(), sharpest + 8160 / 8.0);  // the next eighth down would not cover it
    // Cross-multiplying checks the exact 8160:6120 proportion without a division.
    EXPECT_EQ(shown->width() * 6120, shown->height() * 8160);
    // At 375 wide the photo is 375 * 6120 / 8160 = 281.25 tall, centred in the 667-point page.
    EXPECT_EQ(photo->imageView->frame(), ui::Rect(0, (667 - 281.25) / 2, 375, 281.25));
    ASSERT_TRUE(ui_.pinch(photo->scrollView, 3.0));
    EXPECT_EQ(photo->scrollView->zoomScale(), 2.0);
    // Zoom 2 doubles 375 x 281.25 to 750 x 562.5.
    EXPECT_EQ(photo->scrollView->contentSize(), (ui::Size{750, 562.5}));
    viewer->removeFromSuperview();
  }
}

TEST_F(PhotoViewerTest, ATapFadesTheViewerOutAndRemovesIt) {
  auto viewer = open(urls(2), 1);
  loaded(*viewer);
  ASSERT_TRUE(ui_.tapAt({187, 300}));
  // The tap hides the viewer at once; its removal follows after a delay.
  EXPECT_EQ(viewer->alpha(), 0);
  queue().advance(0.29);
  // The viewer is still attached at 0.29 s and gone by 0.31 s, so removal happens between the two.
  EXPECT_EQ(viewer->superview(), window_);
  queue().advance(0.02);
  EXPECT_FALSE(viewer->superview());
}

TEST_F(PhotoViewerTest, AnIndexOutsideTheListOrNoPicturesShowNothing) {
  const struct {
    int count;
    long index;
  } cases[] = {{3, 3}, {3, -1}, {0, 0}};
  // The cases are an index equal to the count, a negative index, and an empty list.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    auto viewer = open(urls(c.count), c.index);
    // In each case showIndex leaves the viewer off the window.
    EXPECT_FALSE(viewer->superview());
  }
}

TEST_F(PhotoViewerTest, TheBridgesPhotoCommandOpensIt) {
  registerContentServices();
  // The web view's page is loaded from under the configured web URL before the bridge call is
  // made.
  settings().setString(keys::kWebUrl, "https://h5.pelorin.test/h5/");
  auto web = std::make_shared<web::WebView>();
  web->loadRequest({"https://h5.pelorin.test/h5/dynamic/activityDetail?id=3"});
  queue().runUntilIdle();
  // The two URLs are joined with ';' and passed through CommonHelper::encodeString; the command
  // then names ';' as the separator and 1 as the index.
  const std::string list = CommonHelper::encodeString(server_.url("/p/short.png") + ";" + server_.url("/p/tall.png"));
  auto page = std::make_shared<ui::ViewController>();  // the page's screen, on top of its stack
  window_->setRootViewController(ui::NavigationController::withRoot(page));
  JavascriptHelper::shared().JavascriptInterfaceWithWebView(web, "showPhotos(" + list + ",;,1)", "cb", page);
  ASSERT_FALSE(window_->subviews().empty());
  // The opened viewer is taken as the window's last subview.
  auto viewer = std::dynamic_pointer_cast<CyclePhotoViewer>(window_->subviews().back());
  // The bridge and its photo opener are reset before the assertions below, so a failing one does
  // not leave them set for later tests.
  JavascriptHelper::shared().reset();
  JavascriptHelper::setPhotoViewerOpener(nullptr);
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer->photoUrls, (std::vector<std::string>{server_.url("/p/short.png"), server_.url("/p/tall.png")}));
  // Index 1 of two reads "2/2".
  EXPECT_EQ(viewer->indicatorLabel->text(), "2/2");
  EXPECT_EQ(viewer->frame(), ui::Rect(0, 0, 375, 667));
}

}  // namespace
