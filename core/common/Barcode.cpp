#include <optional>
#include <string>
#include <string_view>

#include "core/common/CommonHelper.h"
#include "platform/media/Code128Writer.h"

namespace {

// The text's ISO Latin-1 bytes, or nullopt when a character has none (or the UTF-8 is broken).
std::optional<std::string> latin1(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      out.push_back(static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F)));
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

std::shared_ptr<ui::Image> CommonHelper::generateBarCode(const std::string& text, double width, double height) {
  auto bytes = latin1(text);
  if (!bytes) return nullptr;
  return media::Code128Writer::image(*bytes, width, height);
}
