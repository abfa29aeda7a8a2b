#include "platform/media/ImageLoader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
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

// Places for bodies held in memory because the disk took none: ImageLoader::kHeldBodies.
// A load that finds none free waits in line and is handed one as another body is done.
// Never destroyed: a download may still end while the process does.
struct HeldBodies {
  std::mutex mutex;
  int free = ImageLoader::kHeldBodies;
  std::deque<std::function<void()>> waiting;  // each run once it holds a place

  bool take() {
    std::lock_guard lock(mutex);
    if (free == 0) return false;
    --free;
    return true;
  }
  // Runs `then` holding a place: now when one is free, else once one is given back.
  void wait(std::function<void()> then) {
    {
      std::lock_guard lock(mutex);
      if (free == 0) {
        waiting.push_back(std::move(then));
        return;
      }
      --free;
    }
    then();
  }
  void giveBack() {
    std::function<void()> next;
    {
      std::lock_guard lock(mutex);
      if (waiting.empty()) {
        ++free;
        return;
      }
      next = std::move(waiting.front());
      waiting.pop_front();
    }
    next();
  }
};
HeldBodies& heldBodies() {
  static auto* held = new HeldBodies;
  return *held;
}

// ImageLoader::setBodyFileCalls. Never destroyed, as HeldBodies.
struct BodyFile {
  std::mutex mutex;
  ImageLoader::BodyFileCalls calls;
};
BodyFile& bodyFile() {
  static auto* file = new BodyFile;
  return *file;
}
int closeBodyFile(int fd) {
  std::function<int(int)> close;
  {
    std::lock_guard lock(bodyFile().mutex);
    close = bodyFile().calls.close;
  }
  return close ? close(fd) : ::close(fd);
}
std::optional<std::string> readBackBodyFile(int fd) {
  std::function<std::optional<std::string>(int)> read;
  {
    std::lock_guard lock(bodyFile().mutex);
    read = bodyFile().calls.readBack;
  }
  return read ? read(fd) : ImageCache::readBytes(fd);
}

// A download's body on its way to the disk cache: a file of its own beside the cache file
// (ImageCache::makeTemporaryFile) made when the first byte comes, its descriptor closed as
// the transfer ends. When the disk takes no more, the body is held in memory instead, if a
// place is free; one fetched again because its file failed is in memory from its first byte.
// Written on the session's worker only.
struct Body {
  std::filesystem::path file;  // the disk-cache file it is for
  std::string path;            // its temporary file; empty until the first byte, and once gone
  int fd = -1;
  std::size_t written = 0;  // bytes in the file
  bool failed = false;      // neither the file nor memory holds it whole
  bool held = false;        // holds a place for a body in memory
  bool inMemory = false;
  bool waits = false;   // the disk took none and no place was free
  bool logged = false;  // why it is not cached
  std::optional<int> closeError;  // errno of a failed close of the file that alone held the body
  std::string bytes;    // the body, once in memory

  explicit Body(std::filesystem::path to) : file(std::move(to)) {}
  ~Body() { done(); }

  bool write(std::string_view piece) {
    if (inMemory) {
      append(piece);
      return true;
    }
    if (path.empty()) {
      fd = ImageCache::makeTemporaryFile(file, path);
      if (fd < 0) {
        path.clear();
        return hold(piece, errno);
      }
    }
    if (base::writeAll(fd, piece)) {
      written += piece.size();
      return true;
    }
    return hold(piece, errno);
  }
  // Closes the file; false when the body is not held whole. A close that fails with the body
  // in the file alone leaves `closeError`: the file is then not to be trusted.
  bool close() {
    if (fd >= 0) {
      if (closeBodyFile(fd) != 0 && !inMemory && !failed) closeError = errno;
      fd = -1;
    }
    return !failed;
  }
  // Its file removed, its memory and place given back.
  void done() {
    close();
    removeFile();
    std::string().swap(bytes);
    if (held) {
      held = false;
      heldBodies().giveBack();
    }
  }
  // Put in the disk cache's place: true when it is there.
  bool keep() {
    if (inMemory || path.empty() || ::rename(path.c_str(), file.c_str()) != 0) return false;
    ImageCache::releaseTemporaryFile(path);
    path.clear();
    return true;
  }

