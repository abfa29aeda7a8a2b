/*
 * Builds one video card. The constructor creates every subview once and pins it with constraints
 * sized from the main screen's width. After that, fill writes a record's texts and images into
 * those same views each time the list reuses the cell. The picture's size is derived from the
 * screen width both here and in rowHeight, so the height the list asks for matches the laid-out
 * card. The cover button lies over the picture as a dark translucent layer, and the start icon
 * above it lets touches through to that button.
 */
#include "content/VKTVideoTableViewCell.h"

#include "core/common/CommonHelper.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/LayoutConstraints.h"
#include "platform/ui/Screen.h"

namespace {
// Space left under the white back view at the bottom of each row, where the table's clear
// background shows as a gap between cards.
constexpr double kCardGap = 7;
constexpr double kSideMargin = 10;
constexpr double kTitleY = 20;
constexpr double kTitleHeight = 20;
constexpr double kPictureTop = 10;     // below the title
constexpr double kStartIconSide = 40;
constexpr double kLogoSide = 26;
// Added to the picture's height to give the row height, so any change to the title or footer
// offsets below needs a matching change here.
constexpr double kBelowPicture = 117;  // the card's height beyond the picture
const ui::Color kMainText = ui::Color::rgb(83, 83, 83);
const ui::Color kCountText = ui::Color::rgb(153, 153, 153);

// The picture spans the screen width less 30 points and is 3:5 in height. On a 375-point screen it
// is 345 wide and 207 high, so rowHeight gives 207 + 117 = 324.
double pictureWidth(double w) { return w - 30; }
double pictureHeight(double w) { return pictureWidth(w) * 3 / 5; }

// A null name leaves the view empty until fill sets a picture from a URL.
std::shared_ptr<ui::ImageView> makeImageView(const char* name) {
  auto view = std::make_shared<ui::ImageView>();
  if (name) view->setImage(ui::Image::named(name));
  return view;
}

std::shared_ptr<ui::Label> label(ui::Font font, ui::Color colour) {
  auto l = std::make_shared<ui::Label>();
  l->setFont(font);
  l->setTextColor(colour);
  return l;
}
}  // namespace

VKTVideoTableViewCell::VKTVideoTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  // Subviews must exist before any constraint refers to them, so loading comes before layout.
  loadCellView();
  autolayoutCellView();
}

double VKTVideoTableViewCell::rowHeight(double screenWidth) { return pictureHeight(screenWidth) + kBelowPicture; }

// For example, 999 gives "999" and 1000 gives "999+"; a negative count is printed as it is.
std::string VKTVideoTableViewCell::countText(int count) { return count < 1000 ? std::to_string(count) : "999+"; }

void VKTVideoTableViewCell::loadCellView() {
  backView = std::make_shared<ui::View>();
  backView->setBackgroundColor(ui::Color::white());
  titleLab = label(ui::Font::named("Helvetica-Bold", 15), kMainText);
  mediaImageView = makeImageView(nullptr);
  mediaImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
  mediaImageView->setClipsToBounds(true);
  mediaBtn = std::make_shared<ui::Button>(ui::Rect{}, ui::ButtonType::Custom);
  mediaBtn->setBackgroundColor(ui::Color::black());
  mediaBtn->setAlpha(0.3);
  mediaStartImageView = makeImageView("ico_start");
  mediaStartImageView->setUserInteractionEnabled(false);  // the tap goes to the picture's button
  logoImageView = makeImageView(nullptr);
  logoImageView->setClipsToBounds(true);
  logoImageView->layer().cornerRadius = kLogoSide / 2;
  storeNameLab = label(ui::Font::boldSystemFont(12), kMainText);
  seeImageView = makeImageView("ico_watch_touch_down-No");
  seeNumberLab = label(ui::Font::systemFont(13), kCountText);
  shareImageView = makeImageView("iconfont_zhuanfa");
  shareNumberLab = label(ui::Font::systemFont(13), kCountText);
  shareBtn = std::make_shared<ui::Button>(ui::Rect{}, ui::ButtonType::Custom);
  shareBtn->setBackgroundColor(ui::Color::clear());
  // Views are added in this order, so later ones draw above earlier ones: the dimming button
  // covers the picture, and the start icon covers the button.
  for (const std::shared_ptr<ui::View>& v :
       std::initializer_list<std::shared_ptr<ui::View>>{backView, titleLab, mediaImageView, mediaBtn, mediaStartImageView,
                                                        logoImageView, storeNameLab, seeImageView, seeNumberLab,
                                                        shareImageView, shareNumberLab, shareBtn}) {
    contentView()->addSubview(v);
  }
}

