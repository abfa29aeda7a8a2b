#pragma once
// Label: a view that shows text in one font and colour, or attributed text whose ranges
// carry their own colour, font and line spacing. It keeps a text's first kMostShownText bytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/AttributedString.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/View.h"

namespace ui {

enum class TextAlignment { Left, Center, Right, Justified, Natural };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

class Label : public View {
 public:
  Label() { setUserInteractionEnabled(false); }
  explicit Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); }
  std::string className() const override { return "Label"; }

  const std::string& text() const { return text_; }
  // Plain text, kept up to kMostShownText bytes: any attributed text goes.
  void setText(std::string text);
  // The text becomes the attributed text's string; unset attributes fall back to the label's.
  const std::optional<AttributedString>& attributedText() const { return attributedText_; }
  void setAttributedText(std::optional<AttributedString> text);
  const Font& font() const { return font_; }
  void setFont(Font font) { font_ = font; }
  const Color& textColor() const { return textColor_; }
  void setTextColor(Color color) { textColor_ = color; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
  // 1 by default; 0 means as many lines as the text needs.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines) { numberOfLines_ = lines; }
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode mode) { lineBreakMode_ = mode; }
  const std::optional<Color>& shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<Color> color) { shadowColor_ = color; }
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size offset) { shadowOffset_ = offset; }
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSize_ = adjusts; }

  // The lines as drawn in the current width and number of lines (a cut line is kept whole).
  std::vector<std::string> displayedLines() const;

  Size sizeThatFits(Size size) const override;
  std::string dumpDetails() const override;

 private:
  std::string text_;
  std::optional<AttributedString> attributedText_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Natural;
  int numberOfLines_ = 1;
  LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
  std::optional<Color> shadowColor_;
  Size shadowOffset_{0, -1};
  bool adjustsFontSize_ = false;
};

// The most of a text a view-tree dump shows.
inline constexpr std::size_t kMostDumpedText = 4096;
// Quoted for dumps, with line ends escaped; a text past kMostDumpedText bytes shows its start
// (cut at a character's start), then its size: "start"... (N bytes).
std::string quoteForDump(std::string_view text);
// " font=\"<family>\"" for a named face, "" for the system font (its size and weight stay out
// of dumps).
std::string fontForDump(const Font& font);

}  // namespace ui
