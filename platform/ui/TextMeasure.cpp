/*
 * Measures and breaks text under one fixed font model. glyphAt decodes one UTF-8 character and
 * advance turns it into a width from the point size. layout walks the text a line at a time and
 * hands each line's byte span and inked width to a callback. width, lines and boundingSize all cut
 * the text with shownPart first. width sums advances itself; lines and boundingSize feed layout a
 * callback that collects strings or counts lines and tracks the widest. fittingPart and shownText
 * apply the same byte bound to typed and stored text.
 */
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/Text.h"

namespace ui {

namespace {

struct Glyph {
  char32_t code;
  std::size_t size;  // bytes in the text
};

// The character that starts at byte `i`; a byte that starts none counts as one of its own.
Glyph glyphAt(std::string_view s, std::size_t i) {
  // UTF-8 lead byte gives the length: 0xE4 has top nibble 0xE, so 3 bytes. A sequence that would
  // run past the end counts as one byte, so the caller still advances.
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  if (i + n > s.size()) n = 1;
  char32_t code = n == 1 ? lead : n == 2 ? (lead & 0x1F) : n == 3 ? (lead & 0x0F) : (lead & 0x07);
  for (std::size_t k = 1; k < n; ++k) code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return {code, n};
}

bool isWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
         (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t'; }

double advance(char32_t c, const Font& font) { return isWide(c) ? font.pointSize : font.pointSize / 2; }

// Lays the text out a line at a time, keeping nothing: `line(begin, end, width)` gets each
// line's bytes and its width (trailing spaces not counted). Returns whether the width broke
// any line.
template <class LineFn>
bool layout(std::string_view text, const Font& font, double width, LineFn&& line) {
  bool wrapped = false;
  if (text.empty()) return wrapped;
  std::size_t start = 0;  // bytes
  // Each pass of the outer loop emits exactly one line; a text ending in "\n" therefore ends with
  // an empty line.
  while (true) {
    double w = 0, inked = 0, inkedAtBreak = 0;  // inked: up to the last glyph that is not a space
    std::size_t lastBreak = start, at = start, i = start;
    char32_t previous = 0;
    bool broke = false;
    while (i < text.size()) {
      const Glyph g = glyphAt(text, i);
      if (g.code == '\n') break;
      // A break may fall after a space, or before or after a wide character, but never at a line's
      // first byte.
      const bool canBreakBefore = i > start && (isSpace(previous) || isWide(g.code) || isWide(previous));
      if (canBreakBefore) {
        lastBreak = i;
        inkedAtBreak = inked;
      }
      const double adv = advance(g.code, font);
      // A space never overflows, so trailing spaces hang past the width. The first glyph of a line
      // always fits, so every line takes at least one glyph and the loop always moves forward.
      if (width > 0 && i > start && !isSpace(g.code) && w + adv > width + 1e-9) {
        broke = true;
        // When the overflowing glyph is not itself a break point, the line goes back to the last
        // break and takes the inked width measured there.
        if (!canBreakBefore && lastBreak > start) {
          at = lastBreak;
          inked = inkedAtBreak;
        } else {
          at = i;
        }
        break;
      }
      w += adv;
      if (!isSpace(g.code)) inked = w;
      previous = g.code;
      i += g.size;
    }
    if (broke) {
      wrapped = true;
      line(start, at, inked);
      start = at;
      continue;
    }
    line(start, i, inked);
    if (i >= text.size()) return wrapped;
    // Skips the "\n" byte, which belongs to no line.
    start = i + 1;  // past the line end
  }
}

}  // namespace

std::string_view shownPart(std::string_view text) {
  return text.substr(0, base::text::cutLength(text, kMostShownText));
}

std::string shownText(std::string text) {
  text.resize(base::text::cutLength(text, kMostShownText));
  return text;
}

std::optional<std::string> shownText(std::optional<std::string> text) {
  if (text) text = shownText(std::move(*text));
  return text;
}

std::string_view fittingPart(std::string_view text, base::text::Range range, std::string_view typed) {
  const std::size_t replaced =
      base::text::byteOffset(text, range.location + range.length) - base::text::byteOffset(text, range.location);
  const std::size_t staying = text.size() - replaced;
  // With 65,530 bytes kept and a range covering 2 of them, 65,528 stay and 8 bytes of room are
  // left. Text already over the bound leaves no room.
  const std::size_t room = staying < kMostShownText ? kMostShownText - staying : 0;
  return typed.substr(0, base::text::cutLength(typed, room));
}

double TextMeasure::lineHeight(const Font& font) { return font.pointSize * 6 / 5; }

double TextMeasure::width(std::string_view text, const Font& font) {
  text = shownPart(text);
  double w = 0, inked = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Glyph g = glyphAt(text, i);
    w += advance(g.code, font);
    // Only non-space glyphs move the inked width, so trailing spaces are not counted.
    if (!isSpace(g.code)) inked = w;
    i += g.size;
  }
  return inked;
}

std::vector<std::string> TextMeasure::lines(std::string_view text, const Font& font, double width) {
  text = shownPart(text);
  std::vector<std::string> out;
  layout(text, font, width,
         [&](std::size_t begin, std::size_t end, double) { out.emplace_back(text.substr(begin, end - begin)); });
  return out;
}

Size TextMeasure::boundingSize(std::string_view text, const Font& font, Size limit, int maxLines) {
  text = shownPart(text);
  std::size_t most = maxLines > 0 ? static_cast<std::size_t>(maxLines) : std::numeric_limits<std::size_t>::max();
  if (limit.height > 0) {
    // Multiplied before dividing, so whole point sizes give exact line heights.
    auto fit = static_cast<std::size_t>(std::floor(limit.height * 5 / (font.pointSize * 6) + 1e-9));
    most = std::min(most, std::max<std::size_t>(fit, 1));
  }
  std::size_t count = 0;
  double w = 0;
  // Lines past the last one shown still tell whether the text wraps.
  const bool wrapped = layout(text, font, limit.width, [&](std::size_t, std::size_t, double lineWidth) {
    if (count < most) w = std::max(w, lineWidth);
    ++count;
  });
  count = std::min(count, most);
  // Any wrap makes the text exactly as wide as the limit.
  if (wrapped && limit.width > 0) w = limit.width;
  return {w, count * font.pointSize * 6 / 5};
}

}  // namespace ui
