/*
 * Builds an article card once, in the constructor, from the screen width. The picture is as wide
 * as the card's content and 3/5 as tall, and the bottom row is placed from the picture's height.
 * setModel only replaces texts and images, so a reused cell needs no clearing first. rowHeight
 * uses the same picture height, so the table's rows and the cards stay in step.
 */
#include "content/ArtAndVidTrendsTableViewCell.h"

#include "content/CountText.h"
#include "core/common/CommonHelper.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {
constexpr double kTitleY = 20;
constexpr double kPictureY = 50;
constexpr double kBottomBelowPicture = 65;  // bottom row's top below the picture's top
constexpr double kCardBelowPicture = 110;
constexpr double kRowBelowPicture = 117;
constexpr double kHead = 26;
constexpr double kCounterWidth = 60;

double screenWidth() { return ui::Screen::mainBounds().width(); }
// On a 375-point screen: (375 - 30) * 3 / 5 = 207.
double pictureHeight() { return (screenWidth() - 30) * 3 / 5; }

// The count sits 25 points in from its button's left edge, to the right of the icon.
std::shared_ptr<ui::Label> countLabel() {
  auto label = std::make_shared<ui::Label>(ui::Rect(25, 0, 35, 20));
  label->setFont(ui::Font::systemFont(13));
  label->setTextColor(ui::Color::rgb(153, 153, 153));
  return label;
}

std::shared_ptr<ui::ImageView> icon(const char* name, ui::Rect frame) {
  auto view = std::make_shared<ui::ImageView>(frame);
  view->setImage(ui::Image::named(name));
  view->setUserInteractionEnabled(false);
  return view;
}

// An empty address has no picture to ask for: the placeholder stays.
std::string sizedUrl(const std::string& url, double width, double height) {
  // The empty check comes first, so an empty address never goes to qiNiuWith.
  return url.empty() ? "" : CommonHelper::qiNiuWith(url, width, height);
}
}  // namespace

// On a 375-point screen the row is 207 + 117 = 324, and the card is 207 + 110 = 317, which gives
// the 7-point gap.
double ArtAndVidTrendsTableViewCell::rowHeight() { return pictureHeight() + kRowBelowPicture; }

ArtAndVidTrendsTableViewCell::ArtAndVidTrendsTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  // c is the content width and b is the bottom row's top: on a 375-point screen c = 345 and b =
  // 207 + 65 = 272.
  const double w = screenWidth(), c = w - 30, p = pictureHeight(), b = p + kBottomBelowPicture;
  backView = std::make_shared<ui::View>(ui::Rect(0, 0, w - 10, p + kCardBelowPicture));
  backView->setBackgroundColor(ui::Color::white());
  addSubview(backView);

  titleLabel = std::make_shared<ui::Label>(ui::Rect(10, kTitleY, c, 20));
  titleLabel->setFont(ui::Font::named("Helvetica-Bold", 15));
  titleLabel->setTextColor(ui::Color::rgb(83, 83, 83));
  addSubview(titleLabel);

  mainImgView = std::make_shared<ui::ImageView>(ui::Rect(10, kPictureY, c, p));
  mainImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
  mainImgView->setClipsToBounds(true);
  addSubview(mainImgView);

  leftImgView = std::make_shared<ui::ImageView>(ui::Rect(10, b, kHead, kHead));
  // A radius of half the 26-point side makes the head image a circle.
  leftImgView->layer().cornerRadius = kHead / 2;
  leftImgView->setClipsToBounds(true);
  addSubview(leftImgView);

  // The width w - 201 ends the name at w - 155, which leaves 15 points before the visit counter at
  // w - 140.
  nameLabel = std::make_shared<ui::Label>(ui::Rect(46, b, w - 201, 25));
  nameLabel->setFont(ui::Font::boldSystemFont(12));
  nameLabel->setTextColor(ui::Color::rgb(83, 83, 83));
  addSubview(nameLabel);

  visitBtn = std::make_shared<ui::Button>(ui::Rect(w - 140, b + 3, kCounterWidth, 20));
  // Visits are only displayed; the share button below keeps its touches so the list can wire it.
  visitBtn->setUserInteractionEnabled(false);
  visitBtn->addSubview(icon("ico_watch_touch_down-No", ui::Rect(0, 2, 20, 15)));
  visitLabel = countLabel();
  visitBtn->addSubview(visitLabel);
  addSubview(visitBtn);

  shareBtn = std::make_shared<ui::Button>(ui::Rect(w - 75, b + 3, kCounterWidth, 20));
  shareBtn->addSubview(icon("iconfont_zhuanfa", ui::Rect(0, 0, 18, 18)));
  shareLabel = countLabel();
  shareBtn->addSubview(shareLabel);
  addSubview(shareBtn);
}

void ArtAndVidTrendsTableViewCell::setModel(std::shared_ptr<ArticleModel> record) {
  model = std::move(record);
  // For a null record, model becomes null and the views keep the previous record's contents.
  if (!model) return;
  const double w = screenWidth();
  nameLabel->setText(model->shopName);
  media::setImageWithURL(leftImgView, model->avatar, ui::Image::named("0pic"));
  // Asks for twice the screen width and 3/5 of that: on a 375-point screen, 750 by 450.
  media::setImageWithURL(mainImgView, sizedUrl(model->mainPic, 2 * w, 2 * w * 3 / 5), ui::Image::named("0pic"));
  titleLabel->setText(model->title);
  visitLabel->setText(countText(model->browseNum));
  shareLabel->setText(countText(model->shareNum));
}
