#include "platform/base/AppHome.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace base {

namespace {

std::mutex homeMutex;
std::filesystem::path overridden;

std::filesystem::path fromEnvironment() {
  if (const char* home = std::getenv("PELORIN_HOME"); home && *home) return home;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "pelorin";
  // Nothing else: a guessed folder (/tmp) could be one that another user made first.
  const char* user = std::getenv("HOME");
  return user && *user ? std::filesystem::path(user) / ".local/share/pelorin" : std::filesystem::path();
}

std::filesystem::path ensure(std::filesystem::path dir) {
  std::error_code ec;
  if (!dir.empty() && !std::filesystem::exists(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
  }
  return dir;
}

std::string reason(int error) { return std::strerror(error); }

HomeClaim refuse(HomeClaim claim, HomeStatus status, std::string message) {
  claim.status = status;
  claim.message = std::move(message);
  return claim;
}

// Whether a new file can be made in `dir` (0 when it can, else the errno).
int probeWrite(const std::filesystem::path& dir) {
  std::string probe = (dir / ".probe-XXXXXX").string();
  int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  const bool written = ::write(fd, "x", 1) == 1 && ::fsync(fd) == 0;
  const int error = written ? 0 : errno;
  ::close(fd);
  ::unlink(probe.c_str());
  return error;
}

// The process id written in a held lock file, for the message ("" when unknown).
std::string holderOf(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return "";
  const std::string pid(text, static_cast<std::size_t>(n));
  return pid.find_first_not_of("0123456789") == std::string::npos ? pid : "";
}

}  // namespace

HomeLock::~HomeLock() { ::close(fd_); }

std::filesystem::path AppHome::path() {
  std::lock_guard lock(homeMutex);
  return ensure(overridden.empty() ? fromEnvironment() : overridden);
}

std::filesystem::path AppHome::documents() { return ensure(path() / "Documents"); }

std::filesystem::path AppHome::caches() { return ensure(path() / "Caches"); }

void AppHome::setPath(std::filesystem::path home) {
  std::lock_guard lock(homeMutex);
  overridden = std::move(home);
}

HomeClaim AppHome::claim() {
  ::umask(077);
  HomeClaim claim;
  {
    std::lock_guard lock(homeMutex);
    claim.home = overridden.empty() ? fromEnvironment() : overridden;
  }
  const std::filesystem::path home = claim.home;  // a copy: refuse() takes the claim over
  if (home.empty()) return refuse(std::move(claim), HomeStatus::NoHome, "no home folder: set PELORIN_HOME or HOME");

  std::error_code ec;
  if (!std::filesystem::exists(home, ec)) {
    // Made private from the start (umask), parents included.
    std::filesystem::create_directories(home, ec);
    if (ec) {
      return refuse(std::move(claim), HomeStatus::Unwritable,
                    "cannot make the home folder " + home.string() + ": " + ec.message() + "; nothing can be kept");
    }
  }
  struct stat st {};
  if (::stat(home.c_str(), &st) != 0) {
    return refuse(std::move(claim), HomeStatus::NoHome, "home folder " + home.string() + ": " + reason(errno));
  }
  if (!S_ISDIR(st.st_mode)) {
    return refuse(std::move(claim), HomeStatus::NoHome, "home folder " + home.string() + " is not a folder");
  }
  if (st.st_uid != ::geteuid()) {
    return refuse(std::move(claim), HomeStatus::Unsafe,
                  "home folder " + home.string() + " belongs to another user (uid " + std::to_string(st.st_uid) +
                      "); refusing to use it");
  }
  if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
    return refuse(std::move(claim), HomeStatus::Unsafe,
                  "home folder " + home.string() + " is writable by group or others (mode " + mode +
                      "); refusing to use it (chmod go-w it)");
  }

  const auto lockFile = home / kLockFileName;
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    return refuse(std::move(claim), HomeStatus::Unwritable,
                  "nothing can be kept in " + home.string() + ": " + reason(errno));
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    const std::string holder = error == EWOULDBLOCK ? holderOf(fd) : "";
    ::close(fd);
    if (error == EWOULDBLOCK) {
      return refuse(std::move(claim), HomeStatus::InUse,
                    "home folder " + home.string() + " is in use by another pelorin" +
                        (holder.empty() ? "" : " (process " + holder + ")"));
    }
    return refuse(std::move(claim), HomeStatus::Unwritable,
                  "cannot lock " + lockFile.string() + ": " + reason(error));
  }
  claim.lock = std::make_unique<HomeLock>(fd);
  const std::string pid = std::to_string(::getpid());
  // Read only for a second instance's message; should the write fail, that message lacks it.
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);

  if (int error = probeWrite(home)) {
    claim.lock.reset();
    return refuse(std::move(claim), HomeStatus::Unwritable,
                  "nothing can be kept in " + home.string() + ": " + reason(error));
  }
  return claim;
}

}  // namespace base
