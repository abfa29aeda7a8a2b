// Set-Cookie values from answers. The first line is the URL the answer came from, each
// further line one Set-Cookie value; the clock then moves on by the number of seconds the
// last line gives (its leading digits).
//
// A host may set cookies only for itself or a parent domain, and a secure cookie never goes
// back over plain http.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/MainQueue.h"
#include "platform/base/Text.h"
#include "platform/net/CookieStore.h"
#include "platform/net/Url.h"
#include "tests/fuzz/FuzzEnvironment.h"

namespace {

bool domainMatches(const std::string& host, const std::string& domain) {
  return host == domain || (host.size() > domain.size() && host.ends_with("." + domain));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream lines(fuzzsupport::text(data, size));
  std::string origin;
  std::getline(lines, origin);
  std::vector<std::string> values;
  for (std::string line; std::getline(lines, line);) values.push_back(line);

  auto url = net::Url::parse(origin);
  if (!url) url = net::Url::parse("https://www.pelorin.test/h5/page");
  for (const auto& value : values) (void)net::CookieStore::parseCookieDate(value);

  auto& jar = net::CookieStore::shared();
  jar.deleteAll();
  jar.setCookiesFromHeaders(*url, values);
  for (const auto& cookie : jar.all()) {
    if (cookie.name.empty() || !domainMatches(url->host(), cookie.domain)) std::abort();
  }
  if (!values.empty()) base::MainQueue::shared().advance(std::min(base::text::doubleValue(values.back()), 1e9));

  const std::string host = url->host();
  for (const std::string& scheme : {"http", "https"}) {
    auto target = net::Url::resolve(scheme + "://" + (host.find(':') != std::string::npos ? "[" + host + "]" : host), url->path());
    if (!target) continue;
    for (const auto& cookie : jar.cookiesForUrl(*target)) {
      if (cookie.secure && scheme == "http") std::abort();
    }
    (void)jar.cookieHeader(*target);
  }
  jar.deleteAll();
  return 0;
}
