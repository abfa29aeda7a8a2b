/*
 * Drives the registered VKTImageViewController pager against a fake HTTP server and checks its
 * layout, its page indicator and how each picture's load lands. open() registers the content
 * services and builds the page through the controller registry. It hands the page the URL list and
 * pushes it unanimated onto a navigation stack in a visible window. It then drains the queue, so
 * the page is laid out and its loads have started before any check. Held server answers let a test
 * release them in any order, and picture() reads the i-th scroll-view subview as that page's image
 * view.
 */
#include "content/VKTImageViewController.h"

#include <gtest/gtest.h>

#include "content/ContentServices.h"
#include "platform/media/Bitmap.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using testsupport::FakeAnswer;

// Encodes a solid RGBA picture of the given pixel size as PNG; every byte is 90, and the encode
// result is dereferenced unchecked.
std::string png(int width, int height) {
  media::Bitmap bitmap({double(width), double(height)}, width, height, media::Bitmap::PixelFormat::rgba,
                       std::vector<std::uint8_t>(std::size_t(width) * height * 4, 90));
  return *media::encodePNG(bitmap);
}

class PhotoPagerTest : public testsupport::AppTest {
 protected:
  void TearDown() override {
    // The shared loader is reset before the base teardown, so loads or cached pictures from one
    // test do not carry into the next.
    media::ImageLoader::shared().reset();
    AppTest::TearDown();
  }
  std::shared_ptr<VKTImageViewController> open(std::vector<std::string> urls) {
    registerContentServices();
    auto page = std::dynamic_pointer_cast<VKTImageViewController>(ui::ControllerRegistry::create("VKTImageViewController"));
    // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function;
    // callers ASSERT on the null returned below.
    EXPECT_TRUE(page);
    if (!page) return nullptr;
    page->setImageUrlArr(std::move(urls));
    window_ = std::make_shared<ui::Window>();
    nav_ = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
    nav_->setNavigationBarHidden(true);  // as the app keeps it
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    nav_->pushViewController(page, false);
    queue().runUntilIdle();
    return page;
  }
  std::shared_ptr<ui::ImageView> picture(const VKTImageViewController& page, std::size_t i) const {
    // at() throws when the page has fewer than i + 1 subviews; the cast yields null when that
    // subview is not an image view.
    return std::dynamic_pointer_cast<ui::ImageView>(page.scrollView->subviews().at(i));
  }

  testsupport::FakeHttpServer server_;
  testsupport::UiDriver ui_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(PhotoPagerTest, PicturesShowAsTheirOwnLoadsAnswerInAnyOrder) {
  server_.answer("GET", "/p/1.png", FakeAnswer::held({200, {}, png(100, 50)}));
  server_.answer("GET", "/p/2.png", FakeAnswer::held({200, {}, png(100, 400)}));
  server_.answer("GET", "/p/3.png", FakeAnswer::held({404}));
  auto page = open({server_.url("/p/1.png"), server_.url("/p/2.png"), server_.url("/p/3.png")});
  ASSERT_TRUE(page);
  // Three pages, each the 375-point screen wide; the height is the 667-point screen less 64.
  EXPECT_EQ(page->scrollView->contentSize(), (ui::Size{3 * 375, 667 - 64}));
  EXPECT_EQ(page->indicatorLabel->text(), "1/3");
  EXPECT_TRUE(page->commonHelper->activityIndicator->isAnimating());
  // All three requests must be waiting before any is released, so the order of answers is set only
  // by the releases below.
  ASSERT_TRUE(server_.waitForHeld(3));

  server_.release("GET", "/p/2.png");
  ASSERT_TRUE(queue().runUntil([&] { return picture(*page, 1)->image() != nullptr; }, 5));
  // The 100 x 400 picture sits on page two with a 12-point margin: x = 375 + 12, width 375 - 2 *
  // 12 = 351, height 351 * 400 / 100 = 1404.
  EXPECT_EQ(picture(*page, 1)->frame(), ui::Rect(375 + 12, 0, 351, 351 * 4));
  EXPECT_FALSE(picture(*page, 0)->image());
  EXPECT_FALSE(page->commonHelper->activityIndicator->isAnimating());  // the first answer stops it

  server_.release("GET", "/p/1.png");
  ASSERT_TRUE(queue().runUntil([&] { return picture(*page, 0)->image() != nullptr; }, 5));
  // The 100 x 50 picture at 351 wide is 351 * 50 / 100 = 175.5 tall.
  EXPECT_EQ(picture(*page, 0)->frame(), ui::Rect(12, 0, 351, 175.5));
  server_.release("GET", "/p/3.png");
  // A predicate that never holds just runs the queue for 0.3 s, giving the 404 time to be handled.
  queue().runUntil([] { return false; }, 0.3);
  EXPECT_FALSE(picture(*page, 2)->image());
  // A failed load leaves the view with no picture and an empty frame.
  EXPECT_EQ(picture(*page, 2)->frame(), ui::Rect());

  for (const char* shown : {"2/3", "3/3"}) {
    ASSERT_TRUE(ui_.swipePage(page->scrollView, 1));
    EXPECT_EQ(page->indicatorLabel->text(), shown);
  }
  // Swiping back steps the indicator down as well as up.
  ASSERT_TRUE(ui_.swipePage(page->scrollView, -1));
  EXPECT_EQ(page->indicatorLabel->text(), "2/3");
}

// A page shows its picture fitted to its width, unzoomed: decoded to no more pixels across
// than that needs (351 points at 2 pixels a point: 2/8 of 2900, where the screen's 750 would
// take 3/8), in its true proportions.
TEST_F(PhotoPagerTest, APictureIsDecodedForThePageWidth) {
  const media::Bitmap flat({2900, 1450}, 2900, 1450, media::Bitmap::PixelFormat::grey,
                           std::vector<std::uint8_t>(std::size_t(2900) * 1450, 90));
  server_.answer("GET", "/p/wide.jpg", {200, {{"Content-Type", "image/jpeg"}}, *media::encodeJPEG(flat, 0.9)});
  auto page = open({server_.url("/p/wide.jpg")});
  ASSERT_TRUE(page);
  ASSERT_TRUE(queue().runUntil([&] { return picture(*page, 0)->image() != nullptr; }, 5));
  auto shown = std::dynamic_pointer_cast<media::Bitmap>(picture(*page, 0)->image());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width(), 725);
  // 1450 * 2 / 8 is 362.5, and the decoded height comes out as 363.
  EXPECT_EQ(shown->height(), 363);
  // The frame follows the picture's 2:1 proportion at the page's 351 points, not its pixel count.
  EXPECT_EQ(picture(*page, 0)->frame(), ui::Rect(12, 0, 351, 175.5));
}

TEST_F(PhotoPagerTest, AnEmptyListReadsOneOfNone) {
  // An empty list still builds the page: the indicator reads one of none, and no image views are
  // added.
  auto page = open({});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->indicatorLabel->text(), "1/0");
  for (const auto& sub : page->scrollView->subviews()) EXPECT_FALSE(std::dynamic_pointer_cast<ui::ImageView>(sub));
  // The first button found in the page's own view is taken as its back button.
  auto back = std::dynamic_pointer_cast<ui::Button>(testsupport::UiDriver(page->view()).findView([](const ui::View& v) {
    return dynamic_cast<const ui::Button*>(&v) != nullptr;
  }));
  ASSERT_TRUE(back);
  ASSERT_TRUE(ui_.tap(back));
  // One second covers the pop; afterwards only the root controller is left.
  queue().advance(1);
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
}

}  // namespace
