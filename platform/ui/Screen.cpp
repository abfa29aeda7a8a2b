#include "platform/ui/Screen.h"

namespace ui {

namespace {
constexpr Size kDefaultSize{375, 667};
Size mainSize = kDefaultSize;
}  // namespace

Rect Screen::mainBounds() { return Rect(0, 0, mainSize.width, mainSize.height); }
void Screen::setMainSize(Size size) { mainSize = size; }
void Screen::reset() { mainSize = kDefaultSize; }

}  // namespace ui
