/*
 * Loops POSIX read and write over a descriptor until every byte has moved or an error other than
 * EINTR ends it, reading in 64 KB chunks.
 */
#include "platform/base/FileIo.h"

#include <unistd.h>

#include <cerrno>

namespace base {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // a file that takes nothing would otherwise be asked forever
      return false;
    }
    // A short write only advances the view, and the remaining bytes go out on the next pass.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::optional<std::string> readAll(int fd, std::size_t most) {
  std::string content;
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return content;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    content.append(buffer, static_cast<std::size_t>(n));
    // The check follows the append, so up to one chunk past `most` is read before EFBIG. With most
    // = 0, any nonempty content fails.
    if (content.size() > most) {
      errno = EFBIG;
      return std::nullopt;
    }
  }
}

}  // namespace base
