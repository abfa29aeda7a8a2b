#include "platform/media/ImageLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/media/LoaderFixture.h"
#include "tests/support/DescriptorLimit.h"

namespace {

using loadertest::AllocationWatch;
using loadertest::ImageLoaderTest;
using loadertest::padded;
using loadertest::photo108;
using loadertest::kPictureBudget;

// Twelve phone photos of 108 MP (the same photo under twelve URLs) asked at once into
// thumbnails that keep them: all shown, each decoded at the eighth that covers a 70 x 70
// view (1500 x 1125), and the bodies waiting for the worker are files, not memory.
TEST_F(ImageLoaderTest, TwelveLargePhotosAtOnceIntoThumbnailsStayWithinTheBudget) {
  if (!PELORIN_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under ThreadSanitizer";
  testsupport::DescriptorLimit limit(1024);  // the common default
  ASSERT_TRUE(limit.ok());
  server_.answer("GET", "/p108.jpg", {200, {{"Content-Type", "image/jpeg"}}, photo108()});
  constexpr int kPhotos = 12;
  std::vector<std::shared_ptr<ui::ImageView>> views;
  int answered = 0, shown = 0;
  AllocationWatch watch;
  for (int i = 0; i < kPhotos; ++i) {
    views.push_back(newView());
    media::setImageWithURL(views.back(), server_.url("/p108.jpg?" + std::to_string(i)), placeholder_,
                           [&](std::shared_ptr<media::Bitmap> image) {
                             ++answered;
                             shown += image != nullptr;
                           });
  }
  // 260 MB through loopback and twelve decodes: room for a loaded sanitizer run.
  ASSERT_TRUE(queue().runUntil([&] { return answered == kPhotos; }, 240));
  EXPECT_EQ(shown, kPhotos);
  for (const auto& view : views) {
    auto bitmap = bitmapOn(*view);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width(), 1500);
    EXPECT_EQ(bitmap->height(), 1125);
    EXPECT_EQ(bitmap->size(), (ui::Size{1500, 1125}));
  }
  EXPECT_EQ(server_.requests().size(), static_cast<std::size_t>(kPhotos));
  EXPECT_LT(watch.mostHeld(), kPictureBudget) << "most held: " << (watch.mostHeld() >> 20) << " MiB";
}

// Six files as large as a download may be (a small picture behind 64 MiB of comments) asked
// at once: all shown, the bodies held one at a time.
TEST_F(ImageLoaderTest, SixFilesOfTheLargestSizeAtOnceStayWithinTheBudget) {
  if (!PELORIN_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under ThreadSanitizer";
  testsupport::DescriptorLimit limit(1024);  // the common default
  ASSERT_TRUE(limit.ok());
  std::string file = padded(jpeg_, media::ImageCache::kMaxFileBytes);
  ASSERT_EQ(file.size(), media::ImageCache::kMaxFileBytes);
  server_.answer("GET", "/large.jpg", {200, {{"Content-Type", "image/jpeg"}}, std::move(file)});
  constexpr int kFiles = 6;
  std::vector<std::shared_ptr<ui::ImageView>> views;
  int answered = 0, shown = 0;
  AllocationWatch watch;
  for (int i = 0; i < kFiles; ++i) {
    views.push_back(newView());
    media::setImageWithURL(views.back(), server_.url("/large.jpg?" + std::to_string(i)), placeholder_,
                           [&](std::shared_ptr<media::Bitmap> image) {
                             ++answered;
                             shown += image != nullptr;
                           });
  }
  ASSERT_TRUE(queue().runUntil([&] { return answered == kFiles; }, 120));
  EXPECT_EQ(shown, kFiles);
  for (const auto& view : views) {
    ASSERT_NE(bitmapOn(*view), nullptr);
    EXPECT_EQ(bitmapOn(*view)->width(), 48);
  }
  EXPECT_LT(watch.mostHeld(), kPictureBudget) << "most held: " << (watch.mostHeld() >> 20) << " MiB";
}

// A 108 MP photo shown again in a view of the same size comes from memory at once: nothing
// is decoded (nothing allocated). In a larger view it is decoded once more, from the disk
// cache (the file read once, the bitmap at the larger scale), and then serves both sizes.
TEST_F(ImageLoaderTest, ALargePhotoShownAgainDecodesNothingAndInALargerViewOnce) {
  server_.answer("GET", "/again.jpg", {200, {{"Content-Type", "image/jpeg"}}, photo108()});
  const std::string url = server_.url("/again.jpg");
  auto thumbnail = load(newView(), url, 60);
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->width(), 1500);

  for (int again = 0; again < 3; ++again) {
    AllocationWatch watch;
    auto view = newView();
    media::setImageWithURL(view, url, placeholder_);
    EXPECT_EQ(bitmapOn(*view), thumbnail);  // at once
    queue().runUntilIdle();
    if (PELORIN_COUNTS_ALLOCATIONS) {
    EXPECT_LT(watch.allocated(), 64 << 10);
  }
  }

  // 1000 x 800 points: 2000 x 1600 pixels, which 2/8 of the photo covers.
  AllocationWatch watch;
  auto large = load(std::make_shared<ui::ImageView>(ui::Rect(0, 0, 1000, 800)), url, 60);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large->width(), 3000);
  EXPECT_EQ(large->height(), 2250);
  EXPECT_EQ(large->size(), (ui::Size{3000, 2250}));
  constexpr long long kLargeBitmap = 3000LL * 2250 * 4;
  if (PELORIN_COUNTS_ALLOCATIONS) {
    EXPECT_LT(watch.allocated(), static_cast<long long>(photo108().size()) + kLargeBitmap + (1 << 20));
  }
  EXPECT_EQ(server_.requests().size(), 1u);

  AllocationWatch after;
  auto small = newView();
  media::setImageWithURL(small, url, placeholder_);
  EXPECT_EQ(bitmapOn(*small), large);
  if (PELORIN_COUNTS_ALLOCATIONS) {
    EXPECT_LT(after.allocated(), 64 << 10);
  }
}

}  // namespace
