/*
 * Formats colours and rectangles as short text for view dumps, with colour channels to three
 * significant digits.
 */
#include "platform/ui/Geometry.h"

#include <cstdio>

namespace ui {

std::string Color::description() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "rgba(%.3g,%.3g,%.3g,%.3g)", red, green, blue, alpha);
  return buf;
}

std::string describe(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g,%g,%g,%g)", r.x(), r.y(), r.width(), r.height());
  return buf;
}

}  // namespace ui
