#include "platform/media/ImageLoader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "tests/platform/media/LoaderFixture.h"
#include "tests/platform/media/PngSamples.h"
#include "tests/support/GzipBody.h"

namespace {

using loadertest::AllocationWatch;
using loadertest::ImageLoaderTest;
using loadertest::padded;
using loadertest::pngOf;
using testsupport::FakeAnswer;

double mainThreadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

TEST_F(ImageLoaderTest, LooksInMemoryThenOnDiskThenAsksTheNetwork) {
  server_.answer("GET", "/a.png", {200, {{"Content-Type", "image/png"}}, png_});
  const std::string url = server_.url("/a.png?imageView2/1/w/140/h/140");

  auto first = newView();
  auto loaded = load(first, url);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->width(), 6);
  EXPECT_EQ(loaded->height(), 4);
  EXPECT_EQ(bitmapOn(*first), loaded);
  EXPECT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].query, "imageView2/1/w/140/h/140");
  EXPECT_EQ(cache().diskSize(), static_cast<std::int64_t>(png_.size()));

  // Memory: the same picture at once, no request.
  auto second = newView();
  media::setImageWithURL(second, url, placeholder_);
  EXPECT_EQ(bitmapOn(*second), loaded);

  // Disk: decoded again from the file, off the main queue, still no request, even though the
  // server now fails.
  server_.answer("GET", "/a.png", {500});
  cache().clearMemory();
  auto third = newView();
  media::setImageWithURL(third, url, placeholder_);
  EXPECT_EQ(third->image(), placeholder_);
  ASSERT_TRUE(queue().runUntil([&] { return bitmapOn(*third) != nullptr; }, 10));
  EXPECT_NE(bitmapOn(*third), loaded);
  EXPECT_EQ(bitmapOn(*third)->pixels(), loaded->pixels());
  EXPECT_EQ(server_.requests().size(), 1u);

  // Both cleared: the network again.
  server_.answer("GET", "/a.png", {200, {}, png_});
  cache().clearDisk();
  cache().clearMemory();
  EXPECT_EQ(cache().diskSize(), 0);
  auto fourth = newView();
  EXPECT_NE(load(fourth, url), nullptr);
  EXPECT_EQ(server_.requests().size(), 2u);
}

