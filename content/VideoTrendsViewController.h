#pragma once
// VideoTrendsViewController: the trends tab's video page: a paged list of trend videos, one
// card each. A tap on a card's picture plays its video inline (after asking on a cellular
// connection), the share button shares it, elsewhere opens its detail page. One player at a
// time; it goes when its card scrolls away, the screen disappears or the tab shows another page.

#include <memory>
#include <string>
#include <vector>

#include "content/VideoModel.h"
#include "content/VKTVideoPlayerController.h"
#include "content/VKTVideoTableViewCell.h"
#include "core/app/VKTBaseViewController.h"
#include "core/common/CommonHelper.h"
#include "core/common/PagedList.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"

class VideoTrendsViewController : public VKTBaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::AlertViewDelegate {
 public:
  using Row = std::shared_ptr<VideoModel>;
  static constexpr int kPageSize = 10;
  static constexpr long kPlayTagBase = 1000;
  static constexpr long kShareTagBase = 6000;

  ~VideoTrendsViewController() override;
  std::string className() const override { return "VideoTrendsViewController"; }

  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<PagedList<Row>> list;  // the rows and the page asked for last
  std::shared_ptr<CommonHelper> commonHelper;
  std::shared_ptr<VKTVideoPlayerController> videoController;
  std::weak_ptr<VKTVideoTableViewCell> currentSelectedCell;
  std::string kReachableVia;
  std::shared_ptr<net::Reachability> hostMonitor;
  std::shared_ptr<net::Reachability> internetMonitor;

  const std::vector<Row>& videoListArray() const { return list->rows(); }
  int page() const { return list->page(); }
  // The text shown for a network status.
  static std::string reachableText(net::NetworkStatus status);

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  void shareBtnClick(ui::Button& button);
  void mediaStartButtonClick(ui::Button& button);
  void playVideoWithIndex(int index);
  // Stops and drops the player, if any.
  void noPlayerVideo();
  void updateReachableVia(const net::Reachability& monitor);

  long numberOfRowsInSection(ui::TableView&, long section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  void scrollViewDidScroll(ui::ScrollView&) override;
  void clickedButtonAtIndex(ui::AlertView& alert, long index) override;

 private:
  void getCurrentReachbility();
  std::string detailUrl(const VideoModel& record) const;
  // Keeps the observer registration alive as long as the screen (the centre holds it weakly).
  std::shared_ptr<int> reachabilityToken_;
  // The row the player's card showed when it started: a card reused for another row has left.
  long playingRow_ = -1;
};
