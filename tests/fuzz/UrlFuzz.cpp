// URL text from pages and answers: parsing, the text form, reference resolution and percent
// coding. The input is a URL; after its first line break, a reference to resolve against it.
//
// A parsed URL's text must parse again to the same text, and percent coding must give back
// what it was given.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/common/CommonHelper.h"
#include "platform/net/Url.h"
#include "tests/fuzz/FuzzEnvironment.h"

namespace {

void checkTextForm(const net::Url& url) {
  const std::string text = url.text();
  auto again = net::Url::parse(text);
  if (!again || again->text() != text) std::abort();
  (void)url.effectivePort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = fuzzsupport::text(data, size);
  const auto lineBreak = input.find('\n');
  const std::string_view first = std::string_view(input).substr(0, lineBreak);
  const std::string_view second =
      lineBreak == std::string::npos ? std::string_view() : std::string_view(input).substr(lineBreak + 1);

  auto url = net::Url::parse(first);
  if (url) checkTextForm(*url);
  for (const char* base : {"https://api.pelorin.test/v1/", "http://h/a/b/c/d;p?q"}) {
    if (auto resolved = net::Url::resolve(base, first)) {
      if (!resolved->isAbsolute()) std::abort();
      checkTextForm(*resolved);
    }
  }
  if (url && url->isAbsolute()) {
    if (auto resolved = net::Url::resolve(*url, second)) checkTextForm(*resolved);
  }
  (void)net::removeDotSegments(first);

  if (net::percentDecode(net::percentEncode(input, net::kUnreserved)) != input) std::abort();
  if (net::percentDecode(CommonHelper::encodeString(input)) != input) std::abort();
  const std::string legal = net::legalUrlText(input);
  if (input.find('%') == std::string::npos && net::percentDecode(legal) != input) std::abort();
  (void)CommonHelper::URLDecodedString(input);
  return 0;
}
