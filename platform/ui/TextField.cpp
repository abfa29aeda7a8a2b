#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextMeasure.h"

namespace ui {

namespace text = base::text;

void TextField::setText(std::string value) {
  text_ = shownText(std::move(value));
  selection_ = {endOfDocument(), endOfDocument()};
}

TextPosition TextField::endOfDocument() const { return {text::utf16Length(text_)}; }

std::optional<TextPosition> TextField::positionFromPosition(TextPosition from, long offset) const {
  const long target = static_cast<long>(from.offset) + offset;
  if (target < 0 || target > static_cast<long>(endOfDocument().offset)) return std::nullopt;
  return TextPosition{static_cast<std::size_t>(target)};
}

long TextField::offsetFromPosition(TextPosition from, TextPosition to) const {
  return static_cast<long>(to.offset) - static_cast<long>(from.offset);
}

std::optional<TextRange> TextField::textRangeFromPosition(std::optional<TextPosition> from,
                                                          std::optional<TextPosition> to) const {
  if (!from || !to) return std::nullopt;
  return TextRange{std::min(*from, *to, [](auto a, auto b) { return a.offset < b.offset; }),
                   std::max(*from, *to, [](auto a, auto b) { return a.offset < b.offset; })};
}

void TextField::setSelectedTextRange(std::optional<TextRange> range) {
  if (!range || range->end.offset > endOfDocument().offset || range->start.offset > range->end.offset) return;
  selection_ = *range;
}

bool TextField::becomeFirstResponder() {
  if (editing_) return true;
  if (!isEnabled()) return false;
  auto d = delegate();
  if (d && !d->textFieldShouldBeginEditing(*this)) return false;
  {
    Keyboard::Handover handover;  // a field handing over keeps the keyboard up
    if (!Control::becomeFirstResponder()) return false;
  }
  editing_ = true;
  sendActionsForControlEvents(kEditingDidBegin);
  if (auto d2 = delegate()) d2->textFieldDidBeginEditing(*this);
  if (isFirstResponder()) Keyboard::show();
  return true;
}

bool TextField::resignFirstResponder() {
  if (!editing_) return Control::resignFirstResponder();
  auto d = delegate();
  if (d && !d->textFieldShouldEndEditing(*this)) return false;
  Control::resignFirstResponder();
  endEditing();
  return true;
}

void TextField::forceResignFirstResponder() {
  Control::forceResignFirstResponder();
  if (editing_) endEditing();
}

void TextField::didMoveToWindow() {
  if (!window() && (editing_ || isFirstResponder())) forceResignFirstResponder();
}

void TextField::endEditing() {
  editing_ = false;
  sendActionsForControlEvents(kEditingDidEnd);
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  Keyboard::hide();
}

text::Range TextField::selectedRange() const {
  return {selection_.start.offset, selection_.end.offset - selection_.start.offset};
}

bool TextField::replaceSelection(text::Range range, const std::string& typed) {
  // Only as much of what is typed or pasted goes in as the field keeps, so what the field
  // shows is what it holds, and the text already there stays whole; a change of which
  // nothing fits is not made.
  const std::string replacement(fittingPart(text_, range, typed));
  if (replacement.empty() && !typed.empty()) return false;
  auto keep = weak_from_this().lock();
  const std::string before = text_;
  bool allowed = true;
  if (auto d = delegate()) allowed = d->shouldChangeCharactersInRange(*this, range, replacement);
  // When the delegate has set the text itself, the typed text goes where the selection is now.
  const text::Range now = text_ == before ? range : selectedRange();
  const std::string_view put = fittingPart(text_, now, replacement);
  if (!allowed || (put.empty() && !replacement.empty())) {
    // A delegate that refuses may have set the text itself; that is a change too.
    if (text_ != before) postTextDidChange();
    return false;
  }
  text_ = text::replacing(text_, now, put);
  const TextPosition caret{now.location + text::utf16Length(put)};
  selection_ = {caret, caret};
  sendActionsForControlEvents(kEditingChanged);
  postTextDidChange();
  return true;
}

void TextField::postTextDidChange() {
  base::Notification notification;
  notification.name = kTextFieldTextDidChangeNotification;
  notification.sender = this;
  base::NotificationCenter::defaultCenter().post(notification);
}

bool TextField::isClearButtonShown() const {
  if (text_.empty()) return false;
  switch (clearButtonMode_) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return editing_;
    case TextFieldViewMode::UnlessEditing: return !editing_;
    case TextFieldViewMode::Always: return true;
  }
  return false;
}

bool TextField::tapClearButton() {
  if (!isEnabled() || !isClearButtonShown()) return false;
  auto keep = weak_from_this().lock();
  if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return false;
  text_.clear();
  selection_ = {};
  sendActionsForControlEvents(kEditingChanged);
  postTextDidChange();
  return true;
}

bool TextField::insertText(const std::string& typed) {
  if (!isEnabled()) return false;
  // A line break typed on its own is the return key of a one-line field.
  if (typed == "\n") {
    pressReturn();
    return false;
  }
  return replaceSelection(selectedRange(), typed);
}

bool TextField::deleteBackward() {
  if (!isEnabled()) return false;
  const text::Range range = text::backwardDeletion(text_, selectedRange());
  if (range.length == 0) return false;
  return replaceSelection(range, "");
}

void TextField::pressReturn() {
  auto keep = weak_from_this().lock();
  // The delegate sees the key as a typed "\n"; its answer aside, the text never takes it.
  if (auto d = delegate()) d->shouldChangeCharactersInRange(*this, selectedRange(), "\n");
  if (auto d = delegate()) d->textFieldShouldReturn(*this);
  sendActionsForControlEvents(kEditingDidEndOnExit);
}

std::string TextField::dumpDetails() const {
  std::string out = "text=" + quoteForDump(secure_ ? std::string(text::utf16Length(text_), '*') : text_);
  if (!placeholder_.empty()) out += " placeholder=" + quoteForDump(placeholder_);
  out += fontForDump(font_);
  if (editing_) out += " editing";
  if (!isEnabled()) out += " disabled";
  return out;
}

}  // namespace ui
