/*
 * Runs the article list screen, which loads with no login check. viewDidLoad builds the spinner,
 * the table and a paged list over ArticleHandler, and loads the first page at once. The table
 * callbacks index into the list's rows. Each share button gets a tag of row plus 1000, and
 * shareBtnClick subtracts 1000 and checks the range before sharing.
 */
#include "content/ArticleTrendsViewController.h"

#include "content/ArtAndVidTrendsTableViewCell.h"
#include "content/ArticleHandler.h"
#include "content/TrendsLinks.h"
#include "content/TrendsPage.h"
#include "content/VKTTrendsDetailViewController.h"
#include "core/common/RowAt.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace {
// Row 3's share button gets tag 1003.
constexpr long kShareTag = 1000;
// The share kind passed to shareWithImage; the activity cards pass 1.
constexpr int kArticleShare = 2;
constexpr const char* kCellId = "cell";
}  // namespace

void ArticleTrendsViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  auto self = std::static_pointer_cast<ArticleTrendsViewController>(shared_from_this());

  commonHelper = trendsPageSpinner(view());
  tableView = trendsPageTable(*view(), std::static_pointer_cast<ui::TableViewDataSource>(self),
                              std::static_pointer_cast<ui::TableViewDelegate>(self));

  // Each page request passes the list's page and limit through and hands the reply back to the
  // list.
  list = trendsPageList<Row>(self, [](int page, int limit, auto reply) {
    ArticleHandler::shared().getArticleListWithPage(page, limit, std::move(reply));
  });
  addTrendsPageRefreshers(self);
  // Loads straight away; unlike the activity list, there is no login gate.
  list->refresh();
}

long ArticleTrendsViewController::numberOfRowsInSection(ui::TableView&, long) {
  return static_cast<long>(list->rows().size());
}

std::shared_ptr<ui::TableViewCell> ArticleTrendsViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                      const ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<ArtAndVidTrendsTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellId));
  if (!cell) {
    cell = std::make_shared<ArtAndVidTrendsTableViewCell>(ui::TableViewCellStyle::Default, kCellId);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
  }
  if (const auto* row = rowAt(list->rows(), path.row)) {
    cell->shareBtn->setTag(path.row + kShareTag);
    // Removing first keeps a reused cell to one share action however often it is filled.
    cell->shareBtn->removeTarget(this);
    cell->shareBtn->addTarget(std::static_pointer_cast<ArticleTrendsViewController>(shared_from_this()),
                              &ArticleTrendsViewController::shareBtnClick, ui::kTouchUpInside);
    // A row outside the list leaves the cell with its earlier tag and record.
    cell->setModel(*row);
  }
  return cell;
}

double ArticleTrendsViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  // Every card has the same height, so no row lookup is needed.
  return ArtAndVidTrendsTableViewCell::rowHeight();
}

void ArticleTrendsViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  const auto* row = rowAt(list->rows(), path.row);
  if (!row) return;
  const auto& record = **row;
  auto detail = std::make_shared<VKTTrendsDetailViewController>();
  detail->setPathUrl(articlePageUrl(record.articleId));
  detail->setTitleString(record.title);
  // Without a navigation controller the detail screen is built but never shown.
  if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

void ArticleTrendsViewController::shareBtnClick(ui::Button& sender) {
  const long row = sender.tag() - kShareTag;
  // A tag that maps outside the current rows, such as one from before a refresh, is ignored.
  if (row < 0 || row >= static_cast<long>(list->rows().size())) return;
  const auto& record = *list->rows()[static_cast<std::size_t>(row)];
  // Articles share with an empty introduction text and their main picture.
  CommonHelper::shareWithImage(record.mainPic, record.title, "", articlePageUrl(record.articleId), record.articleId,
                               kArticleShare);
}
