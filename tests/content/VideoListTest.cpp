/*
 * Checks the video list screen through VideoFixture: how images are decoded for their frames, the
 * page/limit queries, how the page number steps back after empty or failed pages, a pull-down
 * overtaking a pending pull-up, the play prompt that depends on the network, the life of the
 * single player, share counting and VideoModel parsing. answerInTurn scripts the answers to
 * successive requests, and held answers let a test act while a request is in flight.
 */
#include <gtest/gtest.h>

#include "content/ContentServices.h"
#include "content/VKTTrendsDetailViewController.h"
#include "core/app/AppServices.h"
#include "content/VideoModel.h"
#include "platform/media/Bitmap.h"
#include "platform/media/ImageCodec.h"
#include "platform/sdk/SocialKit.h"
#include "platform/sdk/WeChatApi.h"
#include "tests/content/VideoFixture.h"

namespace {

using nlohmann::json;
using testsupport::FakeAnswer;
using videotest::kList;
using videotest::videos;

class VideoListTest : public videotest::VideoFixture {};

// A uniform grey image (every pixel 90) of exactly width x height pixels, encoded as JPEG at
// quality 0.9, so only its size matters to the decoder.
std::string flatJpeg(int width, int height) {
  const media::Bitmap flat({double(width), double(height)}, width, height, media::Bitmap::PixelFormat::grey,
                           std::vector<std::uint8_t>(std::size_t(width) * height, 90));
  return *media::encodeJPEG(flat, 0.9);
}

// A fresh card is filled before it is laid out: its store's logo (the store's upload as it
// came, 800 x 800) and its cover (2880 x 1728) are decoded for the frames they then get, 26 x 26
// and 345 x 207 points at 2 pixels a point, neither whole nor for the screen.
TEST_F(VideoListTest, AFreshCardsLogoAndCoverAreDecodedForTheirFrames) {
  // Both image URLs point back at the fake server, so the decoded bitmaps' real widths can be
  // read.
  const json list = json::array({{{"id", 1}, {"title", "视频"}, {"mainPic", server_.url("/cover.jpg")},
                                  {"avatar", server_.url("/logo.jpg")}, {"shopName", "一号店"},
                                  {"media", "https://media.test/1.mp4"}}});
  server_.answer("GET", kList, {200, {}, json{{"data", list}}.dump()});
  server_.answer("GET", "/cover.jpg", {200, {{"Content-Type", "image/jpeg"}}, flatJpeg(2880, 1728)});
  server_.answer("GET", "/logo.jpg", {200, {{"Content-Type", "image/jpeg"}}, flatJpeg(800, 800)});
  open();
  answered(1, rows(1));
  auto cell = card(0);
  ASSERT_TRUE(cell);
  auto shown = [](const ui::ImageView& view) { return std::dynamic_pointer_cast<media::Bitmap>(view.image()); };
  // Waits until both views hold a decoded Bitmap from the server, not just any image.
  ASSERT_TRUE(queue().runUntil([&] { return shown(*cell->logoImageView) && shown(*cell->mediaImageView); }, 10));
  EXPECT_EQ(cell->logoImageView->frame().size, (ui::Size{26, 26}));
  EXPECT_EQ(shown(*cell->logoImageView)->width(), 100);  // 52 of 800: 1/8
  EXPECT_EQ(cell->mediaImageView->frame().size, (ui::Size{345, 207}));
  EXPECT_EQ(shown(*cell->mediaImageView)->width(), 720);  // 690 of 2880: 2/8 (the screen's 750, 3/8)
}

// Seven of the ten asked for ends the list for one turn. After the queue drains, both refresh
// controls are Idle again, so a pull-up sends "page=2". That page is empty, so the page number
// returns to 1 and the seven rows stay.
TEST_F(VideoListTest, SevenVideosEndTheListUntilTheNextTurnThenAPullAsksPageTwo) {
  server_.answerInTurn("GET", kList, {videos(1, 7), videos(8, 0)});
  open();
  // The short page's no-more-data state ends on the next turn (the paging rule's own tests).
  answered(1, rows(7));
  EXPECT_EQ(query(0), "page=1&limit=10");
  EXPECT_EQ(screen_->tableView->numberOfRowsInSection(0), 7);
  queue().runUntilIdle();
  EXPECT_EQ(screen_->list->footer()->state(), ui::RefreshState::Idle);
  EXPECT_EQ(screen_->list->header()->state(), ui::RefreshState::Idle);
  pullUp();
  answered(2, onPage(1));
  EXPECT_EQ(query(1), "page=2&limit=10");
  EXPECT_EQ(screen_->videoListArray().size(), 7u);
}

// The page number follows the answers. Pages 1 and 2 give 20 rows. The empty page 3 steps back to
// 2, and a retry of page 3 gives 30. The failed page 4 shows one toast and stays at 3. Retrying
// page 4 and then page 5 gives 50 rows. The pull-down then asks "page=1" and replaces everything
// with three rows starting at id 101.
TEST_F(VideoListTest, PagesStepBackOnEmptyAndFailedPagesAndAPullDownStartsOver) {
  server_.answerInTurn("GET", kList,
                       {videos(1, 10), videos(11, 10), videos(21, 0), videos(21, 10),
                        {500, {{"Message", "系统繁忙"}}, ""}, videos(31, 10), videos(41, 10), videos(101, 3)});
  open();
  answered(1, rows(10));
  queue().runUntilIdle();
  pullUp();
  answered(2, rows(20));
  queue().runUntilIdle();
  pullUp();  // page 3, empty
  ASSERT_TRUE(server_.waitForRequests(3));
  ASSERT_TRUE(queue().runUntil(onPage(2), 10));
  EXPECT_EQ(query(2), "page=3&limit=10");
  EXPECT_EQ(screen_->videoListArray().size(), 20u);
  queue().runUntilIdle();
  pullUp();
  answered(4, rows(30));
  queue().runUntilIdle();
  pullUp();  // page 4 fails
  ASSERT_TRUE(server_.waitForRequests(5));
  ASSERT_TRUE(queue().runUntil([&] { return toasts("系统繁忙") == 1 && screen_->page() == 3; }, 10));
  queue().runUntilIdle();
  EXPECT_EQ(toasts("系统繁忙"), 1);  // the client's and the list's: one box
  EXPECT_EQ(query(4), "page=4&limit=10");
  EXPECT_EQ(screen_->page(), 3);
  EXPECT_EQ(screen_->videoListArray().size(), 30u);
  queue().runUntilIdle();
  pullUp();
  answered(6, rows(40));
  queue().runUntilIdle();
  pullUp();
  answered(7, rows(50));
  EXPECT_EQ(screen_->page(), 5);
  queue().runUntilIdle();
  pullDown();
  answered(8, rows(3));
  EXPECT_EQ(query(7), "page=1&limit=10");
  EXPECT_EQ(screen_->page(), 1);
  EXPECT_EQ(screen_->videoListArray().front()->videoId, 101);
}

// While the page 2 answer is held, a header refresh fetches page 1 with four rows. Releasing the
// held answer afterwards adds nothing: the list stays at four rows from id 201 on page 1.
TEST_F(VideoListTest, APullDownOvertakesAPendingPullUp) {
  server_.answerInTurn("GET", kList, {videos(1, 10), FakeAnswer::held(videos(11, 10)), videos(201, 4)});
  open();
  answered(1, rows(10));
  queue().runUntilIdle();
  pullUp();
  ASSERT_TRUE(server_.waitForRequests(2));
  // The loading indicator's cover keeps fingers off the list meanwhile; the header still refreshes.
  screen_->list->header()->beginRefreshing();
  queue().advance(ui::kRefreshAnimationDuration);
  answered(3, rows(4));
  server_.release("GET", kList);
  // One second lets the released answer arrive and be handled before the checks.
  queue().advance(1);
  queue().runUntilIdle();
  ASSERT_EQ(screen_->videoListArray().size(), 4u);
  EXPECT_EQ(screen_->videoListArray().front()->videoId, 201);
  EXPECT_EQ(screen_->page(), 1);
}

// On Wi-Fi a tap plays at once with no alert. Each cellular status first sets kReachableVia, and a
// tap then asks with that title: cancel leaves no player, and play starts row 1's "2.mp4". With no
// network, a tap shows a single "OK" alert and creates no player.
TEST_F(VideoListTest, TheNetworkDecidesWhetherTheVideoPlaysAtOnce) {
  struct Case {
    net::NetworkStatus status;
    const char* title;
  };
  const Case asking[] = {{net::NetworkStatus::ReachableVia4G, "当前网络状态为4G"},
                         {net::NetworkStatus::ReachableVia2G, "当前网络状态为2G"},
                         {net::NetworkStatus::ReachableVia3G, "当前网络状态为3G"},
                         {net::NetworkStatus::ReachableViaWWAN, "当前网络状态为蜂窝网络"}};
  server_.answer("GET", kList, videos(1, 3));
  open();
  answered(1, rows(3));

  ASSERT_TRUE(tapPicture(0));  // Wi-Fi
  EXPECT_FALSE(ui_.shownAlert());
  ASSERT_TRUE(screen_->videoController);
  EXPECT_EQ(screen_->videoController->contentURL()->text(), "https://media.test/1.mp4");
  EXPECT_EQ(screen_->videoController->playbackState(), media::MoviePlaybackState::Playing);

  for (const auto& c : asking) {
    SCOPED_TRACE(c.title);
    // Drops the earlier player, so each case starts with none.
    screen_->noPlayerVideo();
    net::Reachability::setOverride(c.status);
    queue().runUntilIdle();
    EXPECT_EQ(screen_->kReachableVia, c.title);
    ASSERT_TRUE(tapPicture(1));
    auto alert = ui_.shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, c.title);
    EXPECT_EQ(alert->message, "是否播放视频");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "播放"}));
    ASSERT_TRUE(ui_.tapAlertButton("取消"));
    EXPECT_FALSE(screen_->videoController);
    ASSERT_TRUE(tapPicture(1));
    ASSERT_TRUE(ui_.tapAlertButton("播放"));
    ASSERT_TRUE(screen_->videoController);
    EXPECT_EQ(screen_->videoController->contentURL()->text(), "https://media.test/2.mp4");
  }

  screen_->noPlayerVideo();
  net::Reachability::setOverride(net::NetworkStatus::NotReachable);
  queue().runUntilIdle();
  ASSERT_TRUE(tapPicture(0));
  auto alert = ui_.shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title, "当前无网络");
  EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
  ASSERT_TRUE(ui_.tapAlertButton("OK"));
  EXPECT_FALSE(screen_->videoController);
}

