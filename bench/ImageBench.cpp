// Pictures through the image loader: the main queue's own time per 2000 x 2000 JPEG loaded
// (over loopback and from the disk cache), against decoding the same file; the time a JPEG
// of endless scans, or a PNG of a huge picture's header alone, costs the decoder before it
// is refused; flat pictures claiming 16384 x 2441, from a few hundred bytes to 240 KB, decoded
// or refused, alone and through the loader ahead of a photo; the time a picture already on disk takes to show while the loader prunes a
// disk cache of 100,000 files; and phones' full-resolution photos of 50 and 108 MP, decoded
// scaled alone and through the loader, their time and the memory they take at their peak;
// a 108 MP photo into a thumbnail, into the viewer and shown again, and twelve at once; and
// a small JPEG carrying a plain Exif block or one of pointers back at IFD0.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <zlib.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/AppHome.h"
#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/media/ImageCache.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "tests/platform/media/JpegSamples.h"
#include "tests/platform/media/PngSamples.h"
#include "tests/support/ResourceLimit.h"
#include "tests/support/FullBacklog.h"

namespace {

// A loopback server of one progressive 2000 x 2000 JPEG, and a home of its own.
struct World {
  World() : photo(jpegsamples::encode(2000, 2000, 3, true)) {
    char pattern[] = "/tmp/pelorin-bench-XXXXXX";
    home = ::mkdtemp(pattern);
    base::AppHome::setPath(home);
    base::Log::setQuiet(true);
    base::MainQueue::shared().bindToCurrentThread();
    server.Get("/photo.jpg", [this](const httplib::Request&, httplib::Response& r) {
      r.set_content(photo, "image/jpeg");
    });
    server.Get("/flat.jpg", [this](const httplib::Request&, httplib::Response& r) {
      r.set_content(flat, "image/jpeg");
    });
    server.set_tcp_nodelay(true);
    port = testsupport::bindWithFullBacklog(server, "127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    url = "http://127.0.0.1:" + std::to_string(port) + "/photo.jpg";
  }
  ~World() {
    server.stop();
    thread.join();
    std::filesystem::remove_all(home);
  }
  std::string photo;
  // A flat arithmetic-coded JPEG claiming 16384 x 2441 in 208 bytes.
  std::string flat = jpegsamples::encode(16384, 2441, 3, false, true, {}, 90,
                                         [](jpeg_compress_struct& info) { info.arith_code = TRUE; });
  std::filesystem::path home;
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::string url;
};

World& world() {
  static World w;
  return w;
}

double threadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// From the call on the main queue to the completion there; `fromDisk` leaves the file of the
// first load in the disk cache, else both caches are emptied before each load.
void loadPhoto(benchmark::State& state, bool fromDisk) {
  auto& w = world();
  auto& queue = base::MainQueue::shared();
  auto& cache = media::ImageCache::shared();
  cache.clearDisk();
  cache.clearMemory();
  auto view = std::make_shared<ui::ImageView>();
  auto loadOnce = [&] {
    bool done = false;
    std::shared_ptr<media::Bitmap> loaded;
    media::setImageWithURL(
        view, w.url, nullptr,
        [&](std::shared_ptr<media::Bitmap> image) {
          loaded = std::move(image);
          done = true;
        },
        media::DecodeTarget{});  // asked whole
    queue.runUntil([&] { return done; }, 10);
    if (!loaded || loaded->width() != 2000) state.SkipWithError("not loaded");
  };
  if (fromDisk) loadOnce();
  double mainQueue = 0;  // the main thread's CPU time; waiting for the workers costs it none
  for (auto _ : state) {
    state.PauseTiming();
    if (!fromDisk) cache.clearDisk();
    cache.clearMemory();
    state.ResumeTiming();
    const double start = threadCpuSeconds();
    loadOnce();
    mainQueue += threadCpuSeconds() - start;
  }
  state.counters["main_queue_ms"] =
      mainQueue * 1e3 / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  cache.clearDisk();
  cache.clearMemory();
}

void BM_LoaderPhotoFromNetwork(benchmark::State& state) { loadPhoto(state, false); }
void BM_LoaderPhotoFromDiskCache(benchmark::State& state) { loadPhoto(state, true); }

// What a load cost the main queue when it decoded there.
void BM_DecodePhoto(benchmark::State& state) {
  const std::string& photo = world().photo;
  for (auto _ : state) {
    auto image = media::decodeImage(photo);
    if (!image) state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(image);
  }
}

// One DC scan and then AC scans of a few bytes each, every one a full pass: refused once the
// scans would pass over too many pixels.
void BM_DecodeScanBomb(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const std::string bomb = jpegsamples::scanBomb(width, height, static_cast<int>(state.range(2)));
  bool refused = true;
  for (auto _ : state) {
    auto image = media::decodeImage(bomb);
    refused = refused && !image;
    benchmark::DoNotOptimize(image);
  }
  state.counters["file_kb"] = static_cast<double>(bomb.size()) / 1024;
  state.counters["refused"] = refused ? 1 : 0;
}

// A PNG of a 16384 x 2441 RGBA picture's header and an empty zlib stream: 53 bytes.
std::string pngHeaderOnly() {
  return pngsamples::header(16384, 2441, false) +
         pngsamples::chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
}

void BM_DecodeHeaderOnlyPng(benchmark::State& state) {
  const std::string png = pngHeaderOnly();
  bool refused = true;
  for (auto _ : state) {
    auto image = media::decodeImage(png);
    refused = refused && !image;
    benchmark::DoNotOptimize(image);
  }
  state.counters["file_bytes"] = static_cast<double>(png.size());
  state.counters["refused"] = refused ? 1 : 0;
}

// A 16 x 8 JPEG carrying an Exif block, decoded whole and turned (6) to 8 x 16: a plain one (its IFD0 the Orientation
// alone), IFD0's Orientation followed by 200 or 1,000 pointers back at IFD0, and the worst
// 64 KB block (5,458 such pointers, the Orientation, IFD0 named as the IFD after itself).
void BM_DecodeExif(benchmark::State& state) {
  const auto fan = [](int pointers) {
    auto entries = jpegsamples::pointersToIfd0(pointers);
    entries.insert(entries.begin(), jpegsamples::orientationEntry(6));
    return jpegsamples::exifBlock(entries);
  };
  const std::string block = state.range(0) == 0   ? jpegsamples::exifOrientationBlock(6)
                            : state.range(0) == 1 ? fan(200)
                            : state.range(0) == 2 ? fan(1000)
                                                  : jpegsamples::worstExifBlock(6);
  static const std::string picture = jpegsamples::encode(16, 8, 3, false);
  const std::string file = jpegsamples::withSegments(picture, jpegsamples::app1(block));
  bool turned = true;
  media::DecodeCost cost;
  for (auto _ : state) {
    auto image = media::decodeImage(file, {}, &cost);
    turned = turned && image && image->size() == ui::Size{8, 16} && cost.exifEntries <= block.size() / 12;
    benchmark::DoNotOptimize(image);
  }
  state.counters["block_bytes"] = static_cast<double>(block.size());
  state.counters["entries_read"] = static_cast<double>(cost.exifEntries);
  state.counters["turned"] = turned ? 1 : 0;
}

// The growth of the peak resident set while `work` runs (writing 5 to clear_refs resets the
// peak to what is resident now).
long long residentGrowth(const std::function<void()>& work) {
  auto status = [](const char* name) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(name, 0) == 0) return std::stoll(line.substr(std::string(name).size())) * 1024;
    }
    return -1LL;
  };
  std::ofstream("/proc/self/clear_refs") << "5";
  const long long before = status("VmRSS:");
  work();
  return status("VmHWM:") - before;
}

