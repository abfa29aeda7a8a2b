#include "platform/media/ImageLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/media/LoaderFixture.h"
#include "tests/support/ResourceLimit.h"

namespace {

using loadertest::AllocationWatch;
using loadertest::kPictureBudget;
using loadertest::padded;
using loadertest::photo108;
using testsupport::FakeAnswer;

// Each body held once, in its file or in memory, never in both.
constexpr long long kTwelvePhotosBudget = 150LL << 20;
constexpr long long kLargestBody = media::ImageCache::kMaxFileBytes;

// A disk that takes every byte, and one that takes none (a file size limit of 0: EFBIG, as a
// full disk's ENOSPC).
struct Disk {
  const char* name;
  std::optional<rlim_t> fileSizeLimit;
  long long budget;
};

class ImageLoaderBudgetTest : public loadertest::ImageLoaderTest {
 protected:
  struct Asked {
    std::vector<std::shared_ptr<ui::ImageView>> views;
    int shown = 0;
    long long mostHeld = 0;
  };
  // `count` URLs of the path asked at once into 70 x 70 views on that disk, both caches
  // emptied first, waited for `seconds` at most: the views, how many were shown and the most
  // held meanwhile.
  Asked askAtOnce(const Disk& disk, const std::string& path, int count, double seconds) {
    cache().clearMemory();
    cache().clearDisk();
    std::optional<testsupport::FileSizeLimit> full;
    if (disk.fileSizeLimit) {
      EXPECT_TRUE(full.emplace(*disk.fileSizeLimit).ok());
    }
    AllocationWatch watch;
    Asked asked;
    int answered = 0;
    for (int i = 0; i < count; ++i) {
      asked.views.push_back(newView());
      media::setImageWithURL(asked.views.back(), server_.url(path + "?" + std::to_string(i)), placeholder_,
                             [&](std::shared_ptr<media::Bitmap> image) {
                               ++answered;
                               asked.shown += image != nullptr;
                             });
    }
    EXPECT_TRUE(queue().runUntil([&] { return answered == count; }, seconds));
    asked.mostHeld = watch.mostHeld();
    return asked;
  }
  // Temporary body files in the cache folder.
  static int bodyFiles() {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(media::ImageCache::diskDirectory())) {
      files += entry.path().filename().string().find(".tmp") != std::string::npos;
    }
    return files;
  }
  // Runs the main queue until `done` holds, 10 s at most: a file written or removed posts
  // nothing to the main queue.
  bool poll(const std::function<bool()>& done) { return runInSlicesUntil(done, 10); }
  int logged(const std::string& text) const {
    int lines = 0;
    for (const auto& line : logLines()) lines += line.find(text) != std::string::npos;
    return lines;
  }
  // GETs of the path so far.
  std::size_t fetches(const std::string& path) const {
    std::size_t count = 0;
    for (const auto& request : server_.requests()) count += request.path == path;
    return count;
  }
  // A picture whose body file was not trusted: fetched again, shown and kept in memory only.
  void expectShownFromMemoryOnly(const ui::ImageView& view, const std::shared_ptr<media::Bitmap>& loaded,
                                 const std::string& url, const std::string& path) {
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width(), 48);
    EXPECT_EQ(bitmapOn(view), loaded);
    EXPECT_EQ(cache().memoryImage(url), loaded);
    EXPECT_FALSE(std::filesystem::exists(media::ImageCache::diskPath(url)));
    EXPECT_EQ(cache().diskSize(), 0);
    EXPECT_EQ(bodyFiles(), 0);
    EXPECT_EQ(fetches(path), 2u);
  }
};

