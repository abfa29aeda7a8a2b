/*
 * Tests how the app picks its data home from the environment and claims it. The path is the app's
 * own home variable as is, else XDG_DATA_HOME plus the app's folder name, else a folder below
 * HOME/.local/share. A claim checks the home and every folder above it for owners and write bits,
 * makes a missing home private, and closes the app's own entries to others in place. It refuses
 * links, hard links and entries of other users, removes only its settings store's leftover
 * temporary files, and takes a lock file so that one claim holds a home at a time.
 */
#include "platform/base/AppHome.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/base/SettingsStore.h"
#include "tests/platform/base/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Runs with the home chosen from the environment, and puts the variables back afterwards.
class AppHomeTest : public testsupport::AppTest {
 protected:
  // Records each of the three variables, or that it was unset, so TearDown can put the environment
  // back; setPath({}) clears any set path so path() is chosen from the environment.
  void SetUp() override {
    AppTest::SetUp();
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    base::AppHome::setPath({});
  }
  void TearDown() override {
    // Tests that install a fake account database drop it here, so the next test asks the system
    // again.
    base::AppHome::setAccounts(nullptr);
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
    AppTest::TearDown();
  }
  static void set(const char* name, const std::filesystem::path& value) { setenv(name, value.c_str(), 1); }

