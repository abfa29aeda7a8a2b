#include "platform/base/AppHome.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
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

}  // namespace
