#include "platform/base/AppHome.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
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
  EXPECT_EQ(claim.message, "no home folder: set PELORIN_HOME or HOME");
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

}  // namespace
