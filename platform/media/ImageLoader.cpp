#include "platform/media/ImageLoader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/base/FileIo.h"
#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/media/ImageCache.h"
#include "platform/media/ImageCodec.h"
#include "platform/net/HttpSession.h"
#include "platform/ui/Screen.h"

namespace media {

namespace {

// Counts resets. Loads carry the count they began under: one from before a reset (a new app
// home may be in place) delivers and writes nothing. A plain static, so that an HTTP answer
// coming in while the process ends never reads a destroyed loader.
std::atomic<unsigned long long> currentEpoch{0};

// Whether the picture as decoded is as sharp as the target needs, or as sharp as it can be.
bool covers(const DecodedImage& decoded, const DecodeTarget& target) {
  return decoded.image && std::min(neededEighths(decoded.upright, target), decoded.mostEighths) <= decoded.eighths;
}

// A download's body on its way to the disk cache: a file of its own beside the cache file,
// made with O_EXCL and 0600 (mkostemp) when the first byte comes, its descriptor closed as
// the transfer ends. Written on the session's worker only.
struct BodyFile {
  std::string path;  // empty until the first byte
  int fd = -1;
  bool failed = false;

  bool write(const std::filesystem::path& file, std::string_view piece) {
    if (fd < 0) {
      path = file.string() + ".tmpXXXXXX";
      fd = ::mkostemp(path.data(), O_CLOEXEC);
      if (fd < 0) {
        base::log("image loader: cannot write beside %s: %s", file.c_str(), std::strerror(errno));
        path.clear();
        return false;
      }
    }
    if (base::writeAll(fd, piece)) return true;
    base::log("image loader: cannot write %s: %s", path.c_str(), std::strerror(errno));
    failed = true;
    return false;
  }
  // Closes the file; false when it was not written whole.
  bool close() {
    if (fd < 0) return !failed;
    const bool closed = ::close(fd) == 0;
    fd = -1;
    failed = failed || !closed;
    return !failed;
  }
  void remove() {
    if (!path.empty()) ::unlink(path.c_str());
  }
};

// The body's file decoded; put in the disk cache's place only when it decodes, removed otherwise.
DecodedImage decodeBody(BodyFile& body, const std::filesystem::path& file, const std::string& url,
                        const DecodeTarget& target, bool keep) {
  DecodedImage decoded;
  std::size_t size = 0;
  if (!body.path.empty()) {
    const int fd = ::open(body.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
      if (auto bytes = ImageCache::readBytes(fd)) {
        size = bytes->size();
        decoded = decodeImageFor(*bytes, target, url);
      }
      ::close(fd);
    }
  }
  if (!decoded.image) base::log("image loader: undecodable picture (%zu bytes)", size);
  if (decoded.image && keep && ::rename(body.path.c_str(), file.c_str()) == 0) return decoded;
  body.remove();
  return decoded;
}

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
                     ImageCompletion completion, std::optional<DecodeTarget> shown) {
  ImageLoader::shared().setImage(view, url, std::move(placeholder), std::move(completion), shown);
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
                           ui::ImagePtr placeholder, ImageCompletion completion, std::optional<DecodeTarget> shown) {
  if (!view) return;
  std::erase_if(views_, [](const auto& entry) { return entry.first.expired(); });
  const auto generation = ++generation_;
  views_[view] = Current{url, generation};
  view->setImage(std::move(placeholder));
  const ui::Rect bounds = view->bounds();
  const double scale = ui::Screen::scale();
  Waiter waiter{view, generation, std::move(completion),
                shown.value_or(DecodeTarget{{bounds.width() * scale, bounds.height() * scale}, view->contentMode()}),
                nullptr};

  if (url.empty()) {
    finishLater(std::move(waiter), nullptr);
    return;
  }
  auto cached = ImageCache::shared().memoryEntry(url);
  if (covers(cached, waiter.target)) {
    view->setImage(cached.image);
    finishLater(std::move(waiter), cached.image);
    return;
  }
  if (cached.image) {
    // Smaller than this view needs: shown until the picture is decoded again at its size.
    view->setImage(cached.image);
    waiter.shownMeanwhile = cached.image;
  }

  auto& waiting = pending_[url];
  const DecodeTarget target = waiter.target;
  waiting.push_back(std::move(waiter));
  if (waiting.size() > 1) return;  // its load is under way
  startLoad(url, target);
}

void ImageLoader::startLoad(const std::string& url, const DecodeTarget& target) {
  // The file's path is taken here, under the app home of now; only the reading is left to
  // the worker. No file: the GET starts at once.
  const auto file = ImageCache::diskPath(url);
  const auto epoch = currentEpoch.load();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    fetch(worker_, url, file, epoch, target);
    return;
  }
  worker_->post([worker = std::weak_ptr(worker_), url, file, epoch, target] {
    if (epoch != currentEpoch) return;
    auto decoded = ImageCache::readFile(file, url, target);
    if (!decoded.image) {
      fetch(worker, url, file, epoch, target);  // the file was removed as undecodable
      return;
    }
    base::MainQueue::shared().post([url, epoch, decoded] { ImageLoader::shared().loaded(url, epoch, decoded); });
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
                        unsigned long long epoch, const DecodeTarget& target) {
  net::HttpRequest request;
  request.url = url;
  request.timeout = kTimeout;
  request.maxBodyBytes = ImageCache::kMaxFileBytes;  // the disk cache reads no larger file
  // Pictures come compressed already; the limit and the decoder's byte rule count what came
  // over the wire, so a body sent in a content coding is not undone, and fails to decode.
  request.acceptsContentCoding = false;
  auto body = std::make_shared<BodyFile>();
  // A load from before a reset (another app home, maybe) writes nothing more: it ends.
  request.bodySink = [body, file, epoch](std::string_view piece) {
    return epoch == currentEpoch && body->write(file, piece);
  };
  net::HttpSession::shared().dataTask(std::move(request), [worker, url, file, epoch, target, body](net::HttpResult result) {
    // Closed at once: a picture waiting for the worker holds no descriptor.
    const bool written = body->close();
    auto decoder = worker.lock();
    if (!decoder || epoch != currentEpoch) {  // the process is ending, or a reset came
      body->remove();
      return;
    }
    if (!result.response || result.error || result.response->status != 200 || !written) {
      logFailure(result);
      body->remove();
      base::MainQueue::shared().post([url, epoch] { ImageLoader::shared().loaded(url, epoch, {}); });
      return;
    }
    decoder->post([url, file, epoch, target, body] {
      auto decoded = decodeBody(*body, file, url, target, epoch == currentEpoch);
      base::MainQueue::shared().post([url, epoch, decoded] { ImageLoader::shared().loaded(url, epoch, decoded); });
    });
  });
}

void ImageLoader::logFailure(const net::HttpResult& result) {
  if (result.error) {
    base::log("image loader: %s", result.error->description.c_str());
  } else if (result.response) {
    base::log("image loader: status %d", result.response->status);
  } else {
    base::log("image loader: the body could not be written");
  }
}

void ImageLoader::loaded(const std::string& url, unsigned long long epoch, const DecodedImage& decoded) {
  if (epoch != currentEpoch) return;
  const auto& image = decoded.image;
  if (image) ImageCache::shared().storeInMemory(url, decoded);

  auto it = pending_.find(url);
  if (it == pending_.end()) return;
  const std::vector<Waiter> waiters = std::move(it->second);
  pending_.erase(it);
  std::vector<Waiter> again;  // given the picture smaller than they need
  for (const auto& waiter : waiters) {
    if (!isCurrent(waiter)) continue;
    if (image) {
      if (auto view = waiter.view.lock()) view->setImage(image);
    }
    if (image && !covers(decoded, waiter.target)) {
      again.push_back(waiter);
      again.back().shownMeanwhile = image;
      continue;
    }
    // A picture shown meanwhile stays the answer when its own fails.
    finish(waiter, image ? image : waiter.shownMeanwhile);
  }
  if (again.empty()) return;
  // Decoded again from the disk cache, once, for the view that needs the most.
  const auto most = std::max_element(again.begin(), again.end(), [&](const Waiter& a, const Waiter& b) {
    return neededEighths(decoded.upright, a.target) < neededEighths(decoded.upright, b.target);
  });
  const DecodeTarget target = most->target;
  pending_[url] = std::move(again);
  startLoad(url, target);
}

}  // namespace media