// A plain file where the cache folder should be, so that no body file can be made; the folder
// is put back however the test ends, for what comes after it.
class CacheFolderAsFile {
 public:
  explicit CacheFolderAsFile(const std::string& text) : dir_(media::ImageCache::diskDirectory()) {
    std::filesystem::remove_all(dir_);
    std::ofstream(dir_) << text;
  }
  ~CacheFolderAsFile() {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir_, ec)) std::filesystem::remove(dir_, ec);
    media::ImageCache::diskDirectory();  // the folder again
  }
  CacheFolderAsFile(const CacheFolderAsFile&) = delete;
  CacheFolderAsFile& operator=(const CacheFolderAsFile&) = delete;
  std::string text() const {
    std::ifstream in(dir_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path dir_;
};

// Twelve phone photos of 108 MP (the same photo under twelve URLs) asked at once into
// thumbnails that keep them: all shown, each decoded at the eighth that covers a 70 x 70 view
// (1500 x 1125). The bodies waiting for the worker are files, not memory; when the disk takes
// none, two are held in memory at a time and the others fetched again in turn.
TEST_F(ImageLoaderBudgetTest, TwelveLargePhotosAtOnceIntoThumbnailsStayWithinTheBudget) {
  testsupport::DescriptorLimit limit(1024);  // the common default
  ASSERT_TRUE(limit.ok());
  server_.answer("GET", "/p108.jpg", {200, {{"Content-Type", "image/jpeg"}}, photo108()});
  constexpr int kPhotos = 12;
  const Disk disks[] = {{"a disk that takes them", std::nullopt, kTwelvePhotosBudget},
                        {"a disk that takes no byte", 0, kPictureBudget}};
  std::size_t before = 0;  // requests
  for (const auto& disk : disks) {
    SCOPED_TRACE(disk.name);
    // 260 MB through loopback and twelve decodes: room for a loaded sanitizer run.
    const auto asked = askAtOnce(disk, "/p108.jpg", kPhotos, 240);
    EXPECT_EQ(asked.shown, kPhotos);
    for (const auto& view : asked.views) {
      auto bitmap = bitmapOn(*view);
      ASSERT_NE(bitmap, nullptr);
      EXPECT_EQ(bitmap->width(), 1500);
      EXPECT_EQ(bitmap->height(), 1125);
      EXPECT_EQ(bitmap->size(), (ui::Size{1500, 1125}));
    }
    // A sanitizer build counts no allocation: all else is checked there too.
    if (PELORIN_COUNTS_ALLOCATIONS) {
      EXPECT_LT(asked.mostHeld, disk.budget) << "most held: " << (asked.mostHeld >> 20) << " MiB";
    }
    const auto requests = server_.requests().size() - before;
    before += requests;
    if (disk.fileSizeLimit) {
      EXPECT_GE(requests, static_cast<std::size_t>(kPhotos));  // some asked again, in turn
      EXPECT_EQ(cache().diskSize(), 0);
    } else {
      EXPECT_EQ(requests, static_cast<std::size_t>(kPhotos));
      EXPECT_EQ(cache().diskSize(), static_cast<std::int64_t>(kPhotos * photo108().size()));
    }
  }
}

// Six files as large as a download may be (a small picture behind 64 MiB of comments) asked
// at once: all shown, the bodies held one at a time; when the disk takes none, two at most.
TEST_F(ImageLoaderBudgetTest, SixFilesOfTheLargestSizeAtOnceStayWithinTheBudget) {
  testsupport::DescriptorLimit limit(1024);  // the common default
  ASSERT_TRUE(limit.ok());
  std::string file = padded(jpeg_, media::ImageCache::kMaxFileBytes);
  ASSERT_EQ(file.size(), media::ImageCache::kMaxFileBytes);
  server_.answer("GET", "/large.jpg", {200, {{"Content-Type", "image/jpeg"}}, std::move(file)});
  constexpr int kFiles = 6;
  const Disk disks[] = {{"a disk that takes them", std::nullopt, 2 * kLargestBody},
                        {"a disk that takes no byte", 0, 3 * kLargestBody}};
  for (const auto& disk : disks) {
    SCOPED_TRACE(disk.name);
    const auto asked = askAtOnce(disk, "/large.jpg", kFiles, 120);
    EXPECT_EQ(asked.shown, kFiles);
    for (const auto& view : asked.views) {
      ASSERT_NE(bitmapOn(*view), nullptr);
      EXPECT_EQ(bitmapOn(*view)->width(), 48);
    }
    // A sanitizer build counts no allocation: all else is checked there too.
    if (PELORIN_COUNTS_ALLOCATIONS) {
      EXPECT_LT(asked.mostHeld, disk.budget) << "most held: " << (asked.mostHeld >> 20) << " MiB";
    }
  }
}

// A disk that refuses the body at its first byte or midway (a file size limit: EFBIG, as a
// full disk's ENOSPC), or where no body file can be made at all (a plain file where the cache
// folder should be: ENOTDIR, which stops root too): the picture is still shown, from the body
// held in memory, and is not cached; the log says why, once.
TEST_F(ImageLoaderBudgetTest, APictureTheDiskRefusesIsShownAndNotCached) {
  const std::string picture = padded(jpeg_, 3 << 20);
  server_.answer("GET", "/refused.jpg", {200, {{"Content-Type", "image/jpeg"}}, picture});
  const struct {
    const char* name;
    std::optional<rlim_t> fileSizeLimit;  // none: the cache folder is a plain file
    int error;
  } cases[] = {{"at the first byte", 0, EFBIG},
               {"midway", 1 << 20, EFBIG},
               {"no body file can be made", std::nullopt, ENOTDIR}};
  const std::string notAFolder = "not a folder";
  int asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string url = server_.url("/refused.jpg?" + std::to_string(asked++));
    const std::string why = std::string("(") + std::strerror(c.error) + "); shown, not cached";
    const int before = logged("shown, not cached"), saidWhy = logged(why);
    std::optional<testsupport::FileSizeLimit> limit;
    std::optional<CacheFolderAsFile> plainFile;
    if (c.fileSizeLimit) {
      ASSERT_TRUE(limit.emplace(*c.fileSizeLimit).ok());
    } else {
      plainFile.emplace(notAFolder);
    }
    auto view = newView();
    auto loaded = load(view, url);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width(), 48);
    EXPECT_EQ(bitmapOn(*view), loaded);
    EXPECT_EQ(cache().memoryImage(url), loaded);
    EXPECT_EQ(cache().diskSize(), 0);
    if (plainFile) {
      EXPECT_EQ(plainFile->text(), notAFolder);  // nothing written
      plainFile.reset();
    }
    EXPECT_EQ(bodyFiles(), 0);
    EXPECT_EQ(logged("shown, not cached") - before, 1);
    EXPECT_EQ(logged(why) - saidWhy, 1) << why;
  }
  EXPECT_EQ(server_.requests().size(), 3u);
}

