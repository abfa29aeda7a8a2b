#pragma once
// ImageCache: the image loader's two caches. Memory holds decoded pictures by URL, each with
// the scale it was decoded at (the least recently used go first past a cost limit); disk holds each picture's bytes as they
// came, one file per URL in Caches/images/ of the app home, named by the SHA-256 of the URL
// so no URL ever becomes a path. A file's time is when it was last used; pruning drops the
// files unused for a week and the least recently used past a size limit. Bytes on their way
// to a file are written to `<name>.tmpXXXXXX` beside it first; while they are written, no
// prune, clearDisk or removeLeftovers removes that file. Thread-safe.
//
//   auto& cache = media::ImageCache::shared();
//   label->setText(std::to_string(cache.diskSize() / 1024) + "K");
//   cache.clearDisk();
//   cache.clearMemory();
//   media::ImageCache::pruneDisk(media::ImageCache::diskDirectory());   // a worker thread
//   media::ImageCache::DiskPrune prune(dir);  // the same in steps: while (!prune.step(64)) ...

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/media/Bitmap.h"
#include "platform/media/ImageCodec.h"

namespace media {

class ImageCache {
 public:
  // Decoded pixels kept in memory before the oldest pictures are dropped.
  static constexpr std::size_t kMemoryCostLimit = 64u << 20;
  // Files unused for longer are pruned, and then the least recently used past the size limit.
  static constexpr std::chrono::hours kDiskMaxAge{24 * 7};
  static constexpr std::int64_t kDiskSizeLimit = 100 << 20;
  // The most a picture's download may bring, and so the largest file the disk cache reads: a
  // phone's full-resolution photo as it was uploaded (50 MP: about 22 MB; 108 MP: about
  // 41 MB). The download goes straight to its file; the file is read once, to be decoded.
  static constexpr std::size_t kMaxFileBytes = 64u << 20;

  static ImageCache& shared();

  // The disk cache's folder under the current app home (made when missing).
  static std::filesystem::path diskDirectory();
  // The file that holds (or would hold) the URL's bytes.
  static std::filesystem::path diskPath(const std::string& url);

  std::shared_ptr<Bitmap> memoryImage(const std::string& url);
  // The picture with what it was decoded for (image nullptr when none is kept).
  DecodedImage memoryEntry(const std::string& url);
  // Kept as decoded whole.
  void storeInMemory(const std::string& url, const std::shared_ptr<Bitmap>& image);
  // Kept unless the picture is kept already at a larger scale; one past the cost limit is not
  // kept, and leaves what was kept as it was.
  void storeInMemory(const std::string& url, const DecodedImage& decoded);
  // Keeps the picture in memory and its bytes on disk.
  void store(const std::string& url, const std::shared_ptr<Bitmap>& image, std::string_view bytes);

  // The file at `path` decoded, its time set to now as it is used; nullptr when it is
  // missing. What is there and is not a plain file of one link and kMaxFileBytes at most (a
  // link, a pipe, a hard link, a huge file), or does not decode, is removed unread (a folder
  // only when empty), so that the picture is fetched again. Never waits on a pipe. Any thread.
  static std::shared_ptr<Bitmap> readFile(const std::filesystem::path& path, std::string name);
  // The same, decoded at the scale `target` needs.
  static DecodedImage readFile(const std::filesystem::path& path, std::string name, const DecodeTarget& target);
  // A file's bytes, read whole in one piece of its size; nullopt past kMaxFileBytes or on an error.
  static std::optional<std::string> readBytes(int fd);
  // Writes the bytes whole or not at all. Any thread.
  static void writeFile(const std::filesystem::path& path, std::string_view bytes);
  // A file for bytes on their way to `path`, made beside it as `<name>.tmpXXXXXX` with O_EXCL
  // and 0600 (mkostemp), and held from every removal until released: its descriptor, or -1
  // with errno set. Release it once it is renamed into place or removed.
  static int makeTemporaryFile(const std::filesystem::path& path, std::string& temporary);
  static void releaseTemporaryFile(const std::string& temporary);
  // Removes the `.tmpXXXXXX` files of `directory` that no writer holds: what an app that was
  // killed left (one app uses a home at a time). Returns the files removed.
  static int removeLeftovers(const std::filesystem::path& directory);
  // Removes the files of `directory` unused for longer than `maxAge`, then the least recently
  // used until the rest hold `maxBytes` at most. Any thread; returns the files removed.
  static int pruneDisk(const std::filesystem::path& directory, std::chrono::seconds maxAge = kDiskMaxAge,
                       std::int64_t maxBytes = kDiskSizeLimit);

  // pruneDisk a few files at a time, so that the thread running it can do other work between
  // the steps. A file used (its time changed) after the prune looked at it is kept.
  //
  //   media::ImageCache::DiskPrune prune(directory);
  //   while (!prune.step(64)) servePictures();
  class DiskPrune {
   public:
    explicit DiskPrune(std::filesystem::path directory, std::chrono::seconds maxAge = kDiskMaxAge,
                       std::int64_t maxBytes = kDiskSizeLimit);
    // Looks at, or decides on, up to `files` more files; true once the prune is over.
    bool step(std::size_t files);
    int removed() const { return removed_; }

   private:
    struct File {
      std::filesystem::path path;
      std::filesystem::file_time_type used;
      std::int64_t size;
    };
    std::filesystem::path directory_;
    std::chrono::seconds maxAge_;
    std::int64_t maxBytes_;
    std::filesystem::directory_iterator listing_;
    bool started_ = false, listed_ = false, over_ = false;
    std::vector<File> files_;  // most recently used first, once listed
    std::size_t next_ = 0;
    std::filesystem::file_time_type oldest_;
    std::int64_t kept_ = 0, freed_ = 0;
    bool full_ = false;  // from the first file past the limit on, every older one goes too
    int removed_ = 0;
  };

  // Bytes of the files in the disk cache.
  std::int64_t diskSize() const;
  // Removes every file of the disk cache but those being written.
  void clearDisk();
  void clearMemory();

 private:
  struct Entry {
    DecodedImage decoded;
    std::size_t cost;
    std::list<std::string>::iterator order;
  };
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> memory_;
  std::list<std::string> order_;  // most recently used first
  std::size_t cost_ = 0;
};

}  // namespace media
