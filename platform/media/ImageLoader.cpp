#include "platform/media/ImageLoader.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/media/ImageCache.h"
#include "platform/media/ImageCodec.h"
#include "platform/net/HttpSession.h"

namespace media {

namespace {

// Counts resets. Loads carry the count they began under: one from before a reset (a new app
// home may be in place) delivers and writes nothing. A plain static, so that an HTTP answer
// coming in while the process ends never reads a destroyed loader.
std::atomic<unsigned long long> currentEpoch{0};

}  // namespace

// A prune step looks at or removes this many files: a few milliseconds, the longest a
// picture asked for during a prune waits for it.
constexpr std::size_t kPruneStep = 64;

// One thread that decodes pictures (downloaded or from the disk cache) in the order asked.
// Work in the background (the disk-cache prune) runs a step at a time, only while no
// picture waits.
struct ImageLoader::Worker {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  std::deque<std::function<bool()>> background;  // each step answers whether its work is over
  bool stopping = false;
  std::thread thread{[this] { run(); }};

  ~Worker() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    thread.join();
  }
  void post(std::function<void()> job) {
    {
      std::lock_guard lock(mutex);
      jobs.push_back(std::move(job));
    }
    wake.notify_one();
  }
  void postInBackground(std::function<bool()> step) {
    {
      std::lock_guard lock(mutex);
      background.push_back(std::move(step));
    }
    wake.notify_one();
  }
  void run() {
    for (;;) {
      std::function<void()> job;
      std::function<bool()> step;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || !jobs.empty() || !background.empty(); });
        if (stopping) return;  // jobs left at exit are dropped
        if (!jobs.empty()) {
          job = std::move(jobs.front());
          jobs.pop_front();
        } else {
          step = std::move(background.front());
          background.pop_front();
        }
      }
      if (job) {
        job();
        continue;
      }
      if (step()) continue;
      std::lock_guard lock(mutex);
      background.push_front(std::move(step));
    }
  }
};

void setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url, ui::ImagePtr placeholder,
                     ImageCompletion completion) {
  ImageLoader::shared().setImage(view, url, std::move(placeholder), std::move(completion));
}

ImageLoader& ImageLoader::shared() {
  static ImageLoader loader;
  return loader;
}

ImageLoader::ImageLoader() {
  // Made first, so that they outlive the worker, which posts to the one and sends through
  // the other.
  base::MainQueue::shared();
  net::HttpSession::shared();
  worker_ = std::make_shared<Worker>();
}

ImageLoader::~ImageLoader() = default;

void ImageLoader::setImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                           ui::ImagePtr placeholder, ImageCompletion completion) {
  if (!view) return;
  std::erase_if(views_, [](const auto& entry) { return entry.first.expired(); });
  const auto generation = ++generation_;
  views_[view] = Current{url, generation};
  view->setImage(std::move(placeholder));
  Waiter waiter{view, generation, std::move(completion)};

  if (url.empty()) {
    finishLater(std::move(waiter), nullptr);
    return;
  }
  if (auto image = ImageCache::shared().memoryImage(url)) {
    view->setImage(image);
    finishLater(std::move(waiter), image);
    return;
  }

  auto& waiting = pending_[url];
  waiting.push_back(std::move(waiter));
  if (waiting.size() > 1) return;  // its load is under way

  // The file's path is taken here, under the app home of now; only the reading is left to
  // the worker. No file: the GET starts at once.
  const auto file = ImageCache::diskPath(url);
  const auto epoch = currentEpoch.load();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    fetch(worker_, url, file, epoch);
    return;
  }
  worker_->post([worker = std::weak_ptr(worker_), url, file, epoch] {
    if (epoch != currentEpoch) return;
    auto image = ImageCache::readFile(file, url);
    if (!image) {
      fetch(worker, url, file, epoch);  // the file was removed as undecodable
      return;
    }
    base::MainQueue::shared().post([url, epoch, image] { ImageLoader::shared().loaded(url, epoch, image); });
  });
}

std::string ImageLoader::imageURL(const std::shared_ptr<ui::ImageView>& view) const {
  auto it = view ? views_.find(view) : views_.end();
  return it == views_.end() ? std::string() : it->second.url;
}

void ImageLoader::reset() {
  views_.clear();
  pending_.clear();
  ++currentEpoch;
}

void ImageLoader::pruneDiskCache() {
  auto prune = std::make_shared<ImageCache::DiskPrune>(ImageCache::diskDirectory());
  worker_->postInBackground([prune] { return prune->step(kPruneStep); });
}

bool ImageLoader::isCurrent(const Waiter& waiter) const {
  auto it = views_.find(waiter.view);
  return !waiter.view.expired() && it != views_.end() && it->second.generation == waiter.generation;
}

void ImageLoader::finish(const Waiter& waiter, const std::shared_ptr<Bitmap>& image) {
  if (!isCurrent(waiter)) return;
  if (waiter.completion) waiter.completion(image);
}

void ImageLoader::finishLater(Waiter waiter, std::shared_ptr<Bitmap> image) {
  if (!waiter.completion) return;
  base::MainQueue::shared().post([waiter = std::move(waiter), image = std::move(image), epoch = currentEpoch.load()] {
    if (epoch == currentEpoch) ImageLoader::shared().finish(waiter, image);
  });
}

void ImageLoader::fetch(std::weak_ptr<Worker> worker, const std::string& url, const std::filesystem::path& file,
                        unsigned long long epoch) {
  net::HttpRequest request;
  request.url = url;
  request.timeout = kTimeout;
  request.maxBodyBytes = ImageCache::kMaxFileBytes;  // the disk cache reads no larger file
  // Pictures come compressed already; the limit and the decoder's byte rule count what came
  // over the wire, so a body sent in a content coding is not undone, and fails to decode.
  request.acceptsContentCoding = false;
  net::HttpSession::shared().dataTask(std::move(request), [worker, url, file, epoch](net::HttpResult result) {
    auto decoder = worker.lock();
    if (!decoder || epoch != currentEpoch) return;  // the process is ending, or a reset came
    decoder->post([url, file, epoch, answer = std::make_shared<net::HttpResult>(std::move(result))] {
      auto image = decodeAnswer(url, *answer);
      if (image && epoch == currentEpoch) ImageCache::writeFile(file, answer->response->body);
      base::MainQueue::shared().post([url, epoch, image] { ImageLoader::shared().loaded(url, epoch, image); });
    });
  });
}

std::shared_ptr<Bitmap> ImageLoader::decodeAnswer(const std::string& url, const net::HttpResult& result) {
  if (result.response && !result.error && result.response->status == 200) {
    auto image = decodeImage(result.response->body, url);
    if (!image) base::log("image loader: undecodable picture (%zu bytes)", result.response->body.size());
    return image;
  }
  if (result.error) {
    base::log("image loader: %s", result.error->description.c_str());
  } else if (result.response) {
    base::log("image loader: status %d", result.response->status);
  }
  return nullptr;
}

void ImageLoader::loaded(const std::string& url, unsigned long long epoch, const std::shared_ptr<Bitmap>& image) {
  if (epoch != currentEpoch) return;
  if (image) ImageCache::shared().storeInMemory(url, image);

  auto it = pending_.find(url);
  if (it == pending_.end()) return;
  const std::vector<Waiter> waiters = std::move(it->second);
  pending_.erase(it);
  for (const auto& waiter : waiters) {
    if (!isCurrent(waiter)) continue;
    if (image) {
      if (auto view = waiter.view.lock()) view->setImage(image);
    }
    finish(waiter, image);
  }
}

}  // namespace media