// A body file that took every byte and then fails to close (a quota some file systems report
// only at close) or to be read back is not trusted: it is removed and the picture fetched
// again into memory, shown and not cached; the log says why, once.
TEST_F(ImageLoaderBudgetTest, ABodyFileThatFailsToCloseOrBeReadBackIsFetchedAgainIntoMemory) {
  // Static: a worker may still hold a hook while the test unwinds.
  static std::atomic<int> failures{0};
  const struct {
    const char* name;
    media::ImageLoader::BodyFileCalls calls;
    int error;
    const char* why;
  } cases[] = {
      {"a close failing after every write took",
       {[](int fd) {
          ++failures;
          ::close(fd);
          errno = EDQUOT;
          return -1;
        },
        {}},
       EDQUOT, "image loader: cannot close the body file beside "},
      {"a read back failing",
       {{},
        [](int) {
          ++failures;
          errno = EIO;
          return std::optional<std::string>();
        }},
       EIO, "image loader: cannot read back the body file beside "},
  };
  int asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/unsure" + std::to_string(asked++) + ".jpg";
    server_.answer("GET", path, {200, {{"Content-Type", "image/jpeg"}}, jpeg_});
    const std::string url = server_.url(path);
    const auto file = media::ImageCache::diskPath(url);
    const std::string why = c.why + file.string() + " (" + std::strerror(c.error) + "); fetched again, not cached";
    const int loaderLines = logged("image loader: ");
    failures = 0;
    media::ImageLoader::shared().setBodyFileCalls(c.calls);
    auto view = newView();
    auto loaded = load(view, url);
    media::ImageLoader::shared().setBodyFileCalls({});
    expectShownFromMemoryOnly(*view, loaded, url, path);
    EXPECT_EQ(failures, 1);  // the body fetched again had no file
    EXPECT_EQ(logged(why), 1) << why;
    EXPECT_EQ(logged("image loader: ") - loaderLines, 1);  // nor "status 200", nor an undecodable picture
  }
}

