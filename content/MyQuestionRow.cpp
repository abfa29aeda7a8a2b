/*
 * Fills a reused table cell for one question. It first strips every old subview, then adds the
 * picture, name, two-line text, time, the activity's thumbnail, a deleted badge and a separator.
 * Whether the record has an answer decides which side of the exchange each view shows. All widths
 * come from the main screen's width, so the layout fits only a table that spans the screen.
 */
#include "content/MyQuestionRow.h"

#include "core/common/CommonHelper.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

const ui::Rect kPictureFrame(10, 15, 40, 40);
constexpr double kPictureRadius = 20;
constexpr double kTextX = 65;
// On a 375-point screen the three text labels are 175 wide and end at x 240, just short of the
// activity picture at x 250.
constexpr double kTextSpare = 200;  // the width the activity picture and margins take
constexpr double kNameY = 15, kNameHeight = 15;
constexpr double kTextY = 35, kTextHeight = 35;
constexpr double kTimeY = 85, kTimeHeight = 12;
constexpr double kActivityFromRight = 125, kActivityY = 15, kActivityWidth = 105, kActivityHeight = 84;
constexpr double kActivityImageWidth = 210, kActivityImageHeight = 168;  // asked at twice the size
constexpr double kDeletedFromRight = 65, kDeletedSize = 55;
constexpr double kSeparatorY = 113.5, kSeparatorHeight = 0.5;
constexpr const char* kTimePattern = "yyyy-MM-dd HH:mm:ss";

// Formats the seconds with the pattern, then asks CommonHelper::format for a relative phrase; when
// that gives no value, the full date string is shown instead.
std::string relativeTime(int seconds) {
  const std::string time = CommonHelper::getTimeWithTime(seconds, kTimePattern);
  return CommonHelper::format(time).value_or(time);
}

std::shared_ptr<ui::Label> label(ui::Rect frame, ui::Font font, ui::Color color) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setFont(font);
  l->setTextColor(color);
  return l;
}

}  // namespace

void fillMyQuestionRow(ui::TableViewCell& cell, const MyQuestionModel& record) {
  const double w = ui::Screen::mainBounds().width();
  cell.setBackgroundColor(ui::Color::white());
  auto content = cell.contentView();
  while (!content->subviews().empty()) content->subviews().back()->removeFromSuperview();

  // An empty answer means the store has not replied; this one test picks the picture, name, text
  // prefix and time together.
  const bool answered = !record.answer.empty();
  auto picture = std::make_shared<ui::ImageView>(kPictureFrame);
  picture->layer().cornerRadius = kPictureRadius;
  picture->setClipsToBounds(true);
  media::setImageWithURL(picture, answered ? record.headImg : record.avatar,
                         ui::Image::named(answered ? "0pic" : "head_moren"));
  content->addSubview(picture);

  auto name = label(ui::Rect(kTextX, kNameY, w - kTextSpare, kNameHeight), ui::Font::boldSystemFont(13),
                    ui::Color::rgb(83, 83, 83));
  name->setText(answered ? record.shopName : record.nickname);
  content->addSubview(name);

  auto text = label(ui::Rect(kTextX, kTextY, w - kTextSpare, kTextHeight), ui::Font::systemFont(12),
                    ui::Color::rgb(83, 83, 83));
  text->setNumberOfLines(2);
  text->setText(answered ? "回复：" + record.answer : "提问：" + record.ask);
  content->addSubview(text);

  auto time = label(ui::Rect(kTextX, kTimeY, w - kTextSpare, kTimeHeight), ui::Font::systemFont(10),
                    ui::Color::rgb(144, 143, 143));
  time->setTextAlignment(ui::TextAlignment::Left);
  time->setText(relativeTime(answered ? record.replyTime : record.createdTime));
  content->addSubview(time);

  auto activity = std::make_shared<ui::ImageView>(
      ui::Rect(w - kActivityFromRight, kActivityY, kActivityWidth, kActivityHeight));
  if (record.media && !record.media->empty()) {
    activity->setContentMode(ui::ContentMode::ScaleAspectFill);
    activity->setClipsToBounds(true);
    // Asks for 210 by 168, twice the 105 by 84 frame, so the thumbnail stays sharp at double pixel
    // density.
    media::setImageWithURL(activity,
                           CommonHelper::qiNiuWith(record.media->front(), kActivityImageWidth, kActivityImageHeight),
                           ui::Image::named("0pic"));
  } else {
    activity->setImage(ui::Image::named("0pic"));
  }
  content->addSubview(activity);

  auto deleted = std::make_shared<ui::ImageView>(ui::Rect(w - kDeletedFromRight, 0, kDeletedSize, kDeletedSize));
  deleted->setImage(ui::Image::named("ico_delete"));
  // Only the value 1 shows the badge; 0 and every other value hide it.
  deleted->setHidden(record.dynamicIsDel != 1);
  content->addSubview(deleted);

  // The 0.5-point separator at y 113.5 ends at 114, which is exactly kMyQuestionRowHeight.
  auto separator = std::make_shared<ui::View>(ui::Rect(10, kSeparatorY, w - 30, kSeparatorHeight));
  separator->setBackgroundColor(ui::Color::rgb(218, 218, 218));
  content->addSubview(separator);
}
