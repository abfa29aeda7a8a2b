#include "platform/ui/TextView.h"

#include <algorithm>

namespace ui {

namespace text = base::text;

void TextView::setText(std::string value) {
  text_ = std::move(value);
  selection_ = {text::utf16Length(text_), 0};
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
  if (!editable_) return false;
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

bool TextView::replace(text::Range range, const std::string& replacement) {
  auto keep = weak_from_this().lock();
  const std::string before = text_;
  if (auto d = delegate(); d && !d->shouldChangeTextInRange(*this, range, replacement)) return false;
  // When the delegate has set the text itself, the typed text goes where the selection is now.
  const text::Range now = text_ == before ? range : selection_;
  text_ = text::replacing(text_, now, replacement);
  selection_ = {std::min(now.location + text::utf16Length(replacement), text::utf16Length(text_)), 0};
  if (auto d = delegate()) d->textViewDidChange(*this);
  return true;
}

bool TextView::insertText(const std::string& typed) {
  if (!editable_) return false;
  return replace(selection_, typed);
}

bool TextView::deleteBackward() {
  if (!editable_) return false;
  text::Range range = selection_;
  if (range.length == 0) {
    if (range.location == 0) return false;
    // A character outside the basic plane is two units and goes whole.
    const std::string before = text::substring(text_, {0, range.location});
    std::size_t lead = before.size();
    while (lead > 0 && (static_cast<unsigned char>(before[lead - 1]) & 0xC0) == 0x80) --lead;
    const std::size_t units = lead > 0 && before.size() - (lead - 1) == 4 ? 2 : 1;
    range = {range.location - std::min(units, range.location), std::min(units, range.location)};
  }
  return replace(range, "");
}

std::string TextView::dumpDetails() const {
  std::string out = "text=" + quoteForDump(text_);
  if (editing_) out += " editing";
  if (!editable_) out += " readonly";
  return out;
}

}  // namespace ui
