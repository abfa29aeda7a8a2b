/*
 * Counts faults for the whole process and for each line's cost, and writes a line's bounded start:
 * Shown::add clips each text to the room left, and shownLine ends that start with its size.
 */
#include "core/net/logmask/Line.h"

#include <atomic>

#include "platform/base/Text.h"

namespace logmask {

namespace {

std::atomic<std::size_t> faultsCounted{0};

}  // namespace

std::string lengthOnly(std::size_t size) { return "(" + std::to_string(size) + " bytes)"; }

std::size_t faults() { return faultsCounted.load(std::memory_order_relaxed); }

void countFault(Cost* cost) noexcept {
  faultsCounted.fetch_add(1, std::memory_order_relaxed);
  if (cost) ++cost->faults;
}

}  // namespace logmask

namespace logmask::detail {

void Shown::add(std::string_view text) {
  text = text.substr(0, roomLeft());
  if (!escapesControls_) {
    bytes_.append(text);
    return;
  }
  // Escaping can lengthen the already clipped text, so its result is cut to the room left once
  // more.
  bytes_.append(std::string_view(escapedLineBreaks(text, false)).substr(0, roomLeft()));
}

std::string shownLine(const Shown& shown, std::size_t size) {
  const std::string& bytes = shown.bytes();
  if (!shown.stopped()) return base::text::startAndSize(bytes, kMostShown, size);
  // A stopped line is cut at a character's start within kMostShown before "... (N bytes)".
  return bytes.substr(0, base::text::cutLength(bytes, kMostShown)) + "... " + lengthOnly(size);
}

}  // namespace logmask::detail
