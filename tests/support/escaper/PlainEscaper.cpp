/*
 * Formats a printf-style line, then writes each control byte (below 0x20, or 0x7F) as a \xNN
 * lowercase hex escape and every other byte unchanged, so "a\n" becomes "a\x0a"; output stops at
 * base::kMostLineBytes.
 */
#include "tests/support/PlainEscaper.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "platform/base/Log.h"

namespace testsupport {

std::string plainEscaped(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // Measures on a copy because args is consumed again below; a negative size gives an empty line.
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(line.data(), line.size() + 1, format, args);
  va_end(args);

  constexpr char kHex[] = "0123456789abcdef";
  std::string out(std::min(line.size() * 4, base::kMostLineBytes), '\0');
  std::size_t written = 0;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    const bool control = byte < 0x20 || byte == 0x7F;
    // Stops before an escape that would not fit whole.
    if (written + (control ? 4 : 1) > out.size()) break;
    if (control) {
      out[written++] = '\\';
      out[written++] = 'x';
      out[written++] = kHex[byte >> 4];
      out[written++] = kHex[byte & 0xF];
    } else {
      out[written++] = c;
    }
  }
  out.resize(written);
  return out;
}

}  // namespace testsupport
