#pragma once
// What writing one log line holds: the start it shows, and what it may still read.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/net/LogMask.h"
#include "platform/base/Text.h"

namespace logmask::detail {

// A line reads no more than kMostRead of what it is written from, whatever its shape: each
// name and text it masks, each decoding its check reads, each text it parses again as JSON.
// Past it the line ends with its size. The parse a line stands on is outside it: a JSON text
// given to text() is parsed whole once before, as an answer is before its line (linear in its
// size, and counted). A line of a smaller text reads no more than that text's size, so it
// costs about what parsing it did, and at least kLeastRead, what one text's check reads.
inline constexpr std::size_t kLeastRead = 16 * 1024;
// The most of one text that is masked and checked: twice what a line shows, so the check sees
// what follows the shown start (a URL's "@" just past it). A text is read over a quarter of
// what its line may still read at most, so that the check's readings of it fit too.
inline constexpr std::size_t kMostWindow = 2 * kMostShown;

// What one line has spent: the values of the answer's allowance and the bytes it may read.
struct Spent {
  // For a line written from `size` bytes.
  explicit Spent(std::size_t size, Cost* cost = nullptr)
      : readLeft(std::clamp(size, kLeastRead, kMostRead)), cost(cost) {}

  std::size_t valuesParsed = 0;  // by the parses the line stands on: the one allowance's use
  std::size_t readLeft;
  Cost* cost;
  bool exhausted = false;  // the line read all it may: it ends where it is

  // Takes `bytes` from what is left to read; false, and the line ends, when they are not there.
  bool take(std::size_t bytes) {
    if (bytes > readLeft) {
      end();
      return false;
    }
    readLeft -= bytes;
    return true;
  }
  // Counts `bytes` read: where the reading is done, whatever was taken for it.
  void read(std::size_t bytes) const {
    if (cost) cost->readBytes += bytes;
  }
  // The line reads nothing more.
  void end() {
    readLeft = 0;
    exhausted = true;
  }
};

// The start of a log line as it is written: what passes `room` is dropped, and writers stop
// producing once it is full. A line written as plain text escapes its control bytes and
// Unicode's line breaks, so no text it shows starts a log line of its own; JSON lines do so
// with escapes of their own (addEscaped).
class Shown {
 public:
  explicit Shown(std::size_t room, bool escapesControls = false) : room_(room), escapesControls_(escapesControls) {}
  bool full() const { return bytes_.size() >= room_; }
  std::size_t roomLeft() const { return room_ - bytes_.size(); }
  void add(std::string_view text);
  void add(char c) { add(std::string_view(&c, 1)); }
  // Nothing more is written: the line ends with its size.
  void stop() {
    room_ = bytes_.size();
    stopped_ = true;
  }
  bool stopped() const { return stopped_; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::size_t room_;
  bool escapesControls_;
  bool stopped_ = false;
};

// A line's start with one byte past kMostShown: that byte tells whether there is more.
inline Shown lineStart(bool escapesControls = false) { return Shown(kMostShown + 1, escapesControls); }

// The whole of `shown` when it is all there is, else its first kMostShown bytes at most (up
// to a character's start) and `size` as "... (N bytes)".
std::string shownLine(const Shown& shown, std::size_t size);

// What breaks a line, and its escapes: one set for the log sink and the mask.
using base::text::escapedLineBreaks;
using base::text::lineBreakAt;
using base::text::lineBreakEscape;

}  // namespace logmask::detail
