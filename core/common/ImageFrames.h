#pragma once
// The numbered bundle images of a frame animation: "<prefix>01" up to "<prefix><last>",
// the number always two digits.
//
//   imageFrames("swip-down-loading-", 7);   // swip-down-loading-01 ... swip-down-loading-07

#include <string_view>
#include <vector>

#include "platform/ui/Image.h"

std::vector<ui::ImagePtr> imageFrames(std::string_view prefix, int last);
