/*
 * Builds what each trends tab page sets up alike: a spinner helper and a clear table without
 * separators that fills the page and resizes with it.
 */
#include "content/TrendsPage.h"

#include "content/TrendsLinks.h"

std::shared_ptr<CommonHelper> trendsPageSpinner(const std::shared_ptr<ui::View>& page) {
  auto helper = std::make_shared<CommonHelper>();
  helper->setActivityIndicatorView(page);
  ui::Rect spot = helper->activityIndicator->frame();
  // Only the indicator's top moves to the shared spot. Its x, width and height stay where
  // setActivityIndicatorView put them.
  helper->activityIndicator->setFrame(ui::Rect(spot.x(), trendsPageIndicatorY(), spot.width(), spot.height()));
  return helper;
}

std::shared_ptr<ui::TableView> trendsPageTable(ui::View& page, const std::shared_ptr<ui::TableViewDataSource>& source,
                                               const std::shared_ptr<ui::TableViewDelegate>& delegate) {
  auto table = std::make_shared<ui::TableView>(page.bounds());
  table->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  page.addSubview(table);
  // The page turns clear as well as the table.
  page.setBackgroundColor(ui::Color::clear());
  table->setBackgroundColor(ui::Color::clear());
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setDataSource(source);
  table->setDelegate(delegate);
  return table;
}
