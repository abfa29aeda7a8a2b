/*
 * Parses "host:port" entries and picks one entry at random.
 */
#include "push/socket/VKTServerAddress.h"

#include <random>

#include "platform/base/Text.h"

std::optional<VKTServerAddress> VKTServerAddress::parse(const std::string& entry) {
  const auto colon = entry.find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  std::string rest = entry.substr(colon + 1);
  // Text after a second colon is dropped, so "h:80:x" yields port 80.
  rest = rest.substr(0, rest.find(':'));
  const std::int64_t port = base::text::longLongValue(rest);
  if (port < 1 || port > 65535) return std::nullopt;
  return VKTServerAddress{entry.substr(0, colon), static_cast<std::uint16_t>(port)};
}

std::optional<std::string> VKTServerAddress::pickRandom(const std::vector<std::string>& entries) {
  if (entries.empty()) return std::nullopt;
  static std::mt19937 generator{std::random_device{}()};
  // The static generator is seeded once from random_device and reused by every call.
  return entries[generator() % entries.size()];
}