// A tap on a second card replaces the player, removes the first one's view and stops it. Row 1
// spans 324 to 648, so an offset of 100 keeps it on screen while 1400 moves it off and the player
// goes. Selecting a row pushes its detail page with the video's path and title.
TEST_F(VideoListTest, OnePlayerAtATimeAndItGoesWhenItsCardLeavesOrTheScreenDoes) {
  server_.answer("GET", kList, videos(1, 10));
  open();
  answered(1, rows(10));
  ASSERT_TRUE(tapPicture(0));
  auto first = screen_->videoController;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->view()->superview(), card(0));
  EXPECT_EQ(first->view()->frame(), card(0)->mediaBtn->frame());
  ASSERT_TRUE(tapPicture(1));
  EXPECT_NE(screen_->videoController, first);
  EXPECT_FALSE(first->view()->superview());
  EXPECT_EQ(first->playbackState(), media::MoviePlaybackState::Stopped);
  first.reset();

  // Row 1 starts at 324 with rows of 324: a little scrolling keeps it on screen.
  screen_->tableView->setContentOffset({0, 100});
  ASSERT_TRUE(screen_->videoController);
  screen_->tableView->setContentOffset({0, 1400});
  EXPECT_FALSE(screen_->videoController);

  screen_->tableView->setContentOffset({0, 0});
  ASSERT_TRUE(tapPicture(0));
  ASSERT_TRUE(ui_.selectRow(screen_->tableView, 0, 1));  // both cards stay on screen
  EXPECT_FALSE(screen_->videoController);  // the pushed detail page stopped it
  // Lets the push transition finish, so the detail page is frontmost when it is looked up.
  queue().advance(ui::kTransitionDuration);
  auto detail = ui_.front<VKTTrendsDetailViewController>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->pathUrl, "https://h5.pelorin.test/h5/dynamic/videoDetail?id=2");
  EXPECT_EQ(detail->titleString, "视频2");
}