// Flat pictures claiming 16384 x 2441, the largest width at the pixel bound: the PNGs are a
// real deflate of the flat picture, the JPEGs written by libjpeg.
struct FlatPicture {
  const char* name;
  std::function<std::string()> make;
};

const std::vector<FlatPicture>& flatPictures() {
  const auto huffman = [](jpeg_compress_struct& info) { info.optimize_coding = TRUE; };
  const auto arithmetic = [](jpeg_compress_struct& info) { info.arith_code = TRUE; };
  static const std::vector<FlatPicture> pictures = {
      {"PNG 1-bit palette", [] { return pngsamples::flat(16384, 2441, 1, pngsamples::kPalette); }},
      {"PNG 1-bit grey", [] { return pngsamples::flat(16384, 2441, 1, pngsamples::kGrey); }},
      {"PNG 8-bit palette", [] { return pngsamples::flat(16384, 2441, 8, pngsamples::kPalette); }},
      {"PNG 8-bit grey", [] { return pngsamples::flat(16384, 2441, 8, pngsamples::kGrey); }},
      {"JPEG arithmetic baseline colour",
       [=] { return jpegsamples::encode(16384, 2441, 3, false, true, {}, 90, arithmetic); }},
      {"JPEG arithmetic progressive colour",
       [=] { return jpegsamples::encode(16384, 2441, 3, true, true, {}, 90, arithmetic); }},
      {"JPEG Huffman baseline grey", [=] { return jpegsamples::encode(16384, 2441, 1, false, true, {}, 90, huffman); }},
      {"JPEG Huffman baseline colour",
       [=] { return jpegsamples::encode(16384, 2441, 3, false, true, {}, 90, huffman); }},
      {"JPEG Huffman progressive colour",
       [=] { return jpegsamples::encode(16384, 2441, 3, true, true, {}, 90, huffman); }},
  };
  return pictures;
}

