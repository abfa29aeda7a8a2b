#pragma once
// What the log mask's tests share: a case of a text and the line it logs, a secret whose bytes
// no line may show, and the line of an answer as the clients write it.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/net/LogMask.h"
#include "platform/base/Json.h"

namespace maskedlines {

struct Case {
  std::string text;
  std::string logged;
};

inline const std::string kSecret = "SECRETvalue1";
// Eight bytes of the secret: no line may show them (a mask keeps two).
inline constexpr std::string_view kSecretBytes = "CRETvalu";

// "(N bytes)", a text logged as its length.
inline std::string bytes(std::size_t size) { return "(" + std::to_string(size) + " bytes)"; }

// `json` sent as a JSON text value.
inline std::string asText(const std::string& json) { return nlohmann::json(json).dump(); }

// The line of a text received, as the clients write it: one bounded parse, then the mask.
inline std::string json(std::string_view text, logmask::Cost* cost = nullptr) {
  std::size_t values = 0;
  const auto value = base::parseAnswer(text, &values);
  return logmask::answer(value ? &*value : nullptr, text.size(), values, cost);
}

}  // namespace maskedlines
