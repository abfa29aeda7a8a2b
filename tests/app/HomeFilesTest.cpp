// What the app leaves in a claimed home is the user's alone: every file 0600, every folder
// 0700, whichever part of the app made it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "account/AvatarFile.h"
#include "platform/base/AppHome.h"
#include "platform/media/Bitmap.h"
#include "platform/media/ImageCache.h"
#include "platform/media/ImageCodec.h"
#include "push/store/VKTMessageSqliteEngine.h"
#include "tests/support/TestEnvironment.h"

namespace {

class HomeFilesTest : public testsupport::AppTest {
 protected:
  // The settings, the message database, the avatar and a cached picture, each made by its part of the app.
  void makeTheAppsFiles() {
    settings().setString("Token", "secret");
    auto messages = VKTMessageSqliteEngine::sharedMessageSqliteEngine();
    messages->createTableWithUser_id("25");
    messages->saveMessage(std::string("hello"), std::string("2026-01-01"), 7, std::string("1"), "25");
    const auto picture = std::make_shared<media::Bitmap>(ui::Size{2, 2}, 2, 2, media::Bitmap::PixelFormat::rgba,
                                                         std::vector<std::uint8_t>(16, 0x80));
    ASSERT_TRUE(account::writeAvatarFile(picture));
    media::ImageCache::shared().store("http://127.0.0.1/a.png", picture, "bytes");
  }
};

TEST_F(HomeFilesTest, EveryFileTheAppMakesIsPrivate) {
  const auto claim = base::AppHome::claim();
  ASSERT_EQ(claim.status, base::HomeStatus::Ready) << claim.message;
  makeTheAppsFiles();

  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home())) {
    struct stat st {};
    ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
    if (S_ISDIR(st.st_mode)) {
      EXPECT_EQ(st.st_mode & 0777, 0700) << entry.path();
    } else {
      ++files;
      EXPECT_EQ(st.st_mode & 0777, 0600) << entry.path();
    }
  }
  // The settings, the lock, the message database, the avatar and the cached picture.
  EXPECT_GE(files, 5u);
  EXPECT_TRUE(std::filesystem::exists(base::AppHome::documents() / "message.db"));
}

TEST_F(HomeFilesTest, TheClaimChecksEveryFileTheAppMakes) {
  // The claim checks only the names the app opens: each file the app makes is one of them.
  {
    const auto claim = base::AppHome::claim();
    ASSERT_EQ(claim.status, base::HomeStatus::Ready) << claim.message;
    makeTheAppsFiles();
  }
  const auto images = base::AppHome::caches() / "images";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home())) {
    if (entry.is_regular_file() && entry.path().parent_path() != images) files.push_back(entry.path());
  }
  ASSERT_GE(files.size(), 4u);  // the settings, the lock, the message database and the avatar
  for (const auto& file : files) ASSERT_EQ(::chmod(file.c_str(), 0644), 0);

  const auto claim = base::AppHome::claim();
  ASSERT_EQ(claim.status, base::HomeStatus::Ready) << claim.message;
  for (const auto& file : files) {
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600) << file;
  }
}

TEST_F(HomeFilesTest, TheAvatarIsWrittenInAFileOfItsOwn) {
  // Whatever lies at the avatar's temporary name is never written through: a pipe (the write
  // would wait for a reader for good), a link, a second name of a file of the user's.
  const auto claim = base::AppHome::claim();
  ASSERT_EQ(claim.status, base::HomeStatus::Ready) << claim.message;
  const auto temp = base::AppHome::documents() / (std::string(account::kAvatarFileName) + ".tmp");
  const auto elsewhere = home() / "notes.txt";
  const auto picture = std::make_shared<media::Bitmap>(ui::Size{2, 2}, 2, 2, media::Bitmap::PixelFormat::rgba,
                                                       std::vector<std::uint8_t>(16, 0x40));
  const struct {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(temp.c_str(), 0600), 0); }},
      {"a link", [&] { std::filesystem::create_symlink(elsewhere, temp); }},
      {"a hard link", [&] { std::filesystem::create_hard_link(elsewhere, temp); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(elsewhere, std::ios::trunc) << "the user's notes";
    std::filesystem::create_directories(temp.parent_path());
    c.plant();
    const auto written = account::writeAvatarFile(picture);
    ASSERT_TRUE(written);
    std::ifstream in(*written, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), *media::encodePNG(*picture));
    std::ifstream notes(elsewhere);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "the user's notes");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temp)));
  }
}

}  // namespace