  // Listed in the order the home is chosen from, the first one set winning.
  static constexpr const char* kNames[] = {"PELORIN_HOME", "XDG_DATA_HOME", "HOME"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(AppHomeTest, ChosenFromTheEnvironmentInOrder) {
  set("HOME", home() / "user");
  set("XDG_DATA_HOME", home() / "xdg");
  set("PELORIN_HOME", home() / "own");
  // The app's own variable is taken as the home itself with no folder name added; XDG_DATA_HOME
  // and HOME get the app's folder appended.
  EXPECT_EQ(base::AppHome::path(), home() / "own");
  unsetenv("PELORIN_HOME");
  EXPECT_EQ(base::AppHome::path(), home() / "xdg" / "pelorin");
  set("XDG_DATA_HOME", "");
  // An empty XDG_DATA_HOME counts as unset, so HOME's default is used.
  EXPECT_EQ(base::AppHome::path(), home() / "user" / ".local/share/pelorin");
  // A relative one is ignored, as the XDG convention says: it would follow the working folder.
  for (const char* relative : {"xdg", "./xdg", "../xdg"}) {
    set("XDG_DATA_HOME", relative);
    EXPECT_EQ(base::AppHome::path(), home() / "user" / ".local/share/pelorin") << relative;
  }
}

TEST_F(AppHomeTest, DocumentsAndCachesAreMadePrivate) {
  set("PELORIN_HOME", home() / "own");
  // Asking for these folders creates them, and the home with them, with mode 0700.
  const auto documents = base::AppHome::documents();
  const auto caches = base::AppHome::caches();
  EXPECT_EQ(documents, home() / "own" / "Documents");
  EXPECT_EQ(caches, home() / "own" / "Caches");
  for (const auto& dir : {home() / "own", documents, caches}) {
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0) << dir;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << dir;
    EXPECT_EQ(st.st_mode & 0777, 0700) << dir;
  }
}

TEST_F(AppHomeTest, NoGuessedFolderWithoutTheVariables) {
  // A guessed shared place (/tmp/.local/share/pelorin) could be one another user made first.
  for (const char* name : kNames) unsetenv(name);
  // With none of the three set, path() is empty and a claim gives NoHome with no lock instead of
  // falling back on a shared folder.
  EXPECT_EQ(base::AppHome::path(), std::filesystem::path());
  const auto claim = base::AppHome::claim();
  EXPECT_EQ(claim.status, base::HomeStatus::NoHome);
  EXPECT_EQ(claim.message, "no home folder: set PELORIN_HOME, XDG_DATA_HOME or HOME");
  EXPECT_FALSE(claim.lock);
}

TEST_F(AppHomeTest, AHomeOthersCanPlantFilesInIsRefused) {
  // Read and search bits for group and others are allowed; any group or others write bit refuses
  // the home, as 0720 and 0702 show.
  const struct {
    mode_t mode;
    bool ready;
  } cases[] = {{0700, true}, {0755, true}, {0750, true}, {0711, true},
               {0770, false}, {0707, false}, {0720, false}, {0702, false}, {0777, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.mode);
    const auto dir = home() / ("mode" + std::to_string(c.mode));
    std::filesystem::create_directory(dir);
    ASSERT_EQ(::chmod(dir.c_str(), c.mode), 0);
    set("PELORIN_HOME", dir);
    const auto claim = base::AppHome::claim();
    EXPECT_EQ(claim.status, c.ready ? base::HomeStatus::Ready : base::HomeStatus::Unsafe);
    // A lock is handed out only with Ready.
    EXPECT_EQ(claim.lock != nullptr, c.ready);
    if (!c.ready) {
      EXPECT_NE(claim.message.find(dir.string() + " is writable by group or others"), std::string::npos)
          << claim.message;
      EXPECT_TRUE(std::filesystem::is_empty(dir));  // nothing read, nothing written
    }
  }
}

TEST_F(AppHomeTest, AHomeOfAnotherUserIsRefused) {
  // As root the folder is handed to nobody; otherwise a folder root owns stands in.
  std::filesystem::path dir = "/";
  if (::geteuid() == 0) {
    dir = home() / "theirs";
    std::filesystem::create_directory(dir);
    ASSERT_EQ(::chmod(dir.c_str(), 0700), 0);
    ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
  }
  set("PELORIN_HOME", dir);
  const auto claim = base::AppHome::claim();
  EXPECT_EQ(claim.status, base::HomeStatus::Unsafe);
  EXPECT_NE(claim.message.find("belongs to another user"), std::string::npos) << claim.message;
  // The home is refused before any lock is made, so no lock file appears.
  EXPECT_FALSE(std::filesystem::exists(dir / base::AppHome::kLockFileName));
}

TEST_F(AppHomeTest, AHomeThatIsNotAFolderIsRefused) {
  std::ofstream(home() / "plain") << "x";
  set("PELORIN_HOME", home() / "plain");
  // A plain file where the home should be gives NoHome, not Unsafe.
  EXPECT_EQ(base::AppHome::claim().status, base::HomeStatus::NoHome);
}

TEST_F(AppHomeTest, AHomeBelowAFolderOthersCanWriteIsRefused) {
  // There another user could swap the home for a folder of theirs once the claim has passed;
  // in a sticky folder (as /tmp) only a name's owner may rename it.
  const struct {
    const char* what;
    std::vector<std::pair<std::string, mode_t>> folders;  // made in this order
    std::string home;
    std::string refused;  // the folder the refusal names; empty when the home is taken
  } cases[] = {
      {"a parent open to all", {{"p", 0777}}, "p/pelorin", "p"},
      {"a parent others may only write in", {{"p", 0703}}, "p/pelorin", "p"},
      {"a grandparent open to all", {{"g", 0777}, {"g/p", 0700}}, "g/p/pelorin", "g"},
      {"a link to a folder below one open to all", {{"open", 0777}, {"open/in", 0700}, {"door -> open/in", 0}},
       "door/pelorin", "open"},
      {"a way out of such a link", {{"open", 0777}, {"open/in", 0700}, {"open/in/a", 0700}, {"door -> open/in/a", 0}},
       "door/../pelorin", "open"},
      {"a sticky parent open to all", {{"p", 01777}}, "p/pelorin", ""},
      {"a parent of the user's others may read", {{"p", 0755}}, "p/pelorin", ""},
      {"a link to a folder of the user's", {{"in", 0700}, {"door -> in", 0}}, "door/pelorin", ""},
  };
  // n gives each case its own base folder, so cases never share folders.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto base = home() / ("case" + std::to_string(++n));
    std::filesystem::create_directory(base);
    for (const auto& [name, mode] : c.folders) {
      // An entry written "name -> target" is made as a symlink to target inside base and is not
      // given a mode.
      if (const auto arrow = name.find(" -> "); arrow != std::string::npos) {
        std::filesystem::create_directory_symlink(base / name.substr(arrow + 4), base / name.substr(0, arrow));
        continue;
      }
      std::filesystem::create_directory(base / name);
      ASSERT_EQ(::chmod((base / name).c_str(), mode), 0);
    }
    set("PELORIN_HOME", base / c.home);
    const auto claim = base::AppHome::claim();
    if (c.refused.empty()) {
      EXPECT_EQ(claim.status, base::HomeStatus::Ready) << claim.message;
      continue;
    }
    EXPECT_EQ(claim.status, base::HomeStatus::Unsafe);
    EXPECT_FALSE(claim.lock);
    // The message starts with the refused folder and the home as given, unresolved. In the link
    // cases the home reads door/pelorin or door/../pelorin, yet the folder named is open, the
    // writable folder above the link's target.
    EXPECT_EQ(claim.message.rfind((base / c.refused).string() + ", a folder above the home folder " +
                                      (base / c.home).string() + ", is writable by group or others without the "
                                                                 "sticky bit (mode ",
                                  0),
              0u)
        << claim.message;
    EXPECT_EQ(claim.message.find('\n'), std::string::npos);
    // The home is refused before anything is created, so it does not exist afterwards.
    EXPECT_FALSE(std::filesystem::exists(base / c.home));  // nothing made there, nothing read
  }
}

// A group of another user's too, or none: their primary group as root, else one of the user's
// groups that another user is in. Nothing when this machine has none.
std::optional<gid_t> sharedGroup() {
  // A non-root user may chown a folder only to a group it is in, so candidates are limited to
  // getgroups' list; root may use any group.
  const uid_t uid = ::geteuid();
  const passwd* me = ::getpwuid(uid);
  if (!me) return std::nullopt;
  const std::string myName = me->pw_name;
  const gid_t mine = me->pw_gid;
  // getgroups(0, nullptr) returns the count; the second call fills the list and trims it to what
  // that call returned.
  std::vector<gid_t> allowed(::getgroups(0, nullptr) > 0 ? ::getgroups(0, nullptr) : 0);
  allowed.resize(::getgroups(static_cast<int>(allowed.size()), allowed.data()));
  const auto usable = [&](gid_t gid) {
    return uid == 0 || std::find(allowed.begin(), allowed.end(), gid) != allowed.end();
  };
  std::optional<gid_t> found;
  ::setpwent();
  // First pass: another user's primary group that is not this user's. The condition yields nullptr
  // once a group is found, which ends the scan.
  while (const passwd* other = found ? nullptr : ::getpwent()) {
    if (other->pw_uid != uid && other->pw_gid != mine && usable(other->pw_gid)) found = other->pw_gid;
  }
  ::endpwent();
  ::setgrent();
  // Second pass: a group whose member list names someone other than this user.
  while (const group* entry = found ? nullptr : ::getgrent()) {
    for (char** member = entry->gr_mem; *member && !found; ++member) {
      if (myName != *member && usable(entry->gr_gid)) found = entry->gr_gid;
    }
  }
  ::endgrent();
  return found;
}