TEST_F(ImageLoaderTest, AFileAlreadyOnDiskIsUsedWithoutARequest) {
  const std::string url = server_.url("/old.png");
  std::ofstream(media::ImageCache::diskPath(url), std::ios::binary) << png_;
  auto view = newView();
  auto loaded = load(view, url);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(bitmapOn(*view), loaded);
  EXPECT_EQ(loaded->width(), 6);
  EXPECT_EQ(cache().memoryImage(url), loaded);
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ImageLoaderTest, DiskFilesAreNamedByDigestInsideTheCachesFolder) {
  const std::string url = server_.url("/../../etc/x.png?a=/b");
  server_.answer("GET", "/etc/x.png", {200, {}, png_});
  server_.answer("GET", "/../../etc/x.png", {200, {}, png_});
  ASSERT_NE(load(newView(), url), nullptr);
  const auto path = media::ImageCache::diskPath(url);
  EXPECT_EQ(path.parent_path(), home() / "Caches" / "images");
  EXPECT_EQ(path.filename().string().size(), 64u);
  EXPECT_EQ(path.filename().string().find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(ImageLoaderTest, AFailedOrUndecodableAnswerKeepsThePlaceholderAndCachesNothing) {
  const std::string baseline = jpegsamples::encode(48, 32, 3, false);
  FakeAnswer transferCoded = FakeAnswer::trickled(200, {testsupport::gzipBody(png_)}, 0);  // chunked
  const std::string pastTheLimit = padded(jpeg_, media::ImageCache::kMaxFileBytes + 1);
  FakeAnswer chunkedPastTheLimit = FakeAnswer::trickled(
      200, {pastTheLimit.substr(0, pastTheLimit.size() / 2), pastTheLimit.substr(pastTheLimit.size() / 2)}, 0);
  chunkedPastTheLimit.headers = {{"Content-Type", "image/jpeg"}};
  transferCoded.headers = {{"Content-Type", "image/png"}, {"Transfer-Encoding", "gzip"}};
  struct Case {
    const char* name;
    FakeAnswer answer;
  };
  const Case cases[] = {
      {"not found", FakeAnswer(404, {}, png_)},
      {"not a picture", FakeAnswer(200, {{"Content-Type", "image/png"}}, "<html>oops</html>")},
      {"cut in half", FakeAnswer(200, {}, png_.substr(0, png_.size() / 2))},
      {"empty", FakeAnswer(200, {}, "")},
      {"dropped", FakeAnswer::dropped()},
      {"JPEG cut short", FakeAnswer(200, {}, jpeg_.substr(0, jpeg_.size() - 10))},
      {"a JPEG a byte past the download limit", FakeAnswer(200, {{"Content-Type", "image/jpeg"}}, pastTheLimit)},
      {"the same sent chunked, its length untold", chunkedPastTheLimit},
      {"baseline JPEG cut short", FakeAnswer(200, {}, baseline.substr(0, baseline.size() - 10))},
      {"JPEG headers of 16384 x 2441, no data", FakeAnswer(200, {}, jpegsamples::headerOnly(16384, 2441, false))},
      {"JPEG of endless scans", FakeAnswer(200, {}, jpegsamples::scanBomb(64, 64, 5000))},
      {"flat arithmetic-coded JPEG of 16384 x 2441 in a few hundred bytes",
       FakeAnswer(200, {}, jpegsamples::encode(16384, 2441, 3, false, true, {}, 90,
                                               [](jpeg_compress_struct& info) { info.arith_code = TRUE; }))},
      // A content coding is not undone: what would decode counts by the bytes on the wire.
      {"a PNG sent gzip-coded", FakeAnswer(200, {{"Content-Type", "image/png"}, {"Content-Encoding", "gzip"}},
                                           testsupport::gzipBody(png_))},
      {"a PNG sent in a gzip transfer coding", transferCoded},
      {"a flat 8-bit PNG of 16384 x 2441 sent gzip-coded in a few hundred bytes",
       FakeAnswer(200, {{"Content-Type", "image/png"}, {"Content-Encoding", "gzip"}},
                  testsupport::gzipBody(pngsamples::flat(16384, 2441, 8, pngsamples::kPalette)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = std::string("/bad/") + c.name;
    std::replace_if(path.begin(), path.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)) && ch != '/'; }, '-');
    server_.answer("GET", path, c.answer);
    auto view = newView();
    EXPECT_EQ(load(view, server_.url(path)), nullptr);
    EXPECT_EQ(view->image(), placeholder_);
    EXPECT_EQ(cache().diskSize(), 0);
    EXPECT_EQ(cache().memoryImage(server_.url(path)), nullptr);
  }
  for (const auto& request : server_.requests()) EXPECT_FALSE(request.header("Accept-Encoding")) << request.path;
}

// A phone's 50 MP photo as it was uploaded, 8160 x 6120 in more than 16 MiB, asked as large as
// the bounds allow (a viewer that zooms): fetched whole, shown at half its size in its own
// proportions, kept on disk as it came and read from there again. Its body is held once, on the way in and from the disk:
// the loader allocates no more than the body and the bitmap.
TEST_F(ImageLoaderTest, AFullResolutionPhonePhotoIsShownScaled) {
  const std::string photo = jpegsamples::photo(8160, 6120, 14);
  ASSERT_GT(photo.size(), 16u << 20);
  ASSERT_LE(photo.size(), media::ImageCache::kMaxFileBytes);
  server_.answer("GET", "/photo.jpg", {200, {{"Content-Type", "image/jpeg"}}, photo});
  const std::string url = server_.url("/photo.jpg");
  // 22 MB through loopback and a decode of 50 M pixels: room for a loaded sanitizer run.
  constexpr double kSeconds = 60;
  constexpr long long kBitmap = 4080LL * 3060 * 4;
  auto view = std::make_shared<ui::ImageView>();
  AllocationWatch downloaded;
  auto loaded = load(view, url, kSeconds, media::DecodeTarget{});
  ASSERT_NE(loaded, nullptr);
  if (PELORIN_COUNTS_ALLOCATIONS) {
    EXPECT_LT(downloaded.allocated(), static_cast<long long>(photo.size()) + kBitmap + (1 << 20));
  }
  EXPECT_EQ(bitmapOn(*view), loaded);
  EXPECT_EQ(loaded->format(), media::Bitmap::PixelFormat::rgba);
  EXPECT_EQ(loaded->width(), 4080);
  EXPECT_EQ(loaded->height(), 3060);
  EXPECT_EQ(loaded->size(), (ui::Size{4080, 3060}));
  EXPECT_EQ(loaded->size().width * 6120, loaded->size().height * 8160);
  EXPECT_EQ(cache().diskSize(), static_cast<std::int64_t>(photo.size()));

  cache().clearMemory();
  AllocationWatch read;
  auto fromDisk = load(std::make_shared<ui::ImageView>(), url, kSeconds, media::DecodeTarget{});
  ASSERT_NE(fromDisk, nullptr);
  if (PELORIN_COUNTS_ALLOCATIONS) {
    EXPECT_LT(read.allocated(), static_cast<long long>(photo.size()) + kBitmap + (1 << 20));
  }
  EXPECT_EQ(fromDisk->width(), 4080);
  EXPECT_EQ(fromDisk->height(), 3060);
  EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(ImageLoaderTest, AnEmptyUrlShowsThePlaceholderAndReportsNothingLater) {
  auto view = newView();
  view->setImage(ui::Image::named("earlier"));
  bool called = false;
  std::shared_ptr<media::Bitmap> reported = std::make_shared<media::Bitmap>(ui::Size{}, 0, 0, media::Bitmap::PixelFormat::grey,
                                                                             std::vector<std::uint8_t>{});
  media::setImageWithURL(view, "", placeholder_, [&](std::shared_ptr<media::Bitmap> image) {
    called = true;
    reported = image;
  });
  EXPECT_EQ(view->image(), placeholder_);
  EXPECT_FALSE(called);  // never inside the call
  queue().runUntilIdle();
  EXPECT_TRUE(called);
  EXPECT_EQ(reported, nullptr);
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ImageLoaderTest, WithoutPlaceholderTheViewIsEmptyUntilLoaded) {
  server_.answer("GET", "/p.png", {200, {}, png_});
  auto view = newView();
  view->setImage(ui::Image::named("earlier"));
  media::setImageWithURL(view, server_.url("/p.png"), nullptr);
  EXPECT_EQ(view->image(), nullptr);
  EXPECT_TRUE(queue().runUntil([&] { return bitmapOn(*view) != nullptr; }, 10));
}

TEST_F(ImageLoaderTest, TheLatestUrlSetOnAViewWins) {
  const std::string slow = pngOf(9, 9);
  server_.answer("GET", "/slow.png", FakeAnswer::held({200, {}, slow}));
  server_.answer("GET", "/fast.png", {200, {}, png_});
  auto view = newView();
  bool slowReported = false;
  media::setImageWithURL(view, server_.url("/slow.png"), placeholder_, [&](auto) { slowReported = true; });
  EXPECT_EQ(media::ImageLoader::shared().imageURL(view), server_.url("/slow.png"));
  auto fast = load(view, server_.url("/fast.png"));
  ASSERT_NE(fast, nullptr);
  EXPECT_EQ(media::ImageLoader::shared().imageURL(view), server_.url("/fast.png"));

  // Another view waits for the slow picture too, so we know when it has come in.
  auto witness = newView();
  ASSERT_NE(loadHeld(witness, "/slow.png"), nullptr);
  queue().runUntilIdle();
  EXPECT_EQ(bitmapOn(*view), fast);
  EXPECT_FALSE(slowReported);
  EXPECT_EQ(bitmapOn(*witness)->width(), 9);
  EXPECT_EQ(server_.requests().size(), 2u);  // the witness shared the slow GET
}

TEST_F(ImageLoaderTest, TheViewIsHeldWeakly) {
  server_.answer("GET", "/w.png", FakeAnswer::held({200, {}, png_}));
  auto view = newView();
  std::weak_ptr<ui::ImageView> weak = view;
  bool reported = false;
  media::setImageWithURL(view, server_.url("/w.png"), placeholder_, [&](auto) { reported = true; });
  view.reset();
  EXPECT_TRUE(weak.expired());

  auto witness = newView();
  ASSERT_NE(loadHeld(witness, "/w.png"), nullptr);
  queue().runUntilIdle();
  EXPECT_FALSE(reported);
}

TEST_F(ImageLoaderTest, ACutShortFileOnDiskIsDroppedAndTheNetworkAsked) {
  const std::string url = server_.url("/cut.jpg");
  server_.answer("GET", "/cut.jpg", {200, {}, jpeg_});
  const auto file = media::ImageCache::diskPath(url);
  std::ofstream(file, std::ios::binary) << jpeg_.substr(0, jpeg_.size() - 2);  // no end marker
  auto view = newView();
  auto loaded = load(view, url);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->width(), 48);
  EXPECT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(cache().diskSize(), static_cast<std::int64_t>(jpeg_.size()));  // the whole file now
}

// A cached file that no longer decodes goes as soon as it is read, not once a download
// replaces it: with the server failing it would otherwise be read and refused at every showing.
TEST_F(ImageLoaderTest, ACachedPictureThatNoLongerDecodesIsRemovedEvenWhenTheNetworkThenFails) {
  struct Case {
    const char* name;
    std::string file;
    FakeAnswer answer;
  };
  const Case cases[] = {
      {"JPEG cut short, server error", jpeg_.substr(0, jpeg_.size() / 2), FakeAnswer(500)},
      {"PNG cut short, connection dropped", png_.substr(0, png_.size() / 2), FakeAnswer::dropped()},
      {"not a picture, not found", "<html>gone</html>", FakeAnswer(404, {}, png_)},
  };
  int asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/broken" + std::to_string(asked) + ".img";
    server_.answer("GET", path, c.answer);
    const std::string url = server_.url(path);
    const auto file = media::ImageCache::diskPath(url);
    std::ofstream(file, std::ios::binary) << c.file;
    auto view = newView();
    EXPECT_EQ(load(view, url), nullptr);
    EXPECT_EQ(view->image(), placeholder_);
    EXPECT_EQ(server_.requests().size(), static_cast<std::size_t>(++asked));  // the file was tried, then the network
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(cache().diskSize(), 0);
  }
}

// What lies at a picture's name in the cache folder is opened as the settings store opens
// its file: a pipe, a link, a hard link or a file larger than a download can be is removed
// unread, the picture fetched again, and the worker goes on to the next picture. Each planted
// entry would show a picture of its own (7 x 5) if it were read; the server's is 6 x 4.
TEST_F(ImageLoaderTest, WhatIsNotAPlainFileOfAPictureInTheCacheIsRemovedAndFetchedAgain) {
  const std::string other = pngOf(7, 5);
  const auto usersPicture = home() / "Documents" / "own.png";
  std::filesystem::create_directories(usersPicture.parent_path());
  std::ofstream(usersPicture, std::ios::binary) << other;
  // A picture's bytes, then zeros to `size` without writing them (a sparse file).
  auto sparse = [&other](const std::filesystem::path& path, std::uintmax_t size) {
    std::ofstream(path, std::ios::binary) << other;
    std::filesystem::resize_file(path, size);
  };
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> plant;
    bool fetched;
  };
  const Case cases[] = {
      {"a pipe", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, true},
      {"a link to the user's picture", [&](const auto& path) { std::filesystem::create_symlink(usersPicture, path); },
       true},
      {"a hard link to the user's picture", [&](const auto& path) { std::filesystem::create_hard_link(usersPicture, path); },
       true},
      {"a file past the download limit",
       [&](const auto& path) { sparse(path, media::ImageCache::kMaxFileBytes + 1); }, true},
      {"a sparse file of 4 GB", [&](const auto& path) { sparse(path, 4ULL << 30); }, true},
      {"a folder", [](const auto& path) { std::filesystem::create_directory(path); }, true},
      {"a file at the download limit, read", [&](const auto& path) { sparse(path, media::ImageCache::kMaxFileBytes); },
       false},
  };
  std::size_t asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/planted" + std::to_string(asked) + ".png";
    server_.answer("GET", path, {200, {}, png_});
    const std::string url = server_.url(path);
    const auto file = media::ImageCache::diskPath(url);
    c.plant(file);
    auto loaded = load(newView(), url);
    // Were the worker stuck reading a pipe, a writer's open and close lets it go on.
    if (std::filesystem::is_fifo(file)) ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width(), c.fetched ? 6 : 7);
    asked += c.fetched;
    EXPECT_EQ(server_.requests().size(), asked);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    EXPECT_EQ(std::filesystem::hard_link_count(file), 1u);
    if (c.fetched) {
      EXPECT_EQ(std::filesystem::file_size(file), png_.size());  // the download, in its place
    }

    // The worker goes on: a later picture loads.
    const std::string later = "/later" + std::to_string(asked) + ".png";
    server_.answer("GET", later, {200, {}, png_});
    EXPECT_NE(load(newView(), server_.url(later)), nullptr);
    ++asked;
    cache().clearMemory();
  }
  // The user's picture is as it was.
  std::ifstream in(usersPicture, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), other);
  EXPECT_EQ(std::filesystem::hard_link_count(usersPicture), 1u);
}

