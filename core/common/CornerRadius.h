#pragma once
// UIView(CornerRadius): rounds chosen corners of a view with a mask made from the view's
// bounds at the time of the call; a later change of size keeps the old mask.
//
//   cornerSideType(*card, 0, 7);   // top-left and top-right, radius 7

#include <cstdint>

#include "platform/ui/View.h"

// Side codes: 0 top, 1 left, 2 bottom, 3 right, 5 top-right only; 4 and any other value
// all four corners.
void cornerSideType(ui::View& view, std::int64_t type, double radius);

// The corners a side code rounds.
unsigned cornersForSideType(std::int64_t type);
