#include "platform/media/ImageCache.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "platform/base/AppHome.h"
#include "platform/base/Digest.h"
#include "platform/base/Log.h"
#include "platform/media/ImageCodec.h"

namespace media {

namespace {

std::string sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
  return base::lowerHex({digest, size});
}

std::size_t costOf(const Bitmap& image) { return image.pixels().size() + sizeof(Bitmap); }

}  // namespace

ImageCache& ImageCache::shared() {
  static ImageCache cache;
  return cache;
}

std::filesystem::path ImageCache::diskDirectory() {
  auto dir = base::AppHome::caches() / "images";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::filesystem::path ImageCache::diskPath(const std::string& url) { return diskDirectory() / sha256Hex(url); }

std::shared_ptr<Bitmap> ImageCache::memoryImage(const std::string& url) {
  std::lock_guard lock(mutex_);
  auto it = memory_.find(url);
  if (it == memory_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second.order);
  return it->second.image;
}

std::shared_ptr<Bitmap> ImageCache::diskImage(const std::string& url) {
  const auto path = diskPath(url);
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  auto image = decodeImage(bytes, url);
  if (!image) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return nullptr;
  }
  remember(url, image);
  return image;
}

void ImageCache::store(const std::string& url, const std::shared_ptr<Bitmap>& image, std::string_view bytes) {
  if (!image) return;
  remember(url, image);
  static std::atomic<unsigned> counter{0};
  const auto path = diskPath(url);
  auto temp = path;
  temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      out.close();
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      base::log("image cache: cannot write %s", temp.c_str());
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    base::log("image cache: cannot store %s", path.c_str());
  }
}

void ImageCache::remember(const std::string& url, const std::shared_ptr<Bitmap>& image) {
  std::lock_guard lock(mutex_);
  if (auto it = memory_.find(url); it != memory_.end()) {
    cost_ -= it->second.cost;
    order_.erase(it->second.order);
    memory_.erase(it);
  }
  const std::size_t cost = costOf(*image);
  if (cost > kMemoryCostLimit) return;  // one picture may not push out all others
  order_.push_front(url);
  memory_.emplace(url, Entry{image, cost, order_.begin()});
  cost_ += cost;
  while (cost_ > kMemoryCostLimit && !order_.empty()) {
    auto oldest = memory_.find(order_.back());
    cost_ -= oldest->second.cost;
    memory_.erase(oldest);
    order_.pop_back();
  }
}

std::int64_t ImageCache::diskSize() const {
  std::int64_t total = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(diskDirectory(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    const auto size = it->file_size(fileError);
    if (!fileError) total += static_cast<std::int64_t>(size);
  }
  return total;
}

void ImageCache::clearDisk() {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(diskDirectory(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code removeError;
    std::filesystem::remove_all(it->path(), removeError);
  }
}

void ImageCache::clearMemory() {
  std::lock_guard lock(mutex_);
  memory_.clear();
  order_.clear();
  cost_ = 0;
}

}  // namespace media
