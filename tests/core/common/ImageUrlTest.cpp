/*
 * Checks the image URL helper, which appends a fixed resize query with the width and height
 * rounded to whole numbers.
 */
#include <gtest/gtest.h>

#include "core/common/CommonHelper.h"

namespace {

TEST(ImageUrlTest, SizesAreWrittenAsRoundedWholeNumbers) {
  struct Case {
    double width, height;
    const char* expected;
  };
  // Halves go to the even neighbour: 59.5 becomes 60, but 58.5 becomes 58.
  for (const auto& c : {Case{120.4, 59.5, "http://img.example/a.png?imageView2/1/w/120/h/60/interlace/1/q/85"},
                        Case{58.5, 400, "http://img.example/a.png?imageView2/1/w/58/h/400/interlace/1/q/85"},
                        Case{750, 600.0000001, "http://img.example/a.png?imageView2/1/w/750/h/600/interlace/1/q/85"}}) {
    EXPECT_EQ(CommonHelper::qiNiuWith("http://img.example/a.png", c.width, c.height), c.expected);
  }
  // An empty URL still gets the full query.
  EXPECT_EQ(CommonHelper::qiNiuWith("", 140, 140), "?imageView2/1/w/140/h/140/interlace/1/q/85");
}

}  // namespace