TEST_F(ImageLoaderTest, PicturesAreDecodedOffTheMainQueue) {
  const std::string big = jpegsamples::encode(2000, 2000, 3, true);
  const double start = mainThreadCpuSeconds();
  ASSERT_NE(media::decodeImage(big), nullptr);
  const double decoding = mainThreadCpuSeconds() - start;

  server_.answer("GET", "/big.jpg", {200, {}, big});
  const std::string url = server_.url("/big.jpg");
  for (const char* from : {"the network", "the disk cache"}) {
    SCOPED_TRACE(from);
    cache().clearMemory();
    auto view = std::make_shared<ui::ImageView>();
    const double before = mainThreadCpuSeconds();
    // Asked whole; the completion checks it runs on the main thread.
    auto loaded = load(view, url, 60, media::DecodeTarget{});
    const double onMain = mainThreadCpuSeconds() - before;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width(), 2000);
    EXPECT_EQ(bitmapOn(*view), loaded);
    EXPECT_LT(onMain, decoding / 4) << "decoding took " << decoding << " s";
  }
  EXPECT_EQ(server_.requests().size(), 1u);
}

// The prune at start-up runs a few files at a time: a picture asked for meanwhile is read
// from the disk cache before the prune is over, and the prune still removes what it should.
// The folder's own record (inotify, in order) tells when the picture was opened among the
// removals.
TEST_F(ImageLoaderTest, APictureOnDiskIsShownWhileTheCacheIsPruned) {
  constexpr int kOld = 8000;  // within inotify's queue of 16384 events
  const auto dir = media::ImageCache::diskDirectory();
  const auto weekAndADay = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 8);
  for (int i = 0; i < kOld; ++i) {
    const auto path = dir / ("old-" + std::to_string(i));
    std::ofstream(path) << "x";
    std::filesystem::last_write_time(path, weekAndADay);
  }
  for (const char* name : {"fresh-1", "fresh-2"}) std::ofstream(dir / name) << "y";
  const std::string url = server_.url("/shown.png");
  const auto picture = media::ImageCache::diskPath(url);
  std::ofstream(picture, std::ios::binary) << png_;

  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir.c_str(), IN_OPEN | IN_DELETE | IN_Q_OVERFLOW), 0);
  int removed = 0, removedBeforeOpened = -1;
  bool overflowed = false;
  auto readEvents = [&] {
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        const std::string name = event->len ? event->name : "";
        overflowed = overflowed || (event->mask & IN_Q_OVERFLOW);
        if (event->mask & IN_DELETE) ++removed;
        if ((event->mask & IN_OPEN) && name == picture.filename() && removedBeforeOpened < 0) {
          removedBeforeOpened = removed;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  };

  media::ImageLoader::shared().pruneDiskCache();
  auto view = newView();
  auto loaded = load(view, url);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(bitmapOn(*view), loaded);
  for (int waited = 0; removed < kOld && !overflowed && waited < 3000; ++waited) {
    readEvents();
    ::usleep(10'000);
  }
  readEvents();
  ::close(watch);
  ASSERT_FALSE(overflowed);
  EXPECT_EQ(removed, kOld);
  ASSERT_GE(removedBeforeOpened, 0);
  EXPECT_LT(removedBeforeOpened, kOld);  // the picture was read while old files were left
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"fresh-1", "fresh-2", picture.filename().string()}));
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ImageLoaderTest, APictureShownFromTheDiskCacheCountsAsUsed) {
  const std::string url = server_.url("/used.png");
  const auto file = media::ImageCache::diskPath(url);
  std::ofstream(file, std::ios::binary) << png_;
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 8));
  ASSERT_NE(load(newView(), url), nullptr);
  EXPECT_EQ(media::ImageCache::pruneDisk(media::ImageCache::diskDirectory()), 0);
  EXPECT_TRUE(std::filesystem::exists(file));
}