 private:
  // The disk took no more: what it took and `piece` are held in memory, when a place is.
  bool hold(std::string_view piece, int error) {
    const char* why = std::strerror(error);
    if (!held && !(held = heldBodies().take())) {
      if (!logged) base::log("image loader: cannot write beside %s (%s); shown once memory is free", file.c_str(), why);
      logged = waits = true;
      return false;
    }
    if (!logged) base::log("image loader: cannot write beside %s (%s); shown, not cached", file.c_str(), why);
    logged = true;
    reserve(written + piece.size());
    bytes.resize(written);
    for (std::size_t have = 0; have < written;) {
      const ssize_t n = ::pread(fd, bytes.data() + have, written - have, static_cast<off_t>(have));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed = true;
        return false;
      }
      have += static_cast<std::size_t>(n);
    }
    // Held whole before the file is closed: a close that fails now (a quota some file systems
    // report only at close) loses nothing, and the log has said why.
    inMemory = true;
    close();
    removeFile();
    append(piece);
    return true;
  }
  void append(std::string_view piece) {
    reserve(bytes.size() + piece.size());
    bytes.append(piece);
  }
  // Room in powers of two from 64 KiB, so a body of up to 64 MiB (itself one) is held in one
  // piece no larger than twice what it holds, and moved a few times.
  void reserve(std::size_t need) {
    if (need > bytes.capacity()) bytes.reserve(std::bit_ceil(std::max<std::size_t>(need, 64 << 10)));
  }
  void removeFile() {
    if (path.empty()) return;
    ::unlink(path.c_str());
    ImageCache::releaseTemporaryFile(path);
    path.clear();
  }
};

