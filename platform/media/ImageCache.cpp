#include "platform/media/ImageCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "platform/base/AppHome.h"
#include "platform/base/Digest.h"
#include "platform/base/FileIo.h"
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

// The temporary files being written (their names), and the lock under which they are made and
// removed, so that a removal never comes between a file's making and its taking. Never
// destroyed: a download may still be written while the process ends.
struct Writing {
  std::mutex mutex;
  std::set<std::string> names;
};
Writing& writing() {
  static auto* files = new Writing;
  return *files;
}

// `<name>.tmpXXXXXX`, as mkostemp names a temporary file.
bool isTemporaryName(const std::string& name) {
  constexpr std::string_view tmp = ".tmp";
  if (name.size() <= tmp.size() + 6) return false;
  const auto at = name.size() - tmp.size() - 6;
  return name.compare(at, tmp.size(), tmp) == 0 &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at + tmp.size()), name.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Removes the entry (a folder with what it holds) unless it is a temporary file being written.
bool removeUnlessWritten(const std::filesystem::path& path, std::error_code& ec) {
  std::lock_guard lock(writing().mutex);
  if (writing().names.count(path.filename().string()) != 0) return false;
  return std::filesystem::remove_all(path, ec) > 0;
}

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

std::shared_ptr<Bitmap> ImageCache::memoryImage(const std::string& url) { return memoryEntry(url).image; }

DecodedImage ImageCache::memoryEntry(const std::string& url) {
  std::lock_guard lock(mutex_);
  auto it = memory_.find(url);
  if (it == memory_.end()) return {};
  order_.splice(order_.begin(), order_, it->second.order);
  return it->second.decoded;
}

void ImageCache::store(const std::string& url, const std::shared_ptr<Bitmap>& image, std::string_view bytes) {
  if (!image) return;
  storeInMemory(url, image);
  writeFile(diskPath(url), bytes);
}

std::shared_ptr<Bitmap> ImageCache::readFile(const std::filesystem::path& path, std::string name) {
  return readFile(path, std::move(name), DecodeTarget{}).image;
}

std::optional<std::string> ImageCache::readBytes(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) return std::nullopt;
  // One piece of the file's size (and a byte to tell it grew), so its bytes are held once.
  std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
  std::size_t have = 0;
  while (have < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    have += static_cast<std::size_t>(n);
  }
  if (have > kMaxFileBytes) return std::nullopt;
  bytes.resize(have);
  return bytes;
}

DecodedImage ImageCache::readFile(const std::filesystem::path& path, std::string name, const DecodeTarget& target) {
  // As the settings store opens its file: no link followed, no wait on a pipe at the name.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return {};  // nothing there
    // Out of descriptors or memory for now: the entry may be sound, and the download replaces it.
    if (error == EMFILE || error == ENFILE || error == ENOMEM || error == EINTR) return {};
    base::log("image cache: removed %s, which cannot be read (%s)", path.c_str(), std::strerror(error));
    if (::unlink(path.c_str()) != 0 && errno == EISDIR) ::rmdir(path.c_str());
    return {};
  }
  struct stat st {};
  const char* refused = nullptr;
  if (::fstat(fd, &st) != 0) {
    refused = "it cannot be examined";
  } else if (S_ISDIR(st.st_mode)) {
    refused = "a folder";
  } else if (!S_ISREG(st.st_mode)) {
    refused = "not a plain file";
  } else if (st.st_nlink != 1) {
    refused = "a file of more than one link";
  } else if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
    refused = "larger than a download can be";
  }
  std::optional<std::string> bytes;
  if (!refused && !(bytes = readBytes(fd))) refused = "it cannot be read whole";
  DecodedImage decoded;
  if (bytes) decoded = decodeImageFor(*bytes, target, std::move(name));
  bytes.reset();
  const auto& image = decoded.image;
  // Access times are often not kept (noatime), so the file's own time marks its last use.
  if (image) ::futimens(fd, nullptr);
  ::close(fd);
  if (refused) {
    base::log("image cache: removed %s, %s", path.c_str(), refused);
    if (S_ISDIR(st.st_mode)) {
      ::rmdir(path.c_str());  // only when empty: nothing in it is ours to judge
    } else {
      ::unlink(path.c_str());
    }
  } else if (!image) {
    ::unlink(path.c_str());
  }
  return decoded;
}

void ImageCache::writeFile(const std::filesystem::path& path, std::string_view bytes) {
  // A name of its own beside the file, made with O_EXCL: a link planted in the folder is
  // never followed, and two writers of one URL never share a temporary file.
  std::string temp;
  const int fd = makeTemporaryFile(path, temp);
  if (fd < 0) {
    base::log("image cache: cannot write beside %s: %s", path.c_str(), std::strerror(errno));
    return;
  }
  bool written = base::writeAll(fd, bytes);
  if (::close(fd) != 0) written = false;
  if (!written) {
    ::unlink(temp.c_str());
    releaseTemporaryFile(temp);
    base::log("image cache: cannot write %s", temp.c_str());
    return;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    base::log("image cache: cannot store %s", path.c_str());
  }
  releaseTemporaryFile(temp);
}

