#include <cmath>

#include "core/common/CommonHelper.h"
#include "platform/ui/TextMeasure.h"

double CommonHelper::calculateTheHeightOfText(const std::string& text, double width, const ui::Font& font) {
  // No height limit: the text takes as many lines as it needs at that width.
  return std::ceil(ui::TextMeasure::boundingSize(text, font, {width, 0}).height);
}
