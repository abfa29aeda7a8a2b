#pragma once
// The web bridge's texts (a command, its callback name, its parameters) as one log line shows
// them: each piece between commas masked by the log mask, up to the first 4 KiB, then the size.

#include <cstddef>
#include <string>
#include <string_view>

namespace bridgelog {

// Where a piece of a bridge text starting at `from` that encloses commas and brackets ends:
// JSON (after the piece's quotes and JSON's blanks) at the bracket that closes it, a quoted
// text at its closing quote (npos when it never closes); `from` when the piece encloses
// nothing, and runs to the next comma or bracket.
struct Enclosed {
  bool encloses = false;
  std::size_t end = 0;
};
Enclosed enclosedEnd(std::string_view text, std::size_t from);

// A bridge text as one log line shows it: each piece between commas (and after the command's
// name) masked, up to its first 4 KiB, then its size. A piece that starts as JSON runs to the
// bracket that closes it, a quoted one to its closing quote, commas and all, or to the text's
// end; a piece that encloses nothing and ends with a masked value, or logs its length, is
// masked as one text with the rest, into which the value may run (a page's "token=ab,cd").
// Pieces past that start, or past the text's first 64 KiB, are not read. `runsOn` tells
// whether the last piece was such a one.
std::string forLog(std::string_view text, bool* runsOn = nullptr);

}  // namespace bridgelog
