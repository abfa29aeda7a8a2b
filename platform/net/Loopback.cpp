/*
 * Decides whether a host may be reached. A switch is read once from the environment and can be
 * changed at run time, a loopback test is made on the host text, and mayReach joins the two and
 * logs each refusal.
 */
#include "platform/net/Loopback.h"

#include <arpa/inet.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/Log.h"
#include "platform/base/Text.h"

namespace net {

namespace {

// The static is set up once, on first call. After that, only setLoopbackOnly changes it, and only
// the exact value "1" turns it on.
std::atomic<int>& switchState() {
  static std::atomic<int> state{[] {
    const char* value = std::getenv("PELORIN_LOOPBACK_ONLY");
    return value && std::strcmp(value, "1") == 0 ? 1 : 0;
  }()};
  return state;
}

}  // namespace

bool isLoopbackHost(std::string_view host) {
  if (base::text::equalsIgnoringCase(host, "localhost")) return true;
  // Strips brackets so that "[::1]" parses as IPv6.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const std::string text(host);
  in_addr v4{};
  if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (::inet_pton(AF_INET6, text.c_str(), &v6) == 1) return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
  return false;
}

bool loopbackOnly() { return switchState().load() == 1; }

void setLoopbackOnly(bool on) { switchState().store(on ? 1 : 0); }

bool mayReach(std::string_view host, std::string_view what) {
  if (!loopbackOnly() || isLoopbackHost(host)) return true;
  base::log("%s %.*s to %.*s (PELORIN_LOOPBACK_ONLY)", kOffLoopbackLine, static_cast<int>(what.size()), what.data(),
            static_cast<int>(host.size()), host.data());
  return false;
}

}  // namespace net
