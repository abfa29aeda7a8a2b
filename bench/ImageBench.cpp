// Pictures through the image loader: the main queue's own time per 2000 x 2000 JPEG loaded
// (over loopback and from the disk cache), against decoding the same file; and the time a
// JPEG of endless scans costs the decoder before it is refused.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/base/AppHome.h"
#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/media/ImageCache.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "tests/platform/media/JpegSamples.h"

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
    server.set_tcp_nodelay(true);
    port = server.bind_to_any_port("127.0.0.1");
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
  auto view = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 375, 375));
  auto loadOnce = [&] {
    bool done = false;
    std::shared_ptr<media::Bitmap> loaded;
    media::setImageWithURL(view, w.url, nullptr, [&](std::shared_ptr<media::Bitmap> image) {
      loaded = std::move(image);
      done = true;
    });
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

BENCHMARK(BM_LoaderPhotoFromNetwork)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderPhotoFromDiskCache)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeScanBomb)
    ->Args({4096, 4096, 2000})
    ->Args({16384, 2441, 20000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
