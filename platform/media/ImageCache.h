#pragma once
// ImageCache: the image loader's two caches. Memory holds decoded pictures by URL (the
// least recently used go first past a cost limit); disk holds each picture's bytes as they
// came, one file per URL in Caches/images/ of the app home, named by the SHA-256 of the URL
// so no URL ever becomes a path. Thread-safe.
//
//   auto& cache = media::ImageCache::shared();
//   label->setText(std::to_string(cache.diskSize() / 1024) + "K");
//   cache.clearDisk();
//   cache.clearMemory();

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/media/Bitmap.h"

namespace media {

class ImageCache {
 public:
  // Decoded pixels kept in memory before the oldest pictures are dropped.
  static constexpr std::size_t kMemoryCostLimit = 64u << 20;

  static ImageCache& shared();

  // The disk cache's folder under the current app home (made when missing).
  static std::filesystem::path diskDirectory();
  // The file that holds (or would hold) the URL's bytes.
  static std::filesystem::path diskPath(const std::string& url);

  std::shared_ptr<Bitmap> memoryImage(const std::string& url);
  // The URL's file decoded, or nullptr; a hit is kept in memory too, and a file that no
  // longer decodes is removed.
  std::shared_ptr<Bitmap> diskImage(const std::string& url);
  // Keeps the picture in memory and its bytes on disk (written whole or not at all).
  void store(const std::string& url, const std::shared_ptr<Bitmap>& image, std::string_view bytes);

  // Bytes of the files in the disk cache.
  std::int64_t diskSize() const;
  void clearDisk();
  void clearMemory();

 private:
  void remember(const std::string& url, const std::shared_ptr<Bitmap>& image);

  struct Entry {
    std::shared_ptr<Bitmap> image;
    std::size_t cost;
    std::list<std::string>::iterator order;
  };
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> memory_;
  std::list<std::string> order_;  // most recently used first
  std::size_t cost_ = 0;
};

}  // namespace media