// Views of one picture at three sizes at once: one download, decoded first for the view asked
// first; the two that need more are shown it meanwhile, then one picture decoded again from
// the disk cache for the larger of them, which serves both.
TEST_F(ImageLoaderTest, ViewsOfOnePictureAtThreeSizesShareOneDecodeForTheLargest) {
  server_.answer("GET", "/two.jpg", {200, {{"Content-Type", "image/jpeg"}}, jpegsamples::encode(2400, 1800, 3, false)});
  const std::string url = server_.url("/two.jpg");
  const std::shared_ptr<ui::ImageView> views[] = {
      newView(),                                                      // 140/2400 of it: 1/8
      std::make_shared<ui::ImageView>(ui::Rect(0, 0, 500, 300)),   // 1000/2400: 4/8
      std::make_shared<ui::ImageView>(ui::Rect(0, 0, 1000, 700)),  // 2000/2400: 7/8
  };
  std::shared_ptr<media::Bitmap> reported[3];
  int reports = 0;
  for (int i = 0; i < 3; ++i) {
    media::setImageWithURL(views[i], url, placeholder_, [&, i](auto image) {
      reported[i] = image;
      ++reports;
    });
  }
  ASSERT_TRUE(queue().runUntil([&] { return reports == 3; }, 20));
  queue().runUntilIdle();
  EXPECT_EQ(reports, 3);  // once each
  for (const auto& image : reported) ASSERT_NE(image, nullptr);
  EXPECT_EQ(reported[0]->width(), 300);
  EXPECT_EQ(reported[2]->width(), 2100);
  EXPECT_EQ(reported[2]->height(), 1575);
  EXPECT_EQ(reported[1], reported[2]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bitmapOn(*views[i]), reported[i]);
  EXPECT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(cache().memoryImage(url), reported[2]);
}

