#pragma once
// Connection-server entries ("host:port", as the push service lists them) and the random
// pick among them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct VKTServerAddress {
  std::string host;
  std::uint16_t port = 0;

  // Split at the first ":": the host, then the port's leading decimal digits. nullopt
  // without a host or without a port from 1 to 65535.
  static std::optional<VKTServerAddress> parse(const std::string& entry);
  // An entry picked uniformly at random; nullopt for an empty list.
  static std::optional<std::string> pickRandom(const std::vector<std::string>& entries);
};
