#pragma once
// TextView: several lines of editable text. Typing goes through the keyboard path: the
// delegate is asked first (shouldChangeTextInRange with the selection and the typed text),
// then the text replaces the selection, the caret moves past it and the delegate hears
// textViewDidChange. Setting the text from code tells the delegate nothing. Ranges count
// UTF-16 units, as the phone's do.
//
//   textView->setDelegate(screen);        // a ui::TextViewDelegate, held weakly
//   textView->becomeFirstResponder();
//   textView->insertText("你好");          // what a keyboard does

#include <memory>
#include <string>

#include <optional>

#include "platform/base/Text.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

class TextView;

class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;
  virtual bool textViewShouldBeginEditing(TextView&) { return true; }
  virtual void textViewDidBeginEditing(TextView&) {}
  virtual bool textViewShouldEndEditing(TextView&) { return true; }
  virtual void textViewDidEndEditing(TextView&) {}
  virtual bool shouldChangeTextInRange(TextView&, base::text::Range, const std::string& replacement) { return true; }
  virtual void textViewDidChange(TextView&) {}
};

// The actions of the edit menu over a text view.
enum class EditAction { Cut, Copy, Paste, Select, SelectAll };

class TextView : public View {
 public:
  using View::View;
  std::string className() const override { return "TextView"; }

  const std::string& text() const { return text_; }
  // Keeps the text's first kMostShownText bytes and puts the caret at their end; the delegate
  // is not told. Any attributed text goes.
  void setText(std::string text);
  // The text becomes the attributed text's string; unset attributes fall back to the view's.
  const std::optional<AttributedString>& attributedText() const { return attributedText_; }
  void setAttributedText(AttributedString text);
  const Font& font() const { return font_; }
  void setFont(Font font) { font_ = font; }
  const Color& textColor() const { return textColor_; }
  void setTextColor(Color color) { textColor_ = color; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
  bool isEditable() const { return editable_; }
  void setEditable(bool editable);
  // A text longer than the view scrolls; the indicator shows unless turned off.
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
  // A read-only text can still be selected and copied (on by default).
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  // Whether the edit menu offers the action: copying and selecting a selectable text,
  // cutting and pasting (with text on the pasteboard) an editable one.
  virtual bool canPerformAction(EditAction action) const;
  // The edit menu's paste: the pasteboard's text at the selection, through the keyboard path.
  virtual void paste();

  std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // The selection in UTF-16 units; a range outside the text is ignored.
  base::text::Range selectedRange() const { return selection_; }
  void setSelectedRange(base::text::Range range);

  bool isEditing() const { return editing_; }
  bool canBecomeFirstResponder() const override { return editable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void forceResignFirstResponder() override;

  // The keyboard (typing, pasting, the return key's line break): asks the delegate, then
  // replaces the selection. Returns whether the change was made. Of the typed text, only the
  // start that keeps the view within kMostShownText bytes goes in (and is what the delegate
  // is offered); when none of it fits, nothing changes.
  bool insertText(const std::string& text);
  // One character back (both units of one outside the basic plane), or the selection.
  bool deleteBackward();

  std::string dumpDetails() const override;

 private:
  bool replace(base::text::Range range, const std::string& replacement);
  void endEditing();

  std::string text_;
  Font font_ = Font::systemFont(12);
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Natural;
  std::optional<AttributedString> attributedText_;
  bool editable_ = true;
  bool selectable_ = true;
  bool showsVertical_ = true;
  std::weak_ptr<TextViewDelegate> delegate_;
  base::text::Range selection_;
  bool editing_ = false;
};

}  // namespace ui
