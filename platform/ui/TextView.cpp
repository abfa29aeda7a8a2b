#include "platform/ui/TextView.h"

#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace ui {

namespace text = base::text;

void TextView::setText(std::string value) {
  attributedText_.reset();
  text_ = shownText(std::move(value));
  selection_ = {text::utf16Length(text_), 0};
}

void TextView::setAttributedText(AttributedString value) {
  text_ = value.string();
  selection_ = {text::utf16Length(text_), 0};
  attributedText_ = std::move(value);
}

bool TextView::canPerformAction(EditAction action) const {
  switch (action) {
    case EditAction::Copy:
    case EditAction::Select:
    case EditAction::SelectAll:
      return (selectable_ || editable_) && !text_.empty();
    case EditAction::Cut:
      return editable_ && selection_.length > 0;
    case EditAction::Paste:
      return editable_ && Pasteboard::general().hasString();
  }
  return false;
}

void TextView::paste() {
  if (!editable_) return;
  if (const auto& pasted = Pasteboard::general().string()) insertText(*pasted);
}

void TextView::setEditable(bool editable) {
  editable_ = editable;
  if (!editable_ && isFirstResponder()) forceResignFirstResponder();
}

void TextView::setSelectedRange(text::Range range) {
  if (!text::fits(text_, range)) return;
  selection_ = range;
}

bool TextView::becomeFirstResponder() {
  if (editing_) return true;
  // A read-only text that a subclass lets take focus only shows its selection and edit menu.
  if (!editable_) return selectable_ && canBecomeFirstResponder() && View::becomeFirstResponder();
  auto keep = weak_from_this().lock();
  if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  if (!View::becomeFirstResponder()) return false;
  editing_ = true;
  if (auto d = delegate()) d->textViewDidBeginEditing(*this);
  return true;
}

bool TextView::resignFirstResponder() {
  if (!editing_) return View::resignFirstResponder();
  auto keep = weak_from_this().lock();
  if (auto d = delegate(); d && !d->textViewShouldEndEditing(*this)) return false;
  View::resignFirstResponder();
  endEditing();
  return true;
}

void TextView::forceResignFirstResponder() {
  View::forceResignFirstResponder();
  if (editing_) endEditing();
}

void TextView::endEditing() {
  editing_ = false;
  if (auto d = delegate()) d->textViewDidEndEditing(*this);
}

bool TextView::replace(text::Range range, const std::string& typed) {
  // Only as much of what is typed or pasted goes in as the view keeps, so what it shows is
  // what it holds, and the text already there stays whole; a change of which nothing fits
  // is not made.
  const std::string replacement(fittingPart(text_, range, typed));
  if (replacement.empty() && !typed.empty()) return false;
  auto keep = weak_from_this().lock();
  const std::string before = text_;
  if (auto d = delegate(); d && !d->shouldChangeTextInRange(*this, range, replacement)) return false;
  // When the delegate has set the text itself, the typed text goes where the selection is now.
  const text::Range now = text_ == before ? range : selection_;
  const std::string_view put = fittingPart(text_, now, replacement);
  if (put.empty() && !replacement.empty()) return false;
  text_ = text::replacing(text_, now, put);
  selection_ = {std::min(now.location + text::utf16Length(put), text::utf16Length(text_)), 0};
  if (auto d = delegate()) d->textViewDidChange(*this);
  return true;
}

bool TextView::insertText(const std::string& typed) {
  if (!editable_) return false;
  return replace(selection_, typed);
}

bool TextView::deleteBackward() {
  if (!editable_) return false;
  const text::Range range = text::backwardDeletion(text_, selection_);
  if (range.length == 0) return false;
  return replace(range, "");
}

std::string TextView::dumpDetails() const {
  std::string out = "text=" + quoteForDump(text_) + fontForDump(font_);
  if (editing_) out += " editing";
  if (!editable_) out += " readonly";
  return out;
}

}  // namespace ui
