#pragma once
// The app's home folder: PELORIN_HOME, else $XDG_DATA_HOME/pelorin (when XDG_DATA_HOME is an
// absolute path; a relative one is ignored), else $HOME/.local/share/pelorin. It holds the
// settings file, Documents/ and Caches/ (0700).
// There is no fallback: with none of the three set the path is empty and claim() refuses.
//
// The process claims its home once, before anything is read from it:
//
//   auto claim = base::AppHome::claim();
//   if (claim.status != base::HomeStatus::Ready) { fputs(claim.message...); return ...; }
//   // claim.lock stays alive for the whole process: one instance per home.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace base {

enum class HomeStatus {
  Ready,
  NoHome,      // no home to be found, or the path is not a folder
  Unsafe,      // it, a folder above it or what it holds owned by another user, writable by group or
               // others, or a link
  Unwritable,  // nothing can be kept there
  InUse,       // another process holds it
};

// The one-instance lock on a home (a lock file in it); released when destroyed.
class HomeLock {
 public:
  explicit HomeLock(int fd) : fd_(fd) {}
  ~HomeLock();
  HomeLock(const HomeLock&) = delete;
  HomeLock& operator=(const HomeLock&) = delete;

 private:
  int fd_;
};

struct HomeClaim {
  HomeStatus status = HomeStatus::Ready;
  std::filesystem::path home;
  std::string message;  // for the user, one line, when not ready
  std::unique_ptr<HomeLock> lock;
};

// The group and user databases as the home's checks read them: the system's unless a test
// gives its own (AppHome::setAccounts).
class AccountDatabase {
 public:
  struct Group {
    std::string name;
    std::vector<std::string> members;  // the names its entry lists
  };
  struct User {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;  // the primary group
  };
  virtual ~AccountDatabase() = default;
  virtual std::optional<Group> group(gid_t gid) const = 0;
  virtual std::optional<User> user(uid_t uid) const = 0;
  // Every user in turn, until `visit` returns false; false when the list could not be read
  // to that point (then some user may not have been visited).
  virtual bool forEachUser(const std::function<bool(const User&)>& visit) const = 0;
};

class AppHome {
 public:
  static constexpr const char* kLockFileName = ".lock";

  static std::filesystem::path path();
  static std::filesystem::path documents();
  static std::filesystem::path caches();
  // Tests: a fresh home per case (empty path: back to the environment's choice).
  static void setPath(std::filesystem::path home);
  // Tests: the databases the claim reads (nullptr: the system's again).
  static void setAccounts(std::shared_ptr<const AccountDatabase> accounts);

  // Makes the home this process's own: creates it when missing (0700), refuses one that is
  // not the user's or that group or others may write (another user could plant a settings
  // file there), or one below a folder that is neither root's nor the user's or that group or
  // others may write without the sticky bit (another user could swap the home; a group that is
  // the user's primary group with no other member may write there), takes the
  // one-instance lock (refused when it is a link) and checks that a file can be written there.
  // The folders kept in it (Documents/, Caches/, Caches/images/) and the files the app opens in
  // the home and in the first two (the settings file and its temporary files, the lock, the
  // message database with SQLite's files beside it, the avatar and its temporary file) are
  // closed to group and others (0700, 0600); the claim is refused when one is another user's,
  // when a folder there leads to another user's folder, or when such a file is a link (the app
  // opens its files only as themselves). Anything else there is left as the user keeps it.
  // Temporary settings files an interrupted write left (names of the app's own) are removed,
  // and nothing else.
  // From here on every file the process creates is private to the user (umask 077).
  static HomeClaim claim();
};

}  // namespace base