// The user's primary group when no other user is in it (the per-user group of many systems).
std::optional<gid_t> privateGroup() {
  const passwd* me = ::getpwuid(::geteuid());
  if (!me) return std::nullopt;
  const gid_t gid = me->pw_gid;
  const uid_t uid = me->pw_uid;
  const std::string myName = me->pw_name;
  bool alone = true;
  ::setpwent();
  while (const passwd* other = alone ? ::getpwent() : nullptr) alone = other->pw_gid != gid || other->pw_uid == uid;
  ::endpwent();
  // At this point alone means no other user has gid as primary group; next, every listed member of
  // the group must be this user.
  const group* entry = ::getgrgid(gid);
  for (char** member = entry ? entry->gr_mem : nullptr; alone && member && *member; ++member) {
    alone = myName == *member;
  }
  // A gid missing from the group database gives nothing.
  return alone && entry ? std::optional<gid_t>(gid) : std::nullopt;
}

TEST_F(AppHomeTest, AFolderAboveWritableByTheUsersOwnGroupAloneIsTaken) {
  // Under umask 002, ~/.local and ~/.local/share are 0775 and of the user's private group: only
  // the user can write there. A group of others could swap the home, as ssh judges it too.
  const auto mine = privateGroup();
  // Without a private group, the taken cases can't be built, so the test is skipped.
  if (!mine) GTEST_SKIP() << "the user's primary group has other members on this machine";
  const auto theirs = sharedGroup();
  const struct {
    const char* what;
    std::optional<gid_t> gid;
    mode_t mode;
    bool taken;
  } cases[] = {
      {"the user's private group, 0775", mine, 0775, true},
      {"the user's private group, 0770", mine, 0770, true},
      {"the user's private group, open to all too", mine, 0777, false},
      {"a group with other members, 0775", theirs, 0775, false},
      {"a group with other members, sticky", theirs, 01775, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases that need a shared group are passed over with a note when the machine has none; the
    // rest still run.
    if (!c.gid) {
      std::cerr << "skipped, no group with another member that this user may hand a folder to: " << c.what << "\n";
      continue;
    }
    // The default home, below ~/.local/share.
    const auto user = home() / ("user" + std::to_string(++n));
    for (const auto& folder : {user, user / ".local", user / ".local/share"}) {
      std::filesystem::create_directory(folder);
      // Each of the three folders goes to this user and the case's group; the user folder stays
      // 0700, while .local and .local/share take the case's mode.
      ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), *c.gid), 0);
      ASSERT_EQ(::chmod(folder.c_str(), folder == user ? 0700 : c.mode), 0);
    }
    // Only HOME is left set, so the home is the default one below .local/share.
    unsetenv("PELORIN_HOME");
    unsetenv("XDG_DATA_HOME");
    set("HOME", user);
    const auto claim = base::AppHome::claim();
    const auto homeFolder = user / ".local/share/pelorin";
    // A taken claim creates the home folder below .local/share.
    if (c.taken) {
      EXPECT_EQ(claim.status, base::HomeStatus::Ready) << claim.message;
      EXPECT_TRUE(std::filesystem::is_directory(homeFolder));
      continue;
    }
    EXPECT_EQ(claim.status, base::HomeStatus::Unsafe);
    EXPECT_FALSE(claim.lock);
    // The folder nearest the home is named first.
    const std::string where = (user / ".local/share").string() + ", a folder above the home folder " +
                              homeFolder.string() + ", is writable by ";
    EXPECT_EQ(claim.message.rfind(where, 0), 0u) << claim.message;
    // An others write bit gives the plain group-or-others wording; a group-only write bit gives
    // the group's name, its gid and mode 775.
    if (c.mode & S_IWOTH) {
      EXPECT_NE(claim.message.find("group or others without the sticky bit"), std::string::npos) << claim.message;
    } else {
      const group* entry = ::getgrgid(*c.gid);
      EXPECT_NE(claim.message.find(std::string("its group ") + (entry ? entry->gr_name : "") + " (gid " +
                                   std::to_string(*c.gid) + ", mode 775" +
                                   ") without the sticky bit, and that group is not yours alone (only your "
                                   "primary group with no other member may write there)"),
                std::string::npos)
          << claim.message;
    }
    EXPECT_EQ(claim.message.find('\n'), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(homeFolder));
  }
}

// Group and user databases of the test's own: the same on every machine.
class ListedAccounts : public base::AccountDatabase {
 public:
  std::map<gid_t, Group> groups;
  std::vector<User> users;
  bool readable = true;  // false: the user list breaks off after `users`

