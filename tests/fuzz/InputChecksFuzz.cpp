// What a person types or pastes: the phone-number and identity-card checks, URL decoding,
// card-number grouping and bank names, and the money field's filter. The first byte picks
// the maximum amount; the rest is text for the checks and, read as keystrokes, for the money
// field (two bytes each: a caret position and a character, or a deletion).
//
// Whatever the keystrokes, every one the filter takes leaves at most one point, at most two
// places after it, and an amount within the maximum.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/common/CommonHelper.h"
#include "platform/base/Text.h"
#include "platform/ui/TextField.h"
#include "tests/fuzz/FuzzEnvironment.h"

namespace text = base::text;

namespace {

void checkAmount(const std::string& typed, std::int64_t max) {
  std::string amount;
  for (char c : typed) {
    if (c != ' ') amount += c;
  }
  const auto point = amount.find('.');
  if (point != std::string::npos) {
    if (amount.find('.', point + 1) != std::string::npos || amount.size() - point - 1 > 2) std::abort();
  }
  if (text::doubleValue(amount) > static_cast<double>(max)) std::abort();
}

void typeMoney(const std::string& keys, std::int64_t max) {
  static const std::string kKeys = "0123456789.";
  auto view = std::make_shared<ui::TextField>();
  ui::TextField& field = *view;
  for (std::size_t i = 0; i + 1 < keys.size(); i += 2) {
    const std::size_t length = text::utf16Length(field.text());
    const std::size_t caret = static_cast<unsigned char>(keys[i]) % (length + 1);
    const auto key = static_cast<unsigned char>(keys[i + 1]);
    if (key >= 0xF0) {
      // A deletion of the character before the caret.
      if (caret == 0) continue;
      const text::Range range{caret - 1, 1};
      if (CommonHelper::moneyTextField(field, range, "", max)) field.setText(text::replacing(field.text(), range, ""));
      continue;
    }
    const std::string typed(1, kKeys[key % kKeys.size()]);
    const text::Range range{caret, 0};
    if (!CommonHelper::moneyTextField(field, range, typed, max)) continue;
    if (!text::fits(field.text(), range)) continue;  // the filter rewrote the field; the keystroke has no place left
    field.setText(text::replacing(field.text(), range, typed));
    checkAmount(field.text(), max);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static constexpr std::int64_t kMaxima[] = {0, 1, 99, 1000, 50000, 1000000, 99999999};
  const std::int64_t max = kMaxima[data[0] % std::size(kMaxima)];
  const std::string input = fuzzsupport::text(data + 1, size - 1);

  CommonHelper helper;
  (void)helper.verificationPhoneNumber(input);
  (void)CommonHelper::checkIdentityCardNo(input);
  (void)CommonHelper::URLDecodedString(input);
  (void)CommonHelper::getBankName(input);
  (void)orderWithCreditOrder(input);
  (void)text::intValue(input);
  (void)text::longLongValue(input);
  (void)text::doubleValue(input);
  (void)text::trim(input);

  typeMoney(input, max);

  // A paste over any range the text can hold.
  auto view = std::make_shared<ui::TextField>();
  ui::TextField& field = *view;
  const std::size_t half = input.size() / 2;
  field.setText(input.substr(0, half));
  const std::size_t length = text::utf16Length(field.text());
  const text::Range range{size % (length + 1), (size / 7) % (length + 1)};
  (void)CommonHelper::moneyTextField(field, range, input.substr(half), max);
  if (text::fits(field.text(), range)) (void)text::substring(field.text(), range);
  return 0;
}
