#include "platform/base/AppHome.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/SettingsStore.h"

namespace base {

namespace {

std::mutex homeMutex;
// The lock file's text: the holder's process id, padded with spaces.
constexpr std::size_t kLockTextSize = 20;
std::filesystem::path overridden;

std::filesystem::path fromEnvironment() {
  if (const char* home = std::getenv("PELORIN_HOME"); home && *home) return home;
  // A relative XDG_DATA_HOME is ignored, as the XDG convention says: it would follow the working folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "pelorin";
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

// A temporary file of the settings store: a name of the app's own, then the six letters or
// digits mkstemp adds. The user's own names beside the settings (settings.json.backup) never match.
bool isSettingsTemp(std::string_view name) {
  static const std::string prefix = std::string(SettingsStore::kTempPrefix) + "settings.json-";
  return name.size() == prefix.size() + 6 && name.starts_with(prefix) &&
         std::all_of(name.begin() + prefix.size(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// The files the app opens in each of its folders; whatever else the user keeps there is left alone.
bool openedInHome(std::string_view name) {
  return name == AppHome::kLockFileName || name == "settings.json" || isSettingsTemp(name);
}
bool openedInDocuments(std::string_view name) {
  // The message database with SQLite's files beside it, and the avatar with its temporary file.
  for (std::string_view file : {"message.db", "message.db-journal", "message.db-wal", "message.db-shm",
                                "theFirstImage.png", "theFirstImage.png.tmp"}) {
    if (name == file) return true;
  }
  return false;
}
bool openedInCaches(std::string_view) { return false; }

// Checks the app's own entries of one of its folders (open as `dir`): `opened` names its files,
// `folders` the kept folders, checked on their own. None may be another user's, a link or a
// hard link (the app opens its files only as themselves; a kept folder may be a link), and
// group and others lose their access to the rest.
std::optional<Refusal> vetEntries(int dir, const std::filesystem::path& path, bool (*opened)(std::string_view),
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
    bool folder = false;
    for (const char* kept : folders) folder = folder || name == kept;
    if (!folder && !opened(name)) continue;  // not the app's: the user's own, as they keep it
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;  // gone meanwhile
      refusal = Refusal{HomeStatus::Unsafe, (path / name).string() + ": " + reason(errno)};
    } else if (st.st_uid != ::geteuid()) {
      refusal = Refusal{HomeStatus::Unsafe, belongsToAnother((path / name).string(), st.st_uid)};
    } else if (S_ISLNK(st.st_mode)) {
      if (!folder) {
        refusal = Refusal{HomeStatus::Unsafe, (path / name).string() +
                                                  " is a link; pelorin opens its own files only as themselves "
                                                  "(put the file itself there)"};
      }
    } else if (!S_ISDIR(st.st_mode) && st.st_nlink > 1) {
      // Its other names share what the app would write and the mode it would close.
      refusal = Refusal{HomeStatus::Unsafe, (path / name).string() + " is a hard link (" +
                                                std::to_string(st.st_nlink) +
                                                " names); pelorin opens its own files only as themselves "
                                                "(put a file of its own there)"};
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
std::optional<Refusal> vetFolder(const std::filesystem::path& path, bool (*opened)(std::string_view),
                                 std::initializer_list<const char*> folders, bool withEntries) {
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
    refusal = vetEntries(fd, path, opened, folders);
  }
  ::close(fd);
  return refusal;
}

// The folders the app keeps in its home (Documents/, Caches/, Caches/images/) and the files it
// opens in the home and in the first two. The cached pictures are not listed one by one: there
// may be very many, and the folder that holds them is the user's alone once this is done.
std::optional<Refusal> vetHome(const std::filesystem::path& home) {
  const int homeFd = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (homeFd < 0) return Refusal{HomeStatus::Unsafe, home.string() + ": " + reason(errno)};
  auto refusal = vetEntries(homeFd, home, openedInHome, {"Documents", "Caches"});
  ::close(homeFd);
  if (!refusal) refusal = vetFolder(home / "Documents", openedInDocuments, {}, true);
  if (!refusal) refusal = vetFolder(home / "Caches", openedInCaches, {"images"}, true);
  if (!refusal) refusal = vetFolder(home / "Caches" / "images", nullptr, {}, false);
  return refusal;
}

class SystemAccounts final : public AccountDatabase {
 public:
  std::optional<Group> group(gid_t gid) const override {
    std::vector<char> buffer(16384);
    ::group entry {};
    ::group* found = nullptr;
    while (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 24)) {
      buffer.resize(buffer.size() * 2);
    }
    if (!found) return std::nullopt;
    Group out{entry.gr_name, {}};
    for (char** member = entry.gr_mem; *member; ++member) out.members.emplace_back(*member);
    return out;
  }
  std::optional<User> user(uid_t uid) const override {
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    return User{entry.pw_name, entry.pw_uid, entry.pw_gid};
  }
  bool forEachUser(const std::function<bool(const User&)>& visit) const override {
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* next = nullptr;
    bool read = true;
    ::setpwent();
    for (;;) {
      const int error = ::getpwent_r(&entry, buffer.data(), buffer.size(), &next);
      // A long entry is read again with room for it, from the same place.
      if (error == ERANGE && buffer.size() < (1u << 24)) {
        buffer.resize(buffer.size() * 2);
        continue;
      }
      if (error == ENOENT) break;  // the last user was read
      if (error != 0 || !next) {
        read = false;
        break;
      }
      if (!visit(User{entry.pw_name, entry.pw_uid, entry.pw_gid})) break;
    }
    ::endpwent();
    return read;
  }
};

std::shared_ptr<const AccountDatabase> givenAccounts;

std::shared_ptr<const AccountDatabase> accounts() {
  std::lock_guard lock(homeMutex);
  if (givenAccounts) return givenAccounts;
  static const auto system = std::make_shared<const SystemAccounts>();
  return system;
}

// The group `gid` as the user's own private group: their primary group, with no other member
// (none in its member list but the user, no other user's primary group), as ssh asks of a
// group-writable folder. Its name goes to `name` ("" when the group is not known).
bool isPrivateGroup(const AccountDatabase& accounts, gid_t gid, std::string& name) {
  const auto entry = accounts.group(gid);
  if (!entry) return false;  // no member list to check
  name = entry->name;
  const uid_t uid = ::geteuid();
  const auto me = accounts.user(uid);
  if (!me || me->gid != gid) return false;
  for (const auto& member : entry->members) {
    if (member != me->name) return false;
  }
  bool alone = true;
  // A user list that cannot be read to its end might hold another member: not private.
  const bool read = accounts.forEachUser([&](const AccountDatabase::User& other) {
    alone = other.gid != gid || other.uid == uid;
    return alone;
  });
  return alone && read;
}

// The folders above the home, up to /, as named and as they really are: each must be root's or
// the user's, and none may be writable by group or others unless sticky (there only a name's
// owner may rename it), but for one writable by the user's own private group only. Else another
// user could swap the home for a folder of theirs once the claim has passed. Folders not there
// yet are made by the claim, the user's own.
std::optional<Refusal> vetAbove(const std::filesystem::path& home) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(home, ec);
  if (ec) return std::nullopt;  // no working folder to start from: the claim fails on its own
  std::filesystem::path given = absolute.lexically_normal();
  if (!given.has_filename()) given = given.parent_path();
  std::vector<std::filesystem::path> above;
  const auto addParents = [&above](std::filesystem::path folder) {
    while (folder.has_relative_path()) {
      folder = folder.parent_path();
      above.push_back(folder);
    }
  };
  addParents(given);
  // Resolved from the path as given: a ".." after a link leads out of the link's target.
  if (auto real = std::filesystem::weakly_canonical(absolute, ec); !ec) {
    if (!real.has_filename()) real = real.parent_path();
    if (real != given) addParents(real);
  }
  for (const auto& folder : above) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) continue;  // not there yet, or not to be passed: the home's own checks say
    const std::string where = folder.string() + ", a folder above the home folder " + home.string() + ",";
    if (st.st_uid != 0 && st.st_uid != ::geteuid()) {
      return Refusal{HomeStatus::Unsafe, where + " belongs to another user (uid " + std::to_string(st.st_uid) +
                                             "), who could swap the home; refusing to use it"};
    }
    if (st.st_mode & S_ISVTX) continue;
    if (st.st_mode & S_IWOTH) {
      return Refusal{HomeStatus::Unsafe, where + " is writable by group or others without the sticky bit (mode " +
                                             modeText(st.st_mode) +
                                             "), so another user could swap the home; refusing to use it"};
    }
    std::string group;
    if ((st.st_mode & S_IWGRP) && !isPrivateGroup(*accounts(), st.st_gid, group)) {
      return Refusal{HomeStatus::Unsafe,
                     where + " is writable by its group " + (group.empty() ? "" : group + " ") + "(gid " +
                         std::to_string(st.st_gid) + ", mode " + modeText(st.st_mode) +
                         ") without the sticky bit, and that group is not yours alone (only your primary group "
                         "with no other member may write there), so another user could swap the home; refusing "
                         "to use it"};
    }
  }
  return std::nullopt;
}

// Removes what a settings write cut short left: its temporary files, plain files of the user's.
// Only the process holding the home's lock writes its settings, so none of them is in use.
void removeStaleSettingsTemps(const std::filesystem::path& home) {
  const int dir = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* list = dir < 0 ? nullptr : ::fdopendir(dir);
  if (!list) {
    if (dir >= 0) ::close(dir);
    return;
  }
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(list)) {
    struct stat st {};
    if (isSettingsTemp(entry->d_name) && ::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
      stale.emplace_back(entry->d_name);
    }
  }
  for (const auto& name : stale) ::unlinkat(dir, name.c_str(), 0);
  ::closedir(list);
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

void AppHome::setAccounts(std::shared_ptr<const AccountDatabase> accounts) {
  std::lock_guard lock(homeMutex);
  givenAccounts = std::move(accounts);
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

  if (auto refusal = vetAbove(home)) return refuse(std::move(claim), refusal->status, refusal->message);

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
    const int error = errno;
    struct stat link {};
    if (error == ELOOP && ::lstat(lockFile.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      return refuse(std::move(claim), HomeStatus::Unsafe,
                    lockFile.string() +
                        " is a link; pelorin keeps its lock only in a file of its own (remove the link)");
    }
    // One there that cannot be opened is named, not the home that holds it.
    if (::lstat(lockFile.c_str(), &link) == 0) {
      return refuse(std::move(claim), HomeStatus::Unwritable,
                    S_ISDIR(link.st_mode)
                        ? lockFile.string() + " is a folder; pelorin keeps its lock only in a file of its own "
                                              "(move the folder away)"
                        : "cannot open " + lockFile.string() + ": " + reason(error));
    }
    return refuse(std::move(claim), HomeStatus::Unwritable,
                  "nothing can be kept in " + home.string() + ": " + reason(error));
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
  removeStaleSettingsTemps(home);
  return claim;
}

}  // namespace base
