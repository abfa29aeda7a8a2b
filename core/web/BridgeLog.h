#pragma once
// The web bridge's texts (a command, its callback name, its parameters) as one log line shows
// them: cut into pieces at commas and "(", each piece masked by the log mask.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/net/LogMask.h"

namespace bridgelog {

// Where a piece of a bridge text starting at `from` that encloses commas and brackets ends:
// JSON (after the piece's quotes and JSON's blanks) one past the bracket that closes it, a
// quoted text one past its closing quote; npos when it never closes, as JSON that does not
// parse there never does. `from` when the piece encloses nothing: it runs to the next comma
// or "(". The search reads `mostRead` bytes from `from` at most, JSON that closes counted
// twice (its bracket found, then its parse): where that is not enough to tell, `end` is npos
// and `pastReach` is set. `read` counts what the search read, JSON's blanks before what is no
// JSON aside.
struct Enclosed {
  bool encloses = false;
  std::size_t end = 0;
  std::size_t read = 0;
  bool pastReach = false;
};
Enclosed enclosedEnd(std::string_view text, std::size_t from, std::size_t mostRead = logmask::kMostRead);

// A bridge text as one log line shows it: its pieces, cut at each comma and "(", each masked
// as logmask::text reads it (a percent-escaped one that would log its length only is shown
// decoded when that is UTF-8 and shows more of it); the line's first 4 KiB
// (logmask::kMostShown), then, when there is more, the text's size. A piece that starts as
// JSON runs to the bracket that closes it, a quoted one to its closing quote, commas and all,
// or to the text's end. A piece that encloses nothing is masked as one text with the rest of
// the text when it ends with a masked value or a pair's secret name ('[["token"'), logs its
// length or is cut short: the value may run on into the rest (a page's "token=ab,cd").
// What runs on past a closing bracket or quote: a quoted piece is read whole with its run-on
// where that leaves what it encloses as it came ('"password"=S'). Else what it encloses is
// masked on its own, so that no mask takes its closing quote, and then: when that logs its
// length, or (quoted) ends in no masked value, the rest of the text goes with the whole
// reading; when (quoted) it ends in a masked value, the rest shows as a bare "***", that
// value's; else the run-on is a piece of its own.
// A line reads what one line of the log mask may (logmask::kMostRead) of its own: its
// searches and decodings and what the mask reads of each piece are counted, in `cost` too. A
// piece is masked only while the line may still read it whole, the mask reading past that for
// the last one as much as one of its own lines may at most; a piece it may not read logs its
// length, and where the line cannot tell where a piece ends, it ends there with the text's
// size. A line that is neither a length only nor cut is read once more, within an allowance
// of its own: read again it shows the same, or the line is the text's length only. No
// exception leaves it: a fault logs the text's length and is counted (logmask::faults()).
// `runsOn` tells whether a value may run on past the text: the end of its last piece would
// have taken the rest of the text with it, as above, or the line does not show the whole text.
std::string forLog(std::string_view text, bool* runsOn = nullptr, logmask::Cost* cost = nullptr) noexcept;

}  // namespace bridgelog
