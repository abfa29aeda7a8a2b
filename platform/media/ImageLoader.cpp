#include "platform/media/ImageLoader.h"

#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/media/ImageCache.h"
#include "platform/media/ImageCodec.h"
#include "platform/net/HttpSession.h"

namespace media {

void setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url, ui::ImagePtr placeholder,
                     ImageCompletion completion) {
  ImageLoader::shared().setImage(view, url, std::move(placeholder), std::move(completion));
}

ImageLoader& ImageLoader::shared() {
  static ImageLoader loader;
  return loader;
}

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
  auto& cache = ImageCache::shared();
  auto image = cache.memoryImage(url);
  if (!image) image = cache.diskImage(url);
  if (image) {
    view->setImage(image);
    finishLater(std::move(waiter), image);
    return;
  }

  auto& waiting = pending_[url];
  waiting.push_back(std::move(waiter));
  if (waiting.size() > 1) return;  // its GET is under way

  net::HttpRequest request;
  request.url = url;
  request.timeout = kTimeout;
  net::HttpSession::shared().send(std::move(request), [url, epoch = epoch_](net::HttpResult result) {
    ImageLoader::shared().answered(url, epoch, result);
  });
}

std::string ImageLoader::imageURL(const std::shared_ptr<ui::ImageView>& view) const {
  auto it = view ? views_.find(view) : views_.end();
  return it == views_.end() ? std::string() : it->second.url;
}

void ImageLoader::reset() {
  views_.clear();
  pending_.clear();
  ++epoch_;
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
  base::MainQueue::shared().post([waiter = std::move(waiter), image = std::move(image), epoch = epoch_] {
    auto& loader = ImageLoader::shared();
    if (epoch == loader.epoch_) loader.finish(waiter, image);
  });
}

void ImageLoader::answered(const std::string& url, unsigned long long epoch, const net::HttpResult& result) {
  if (epoch != epoch_) return;  // asked before a reset: a new app home may be in place
  std::shared_ptr<Bitmap> image;
  if (result.response && !result.error && result.response->status == 200) {
    image = decodeImage(result.response->body, url);
    if (image) {
      ImageCache::shared().store(url, image, result.response->body);
    } else {
      base::log("image loader: undecodable picture (%zu bytes)", result.response->body.size());
    }
  } else if (result.error) {
    base::log("image loader: %s", result.error->description.c_str());
  } else if (result.response) {
    base::log("image loader: status %d", result.response->status);
  }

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
