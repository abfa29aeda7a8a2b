#pragma once
// The image loader: an image view's image from a URL. The view shows the placeholder (or
// nothing) at once; the picture then comes from the memory cache at once, else from the disk
// cache, else from a GET through the HTTP session (asking for no content coding, and taking
// the body as sent), whose PNG or JPEG body is decoded and cached. Files and answers are read
// and decoded off the main queue (the loader's worker, the HTTP worker), so no picture holds
// up a frame. A failed or undecodable answer leaves the
// placeholder and caches nothing. The view is held weakly, and the URL set last on a view
// wins over loads still under way. Main thread only.
//
// A picture is decoded for the size it is shown at: the view's bounds in pixels (times
// ui::Screen::scale()) and its content mode as they are on the main queue's next turn, so a
// view laid out just after its URL is set (a cell filled, then laid out) is decoded for its
// frame; or the size the caller gives (media::DecodeTarget says how). A view with no size
// even then is decoded for the screen's pixels, fitted: only a caller that asks for more
// gets more. The memory cache keeps what was decoded with its scale, and a view is shown it
// at once; it is the answer when it covers the view's size as read on the next turn (or the
// size the caller gives), so a reused cell laid out larger after its URL is set is not left
// with the smaller copy. A view that needs more shows it meanwhile, and then the picture
// decoded again from the disk cache at its own size (once for all the views then waiting, at
// the size the largest of them needs).
//
// A download's body goes straight into a temporary file beside its disk-cache file (its
// descriptor open only while the body comes in); the worker then reads that file, one at a
// time, decodes it and puts it in place only when it decodes. However many pictures are
// asked at once, the bodies held in memory are the one being decoded. When the disk takes no
// body (full, a quota, a write error), at its first byte or midway, the picture is still
// shown: its body is held in memory, decoded and not cached, and the log says why. At most
// kHeldBodies such bodies are held at once; a picture past them is fetched again in turn.
// A body file that took every byte but then fails to close (a quota reported at close) or to
// be read back whole (the read fails, or gives fewer bytes than were written, or more) is not
// trusted: it is removed and the picture fetched again into memory, the same way, the log
// saying why, once, and that it is fetched again. After a reset() (or while the process
// ends) it is not fetched again, and no line says it is: one written then says only that the
// picture is not cached. A close that fails once the body is held in memory (the disk refused
// it at its first byte or midway) loses nothing: the picture is not fetched again, and the
// log says nothing of it.
//
//   media::setImageWithURL(avatarView, url, ui::Image::named("head_moren"));
//   media::setImageWithURL(photoView, url, nullptr, [](std::shared_ptr<media::Bitmap> image) {
//     if (image) layOut(image->width(), image->height());   // nullptr: nothing loaded
//   });
//   media::setImageWithURL(zoomable, url, nullptr, done, media::DecodeTarget{{1500, 0}});

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/Bitmap.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/ImageView.h"

namespace net {
struct HttpResult;
}

namespace media {

// Runs on the main queue, never within the call that started the load, with the loaded
// picture or nullptr (failure, undecodable body, empty URL); once, with the picture at the
// view's size. It is not called for a load that a later URL on the same view overtook, nor
// once the view is gone.
using ImageCompletion = std::function<void(std::shared_ptr<Bitmap> image)>;

// `shown`: the pixels the picture is shown at, where the view's bounds do not say it (a
// viewer that zooms); by default the view's bounds and content mode.
void setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url, ui::ImagePtr placeholder,
                     ImageCompletion completion = nullptr, std::optional<DecodeTarget> shown = std::nullopt);

class ImageLoader {
 public:
  // Seconds a picture's GET may take.
  static constexpr double kTimeout = 15;
  // Bodies held in memory at once when the disk takes none, each of up to
  // ImageCache::kMaxFileBytes.
  static constexpr int kHeldBodies = 2;

  static ImageLoader& shared();