  std::optional<Group> group(gid_t gid) const override {
    const auto it = groups.find(gid);
    return it == groups.end() ? std::nullopt : std::optional<Group>(it->second);
  }
  std::optional<User> user(uid_t uid) const override {
    for (const auto& u : users) {
      if (u.uid == uid) return u;
    }
    return std::nullopt;
  }
  // Returns true when the visitor stops early; after the whole list it returns readable, so false
  // tells the caller the list may be incomplete.
  bool forEachUser(const std::function<bool(const User&)>& visit) const override {
    for (const auto& u : users) {
      if (!visit(u)) return true;
    }
    return readable;
  }
};

TEST_F(AppHomeTest, OnlyTheUsersPrivateGroupMayWriteAFolderAbove) {
  // A folder above the home, writable by its group (whatever group the folder got).
  const auto above = home() / "above";
  std::filesystem::create_directory(above);
  ASSERT_EQ(::chmod(above.c_str(), 0770), 0);
  struct stat st {};
  ASSERT_EQ(::stat(above.c_str(), &st), 0);
  const gid_t gid = st.st_gid;
  const uid_t uid = ::geteuid();
  // me has gid as primary group, other shares that primary group, and elsewhere is another user
  // with a different one.
  const base::AccountDatabase::User me{"me", uid, gid};
  const base::AccountDatabase::User other{"other", uid + 1, gid};
  const base::AccountDatabase::User elsewhere{"other", uid + 1, gid + 1};
  const struct {
    const char* what;
    std::map<gid_t, base::AccountDatabase::Group> groups;
    std::vector<base::AccountDatabase::User> users;
    const char* shownName;  // nullptr: taken
    bool readable = true;
  } cases[] = {
      {"the user's private group", {{gid, {"me", {}}}}, {elsewhere, me}, nullptr},
      {"the user's private group listing the user", {{gid, {"me", {"me"}}}}, {me, elsewhere}, nullptr},
      {"a group listing another member", {{gid, {"staff", {"me", "other"}}}}, {me, elsewhere}, "staff "},
      {"another user's primary group too", {{gid, {"me", {}}}}, {me, other}, "me "},
      {"an unknown gid", {}, {me}, ""},
      {"a group not the user's primary one", {{gid, {"staff", {}}}}, {{"me", uid, gid + 1}}, "staff "},
      {"a user list that breaks off", {{gid, {"me", {}}}}, {me, elsewhere}, "me ", false},
  };
  // The group is taken only when it is known, is the user's primary group, is no other user's
  // primary group, lists no member but the user, and the user list was read to its end. A
  // broken-off list refuses the group even though the users shown would pass.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto accounts = std::make_shared<ListedAccounts>();
    accounts->groups = c.groups;
    accounts->users = c.users;
    accounts->readable = c.readable;
    base::AppHome::setAccounts(accounts);
    const auto homeFolder = above / ("pelorin" + std::to_string(++n));
    set("PELORIN_HOME", homeFolder);
    auto claim = base::AppHome::claim();
    if (!c.shownName) {
      EXPECT_EQ(claim.status, base::HomeStatus::Ready) << claim.message;
      continue;
    }
    EXPECT_EQ(claim.status, base::HomeStatus::Unsafe);
    // shownName carries its own trailing space, so an unknown gid reads "its group (gid N".
    EXPECT_EQ(claim.message, above.string() + ", a folder above the home folder " + homeFolder.string() +
                                 ", is writable by its group " + c.shownName + "(gid " + std::to_string(gid) +
                                 ", mode 770) without the sticky bit, and that group is not yours alone (only your "
                                 "primary group with no other member may write there), so another user could swap "
                                 "the home; refusing to use it");
    EXPECT_FALSE(std::filesystem::exists(homeFolder));
  }
}

TEST_F(AppHomeTest, AHomeBelowAFolderOfAnotherUserIsRefused) {
  // Root's folders and the user's own may hold the home: only these owners can rename in them.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can hand a folder to another user";
  // theirs is 0755, closed to writes by others, so only its owner, 65534, gets it refused.
  const auto theirs = home() / "theirs";
  std::filesystem::create_directories(theirs / "pelorin");
  ASSERT_EQ(::chmod(theirs.c_str(), 0755), 0);
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  set("PELORIN_HOME", theirs / "pelorin");
  const auto claim = base::AppHome::claim();
  EXPECT_EQ(claim.status, base::HomeStatus::Unsafe);
  EXPECT_EQ(claim.message, theirs.string() + ", a folder above the home folder " + (theirs / "pelorin").string() +
                               ", belongs to another user (uid 65534), who could swap the home; refusing to use it");
  EXPECT_FALSE(std::filesystem::exists(theirs / "pelorin" / base::AppHome::kLockFileName));
}

TEST_F(AppHomeTest, AMissingHomeIsMadePrivateAndEveryFileAfterIsPrivate) {
  set("PELORIN_HOME", home() / "a" / "b");
  const auto claim = base::AppHome::claim();
  // Both missing folders are created with mode 0700.
  ASSERT_EQ(claim.status, base::HomeStatus::Ready) << claim.message;
  // Written after the claim with ofstream's default mode, this file comes out 0600, so the claim
  // leaves new files closed to group and others.
  std::ofstream(home() / "a" / "b" / "file") << "x";
  const std::pair<std::filesystem::path, mode_t> expected[] = {
      {home() / "a", 0700}, {home() / "a" / "b", 0700}, {home() / "a" / "b" / "file", 0600},
      {home() / "a" / "b" / base::AppHome::kLockFileName, 0600}};
  for (const auto& [path, mode] : expected) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_mode & 0777, mode) << path;
  }
}

