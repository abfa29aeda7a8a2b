/*
 * Builds the checkstand row: a white card 10 points narrower than the screen and 70 high, holding
 * a logo, a title, a grey line of text and an arrow, placed by constraints so the labels stretch
 * between logo and arrow. The separator view gets no constraints and stays unframed until a caller
 * sets its frame. The constructor adds every subview to the card before loadConstraints runs, so
 * the views the constraints tie together already share the card.
 */
#include "payments/pay/VKTCheckstandTableViewCell.h"

#include "payments/pay/PayViews.h"
#include "platform/ui/LayoutConstraints.h"
#include "platform/ui/Screen.h"

using namespace payviews;

namespace {

constexpr double kCardHeight = 70;
constexpr double kInset = 12;
// The logo is centred in the 70-point card: 16.5 + 37 + 16.5 = 70.
constexpr double kLogoTop = 16.5;
constexpr double kLogoSide = 37;
// The arrow is centred the same way: 83/3 + 44/3 + 83/3 = 210/3 = 70.
constexpr double kArrowTop = 83.0 / 3;
constexpr double kArrowWidth = 22.0 / 3;
constexpr double kArrowHeight = 44.0 / 3;
constexpr double kTextHeight = 13;
// The two 13-point lines with a 9-point gap span 16.5 to 51.5, inside the logo's 16.5 to 53.5.
constexpr double kTextGap = 9;

}  // namespace

VKTCheckstandTableViewCell::VKTCheckstandTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  const double w = ui::Screen::mainBounds().width();
  backGroundView = std::make_shared<ui::View>(ui::Rect(0, 0, w - 10, kCardHeight));
  backGroundView->setBackgroundColor(ui::Color::white());
  contentView()->addSubview(backGroundView);
  lineView = std::make_shared<ui::View>();
  lineView->setBackgroundColor(separator());
  backGroundView->addSubview(lineView);
  logoImageView = std::make_shared<ui::ImageView>();
  backGroundView->addSubview(logoImageView);
  rightImageView = std::make_shared<ui::ImageView>();
  backGroundView->addSubview(rightImageView);
  titleLab = label({}, "", ui::Font::systemFont(12), darkGrey());
  backGroundView->addSubview(titleLab);
  contentLab = label({}, "", ui::Font::systemFont(12), lightGrey());
  backGroundView->addSubview(contentLab);
  loadConstraints();
}

void VKTCheckstandTableViewCell::loadConstraints() {
  auto& logo = logoImageView->constraints();
  logo.left().equalTo(kInset);
  logo.top().equalTo(kLogoTop);
  logo.width().equalTo(kLogoSide);
  logo.height().equalTo(kLogoSide);

  auto& arrow = rightImageView->constraints();
  arrow.right().equalTo(-kInset);
  arrow.top().equalTo(kArrowTop);
  arrow.width().equalTo(kArrowWidth);
  arrow.height().equalTo(kArrowHeight);

  auto& title = titleLab->constraints();
  // Both labels run from 12 past the logo's right edge to 12 before the arrow's left edge, so
  // their width follows the card.
  title.left().equalTo(logoImageView, ui::LayoutEdge::Right).offset(kInset);
  title.right().equalTo(rightImageView, ui::LayoutEdge::Left).offset(-kInset);
  title.top().equalTo(kLogoTop);
  title.height().equalTo(kTextHeight);

  auto& content = contentLab->constraints();
  content.left().equalTo(logoImageView, ui::LayoutEdge::Right).offset(kInset);
  content.right().equalTo(rightImageView, ui::LayoutEdge::Left).offset(-kInset);
  content.top().equalTo(titleLab, ui::LayoutEdge::Bottom).offset(kTextGap);
  content.height().equalTo(kTextHeight);
}
