#include "platform/media/ImageCache.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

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

void ImageCache::store(const std::string& url, const std::shared_ptr<Bitmap>& image, std::string_view bytes) {
  if (!image) return;
  storeInMemory(url, image);
  writeFile(diskPath(url), bytes);
}

std::shared_ptr<Bitmap> ImageCache::readFile(const std::filesystem::path& path, std::string name) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  auto image = decodeImage(bytes, std::move(name));
  std::error_code ec;
  if (!image) {
    std::filesystem::remove(path, ec);
    return nullptr;
  }
  // Access times are often not kept (noatime), so the file's own time marks its last use.
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ec);
  return image;
}

void ImageCache::writeFile(const std::filesystem::path& path, std::string_view bytes) {
  // A name of its own beside the file, made with O_EXCL: a link planted in the folder is
  // never followed, and two writers of one URL never share a temporary file.
  std::string temp = path.string() + ".tmpXXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    base::log("image cache: cannot write beside %s: %s", path.c_str(), std::strerror(errno));
    return;
  }
  bool written = true;
  for (std::size_t done = 0; written && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) written = false;
  if (!written) {
    ::unlink(temp.c_str());
    base::log("image cache: cannot write %s", temp.c_str());
    return;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    base::log("image cache: cannot store %s", path.c_str());
  }
}

int ImageCache::pruneDisk(const std::filesystem::path& directory, std::chrono::seconds maxAge,
                          std::int64_t maxBytes) {
  struct File {
    std::filesystem::path path;
    std::filesystem::file_time_type used;
    std::int64_t size;
  };
  std::vector<File> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    const auto size = it->file_size(fileError);
    if (fileError) continue;
    const auto used = it->last_write_time(fileError);
    if (fileError) continue;
    files.push_back({it->path(), used, static_cast<std::int64_t>(size)});
  }
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.used > b.used; });

  const auto oldest = std::filesystem::file_time_type::clock::now() - maxAge;
  std::int64_t kept = 0, freed = 0;
  int removed = 0;
  bool full = false;  // from the first file past the limit on, every older one goes too
  for (const auto& file : files) {  // most recently used first
    full = full || kept + file.size > maxBytes;
    if (file.used >= oldest && !full) {
      kept += file.size;
      continue;
    }
    std::error_code removeError;
    if (std::filesystem::remove(file.path, removeError)) {
      ++removed;
      freed += file.size;
    } else {
      kept += file.size;
    }
  }
  if (removed > 0) base::log("image cache: pruned %d files (%lld bytes)", removed, static_cast<long long>(freed));
  return removed;
}

void ImageCache::storeInMemory(const std::string& url, const std::shared_ptr<Bitmap>& image) {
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
