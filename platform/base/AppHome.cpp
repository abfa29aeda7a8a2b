#include "platform/base/AppHome.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

namespace base {

namespace {

std::mutex homeMutex;
// The lock file's text: the holder's process id, padded with spaces.
constexpr std::size_t kLockTextSize = 20;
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

std::string modeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%03o", static_cast<unsigned>(mode & 0777));
  return text;
}

struct Refusal {
  HomeStatus status;
  std::string message;
};

std::string belongsToAnother(const std::string& what, uid_t uid) {
  return what + " belongs to another user (uid " + std::to_string(uid) + "); refusing to use it";
}

// Checks the entries of one of the app's folders (open as `dir`): none may be another user's
// or a link (the app opens its files only as themselves), and group and others lose their
// access to the rest. `folders` are the names of kept folders, checked on their own.
std::optional<Refusal> vetEntries(int dir, const std::filesystem::path& path,
                                  std::initializer_list<const char*> folders) {
  const int listFd = ::dup(dir);
  DIR* list = listFd < 0 ? nullptr : ::fdopendir(listFd);
  if (!list) {
    if (listFd >= 0) ::close(listFd);
    return Refusal{HomeStatus::Unsafe, path.string() + ": " + reason(errno)};
  }
  std::optional<Refusal> refusal;
  while (!refusal) {
    errno = 0;
    const dirent* entry = ::readdir(list);
    if (!entry) {
      if (errno) refusal = Refusal{HomeStatus::Unsafe, path.string() + ": " + reason(errno)};
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;  // gone meanwhile (a probe file of another process)
      refusal = Refusal{HomeStatus::Unsafe, (path / name).string() + ": " + reason(errno)};
    } else if (st.st_uid != ::geteuid()) {
      refusal = Refusal{HomeStatus::Unsafe, belongsToAnother((path / name).string(), st.st_uid)};
    } else if (S_ISLNK(st.st_mode)) {
      bool folder = false;
      for (const char* kept : folders) folder = folder || name == kept;
      if (!folder) {
        refusal = Refusal{HomeStatus::Unsafe, (path / name).string() +
                                                  " is a link; pelorin opens its own files only as themselves "
                                                  "(put the file itself there)"};
      }
    } else if ((st.st_mode & 077) && ::fchmodat(dir, name.c_str(), st.st_mode & 07700, 0) != 0) {
      // Not a link, in a folder only its owner writes: the name cannot be swapped meanwhile.
      refusal = Refusal{HomeStatus::Unsafe, "cannot close " + (path / name).string() + " to group and others: " +
                                                reason(errno)};
    }
  }
  ::closedir(list);
  return refusal;
}

// One folder the app keeps in its home: when there, it (and what a link there points to) must
// be the user's folder; it is closed to group and others, and its entries are checked.
std::optional<Refusal> vetFolder(const std::filesystem::path& path, std::initializer_list<const char*> folders,
                                 bool withEntries) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0) {
    if (errno == ENOENT) return std::nullopt;  // made private when first used
    return Refusal{HomeStatus::Unsafe, path.string() + ": " + reason(errno)};
  }
  if (link.st_uid != ::geteuid()) return Refusal{HomeStatus::Unsafe, belongsToAnother(path.string(), link.st_uid)};
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOTDIR) return Refusal{HomeStatus::NoHome, path.string() + " is not a folder"};
    return Refusal{HomeStatus::Unsafe, path.string() + ": " + reason(errno)};
  }
  std::optional<Refusal> refusal;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    refusal = Refusal{HomeStatus::Unsafe, path.string() + ": " + reason(errno)};
  } else if (st.st_uid != ::geteuid()) {
    refusal = Refusal{HomeStatus::Unsafe, path.string() + " is a link to a folder of another user (uid " +
                                              std::to_string(st.st_uid) + "); refusing to use it"};
  } else if ((st.st_mode & 077) && ::fchmod(fd, 0700) != 0) {
    refusal = Refusal{HomeStatus::Unsafe, "cannot close " + path.string() + " (mode " + modeText(st.st_mode) +
                                              ") to group and others: " + reason(errno)};
  } else if (withEntries) {
    refusal = vetEntries(fd, path, folders);
  }
  ::close(fd);
  return refusal;
}

// The folders the app keeps in its home (Documents/, Caches/, Caches/images/) and the files in
// the first two, and the home's own files. The cached pictures are not listed one by one: there
// may be very many, and the folder that holds them is the user's alone once this is done.
std::optional<Refusal> vetHome(const std::filesystem::path& home) {
  const int homeFd = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (homeFd < 0) return Refusal{HomeStatus::Unsafe, home.string() + ": " + reason(errno)};
  auto refusal = vetEntries(homeFd, home, {"Documents", "Caches"});
  ::close(homeFd);
  if (!refusal) refusal = vetFolder(home / "Documents", {}, true);
  if (!refusal) refusal = vetFolder(home / "Caches", {"images"}, true);
  if (!refusal) refusal = vetFolder(home / "Caches" / "images", {}, false);
  return refusal;
}

// The process id written in a held lock file, for the message ("" when unknown).
std::string holderOf(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return "";
  std::string pid(text, static_cast<std::size_t>(n));
  pid.erase(pid.find_last_not_of(' ') + 1);
  return !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos ? pid : "";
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
  if (home.empty()) {
    return refuse(std::move(claim), HomeStatus::NoHome, "no home folder: set PELORIN_HOME, XDG_DATA_HOME or HOME");
  }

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
    return refuse(std::move(claim), HomeStatus::Unsafe, belongsToAnother("home folder " + home.string(), st.st_uid));
  }
  if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    return refuse(std::move(claim), HomeStatus::Unsafe,
                  "home folder " + home.string() + " is writable by group or others (mode " + modeText(st.st_mode) +
                      "); refusing to use it (chmod go-w it)");
  }

  const auto lockFile = home / kLockFileName;
  // Not followed when a link, and never truncated: what is there may not be the app's.
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    return refuse(std::move(claim), HomeStatus::Unwritable,
                  "nothing can be kept in " + home.string() + ": " + reason(errno));
  }
  // Written in only when it is a file of its own: the id written into a hard link planted
  // there would land in the file it shares.
  struct stat lockStat {};
  if (::fstat(fd, &lockStat) != 0 || !S_ISREG(lockStat.st_mode) || lockStat.st_nlink != 1 ||
      lockStat.st_uid != ::geteuid()) {
    ::close(fd);
    return refuse(std::move(claim), HomeStatus::Unwritable,
                  lockFile.string() + " is not a file of its own (a hard link, not a plain file, or another "
                                      "user's); refusing to write in it");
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
  // Never truncated: written over the start, padded to cover a longer id of an earlier run.
  // Read only for a second instance's message; should the write fail, that message lacks it.
  std::string pid = std::to_string(::getpid());
  pid.resize(kLockTextSize, ' ');
  (void)!::pwrite(fd, pid.data(), pid.size(), 0);

  if (auto refusal = vetHome(home)) {
    claim.lock.reset();
    return refuse(std::move(claim), refusal->status, refusal->message);
  }

  if (int error = probeWrite(home)) {
    claim.lock.reset();
    return refuse(std::move(claim), HomeStatus::Unwritable,
                  "nothing can be kept in " + home.string() + ": " + reason(error));
  }
  return claim;
}

}  // namespace base
