/*
 * Drives the video trends list. viewDidLoad builds the table, a paged list that fetches pages
 * through VideoHandler and reloads the table once a page is applied, and two reachability
 * monitors. The monitors' status text decides whether a tap plays at once, asks first or only
 * alerts. Buttons in reused cells carry their row as a tag offset by kPlayTagBase or
 * kShareTagBase, and the click handlers subtract the offset and check the result against the rows.
 * Only one player exists at a time: playVideoWithIndex drops the previous one, and scrolling,
 * disappearing and destruction drop it too.
 */
#include "content/VideoTrendsViewController.h"

#include <algorithm>

#include "content/VKTTrendsDetailViewController.h"
#include "content/VideoHandler.h"
#include "core/app/AppKeys.h"
#include "core/common/RowAt.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/SettingsStore.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {
constexpr const char* kCellId = "cell";
// mediaStartButtonClick compares against these two by value, so reachableText must return exactly
// these constants for the Wi-Fi and no-network cases.
constexpr const char* kWifiText = "当前网络状态为Wifi";
constexpr const char* kNoNetworkText = "当前无网络";
constexpr const char* kShareDetail = "";
constexpr int kVideoShareType = 3;
// The indicator sits in the middle of the page between the tab's title area and the tab bar.
constexpr double kIndicatorSide = 35;
// With the 35-point indicator, its top lands at (height − 169 − 35) / 2, which is 231.5 on a
// 667-point screen.
constexpr double kAboveAndBelow = 64 + 55 + 50;
}  // namespace

VideoTrendsViewController::~VideoTrendsViewController() {
  // The observer is removed by its token first, so no reachability change reaches a screen that is
  // being destroyed.
  if (reachabilityToken_) base::NotificationCenter::defaultCenter().removeObserver(reachabilityToken_.get());
  noPlayerVideo();
}

// NotReachable leaves the switch and returns the no-network text, as does any status not listed.
std::string VideoTrendsViewController::reachableText(net::NetworkStatus status) {
  switch (status) {
    case net::NetworkStatus::ReachableViaWiFi:
      return kWifiText;
    case net::NetworkStatus::ReachableVia4G:
      return "当前网络状态为4G";
    case net::NetworkStatus::ReachableVia2G:
      return "当前网络状态为2G";
    case net::NetworkStatus::ReachableVia3G:
      return "当前网络状态为3G";
    case net::NetworkStatus::ReachableViaWWAN:
      return "当前网络状态为蜂窝网络";
    case net::NetworkStatus::NotReachable:
      break;
  }
  return kNoNetworkText;
}

void VideoTrendsViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  auto self = std::static_pointer_cast<VideoTrendsViewController>(shared_from_this());
  // The list's and observer's callbacks capture this weak pointer, so they never keep the screen
  // alive and do nothing once it is gone.
  std::weak_ptr<VideoTrendsViewController> weak = self;
  const ui::Rect screen = ui::Screen::mainBounds();

  tableView = std::make_shared<ui::TableView>(ui::Rect(0, 0, view()->frame().width(), view()->frame().height()));
  tableView->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  view()->addSubview(tableView);

  commonHelper = std::make_shared<CommonHelper>();
  commonHelper->setActivityIndicatorView(view());
  // Only the vertical position changes; the indicator keeps the x and the size the helper gave it.
  if (auto indicator = commonHelper->activityIndicator) {
    const ui::Rect f = indicator->frame();
    indicator->setFrame(ui::Rect(f.x(), (screen.height() - kAboveAndBelow - kIndicatorSide) / 2, f.width(), f.height()));
  }
  view()->setBackgroundColor(ui::Color::clear());
  getCurrentReachbility();

  // Each fetch shows the indicator, then passes the records, the success flag and the message
  // unchanged to the list's done callback.
  list = std::make_shared<PagedList<Row>>(
      [weak](int page, int limit, PagedList<Row>::Done done) {
        if (auto screen = weak.lock()) screen->commonHelper->startActivityIndicator();
        VideoHandler::shared().getvideoListWithPage(
            page, limit, [done](std::vector<std::shared_ptr<VideoModel>> rows, bool ok, const std::string& message) {
              done(std::move(rows), ok, message);
            });
      },
      PagingCore::Rules{1, kPageSize, false, true});
  // Runs for every applied page and ignores the answer's content, so the indicator stops and the
  // table reloads after success and failure alike.
  list->setApplied([weak](const PageAnswer&) {
    auto screen = weak.lock();
    if (!screen) return;
    screen->commonHelper->stopActivityIndicator();
    screen->tableView->reloadData();
  });
  list->refresh();
  // Only the first load shows the indicator.
  auto hideIndicator = [weak] {
    if (auto screen = weak.lock(); screen && screen->commonHelper->activityIndicator)
      screen->commonHelper->activityIndicator->setHidden(true);
  };
  list->addRefreshHeader(tableView, hideIndicator);
  list->addRefreshFooter(tableView, hideIndicator);

  tableView->setBackgroundColor(ui::Color::clear());
  tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  setAutomaticallyAdjustsScrollViewInsets(false);
}

