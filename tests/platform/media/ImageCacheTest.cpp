#include "platform/media/ImageCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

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

// A picture decoded at several scales keeps the largest that fits the cost limit: a smaller
// decode never replaces it, and one past the limit leaves it as it was.
TEST_F(ImageCacheTest, MemoryKeepsTheLargestDecodeThatFitsItsLimit) {
  auto decodedAt = [](int eighths, int side) {
    media::DecodedImage decoded;
    decoded.image = std::make_shared<media::Bitmap>(ui::Size{double(side), double(side)}, side, side,
                                                    media::Bitmap::PixelFormat::rgba,
                                                    std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4));
    decoded.eighths = eighths;
    decoded.mostEighths = 8;
    decoded.upright = {8.0 * side / eighths, 8.0 * side / eighths};
    return decoded;
  };
  auto& cache = media::ImageCache::shared();
  const auto thumbnail = decodedAt(1, 500);
  cache.storeInMemory("p", thumbnail);
  cache.storeInMemory("p", decodedAt(8, 4100));  // 67 MB: past the limit
  EXPECT_EQ(cache.memoryImage("p"), thumbnail.image);
  const auto larger = decodedAt(2, 1000);
  cache.storeInMemory("p", larger);
  EXPECT_EQ(cache.memoryImage("p"), larger.image);
  cache.storeInMemory("p", decodedAt(1, 500));
  EXPECT_EQ(cache.memoryImage("p"), larger.image);
  EXPECT_EQ(cache.memoryEntry("p").eighths, 2);
}

// Pruning a real cache folder whose files carry sizes (sparse, so nothing is written) and
// times of last use.
TEST_F(ImageCacheTest, PruningDropsFilesUnusedForAWeekThenTheLeastRecentlyUsedPastTheLimit) {
  struct File {
    const char* name;
    std::uintmax_t megabytes;
    double daysAgo;
    bool kept;
  };
  struct Case {
    const char* name;
    std::vector<File> files;
  };
  const Case cases[] = {
      {"unused for a week",
       {{"fresh", 1, 0, true},
        {"six-days", 1, 6, true},
        {"eight-days", 1, 8, false},
        {"a-year", 1, 365, false},
        {"clock-ahead", 1, -2, true}}},
      {"past 100 MB",
       {{"newest", 40, 0.5, true},
        {"newer", 40, 1, true},
        {"older", 40, 2, false},
        {"oldest", 1, 3, false}}},  // would fit, but is older than one that did not
      {"within 100 MB", {{"a", 50, 1, true}, {"b", 50, 2, true}}},
  };
  const auto dir = media::ImageCache::diskDirectory();
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const auto& c : cases) {
    for (bool inSteps : {false, true}) {  // all at once, and a file a step as the loader's worker does
      SCOPED_TRACE(std::string(c.name) + (inSteps ? ", in steps" : ""));
      auto& cache = media::ImageCache::shared();
      cache.clearDisk();
      std::int64_t keptBytes = 0;
      int removed = 0;
      for (const auto& f : c.files) {
        const auto path = dir / f.name;
        std::ofstream(path).put('x');
        std::filesystem::resize_file(path, f.megabytes << 20);
        std::filesystem::last_write_time(
            path, now - std::chrono::duration_cast<std::filesystem::file_time_type::duration>(
                            std::chrono::duration<double>(f.daysAgo * 86400)));
        if (f.kept) keptBytes += static_cast<std::int64_t>(f.megabytes << 20);
        removed += !f.kept;
      }
      if (inSteps) {
        media::ImageCache::DiskPrune prune(dir);
        std::size_t steps = 1;
        while (!prune.step(1)) ++steps;
        EXPECT_GE(steps, 2 * c.files.size());  // each file looked at, then decided on, in a step of its own
        EXPECT_EQ(prune.removed(), removed);
      } else {
        EXPECT_EQ(media::ImageCache::pruneDisk(dir), removed);
      }
      for (const auto& f : c.files) EXPECT_EQ(std::filesystem::exists(dir / f.name), f.kept) << f.name;
      EXPECT_EQ(cache.diskSize(), keptBytes);
    }
  }
}

// A picture shown from the disk cache while a prune is under way was used after the prune
// looked at it: it is kept, however old it looked.
TEST_F(ImageCacheTest, APruneInStepsKeepsAFileUsedSinceItWasLookedAt) {
  const auto dir = media::ImageCache::diskDirectory();
  const auto weekAndADay = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 8);
  for (const char* name : {"old", "shown"}) {
    std::ofstream(dir / name) << "x";
    std::filesystem::last_write_time(dir / name, weekAndADay);
  }
  media::ImageCache::DiskPrune prune(dir);
  EXPECT_FALSE(prune.step(2));  // both looked at
  std::filesystem::last_write_time(dir / "shown", std::filesystem::file_time_type::clock::now());
  EXPECT_TRUE(prune.step(10));
  EXPECT_EQ(prune.removed(), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "old"));
  EXPECT_TRUE(std::filesystem::exists(dir / "shown"));
}

// Another user of the machine who can write in the cache folder plants links where the
// cache would write, at the names it used to make up and at the file itself.
TEST_F(ImageCacheTest, StoringAPictureNeverWritesThroughALinkPlantedInTheFolder) {
  const auto victim = home() / "elsewhere.txt";
  std::ofstream(victim) << "precious";
  const auto path = media::ImageCache::diskPath("http://example.invalid/a.png");
  for (int n = 0; n < 4096; ++n) {
    auto planted = path;
    planted += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(n);
    std::filesystem::create_symlink(victim, planted);
  }
  std::filesystem::create_symlink(victim, path);

  media::ImageCache::writeFile(path, "picture bytes");
  media::ImageCache::writeFile(path, "picture bytes, again");

  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(path));  // the link itself was replaced
  std::ifstream stored(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), "picture bytes, again");
  int files = 0, links = 0;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
    entry.is_symlink() ? ++links : ++files;
  }
  EXPECT_EQ(files, 1);  // no temporary file left behind
  EXPECT_EQ(links, 4096);
}

}  // namespace