// A process holding the home named in PELORIN_HOME: it says 'y' on descriptor 3 once its claim
// is ready ('n' if not), and holds the home until the other end closes.
[[maybe_unused]] const bool homeHolderRole = testsupport::registerChildRole("HomeHolder", [] {
  // The claim lives until the role returns, so its lock is held while the loop below waits.
  const auto claim = base::AppHome::claim();
  const char status = claim.status == base::HomeStatus::Ready ? 'y' : 'n';
  ASSERT_EQ(::write(3, &status, 1), 1);
  char done;
  // read returns 0 once the test closes its end, which releases the holder.
  while (::read(3, &done, 1) > 0) {
  }
  EXPECT_EQ(claim.status, base::HomeStatus::Ready) << claim.message;
});

TEST_F(AppHomeTest, OneProcessPerHome) {
  set("PELORIN_HOME", home() / "shared");
  int channel[2];
  // channel[1] is handed to the holder; closing the parent's copy leaves the holder as its only
  // owner, so the holder sees the end of input when channel[0] closes.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel), 0);
  testsupport::ChildProcess holder("the process holding the home", "HomeHolder",
                                   {{"PELORIN_HOME", (home() / "shared").string()}}, home() / "holder.out",
                                   {channel[1]});
  ::close(channel[1]);
  // Waits up to 60 s for the holder's one status byte.
  pollfd ready{channel[0], POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, 60000), 1) << "the process holding the home said nothing within 60 s:\n"
                                          << holder.output();
  char status = 0;
  ASSERT_EQ(::read(channel[0], &status, 1), 1) << holder.output();
  ASSERT_EQ(status, 'y') << holder.output();

  const auto second = base::AppHome::claim();
  EXPECT_EQ(second.status, base::HomeStatus::InUse);
  EXPECT_FALSE(second.lock);
  // The refusal names the holder's process id.
  EXPECT_EQ(second.message, "home folder " + (home() / "shared").string() + " is in use by another pelorin (process " +
                                std::to_string(holder.pid()) + ")");

  ::close(channel[0]);  // lets the holder go
  // Once the holder has exited, its lock is gone and a new claim is Ready.
  ASSERT_TRUE(holder.finish(60.0));
  auto third = base::AppHome::claim();
  EXPECT_EQ(third.status, base::HomeStatus::Ready) << third.message;
  // Within one process too, a second claim is refused while the first holds the home.
  EXPECT_EQ(base::AppHome::claim().status, base::HomeStatus::InUse);
  // Releasing the lock lets the next claim in this same process succeed.
  third.lock.reset();
  EXPECT_EQ(base::AppHome::claim().status, base::HomeStatus::Ready);
}

TEST_F(AppHomeTest, ALockFileThatIsNotItsOwnIsNeverWrittenIn) {
  set("PELORIN_HOME", home() / "own");
  // Each case plants something at the lock's path before the claim; elsewhere holds "precious" so
  // that any write through the planted entry would show.
  const auto lock = home() / "own" / base::AppHome::kLockFileName;
  const auto elsewhere = home() / "elsewhere";
  const std::string notItsOwn = lock.string() + " is not a file of its own (a hard link, not a plain file, or "
                                                "another user's); refusing to write in it";
  const struct {
    const char* what;
    std::function<void()> plant;
    base::HomeStatus status;
    std::string message;
  } cases[] = {
      {"a hard link to a file elsewhere", [&] { std::filesystem::create_hard_link(elsewhere, lock); },
       base::HomeStatus::Unwritable, notItsOwn},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }, base::HomeStatus::Unwritable, notItsOwn},
      {"a link to a file elsewhere", [&] { std::filesystem::create_symlink(elsewhere, lock); },
       base::HomeStatus::Unsafe,
       lock.string() + " is a link; pelorin keeps its lock only in a file of its own (remove the link)"},
      {"a folder", [&] { std::filesystem::create_directory(lock); }, base::HomeStatus::Unwritable,
       lock.string() + " is a folder; pelorin keeps its lock only in a file of its own (move the folder away)"},
      {"a socket",
       [&] {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // sun_path must hold the path and its terminating zero.
         ASSERT_LT(lock.string().size(), sizeof address.sun_path);
         std::strcpy(address.sun_path, lock.c_str());
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       },
       base::HomeStatus::Unwritable, "cannot open " + lock.string() + ": No such device or address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh 0700 home for each case, so one case's plant never meets the next.
    std::filesystem::remove_all(home() / "own");
    std::filesystem::create_directory(home() / "own");
    ::chmod((home() / "own").c_str(), 0700);
    std::ofstream(elsewhere, std::ios::trunc) << "precious";
    c.plant();
    const auto claim = base::AppHome::claim();
    // Hard link, pipe, folder and socket give Unwritable; only the symlink gives Unsafe.
    EXPECT_EQ(claim.status, c.status);
    EXPECT_FALSE(claim.lock);
    EXPECT_EQ(claim.message, c.message);
    std::ifstream in(elsewhere);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  }
}