// The body decoded; its file put in the disk cache's place only when it decodes (and
// `keep`), removed otherwise. nullopt when the file cannot be read back whole (the read fails,
// or it gives other than the `written` bytes): it is removed, and `why` says what failed, for
// the line ImageLoader::fetchWhenHeld logs once it knows whether the picture is fetched again.
std::optional<DecodedImage> decodeBody(Body& body, const std::string& url, const DecodeTarget& target, bool keep,
                                       std::string& why) {
  DecodedImage decoded;
  std::size_t size = 0;
  if (body.inMemory) {
    size = body.bytes.size();
    decoded = decodeImageFor(body.bytes, target, url);
  } else if (!body.path.empty()) {
    std::optional<std::string> bytes;
    const int fd = ::open(body.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    int error = errno;
    if (fd >= 0) {
      bytes = readBackBodyFile(fd);
      error = errno;
      ::close(fd);
    }
    // Fewer bytes (or more) than were written: the file is not the body, and is not trusted.
    if (!bytes || bytes->size() != body.written) {
      why = "cannot read back the body file beside " + body.file.string() + " (" +
            (bytes ? std::to_string(bytes->size()) + " bytes of " + std::to_string(body.written)
                   : std::string(std::strerror(error))) +
            ")";
      body.done();
      return std::nullopt;
    }
    size = bytes->size();
    decoded = decodeImageFor(*bytes, target, url);
  }
  if (!decoded.image) base::log("image loader: undecodable picture (%zu bytes)", size);
  if (decoded.image && keep) body.keep();
  body.done();
  return decoded;
}

// What a view needs: its bounds in pixels and its content mode; with no size, the screen's
// pixels with the picture fitted in them.
DecodeTarget targetOf(const ui::ImageView& view) {
  const double scale = ui::Screen::scale();
  const ui::Rect bounds = view.bounds();
  if (bounds.width() > 0 || bounds.height() > 0) {
    return {{bounds.width() * scale, bounds.height() * scale}, view.contentMode()};
  }
  const ui::Rect screen = ui::Screen::mainBounds();
  return {{screen.width() * scale, screen.height() * scale}, ui::ContentMode::ScaleAspectFit};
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
  Waiter waiter{view, generation, std::move(completion), shown.value_or(targetOf(*view)), nullptr};

  if (url.empty()) {
    finishLater(std::move(waiter), nullptr);
    return;
  }
  if (shown) {
    if (showKept(url, waiter, *view, true)) return;
    wait(url, std::move(waiter));
    return;
  }
  // A kept picture is shown at once, but is the answer only if it covers the view as laid
  // out on the next turn: a reused cell may be laid out larger after this call.
  if (auto kept = ImageCache::shared().memoryImage(url)) {
    view->setImage(kept);
    waiter.shownMeanwhile = std::move(kept);
  }
  // The view's size is read on the next turn: the caller may lay it out after this call.
  ++starting_;
  base::MainQueue::shared().post([url, waiter = std::move(waiter), epoch = currentEpoch.load()]() mutable {
    if (epoch != currentEpoch) return;
    auto& loader = ImageLoader::shared();
    --loader.starting_;
    loader.begin(url, std::move(waiter));
  });
}

bool ImageLoader::showKept(const std::string& url, Waiter& waiter, ui::ImageView& view, bool later) {
  auto cached = ImageCache::shared().memoryEntry(url);
  if (!cached.image) return false;
  view.setImage(cached.image);
  if (!covers(cached, waiter.target)) {
    // Smaller than this view needs: shown until the picture is decoded again at its size.
    waiter.shownMeanwhile = cached.image;
    return false;
  }
  if (later) {
    finishLater(std::move(waiter), cached.image);
  } else {
    finish(waiter, cached.image);
  }
  return true;
}

void ImageLoader::begin(const std::string& url, Waiter waiter) {
  auto view = waiter.view.lock();
  if (!view || !isCurrent(waiter)) return;
  waiter.target = targetOf(*view);
  if (showKept(url, waiter, *view, false)) return;
  wait(url, std::move(waiter));
}

void ImageLoader::wait(const std::string& url, Waiter waiter) {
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

void ImageLoader::setBodyFileCalls(BodyFileCalls calls) {
  std::lock_guard lock(bodyFile().mutex);
  bodyFile().calls = std::move(calls);
}

void ImageLoader::reset() {
  setBodyFileCalls({});
  views_.clear();
  pending_.clear();
  starting_ = 0;
  ++currentEpoch;
}

void ImageLoader::pruneDiskCache() {
  const auto dir = ImageCache::diskDirectory();
  auto prune = std::make_shared<ImageCache::DiskPrune>(dir);
  // Leftovers first, so that the prune counts none of them.
  worker_->postInBackground([dir, prune, swept = false]() mutable {
    if (!swept) {
      ImageCache::removeLeftovers(dir);
      swept = true;
      return false;
    }
    return prune->step(kPruneStep);
  });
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
                        unsigned long long epoch, const DecodeTarget& target, bool held, bool inMemory) {
  net::HttpRequest request;
  request.url = url;
  request.timeout = kTimeout;
  request.maxBodyBytes = ImageCache::kMaxFileBytes;  // the disk cache reads no larger file
  // Pictures come compressed already; the limit and the decoder's byte rule count what came
  // over the wire, so a body sent in a content coding is not undone, and fails to decode.
  request.acceptsContentCoding = false;
  auto body = std::make_shared<Body>(file);
  body->held = body->logged = held;
  body->inMemory = inMemory;
  // A load from before a reset (another app home, maybe) writes nothing more: it ends.
  request.bodySink = [body, epoch](std::string_view piece) { return epoch == currentEpoch && body->write(piece); };
  net::HttpSession::shared().dataTask(std::move(request), [worker, url, file, epoch, target, body](net::HttpResult result) {
    // Closed at once: a picture waiting for the worker holds no descriptor.
    const bool whole = body->close();
    auto decoder = worker.lock();
    if (!decoder || epoch != currentEpoch) {  // the process is ending, or a reset came
      body->done();
      return;
    }
    if (body->waits) {
      // Neither the disk nor memory had room: fetched again once a body in memory is done.
      body->done();
      fetchWhenHeld(worker, url, file, epoch, target, false);
      return;
    }
    if (!result.response || result.error || result.response->status != 200 || !whole) {
      logFailure(result);
      body->done();
      base::MainQueue::shared().post([url, epoch] { ImageLoader::shared().loaded(url, epoch, {}); });
      return;
    }
    if (body->closeError) {
      // Every write took, yet the close failed (a quota some file systems report only then):
      // what the file holds is not trusted, so it goes and the body comes again into memory.
      std::string why = "cannot close the body file beside " + file.string() + " (" +
                        std::strerror(*body->closeError) + ")";
      body->done();
      fetchWhenHeld(worker, url, file, epoch, target, true, std::move(why));
      return;
    }
    decoder->post([worker, url, file, epoch, target, body] {
      std::string why;
      auto decoded = decodeBody(*body, url, target, epoch == currentEpoch, why);
      if (!decoded) {
        fetchWhenHeld(worker, url, file, epoch, target, true, std::move(why));
        return;
      }
      base::MainQueue::shared().post(
          [url, epoch, image = std::move(*decoded)] { ImageLoader::shared().loaded(url, epoch, image); });
    });
  });
}

void ImageLoader::fetchWhenHeld(std::weak_ptr<Worker> worker, const std::string& url, const std::filesystem::path& file,
                                unsigned long long epoch, const DecodeTarget& target, bool inMemory, std::string why) {
  // The line for `why` is written where it is known whether the picture is fetched again: only
  // then does it say so.
  const auto notFetched = [](const std::string& reason) {
    if (!reason.empty()) base::log("image loader: %s; not cached", reason.c_str());
  };
  if (epoch != currentEpoch) {  // a reset came: a place is not waited for
    notFetched(why);
    return;
  }
  heldBodies().wait([worker, url, file, epoch, target, inMemory, why = std::move(why), notFetched] {
    auto again = worker.lock();
    if (!again) return;  // the process is ending: nothing fetched, nor logged
    again->post([worker, url, file, epoch, target, inMemory, why, notFetched] {
      if (epoch != currentEpoch) {
        heldBodies().giveBack();
        notFetched(why);
        return;
      }
      if (!why.empty()) base::log("image loader: %s; fetched again, not cached", why.c_str());
      fetch(worker, url, file, epoch, target, true, inMemory);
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
