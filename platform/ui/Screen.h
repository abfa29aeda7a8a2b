#pragma once
// The main screen's size in points: 375 x 667 unless the process (or a test) sets another.

#include "platform/ui/Geometry.h"

namespace ui {

class Screen {
 public:
  static Rect mainBounds();
  static void setMainSize(Size size);
  static void reset();  // back to 375 x 667
};

}  // namespace ui
