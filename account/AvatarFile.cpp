#include "account/AvatarFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/base/AppHome.h"
#include "platform/base/FileIo.h"
#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/media/Bitmap.h"
#include "platform/media/ImageCodec.h"

namespace account {

std::optional<std::filesystem::path> writeAvatarFile(const ui::ImagePtr& image) {
  auto bitmap = std::dynamic_pointer_cast<media::Bitmap>(image);
  if (!bitmap) return std::nullopt;
  auto bytes = media::encodePNG(*bitmap);
  if (!bytes) bytes = media::encodeJPEG(*bitmap, 1.0);
  if (!bytes) return std::nullopt;

  std::error_code error;
  const auto folder = base::AppHome::documents();
  std::filesystem::create_directories(folder, error);
  const auto path = folder / kAvatarFileName;
  auto temp = path;
  temp += ".tmp";
  // A fresh file of its own: never written through whatever lies at the name (a link, a
  // pipe that would hold the write until a reader came, a second name of another file).
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool written = fd >= 0 && base::writeAll(fd, *bytes);
  int why = errno;
  if (fd >= 0 && ::close(fd) != 0 && written) {
    written = false;
    why = errno;
  }
  if (!written) {
    base::log("avatar file not written: %s", std::strerror(why));
    if (fd >= 0) ::unlink(temp.c_str());
    return std::nullopt;
  }
  std::filesystem::rename(temp, path, error);
  if (error) {
    base::log("avatar file not written: %s", error.message().c_str());
    std::filesystem::remove(temp, error);
    return std::nullopt;
  }
  return path;
}

std::string avatarKey(int userId) {
  char key[64];
  std::snprintf(key, sizeof key, "%.0f_%d", base::MainQueue::shared().now() * 1000.0, userId);
  return key;
}

}  // namespace account