void VideoTrendsViewController::getCurrentReachbility() {
  reachabilityToken_ = std::make_shared<int>(0);
  std::weak_ptr<VideoTrendsViewController> weak = std::static_pointer_cast<VideoTrendsViewController>(shared_from_this());
  // The observer is added before either monitor starts, and each monitor's status is also read
  // right after it starts, so kReachableVia has a value without waiting for a change.
  base::NotificationCenter::defaultCenter().addObserver(
      reachabilityToken_, net::kReachabilityChangedNotification, [weak](const base::Notification& n) {
        auto self = weak.lock();
        // The monitor posts about itself, synchronously, so it is alive here.
        if (self && n.sender) self->updateReachableVia(*static_cast<const net::Reachability*>(n.sender));
      });
  hostMonitor = net::Reachability::forHost(CommonHelper::kConnectionProbeHost);
  hostMonitor->startNotifier();
  updateReachableVia(*hostMonitor);
  // The internet monitor is read last, so at start-up its status is the one kept.
  internetMonitor = net::Reachability::forInternetConnection();
  internetMonitor->startNotifier();
  updateReachableVia(*internetMonitor);
}

void VideoTrendsViewController::updateReachableVia(const net::Reachability& monitor) {
  // Whichever monitor posts last decides the text; the two are not combined.
  kReachableVia = reachableText(monitor.currentStatus());
}

void VideoTrendsViewController::viewWillDisappear(bool animated) {
  VKTBaseViewController::viewWillDisappear(animated);
  noPlayerVideo();
}

long VideoTrendsViewController::numberOfRowsInSection(ui::TableView&, long) {
  return static_cast<long>(list->rows().size());
}

std::shared_ptr<ui::TableViewCell> VideoTrendsViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                    const ui::IndexPath& path) {
  // A dequeued cell already has its button targets. Only a new cell gets them, so reuse never adds
  // a second target.
  auto cell = std::dynamic_pointer_cast<VKTVideoTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellId));
  auto self = std::static_pointer_cast<VideoTrendsViewController>(shared_from_this());
  if (!cell) {
    cell = std::make_shared<VKTVideoTableViewCell>(ui::TableViewCellStyle::Default, kCellId);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    cell->mediaBtn->addTarget(self, &VideoTrendsViewController::mediaStartButtonClick, ui::kTouchUpInside);
    cell->shareBtn->addTarget(self, &VideoTrendsViewController::shareBtnClick, ui::kTouchUpInside);
  }
  const auto* row = rowAt(list->rows(), path.row);
  // When rowAt gives no row, the cell is returned unfilled, with its old tags.
  if (!row) return cell;
  cell->fill(**row);
  // Tags are rewritten on every reuse: row 3 gets play tag 1003 and share tag 6003.
  cell->mediaBtn->setTag(path.row + kPlayTagBase);
  cell->shareBtn->setTag(path.row + kShareTagBase);
  return cell;
}

double VideoTrendsViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return VKTVideoTableViewCell::rowHeight(ui::Screen::mainBounds().width());
}

std::string VideoTrendsViewController::detailUrl(const VideoModel& record) const {
  // The stored web address followed by the record's path; for id 42 the suffix is
  // "dynamic/videoDetail?id=42".
  return base::SettingsStore::standard()->string(keys::kWebUrl).value_or("") +
         "dynamic/videoDetail?id=" + std::to_string(record.videoId);
}

void VideoTrendsViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  // The index path comes from the table, so it is checked against the current rows before
  // indexing.
  if (path.row < 0 || path.row >= static_cast<long>(list->rows().size())) return;
  const auto& record = *list->rows()[static_cast<std::size_t>(path.row)];
  auto detail = std::make_shared<VKTTrendsDetailViewController>();
  detail->setTitleString(record.title);
  detail->setPathUrl(detailUrl(record));
  if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

void VideoTrendsViewController::shareBtnClick(ui::Button& button) {
  const long row = button.tag() - kShareTagBase;
  if (row < 0 || row >= static_cast<long>(list->rows().size())) return;
  const auto& record = *list->rows()[static_cast<std::size_t>(row)];
  CommonHelper::shareWithImage(record.mainPic, record.title, kShareDetail, detailUrl(record), record.videoId,
                               kVideoShareType);
}

void VideoTrendsViewController::mediaStartButtonClick(ui::Button& button) {
  const long tag = button.tag();
  // Wi-Fi plays at once. No network shows an alert with only OK and no delegate. Any other text (a
  // cellular status) asks first, and the alert keeps the button's tag so clickedButtonAtIndex can
  // recover the row.
  if (kReachableVia == kWifiText) {
    playVideoWithIndex(static_cast<int>(tag - kPlayTagBase));
    return;
  }
  if (kReachableVia == kNoNetworkText) {
    std::make_shared<ui::AlertView>(kNoNetworkText, std::nullopt, std::weak_ptr<ui::AlertViewDelegate>(), "OK")->show();
    return;
  }
  auto alert = std::make_shared<ui::AlertView>(
      kReachableVia, "是否播放视频",
      std::static_pointer_cast<ui::AlertViewDelegate>(std::static_pointer_cast<VideoTrendsViewController>(shared_from_this())),
      "取消", std::vector<std::string>{"播放"});
  alert->setTag(tag);
  alert->show();
}

void VideoTrendsViewController::clickedButtonAtIndex(ui::AlertView& alert, long index) {
  // Index 0 is the cancel button, and 1 is the only other button ("播放").
  if (index == 1) playVideoWithIndex(static_cast<int>(alert.tag() - kPlayTagBase));
}

void VideoTrendsViewController::playVideoWithIndex(int index) {
  // The old player is dropped before the index is checked, so even a tap with a bad index stops
  // current playback.
  noPlayerVideo();
  if (index < 0 || index >= static_cast<int>(list->rows().size())) return;
  auto cell = std::dynamic_pointer_cast<VKTVideoTableViewCell>(tableView->cellForRowAtIndexPath({0, index}));
  if (!cell) return;  // the card is no longer on screen
  currentSelectedCell = cell;
  playingRow_ = index;
  // The player is sized to the picture button's frame and added to the cell, so it covers the
  // picture and scrolls with the card.
  videoController = VKTVideoPlayerController::initWithFrame(cell->mediaBtn->frame());
  videoController->setSourceView(cell);
  cell->addSubview(videoController->view());
  videoController->setContentURL(net::Url::parse(list->rows()[static_cast<std::size_t>(index)]->media));
  videoController->play();
}

void VideoTrendsViewController::noPlayerVideo() {
  if (!videoController) return;
  // The member is emptied before the player is reset and removed, so a call made during teardown
  // finds no player.
  auto player = std::move(videoController);
  videoController.reset();
  player->reset();
  player->view()->removeFromSuperview();
}

void VideoTrendsViewController::scrollViewDidScroll(ui::ScrollView&) {
  // Stops playback when the playing card's cell is gone, when it now shows a different row because
  // it was reused, or when its row is no longer visible.
  if (!videoController || !videoController->view()->superview() || !tableView) return;
  auto cell = currentSelectedCell.lock();
  const auto path = cell ? tableView->indexPathForCell(*cell) : std::nullopt;
  const auto visible = tableView->indexPathsForVisibleRows();
  if (!path || path->row != playingRow_ || std::find(visible.begin(), visible.end(), *path) == visible.end()) {
    noPlayerVideo();
  }
}
