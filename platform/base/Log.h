#pragma once
// The app's one log sink, standing in for the system log: plain lines to stderr.
// Secrets never reach it in full: pass them through mask().

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace base {

// printf-style; one line per call.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A secret as it may appear in a log line: the whole characters of its first two bytes when
// it holds kShortestKeptSecret or more, then "***" (an empty secret too).
inline constexpr std::size_t kShortestKeptSecret = 8;
std::string mask(std::string_view secret);

class Log {
 public:
  using Sink = std::function<void(const std::string& line)>;
  // Replaces stderr with `sink` (tests read lines through it); nullptr restores stderr.
  static void setSink(Sink sink);
  // Quiet drops every line (tests, unless PELORIN_LOG=1).
  static void setQuiet(bool quiet);
};

}  // namespace base
