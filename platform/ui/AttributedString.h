#pragma once
// AttributedString: text with a colour, a font and a line spacing over ranges of it. Ranges
// count UTF-16 units, as the phone's do; attributes not given over a range leave the view's
// own (a label's font and colour) in force there.
//
//   ui::AttributedString s("到店消费返5%金元");
//   s.addAttributes(ui::TextAttributes().withColor(ui::Color::rgb(239, 74, 117)), {5, 2});  // "5%" in the accent
//   label->setAttributedText(s);

#include <optional>
#include <string>
#include <vector>

#include "platform/base/Text.h"
#include "platform/ui/Geometry.h"

namespace ui {

struct TextAttributes {
  std::optional<Color> color;
  std::optional<Font> font;
  std::optional<double> lineSpacing;  // points between lines (a paragraph's line spacing)

  TextAttributes withColor(Color c) const {
    auto a = *this;
    a.color = c;
    return a;
  }
  TextAttributes withFont(Font f) const {
    auto a = *this;
    a.font = f;
    return a;
  }
  TextAttributes withLineSpacing(double spacing) const {
    auto a = *this;
    a.lineSpacing = spacing;
    return a;
  }
  bool operator==(const TextAttributes&) const = default;
};

class AttributedString {
 public:
  AttributedString() = default;
  // The text (its first kMostShownText bytes) with these attributes.
  explicit AttributedString(std::string text, const TextAttributes& attributes = {});

  const std::string& string() const { return text_; }
  // In UTF-16 units.
  std::size_t length() const { return units_.size(); }

  // Sets those of `attributes` that are given over the range; a range outside the text
  // changes nothing and answers false.
  bool addAttributes(const TextAttributes& attributes, base::text::Range range);
  // The attributes at a UTF-16 offset (none beyond the end).
  TextAttributes attributesAt(std::size_t index) const;

  // The longest stretches of equal attributes, in order.
  struct Run {
    base::text::Range range;
    TextAttributes attributes;
    bool operator==(const Run& o) const {
      return range.location == o.range.location && range.length == o.range.length && attributes == o.attributes;
    }
  };
  std::vector<Run> runs() const;

  bool operator==(const AttributedString&) const = default;

 private:
  std::string text_;
  std::vector<TextAttributes> units_;  // one per UTF-16 unit
};

}  // namespace ui
