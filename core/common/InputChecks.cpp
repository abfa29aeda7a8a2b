// The phone-number check of the account forms, the identity-card check and URL decoding.

#include <regex>

#include "core/common/CommonHelper.h"
#include "platform/net/Url.h"

namespace {

bool isAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

}  // namespace

void CommonHelper::initNumberHeader() {
  phoneNumberHeader = {"130", "131", "132", "133", "134", "135", "136", "137", "138", "139", "150",
                       "151", "152", "153", "155", "156", "157", "158", "159", "180", "181", "182",
                       "183", "185", "186", "187", "188", "189", "147", "176", "177", "170"};
}

bool CommonHelper::verificationPhoneNumber(const std::optional<std::string>& text) {
  if (!text) return false;
  initNumberHeader();
  // Only the prefix is judged: the phone fields offer the number pad and cut at 11 characters.
  if (!isAscii(*text) || text->size() != 11) return false;
  const std::string_view head = std::string_view(*text).substr(0, 3);
  for (const auto& prefix : phoneNumberHeader) {
    if (head == prefix) return true;
  }
  return false;
}

bool CommonHelper::checkIdentityCardNo(const std::string& number) {
  if (number.empty()) return false;
  // The old 15-digit form passes the pattern but is refused by the length below.
  static const std::regex kPattern(
      R"(^(^[1-9]\d{7}((0\d)|(1[0-2]))(([0|1|2]\d)|3[0-1])\d{3}$)|(^[1-9]\d{5}[1-9]\d{3}((0\d)|(1[0-2]))(([0|1|2]\d)|3[0-1])((\d{4})|\d{3}[Xx])$)$)");
  if (!std::regex_match(number, kPattern) || number.size() != 18) return false;

  // GB 11643-1999 check character over the first 17 digits.
  static const int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  static const char kCheck[] = "10X98765432";
  int sum = 0;
  for (int i = 0; i < 17; ++i) {
    // The pattern lets "|" through as a day's first character; it is no digit.
    if (!base::text::isAsciiDigit(number[i])) return false;
    sum += (number[i] - '0') * kWeights[i];
  }
  return number[17] == kCheck[sum % 11];
}

std::optional<std::string> CommonHelper::URLDecodedString(const std::string& text) {
  // A "%" not followed by two hex digits, or bytes that are not UTF-8, cannot be decoded.
  auto decoded = net::percentDecode(text);
  if (!decoded || !base::text::isValidUtf8(*decoded)) return std::nullopt;
  return decoded;
}