// The sheet shows because WeChat is reported installed. It carries the video's detail URL, an
// empty text and the title. Reporting `begin` makes the share hook post the body checked below.
// The two requests expected are the list and the share, because the picture's loopback port is not
// the fake server.
TEST_F(VideoListTest, SharingAVideoCountsItAsAVideoShare) {
  AppServices::reset();
  registerContentServices();
  sdk::WeChatApi::setInstalled(true);
  server_.answer("POST", "/v1/dynamic/share", FakeAnswer(200, {}, "{}"));
  server_.answer("GET", kList, FakeAnswer(200, {}, R"({"data":[{"id":42,"title":"好片","mainPic":"https://127.0.0.1:1/p.png"}]})"));
  open();
  answered(1, rows(1));
  ASSERT_TRUE(ui_.tap(card(0)->shareBtn));
  auto sheets = sdk::SocialKit::shownSheets();
  ASSERT_FALSE(sheets.empty());
  EXPECT_EQ(sheets.back()->params.url, "https://h5.pelorin.test/h5/dynamic/videoDetail?id=42");
  EXPECT_EQ(sheets.back()->params.text, "");
  EXPECT_EQ(sheets.back()->params.title, "好片");
  sheets.back()->report(sdk::SocialState::begin, 22);
  ASSERT_TRUE(server_.waitForRequests(2));
  EXPECT_EQ(server_.requests().back().body, "id=42&shareType=3&kind=2");
  // Resets the services again, so the share hooks registered here do not reach the next test.
  AppServices::reset();
}

// Each key maps to its field. An "id" given as a string reads as 0, and a null title reads as an
// empty string.
TEST(VideoModelTest, ReadsEveryKeyAndATextIdIsZero) {
  const VideoModel full(json::parse(R"({"id": 42, "title": "好片", "mainPic": "m.png", "avatar": "a.png",
    "shopName": "一号店", "shopUserName": "店长", "media": "v.mp4", "shareNum": 3, "browseNum": 1200})"));
  EXPECT_EQ(full.videoId, 42);
  EXPECT_EQ(full.title, "好片");
  EXPECT_EQ(full.mainPic, "m.png");
  EXPECT_EQ(full.avatar, "a.png");
  EXPECT_EQ(full.shopName, "一号店");
  EXPECT_EQ(full.shopUserName, "店长");
  EXPECT_EQ(full.media, "v.mp4");
  EXPECT_EQ(full.shareNum, 3);
  EXPECT_EQ(full.browseNum, 1200);
  const VideoModel text(json::parse(R"({"id": "42", "title": null})"));
  EXPECT_EQ(text.videoId, 0);
  EXPECT_EQ(text.title, "");
}

}  // namespace
