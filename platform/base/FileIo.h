#pragma once
// Whole reads and writes on an open file descriptor, retried across interrupted calls and
// short counts.
//
//   if (!base::writeAll(fd, text)) fail(errno);
//   auto content = base::readAll(fd);   // nullopt: errno says why

#include <optional>
#include <string>
#include <string_view>

namespace base {

// Writes all of `bytes`; false (errno set) on an error.
bool writeAll(int fd, std::string_view bytes);
// Everything `fd` reads to its end; nullopt (errno set) on an error.
std::optional<std::string> readAll(int fd);

}  // namespace base
