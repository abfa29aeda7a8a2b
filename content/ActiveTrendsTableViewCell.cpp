/*
 * Lays out one activity card in a table cell: title, an optional date line, a two-line
 * introduction, a grid of up to four pictures, and a footer with the store's head image, its name
 * and three counter buttons. The constructor builds the fixed subviews once, and setModel clears
 * the old pictures and positions everything for each record. heightForModel predicts the row
 * height from the same helpers that setModel uses, so the two must change together. Tapping a
 * picture opens a CyclePhotoViewer over all of the record's URLs, starting at that picture's tag.
 */
#include "content/ActiveTrendsTableViewCell.h"

#include <cmath>
#include <cstdio>

#include "content/CountText.h"
#include "content/CyclePhotoViewer.h"
#include "core/common/CommonHelper.h"
#include "core/net/LogMask.h"
#include "platform/base/Log.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {
constexpr double kGap = 4;
constexpr double kOneLine = 17;
constexpr double kTwoLines = 34;
// Compared after rounding up: a measured 30.2 becomes 31, which is above 30 and takes 34; a
// measured 29.6 becomes 30, which takes 17.
constexpr double kOneLineLimit = 30;  // a measured height above this takes two lines
constexpr double kHead = 26;
constexpr double kCounterWidth = 60;
constexpr std::size_t kShownPictures = 4;

double screenWidth() { return ui::Screen::mainBounds().width(); }
// On a 375-wide screen, content is 345 wide and each picture column is (345 − 4) / 2 = 170.5.
double contentWidth() { return screenWidth() - 30; }
double columnWidth() { return (contentWidth() - kGap) / 2; }

bool hasDates(const ActiveTrendsModel& record) { return record.startTime >= 1 && record.endTime >= 1; }

// Measured at the content width in the 13-point system font, the same font that detailLabel uses,
// so the height matches what the label shows.
double introductionHeight(const std::string& text) {
  return ActiveTrendsTableViewCell::introductionHeightFor(
      CommonHelper::calculateTheHeightOfText(text, contentWidth(), ui::Font::systemFont(13)));
}

std::size_t pictureCount(const ActiveTrendsModel& record) { return record.media ? record.media->size() : 0; }

// Must match the extent of pictureLayout. On a 375 screen: one picture is 207 high, two are 204.6,
// and three or more are 208.6 (a 204.6 column plus the gap, or two 102.3 rows plus the gap).
double pictureAreaHeight(std::size_t n) {
  const double w2 = columnWidth();
  switch (n) {
    case 0: return 0;
    case 1: return contentWidth() * 3 / 5;
    case 2: return w2 * 6 / 5;
    default: return w2 * 6 / 5 + kGap;
  }
}

struct Picture {
  ui::Rect frame;
  // The size requested from qiNiuWith: twice the screen width for a single picture, the screen
  // width otherwise, with the ratio of its frame.
  double askWidth, askHeight;
};

std::vector<Picture> pictureLayout(std::size_t n) {
  const double sw = screenWidth(), cw = contentWidth(), w2 = columnWidth();
  const double tall = w2 * 6 / 5, flat = w2 * 3 / 5;
  switch (n) {
    case 0: return {};
    case 1: return {{ui::Rect(0, 0, cw, cw * 3 / 5), 2 * sw, 2 * sw * 3 / 5}};
    case 2: return {{ui::Rect(0, 0, w2, tall), sw, sw * 6 / 5}, {ui::Rect(w2 + kGap, 0, w2, tall), sw, sw * 6 / 5}};
    case 3:
      return {{ui::Rect(0, 0, w2, tall + kGap), sw, sw * 6 / 5},
              {ui::Rect(w2 + kGap, 0, w2, flat), sw, sw * 3 / 5},
              {ui::Rect(w2 + kGap, flat + kGap, w2, flat), sw, sw * 3 / 5}};
    // Covers four or more pictures, so a longer list shows only its first four in a 2×2 grid.
    default:
      return {{ui::Rect(0, 0, w2, flat), sw, sw * 3 / 5},
              {ui::Rect(w2 + kGap, 0, w2, flat), sw, sw * 3 / 5},
              {ui::Rect(0, flat + kGap, w2, flat), sw, sw * 3 / 5},
              {ui::Rect(w2 + kGap, flat + kGap, w2, flat), sw, sw * 3 / 5}};
  }
}

