/*
 * Checks VKTVideoTableViewCell on its own. laidOut builds a cell, gives it the rowHeight for a
 * width and forces layout. The tests then compare frames across screen widths, the image URL
 * handed to the shared ImageLoader, and label and image contents after fill. TearDown resets the
 * shared loader so recorded URLs do not carry into another test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/VKTVideoTableViewCell.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/Screen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using nlohmann::json;

class VideoCardTest : public testsupport::AppTest {
 protected:
  void TearDown() override {
    media::ImageLoader::shared().reset();
    AppTest::TearDown();
  }
  // Marks the content view dirty before layoutIfNeeded, so every subview has its frame before the
  // checks.
  static std::shared_ptr<VKTVideoTableViewCell> laidOut(double w) {
    auto cell = std::make_shared<VKTVideoTableViewCell>(ui::TableViewCellStyle::Default, "cell");
    cell->setFrame(ui::Rect(0, 0, w, VKTVideoTableViewCell::rowHeight(w)));
    cell->contentView()->setNeedsLayout();
    cell->layoutIfNeeded();
    return cell;
  }
};

// The picture starts at x = 10 and is w - 30 wide, with a height of width * 3 / 5 (290 gives 174,
// 345 gives 207). The row is the picture's bottom plus 67 (50 + 174 + 67 = 291). The requested
// size follows the screen width at two pixels a point: 320 gives 640 x 384, and 375 gives 750 x
// 450.
TEST_F(VideoCardTest, ThePictureKeepsFiveToThreeAtEveryWidth) {
  struct Case {
    double w, h;
    ui::Rect picture;
    double row;
    const char* url;
  };
  const Case cases[] = {
      {320, 568, ui::Rect(10, 50, 290, 174), 291,
       "https://127.0.0.1:1/m.png?imageView2/1/w/640/h/384/interlace/1/q/85"},
      {375, 667, ui::Rect(10, 50, 345, 207), 324,
       "https://127.0.0.1:1/m.png?imageView2/1/w/750/h/450/interlace/1/q/85"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w);
    ui::Screen::setMainSize({c.w, c.h});
    auto cell = laidOut(c.w);
    EXPECT_EQ(VKTVideoTableViewCell::rowHeight(c.w), c.row);
    EXPECT_EQ(cell->mediaImageView->frame(), c.picture);
    EXPECT_EQ(cell->mediaBtn->frame(), c.picture);
    EXPECT_EQ(cell->mediaStartImageView->frame().size, (ui::Size{40, 40}));
    EXPECT_EQ(cell->titleLab->frame(), ui::Rect(10, 20, c.w - 20, 20));
    EXPECT_EQ(cell->titleLab->font(), ui::Font::named("Helvetica-Bold", 15));
    // The share button is 10 points below the picture and 75 points from the right edge.
    EXPECT_EQ(cell->shareBtn->frame(), ui::Rect(c.w - 75, c.picture.maxY() + 10, 60, 30));
    // The background leaves 7 points at the foot of each row uncovered.
    EXPECT_EQ(cell->backView->frame(), ui::Rect(0, 0, c.w, c.row - 7));
    cell->fill(VideoModel(json{{"mainPic", "https://127.0.0.1:1/m.png"}, {"title", "好片"}}));
    EXPECT_EQ(media::ImageLoader::shared().imageURL(cell->mediaImageView), c.url);
  }
}

TEST_F(VideoCardTest, CountsAndEmptyPictures) {
  auto cell = laidOut(375);
  // Any count above 999 shows as "999+". Smaller ones, negatives included, show as they are.
  const std::pair<int, const char*> counts[] = {{0, "0"}, {999, "999"}, {1000, "999+"}, {25000, "999+"}, {-3, "-3"}};
  for (const auto& [count, text] : counts) {
    cell->fill(VideoModel(json{{"shareNum", count}, {"browseNum", count}}));
    EXPECT_EQ(cell->shareNumberLab->text(), text);
    EXPECT_EQ(cell->seeNumberLab->text(), text);
  }
  // Empty avatar and picture strings show the local "0pic" image and give the loader no URL.
  cell->fill(VideoModel(json{{"avatar", ""}, {"mainPic", ""}, {"shopName", "一号店"}}));
  EXPECT_EQ(cell->storeNameLab->text(), "一号店");
  ASSERT_TRUE(cell->mediaImageView->image());
  EXPECT_EQ(cell->mediaImageView->image()->name(), "0pic");
  ASSERT_TRUE(cell->logoImageView->image());
  EXPECT_EQ(cell->logoImageView->image()->name(), "0pic");
  EXPECT_EQ(media::ImageLoader::shared().imageURL(cell->mediaImageView), "");
}

}  // namespace
