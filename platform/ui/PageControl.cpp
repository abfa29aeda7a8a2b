/*
 * Keeps the current page inside the page count, and shows it one-based in dumps.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace ui {

void PageControl::setNumberOfPages(long pages) {
  pages_ = std::max(0L, pages);
  setCurrentPage(current_);
}

// Clamps into 0 to pages_-1. With 3 pages, 7 becomes 2 and -1 becomes 0. With no pages the upper
// bound is max(0, -1) = 0, so the page is 0.
void PageControl::setCurrentPage(long page) { current_ = std::clamp(page, 0L, std::max(0L, pages_ - 1)); }

std::string PageControl::dumpDetails() const {
  // Shows 0/0 when there are no pages, and otherwise current_+1 over the count.
  return "page=" + std::to_string(current_ + (pages_ > 0 ? 1 : 0)) + "/" + std::to_string(pages_);
}

}  // namespace ui
