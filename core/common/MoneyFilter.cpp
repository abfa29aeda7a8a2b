#include <algorithm>

#include "core/common/CommonHelper.h"
#include "platform/ui/TextField.h"

namespace {

namespace text = base::text;

std::string withoutSpaces(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != ' ') out += c;
  }
  return out;
}

// The text after the change, as the keyboard will leave it, judged without spaces: its value
// must not pass the maximum and it may hold at most two places after the point.
bool candidateFits(const ui::TextField& field, text::Range range, const std::string& typed, std::int64_t max) {
  const std::string candidate = withoutSpaces(text::replacing(field.text(), range, typed));
  if (const auto point = candidate.find('.'); point != std::string::npos && candidate.size() - point - 1 > 2) {
    return false;
  }
  return text::doubleValue(candidate) <= static_cast<double>(max);
}

}  // namespace

bool CommonHelper::moneyTextField(ui::TextField& field, text::Range range, const std::string& replacement,
                                  std::int64_t max) {
  const std::string typed = withoutSpaces(replacement);
  if (!std::all_of(typed.begin(), typed.end(), [](char c) { return text::isAsciiDigit(c) || c == '.'; })) {
    return false;
  }
  if (typed.empty()) return true;  // a deletion

  const std::string current = field.text();
  // Whatever the keys or a paste bring, the text never holds a second point.
  const std::string candidate = text::replacing(current, range, typed);
  if (std::count(candidate.begin(), candidate.end(), '.') > 1) return false;
  const auto pointByte = current.find('.');
  const bool hasPoint = pointByte != std::string::npos;
  const long point = hasPoint ? static_cast<long>(text::utf16Length(std::string_view(current).substr(0, pointByte))) : -1;
  const char c = typed[0];

  if (!current.empty() && current[0] == '0') {
    if (c == '0') {
      // 0.5 may become 0.05 but "0" never becomes "00".
      if (!hasPoint || range.location > 2) return false;
      return candidateFits(field, range, typed, max);
    }
    if (c != '.' && current == "0") field.setText("");  // the typed digit takes the lone 0's place
  }

  if (c == '.') {
    if (field.text().empty()) {
      field.setText("0.");
      return false;
    }
    return !hasPoint && candidateFits(field, range, typed, max);
  }

  if (hasPoint) {
    // A digit goes just before the point or into the first two places after it.
    const long offset = static_cast<long>(range.location) - point;
    if (offset < 0 || offset > 2) return false;
  }
  return candidateFits(field, range, typed, max);
}