std::shared_ptr<ui::Label> label(ui::Font font, ui::Color color) {
  auto view = std::make_shared<ui::Label>(ui::Rect());
  view->setFont(font);
  view->setTextColor(color);
  return view;
}

// Places the icon at the left and the count label at x 25 inside the 60-wide button; each call
// adds two new subviews.
void addCounter(ui::Button& button, const char* iconName, ui::Rect iconFrame, int count) {
  auto icon = std::make_shared<ui::ImageView>(iconFrame);
  icon->setImage(ui::Image::named(iconName));
  icon->setUserInteractionEnabled(false);
  button.addSubview(icon);
  auto text = std::make_shared<ui::Label>(ui::Rect(25, 0, 35, 20));
  text->setTextColor(ui::Color::rgb(153, 153, 153));
  text->setFont(ui::Font::systemFont(13));
  text->setText(countText(count));
  button.addSubview(text);
}
}  // namespace

double ActiveTrendsTableViewCell::introductionHeightFor(double measured) {
  return std::ceil(measured) > kOneLineLimit ? kTwoLines : kOneLine;
}

// Uses the same introduction and picture heights as setModel. With dates, the footer starts at 90
// + d + g and the row is 142 + d + g, 7 below the 135 + d + g back view; for example, a one-line
// introduction with no pictures gives 159.
double ActiveTrendsTableViewCell::heightForModel(const ActiveTrendsModel& record) {
  const double d = introductionHeight(record.introduction);
  const double g = pictureAreaHeight(pictureCount(record));
  return g + d + (hasDates(record) ? 142 : 122);
}

void ActiveTrendsTableViewCell::clearCounterViews(ui::View& cell) {
  // Iterates over copies of the child lists, because removeFromSuperview changes a list while it
  // is being walked; only direct Button children are searched, and every image view and label
  // inside them is removed.
  for (const auto& child : std::vector<std::shared_ptr<ui::View>>(cell.subviews())) {
    if (!std::dynamic_pointer_cast<ui::Button>(child)) continue;
    for (const auto& inner : std::vector<std::shared_ptr<ui::View>>(child->subviews())) {
      if (std::dynamic_pointer_cast<ui::ImageView>(inner) || std::dynamic_pointer_cast<ui::Label>(inner)) {
        inner->removeFromSuperview();
      }
    }
  }
}

ActiveTrendsTableViewCell::ActiveTrendsTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  // Views start with empty frames; setModel sets every frame except activeLabel's, which is fixed
  // here.
  backView = std::make_shared<ui::View>(ui::Rect());
  backView->setBackgroundColor(ui::Color::white());
  addSubview(backView);
  activeLabel = label(ui::Font::named("Helvetica-Bold", 15), ui::Color::rgb(83, 83, 83));
  activeLabel->setFrame(ui::Rect(10, 20, contentWidth(), 20));
  addSubview(activeLabel);
  dateLabel = label(ui::Font::systemFont(12), ui::Color::rgb(144, 143, 143));
  addSubview(dateLabel);
  detailLabel = label(ui::Font::systemFont(13), ui::Color::rgb(144, 143, 143));
  detailLabel->setNumberOfLines(2);
  addSubview(detailLabel);
  imgBackView = std::make_shared<ui::View>(ui::Rect());
  addSubview(imgBackView);
  storeImgView = std::make_shared<ui::ImageView>(ui::Rect());
  storeImgView->setClipsToBounds(true);
  // Half the 26-point side, together with clipping, makes the head image a circle.
  storeImgView->layer().cornerRadius = kHead / 2;
  addSubview(storeImgView);
  nameLabel = label(ui::Font::boldSystemFont(12), ui::Color::rgb(83, 83, 83));
  addSubview(nameLabel);
  shopBtn = std::make_shared<ui::Button>();
  addSubview(shopBtn);
  questionBtn = std::make_shared<ui::Button>();
  addSubview(questionBtn);
  visitBtn = std::make_shared<ui::Button>();
  visitBtn->setUserInteractionEnabled(false);
  addSubview(visitBtn);
  shareBtn = std::make_shared<ui::Button>();
  addSubview(shareBtn);
}

