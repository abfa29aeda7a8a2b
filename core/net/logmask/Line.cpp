#include "core/net/logmask/Line.h"

#include "core/net/logmask/Escapes.h"

#include <atomic>

#include "platform/base/Text.h"

namespace logmask {

namespace {

std::atomic<std::size_t> faultsCounted{0};

}  // namespace

std::string lengthOnly(std::size_t size) { return "(" + std::to_string(size) + " bytes)"; }

std::size_t faults() { return faultsCounted.load(std::memory_order_relaxed); }

void countFault(Cost* cost) noexcept {
  faultsCounted.fetch_add(1, std::memory_order_relaxed);
  if (cost) ++cost->faults;
}

}  // namespace logmask

namespace logmask::detail {

std::size_t lineBreakAt(std::string_view text, std::size_t at) {
  if (isControl(text[at])) return 1;
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte != 0xC2 && byte != 0xE2) return 0;
  const std::string_view next = text.substr(at, 3);
  if (next.starts_with("\xC2\x85")) return 2;
  return next == "\xE2\x80\xA8" || next == "\xE2\x80\xA9" ? 3 : 0;
}

std::string lineBreakEscape(std::string_view character, bool json) {
  constexpr char kHex[] = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(character[0]);
  if (character.size() == 2) return "\\u0085";
  if (character.size() == 3) return character[2] == '\xA8' ? "\\u2028" : "\\u2029";
  switch (byte) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    case '\b': if (json) return "\\b"; break;
    case '\f': if (json) return "\\f"; break;
    default: break;
  }
  return std::string(json ? "\\u00" : "\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

std::string escapedLineBreaks(std::string_view text, bool json) {
  std::string escaped;
  escaped.reserve(text.size());
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t length = lineBreakAt(text, i);
    if (!length) continue;
    escaped.append(text.substr(run, i - run));
    escaped += lineBreakEscape(text.substr(i, length), json);
    run = i + length;
    i = run - 1;
  }
  escaped.append(text.substr(run));
  return escaped;
}

void Shown::add(std::string_view text) {
  text = text.substr(0, roomLeft());
  if (!escapesControls_) {
    bytes_.append(text);
    return;
  }
  bytes_.append(std::string_view(escapedLineBreaks(text, false)).substr(0, roomLeft()));
}

std::string shownLine(const Shown& shown, std::size_t size) {
  const std::string& bytes = shown.bytes();
  if (!shown.stopped()) return base::text::startAndSize(bytes, kMostShown, size);
  return bytes.substr(0, base::text::cutLength(bytes, kMostShown)) + "... " + lengthOnly(size);
}

}  // namespace logmask::detail
