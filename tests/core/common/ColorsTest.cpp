/*
 * Checks parsing of six-digit hex colour text into an opaque colour: the accepted prefixes and
 * padding, the black fallback for wrong lengths, and how non-hex pairs are read.
 */
#include <gtest/gtest.h>

#include "core/common/CommonHelper.h"

namespace {

TEST(ColorsTest, HexTextsOfOneColour) {
  const ui::Color orange{255 / 255.0f, 136 / 255.0f, 0, 1};
  for (const char* text : {"#ff8800", "0xff8800", "FF8800", " ff8800 \n", "\t#FF8800\r\n", "0X#ff8800"}) {
    EXPECT_EQ(CommonHelper::hexStringToColor(text), orange) << text;
  }
}

TEST(ColorsTest, WrongLengthGivesBlack) {
  // Only the prefixes shown above are stripped, so "#0x" and "##" leave the wrong length and give
  // black.
  for (const char* text : {"", "#FFF", "#FF88001", "FF88", "#0xff8800", "##ff8800"}) {
    EXPECT_EQ(CommonHelper::hexStringToColor(text), ui::Color::black()) << text;
  }
}

TEST(ColorsTest, PairsReadTheirLeadingHexDigits) {
  struct Case {
    const char* text;
    ui::Color expected;
  };
  // Each pair reads hex digits up to the first non-hex one: "5Z" is 5, "1G" is 1 and "GG" is 0.
  const Case cases[] = {
      {"#GG8800", {0, 136 / 255.0f, 0, 1}},
      {"#1G8800", {1 / 255.0f, 136 / 255.0f, 0, 1}},
      {"53535Z", {83 / 255.0f, 83 / 255.0f, 5 / 255.0f, 1}},
      {"中中中中中中", {0, 0, 0, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(CommonHelper::hexStringToColor(c.text), c.expected) << c.text;
}

}  // namespace