TEST_F(AppHomeTest, TheLockFileIsWrittenOverNotCut) {
  // A longer id of an earlier run is covered; the file is never truncated.
  set("PELORIN_HOME", home() / "own");
  std::filesystem::create_directory(home() / "own");
  ::chmod((home() / "own").c_str(), 0700);
  const auto lock = home() / "own" / base::AppHome::kLockFileName;
  // Past the 20 bytes the id is padded to: what follows them stays as it was.
  std::ofstream(lock) << "4194303" << std::string(13, ' ') << "what follows";
  const auto claim = base::AppHome::claim();
  ASSERT_EQ(claim.status, base::HomeStatus::Ready) << claim.message;
  std::ifstream in(lock);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  // "4194303" and 13 spaces fill 20 bytes and "what follows" adds 12, so the file keeps its 32
  // bytes.
  ASSERT_EQ(text.size(), 32u) << text;
  std::string id = text.substr(0, 20);
  // The id is padded with spaces, which are cut before comparing it with this process's id.
  id.erase(id.find_last_not_of(' ') + 1);
  EXPECT_EQ(id, std::to_string(::getpid()));
  EXPECT_EQ(text.substr(20), "what follows");
}

// What another user may have planted inside a home while its folders were open to others.
class AppHomeEntriesTest : public AppHomeTest {
 protected:
  std::filesystem::path own() const { return home() / "own"; }
  void SetUp() override {
    AppHomeTest::SetUp();
    set("PELORIN_HOME", own());
    makeOpenHome();
  }
  // A home (0755) with its folders as they were left open: Documents/, Caches/, Caches/images/ 0777.
  void makeOpenHome() const {
    std::filesystem::create_directories(own() / "Documents");
    std::filesystem::create_directories(own() / "Caches" / "images");
    for (const auto& dir : {own() / "Documents", own() / "Caches", own() / "Caches" / "images"}) {
      ::chmod(dir.c_str(), 0777);
    }
    ::chmod(own().c_str(), 0755);
  }
  // The mode is set after writing, since the mode ofstream creates with follows the umask.
  static void write(const std::filesystem::path& path, const std::string& text, mode_t mode) {
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
  }
  static mode_t modeOf(const std::filesystem::path& path) {
    struct stat st {};
    // lstat reads a link's own mode rather than its target's; 07777 keeps the sticky and set-id
    // bits; 0 means the path is missing.
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  static std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // planted is both the path handed to plant and the path the refusal message must start with.
  struct Planted {
    const char* what;
    std::filesystem::path planted;
    std::function<void(const std::filesystem::path&)> plant;
    std::string message;
  };
  // Each case in a home as it was left open: the claim is refused with one line naming what was planted.
  void expectRefused(const std::vector<Planted>& cases) const {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      // Each case starts from a freshly rebuilt open home.
      std::filesystem::remove_all(own());
      makeOpenHome();
      c.plant(c.planted);
      const auto claim = base::AppHome::claim();
      EXPECT_EQ(claim.status, base::HomeStatus::Unsafe) << claim.message;
      EXPECT_FALSE(claim.lock);
      // The message must begin with the planted path followed by a space.
      EXPECT_EQ(claim.message.rfind(c.planted.string() + " ", 0), 0u) << claim.message;
      EXPECT_NE(claim.message.find(c.message), std::string::npos) << claim.message;
      EXPECT_EQ(claim.message.find('\n'), std::string::npos) << claim.message;
    }
  }
};