// A body file read back with other bytes than were written to it, fewer or more (here: the
// picture without the comments it was sent with, or with more of them, each of which still
// decodes) is not trusted, as one that cannot be read back: it is removed and the picture
// fetched again into memory, shown and not cached; the log says why, once.
TEST_F(ImageLoaderBudgetTest, ABodyFileReadBackWithOtherThanTheBytesWrittenIsFetchedAgainIntoMemory) {
  const std::string sent = padded(jpeg_, 256 << 10);
  const struct {
    const char* name;
    std::string readBack;
  } cases[] = {{"shorter", jpeg_}, {"longer", padded(jpeg_, sent.size() + (64 << 10))}};
  int asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/readback" + std::to_string(asked++) + ".jpg";
    server_.answer("GET", path, {200, {{"Content-Type", "image/jpeg"}}, sent});
    const std::string url = server_.url(path);
    const auto file = media::ImageCache::diskPath(url);
    // Shared with the hook: a worker may still hold it while the test unwinds.
    auto readBacks = std::make_shared<std::atomic<int>>(0);
    media::ImageLoader::shared().setBodyFileCalls({{}, [readBacks, other = c.readBack](int fd) {
                                                     ++*readBacks;
                                                     return media::ImageCache::readBytes(fd) ? std::optional(other)
                                                                                             : std::nullopt;
                                                   }});
    const std::string why = "image loader: cannot read back the body file beside " + file.string() + " (" +
                            std::to_string(c.readBack.size()) + " bytes of " + std::to_string(sent.size()) +
                            "); fetched again, not cached";
    const int loaderLines = logged("image loader: ");
    auto view = newView();
    auto loaded = load(view, url);
    media::ImageLoader::shared().setBodyFileCalls({});
    expectShownFromMemoryOnly(*view, loaded, url, path);
    EXPECT_EQ(*readBacks, 1);  // the body fetched again had no file
    EXPECT_EQ(logged(why), 1) << why;
    EXPECT_EQ(logged("image loader: ") - loaderLines, 1);
  }
}

// reset() puts back the system's body-file calls: calls set to fail before it are not made
// after it, and a picture then loads, is cached and is fetched once, the log saying nothing.
TEST_F(ImageLoaderBudgetTest, AResetPutsBackTheSystemsBodyFileCalls) {
  server_.answer("GET", "/afterreset.jpg", {200, {{"Content-Type", "image/jpeg"}}, jpeg_});
  const std::string url = server_.url("/afterreset.jpg");
  // Shared with the hooks: a worker may still hold them while the test unwinds.
  auto calls = std::make_shared<std::atomic<int>>(0);
  media::ImageLoader::shared().setBodyFileCalls({[calls](int fd) {
                                                   ++*calls;
                                                   ::close(fd);
                                                   errno = EDQUOT;
                                                   return -1;
                                                 },
                                                 [calls](int) {
                                                   ++*calls;
                                                   errno = EIO;
                                                   return std::optional<std::string>();
                                                 }});
  media::ImageLoader::shared().reset();
  const int loaderLines = logged("image loader: ");
  auto view = newView();
  auto loaded = load(view, url);
  media::ImageLoader::shared().setBodyFileCalls({});  // for the tests after this one, whatever reset() did
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->width(), 48);
  EXPECT_EQ(bitmapOn(*view), loaded);
  EXPECT_EQ(cache().memoryImage(url), loaded);
  EXPECT_TRUE(std::filesystem::exists(media::ImageCache::diskPath(url)));
  EXPECT_EQ(cache().diskSize(), static_cast<std::int64_t>(jpeg_.size()));
  EXPECT_EQ(bodyFiles(), 0);
  EXPECT_EQ(fetches("/afterreset.jpg"), 1u);
  EXPECT_EQ(*calls, 0);
  EXPECT_EQ(logged("image loader: ") - loaderLines, 0);
}