void BM_DecodeFlat(benchmark::State& state) {
  const auto& picture = flatPictures().at(static_cast<std::size_t>(state.range(0)));
  const std::string file = picture.make();
  bool decoded = true;
  long long touched = 0;
  media::DecodeCost cost;
  for (auto _ : state) {
    std::shared_ptr<media::Bitmap> image;
    touched = std::max(touched, residentGrowth([&] { image = media::decodeImage(file, {}, &cost); }));
    decoded = decoded && image;
    benchmark::DoNotOptimize(image);
  }
  state.SetLabel(picture.name);
  state.counters["file_bytes"] = static_cast<double>(file.size());
  state.counters["decoded"] = decoded ? 1 : 0;
  state.counters["touched_mb"] = static_cast<double>(touched) / (1 << 20);
  state.counters["allocated_mb"] = static_cast<double>(cost.allocatedBytes) / (1 << 20);
}

// Eight flat 208-byte JPEGs claiming 16384 x 2441 asked for, then the photo: the time until
// the photo is shown, and the memory the process touched meanwhile.
void BM_LoaderPhotoBehindFlatJpegs(benchmark::State& state) {
  auto& w = world();
  auto& queue = base::MainQueue::shared();
  auto& cache = media::ImageCache::shared();
  double shown = 0;
  long long touched = 0;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    cache.clearDisk();
    cache.clearMemory();
    std::vector<std::shared_ptr<ui::ImageView>> views;
    for (int i = 0; i < 9; ++i) views.push_back(std::make_shared<ui::ImageView>(ui::Rect(0, 0, 375, 375)));
    ++round;
    state.ResumeTiming();
    touched = std::max(touched, residentGrowth([&] {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < 8; ++i) {
        const auto url = w.url.substr(0, w.url.rfind('/')) + "/flat.jpg?" + std::to_string(round) + "-" + std::to_string(i);
        media::setImageWithURL(views[i], url, nullptr);
      }
      bool done = false;
      std::shared_ptr<media::Bitmap> loaded;
      media::setImageWithURL(views[8], w.url, nullptr, [&](std::shared_ptr<media::Bitmap> image) {
        loaded = std::move(image);
        done = true;
      });
      queue.runUntil([&] { return done; }, 60);
      shown += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!loaded) state.SkipWithError("not loaded");
    }));
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["shown_ms"] = shown * 1e3 / n;
  state.counters["touched_mb"] = static_cast<double>(touched) / (1 << 20);
  cache.clearDisk();
  cache.clearMemory();
}

