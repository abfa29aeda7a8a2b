#include <cstdio>
#include <string>

#include "core/common/CommonHelper.h"

std::string CommonHelper::qiNiuWith(const std::string& imageUrl, double width, double height) {
  // printf's "%.0f" rounds halves to the even neighbour (58.5 -> 58), as the service expects.
  static constexpr const char* kSuffix = "?imageView2/1/w/%.0f/h/%.0f/interlace/1/q/85";
  int length = std::snprintf(nullptr, 0, kSuffix, width, height);
  std::string suffix(length > 0 ? length : 0, '\0');
  std::snprintf(suffix.data(), suffix.size() + 1, kSuffix, width, height);
  return imageUrl + suffix;
}
