#include <gtest/gtest.h>

#include "core/common/CommonHelper.h"

namespace {

TEST(TextHeightTest, RoundsTheLinesUpToWholePoints) {
  struct Case {
    std::string text;
    double width;
    double pointSize;
    double height;
  };
  const std::vector<Case> cases = {
      {"", 100, 17, 0},
      {"好", 100, 17, 21},                  // 20.4
      {"好", 100, 15, 18},                  // exactly 18: not rounded further
      {"一二三四五六七", 100, 14, 17},       // 98 wide: one line of 16.8
      {"一二三四五六七八", 100, 14, 34},     // two lines of 16.8
      {"一二三四五六七八九十", 42, 14, 68},  // four lines: 67.2
      {"long text", 0, 10, 12},             // width 0: no limit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CommonHelper::calculateTheHeightOfText(c.text, c.width, ui::Font::systemFont(c.pointSize)), c.height);
  }
}

}  // namespace
