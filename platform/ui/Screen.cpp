/*
 * Keeps the main screen's size and scale in file-level variables shared by the whole process. The
 * setters change them and reset restores the defaults.
 */
#include "platform/ui/Screen.h"

namespace ui {

namespace {
constexpr Size kDefaultSize{375, 667};
constexpr double kDefaultScale = 2;
Size mainSize = kDefaultSize;
double mainScale = kDefaultScale;
}  // namespace

Rect Screen::mainBounds() { return Rect(0, 0, mainSize.width, mainSize.height); }
void Screen::setMainSize(Size size) { mainSize = size; }
double Screen::scale() { return mainScale; }
void Screen::setScale(double scale) { mainScale = scale; }
void Screen::reset() {
  mainSize = kDefaultSize;
  mainScale = kDefaultScale;
}

}  // namespace ui
