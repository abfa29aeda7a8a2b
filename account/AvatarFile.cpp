#include "account/AvatarFile.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "platform/base/AppHome.h"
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
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    if (!out.flush()) {
      base::log("avatar file not written");
      std::filesystem::remove(temp, error);
      return std::nullopt;
    }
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