// From asking for a picture already in the disk cache to its completion (the time measured),
// with the start-up prune of a cache of `state.range(0)` files unused for a week asked for
// just before; and how long the prune took in all.
void BM_CachedPictureWhilePruning(benchmark::State& state) {
  auto& w = world();
  auto& queue = base::MainQueue::shared();
  auto& cache = media::ImageCache::shared();
  const int stale = static_cast<int>(state.range(0));
  const auto dir = media::ImageCache::diskDirectory();
  const std::string url = w.url + "?cached";
  const std::string bytes = *media::encodeJPEG(
      media::Bitmap(ui::Size{64, 64}, 64, 64, media::Bitmap::PixelFormat::grey, std::vector<std::uint8_t>(64 * 64, 99)),
      0.8);
  double shown = 0, pruned = 0, leftWhenShown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    cache.clearDisk();
    cache.clearMemory();
    const auto weekAndADay = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 8);
    for (int i = 0; i < stale; ++i) {
      const auto path = dir / ("stale-" + std::to_string(i));
      std::ofstream(path) << "x";
      std::filesystem::last_write_time(path, weekAndADay);
    }
    std::ofstream(media::ImageCache::diskPath(url), std::ios::binary) << bytes;
    auto view = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 64, 64));
    ::sync();
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    media::ImageLoader::shared().pruneDiskCache();
    bool done = false;
    std::shared_ptr<media::Bitmap> loaded;
    media::setImageWithURL(view, url, nullptr, [&](std::shared_ptr<media::Bitmap> image) {
      loaded = std::move(image);
      done = true;
    });
    queue.runUntil([&] { return done; }, 60);
    shown += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    int left = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) left += entry.path().filename().string()[0] == 's';
    leftWhenShown += left;
    if (!loaded) state.SkipWithError("not loaded");
    // The prune is over once no stale file is left.
    while (std::any_of(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator(),
                       [](const auto& entry) { return entry.path().filename().string()[0] == 's'; })) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pruned += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["shown_ms"] = shown * 1e3 / n;
  state.counters["pruned_ms"] = pruned * 1e3 / n;
  state.counters["stale_left_when_shown"] = leftWhenShown / n;
  cache.clearDisk();
  cache.clearMemory();
}

// A phone's photo at full resolution: 50 MP (8160 x 6120, about 22 MB) or 108 MP (12000 x
// 9000, about 41 MB), served from memory without a copy per request.
struct PhonePhoto {
  std::string file;
  std::string url;
};

const PhonePhoto& phonePhoto(int megapixels) {
  static std::map<int, PhonePhoto> photos;
  auto it = photos.find(megapixels);
  if (it != photos.end()) return it->second;
  auto& w = world();
  PhonePhoto& photo = photos[megapixels];
  photo.file = megapixels == 50 ? jpegsamples::photo(8160, 6120, 14) : jpegsamples::photo(12000, 9000, 11);
  const std::string path = "/phone" + std::to_string(megapixels) + ".jpg";
  const std::string* file = &photo.file;
  w.server.Get(path, [file](const httplib::Request&, httplib::Response& r) {
    r.set_content_provider(file->size(), "image/jpeg", [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
      return sink.write(file->data() + offset, std::min<std::size_t>(length, 1 << 20));
    });
  });
  photo.url = w.url.substr(0, w.url.rfind('/')) + path;
  return photo;
}

