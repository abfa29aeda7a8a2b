#include "platform/media/ImageCache.h"

#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"

namespace {

class ImageCacheTest : public testsupport::AppTest {};

std::shared_ptr<media::Bitmap> bigPicture() {
  const int side = 2560;  // 25 MB of RGBA: three of them pass the memory limit
  return std::make_shared<media::Bitmap>(ui::Size{double(side), double(side)}, side, side,
                                         media::Bitmap::PixelFormat::rgba,
                                         std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4));
}

TEST_F(ImageCacheTest, MemoryDropsTheLeastRecentlyUsedPastItsLimitAndDiskKeepsAll) {
  auto& cache = media::ImageCache::shared();
  cache.store("a", bigPicture(), "aa");
  cache.store("b", bigPicture(), "bbb");
  ASSERT_NE(cache.memoryImage("a"), nullptr);  // a is now the more recent
  cache.store("c", bigPicture(), "cccc");
  EXPECT_NE(cache.memoryImage("a"), nullptr);
  EXPECT_EQ(cache.memoryImage("b"), nullptr);
  EXPECT_NE(cache.memoryImage("c"), nullptr);
  EXPECT_EQ(cache.diskSize(), 9);

  cache.clearDisk();
  EXPECT_EQ(cache.diskSize(), 0);
  EXPECT_NE(cache.memoryImage("a"), nullptr);  // each cache clears on its own
  cache.clearMemory();
  EXPECT_EQ(cache.memoryImage("a"), nullptr);
}

}  // namespace
