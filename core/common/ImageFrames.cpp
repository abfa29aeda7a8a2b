/*
 * Loads numbered frame images by name in order, from 1 up to last; a last below 1 gives an empty
 * list.
 */
#include "core/common/ImageFrames.h"

#include <cstdio>
#include <string>

std::vector<ui::ImagePtr> imageFrames(std::string_view prefix, int last) {
  std::vector<ui::ImagePtr> frames;
  for (int i = 1; i <= last; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", i);
    frames.push_back(ui::Image::named(std::string(prefix) + number));
  }
  return frames;
}