void BM_DecodePhonePhoto(benchmark::State& state) {
  const auto& photo = phonePhoto(static_cast<int>(state.range(0)));
  long long touched = 0;
  media::DecodeCost cost;
  std::shared_ptr<media::Bitmap> image;
  for (auto _ : state) {
    image.reset();
    touched = std::max(touched, residentGrowth([&] { image = media::decodeImage(photo.file, {}, &cost); }));
    if (!image) state.SkipWithError("not decoded");
  }
  state.counters["file_mb"] = static_cast<double>(photo.file.size()) / 1e6;
  if (image) state.SetLabel(std::to_string(image->width()) + " x " + std::to_string(image->height()));
  state.counters["touched_mb"] = static_cast<double>(touched) / (1 << 20);
  state.counters["allocated_mb"] = static_cast<double>(cost.allocatedBytes) / (1 << 20);
}

// From asking the loader to the picture on its view, both caches emptied first: the download,
// the decode and the disk-cache write.
void BM_LoaderPhonePhoto(benchmark::State& state) {
  const auto& photo = phonePhoto(static_cast<int>(state.range(0)));
  auto& queue = base::MainQueue::shared();
  auto& cache = media::ImageCache::shared();
  long long touched = 0;
  std::string size;
  for (auto _ : state) {
    state.PauseTiming();
    cache.clearDisk();
    cache.clearMemory();
    auto view = std::make_shared<ui::ImageView>();
    state.ResumeTiming();
    touched = std::max(touched, residentGrowth([&] {
      bool done = false;
      media::setImageWithURL(
          view, photo.url, nullptr,
          [&](std::shared_ptr<media::Bitmap> image) {
            if (image) size = std::to_string(image->width()) + " x " + std::to_string(image->height());
            if (!image) state.SkipWithError("not loaded");
            done = true;
          },
          media::DecodeTarget{});  // as large as the bounds allow
      queue.runUntil([&] { return done; }, 60);
      if (!done) state.SkipWithError("not loaded in time");
      state.PauseTiming();
      view.reset();
      cache.clearMemory();
      state.ResumeTiming();
    }));
  }
  state.SetLabel(size);
  state.counters["file_mb"] = static_cast<double>(photo.file.size()) / 1e6;
  state.counters["touched_mb"] = static_cast<double>(touched) / (1 << 20);
  cache.clearDisk();
  cache.clearMemory();
}

// Asks for `url` on `view` (shown as `shown` says, when given) and runs the main queue until
// it is answered; false when nothing came.
bool showOn(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
            std::optional<media::DecodeTarget> shown = std::nullopt) {
  bool done = false, loaded = false;
  media::setImageWithURL(
      view, url, nullptr,
      [&](std::shared_ptr<media::Bitmap> image) {
        loaded = image != nullptr;
        done = true;
      },
      shown);
  base::MainQueue::shared().runUntil([&] { return done; }, 120);
  return loaded;
}

// One 108 MP photo into a 70 x 70 thumbnail (0) or the full-screen viewer (1: its page of
// 375 points fitted to the width at its largest zoom, 2x, on the 2x screen), both caches
// emptied first: the time until shown and the most the resident set grew by.
void BM_LoaderPhonePhotoShown(benchmark::State& state) {
  const auto& photo = phonePhoto(108);
  auto& cache = media::ImageCache::shared();
  const bool viewer = state.range(0) == 1;
  long long touched = 0;
  std::string size;
  for (auto _ : state) {
    state.PauseTiming();
    cache.clearDisk();
    cache.clearMemory();
    auto view = viewer ? std::make_shared<ui::ImageView>() : std::make_shared<ui::ImageView>(ui::Rect(0, 0, 70, 70));
    std::optional<media::DecodeTarget> shown;
    if (viewer) shown = media::DecodeTarget{{375 * 2 * 2, 0}, ui::ContentMode::ScaleAspectFit};
    state.ResumeTiming();
    touched = std::max(touched, residentGrowth([&] {
      if (!showOn(view, photo.url, shown)) state.SkipWithError("not loaded");
    }));
    state.PauseTiming();
    if (auto image = std::dynamic_pointer_cast<media::Bitmap>(view->image())) {
      size = std::to_string(image->width()) + " x " + std::to_string(image->height());
    }
    view.reset();
    cache.clearMemory();
    state.ResumeTiming();
  }
  state.SetLabel(std::string(viewer ? "viewer " : "thumbnail ") + size);
  state.counters["touched_mb"] = static_cast<double>(touched) / (1 << 20);
  cache.clearDisk();
  cache.clearMemory();
}