// A close that fails once the body is held in memory (the disk refused it at its first byte or
// midway, so the body was taken into memory before its file was closed) loses nothing: the
// picture is fetched once, shown from memory and not cached, and the log says why once, with
// no word of the close.
TEST_F(ImageLoaderBudgetTest, ACloseFailingOnceTheBodyIsInMemoryFetchesNothingAgain) {
  const std::string picture = padded(jpeg_, 3 << 20);
  server_.answer("GET", "/held.jpg", {200, {{"Content-Type", "image/jpeg"}}, picture});
  const struct {
    const char* name;
    rlim_t fileSizeLimit;
  } cases[] = {{"the disk refusing at the first byte", 0}, {"the disk refusing midway", 1 << 20}};
  // Shared with the hook: a worker may still hold it while the test unwinds.
  auto closes = std::make_shared<std::atomic<int>>(0);
  int asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string url = server_.url("/held.jpg?" + std::to_string(asked++));
    const int loaderLines = logged("image loader: "), shownNotCached = logged("; shown, not cached");
    *closes = 0;
    media::ImageLoader::shared().setBodyFileCalls({[closes](int fd) {
                                                     ++*closes;
                                                     ::close(fd);
                                                     errno = EDQUOT;
                                                     return -1;
                                                   },
                                                   {}});
    std::optional<testsupport::FileSizeLimit> limit;
    ASSERT_TRUE(limit.emplace(c.fileSizeLimit).ok());
    auto view = newView();
    auto loaded = load(view, url);
    limit.reset();
    media::ImageLoader::shared().setBodyFileCalls({});
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width(), 48);
    EXPECT_EQ(bitmapOn(*view), loaded);
    EXPECT_EQ(cache().memoryImage(url), loaded);
    EXPECT_EQ(cache().diskSize(), 0);
    EXPECT_EQ(bodyFiles(), 0);
    EXPECT_EQ(*closes, 1);  // the body file's close failed, the body already in memory
    EXPECT_EQ(fetches("/held.jpg"), static_cast<std::size_t>(asked));  // once each
    EXPECT_EQ(logged("; shown, not cached") - shownNotCached, 1);
    EXPECT_EQ(logged("cannot close"), 0);
    EXPECT_EQ(logged("image loader: ") - loaderLines, 1);
  }
}

// A reset that comes before a failed body file's picture is fetched again leaves it unfetched,
// and the log's line says only that it is not cached, not that it is fetched again: one
// picture's read back fails as the reset comes, another's close fails while its fetch waits
// for the loader's worker (busy with the first one's read back).
TEST_F(ImageLoaderBudgetTest, APictureNotFetchedAgainAfterAResetIsNotLoggedAsFetchedAgain) {
  server_.answer("GET", "/readback.jpg", {200, {{"Content-Type", "image/jpeg"}}, jpeg_});
  server_.answer("GET", "/close.jpg", {200, {{"Content-Type", "image/jpeg"}}, jpeg_});
  const std::string readURL = server_.url("/readback.jpg"), closeURL = server_.url("/close.jpg");
  // Shared with the hooks: a worker may still hold them while the test unwinds.
  struct Gate {
    std::atomic<bool> reading{false}, released{false}, failClose{false};
    std::atomic<int> closes{0};
  };
  auto gate = std::make_shared<Gate>();
  // The worker let go however the test ends.
  struct Release {
    std::shared_ptr<Gate> gate;
    ~Release() { gate->released = true; }
  } release{gate};
  media::ImageLoader::shared().setBodyFileCalls({[gate](int fd) {
                                                   if (!gate->failClose) return ::close(fd);
                                                   ++gate->closes;
                                                   ::close(fd);
                                                   errno = EDQUOT;
                                                   return -1;
                                                 },
                                                 [gate](int) {
                                                   gate->reading = true;
                                                   while (!gate->released) {
                                                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                                   }
                                                   errno = EIO;
                                                   return std::optional<std::string>();
                                                 }});
  const auto closeFile = media::ImageCache::diskPath(closeURL);
  const auto closeBodyFileThere = [&] {
    const std::string prefix = closeFile.filename().string() + ".tmp";
    for (const auto& entry : std::filesystem::directory_iterator(closeFile.parent_path())) {
      if (entry.path().filename().string().starts_with(prefix)) return true;
    }
    return false;
  };
  const int loaderLines = logged("image loader: ");
  bool answered = false;
  auto readView = newView(), closeView = newView();
  media::setImageWithURL(readView, readURL, placeholder_, [&](auto) { answered = true; });
  ASSERT_TRUE(poll([&] { return gate->reading.load(); }));
  gate->failClose = true;
  media::setImageWithURL(closeView, closeURL, placeholder_, [&](auto) { answered = true; });
  // Its close failed and its body file is gone: the load was of now, and its fetch again waits.
  ASSERT_TRUE(poll([&] { return gate->closes == 1 && !closeBodyFileThere(); }));
  media::ImageLoader::shared().reset();
  gate->released = true;

  const std::string readWhy = "image loader: cannot read back the body file beside " +
                              media::ImageCache::diskPath(readURL).string() + " (" + std::strerror(EIO) + ")";
  const std::string closeWhy =
      "image loader: cannot close the body file beside " + closeFile.string() + " (" + std::strerror(EDQUOT) + ")";
  ASSERT_TRUE(poll([&] { return logged(readWhy) == 1 && logged(closeWhy) == 1; }));
  queue().runUntil([] { return false; }, 0.3);  // time for a fetch that should not come
  EXPECT_EQ(fetches("/readback.jpg"), 1u);
  EXPECT_EQ(fetches("/close.jpg"), 1u);
  EXPECT_EQ(logged(readWhy + "; not cached"), 1);
  EXPECT_EQ(logged(closeWhy + "; not cached"), 1);
  EXPECT_EQ(logged("fetched again"), 0);
  EXPECT_EQ(logged("image loader: ") - loaderLines, 2);
  EXPECT_FALSE(answered);
  EXPECT_EQ(readView->image(), placeholder_);
  EXPECT_EQ(closeView->image(), placeholder_);
  EXPECT_EQ(cache().memoryImage(readURL), nullptr);
  EXPECT_EQ(cache().memoryImage(closeURL), nullptr);
  EXPECT_EQ(cache().diskSize(), 0);
  EXPECT_EQ(bodyFiles(), 0);
}

