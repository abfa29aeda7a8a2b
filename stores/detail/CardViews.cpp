/*
 * Builds the store detail's three card panels and the shared pink button. Each create constructs a
 * panel with its frame and then calls build, which reads that frame's width to lay out the
 * subviews. Sizing must therefore be set before build. Widths come from the frame, while heights
 * are fixed numbers or are scaled from the screen.
 */
#include "stores/detail/CardViews.h"

#include "core/common/FillColor.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

// Scales 45 by screen height over 667. A 667-point screen gives 45, and a 736-point screen gives
// about 49.7.
double largeButtonHeight() { return ui::Screen::mainBounds().height() * 45 / 667; }

// The fill is set per state, so the darker pressed colour appears without any touch handling.
// Clipping lets the corner radius cut the fill.
std::shared_ptr<ui::Button> pinkButton(ui::Rect frame, const std::string& title, double cornerRadius) {
  auto button = std::make_shared<ui::Button>(frame);
  button->setClipsToBounds(true);
  button->layer().cornerRadius = cornerRadius;
  setBackgroundColor(*button, ui::Color::rgb(239, 74, 117), ui::kStateNormal);
  setBackgroundColor(*button, ui::Color::rgb(237, 39, 92), ui::kStateHighlighted);
  button->setTitle(title, ui::kStateNormal);
  button->setTitleColor(ui::Color::white(), ui::kStateNormal);
  button->titleLabel()->setFont(ui::Font::systemFont(16));
  return button;
}

namespace {
// Gives the bind and show panels the same 15-point centred title.
std::shared_ptr<ui::Label> centredLabel(ui::Rect frame, const std::string& text) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(ui::Font::systemFont(15));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText(text);
  return label;
}
}  // namespace

std::shared_ptr<VKTBindCardView> VKTBindCardView::create(ui::Rect frame) {
  auto view = std::make_shared<VKTBindCardView>(frame);
  view->build();
  return view;
}

// The 40-point title spans 5 to 45, so the button starts right under it at 45. It keeps a 12-point
// margin on each side and is 120 points high.
void VKTBindCardView::build() {
  const ui::Rect frame = this->frame();
  const double w = frame.width();
  setBackgroundColor(ui::Color::white());
  bindLab = centredLabel(ui::Rect(0, 5, w, 40), "绑定会员卡");
  addSubview(bindLab);
  bindButton = std::make_shared<ui::Button>(ui::Rect(12, 45, w - 24, 120));
  bindButton->layer().borderWidth = 1;
  bindButton->layer().borderColor = ui::Color::rgb(202, 202, 202);
  bindButton->setImage(ui::Image::named("btn_bdhuiyuanka"), ui::kStateNormal);
  addSubview(bindButton);
}

std::shared_ptr<VKTShowCardView> VKTShowCardView::create(ui::Rect frame) {
  auto view = std::make_shared<VKTShowCardView>(frame);
  view->build();
  return view;
}

// k is two fifths of the card width. On a 375-wide panel the card is 351 wide and k is 140.4. That
// makes the card 170.4 high and the white body 250.4 high.
void VKTShowCardView::build() {
  const ui::Rect frame = this->frame();
  const double w = frame.width();
  const double k = 2 * (w - 24) / 5;
  backView = std::make_shared<ui::View>(ui::Rect(0, 0, w, k + 110));
  backView->setBackgroundColor(ui::Color::white());
  addSubview(backView);
  bindLab = centredLabel(ui::Rect(0, 10, w, 16), "店铺会员卡");
  backView->addSubview(bindLab);
  const ui::Rect card(12, 45, w - 24, k + 30);
  cardBackView = std::make_shared<ui::View>(card);
  cardBackView->setBackgroundColor(ui::Color::white());
  cardBackView->layer().borderWidth = 1;
  cardBackView->layer().borderColor = ui::Color::rgb(202, 202, 202);
  backView->addSubview(cardBackView);
  const double c = card.width();
  // The barcode keeps the same 5:2 ratio inside the card, for example 327 by 130.8 on a 351-wide
  // card. The number label sits directly below it, from 142.8 to 158.8 within the 170.4-high card.
  const ui::Rect barcode(12, 12, c - 24, 2 * (c - 24) / 5);
  cardImageView = std::make_shared<ui::ImageView>(barcode);
  cardImageView->setUserInteractionEnabled(true);
  cardBackView->addSubview(cardImageView);
  cardNumberLab = std::make_shared<ui::Label>(ui::Rect(12, barcode.y() + barcode.height(), c - 24, 16));
  cardNumberLab->setFont(ui::Font::boldSystemFont(15));
  cardNumberLab->setTextAlignment(ui::TextAlignment::Center);
  cardBackView->addSubview(cardNumberLab);
  // Its lower 25 points stand below the white body.
  againBindBtn = pinkButton(ui::Rect((w - 100) / 2, card.y() + card.height() + 20, 100, 40), "重新绑定", 20);
  // The button is added to the panel after backView, so it draws above the white body.
  addSubview(againBindBtn);
}

std::shared_ptr<VKTCollectStoreView> VKTCollectStoreView::create(ui::Rect frame) {
  auto view = std::make_shared<VKTCollectStoreView>(frame);
  view->build();
  return view;
}

// backView is 110 points high whatever the frame. The button's width comes from the screen, not
// the frame, leaving 20 points on the left and 30 on the right. Its radius of half its height
// (22.5 on a 667-point screen) gives fully rounded ends.
void VKTCollectStoreView::build() {
  const ui::Rect frame = this->frame();
  const double b = largeButtonHeight();
  backView = std::make_shared<ui::View>(ui::Rect(0, 0, frame.width(), 110));
  backView->setBackgroundColor(ui::Color::white());
  addSubview(backView);
  collectBtn = pinkButton(ui::Rect(20, 20, ui::Screen::mainBounds().width() - 50, b), "收藏店铺", b / 2);
  addSubview(collectBtn);
}
