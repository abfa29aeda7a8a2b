#pragma once
// The app's one log sink, standing in for the system log: plain lines to stderr.
// Secrets never reach it in full: pass them through mask(), or a text as a whole through the
// core's log mask. The sink keeps the line form by itself too: a line's control bytes and
// Unicode line breaks are escaped (as text::escapedLineBreaks escapes) and a line past
// kMostLineBytes is cut, escaped no further than the cut, so a line that forgot the mask is
// still one line; a masked line passes unchanged.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace base {

// journald's default LineMax: the most it reads as one record from a stream, the line's
// newline included. A longer line would be split into records that no longer read as one.
inline constexpr std::size_t kJournaldLineMax = 48 * 1024;
// The most bytes one written line holds, its newline aside.
inline constexpr std::size_t kMostLineBytes = kJournaldLineMax - 1;

// printf-style; one line per call: escaped, and past kMostLineBytes its start (to a
// character's start) then "... (N bytes)", N being the size of the line as formatted.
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
