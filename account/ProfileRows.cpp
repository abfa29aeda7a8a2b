/*
 * Builds the pieces the profile screens share: white cards with an accent band on a group's first
 * card, chevron image views, filled lines, labels, emptied table cells and the table styling. The
 * table's top inset of kTitleBarHeight and titleBarFrameForOffset work as a pair. At rest the
 * content offset is -64, which puts the title bar at y 0, and scrolling up slides the bar up by
 * the same amount.
 */
#include "account/ProfileRows.h"

#include "account/AccountForm.h"
#include "core/common/CornerRadius.h"
#include "platform/ui/TableViewCell.h"

namespace account {

// The card is already in `content` when it is returned, and callers add their labels, arrows and
// lines to the returned view.
std::shared_ptr<ui::View> addCard(ui::View& content, ui::Rect frame, bool firstOfGroup) {
  auto card = std::make_shared<ui::View>(frame);
  card->setBackgroundColor(ui::Color::white());
  content.addSubview(card);
  if (firstOfGroup) {
    cornerSideType(*card, 0, kCardRadius);
    // The band is the card's first subview, so any child added later draws over it where they
    // overlap.
    card->addSubview(makeLine(ui::Rect(0, 0, frame.width(), kBandHeight), kAccent));
  }
  return card;
}

std::shared_ptr<ui::ImageView> makeArrow(ui::Rect frame) {
  auto arrow = std::make_shared<ui::ImageView>(frame);
  arrow->setImage(ui::Image::named("ico_pozhehao"));
  return arrow;
}

std::shared_ptr<ui::View> makeLine(ui::Rect frame, ui::Color color) {
  auto line = std::make_shared<ui::View>(frame);
  line->setBackgroundColor(color);
  return line;
}

std::shared_ptr<ui::Label> makeLabel(ui::Rect frame, const std::string& text, const ui::Font& font, ui::Color color,
                                     ui::TextAlignment alignment) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(alignment);
  return label;
}

ui::Rect titleBarFrameForOffset(double offsetY, double width) {
  // Offsets below -64 mean the table is pulled past its inset, so -100 gives y 0. Otherwise y is
  // -64 minus the offset: -30 gives -34, and 0 gives -64, with the bar fully above the screen.
  if (offsetY < -kTitleBarHeight) return ui::Rect(0, 0, width, kTitleBarHeight);
  return ui::Rect(0, -kTitleBarHeight - offsetY, width, kTitleBarHeight);
}

std::shared_ptr<ui::TableViewCell> freshCell(ui::TableView& table) {
  auto cell = table.dequeueReusableCellWithIdentifier("cell");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(ui::Color::clear());
  // A local copy is walked, so removing views does not change the sequence being iterated. Every
  // old subview goes, so a reused cell keeps nothing of its last row.
  const auto subviews = cell->contentView()->subviews();
  for (const auto& sub : subviews) sub->removeFromSuperview();
  return cell;
}

void styleProfileTable(ui::TableView& table) {
  table.setBackgroundColor(ui::Color::clear());
  table.setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table.setShowsVerticalScrollIndicator(false);
  // With this inset the resting content offset is -64, which titleBarFrameForOffset maps to a bar
  // at y 0.
  table.setContentInset(ui::EdgeInsets{kTitleBarHeight, 0, 0, 0});
}

}  // namespace account
