/*
 * Builds one table row whose content view fills the cell, except for the space an accessory view
 * takes at the right. The text label, detail label and image view are created inside the content
 * view the first time they are asked for. The setters for the background, the selected background,
 * the accessory, selection, highlight and frame all lead to placeContent, which restacks and
 * resizes the cell's subviews from scratch, so these calls may come in any order.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kDefaultHeight = 44;
constexpr double kAccessoryMargin = 15;

// A label across the content view, inside its side margins, following its size.
std::shared_ptr<Label> makeContentLabel(View& contentView) {
  const Rect c = contentView.frame();
  // The label sits 15 in from each side, so a 320-wide content view gives it a width of 290; the
  // flexible mask keeps it following the content view's size.
  auto label = std::make_shared<Label>(Rect(15, 0, c.width() - 30, c.height()));
  label->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  contentView.addSubview(label);
  return label;
}

}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, kDefaultHeight)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
  setBackgroundColor(Color::white());
  contentView_ = std::make_shared<View>(bounds());
  contentView_->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  // Bottom-most, so the views a cell class adds to itself lie in front of it.
  addSubview(contentView_);
}

const std::shared_ptr<Label>& TableViewCell::textLabel() {
  if (!textLabel_) textLabel_ = makeContentLabel(*contentView_);
  return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  if (style_ == TableViewCellStyle::Default) return nullptr;
  if (!detailTextLabel_) {
    detailTextLabel_ = makeContentLabel(*contentView_);
    // Only Value1 right-aligns its detail label; both labels start out with the same frame across
    // the content view.
    if (style_ == TableViewCellStyle::Value1) detailTextLabel_->setTextAlignment(TextAlignment::Right);
  }
  return detailTextLabel_;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView() {
  if (!imageView_) {
    // Starts zero wide at the left margin and as tall as the content view.
    imageView_ = std::make_shared<ImageView>(Rect(15, 0, 0, contentView_->frame().height()));
    contentView_->addSubview(imageView_);
  }
  return imageView_;
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
  // The old view leaves the cell before the new one is placed; passing nullptr only removes it.
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  placeContent();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  placeContent();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  placeContent();
}

// The animated flag is ignored, so the change shows at once.
void TableViewCell::setSelected(bool selected, bool) {
  selected_ = selected;
  placeContent();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
  highlighted_ = highlighted;
  placeContent();
}

void TableViewCell::prepareForReuse() {
  selected_ = false;
  highlighted_ = false;
  placeContent();
}

void TableViewCell::setFrame(Rect frame) {
  View::setFrame(frame);
  placeContent();
}

void TableViewCell::placeContent() {
  // Back to front: background, selected background (while selected or highlighted with a
  // selection style), content, accessory.
  if (!weak_from_this().lock()) return;
  // Skipped while no shared_ptr owns the cell, as during construction, because weak_from_this then
  // yields nothing.
  const Rect b(0, 0, frame().width(), frame().height());
  double contentWidth = b.width();
  if (backgroundView_) {
    backgroundView_->setFrame(b);
    insertSubview(backgroundView_, 0);
  }
  if (selectedBackgroundView_) {
    const bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (show) {
      selectedBackgroundView_->setFrame(b);
      insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
    } else {
      selectedBackgroundView_->removeFromSuperview();
    }
  }
  if (accessoryView_) {
    const Rect a = accessoryView_->frame();
    // A 320-wide cell with a 30-wide accessory gives content width 275; the accessory goes at x
    // 275, centred vertically, leaving a 15 margin on the right.
    contentWidth = std::max(0.0, b.width() - a.width() - kAccessoryMargin);
    accessoryView_->setFrame(Rect(contentWidth, (b.height() - a.height()) / 2, a.width(), a.height()));
    addSubview(accessoryView_);
  }
  if (std::find(subviews().begin(), subviews().end(), contentView_) == subviews().end()) {
    // The accessory was just appended last, so a missing content view goes directly below it, or
    // on top when there is no accessory.
    insertSubview(contentView_, accessoryView_ ? subviews().size() - 1 : subviews().size());
  }
  contentView_->setFrame(Rect(0, 0, contentWidth, b.height()));
}

std::string TableViewCell::dumpDetails() const {
  std::string out;
  // A cell with no reuse identifier that is not selected yields an empty string.
  if (!reuseIdentifier_.empty()) out += "reuse=" + quoteForDump(reuseIdentifier_);
  if (selected_) out += std::string(out.empty() ? "" : " ") + "selected";
  return out;
}

}  // namespace ui
