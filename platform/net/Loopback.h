#pragma once
// Keeping the app on this machine. With PELORIN_LOOPBACK_ONLY=1 in the environment (the tests
// set it), HTTP requests, their redirects and socket connections go to loopback hosts only:
// any other host is refused before its name is looked up, and the log says so in one line
// starting with kOffLoopbackLine.

#include <string_view>

namespace net {

inline constexpr const char* kOffLoopbackLine = "net: refused, not on loopback:";

// "localhost", 127.0.0.0/8 and ::1 (an IPv6 address in brackets too, as URLs write it).
bool isLoopbackHost(std::string_view host);

// Whether only loopback hosts may be reached: PELORIN_LOOPBACK_ONLY=1, read once, unless set.
bool loopbackOnly();
void setLoopbackOnly(bool on);

// Whether `host` may be reached; when not, logs kOffLoopbackLine with `what` (a request, a
// redirect, a socket) and the host.
bool mayReach(std::string_view host, std::string_view what);

}  // namespace net
