#include "platform/base/Log.h"

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Text.h"
#include "tests/support/PlainEscaper.h"
#include "tests/support/ThreadAllocations.h"

namespace {

using base::kMostLineBytes;

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::Log::setSink([this](const std::string& line) { lines_.push_back(line); });
  }
  void TearDown() override { base::Log::setSink(nullptr); }

  // The one line the sink got for `text`.
  std::string logged(const std::string& text) {
    lines_.clear();
    base::log("%s", text.c_str());
    EXPECT_EQ(lines_.size(), 1u);
    return lines_.empty() ? std::string() : lines_.back();
  }

  std::vector<std::string> lines_;
};

TEST_F(LogTest, ALineThatForgotTheMaskStaysOneLine) {
  const struct {
    std::string text;
    std::string line;
  } cases[] = {
      {"Message: a\nforged: line\r\n", "Message: a\\nforged: line\\r\\n"},
      {"nick\tname\x1b[31m\x7f", "nick\\tname\\x1b[31m\\x7f"},
      {"a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9", "a\\u0085b\\u2028c\\u2029"},
  };
  for (const auto& c : cases) EXPECT_EQ(logged(c.text), c.line) << c.line;
  lines_.clear();
  base::log("status %d:\n%s", 404, "\x01");
  EXPECT_EQ(lines_, std::vector<std::string>{"status 404:\\n\\x01"});
}

TEST_F(LogTest, AMaskedLinePassesUnchanged) {
  // As the log mask writes lines: escapes of its own, masks, a start and its size.
  const std::string start = "response text: {\"token\":\"se***\",\"note\":\"a\\nb \\x1b \\u2028 中文\",\"z\":\"";
  for (const std::string& line :
       {std::string("requestString-----------http://h/x?code=***&token=to***#a=1"),
        std::string("-------token=SE***"), start + std::string(4096 - start.size(), 'x') + "... (20000 bytes)",
        std::string("nickname=\"小明\\t\" icon=https://cdn/p.png?e=1&token=ab***")}) {
    EXPECT_EQ(logged(line), line);
  }
}

// A line of `size` bytes: ASCII, with `middle` put at `at`.
std::string lineOf(std::size_t size, std::size_t at = 0, const std::string& middle = "") {
  std::string line(size, 'a');
  line.replace(at, middle.size(), middle);
  return line;
}

TEST_F(LogTest, ALinePastJournaldsLineMaxIsCutAtACharactersStartWithItsSize) {
  // A line of 49152 bytes ends with "... (49152 bytes)", 17 bytes: its start has the rest.
  const std::string size = "... (" + std::to_string(kMostLineBytes + 1) + " bytes)";
  const std::size_t room = kMostLineBytes - size.size();
  const struct {
    const char* name;
    std::string text;
    std::string line;
  } cases[] = {
      {"one byte short", lineOf(kMostLineBytes - 1), lineOf(kMostLineBytes - 1)},
      {"at the limit", lineOf(kMostLineBytes), lineOf(kMostLineBytes)},
      {"at the limit, a character last", lineOf(kMostLineBytes, kMostLineBytes - 3, "中"),
       lineOf(kMostLineBytes, kMostLineBytes - 3, "中")},
      {"one byte over", lineOf(kMostLineBytes + 1), lineOf(room) + size},
      // 中 is 3 bytes: ending at, straddling by one or two, and starting right past the room.
      {"a character ending at the cut", lineOf(kMostLineBytes + 1, room - 3, "中"), lineOf(room, room - 3, "中") + size},
      {"a character straddling by two", lineOf(kMostLineBytes + 1, room - 2, "中"), lineOf(room - 2) + size},
      {"a character straddling by one", lineOf(kMostLineBytes + 1, room - 1, "中"), lineOf(room - 1) + size},
      {"a character right past the cut", lineOf(kMostLineBytes + 1, room, "中"), lineOf(room) + size},
      // An escape is never cut: "\x01" is 4 bytes, "\u2028" 6.
      {"an escape straddling", lineOf(kMostLineBytes + 1, room - 2, "\x01"), lineOf(room - 2) + size},
      {"an escaped line break straddling", lineOf(kMostLineBytes + 1, room - 4, "\xE2\x80\xA8"),
       lineOf(room - 4) + size},
      {"an escape ending at the cut", lineOf(kMostLineBytes + 1, room - 4, "\x01"),
       lineOf(room - 4) + "\\x01" + size},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = logged(c.text);
    EXPECT_EQ(line.size(), c.line.size());
    EXPECT_TRUE(line == c.line) << line.substr(line.size() > 40 ? line.size() - 40 : 0);
    EXPECT_LE(line.size(), kMostLineBytes);
    EXPECT_TRUE(base::text::isValidUtf8(line));
  }
}

