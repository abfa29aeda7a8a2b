/*
 * Builds the store detail's single cell kind with the views of every row kind made up front, the
 * card panels and the pay row hidden, so the screen only shows, fills and frames what its row
 * needs. The card panels and the uncollect button go on the cell itself rather than its content
 * view, which is why setFrame raises them. The pay and claim buttons get frames only in
 * layoutSubviews, from the type that setPaymentType stores before asking for layout.
 */
#include "stores/detail/VKTBindCardTableViewCell.h"

#include "core/common/FillColor.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {

// Pill-shaped orange button: the corner radius is half of largeButtonHeight, the height
// setButtonFrame gives it, and clipping keeps both state colours inside the rounded edge; the
// insets set title and image 10 apart.
std::shared_ptr<ui::Button> orangeButton(const std::string& title, const std::string& image) {
  const double b = largeButtonHeight();
  auto button = std::make_shared<ui::Button>();
  button->setClipsToBounds(true);
  button->layer().cornerRadius = b / 2;
  button->setTitleEdgeInsets({0, 10, 0, 0});
  button->setImageEdgeInsets({0, 0, 0, 10});
  button->setImage(ui::Image::named(image), ui::kStateNormal);
  button->setImage(ui::Image::named(image), ui::kStateHighlighted);
  setBackgroundColor(*button, ui::Color::rgb(255, 171, 64), ui::kStateNormal);
  setBackgroundColor(*button, ui::Color::rgb(255, 160, 38), ui::kStateHighlighted);
  button->setTitle(title, ui::kStateNormal);
  button->setTitleColor(ui::Color::white(), ui::kStateNormal);
  button->titleLabel()->setFont(ui::Font::systemFont(16));
  return button;
}

std::shared_ptr<ui::Label> rowLabel(ui::Color color) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFont(12));
  label->setTextColor(color);
  return label;
}

}  // namespace

VKTBindCardTableViewCell::VKTBindCardTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

// The way to get a usable cell: the constructor alone leaves every view member null, and the
// screen dereferences them.
std::shared_ptr<VKTBindCardTableViewCell> VKTBindCardTableViewCell::create(std::string reuseIdentifier) {
  auto cell = std::make_shared<VKTBindCardTableViewCell>(std::move(reuseIdentifier));
  cell->build();
  return cell;
}

void VKTBindCardTableViewCell::build() {
  const double w = ui::Screen::mainBounds().width();
  backGroundView = std::make_shared<ui::View>();
  backGroundView->setBackgroundColor(ui::Color::white());
  contentView()->addSubview(backGroundView);
  leftImageView = std::make_shared<ui::ImageView>();
  backGroundView->addSubview(leftImageView);
  msgTypeLab = rowLabel(ui::Color::rgb(144, 143, 143));
  msgTypeLab->setTextAlignment(ui::TextAlignment::Center);
  backGroundView->addSubview(msgTypeLab);
  msgDetailLab = rowLabel(ui::Color::rgb(83, 83, 83));
  backGroundView->addSubview(msgDetailLab);
  rigintImageView = std::make_shared<ui::ImageView>();
  backGroundView->addSubview(rigintImageView);

  // Widths of w - 10 match the table, which is that wide; the three heights equal the card row
  // heights the screen returns, e.g. 2 * 365 / 5 + 140 = 286 for the barcode panel on a 375-wide
  // screen.
  cardBackView = VKTBindCardView::create(ui::Rect(0, 0, w - 10, 190));
  cardBackView->setHidden(true);
  addSubview(cardBackView);
  showCardView = VKTShowCardView::create(ui::Rect(0, 0, w - 10, 2 * (w - 10) / 5 + 140));
  showCardView->setHidden(true);
  addSubview(showCardView);
  collectStoreView = VKTCollectStoreView::create(ui::Rect(0, 0, w - 10, 110));
  collectStoreView->setHidden(true);
  addSubview(collectStoreView);

  collectBtn = std::make_shared<ui::Button>();
  collectBtn->setBackgroundColor(ui::Color::white());
  // It gets no frame here; the screen frames it only on the uncollect row of a collected store.
  collectBtn->setTitle("取消收藏", ui::kStateNormal);
  collectBtn->setTitleColor(ui::Color::rgb(83, 83, 83), ui::kStateNormal);
  collectBtn->titleLabel()->setFont(ui::Font::systemFont(18));
  addSubview(collectBtn);

  // 80 tall, the pay row's height; setButtonFrame places the buttons from this height.
  payBackView = std::make_shared<ui::View>(ui::Rect(0, 0, w - 10, 80));
  payBackView->setHidden(true);
  payBackView->setBackgroundColor(ui::Color::white());
  contentView()->addSubview(payBackView);
  payButton = orangeButton("闪付得金元", "sd_icon");
  payBackView->addSubview(payButton);
  jinYuanButton = orangeButton("刷卡领金元", "jy_icon");
  payBackView->addSubview(jinYuanButton);
}

// Frames wait for the next layout pass rather than being set here.
void VKTBindCardTableViewCell::setPaymentType(int type) {
  paymentType_ = type;
  setNeedsLayout();
}

void VKTBindCardTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  setButtonFrame();
}

void VKTBindCardTableViewCell::setFrame(ui::Rect frame) {
  ui::TableViewCell::setFrame(frame);
  // The card panels and the uncollect button lie over the content view, which the cell
  // places when it first gets a frame.
  for (const auto& over : {std::static_pointer_cast<ui::View>(cardBackView),
                           std::static_pointer_cast<ui::View>(showCardView),
                           std::static_pointer_cast<ui::View>(collectStoreView),
                           std::static_pointer_cast<ui::View>(collectBtn)}) {
    bringSubviewToFront(over);
  }
}

void VKTBindCardTableViewCell::setButtonFrame() {
  const double w = ui::Screen::mainBounds().width(), b = largeButtonHeight();
  // For the 80-tall panel y is 25.
  const double y = payBackView->frame().height() - 55;
  // A button the type leaves out gets no frame, also on a cell reused from another type.
  ui::Rect pay, claim;
  switch (paymentType_) {
    case 1:
      pay = ui::Rect(20, y, w - 50, b);
      break;
    case 2:
      claim = ui::Rect(20, y, w - 50, b);
      break;
    // Two halves with 20 at each outer edge of the w - 10 panel and 12 between: on a 375 screen
    // half is 156.5, pay spans 20 to 176.5 and claim 188.5 to 345.
    case 3: {
      const double half = (w - 62) / 2;
      pay = ui::Rect(20, y, half, b);
      claim = ui::Rect((w - 10) - half - 20, y, half, b);
      break;
    }
    default:
      break;
  }
  payButton->setFrame(pay);
  jinYuanButton->setFrame(claim);
}
