#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

struct Glyph {
  char32_t code;
  std::size_t begin, end;  // bytes in the text
};

std::vector<Glyph> decode(std::string_view s) {
  std::vector<Glyph> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (i + n > s.size()) n = 1;
    char32_t code = n == 1 ? lead : n == 2 ? (lead & 0x1F) : n == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (std::size_t k = 1; k < n; ++k) code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back({code, i, i + n});
    i += n;
  }
  return out;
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

double widthOf(const std::vector<Glyph>& g, std::size_t from, std::size_t to, const Font& font) {
  while (to > from && isSpace(g[to - 1].code)) --to;  // trailing spaces take no room
  double w = 0;
  for (std::size_t i = from; i < to; ++i) w += advance(g[i].code, font);
  return w;
}

struct Line {
  std::string text;
  double width;
};

// Lines of the text; `wrapped` tells whether the width broke any of them.
std::vector<Line> layout(std::string_view text, const Font& font, double width, bool& wrapped) {
  wrapped = false;
  std::vector<Line> out;
  if (text.empty()) return out;
  const auto glyphs = decode(text);
  auto emit = [&](std::size_t from, std::size_t to) {
    std::size_t b = from < glyphs.size() ? glyphs[from].begin : text.size();
    std::size_t e = to > from ? glyphs[to - 1].end : b;
    out.push_back({std::string(text.substr(b, e - b)), widthOf(glyphs, from, to, font)});
  };
  std::size_t paragraph = 0;
  while (true) {
    std::size_t stop = paragraph;
    while (stop < glyphs.size() && glyphs[stop].code != '\n') ++stop;
    auto canBreakBefore = [&](std::size_t i) {
      return isSpace(glyphs[i - 1].code) || isWide(glyphs[i].code) || isWide(glyphs[i - 1].code);
    };
    std::size_t start = paragraph;
    while (true) {
      double w = 0;
      std::size_t lastBreak = start, at = stop;
      bool broke = false;
      for (std::size_t i = start; i < stop; ++i) {
        if (i > start && canBreakBefore(i)) lastBreak = i;
        const double adv = advance(glyphs[i].code, font);
        if (width > 0 && i > start && !isSpace(glyphs[i].code) && w + adv > width + 1e-9) {
          at = canBreakBefore(i) ? i : (lastBreak > start ? lastBreak : i);
          broke = true;
          break;
        }
        w += adv;
      }
      if (!broke) {
        emit(start, stop);
        break;
      }
      wrapped = true;
      emit(start, at);
      start = at;
    }
    if (stop >= glyphs.size()) break;
    paragraph = stop + 1;
  }
  return out;
}

}  // namespace

double TextMeasure::lineHeight(const Font& font) { return font.pointSize * 6 / 5; }

double TextMeasure::width(std::string_view text, const Font& font) {
  const auto glyphs = decode(text);
  return widthOf(glyphs, 0, glyphs.size(), font);
}

std::vector<std::string> TextMeasure::lines(std::string_view text, const Font& font, double width) {
  bool wrapped = false;
  std::vector<std::string> out;
  for (auto& line : layout(text, font, width, wrapped)) out.push_back(std::move(line.text));
  return out;
}

Size TextMeasure::boundingSize(std::string_view text, const Font& font, Size limit, int maxLines) {
  bool wrapped = false;
  auto lines = layout(text, font, limit.width, wrapped);
  std::size_t count = lines.size();
  if (maxLines > 0) count = std::min<std::size_t>(count, maxLines);
  if (limit.height > 0 && count > 0) {
    // Multiplied before dividing, so whole point sizes give exact line heights.
    auto fit = static_cast<std::size_t>(std::floor(limit.height * 5 / (font.pointSize * 6) + 1e-9));
    count = std::min(count, std::max<std::size_t>(fit, 1));
  }
  double w = 0;
  for (std::size_t i = 0; i < count; ++i) w = std::max(w, lines[i].width);
  if (wrapped && limit.width > 0) w = limit.width;
  return {w, count * font.pointSize * 6 / 5};
}

}  // namespace ui
