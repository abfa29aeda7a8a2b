#include "platform/base/AppHome.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/TestEnvironment.h"

namespace {

// Runs with the home chosen from the environment, and puts the variables back afterwards.
class AppHomeTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    base::AppHome::setPath({});
  }
  void TearDown() override {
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

  static constexpr const char* kNames[] = {"PELORIN_HOME", "XDG_DATA_HOME", "HOME"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(AppHomeTest, ChosenFromTheEnvironmentInOrder) {
  set("HOME", home() / "user");
  set("XDG_DATA_HOME", home() / "xdg");
  set("PELORIN_HOME", home() / "own");
  EXPECT_EQ(base::AppHome::path(), home() / "own");
  unsetenv("PELORIN_HOME");
  EXPECT_EQ(base::AppHome::path(), home() / "xdg" / "pelorin");
  set("XDG_DATA_HOME", "");
  EXPECT_EQ(base::AppHome::path(), home() / "user" / ".local/share/pelorin");
}

TEST_F(AppHomeTest, DocumentsAndCachesAreMadePrivate) {
  set("PELORIN_HOME", home() / "own");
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
  EXPECT_EQ(base::AppHome::path(), std::filesystem::path());
  const auto claim = base::AppHome::claim();
  EXPECT_EQ(claim.status, base::HomeStatus::NoHome);
  EXPECT_EQ(claim.message, "no home folder: set PELORIN_HOME, XDG_DATA_HOME or HOME");
  EXPECT_FALSE(claim.lock);
}

TEST_F(AppHomeTest, AHomeOthersCanPlantFilesInIsRefused) {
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
  EXPECT_FALSE(std::filesystem::exists(dir / base::AppHome::kLockFileName));
}

TEST_F(AppHomeTest, AHomeThatIsNotAFolderIsRefused) {
  std::ofstream(home() / "plain") << "x";
  set("PELORIN_HOME", home() / "plain");
  EXPECT_EQ(base::AppHome::claim().status, base::HomeStatus::NoHome);
}

TEST_F(AppHomeTest, AMissingHomeIsMadePrivateAndEveryFileAfterIsPrivate) {
  set("PELORIN_HOME", home() / "a" / "b");
  const auto claim = base::AppHome::claim();
  ASSERT_EQ(claim.status, base::HomeStatus::Ready) << claim.message;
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

TEST_F(AppHomeTest, OneProcessPerHome) {
  set("PELORIN_HOME", home() / "shared");
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    const auto claim = base::AppHome::claim();
    const char status = claim.status == base::HomeStatus::Ready ? 'y' : 'n';
    (void)!::write(ready[1], &status, 1);
    char done;
    (void)!::read(release[0], &done, 1);  // holds the home until the parent lets go
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char status = 0;
  ASSERT_EQ(::read(ready[0], &status, 1), 1);
  ASSERT_EQ(status, 'y');

  const auto second = base::AppHome::claim();
  EXPECT_EQ(second.status, base::HomeStatus::InUse);
  EXPECT_FALSE(second.lock);
  EXPECT_EQ(second.message, "home folder " + (home() / "shared").string() + " is in use by another pelorin (process " +
                                std::to_string(child) + ")");

  ::close(release[1]);
  int exit = 0;
  ASSERT_EQ(::waitpid(child, &exit, 0), child);
  auto third = base::AppHome::claim();
  EXPECT_EQ(third.status, base::HomeStatus::Ready) << third.message;
  // Within one process too, a second claim is refused while the first holds the home.
  EXPECT_EQ(base::AppHome::claim().status, base::HomeStatus::InUse);
  third.lock.reset();
  EXPECT_EQ(base::AppHome::claim().status, base::HomeStatus::Ready);
  ::close(ready[0]);
}

TEST_F(AppHomeTest, ALockFileThatIsNotItsOwnIsNeverWrittenIn) {
  set("PELORIN_HOME", home() / "own");
  const auto lock = home() / "own" / base::AppHome::kLockFileName;
  const auto elsewhere = home() / "elsewhere";
  const struct {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"a hard link to a file elsewhere", [&] { std::filesystem::create_hard_link(elsewhere, lock); }},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(home() / "own");
    std::filesystem::create_directory(home() / "own");
    ::chmod((home() / "own").c_str(), 0700);
    std::ofstream(elsewhere, std::ios::trunc) << "precious";
    c.plant();
    const auto claim = base::AppHome::claim();
    EXPECT_EQ(claim.status, base::HomeStatus::Unwritable);
    EXPECT_FALSE(claim.lock);
    EXPECT_EQ(claim.message, lock.string() + " is not a file of its own (a hard link, not a plain file, or another "
                                             "user's); refusing to write in it");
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
  std::ofstream(lock) << "4194303";
  const auto claim = base::AppHome::claim();
  ASSERT_EQ(claim.status, base::HomeStatus::Ready) << claim.message;
  std::ifstream in(lock);
  std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_GE(text.size(), 7u);
  text.erase(text.find_last_not_of(' ') + 1);
  EXPECT_EQ(text, std::to_string(::getpid()));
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
  static void write(const std::filesystem::path& path, const std::string& text, mode_t mode) {
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
  }
  static mode_t modeOf(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  static std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(AppHomeEntriesTest, WhatIsTheUsersIsClosedToOthersAndKept) {
  write(own() / "settings.json", R"({"Token":{"text":"abc"}})", 0644);
  write(own() / "Documents" / "message.db", "stored messages", 0644);
  write(own() / "Documents" / "avatar.png", "picture", 0666);
  struct stat was {};
  ASSERT_EQ(::stat((own() / "Documents" / "message.db").c_str(), &was), 0);

  const auto claim = base::AppHome::claim();
  ASSERT_EQ(claim.status, base::HomeStatus::Ready) << claim.message;
  const std::pair<std::filesystem::path, mode_t> expected[] = {
      {own(), 0755},  // not writable by others: left as the user keeps it
      {own() / "Documents", 0700},
      {own() / "Caches", 0700},
      {own() / "Caches" / "images", 0700},
      {own() / "settings.json", 0600},
      {own() / "Documents" / "message.db", 0600},
      {own() / "Documents" / "avatar.png", 0600},
  };
  for (const auto& [path, mode] : expected) EXPECT_EQ(modeOf(path), mode) << std::oct << path;
  // The same files, not copies: their content and their inodes stay.
  struct stat now {};
  ASSERT_EQ(::stat((own() / "Documents" / "message.db").c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(contentOf(own() / "Documents" / "message.db"), "stored messages");
  EXPECT_EQ(contentOf(own() / "settings.json"), R"({"Token":{"text":"abc"}})");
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
  EXPECT_EQ(modeOf(elsewhere), 0700);
  EXPECT_TRUE(std::filesystem::is_symlink(own() / "Caches"));
}

TEST_F(AppHomeEntriesTest, WhatAnotherUserPlantedIsRefused) {
  // Another user's folder and file: as root handed to nobody; otherwise root's own stand in.
  const bool root = ::geteuid() == 0;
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
  const std::string theirs = contentOf(theirFile);
  const auto mine = home() / "my-file";
  write(mine, "mine", 0600);
  const auto hand = [](const std::filesystem::path& p) { ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0); };

  const struct {
    const char* what;
    std::filesystem::path planted;
    std::function<void(const std::filesystem::path&)> plant;
    bool needsRoot;
    std::string message;
  } cases[] = {
      {"their database", own() / "Documents" / "message.db",
       [&](const auto& p) { write(p, "theirs", 0666); hand(p); }, true, "belongs to another user (uid 65534)"},
      {"their settings", own() / "settings.json", [&](const auto& p) { write(p, "{}", 0666); hand(p); }, true,
       "belongs to another user (uid 65534)"},
      {"their Documents folder", own() / "Documents", hand, true, "belongs to another user (uid 65534)"},
      {"their images folder", own() / "Caches" / "images", hand, true, "belongs to another user (uid 65534)"},
      {"a link to their folder", own() / "Caches",
       [&](const auto& p) {
         std::filesystem::remove_all(p);
         std::filesystem::create_directory_symlink(theirFolder, p);
       },
       false, "is a link to a folder of another user (uid " + theirUid + ")"},
      {"a link to their file", own() / "Documents" / "message.db",
       [&](const auto& p) { std::filesystem::create_symlink(theirFile, p); }, false, "is a link"},
      {"a link to a file of the user's elsewhere", own() / "Documents" / "message.db",
       [&](const auto& p) { std::filesystem::create_symlink(mine, p); }, false, "is a link"},
      {"settings as a link", own() / "settings.json", [&](const auto& p) { std::filesystem::create_symlink(mine, p); },
       false, "is a link"},
      {"settings as a link to itself", own() / "settings.json",
       [&](const auto& p) { std::filesystem::create_symlink(p.filename(), p); }, false, "is a link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && !root) continue;  // no file of another user can be planted
    std::filesystem::remove_all(own());
    makeOpenHome();
    c.plant(c.planted);
    const auto claim = base::AppHome::claim();
    EXPECT_EQ(claim.status, base::HomeStatus::Unsafe) << claim.message;
    EXPECT_FALSE(claim.lock);
    EXPECT_EQ(claim.message.rfind(c.planted.string() + " ", 0), 0u) << claim.message;
    EXPECT_NE(claim.message.find(c.message), std::string::npos) << claim.message;
    EXPECT_EQ(claim.message.find('\n'), std::string::npos) << claim.message;
  }
  // Nothing was written through the links.
  EXPECT_EQ(contentOf(theirFile), theirs);
  EXPECT_EQ(contentOf(mine), "mine");
  if (root) {
    EXPECT_TRUE(std::filesystem::is_empty(theirFolder));
  }
}

}  // namespace