void ActiveTrendsTableViewCell::setModel(const ActiveTrendsModel& record) {
  const double sw = screenWidth(), cw = contentWidth();
  // Cells are reused, so the previous record's URLs and picture views are cleared before the new
  // ones are added.
  imageUrlArray.clear();
  for (const auto& picture : std::vector<std::shared_ptr<ui::View>>(imgBackView->subviews())) picture->removeFromSuperview();
  if (record.media) imageUrlArray = *record.media;

  activeLabel->setText(record.title);
  const double d = introductionHeight(record.introduction);
  double y = 0;
  // Both start and end must be at least 1; otherwise the date label collapses to zero height and
  // the introduction moves up from 65 to 45.
  if (hasDates(record)) {
    dateLabel->setFrame(ui::Rect(10, 40, cw, 20));
    dateLabel->setText("活动日期: " + CommonHelper::getTimeWithTime(record.startTime, "MM.dd") + " - " +
                       CommonHelper::getTimeWithTime(record.endTime, "MM.dd"));
    detailLabel->setFrame(ui::Rect(10, 65, cw, d));
    y = 65 + d;
  } else {
    dateLabel->setFrame(ui::Rect(10, 40, cw, 0));
    detailLabel->setFrame(ui::Rect(10, 45, cw, d));
    y = 45 + d;
  }
  detailLabel->setText(record.introduction);

  const double top = y + 10;
  const std::size_t n = pictureCount(record);
  const double g = pictureAreaHeight(n);
  if (n > 0) {
    imgBackView->setFrame(ui::Rect(10, top, cw, g));
    // The tap target holds a shared pointer to this cell, so setModel must run while the cell is
    // owned by a shared_ptr.
    auto self = std::static_pointer_cast<ActiveTrendsTableViewCell>(shared_from_this());
    const auto layout = pictureLayout(n);
    for (std::size_t i = 0; i < layout.size() && i < kShownPictures; ++i) {
      auto picture = std::make_shared<ui::ImageView>(layout[i].frame);
      // The index is read back in tapShowInBigView to open the viewer at this picture.
      picture->setTag(static_cast<long>(i));
      picture->setContentMode(ui::ContentMode::ScaleAspectFill);
      picture->setClipsToBounds(true);
      picture->setUserInteractionEnabled(true);
      auto tap = std::make_shared<ui::TapGestureRecognizer>();
      tap->addTarget(self, &ActiveTrendsTableViewCell::tapShowInBigView);
      picture->addGestureRecognizer(tap);
      imgBackView->addSubview(picture);
      const std::string url = CommonHelper::qiNiuWith((*record.media)[i], layout[i].askWidth, layout[i].askHeight);
      // A CDN's signed URL carries its token in the query.
      if (n == 1) base::log("%s", logmask::url(url).c_str());
      media::setImageWithURL(picture, url, ui::Image::named("0pic"));
    }
  }

  // With no pictures g is 0, so the footer sits 25 below the introduction.
  const double yb = top + g + 15;
  storeImgView->setFrame(ui::Rect(10, yb, kHead, kHead));
  media::setImageWithURL(storeImgView, record.avatar, ui::Image::named("0pic"));
  // Width cw − 231 keeps the name and store button clear of the counters; on a 375 screen the
  // label runs from 46 to 160 and the first counter starts at 170.
  nameLabel->setFrame(ui::Rect(46, yb, cw - 231, 25));
  nameLabel->setText(record.shopName);
  shopBtn->setFrame(ui::Rect(10, yb, cw - 231, 30));
  // Counters are 60 wide and spaced 65 apart, so the last one ends at sw − 15.
  questionBtn->setFrame(ui::Rect(sw - 205, yb + 3, kCounterWidth, 20));
  visitBtn->setFrame(ui::Rect(sw - 140, yb + 3, kCounterWidth, 20));
  shareBtn->setFrame(ui::Rect(sw - 75, yb + 3, kCounterWidth, 20));
  addCounter(*questionBtn, "ico_question", ui::Rect(0, 2, 20, 17), record.questionNum);
  addCounter(*visitBtn, "ico_watch_touch_down-No", ui::Rect(0, 2, 20, 15), record.browseNum);
  addCounter(*shareBtn, "iconfont_zhuanfa", ui::Rect(0, 0, 18, 18), record.shareNum);
  backView->setFrame(ui::Rect(0, 0, sw - 10, yb + 45));
}

void ActiveTrendsTableViewCell::tapShowInBigView(ui::TapGestureRecognizer& tap) {
  auto picture = tap.view();
  if (!picture) return;
  // The viewer gets the full URL list, which may hold more than the four pictures shown.
  CyclePhotoViewer::initWithFrame(ui::Screen::mainBounds(), true, imageUrlArray)->showIndex(picture->tag());
}