int ImageCache::makeTemporaryFile(const std::filesystem::path& path, std::string& temporary) {
  temporary = path.string() + ".tmpXXXXXX";
  std::lock_guard lock(writing().mutex);
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd >= 0) writing().names.insert(std::filesystem::path(temporary).filename().string());
  return fd;
}

void ImageCache::releaseTemporaryFile(const std::string& temporary) {
  std::lock_guard lock(writing().mutex);
  writing().names.erase(std::filesystem::path(temporary).filename().string());
}

int ImageCache::removeLeftovers(const std::filesystem::path& directory) {
  int removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileError;
    if (!isTemporaryName(it->path().filename().string()) || it->symlink_status(fileError).type() ==
                                                                   std::filesystem::file_type::directory) {
      continue;
    }
    removed += removeUnlessWritten(it->path(), fileError);
  }
  if (removed > 0) base::log("image cache: removed %d file%s left half written", removed, removed == 1 ? "" : "s");
  return removed;
}

int ImageCache::pruneDisk(const std::filesystem::path& directory, std::chrono::seconds maxAge,
                          std::int64_t maxBytes) {
  DiskPrune prune(directory, maxAge, maxBytes);
  while (!prune.step(std::numeric_limits<std::size_t>::max())) {
  }
  return prune.removed();
}

ImageCache::DiskPrune::DiskPrune(std::filesystem::path directory, std::chrono::seconds maxAge, std::int64_t maxBytes)
    : directory_(std::move(directory)), maxAge_(maxAge), maxBytes_(maxBytes) {}

bool ImageCache::DiskPrune::step(std::size_t files) {
  if (over_) return true;
  std::error_code ec;
  if (!started_) {
    started_ = true;
    listing_ = std::filesystem::directory_iterator(directory_, ec);
    if (ec) listing_ = {};
  }
  for (; !listed_ && files > 0; --files) {
    if (listing_ == std::filesystem::directory_iterator()) {
      listed_ = true;
      std::sort(files_.begin(), files_.end(), [](const File& a, const File& b) { return a.used > b.used; });
      oldest_ = std::filesystem::file_time_type::clock::now() - maxAge_;
      break;
    }
    const auto& entry = *listing_;
    std::error_code fileError;
    if (entry.is_regular_file(fileError)) {
      const auto size = entry.file_size(fileError);
      const auto used = fileError ? std::filesystem::file_time_type() : entry.last_write_time(fileError);
      if (!fileError) files_.push_back({entry.path(), used, static_cast<std::int64_t>(size)});
    }
    listing_.increment(ec);
    if (ec) listing_ = {};
  }
  for (; listed_ && next_ < files_.size() && files > 0; --files) {
    const auto& file = files_[next_++];  // most recently used first
    full_ = full_ || kept_ + file.size > maxBytes_;
    if (file.used >= oldest_ && !full_) {
      kept_ += file.size;
      continue;
    }
    // Shown (or stored again) since it was looked at: no longer among the least used.
    std::error_code timeError;
    if (std::filesystem::last_write_time(file.path, timeError) != file.used && !timeError) {
      kept_ += file.size;
      continue;
    }
    std::error_code removeError;
    if (removeUnlessWritten(file.path, removeError)) {
      ++removed_;
      freed_ += file.size;
    } else {
      kept_ += file.size;
    }
  }
  if (!listed_ || next_ < files_.size()) return false;
  over_ = true;
  files_ = {};
  if (removed_ > 0) {
    base::log("image cache: pruned %d files (%lld bytes)", removed_, static_cast<long long>(freed_));
  }
  return true;
}

void ImageCache::storeInMemory(const std::string& url, const std::shared_ptr<Bitmap>& image) {
  if (!image) return;
  DecodedImage whole;
  whole.image = image;
  whole.upright = image->size();
  storeInMemory(url, whole);
}

void ImageCache::storeInMemory(const std::string& url, const DecodedImage& decoded) {
  if (!decoded.image) return;
  const std::size_t cost = costOf(*decoded.image);
  if (cost > kMemoryCostLimit) return;  // one picture may not push out all others
  std::lock_guard lock(mutex_);
  if (auto it = memory_.find(url); it != memory_.end()) {
    if (it->second.decoded.eighths > decoded.eighths) return;  // a view may still need the larger one
    cost_ -= it->second.cost;
    order_.erase(it->second.order);
    memory_.erase(it);
  }
  order_.push_front(url);
  memory_.emplace(url, Entry{decoded, cost, order_.begin()});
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
    removeUnlessWritten(it->path(), removeError);
  }
}

void ImageCache::clearMemory() {
  std::lock_guard lock(mutex_);
  memory_.clear();
  order_.clear();
  cost_ = 0;
}

}  // namespace media
