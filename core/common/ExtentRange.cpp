/*
 * Converts between a text field's selected text range and a plain location-and-length range.
 */
#include "core/common/CommonHelper.h"
#include "platform/ui/TextField.h"

base::text::Range selectedRange(const ui::TextField& field) {
  const auto selection = field.selectedTextRange();
  const long location = field.offsetFromPosition(field.beginningOfDocument(), selection.start);
  // The length is the offset from the selection's start to its end, so a bare caret gives 0.
  const long length = field.offsetFromPosition(selection.start, selection.end);
  return {static_cast<std::size_t>(location), static_cast<std::size_t>(length)};
}

void setSelectedRange(ui::TextField& field, base::text::Range range) {
  const auto begin = field.beginningOfDocument();
  const auto start = field.positionFromPosition(begin, static_cast<long>(range.location));
  // The end is counted from the document start, not from start, so a range of {2, 3} selects
  // offsets 2 to 5.
  const auto end = field.positionFromPosition(begin, static_cast<long>(range.location + range.length));
  // Offsets past the text give no range, and the selection stays as it is.
  field.setSelectedTextRange(field.textRangeFromPosition(start, end));
}
