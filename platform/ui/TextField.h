#pragma once
// TextField: one line of editable text. Typing goes through the keyboard path: the delegate
// is asked first (shouldChangeCharactersInRange with the selection and the typed text), then
// the text replaces the field's selection and the caret moves past it. Positions and ranges
// count UTF-16 units, as the phone's do. Every change the keyboard makes (typing, deleting,
// the clear button), and text the delegate sets while it is asked, posts
// kTextFieldTextDidChangeNotification with the field as sender; setText alone posts nothing.

#include <memory>
#include <optional>
#include <string>

#include "platform/base/Text.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

namespace ui {

class TextField;

inline constexpr const char* kTextFieldTextDidChangeNotification = "TextFieldTextDidChange";

// An offset from the beginning of the field's text, in UTF-16 units.
struct TextPosition {
  std::size_t offset = 0;
  bool operator==(const TextPosition&) const = default;
};

struct TextRange {
  TextPosition start, end;
  bool isEmpty() const { return start == end; }
  bool operator==(const TextRange&) const = default;
};

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
  virtual void textFieldDidBeginEditing(TextField&) {}
  virtual bool textFieldShouldEndEditing(TextField&) { return true; }
  virtual void textFieldDidEndEditing(TextField&) {}
  virtual bool shouldChangeCharactersInRange(TextField&, base::text::Range, const std::string& replacement) {
    return true;
  }
  virtual bool textFieldShouldClear(TextField&) { return true; }
  virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress, DecimalPad };
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

class TextField : public Control {
 public:
  using Control::Control;
  std::string className() const override { return "TextField"; }

  const std::string& text() const { return text_; }
  // Keeps the text's first kMostShownText bytes and puts the caret at their end.
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder) { placeholder_ = shownText(std::move(placeholder)); }
  const std::optional<Color>& placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(std::optional<Color> color) { placeholderColor_ = color; }
  const Font& font() const { return font_; }
  void setFont(Font font) { font_ = font; }
  const Color& textColor() const { return textColor_; }
  void setTextColor(Color color) { textColor_ = color; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
  TextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextBorderStyle style) { borderStyle_ = style; }
  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure) { secure_ = secure; }
  TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(TextFieldViewMode mode) { clearButtonMode_ = mode; }
  const std::shared_ptr<View>& leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<View> view) { leftView_ = std::move(view); }
  TextFieldViewMode leftViewMode() const { return leftViewMode_; }
  void setLeftViewMode(TextFieldViewMode mode) { leftViewMode_ = mode; }
  const std::shared_ptr<View>& rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<View> view) { rightView_ = std::move(view); }
  TextFieldViewMode rightViewMode() const { return rightViewMode_; }
  void setRightViewMode(TextFieldViewMode mode) { rightViewMode_ = mode; }

  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

  // Selection and positions.
  TextPosition beginningOfDocument() const { return {0}; }
  TextPosition endOfDocument() const;
  // nullopt when the position would fall outside the text.
  std::optional<TextPosition> positionFromPosition(TextPosition from, long offset) const;
  long offsetFromPosition(TextPosition from, TextPosition to) const;
  std::optional<TextRange> textRangeFromPosition(std::optional<TextPosition> from, std::optional<TextPosition> to) const;
  TextRange selectedTextRange() const { return selection_; }
  // A range outside the text is ignored.
  void setSelectedTextRange(std::optional<TextRange> range);

  // Editing.
  bool isEditing() const { return editing_; }
  bool canBecomeFirstResponder() const override { return true; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void forceResignFirstResponder() override;
  // A field that leaves the window while editing stops editing (the keyboard goes down).
  void didMoveToWindow() override;

  // The keyboard: asks the delegate, then replaces the selection and moves the caret.
  // Returns whether the change was made. Sends editing-changed after a change. Of the typed
  // text, only the start that keeps the field within kMostShownText bytes goes in (and is
  // what the delegate is offered); when none of it fits, nothing changes.
  bool insertText(const std::string& text);
  bool deleteBackward();
  // The return key (also a lone "\n" typed): offers "\n" to the delegate as the replacement
  // of the selection, never puts it into the text, then asks textFieldShouldReturn and sends
  // editing-did-end-on-exit.
  void pressReturn();
  // Whether the clear button shows now: the field holds text and the mode allows it.
  bool isClearButtonShown() const;
  // A tap on the clear button: asks the delegate (should-clear), then empties the field.
  // Returns whether the field was cleared.
  bool tapClearButton();

  std::string dumpDetails() const override;

 private:
  // The selection as a text range (location and length in UTF-16 units).
  base::text::Range selectedRange() const;
  bool replaceSelection(base::text::Range range, const std::string& replacement);
  void endEditing();
  void postTextDidChange();

  std::string text_;
  std::string placeholder_;
  std::optional<Color> placeholderColor_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Natural;
  TextBorderStyle borderStyle_ = TextBorderStyle::None;
  KeyboardType keyboardType_ = KeyboardType::Default;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  bool secure_ = false;
  TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
  std::shared_ptr<View> leftView_, rightView_;
  TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never, rightViewMode_ = TextFieldViewMode::Never;
  std::weak_ptr<TextFieldDelegate> delegate_;
  TextRange selection_;
  bool editing_ = false;
};

}  // namespace ui