// A view is decoded for its size as it is on the main queue's next turn: laid out after its
// URL is set (a cell filled, then laid out), for that frame; with no size even then, for the
// screen (750 x 1334 pixels, the picture fitted: 3/8 of 2400); as large as the bounds allow
// only when the caller asks.
TEST_F(ImageLoaderTest, AViewIsDecodedForItsSizeOnceLaidOutAndForTheScreenWithNone) {
  server_.answer("GET", "/sized.jpg", {200, {{"Content-Type", "image/jpeg"}}, jpegsamples::encode(2400, 1800, 3, false)});
  struct Case {
    const char* name;
    std::optional<ui::Rect> laidOut;
    std::optional<media::DecodeTarget> asked;
    int width;
  };
  const Case cases[] = {
      {"laid out after its URL", ui::Rect(0, 0, 70, 70), std::nullopt, 300},
      {"no size", std::nullopt, std::nullopt, 900},
      {"no size, asked whole", std::nullopt, media::DecodeTarget{}, 2400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cache().clearMemory();
    auto view = std::make_shared<ui::ImageView>();
    std::shared_ptr<media::Bitmap> reported;
    bool done = false;
    media::setImageWithURL(view, server_.url("/sized.jpg"), placeholder_, [&](auto image) {
      reported = image;
      done = true;
    }, c.asked);
    if (c.laidOut) view->setFrame(*c.laidOut);
    ASSERT_TRUE(queue().runUntil([&] { return done; }, 20));
    ASSERT_NE(reported, nullptr);
    EXPECT_EQ(reported->width(), c.width);
    EXPECT_EQ(bitmapOn(*view), reported);
  }
  EXPECT_EQ(server_.requests().size(), 1u);
}

// A picture kept in memory is shown at once when its URL is set on another view, and is the
// answer only if it covers the view as laid out on the next turn: a reused cell, 70 x 70 when
// its URL is set and 500 x 300 once laid out, ends with the picture decoded again from the
// disk cache at its size; one laid out within the kept copy keeps it, nothing decoded. The
// disk-cache file's opens count the decodes.
TEST_F(ImageLoaderTest, AKeptPictureIsTheAnswerOnlyIfItCoversTheViewOnceLaidOut) {
  server_.answer("GET", "/kept.jpg", {200, {{"Content-Type", "image/jpeg"}}, jpegsamples::encode(2400, 1800, 3, false)});
  struct Case {
    const char* name;
    ui::Rect laidOut;
    int width;  // of the picture it ends with
    int reads;  // of the disk-cache file
  };
  const Case cases[] = {
      {"laid out larger", ui::Rect(0, 0, 500, 300), 1200, 1},                // 1000/2400: 4/8
      {"laid out larger, within the kept copy", ui::Rect(0, 0, 100, 60), 300, 0},  // 200/2400: 1/8
  };
  int asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string url = server_.url("/kept.jpg?" + std::to_string(asked++));
    const auto kept = load(newView(), url);  // 140/2400: 1/8
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->width(), 300);
    const auto file = media::ImageCache::diskPath(url);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, file.parent_path().c_str(), IN_OPEN), 0);

    auto view = newView();
    std::shared_ptr<media::Bitmap> reported;
    int reports = 0;
    media::setImageWithURL(view, url, placeholder_, [&](auto image) {
      reported = image;
      ++reports;
    });
    EXPECT_EQ(bitmapOn(*view), kept);  // at once
    view->setFrame(c.laidOut);
    EXPECT_TRUE(queue().runUntil([&] { return reports > 0; }, 60));
    queue().runUntilIdle();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(media::ImageLoader::shared().loadsUnderWay(), 0u);
    ASSERT_NE(reported, nullptr);
    EXPECT_EQ(reported->width(), c.width);
    EXPECT_EQ(reported == kept, c.reads == 0);
    EXPECT_EQ(bitmapOn(*view), reported);

    int reads = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        reads += event->len && event->name == file.filename();
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    ::close(watch);
    EXPECT_EQ(reads, c.reads);
  }
  EXPECT_EQ(server_.requests().size(), 2u);  // one GET a URL
}

