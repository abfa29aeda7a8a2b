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
//   media::setImageWithURL(avatarView, url, ui::Image::named("head_moren"));
//   media::setImageWithURL(photoView, url, nullptr, [](std::shared_ptr<media::Bitmap> image) {
//     if (image) layOut(image->width(), image->height());   // nullptr: nothing loaded
//   });

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/Bitmap.h"
#include "platform/ui/ImageView.h"

namespace net {
struct HttpResult;
}

namespace media {

// Runs on the main queue, never within the call that started the load, with the loaded
// picture or nullptr (failure, undecodable body, empty URL). It is not called for a load
// that a later URL on the same view overtook, nor once the view is gone.
using ImageCompletion = std::function<void(std::shared_ptr<Bitmap> image)>;

void setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url, ui::ImagePtr placeholder,
                     ImageCompletion completion = nullptr);

class ImageLoader {
 public:
  // Seconds a picture's GET may take.
  static constexpr double kTimeout = 15;

  static ImageLoader& shared();

  void setImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url, ui::ImagePtr placeholder,
                ImageCompletion completion);
  // The URL last set on the view ("" when none).
  std::string imageURL(const std::shared_ptr<ui::ImageView>& view) const;
  // Forgets every view and waiting load (tests, between cases); answers still under way
  // then change nothing.
  void reset();
  // Prunes the disk cache on the loader's worker (ImageCache::DiskPrune), a few files at a
  // time between the pictures asked for, which go first; the app calls it at start-up.
  void pruneDiskCache();
  // Loads not yet delivered to their views (fetching, decoding or waiting for the main queue).
  std::size_t loadsUnderWay() const { return pending_.size(); }

  ImageLoader(const ImageLoader&) = delete;
  ImageLoader& operator=(const ImageLoader&) = delete;

 private:
  ImageLoader();
  ~ImageLoader();

  struct Waiter {
    std::weak_ptr<ui::ImageView> view;
    unsigned long long generation;
    ImageCompletion completion;
  };
  struct Current {
    std::string url;
    unsigned long long generation;
  };

  bool isCurrent(const Waiter& waiter) const;
  void finish(const Waiter& waiter, const std::shared_ptr<Bitmap>& image);
  void finishLater(Waiter waiter, std::shared_ptr<Bitmap> image);
  struct Worker;
  // Off the main queue: the GET, then the answer decoded and cached on the loader's worker,
  // so no picture holds up the session's other transfers.
  static void fetch(std::weak_ptr<Worker> worker, const std::string& url, const std::filesystem::path& file,
                    unsigned long long epoch);
  static std::shared_ptr<Bitmap> decodeAnswer(const std::string& url, const net::HttpResult& result);
  // Main queue: the load's picture (nullptr: none) for the views waiting for it.
  void loaded(const std::string& url, unsigned long long epoch, const std::shared_ptr<Bitmap>& image);

  // Decodes downloads, reads and decodes disk-cache files, prunes the cache when no picture
  // waits. Shared so that an HTTP answer arriving while the process ends finds it gone
  // rather than destroyed.
  std::shared_ptr<Worker> worker_;
  std::map<std::weak_ptr<ui::ImageView>, Current, std::owner_less<>> views_;
  std::map<std::string, std::vector<Waiter>> pending_;  // one load a URL, however many views wait
  unsigned long long generation_ = 0;
};

}  // namespace media
