#pragma once
// What the activity and article pages of the trends tab set up alike: the spinner placed
// between the tab's bars, a clear table without separators that fills the page, and the
// paged list behind it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/common/CommonHelper.h"
#include "core/common/PagedList.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

std::shared_ptr<CommonHelper> trendsPageSpinner(const std::shared_ptr<ui::View>& page);

std::shared_ptr<ui::TableView> trendsPageTable(ui::View& page, const std::shared_ptr<ui::TableViewDataSource>& source,
                                               const std::shared_ptr<ui::TableViewDelegate>& delegate);

// The page's list, ten a page: each request turns the page's spinner while it runs, each
// answer applied reloads the table. `ask(page, limit, reply)` sends the request.
template <class Row, class Page, class Ask>
std::shared_ptr<PagedList<Row>> trendsPageList(const std::shared_ptr<Page>& page, Ask ask) {
  std::weak_ptr<Page> weak = page;
  auto list = std::make_shared<PagedList<Row>>(
      [weak, ask](int number, int limit, typename PagedList<Row>::Done done) {
        auto helper = weak.lock() ? weak.lock()->commonHelper : nullptr;
        if (helper) helper->startActivityIndicator();
        ask(number, limit, [helper, done](std::vector<Row> rows, bool ok, const std::string& message) {
          if (helper) helper->stopActivityIndicator();
          done(std::move(rows), ok, message);
        });
      },
      PagingCore::Rules{1, 10, false, true});
  list->setApplied([weak](const PageAnswer&) {
    if (auto screen = weak.lock()) screen->tableView->reloadData();
  });
  return list;
}

// Pull to refresh and to load more on the page's table. From the first pull on the header's
// own animation stands in for the spinner; a pull-down does so only when `pullDownLoads`
// (when given) says it will load.
template <class Page>
void addTrendsPageRefreshers(const std::shared_ptr<Page>& page, std::function<bool()> pullDownLoads = nullptr) {
  std::weak_ptr<Page> weak = page;
  auto hideIndicator = [weak] {
    if (auto screen = weak.lock()) screen->commonHelper->activityIndicator->setHidden(true);
  };
  page->list->addRefreshHeader(page->tableView, [hideIndicator, pullDownLoads] {
    if (!pullDownLoads || pullDownLoads()) hideIndicator();
  });
  page->list->addRefreshFooter(page->tableView, hideIndicator);
}