  void setImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url, ui::ImagePtr placeholder,
                ImageCompletion completion, std::optional<DecodeTarget> shown = std::nullopt);
  // The URL last set on the view ("" when none).
  std::string imageURL(const std::shared_ptr<ui::ImageView>& view) const;
  // Forgets every view and waiting load and puts back the system's body-file calls (tests,
  // between cases); answers still under way then change nothing.
  void reset();
  // The calls made on a body's file once its body is in: its close, and its read back whole
  // (as ImageCache::readBytes). Each fails as the system's do, -1 or nullopt with errno set; a
  // read back that gives other than the bytes written fails too.
  // The system's by default (an empty member); tests make them fail. Any thread.
  struct BodyFileCalls {
    std::function<int(int fd)> close;
    std::function<std::optional<std::string>(int fd)> readBack;
  };
  static void setBodyFileCalls(BodyFileCalls calls);
  // On the loader's worker: removes the body files an app that was killed left
  // (ImageCache::removeLeftovers), then prunes the disk cache (ImageCache::DiskPrune), a few
  // files at a time between the pictures asked for, which go first; the app calls it at
  // start-up.
  void pruneDiskCache();
  // Loads not yet delivered to their views (starting, fetching, decoding or waiting for the
  // main queue).
  std::size_t loadsUnderWay() const { return pending_.size() + starting_; }

  ImageLoader(const ImageLoader&) = delete;
  ImageLoader& operator=(const ImageLoader&) = delete;

 private:
  ImageLoader();
  ~ImageLoader();

  struct Waiter {
    std::weak_ptr<ui::ImageView> view;
    unsigned long long generation;
    ImageCompletion completion;
    DecodeTarget target;
    std::shared_ptr<Bitmap> shownMeanwhile;  // the picture at a smaller scale, shown until its own comes
  };
  struct Current {
    std::string url;
    unsigned long long generation;
  };

  bool isCurrent(const Waiter& waiter) const;
  // Shows the picture the memory cache keeps for the URL; true when it covers the waiter's
  // target, which is then answered (later: on a turn to come).
  bool showKept(const std::string& url, Waiter& waiter, ui::ImageView& view, bool later);
  // The next turn after the URL was set: the view's size read, then served from memory (the
  // kept picture shown at set time final only now) or waiting.
  void begin(const std::string& url, Waiter waiter);
  // Joins the URL's load, starting it when none is under way.
  void wait(const std::string& url, Waiter waiter);
  void finish(const Waiter& waiter, const std::shared_ptr<Bitmap>& image);
  void finishLater(Waiter waiter, std::shared_ptr<Bitmap> image);
  struct Worker;
  // The load of a URL's picture for `target`: from the disk cache when its file is there,
  // else the GET.
  void startLoad(const std::string& url, const DecodeTarget& target);
  // Off the main queue: the GET, its body written to a file as it comes, then decoded and put
  // in the disk cache on the loader's worker, so no picture holds up the session's other
  // transfers. `held`: it holds a place for a body in memory already (it waited for one);
  // `inMemory`: its body goes to memory from the first byte, no file made.
  static void fetch(std::weak_ptr<Worker> worker, const std::string& url, const std::filesystem::path& file,
                    unsigned long long epoch, const DecodeTarget& target, bool held = false, bool inMemory = false);
  // fetch() again once it holds a place for a body in memory: now when one is free, else when
  // one is given back; not once a reset came (nor while the process ends). `why`: what failed
  // of the body file it had, empty when nothing did; the log then says it, with "fetched
  // again, not cached" when it is fetched again and "not cached" after a reset (nothing while
  // the process ends).
  static void fetchWhenHeld(std::weak_ptr<Worker> worker, const std::string& url, const std::filesystem::path& file,
                            unsigned long long epoch, const DecodeTarget& target, bool inMemory,
                            std::string why = {});
  static void logFailure(const net::HttpResult& result);
  // Main queue: the load's picture (no image: none) for the views waiting for it.
  void loaded(const std::string& url, unsigned long long epoch, const DecodedImage& decoded);

  // Decodes downloads, reads and decodes disk-cache files, prunes the cache when no picture
  // waits. Shared so that an HTTP answer arriving while the process ends finds it gone
  // rather than destroyed.
  std::shared_ptr<Worker> worker_;
  std::map<std::weak_ptr<ui::ImageView>, Current, std::owner_less<>> views_;
  std::map<std::string, std::vector<Waiter>> pending_;  // one load a URL, however many views wait
  unsigned long long generation_ = 0;
  std::size_t starting_ = 0;  // views whose load begins on the next turn
};

}  // namespace media
