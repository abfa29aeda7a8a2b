// The log sink and the log mask write a plain line alike: the sink's escapes are the mask's,
// so a line the mask wrote passes the sink unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/net/LogMask.h"
#include "core/net/logmask/Line.h"
#include "platform/base/Log.h"
#include "platform/base/Text.h"
#include "tests/support/TestEnvironment.h"

namespace {

class LogLineFormTest : public testsupport::AppTest {};

TEST_F(LogLineFormTest, TheSinkEscapesAsTheMaskDoesOnAPlainLine) {
  std::vector<std::string> texts = {"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xC2\xA0", "\xE2\x80\xA7", "中",
                                    "a\r\nb\tc\x1b[0m\x7f\xC2\x85\xE2\x80\xA8\xE2\x80\xA9 \\n"};
  for (int byte = 0; byte < 0x100; ++byte) texts.emplace_back(1, static_cast<char>(byte));
  for (const auto& text : texts) {
    EXPECT_EQ(base::text::escapedLineBreaks(text), logmask::detail::escapedLineBreaks(text, false))
        << logmask::detail::escapedLineBreaks(text, false);
  }
}

TEST_F(LogLineFormTest, AMaskedLinePassesTheSinkUnchanged) {
  const std::string breaks = "a\nb\x01\x7f\xE2\x80\xA8\xC2\x85";
  const std::vector<std::string> lines = {
      logmask::text("token=SECRETvalue1&note=" + breaks),
      logmask::url("https://cdn.example/p.png?e=1&token=SECRETvalue1#" + breaks),
      logmask::text(std::string(20000, 'x') + breaks),  // its start, then its size
      logmask::text("{\"token\":\"SECRETvalue1\",\"note\":\"" + std::string("\\n\\u2028") + "\"}"),
  };
  for (const auto& line : lines) {
    const std::size_t before = logLines().size();
    base::log("%s", line.c_str());
    const auto all = logLines();
    ASSERT_EQ(all.size(), before + 1);
    EXPECT_EQ(all.back(), line);
    EXPECT_EQ(all.back().find("SECRETvalue1"), std::string::npos) << all.back();
  }
}

}  // namespace
