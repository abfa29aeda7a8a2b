#include "platform/ui/Label.h"

#include "platform/ui/TextMeasure.h"

namespace ui {

std::vector<std::string> Label::displayedLines() const {
  // One line is never wrapped: it is cut at its end.
  auto lines = TextMeasure::lines(text_, font_, numberOfLines_ == 1 ? 0 : frame().width());
  if (numberOfLines_ > 0 && lines.size() > static_cast<std::size_t>(numberOfLines_)) lines.resize(numberOfLines_);
  return lines;
}

Size Label::sizeThatFits(Size size) const {
  const double width = numberOfLines_ == 1 ? 0 : size.width;
  return TextMeasure::boundingSize(text_, font_, {width, 0}, numberOfLines_);
}

std::string Label::dumpDetails() const { return "text=" + quoteForDump(text_); }

std::string quoteForDump(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"') {
      out += "\\\"";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace ui