// A camera shot stored 400 x 200 with its top-left quadrant red, tagged with each Exif
// Orientation: shown at the size and with the red in the corner the tag says, whether it came
// from the network or from the disk cache.
TEST_F(ImageLoaderTest, TheEightOrientationsAreShownUpright) {
  enum Corner { topLeft, topRight, bottomRight, bottomLeft };
  const struct {
    int orientation;
    int width, height;
    Corner red;
  } cases[] = {{1, 400, 200, topLeft},  {2, 400, 200, topRight}, {3, 400, 200, bottomRight},
               {4, 400, 200, bottomLeft}, {5, 200, 400, topLeft},  {6, 200, 400, topRight},
               {7, 200, 400, bottomRight}, {8, 200, 400, bottomLeft}};
  const std::string shot = jpegsamples::encode(400, 200, 3, false, false, {}, 90, {}, [](int y, JSAMPLE* row) {
    for (int x = 0; x < 400; ++x) {
      const bool red = x < 200 && y < 100;
      row[x * 3] = 255;
      row[x * 3 + 1] = row[x * 3 + 2] = red ? 0 : 255;
    }
  });
  // The colour at the middle of a quarter of the picture: red or white.
  auto isRed = [](const media::Bitmap& image, Corner corner) {
    const int x = (corner == topRight || corner == bottomRight ? 3 : 1) * image.width() / 4;
    const int y = (corner == bottomLeft || corner == bottomRight ? 3 : 1) * image.height() / 4;
    const auto* p = image.pixels().data() + (static_cast<std::size_t>(y) * image.width() + x) * 4;
    return p[0] > 200 && p[1] < 60 && p[2] < 60;
  };
  for (const char* from : {"the network", "the disk cache"}) {
    SCOPED_TRACE(from);
    cache().clearMemory();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.orientation);
      const std::string path = "/turned" + std::to_string(c.orientation) + ".jpg";
      server_.answer("GET", path, {200, {{"Content-Type", "image/jpeg"}}, jpegsamples::withExifOrientation(shot, c.orientation)});
      auto loaded = load(std::make_shared<ui::ImageView>(), server_.url(path));
      ASSERT_NE(loaded, nullptr);
      EXPECT_EQ(loaded->width(), c.width);
      EXPECT_EQ(loaded->height(), c.height);
      EXPECT_EQ(loaded->size(), (ui::Size{double(c.width), double(c.height)}));
      for (Corner corner : {topLeft, topRight, bottomRight, bottomLeft}) {
        EXPECT_EQ(isRed(*loaded, corner), corner == c.red) << "corner " << corner;
      }
    }
  }
  EXPECT_EQ(server_.requests().size(), 8u);
}

}  // namespace
