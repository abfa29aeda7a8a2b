#pragma once
// Whole reads and writes on an open file descriptor, retried across interrupted calls and
// short counts.
//
//   if (!base::writeAll(fd, text)) fail(errno);
//   auto content = base::readAll(fd);   // nullopt: errno says why
//   auto picture = base::readAll(fd, 16 << 20);   // nullopt (EFBIG) past 16 MB

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// Writes all of `bytes`; false (errno set) on an error.
bool writeAll(int fd, std::string_view bytes);
// Everything `fd` reads to its end; nullopt (errno set) on an error, or (EFBIG) once it has
// read more than `most` bytes.
std::optional<std::string> readAll(int fd, std::size_t most = std::numeric_limits<std::size_t>::max());

}  // namespace base