// A body file being written is kept by the start-up prune (the leftovers it removes first, and
// the prune itself), by a prune with no room at all, and by clearDisk: the download goes on,
// and its picture is shown and cached.
TEST_F(ImageLoaderBudgetTest, ABodyFileBeingWrittenOutlivesAPruneAndClearDisk) {
  const auto dir = media::ImageCache::diskDirectory();
  const std::string halves[] = {jpeg_.substr(0, jpeg_.size() / 2), jpeg_.substr(jpeg_.size() / 2)};
  // The rest of the body only when the test lets it go: the removal comes between.
  server_.answer("GET", "/coming.jpg", FakeAnswer::trickledOnRelease(200, {halves[0], halves[1]}));
  const struct {
    const char* name;
    std::function<void()> remove;
  } cases[] = {
      {"the start-up prune",
       [&] {
         const auto leftover = media::ImageCache::diskPath("left") += ".tmpAbC123";
         const auto old = dir / "old";
         std::ofstream(leftover) << "x";
         std::ofstream(old) << "x";
         std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 8));
         media::ImageLoader::shared().pruneDiskCache();
         ASSERT_TRUE(poll([&] { return !std::filesystem::exists(leftover) && !std::filesystem::exists(old); }));
       }},
      {"a prune with no room", [&] { media::ImageCache::pruneDisk(dir, std::chrono::seconds(0), 0); }},
      {"clearDisk", [&] { cache().clearDisk(); }},
  };
  int asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string url = server_.url("/coming.jpg?" + std::to_string(asked++));
    bool done = false;
    std::shared_ptr<media::Bitmap> loaded;
    auto view = newView();
    media::setImageWithURL(view, url, placeholder_, [&](auto image) {
      loaded = image;
      done = true;
    });
    ASSERT_TRUE(poll([&] { return done || bodyFiles() == 1; }));
    ASSERT_FALSE(done);
    c.remove();
    ASSERT_EQ(bodyFiles(), 1);
    ASSERT_FALSE(done);  // the second half has not come yet
    ASSERT_TRUE(server_.waitForHeld(1));
    server_.release("GET", "/coming.jpg");
    ASSERT_TRUE(queue().runUntil([&] { return done; }, 10));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width(), 48);
    EXPECT_TRUE(std::filesystem::exists(media::ImageCache::diskPath(url)));
    EXPECT_EQ(bodyFiles(), 0);
    cache().clearDisk();
  }
}

// A 108 MP photo shown again in a view of the same size comes from memory at once: nothing
// is decoded (nothing allocated). In a view that needs more than the memory cache keeps, it is
// decoded again, and the thumbnail stays kept. In a larger view it is decoded once more, from
// the disk cache (the file read once, the bitmap at the larger scale), and then serves both
// sizes.
TEST_F(ImageLoaderBudgetTest, ALargePhotoShownAgainDecodesNothingAndInALargerViewOnce) {
  server_.answer("GET", "/again.jpg", {200, {{"Content-Type", "image/jpeg"}}, photo108()});
  const std::string url = server_.url("/again.jpg");
  auto thumbnail = load(newView(), url, 60);
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->width(), 1500);

  // 3000 x 2250 points: the most the bounds allow, 6000 x 4500 pixels (108 MB), not kept.
  auto whole = load(std::make_shared<ui::ImageView>(ui::Rect(0, 0, 3000, 2250)), url, 60);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->width(), 6000);
  whole.reset();
  EXPECT_EQ(cache().memoryImage(url), thumbnail);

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
