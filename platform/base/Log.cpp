#include "platform/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/base/Text.h"

namespace base {

namespace {
std::mutex logMutex;
Log::Sink sink;
bool quiet = false;

// The start of `line` whose escaped form fits `room` bytes, ending at a character's start,
// never within an escape.
std::string escapedStart(std::string_view line, std::size_t room) {
  std::string shown;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t next = at + 1;
    while (next < line.size() && (static_cast<unsigned char>(line[next]) & 0xC0) == 0x80) ++next;
    const std::string character = text::escapedLineBreaks(line.substr(at, next - at));
    if (shown.size() + character.size() > room) break;
    shown += character;
    at = next;
  }
  return shown;
}

// The line written for `line` as formatted: escaped, and cut to kMostLineBytes with its size.
std::string logLine(std::string_view line) {
  std::string escaped = text::escapedLineBreaks(line);
  if (escaped.size() <= kMostLineBytes) return escaped;
  const std::string size = "... (" + std::to_string(line.size()) + " bytes)";
  return escapedStart(line, kMostLineBytes - size.size()) + size;
}

}  // namespace

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(line.data(), line.size() + 1, format, args);
  va_end(args);
  line = logLine(line);

  std::lock_guard lock(logMutex);
  if (sink) {
    sink(line);
  } else if (!quiet) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

std::string mask(std::string_view secret) {
  // Short secrets show nothing of themselves, an empty one not even that it is empty; a long
  // one keeps the whole characters of its first two bytes, so the line stays UTF-8, up to a
  // control byte or a line break, which a line would show escaped and longer.
  std::size_t kept = secret.size() >= kShortestKeptSecret ? text::cutLength(secret, 2) : 0;
  if (secret.starts_with("\xC2\x85")) kept = 0;
  for (std::size_t i = 0; i < kept; ++i) {
    const auto byte = static_cast<unsigned char>(secret[i]);
    if (byte < 0x20 || byte == 0x7F) kept = i;
  }
  return std::string(secret.substr(0, kept)) + "***";
}

void Log::setSink(Sink newSink) {
  std::lock_guard lock(logMutex);
  sink = std::move(newSink);
}

void Log::setQuiet(bool q) {
  std::lock_guard lock(logMutex);
  quiet = q;
}

}  // namespace base
