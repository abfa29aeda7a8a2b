#pragma once
// TextMeasure: the one font model of the headless platform. Every size of text in the app
// (labels, buttons, toasts, text heights) comes from here, so it is deterministic:
//
//   - a wide character (CJK ideographs and punctuation, kana, Hangul, full-width forms,
//     emoji) advances 1.0 x the point size; every other character 0.5 x; bold is as wide;
//   - a line is 1.2 x the point size high;
//   - text wraps at the width offered: after the last space that still fits, else before
//     any wide character, else at the character that overflows; "\n" always breaks;
//   - a text that wraps is as wide as the width offered; one line is as wide as its text
//     (trailing spaces not counted); an empty text measures (0, 0);
//   - only a text's first kMostShownText bytes are laid out, as the views that show text
//     keep no more (shownText), so measuring costs the same for any longer text; a
//     measure keeps no glyph or line, so it allocates nothing.
//
//   auto size = ui::TextMeasure::boundingSize("你好", ui::Font::systemFont(17), {290, 9000});
//   // size == (34, 20.4)

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Text.h"
#include "platform/ui/Geometry.h"

namespace ui {

// The most of a text that a view keeps and lays out: every view that holds a text (label,
// button, text view and field, alert, sheet) and every attributed string keeps its first
// kMostShownText bytes, whatever record or answer the text came from. A store's release notes
// and description hold 4,000 characters (16 KB of UTF-8 at most); 64 KiB, the bound of a
// stored push message's texts, leaves room for any text a screen shows.
inline constexpr std::size_t kMostShownText = 64 * 1024;

// `text` cut to kMostShownText bytes at a character's start: what a view keeps of it.
std::string shownText(std::string text);
std::optional<std::string> shownText(std::optional<std::string> text);
std::string_view shownPart(std::string_view text);
// What of `typed` goes in place of `range` (UTF-16 units) of the kept `text` so that the text
// stays within kMostShownText bytes: its start, cut at a character's start. What is typed or
// pasted is cut, never the text already there.
std::string_view fittingPart(std::string_view text, base::text::Range range, std::string_view typed);

class TextMeasure {
 public:
  // The size of the text laid out within `limit`; a width or height of 0 means unlimited.
  // At most `maxLines` lines when that is above 0 (as a label's number of lines).
  static Size boundingSize(std::string_view text, const Font& font, Size limit, int maxLines = 0);
  // The lines the text breaks into at `width` (0: only at "\n").
  static std::vector<std::string> lines(std::string_view text, const Font& font, double width);
  static double lineHeight(const Font& font);
  // The advance of one line of text (no wrapping).
  static double width(std::string_view text, const Font& font);
};

}  // namespace ui