TEST_F(LogTest, ACutLineLeavesRoomForEveryDigitOfItsSize) {
  // Sizes on each side of a size's gaining a digit, with and without an escape: the start
  // and "... (N bytes)" fill the line exactly.
  for (const std::size_t size : {99'999u, 100'000u, 999'999u, 1'000'000u}) {
    const std::string tail = "... (" + std::to_string(size) + " bytes)";
    const std::size_t room = kMostLineBytes - tail.size();
    EXPECT_TRUE(logged(lineOf(size)) == lineOf(room) + tail) << size;
    EXPECT_TRUE(logged(lineOf(size, 0, "\x01")) == lineOf(room, 0, "\\x01") + tail) << size;
  }
}

TEST_F(LogTest, ALineTheEscapesTakePastTheLimitIsCutToo) {
  // Short as written, but each newline shows as two bytes; its size is the size written.
  const std::string text(kMostLineBytes / 2 + 1, '\n');
  const std::string size = "... (" + std::to_string(text.size()) + " bytes)";
  std::string start;
  while (start.size() + 2 + size.size() <= kMostLineBytes) start += "\\n";
  const std::string line = logged(text);
  EXPECT_TRUE(line == start + size) << line.substr(line.size() - 40);
  EXPECT_LE(line.size(), kMostLineBytes);
}

// Runs `run` with the stack `bytes` deeper. glibc's vsnprintf sizes a long line through a
// small buffer on the stack; where that buffer stands against the line's bytes (about one
// place in 256 of the 16-byte steps a process's stack may start at) the sizing costs about
// seven times as much, at every call from that depth. Of seven tries from seven depths, six at
// least are spared.
constexpr std::size_t kStackShift = 592;  // 37 steps of 16 bytes: 7 tries spread over 4 KiB
void onStackShiftedBy(std::size_t bytes, const std::function<void()>& run) {
  auto* pad = static_cast<volatile char*>(__builtin_alloca(bytes + 1));
  pad[bytes] = 0;
  run();
}

// The CPU time this thread spends on `run`.
double cpuSeconds(const std::function<void()>& run) {
  timespec start{}, end{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  run();
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  return static_cast<double>(end.tv_sec - start.tv_sec) +
         static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
}

TEST_F(LogTest, ALineCostsWhatItsWrittenStartCosts) {
  // For each line: base::log's CPU time is below `most` times that of testsupport::plainEscaped
  // (the line formatted as the sink formats it, then escaped up to the cut; built with the sink's
  // flags), the least of 7 tries of each, each from its own depth of the stack. Where allocations
  // are counted, one call allocates on this thread no more than the formatted line and one reserve
  // for the written form: 4 bytes for each formatted byte (a control byte's \xNN) up to
  // kMostLineBytes and the longest escape (\u2028, 6 bytes), and 32 bytes for the strings'
  // terminators and rounding. A 1 MiB line is twenty times what a line holds: its formatting
  // (glibc's vsnprintf sizing it, about 2 ms a MiB) is most of what both pay, so 3x. A sink that
  // escaped all of a line before cutting it costs about 5x the plain escaper on 1 MiB of control
  // bytes or of line feeds, which fail it; on the two 1 MiB cases of words, 1.3-2.4x, which pass:
  // those two bound only what the sink's plain runs cost. Lines of 48 and 4 KiB are escaped
  // mostly or wholly by both, each escape a call the escaper's loop does not make (2-3x): 8x.
  std::string words;
  while (words.size() < (1u << 20)) words += "abc def ";
  // Words with a control byte every 3 KiB: escaped from the first one on, plain runs between.
  std::string escapedWords = words;
  for (std::size_t at = 1000; at < escapedWords.size(); at += 3 << 10) escapedWords[at] = '\x01';
  const struct {
    const char* name;
    std::string text;
    double most;
  } cases[] = {
      {"1 MiB of words", words, 3},
      {"1 MiB of words, a control byte every 3 KiB", escapedWords, 3},
      {"1 MiB of control bytes", std::string(1 << 20, '\x01'), 3},
      {"1 MiB of line feeds", std::string(1 << 20, '\n'), 3},
      {"48 KiB of control bytes", std::string(48 << 10, '\x01'), 8},
      {"4 KiB of control bytes", std::string(4 << 10, '\x01'), 8},
  };
  base::Log::setSink([](const std::string&) {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t size = c.text.size();
#if PELORIN_COUNTS_ALLOCATIONS
    const std::size_t allocated = testsupport::allocatedBy([&] { base::log("%s", c.text.c_str()); });
    EXPECT_LE(allocated, size + std::min(4 * size, kMostLineBytes + 6) + 32);
#endif
    // Calls enough for a try to take milliseconds; the least of 7 tries of each, interleaved,
    // is what each costs less what a loaded machine adds. Each try stands at its own depth of
    // the stack: see onStackShiftedBy.
    const int calls = static_cast<int>(std::max<std::size_t>(1, (1u << 20) / size));
    double sink = 1e9, plain = 1e9;
    std::size_t escaped = 0;  // used, so that the plain escaper's work is kept
    for (int round = 0; round < 7; ++round) {
      onStackShiftedBy(round * kStackShift, [&] {
        sink = std::min(sink, cpuSeconds([&] {
          for (int i = 0; i < calls; ++i) base::log("%s", c.text.c_str());
        }));
        plain = std::min(plain, cpuSeconds([&] {
          for (int i = 0; i < calls; ++i) escaped += testsupport::plainEscaped("%s", c.text.c_str()).size();
        }));
      });
    }
    EXPECT_LT(sink, c.most * plain) << "sink " << sink * 1e3 << " ms, plain " << plain * 1e3 << " ms";
    EXPECT_GT(escaped, 0u);
  }
}

}  // namespace
