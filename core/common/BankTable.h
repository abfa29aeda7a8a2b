#pragma once
// The issuer-prefix table behind CommonHelper::getBankName, generated from
// resources/bankcards/cards.tsv. Later entries win over earlier ones with the same prefix.

#include <span>
#include <string_view>

namespace bankcards {

struct Entry {
  std::string_view prefix;  // 6 or 8 decimal digits
  std::string_view name;    // bank, "·", card product
};

std::span<const Entry> table();

}  // namespace bankcards
