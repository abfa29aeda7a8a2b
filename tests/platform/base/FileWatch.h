#pragma once
// Whether a file was written again since it was watched. Every write the settings store makes
// renames a new file into the name, so the name then leads to another inode; the watch holds
// the old one open, so that the new file cannot be given its number.
//
//   FileWatch watch(home() / "settings.json");
//   store.setString("Token", "same");
//   EXPECT_FALSE(watch.replaced());

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace testsupport {

class FileWatch {
 public:
  explicit FileWatch(std::filesystem::path path)
      : path_(std::move(path)), fd_(::open(path_.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~FileWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // True as well when the file was not there to be watched, or is gone.
  bool replaced() const {
    struct stat held {}, now {};
    if (fd_ < 0 || ::fstat(fd_, &held) != 0 || ::stat(path_.c_str(), &now) != 0) return true;
    return held.st_ino != now.st_ino || held.st_dev != now.st_dev;
  }

 private:
  std::filesystem::path path_;
  int fd_;
};

}  // namespace testsupport
