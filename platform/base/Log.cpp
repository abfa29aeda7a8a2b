#include "platform/base/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/base/Text.h"

namespace base {

namespace {
std::mutex logMutex;
Log::Sink sink;
bool quiet = false;

bool isContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The decimal digits `number` is written with.
std::size_t digitsOf(std::size_t number) {
  std::size_t digits = 1;
  for (; number >= 10; number /= 10) ++digits;
  return digits;
}

// The longest escape, "\u2028": what the escaped form may pass kMostLineBytes by.
constexpr std::size_t kLongestEscape = 6;
// The most one formatted byte is written as: a control byte's "\xNN".
constexpr std::size_t kMostWrittenPerByte = 4;

// `line` as formatted turned into the line written, in one pass that stops at the cut: escaped,
// and when that passes kMostLineBytes, the start of it that leaves room for "... (N bytes)" (to
// a character's start, never within an escape), then the size. A line with nothing to escape
// is cut in place, or kept as it is when it fits.
void toWritten(std::string& line) {
  const std::string_view formatted = line;
  // "... (N bytes)", N being the size as formatted: its length here, its text only past the cut.
  const std::size_t room = kMostLineBytes - (std::string_view("... ( bytes)").size() + digitsOf(formatted.size()));
  std::string escaped;  // the written form, from the first escape on; till then `line` is it
  bool escaping = false;
  std::size_t read = 0, written = 0;
  // The last escape that starts within `room`: its start and end in the written form, and the
  // formatted byte after it. Past it each byte that is no continuation byte starts a character;
  // continuation bytes right after it are still the escaped character's.
  struct {
    bool any = false;
    std::size_t start = 0, end = 0, after = 0;
  } last;
  for (;;) {
    // Bytes that need no escape, read no further than one past what a line may hold.
    const std::size_t end = std::min(formatted.size(), read + (kMostLineBytes + 1 - written));
    std::size_t at = read, length = 0;
    while (at < end && !(length = text::lineBreakAt(formatted, at))) ++at;
    if (escaping && at > read) escaped.append(formatted.substr(read, at - read));
    written += at - read;
    if (written > kMostLineBytes || at == formatted.size()) break;
    if (!escaping) {
      escaping = true;
      // All the written form can need, so it never grows: kMostLineBytes and one escape at most.
      escaped.reserve(std::min(formatted.size() * kMostWrittenPerByte, kMostLineBytes + kLongestEscape));
      escaped.append(formatted, 0, at);
    }
    text::appendLineBreakEscape(escaped, formatted.substr(at, length));
    if (written <= room) last = {true, written, escaped.size(), at + length};
    written = escaped.size();
    read = at + length;
    if (written > kMostLineBytes) break;
  }
  std::string& shown = escaping ? escaped : line;
  if (written > kMostLineBytes) {
    // Back from `room` to a character's start: the last escape's start when `room` is within
    // it, else the nearest byte back that is no continuation byte.
    std::size_t keep = last.start;
    if (room >= last.end) {
      std::size_t from = last.after + (room - last.end);
      while (from > last.after && isContinuation(formatted[from])) --from;
      if (!last.any || !isContinuation(formatted[from])) keep = last.end + (from - last.after);
    }
    shown.resize(keep);
    shown.append("... (").append(std::to_string(formatted.size())).append(" bytes)");
  }
  if (escaping) line = std::move(escaped);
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
  toWritten(line);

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
