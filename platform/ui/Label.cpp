/*
 * Turns a label's text into drawn lines and a fitting size through TextMeasure, and formats labels
 * for view-tree dumps. Plain and attributed text both end up in text_, so measuring always reads
 * that string; the attributed copy only adds the font and line spacing found at its first
 * character.
 */
#include "platform/ui/Label.h"

#include "platform/base/Text.h"
#include "platform/ui/TextMeasure.h"

namespace ui {

std::vector<std::string> Label::displayedLines() const {
  // One line is never wrapped: it is cut at its end.
  auto lines = TextMeasure::lines(text_, font_, numberOfLines_ == 1 ? 0 : frame().width());
  // A limit of 0 keeps every line; with a limit of 2 and five measured lines, only the first two
  // are kept.
  if (numberOfLines_ > 0 && lines.size() > static_cast<std::size_t>(numberOfLines_)) lines.resize(numberOfLines_);
  return lines;
}

void Label::setText(std::string text) {
  text_ = shownText(std::move(text));
  attributedText_.reset();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
  text_ = text ? text->string() : std::string();
  attributedText_ = std::move(text);
}

Size Label::sizeThatFits(Size size) const {
  const double width = numberOfLines_ == 1 ? 0 : size.width;
  // An empty attributed string has no attributes at index 0, so it is measured like plain text in
  // the label's font.
  if (!attributedText_ || attributedText_->length() == 0) {
    return TextMeasure::boundingSize(text_, font_, {width, 0}, numberOfLines_);
  }
  // Measured in the font at the start of the text, with its line spacing between lines.
  const TextAttributes first = attributedText_->attributesAt(0);
  const Font font = first.font.value_or(font_);
  Size s = TextMeasure::boundingSize(text_, font, {width, 0}, numberOfLines_);
  const double lineHeight = TextMeasure::lineHeight(font);
  // The line count comes from the measured height, rounded: a height of 61 with a line height of
  // 20.3 gives 3.0 + 0.5, cast to 3, so two gaps of line spacing are added.
  const auto lines = static_cast<long>(lineHeight > 0 ? s.height / lineHeight + 0.5 : 0);
  if (lines > 1) s.height += first.lineSpacing.value_or(0) * static_cast<double>(lines - 1);
  return s;
}

std::string Label::dumpDetails() const { return "text=" + quoteForDump(text_) + fontForDump(font_); }

std::string fontForDump(const Font& font) { return font.family.empty() ? "" : " font=" + quoteForDump(font.family); }

std::string quoteForDump(std::string_view text) {
  const std::string_view start = text.substr(0, base::text::cutLength(text, kMostDumpedText));
  std::string out = "\"";
  for (char c : start) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"') {
      out += "\\\"";
    } else {
      out += c;
    }
  }
  out += '"';
  // Sizes are in bytes: a 5000-byte text shows at most its first 4096 bytes, then "... (5000
  // bytes)".
  if (start.size() < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace ui
