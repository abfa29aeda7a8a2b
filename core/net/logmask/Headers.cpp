// Header blocks: a secret header's value masked, Location and Content-Location read as URLs,
// any other value as plain words; one line's reading for the whole block.

#include <string>

#include "core/net/logmask/Names.h"
#include "core/net/logmask/Reader.h"
#include "core/net/logmask/Texts.h"
#include "platform/base/Log.h"

namespace logmask {

using namespace detail;

namespace {

// Headers whose values are where the answer points: masked as URLs.
constexpr std::string_view kUrlHeaders[] = {"Location", "Content-Location"};

}  // namespace

namespace {

std::string headersLine(const net::HeaderList& headers, std::size_t size, Cost* cost) {
  Shown out = lineStart(true);
  Spent spent(std::min(size, kLeastRead), cost);  // nothing is parsed again: one text's check
  out.add('{');
  for (const auto& [name, value] : headers) {
    if (out.full()) break;
    if (spent.exhausted) {
      out.stop();
      break;
    }
    // A name is read to tell whether it is secret.
    if (!spent.take(name.size())) {
      out.stop();
      break;
    }
    spent.read(name.size());
    if (out.bytes().size() > 1) out.add(", ");
    out.add(name);
    out.add(": ");
    std::string masked;
    if (isSecretName(name)) {
      // A mask stays as it is, so a line masked again does not change.
      out.add(isMask(value) ? value : base::mask(value));
    } else if (maskText(masked, value, isOneOf(name, kUrlHeaders) ? Reading::Url : Reading::Plain, Written::OnALine, spent, 0)) {
      out.add(masked);
    } else {
      out.add(lengthOnly(value.size()));
    }
  }
  if (!out.stopped()) out.add('}');
  return shownLine(out, size);
}

}  // namespace

std::string headers(const net::HeaderList& headers, Cost* cost) noexcept {
  std::size_t size = 0;
  for (const auto& [name, value] : headers) size += name.size() + value.size() + 4;  // "Name: value" and its line end
  return guarded(size, cost, [&] { return headersLine(headers, size, cost); });
}

}  // namespace logmask
