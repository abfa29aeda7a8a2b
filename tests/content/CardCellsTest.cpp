/*
 * Tests the layout and content of the activity and article cards. The fixture builds activity JSON
 * with a chosen number of server-hosted pictures and optional dates. It fills a fresh
 * ActiveTrendsTableViewCell by calling clearCounterViews and then setModel. The tests then read
 * back frames, texts and the URL each image view asked the shared image loader for. Each case sets
 * the screen width first, because picture widths and the requested pixel sizes depend on it.
 * TearDown resets the shared loader so requested URLs do not carry over between tests.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/ActiveTrendsTableViewCell.h"
#include "content/ArtAndVidTrendsTableViewCell.h"
#include "content/ArticleTrendsViewController.h"
#include "content/CyclePhotoViewer.h"
#include "core/common/CommonHelper.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using nlohmann::json;

// Compares each rect component within 1e-9 rather than exactly, because frames such as 175.6 come
// from floating-point arithmetic.
void expectRect(const ui::Rect& got, ui::Rect want) {
  EXPECT_NEAR(got.x(), want.x(), 1e-9);
  EXPECT_NEAR(got.y(), want.y(), 1e-9);
  EXPECT_NEAR(got.width(), want.width(), 1e-9);
  EXPECT_NEAR(got.height(), want.height(), 1e-9);
}

class CardCellsTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    media::ImageLoader::shared().reset();
    AppTest::TearDown();
  }
  std::string pic(int i) const { return server_.url("/p/" + std::to_string(i) + ".png"); }
  // Builds the thumbnail URL the cells request: the picture URL plus an imageView2 query with
  // pixel width and height. For example, sized(1, 640, 384) ends in /w/640/h/384/interlace/1/q/85.
  std::string sized(int i, int w, int h) const {
    return pic(i) + "?imageView2/1/w/" + std::to_string(w) + "/h/" + std::to_string(h) + "/interlace/1/q/85";
  }
  // An activity with `pictures` pictures and a one-line introduction.
  json activity(int pictures, bool dates) const {
    json media = json::array();
    for (int i = 0; i < pictures; ++i) media.push_back(pic(i));
    // Times of 0 make an undated card. The counts 2, 3 and 4 fill the question, share and browse
    // counters.
    return {{"id", 5}, {"title", "开业"}, {"introduction", "全场八折"}, {"startTime", dates ? 1500000000 : 0},
            {"endTime", dates ? 1500086400 : 0}, {"media", media}, {"questionNum", 2}, {"shareNum", 3}, {"browseNum", 4}};
  }
  // Every fill clears the counter views before setModel, the same sequence the reuse test repeats
  // on one cell.
  std::shared_ptr<ActiveTrendsTableViewCell> fill(const json& dic) {
    auto cell = std::make_shared<ActiveTrendsTableViewCell>(ui::TableViewCellStyle::Default, "cell");
    ActiveTrendsTableViewCell::clearCounterViews(*cell);
    cell->setModel(ActiveTrendsModel(dic));
    return cell;
  }
  // The cast yields null for a view that is not an image view, and that null is what the loader is
  // then asked about.
  static std::string url(const std::shared_ptr<ui::View>& view) {
    return media::ImageLoader::shared().imageURL(std::dynamic_pointer_cast<ui::ImageView>(view));
  }

  testsupport::FakeHttpServer server_;
  std::shared_ptr<ui::Window> window_;
};

TEST_F(CardCellsTest, ActivityPicturesDatesAndHeightsAtBothWidths) {
  // Each case gives the screen width, picture count and dates, then the expected picture frames,
  // the pixel sizes asked of the server, and the row height. Height is the picture block plus 17
  // for a one-line introduction plus 142 when dated or 122 when undated. For example, one dated
  // picture at 320 gives 174 + 17 + 142 = 333.
  struct Case {
    double sw;
    int pictures;
    bool dates;
    std::vector<ui::Rect> frames;
    std::vector<std::pair<int, int>> asked;
    double height;
  };
  // At 320: w2 143; at 375: w2 170.5.
  const Case cases[] = {
      {320, 0, true, {}, {}, 17 + 142},
      {320, 0, false, {}, {}, 17 + 122},
      {320, 1, true, {{0, 0, 290, 174}}, {{640, 384}}, 333},
      {320, 3, false, {{0, 0, 143, 175.6}, {147, 0, 143, 85.8}, {147, 89.8, 143, 85.8}},
       {{320, 384}, {320, 192}, {320, 192}}, 175.6 + 17 + 122},
      {375, 2, true, {{0, 0, 170.5, 204.6}, {174.5, 0, 170.5, 204.6}}, {{375, 450}, {375, 450}}, 363.6},
      {375, 5, false, {{0, 0, 170.5, 102.3}, {174.5, 0, 170.5, 102.3}, {0, 106.3, 170.5, 102.3}, {174.5, 106.3, 170.5, 102.3}},
       {{375, 225}, {375, 225}, {375, 225}, {375, 225}}, 208.6 + 17 + 122},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << " " << c.pictures << (c.dates ? " dated" : ""));
    // Sets the main screen size before the model and cell are built, since layout reads it.
    ui::Screen::setMainSize({c.sw, 568});
    const json dic = activity(c.pictures, c.dates);
    auto cell = fill(dic);
    EXPECT_NEAR(ActiveTrendsTableViewCell::heightForModel(ActiveTrendsModel(dic)), c.height, 1e-9);
    const auto& pictures = cell->imgBackView->subviews();
    ASSERT_EQ(pictures.size(), c.frames.size());
    // With three pictures at 320, one 175.6-tall tile sits on the left and two 85.8 tiles stack on
    // the right with a 4-point gap: 85.8 * 2 + 4 = 175.6. Five pictures at 375 lay out only four
    // frames, in two rows: 102.3 * 2 + 4 = 208.6.
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      expectRect(pictures[i]->frame(), c.frames[i]);
      EXPECT_EQ(pictures[i]->tag(), static_cast<long>(i));
      EXPECT_EQ(url(pictures[i]), sized(static_cast<int>(i), c.asked[i].first, c.asked[i].second));
    }
    EXPECT_EQ(cell->imageUrlArray.size(), static_cast<std::size_t>(c.pictures));
    // An undated card collapses dateLabel to height 0 and lifts detailLabel from 65 to 45. These
    // are the 20 points between 142 and 122.
    EXPECT_EQ(cell->dateLabel->frame().height(), c.dates ? 20 : 0);
    EXPECT_EQ(cell->detailLabel->frame().y(), c.dates ? 65 : 45);
    // The card leaves 7 points of the row below it.
    EXPECT_NEAR(cell->backView->frame().height() + 7, c.height, 1e-9);
    // The share button sits 75 points in from the right screen edge and 3 below the top of the
    // store image.
    expectRect(cell->shareBtn->frame(), {c.sw - 75, cell->storeImgView->frame().y() + 3, 60, 20});
  }
}

TEST_F(CardCellsTest, ActivityTextsAndTheIntroductionsTwoHeights) {
  ui::Screen::setMainSize({375, 667});
  json dic = activity(0, true);
  dic["questionNum"] = 999;
  dic["browseNum"] = 1000;
  dic["shareNum"] = -5;
  auto cell = fill(dic);
  // The counter text is the label at subview 1 of each button. 999 shows as is, 1000 shows as
  // "999+" and a negative count passes through unchanged.
  EXPECT_EQ(testsupport::UiDriver::textOf(*cell->questionBtn->subviews().at(1)), "999");
  EXPECT_EQ(testsupport::UiDriver::textOf(*cell->visitBtn->subviews().at(1)), "999+");
  EXPECT_EQ(testsupport::UiDriver::textOf(*cell->shareBtn->subviews().at(1)), "-5");
  EXPECT_EQ(cell->activeLabel->text(), "开业");
  EXPECT_EQ(cell->activeLabel->font(), ui::Font::named("Helvetica-Bold", 15));
  EXPECT_EQ(cell->dateLabel->text(), "活动日期: " + CommonHelper::getTimeWithTime(1500000000, "MM.dd") + " - " +
                                         CommonHelper::getTimeWithTime(1500086400, "MM.dd"));
  EXPECT_EQ(cell->detailLabel->frame().height(), 17);

  // The measured height rounded up: 30 is one line, anything past it two.
  for (const auto& [measured, d] : std::vector<std::pair<double, double>>{{0, 17}, {30, 17}, {30.2, 34}, {31, 34}}) {
    // The two rows that reach 34 check that any amount past 30 adds a whole second line.
    EXPECT_EQ(ActiveTrendsTableViewCell::introductionHeightFor(measured), d) << measured;
  }
  dic["introduction"] = std::string(60, 'a') + " " + std::string(60, 'b');  // two lines at 345
  cell = fill(dic);
  EXPECT_EQ(cell->detailLabel->frame().height(), 34);
  // Two introduction lines on a dated card without pictures give 34 + 142.
  EXPECT_EQ(ActiveTrendsTableViewCell::heightForModel(ActiveTrendsModel(dic)), 34 + 142);
}

TEST_F(CardCellsTest, ATapOnTheFourthOfFivePicturesOpensTheViewerThere) {
  auto cell = fill(activity(5, false));
  window_->addSubview(cell);
  // The cell is put in the window with a frame so the tap lands on its fourth picture view.
  cell->setFrame({0, 0, 375, 400});
  testsupport::UiDriver ui;
  ASSERT_TRUE(ui.tapView(cell->imgBackView->subviews().at(3)));
  std::shared_ptr<CyclePhotoViewer> viewer;
  // The viewer is looked up among the window's subviews, keeping the last match.
  for (const auto& view : window_->subviews()) {
    if (auto v = std::dynamic_pointer_cast<CyclePhotoViewer>(view)) viewer = v;
  }
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer->currentIndex, 3);
  // The viewer receives the plain picture URLs without the thumbnail query, and starts at the
  // tapped index.
  EXPECT_EQ(viewer->photoUrls, (std::vector<std::string>{pic(0), pic(1), pic(2), pic(3), pic(4)}));
}

TEST_F(CardCellsTest, AReusedCellHoldsOnlyTheNewRecordsViews) {
  auto cell = fill(activity(3, true));
  ActiveTrendsTableViewCell::clearCounterViews(*cell);
  // Refills the same cell, clearing it a second time, with an undated record that has no pictures.
  cell->setModel(ActiveTrendsModel(activity(0, false)));
  EXPECT_TRUE(cell->imgBackView->subviews().empty());
  EXPECT_TRUE(cell->imageUrlArray.empty());
  // With no pictures the store image row sits 25 points below the introduction.
  EXPECT_EQ(cell->storeImgView->frame().y(), cell->detailLabel->frame().maxY() + 25);
  for (const auto& button : {cell->questionBtn, cell->visitBtn, cell->shareBtn}) {
    // After two clear-and-fill rounds each counter button holds exactly one image view and one
    // label.
    ASSERT_EQ(button->subviews().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::ImageView>(button->subviews()[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::Label>(button->subviews()[1]));
  }
}

TEST_F(CardCellsTest, ArticleCountsPictureAndRow) {
  ui::Screen::setMainSize({320, 568});
  auto cell = std::make_shared<ArtAndVidTrendsTableViewCell>(ui::TableViewCellStyle::Default, "cell");
  const struct {
    int count;
    const char* text;
  } counts[] = {{0, "0"}, {999, "999"}, {1000, "999+"}, {12345, "999+"}, {-5, "-5"}};
  // The article cell caps both counters the same way as the activity card: 1000 and above show
  // "999+".
  for (const auto& c : counts) {
    cell->setModel(std::make_shared<ArticleModel>(
        json{{"id", 57}, {"title", "新品"}, {"mainPic", pic(1)}, {"shareNum", c.count}, {"browseNum", c.count}}));
    EXPECT_EQ(cell->visitLabel->text(), c.text);
    EXPECT_EQ(cell->shareLabel->text(), c.text);
  }
  // At 320 wide the main picture asks for 640 by 384 pixels for its 290 by 174 frame.
  EXPECT_EQ(url(cell->mainImgView), sized(1, 640, 384));
  EXPECT_EQ(ArtAndVidTrendsTableViewCell::rowHeight(), 291);
  expectRect(cell->mainImgView->frame(), {10, 50, 290, 174});
  expectRect(cell->shareBtn->frame(), {245, 242, 60, 20});

  // A record without mainPic leaves the loader with no URL, and the view shows the "0pic" image
  // instead.
  cell->setModel(std::make_shared<ArticleModel>(json{{"title", "无图"}}));
  EXPECT_EQ(url(cell->mainImgView), "");
  ASSERT_TRUE(cell->mainImgView->image());
  EXPECT_EQ(cell->mainImgView->image()->name(), "0pic");
  EXPECT_EQ(cell->titleLabel->text(), "无图");
  EXPECT_EQ(cell->titleLabel->font(), ui::Font::named("Helvetica-Bold", 15));
}

}  // namespace
