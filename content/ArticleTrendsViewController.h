#pragma once
// ArticleTrendsViewController: the platform's articles as a paged list of cards, ten a page,
// with pull-down refresh and load-more. A tap opens the article's page; a card's share
// button shares it. No login is needed.

#include <memory>
#include <vector>

#include "content/ArticleModel.h"
#include "core/app/VKTBaseViewController.h"
#include "core/common/CommonHelper.h"
#include "core/common/PagedList.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

class ArticleTrendsViewController : public VKTBaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
 public:
  using Row = std::shared_ptr<ArticleModel>;
  std::string className() const override { return "ArticleTrendsViewController"; }

  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<CommonHelper> commonHelper;
  std::shared_ptr<PagedList<Row>> list;  // the rows and the page asked for last

  const std::vector<Row>& dataArray() const { return list->rows(); }
  int page() const { return list->page(); }

  void viewDidLoad() override;
  void shareBtnClick(ui::Button& sender);

  long numberOfRowsInSection(ui::TableView&, long section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
};
