#pragma once
// The main screen's size in points: 375 x 667 unless the process (or a test) sets another;
// and its pixels a point: 2, as on the 2x phone of that size, unless set.

#include "platform/ui/Geometry.h"

namespace ui {

class Screen {
 public:
  static Rect mainBounds();
  static void setMainSize(Size size);
  static double scale();
  static void setScale(double scale);
  static void reset();  // back to 375 x 667 at 2 pixels a point
};

}  // namespace ui
