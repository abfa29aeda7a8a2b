#include "core/common/BankTable.h"
#include "core/common/CommonHelper.h"

namespace {

constexpr std::string_view kSeparator = "·";

// The last entry whose prefix equals the number's first `length` characters.
const bankcards::Entry* lastMatch(std::string_view number, std::size_t length) {
  if (number.size() < length) return nullptr;
  const std::string_view head = number.substr(0, length);
  const bankcards::Entry* found = nullptr;
  for (const auto& entry : bankcards::table()) {
    if (entry.prefix == head) found = &entry;
  }
  return found;
}

}  // namespace

std::string CommonHelper::getBankName(const std::optional<std::string>& cardNumber) {
  if (!cardNumber) return {};
  // Prefixes are ASCII digits, so byte and character counts agree wherever a match is possible.
  const bankcards::Entry* entry = lastMatch(*cardNumber, 6);
  if (!entry) entry = lastMatch(*cardNumber, 8);
  if (!entry) return "XX银行";
  return std::string(entry->name.substr(0, entry->name.find(kSeparator)));
}
