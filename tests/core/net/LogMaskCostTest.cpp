#include "core/net/LogMask.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/web/BridgeLog.h"
#include "tests/support/MaskedLines.h"

namespace {

using namespace maskedlines;

// Every byte the reader treats apart from a letter, as a run before a mark.
struct ByteClass {
  std::string_view name;
  std::string_view unit;
};
constexpr ByteClass kClasses[] = {
    {"control byte", std::string_view("\x01", 1)},
    {"NUL", std::string_view("\0", 1)},
    {"line break", "\n"},
    {"CRLF", "\r\n"},
    {"tab", "\t"},
    {"a line's \\n", "\\n"},
    {"a line's \\x01", "\\x01"},
    {"a line's \\u2028", "\\u2028"},
    {"percent escape", "%20"},
    {"escaped mark", "%3D"},
    {"reference", "&quot;"},
    {"numeric reference", "&#61;"},
    {"quote", "\""},
    {"single quote", "'"},
    {"backslash", "\\"},
    {"blank", " "},
    {"NBSP", "\xC2\xA0"},
    {"U+3000", "\xE3\x80\x80"},
    {"U+2028", "\xE2\x80\xA8"},
    {"plus", "+"},
    {"round bracket", "("},
    {"square bracket", "["},
    {"curly bracket", "{"},
    {"angle bracket", "<"},
    {"=", "="},
    {":", ":"},
    {"full-width colon", "\xEF\xBC\x9A"},
    {"full-width equals", "\xEF\xBC\x9D"},
    {"ampersand", "&"},
    {"slashes", "//"},
    {"name and blank", "a "},
    {"name and mark", "a="},
    {"bearer", "Bearer "},
};

// A text of `size` bytes at most: the run, then a secret name, its mark and its value.
std::string run(std::string_view unit, std::size_t size) {
  constexpr std::string_view kTail = "token: abcdefghij";
  std::string text;
  while (text.size() + unit.size() + kTail.size() <= size) text += unit;
  return text.append(kTail);
}

// What the mask's scans took for `text`: through text(), an answer holding it and the bridge.
std::size_t stepsFor(const std::string& text) {
  logmask::Cost cost;
  logmask::text(text, &cost);
  json(nlohmann::json{{"msg", text}}.dump(), &cost);
  bridgelog::forLog(text, nullptr, &cost);
  EXPECT_EQ(cost.faults, 0u);
  return cost.stepped + cost.readBytes;
}

TEST(LogMaskCostTest, ARunOfAnyByteCostsAboutWhatTheSameBytesOfWordsCost) {
  // A run of a line's escapes read again from each name in it ("\x01\x01...": "x01") cost the
  // square of its length.
  for (const std::size_t size : {std::size_t{4096}, std::size_t{8192}}) {
    const std::size_t words = stepsFor(run("abc def ghi ", size));
    for (const auto& [name, unit] : kClasses) {
      SCOPED_TRACE(std::string(name) + ", " + std::to_string(size) + " bytes");
      EXPECT_LE(stepsFor(run(unit, size)), 8 * words);
    }
  }
}

TEST(LogMaskCostTest, ARunTwiceAsLongCostsAboutTwiceAsMuch) {
  // Where no bound on what a line reads cuts the run short, so a square shows as four times: a
  // control byte is four to six bytes of the lines it is read again in, so the bounds reach a
  // run of them from about 2 KiB on and a square flattens there.
  for (const std::size_t size : {std::size_t{256}, std::size_t{512}}) {
    for (const auto& [name, unit] : kClasses) {
      SCOPED_TRACE(std::string(name) + ", " + std::to_string(size) + " bytes, then twice that");
      EXPECT_LE(stepsFor(run(unit, 2 * size)), 3 * stepsFor(run(unit, size)));
    }
  }
}

TEST(LogMaskCostTest, AnAnswerOfRunsCostsAboutWhatTheSameBytesOfBlanksCost) {
  // 64 texts of 8 KiB runs each (an escaped control byte is 6 bytes of the answer), and the
  // same with each escape as blanks of its length in the answer: the parse and the line.
  const auto answerOf = [](std::string_view unit, std::size_t units) {
    nlohmann::json texts = nlohmann::json::array();
    for (int i = 0; i < 64; ++i) texts.push_back(run(unit, units * unit.size()));
    return texts.dump();
  };
  const auto cost = [](const std::string& body) {
    logmask::Cost cost;
    json(body, &cost);
    EXPECT_EQ(cost.faults, 0u);
    return body.size() + cost.readBytes + cost.stepped;
  };
  const std::string_view units[] = {"\\n", "\\x01", "\n", std::string_view("\x01", 1), "\r\n"};
  for (const std::string_view unit : units) {
    SCOPED_TRACE(nlohmann::json(std::string(unit)).dump());
    const std::string blanks(nlohmann::json(std::string(unit)).dump().size() - 2, ' ');
    const std::size_t units = 8192 / unit.size();
    EXPECT_LE(cost(answerOf(unit, units)), 2 * cost(answerOf(blanks, units)));
  }
}

}  // namespace
