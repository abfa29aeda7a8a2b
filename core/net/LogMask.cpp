#include "core/net/LogMask.h"

#include <array>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/base/Text.h"

namespace logmask {

namespace {

void maskTree(nlohmann::ordered_json& value) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (isSecretField(it.key())) {
        *it = base::mask(it->is_string() ? it->get<std::string>() : it->dump());
      } else {
        maskTree(*it);
      }
    }
  } else if (value.is_array()) {
    for (auto& element : value) maskTree(element);
  }
}

}  // namespace

bool isSecretField(std::string_view key) {
  static constexpr std::array<std::string_view, 16> kSecret = {
      "password", "oldPassword", "newPassword", "confirmPassword", "code", "Token", "token",
      // Account values: the push token, a social identity (it alone logs an account in), the
      // upload token and the social bindings of the user record.
      "pushToken", "identity", "uptoken", "weixinOpenId", "qqOpenId", "sinaOpenId",
      // Card, payment and receipt numbers are the shopper's own as much as the passwords are.
      "cardNo", "payNo", "voucherNo"};
  for (auto secret : kSecret) {
    if (key == secret) return true;
  }
  return false;
}

std::string form(std::string_view text) {
  std::string out;
  while (true) {
    std::size_t amp = text.find('&');
    std::string_view pair = text.substr(0, amp);
    std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos && isSecretField(pair.substr(0, eq))) {
      out += std::string(pair.substr(0, eq + 1)) + base::mask(pair.substr(eq + 1));
    } else {
      out += pair;
    }
    if (amp == std::string_view::npos) break;
    out += '&';
    text.remove_prefix(amp + 1);
  }
  return out;
}

std::string url(std::string_view text) {
  std::size_t question = text.find('?');
  if (question == std::string_view::npos) return std::string(text);
  std::size_t hash = text.find('#', question);
  std::string out(text.substr(0, question + 1));
  out += form(text.substr(question + 1, hash == std::string_view::npos ? std::string_view::npos : hash - question - 1));
  if (hash != std::string_view::npos) out += text.substr(hash);
  return out;
}

std::string json(std::string_view text) {
  auto parsed = nlohmann::ordered_json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return std::string(text);
  maskTree(parsed);
  return parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string headers(const net::HeaderList& headers) {
  std::string out = "{";
  for (const auto& [name, value] : headers) {
    if (out.size() > 1) out += ", ";
    bool secret = base::text::equalsIgnoringCase(name, "Token") || base::text::equalsIgnoringCase(name, "Cookie") ||
                  base::text::equalsIgnoringCase(name, "Set-Cookie");
    out += name + ": " + (secret ? base::mask(value) : value);
  }
  return out + "}";
}

}  // namespace logmask
