// The cookie jar's cost per answer and per request once it is full: an answer of 8,000
// cookies for a path no request uses (once seconds each, when the jar searched itself for
// each), and the Cookie header of a request to one host among 3,000 cookies.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/net/CookieStore.h"
#include "platform/net/Url.h"

namespace {

std::vector<std::string> answerOf(std::size_t count, const std::string& prefix, const std::string& attributes) {
  std::vector<std::string> values;
  for (std::size_t n = 0; n < count; ++n) values.push_back(prefix + std::to_string(n) + "=1" + attributes);
  return values;
}

// 3,000 cookies: 150 for each of 20 hosts.
void fillJar() {
  auto& jar = net::CookieStore::shared();
  jar.deleteAll();
  for (int d = 0; d < 20; ++d) {
    jar.setCookiesFromHeaders(*net::Url::parse("http://h" + std::to_string(d) + ".example.com/"),
                              answerOf(150, "c", "; Path=/"));
  }
}

void BM_StoreAnAnswerOf8000Cookies(benchmark::State& state) {
  base::Log::setQuiet(true);
  fillJar();
  const auto url = *net::Url::parse("http://pictures.example.com/");
  const auto answer = answerOf(8000, "p", "; Path=/never/asked");
  std::size_t bytes = 0;
  for (const auto& value : answer) bytes += value.size();
  for (auto _ : state) net::CookieStore::shared().setCookiesFromHeaders(url, answer);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StoreAnAnswerOf8000Cookies)->Unit(benchmark::kMillisecond);

void BM_CookieHeaderInAFullJar(benchmark::State& state) {
  base::Log::setQuiet(true);
  fillJar();
  const auto url = *net::Url::parse("http://h7.example.com/v1/user/shopList");
  for (auto _ : state) benchmark::DoNotOptimize(net::CookieStore::shared().cookieHeader(url));
}
BENCHMARK(BM_CookieHeaderInAFullJar)->Unit(benchmark::kMicrosecond);

// The Cookie header of a request to the longest host a URL may name (126 labels) in a full
// jar that holds a cookie for its parent domain.
void BM_CookieHeaderOnTheLongestHost(benchmark::State& state) {
  base::Log::setQuiet(true);
  fillJar();
  net::CookieStore::shared().setCookiesFromHeaders(*net::Url::parse("http://www.example.com/"), {"wide=1; Domain=example.com"});
  std::string host = "example.com";
  while (host.size() + 2 <= net::kMostHostBytes) host = "a." + host;
  const auto url = *net::Url::parse("http://" + host + "/v1/user/shopList");
  for (auto _ : state) benchmark::DoNotOptimize(net::CookieStore::shared().cookieHeader(url));
}
BENCHMARK(BM_CookieHeaderOnTheLongestHost)->Unit(benchmark::kMicrosecond);

// A picture URL whose host is 512 KB of one-letter labels, read and given its Cookie header (when
// it is read at all), as the HTTP worker and the web view do.
void BM_CookieHeaderForA512KBHost(benchmark::State& state) {
  base::Log::setQuiet(true);
  fillJar();
  std::string host;
  while (host.size() < 512 * 1024) host += "a.";
  const std::string text = "http://" + host + "example.com/p.jpg";
  for (auto _ : state) {
    if (auto url = net::Url::parse(text)) benchmark::DoNotOptimize(net::CookieStore::shared().cookieHeader(*url));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CookieHeaderForA512KBHost)->Unit(benchmark::kMillisecond);

// The lookup's walk over the same host's labels alone, were such a host to reach it.
void BM_CookieDomainsOfA512KBHost(benchmark::State& state) {
  std::string host;
  while (host.size() < 512 * 1024) host += "a.";
  host += "example.com";
  for (auto _ : state) benchmark::DoNotOptimize(net::CookieStore::candidateDomains(host, net::kMostHostBytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * host.size()));
}
BENCHMARK(BM_CookieDomainsOfA512KBHost)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