void VKTVideoTableViewCell::autolayoutCellView() {
  // Sizes come from the screen width at construction, not from the cell's bounds, so a width
  // change after the cell is built leaves its picture size as it was.
  const double w = ui::Screen::mainBounds().width();
  const double pw = pictureWidth(w), ph = pictureHeight(w);
  using E = ui::LayoutEdge;
  auto content = contentView();

  auto& back = backView->constraints();
  back.left().equalTo(content);
  back.top().equalTo(content);
  back.right().equalTo(content);
  back.bottom().equalTo(content).offset(-kCardGap);

  // The title uses a fixed frame rather than constraints, and the picture's top reads its bottom
  // edge (20 + 20 = 40), which puts the picture at y = 50.
  titleLab->setFrame(ui::Rect(kSideMargin, kTitleY, w - 2 * kSideMargin, kTitleHeight));

  auto& picture = mediaImageView->constraints();
  picture.left().equalTo(content).offset(kSideMargin);
  picture.top().equalTo(titleLab, E::Bottom).offset(kPictureTop);
  picture.width().equalTo(pw);
  picture.height().equalTo(ph);

  auto& button = mediaBtn->constraints();
  button.left().equalTo(mediaImageView);
  button.top().equalTo(mediaImageView);
  button.width().equalTo(pw);
  button.height().equalTo(ph);

  auto& start = mediaStartImageView->constraints();
  // Centred by offsets: on a 375-point screen the icon sits (345 − 40) / 2 = 152.5 from the left
  // and (207 − 40) / 2 = 83.5 from the top of the button.
  start.left().equalTo(mediaBtn).offset((pw - kStartIconSide) / 2);
  start.top().equalTo(mediaBtn).offset((ph - kStartIconSide) / 2);
  start.width().equalTo(kStartIconSide);
  start.height().equalTo(kStartIconSide);

  auto& logo = logoImageView->constraints();
  logo.left().equalTo(content).offset(kSideMargin);
  logo.top().equalTo(mediaImageView, E::Bottom).offset(15);
  logo.width().equalTo(kLogoSide);
  logo.height().equalTo(kLogoSide);

  auto& name = storeNameLab->constraints();
  name.left().equalTo(logoImageView, E::Right).offset(10);
  // The name's right edge follows the view icon, which chains through the view count and the share
  // icon to the share count pinned 15 from the right. The name gets whatever width is left.
  name.right().equalTo(seeImageView, E::Left).offset(-5);
  name.top().equalTo(mediaImageView, E::Bottom).offset(23);
  name.height().equalTo(15);

  auto& see = seeImageView->constraints();
  see.width().equalTo(20);
  see.height().equalTo(15);
  see.right().equalTo(seeNumberLab, E::Left).offset(-5);
  see.top().equalTo(mediaImageView, E::Bottom).offset(20);

  auto& seeCount = seeNumberLab->constraints();
  seeCount.width().equalTo(35);
  seeCount.height().equalTo(20);
  seeCount.right().equalTo(shareImageView, E::Left).offset(-5);
  seeCount.top().equalTo(mediaImageView, E::Bottom).offset(18);

  auto& share = shareImageView->constraints();
  share.width().equalTo(18);
  share.height().equalTo(18);
  share.right().equalTo(shareNumberLab, E::Left).offset(-7);
  share.top().equalTo(mediaImageView, E::Bottom).offset(18);

  auto& shareCount = shareNumberLab->constraints();
  shareCount.width().equalTo(35);
  shareCount.height().equalTo(20);
  shareCount.right().equalTo(content).offset(-15);
  shareCount.top().equalTo(mediaImageView, E::Bottom).offset(18);

  // The clear button is 60 wide and pinned 15 from the right, the same span as the share icon, its
  // 7-point gap and the count (18 + 7 + 35). It gives the share area one larger tap target.
  auto& shareButton = shareBtn->constraints();
  shareButton.width().equalTo(60);
  shareButton.height().equalTo(30);
  shareButton.right().equalTo(content).offset(-15);
  shareButton.top().equalTo(mediaImageView, E::Bottom).offset(10);
}

// Every shown field is overwritten on each call, so a reused cell shows nothing of its previous
// row.
void VKTVideoTableViewCell::fill(const VideoModel& record) {
  const double w = ui::Screen::mainBounds().width();
  titleLab->setText(record.title);
  shareNumberLab->setText(countText(record.shareNum));
  seeNumberLab->setText(countText(record.browseNum));
  const auto placeholder = ui::Image::named("0pic");
  media::setImageWithURL(logoImageView, record.avatar, placeholder);
  // No picture asks nothing: a sizing suffix alone is no address.
  const std::string cover = record.mainPic.empty() ? "" : CommonHelper::qiNiuWith(record.mainPic, 2 * w, 2 * w * 3 / 5);
  media::setImageWithURL(mediaImageView, cover, placeholder);
  storeNameLab->setText(record.shopName);
  // Laid out in the turn it is filled: the loader reads the views' frames on the next turn,
  // so the logo and the cover are decoded for them.
  layoutIfNeeded();
}
