#pragma once
// PageControl: the row of dots under a paged view, one per page, the current one in its
// own colour.

#include <optional>

#include "platform/ui/Control.h"

namespace ui {

class PageControl : public Control {
 public:
  using Control::Control;
  std::string className() const override { return "PageControl"; }

  long numberOfPages() const { return pages_; }
  // Keeps the current page within the new count.
  void setNumberOfPages(long pages);
  long currentPage() const { return current_; }
  // Clamped to the pages there are.
  void setCurrentPage(long page);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool hides) { hidesForSinglePage_ = hides; }
  const std::optional<Color>& pageIndicatorTintColor() const { return tint_; }
  void setPageIndicatorTintColor(std::optional<Color> color) { tint_ = color; }
  const std::optional<Color>& currentPageIndicatorTintColor() const { return currentTint_; }
  void setCurrentPageIndicatorTintColor(std::optional<Color> color) { currentTint_ = color; }
  // Whether the dots show: not for a single page when hidesForSinglePage is set.
  bool showsDots() const { return !(hidesForSinglePage_ && pages_ <= 1); }

  std::string dumpDetails() const override;

 private:
  long pages_ = 0, current_ = 0;
  bool hidesForSinglePage_ = false;
  std::optional<Color> tint_, currentTint_;
};

}  // namespace ui
