/*
 * Builds a message card's subviews once per cell: a fixed-frame icon and title, a time label
 * placed from the screen's right edge, a multi-line text label and the unread dot, all added to
 * the content view. The controller later sets the texts and the title, dot and text frames for
 * each row.
 */
#include "push/centre/MassageCTableViewCell.h"

#include "platform/ui/Screen.h"

namespace {
const ui::Rect kIconFrame(10, 10, 50, 50);
const ui::Rect kTitleFrame(52, 10, 80, 15);
constexpr double kTimeFromRight = 96, kTimeY = 11, kTimeWidth = 80, kTimeHeight = 12;
}  // namespace

std::shared_ptr<MassageCTableViewCell> MassageCTableViewCell::make() {
  auto cell = std::make_shared<MassageCTableViewCell>();
  const double w = ui::Screen::mainBounds().width();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto content = cell->contentView();

  cell->leftImgView = std::make_shared<ui::ImageView>(kIconFrame);
  content->addSubview(cell->leftImgView);

  cell->titleLabel = std::make_shared<ui::Label>(kTitleFrame);
  cell->titleLabel->setFont(ui::Font::boldSystemFont(15));
  cell->titleLabel->setTextColor(ui::Color::rgb(83, 83, 83));
  content->addSubview(cell->titleLabel);

  // The time label ends 16 points from the screen edge: on a 375-wide screen x is 279 and the
  // label ends at 359. The width is read once, when the cell is made.
  cell->timeLabel = std::make_shared<ui::Label>(ui::Rect(w - kTimeFromRight, kTimeY, kTimeWidth, kTimeHeight));
  cell->timeLabel->setFont(ui::Font::systemFont(12));
  cell->timeLabel->setTextAlignment(ui::TextAlignment::Right);
  cell->timeLabel->setTextColor(ui::Color::rgb(144, 143, 143));
  content->addSubview(cell->timeLabel);

  // No frame yet: cellForRowAtIndexPath sets it for each row, from the expanded or collapsed
  // height.
  cell->massageLabel = std::make_shared<ui::Label>();
  cell->massageLabel->setFont(ui::Font::systemFont(13));
  cell->massageLabel->setTextColor(ui::Color::rgb(83, 83, 83));
  cell->massageLabel->setNumberOfLines(0);
  cell->massageLabel->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  content->addSubview(cell->massageLabel);

  // Frame, rounding and visibility are set for each row, after the title's width is known.
  cell->isReadView = std::make_shared<ui::View>();
  cell->isReadView->setBackgroundColor(ui::Color::rgb(239, 74, 117));
  content->addSubview(cell->isReadView);
  return cell;
}
