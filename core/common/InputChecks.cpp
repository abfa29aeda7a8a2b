// The phone-number check of the account forms, the identity-card check and URL decoding.

#include <regex>

#include "core/common/CommonHelper.h"

namespace {

bool isAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or values past U+10FFFF.
bool isValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char lead = bytes[i];
    std::size_t length;
    char32_t value;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, value = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000)) return false;
    if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return false;
    i += length;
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
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // A "%" not followed by two hex digits is no escape: the text cannot be decoded.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  if (!isValidUtf8(out)) return std::nullopt;
  return out;
}
