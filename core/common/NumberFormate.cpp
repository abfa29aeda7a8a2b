// Card numbers regrouped in blocks of four, as the card-number field shows them.

#include <algorithm>

#include "core/common/CommonHelper.h"

std::string orderWithCreditOrder(std::string_view text) {
  const std::string plain = base::text::replaceAll(text, " ", "");
  const std::size_t length = base::text::utf16Length(plain);
  if (length <= 4) return plain;
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = 0; at < length; at += 4) {
    const std::size_t to = base::text::byteOffset(plain, std::min(at + 4, length));
    if (!out.empty()) out += ' ';
    out.append(plain, from, to - from);
    from = to;
  }
  return out;
}

long getTotalLengthWithOrgLength(long n) { return n + (n - 1) / 4; }
