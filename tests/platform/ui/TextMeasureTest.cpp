#include <gtest/gtest.h>

#include "platform/ui/TextMeasure.h"

namespace {

using ui::Font;
using ui::Size;
using ui::TextMeasure;

TEST(TextMeasureTest, MeasuresByTheFontModel) {
  struct Case {
    std::string text;
    double pointSize;
    Size limit;
    int maxLines;
    Size expected;
  };
  const std::vector<Case> cases = {
      {"", 17, {290, 9000}, 0, {0, 0}},
      {"你好", 17, {290, 9000}, 0, {34, 20.4}},
      {"ab c", 10, {0, 0}, 0, {20, 12}},
      {"ab  ", 10, {0, 0}, 0, {10, 12}},                // trailing spaces take no room
      {"¥12，好", 10, {0, 0}, 0, {35, 12}},             // the yen sign is narrow, the full-width comma wide
      {"hello world", 10, {50, 0}, 0, {50, 24}},        // wraps after the space: as wide as offered
      {"abcdefghijklm", 10, {25, 0}, 0, {25, 36}},      // no break opportunity: cut at the character
      {"一二三四五六", 10, {35, 0}, 0, {35, 24}},
      {"ab\ncdef", 10, {0, 0}, 0, {20, 24}},
      {"a\n\nb", 10, {0, 0}, 0, {5, 36}},
      {"一二三四五六", 10, {35, 0}, 1, {35, 12}},
      {"一二三四五六七八九", 10, {35, 30}, 0, {35, 24}},  // as many lines as the height holds
      {"一二三四五六七八九", 10, {35, 5}, 0, {35, 12}},   // but always one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Size s = TextMeasure::boundingSize(c.text, Font::systemFont(c.pointSize), c.limit, c.maxLines);
    EXPECT_DOUBLE_EQ(s.width, c.expected.width);
    EXPECT_DOUBLE_EQ(s.height, c.expected.height);
  }
}

TEST(TextMeasureTest, BreaksLinesAtSpacesThenAtWideCharacters) {
  const auto font = Font::systemFont(10);
  EXPECT_EQ(TextMeasure::lines("hello big world", font, 50), (std::vector<std::string>{"hello big ", "world"}));
  EXPECT_EQ(TextMeasure::lines("ab好的cd", font, 25), (std::vector<std::string>{"ab好", "的cd"}));
  EXPECT_EQ(TextMeasure::lines("abcdefg", font, 20), (std::vector<std::string>{"abcd", "efg"}));
  EXPECT_EQ(TextMeasure::lines("a\nb", font, 0), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
