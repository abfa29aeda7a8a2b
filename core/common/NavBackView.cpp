/*
 * Builds the list screens' overlaid header in one call: a grey bar holding the centred title and
 * the back button, a grey strip under it, and a transparent card shaped by cornerSideType that
 * carries a pink accent band. Every frame is sized from the main screen's width, so the header
 * spans it exactly, and the outer view's clear background leaves the table visible wherever no
 * subview covers it.
 */
#include "core/common/NavBackView.h"

#include "core/common/CornerRadius.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {
constexpr double kBarHeight = 64;
constexpr double kStripHeight = 7;
constexpr double kCardHeight = 15;
constexpr double kCardRadius = 7;
// The same back frame TitleBar uses: 5,24, 45 by 40.
const ui::Rect kBackFrame(5, 24, 45, 40);
constexpr double kTitleX = 100, kTitleY = 34, kTitleHeight = 20;
}  // namespace

NavBackView NavBackView::make(const std::string& title) {
  const double w = ui::Screen::mainBounds().width();
  const ui::Color page = ui::Color::rgb(238, 238, 238);
  NavBackView header;
  header.view = std::make_shared<ui::View>(ui::Rect(0, 0, w, kHeight));
  header.view->setBackgroundColor(ui::Color::clear());

  auto bar = std::make_shared<ui::View>(ui::Rect(0, 0, w, kBarHeight));
  bar->setBackgroundColor(page);
  header.view->addSubview(bar);
  // The title is inset 100 points on each side, so on a 375-point screen it is 175 wide.
  auto titleLabel = std::make_shared<ui::Label>(ui::Rect(kTitleX, kTitleY, w - 2 * kTitleX, kTitleHeight));
  titleLabel->setText(title);
  titleLabel->setFont(ui::Font::systemFont(18));
  titleLabel->setTextColor(ui::Color::rgb(83, 83, 83));
  titleLabel->setTextAlignment(ui::TextAlignment::Center);
  bar->addSubview(titleLabel);
  header.backButton = std::make_shared<ui::Button>(kBackFrame, ui::ButtonType::Custom);
  header.backButton->setImage(ui::Image::named("ico_back"), ui::kStateNormal);
  header.backButton->titleLabel()->setFont(ui::Font::systemFont(15));
  bar->addSubview(header.backButton);

  auto strip = std::make_shared<ui::View>(ui::Rect(0, kBarHeight, w, kStripHeight));
  strip->setBackgroundColor(page);
  header.view->addSubview(strip);
  // The card starts at the bar's bottom, inset 5 points on each side; 64 plus its 15 points ends
  // at 79, the header's kHeight.
  auto card = std::make_shared<ui::View>(ui::Rect(5, kBarHeight, w - 10, kCardHeight));
  card->setBackgroundColor(ui::Color::clear());
  cornerSideType(*card, 0, kCardRadius);
  header.view->addSubview(card);
  // The accent fills the card's top 7 points, from 64 to 71, the same band the grey strip covers.
  auto accent = std::make_shared<ui::View>(ui::Rect(0, 0, w - 10, kStripHeight));
  accent->setBackgroundColor(ui::Color::rgb(239, 74, 117));
  card->addSubview(accent);
  return header;
}
