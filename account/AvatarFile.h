#pragma once
// The avatar file: the last picked picture as "theFirstImage.png" in Documents/, PNG when the
// picture can be PNG, else JPEG at full quality under the same name. Written whole or not at
// all (temp file, rename), so an upload that has read it is never handed half a picture.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/ui/Image.h"

namespace account {

inline constexpr const char* kAvatarFileName = "theFirstImage.png";

// Writes the picture and answers the file's path; nullopt when it has no pixels to encode
// or the file cannot be written (the earlier file then stays).
std::optional<std::filesystem::path> writeAvatarFile(const ui::ImagePtr& image);

// The object key of an upload: the main queue's clock in milliseconds, "_", the user id.
std::string avatarKey(int userId);

}  // namespace account