TEST_F(AppHomeEntriesTest, WhatIsTheUsersIsClosedToOthersAndKept) {
  // The app's files in the home and in Documents, with modes that let others read or write them.
  write(own() / "settings.json", R"({"Token":{"text":"abc"}})", 0644);
  write(own() / base::AppHome::kLockFileName, "1", 0640);
  write(own() / "Documents" / "message.db", "stored messages", 0644);
  write(own() / "Documents" / "message.db-journal", "journal", 0640);
  write(own() / "Documents" / "message.db-wal", "wal", 0604);
  write(own() / "Documents" / "message.db-shm", "shm", 0660);
  write(own() / "Documents" / "theFirstImage.png", "picture", 0666);
  write(own() / "Documents" / "theFirstImage.png.tmp", "half a picture", 0644);
  ::chmod((own() / "Caches" / "images").c_str(), 0750);
  // The inode is recorded to show later that modes were changed in place, not by copying.
  struct stat was {};
  ASSERT_EQ(::stat((own() / "Documents" / "message.db").c_str(), &was), 0);

  // The claim closes the app's entries but keeps the home at 0755, since others cannot write
  // there.
  const auto claim = base::AppHome::claim();
  ASSERT_EQ(claim.status, base::HomeStatus::Ready) << claim.message;
  const std::pair<std::filesystem::path, mode_t> expected[] = {
      {own(), 0755},  // not writable by others: left as the user keeps it
      {own() / "Documents", 0700},
      {own() / "Caches", 0700},
      {own() / "Caches" / "images", 0700},
      {own() / "settings.json", 0600},
      {own() / base::AppHome::kLockFileName, 0600},
      {own() / "Documents" / "message.db", 0600},
      {own() / "Documents" / "message.db-journal", 0600},
      {own() / "Documents" / "message.db-wal", 0600},
      {own() / "Documents" / "message.db-shm", 0600},
      {own() / "Documents" / "theFirstImage.png", 0600},
      {own() / "Documents" / "theFirstImage.png.tmp", 0600},
  };
  for (const auto& [path, mode] : expected) EXPECT_EQ(modeOf(path), mode) << std::oct << path;
  // The same files, not copies: their content and their inodes stay.
  struct stat now {};
  ASSERT_EQ(::stat((own() / "Documents" / "message.db").c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(contentOf(own() / "Documents" / "message.db"), "stored messages");
  EXPECT_EQ(contentOf(own() / "settings.json"), R"({"Token":{"text":"abc"}})");
}

TEST_F(AppHomeEntriesTest, WhatTheAppDoesNotOpenIsLeftAsTheUserKeepsIt) {
  // A user who keeps the caches in a folder of their own, among their other files.
  const auto elsewhere = home() / "elsewhere";
  std::filesystem::create_directories(elsewhere / "images");
  // Caches becomes a link to the user's own folder elsewhere.
  std::filesystem::remove_all(own() / "Caches");
  std::filesystem::create_directory_symlink(elsewhere, own() / "Caches");
  const auto music = home() / "music";
  std::filesystem::create_directory(music);
  // Files that don't bear the app's names keep 0644, including a settings name with a suffix the
  // store doesn't write.
  const std::filesystem::path mine[] = {own() / "notes.txt", own() / "Documents" / "notes.txt", elsewhere / "notes.txt",
                                        own() / "settings.json.unreadable-20231114T221320Z"};
  for (const auto& path : mine) write(path, "mine", 0644);
  ::chmod((elsewhere / "images").c_str(), 0755);
  // Links to the music folder, one of them under a name near the app's database, are left as
  // links.
  const std::filesystem::path links[] = {own() / "music", own() / "Documents" / "music", elsewhere / "music",
                                         own() / "Documents" / "message.db.old"};
  for (const auto& link : links) std::filesystem::create_directory_symlink(music, link);
  write(own() / "Documents" / "message.db", "stored messages", 0644);

  const auto claim = base::AppHome::claim();
  ASSERT_EQ(claim.status, base::HomeStatus::Ready) << claim.message;
  for (const auto& path : mine) EXPECT_EQ(modeOf(path), 0644) << path;
  for (const auto& link : links) EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
  EXPECT_EQ(modeOf(own() / "Documents" / "message.db"), 0600);  // the app's own, beside them, still closed
  // The images folder reached through the Caches link is still one the app uses, so it is closed
  // to 0700.
  EXPECT_EQ(modeOf(elsewhere / "images"), 0700);
}

// The names the settings store creates in `folder` while it writes once.
std::vector<std::string> namesMadeByAWrite(const std::filesystem::path& folder) {
  // Non-blocking, so read returns -1 once the queued events are drained, which ends the loop.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(watch, 0);
  EXPECT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
  base::SettingsStore(folder / "settings.json").setString("Token", "abc");
  std::vector<std::string> names;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      // Each event is a header followed by len bytes of name; only events with a name are kept.
      if (event->len) names.emplace_back(event->name);
      at += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watch);
  return names;
}

TEST_F(AppHomeEntriesTest, TheTemporaryFilesOfACutSettingsWriteAreRemovedAndNothingElse) {
  // What a write cut short leaves: its temporary file, under the name the store gives it.
  const auto made = namesMadeByAWrite(own());
  // One write creates exactly one name, the temporary file, which starts with the store's prefix.
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].rfind(".pelorin-tmp-settings.json-", 0), 0u) << made[0];
  const auto temp = own() / made[0];
  // Remade with half a JSON document, as a cut write would leave it.
  write(temp, R"({"Token":{"text":"half)", 0600);
  // Kept: the settings, a copy kept aside, the user's own files named after the settings (the
  // old temporary names among them), names near the app's, a folder of the app's pattern.
  const std::filesystem::path kept[] = {own() / "settings.json",
                                        own() / "settings.json.unreadable-20231114T221320Z",
                                        own() / "settings.json.backup",
                                        own() / "settings.json.aZ09xY",
                                        own() / ".pelorin-tmp-settings.json-aZ09x",
                                        own() / ".pelorin-tmp-settings.json-aZ09xYz",
                                        own() / ".pelorin-tmp-settings.json-aZ-9xY",
                                        own() / ".pelorin-tmp-notes.txt-aZ09xY",
                                        own() / "Documents" / made[0]};
  for (const auto& path : kept) write(path, "precious", 0644);
  // A folder whose name follows the pattern is kept too.
  std::filesystem::create_directory(own() / ".pelorin-tmp-settings.json-Folder");

  const auto claim = base::AppHome::claim();
  ASSERT_EQ(claim.status, base::HomeStatus::Ready) << claim.message;
  // Only the store's own temporary file is removed.
  EXPECT_FALSE(std::filesystem::exists(temp));
  for (const auto& path : kept) EXPECT_EQ(contentOf(path), "precious") << path;
  // Only the app's own names are closed to others; the user's keep their mode.
  EXPECT_EQ(modeOf(own() / "settings.json.backup"), 0644);
  EXPECT_EQ(modeOf(own() / "settings.json.aZ09xY"), 0644);
  EXPECT_TRUE(std::filesystem::is_directory(own() / ".pelorin-tmp-settings.json-Folder"));
}