// The same photo shown again in another 70 x 70 thumbnail, once it was shown in one.
void BM_LoaderPhonePhotoAgain(benchmark::State& state) {
  const auto& photo = phonePhoto(108);
  auto& cache = media::ImageCache::shared();
  cache.clearDisk();
  cache.clearMemory();
  auto first = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 70, 70));
  if (!showOn(first, photo.url)) state.SkipWithError("not loaded");
  for (auto _ : state) {
    // 1: each time after a view of 3000 x 2250 points, whose 6000 x 4500 pixels the memory
    // cache cannot keep.
    if (state.range(0) == 1) {
      state.PauseTiming();
      if (!showOn(std::make_shared<ui::ImageView>(ui::Rect(0, 0, 3000, 2250)), photo.url)) {
        state.SkipWithError("not loaded");
      }
      state.ResumeTiming();
    }
    auto view = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 70, 70));
    if (!showOn(view, photo.url)) state.SkipWithError("not loaded");
  }
  cache.clearDisk();
  cache.clearMemory();
}

// Twelve 108 MP photos (one photo under twelve URLs) asked at once into 70 x 70 thumbnails
// that keep them: the time until all are shown and the most the resident set grew by.
void BM_LoaderTwelvePhonePhotos(benchmark::State& state) {
  const auto& photo = phonePhoto(108);
  auto& cache = media::ImageCache::shared();
  auto& queue = base::MainQueue::shared();
  long long touched = 0;
  for (auto _ : state) {
    state.PauseTiming();
    cache.clearDisk();
    cache.clearMemory();
    std::vector<std::shared_ptr<ui::ImageView>> views;
    for (int i = 0; i < 12; ++i) views.push_back(std::make_shared<ui::ImageView>(ui::Rect(0, 0, 70, 70)));
    // 1: a disk that takes no byte (a file size limit of 0, SIGXFSZ ignored: EFBIG, as ENOSPC).
    std::optional<testsupport::FileSizeLimit> full;
    if (state.range(0) == 1) full.emplace(0);
    state.ResumeTiming();
    touched = std::max(touched, residentGrowth([&] {
      int answered = 0, shown = 0;
      for (int i = 0; i < 12; ++i) {
        media::setImageWithURL(views[i], photo.url + "?" + std::to_string(i), nullptr,
                               [&](std::shared_ptr<media::Bitmap> image) {
                                 ++answered;
                                 shown += image != nullptr;
                               });
      }
      queue.runUntil([&] { return answered == 12; }, 300);
      if (shown != 12) state.SkipWithError("not all shown");
    }));
    state.PauseTiming();
    views.clear();
    cache.clearMemory();
    state.ResumeTiming();
  }
  state.counters["touched_mb"] = static_cast<double>(touched) / (1 << 20);
  cache.clearDisk();
  cache.clearMemory();
}

BENCHMARK(BM_LoaderPhotoFromNetwork)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderPhotoFromDiskCache)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeScanBomb)
    ->Args({4096, 4096, 2000})
    ->Args({16384, 2441, 20000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeHeaderOnlyPng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeExif)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeFlat)->DenseRange(0, 8)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderPhotoBehindFlatJpegs)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePhonePhoto)->Arg(50)->Arg(108)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderPhonePhoto)->Arg(50)->Arg(108)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderPhonePhotoShown)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderPhonePhotoAgain)->Arg(0)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderPhonePhotoAgain)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderTwelvePhonePhotos)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedPictureWhilePruning)->Arg(100'000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
