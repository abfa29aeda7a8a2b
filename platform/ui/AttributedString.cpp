/*
 * Stores one attribute set per UTF-16 unit of the shown text. addAttributes overwrites only the
 * fields it is given over a range, and runs() folds neighbouring equal units back into ranges.
 */
#include "platform/ui/AttributedString.h"

#include "platform/ui/TextMeasure.h"

namespace ui {

// units_ is built from text_, which relies on text_ being declared first so it is already
// truncated.
AttributedString::AttributedString(std::string text, const TextAttributes& attributes)
    : text_(shownText(std::move(text))), units_(base::text::utf16Length(text_), attributes) {}

bool AttributedString::addAttributes(const TextAttributes& attributes, base::text::Range range) {
  // The check avoids computing location + length, which could overflow; a zero-length range at the
  // very end passes and changes nothing.
  if (range.location > units_.size() || range.length > units_.size() - range.location) return false;
  for (std::size_t i = range.location; i < range.location + range.length; ++i) {
    auto& unit = units_[i];
    if (attributes.color) unit.color = attributes.color;
    if (attributes.font) unit.font = attributes.font;
    if (attributes.lineSpacing) unit.lineSpacing = attributes.lineSpacing;
  }
  return true;
}

TextAttributes AttributedString::attributesAt(std::size_t index) const {
  return index < units_.size() ? units_[index] : TextAttributes{};
}

std::vector<AttributedString::Run> AttributedString::runs() const {
  std::vector<Run> out;
  for (std::size_t i = 0; i < units_.size(); ++i) {
    if (!out.empty() && out.back().attributes == units_[i]) {
      ++out.back().range.length;
    } else {
      // For "abcd" with a colour on {1, 2}, the runs are {0,1}, {1,2} and {3,1}; an empty text has
      // no runs.
      out.push_back(Run{{i, 1}, units_[i]});
    }
  }
  return out;
}

}  // namespace ui