TEST_F(AppHomeEntriesTest, AFolderOfTheUsersReachedThroughALinkIsKept) {
  // A user who keeps the caches on another disk, say.
  const auto elsewhere = home() / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  ::chmod(elsewhere.c_str(), 0755);
  std::filesystem::remove_all(own() / "Caches");
  std::filesystem::create_directory_symlink(elsewhere, own() / "Caches");
  const auto claim = base::AppHome::claim();
  ASSERT_EQ(claim.status, base::HomeStatus::Ready) << claim.message;
  // The user's folder behind the Caches link is closed to 0700, and the link itself is kept.
  EXPECT_EQ(modeOf(elsewhere), 0700);
  EXPECT_TRUE(std::filesystem::is_symlink(own() / "Caches"));
}

TEST_F(AppHomeEntriesTest, WhatAnotherUserPlantedIsRefused) {
  // Another user's folder and file: as root handed to nobody; otherwise root's own stand in.
  const bool root = ::geteuid() == 0;
  // For an ordinary user, "/" and /etc/hostname belong to root, uid 0; as root, fresh entries
  // given to 65534 stand in.
  const std::string theirUid = root ? "65534" : "0";
  std::filesystem::path theirFolder = "/";
  std::filesystem::path theirFile = "/etc/hostname";
  if (root) {
    theirFolder = home() / "their-folder";
    theirFile = home() / "their-file";
    std::filesystem::create_directory(theirFolder);
    write(theirFile, "theirs", 0666);
    ASSERT_EQ(::chown(theirFolder.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(theirFile.c_str(), 65534, 65534), 0);
  }
  // Contents are recorded first, so the checks after the cases show nothing was written through a
  // link.
  const std::string theirs = contentOf(theirFile);
  const auto mine = home() / "my-file";
  write(mine, "mine", 0600);
  const auto myOpenFile = home() / "my-open-file";
  write(myOpenFile, "mine too", 0644);

  // A symlink anywhere the app would open is refused, even one to the user's own file or to
  // itself; a hard link is refused with its count of names, 2 here.
  expectRefused({
      {"a link to their folder", own() / "Caches",
       [&](const auto& p) {
         std::filesystem::remove_all(p);
         std::filesystem::create_directory_symlink(theirFolder, p);
       },
       "is a link to a folder of another user (uid " + theirUid + ")"},
      {"a link to their file", own() / "Documents" / "message.db",
       [&](const auto& p) { std::filesystem::create_symlink(theirFile, p); }, "is a link"},
      {"a link to a file of the user's elsewhere", own() / "Documents" / "message.db",
       [&](const auto& p) { std::filesystem::create_symlink(mine, p); }, "is a link"},
      {"settings as a link", own() / "settings.json", [&](const auto& p) { std::filesystem::create_symlink(mine, p); },
       "is a link"},
      {"settings as a link to itself", own() / "settings.json",
       [&](const auto& p) { std::filesystem::create_symlink(p.filename(), p); }, "is a link"},
      {"a temporary settings file as a link", own() / ".pelorin-tmp-settings.json-aZ09xY",
       [&](const auto& p) { std::filesystem::create_symlink(mine, p); }, "is a link"},
      // A second name of a file elsewhere: closing it, or writing it, would change that file.
      {"a hard link to a file of the user's elsewhere", own() / "Documents" / "message.db",
       [&](const auto& p) { std::filesystem::create_hard_link(myOpenFile, p); }, "is a hard link (2 names)"},
      {"the avatar as a hard link", own() / "Documents" / "theFirstImage.png.tmp",
       [&](const auto& p) { std::filesystem::create_hard_link(myOpenFile, p); }, "is a hard link (2 names)"},
      {"settings as a hard link", own() / "settings.json",
       [&](const auto& p) { std::filesystem::create_hard_link(myOpenFile, p); }, "is a hard link (2 names)"},
  });
  // Nothing was written, nor closed, through the links.
  EXPECT_EQ(contentOf(theirFile), theirs);
  EXPECT_EQ(contentOf(mine), "mine");
  EXPECT_EQ(contentOf(myOpenFile), "mine too");
  // myOpenFile keeps 0644: the hard link to it in the home was refused, not closed.
  EXPECT_EQ(modeOf(myOpenFile), 0644u);
  if (root) {
    EXPECT_TRUE(std::filesystem::is_empty(theirFolder));
  }
}

TEST_F(AppHomeEntriesTest, WhatAnotherUserOwnsInTheHomeIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can plant a file or folder of another user";
  // Hands an entry to uid and gid 65534.
  const auto hand = [](const std::filesystem::path& p) { ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0); };
  const std::string theirs = "belongs to another user (uid 65534)";
  // Any app file or folder owned by another user is refused, whatever its mode.
  expectRefused({
      {"their database", own() / "Documents" / "message.db",
       [&](const auto& p) { write(p, "theirs", 0666); hand(p); }, theirs},
      {"their settings", own() / "settings.json", [&](const auto& p) { write(p, "{}", 0666); hand(p); }, theirs},
      {"their temporary settings file", own() / ".pelorin-tmp-settings.json-aZ09xY",
       [&](const auto& p) { write(p, "{}", 0666); hand(p); }, theirs},
      {"their Documents folder", own() / "Documents", hand, theirs},
      {"their images folder", own() / "Caches" / "images", hand, theirs},
  });
}

}  // namespace
