// Every writer of the log mask over texts whose line is cut at each byte around its 4 KiB: a
// padding value grows a byte at a time, so each byte of what follows it (a comma before a
// member, a name, an escape, a character of several bytes, a secret) lands at each place of
// the cut in turn.

#include "core/net/LogMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/web/BridgeLog.h"
#include "platform/base/Json.h"
#include "platform/base/Text.h"
#include "tests/support/MaskedLines.h"

namespace {

using maskedlines::kSecret;
using maskedlines::kSecretBytes;
using nlohmann::ordered_json;

// Where a shape's tail starts, in bytes of the text: at each place from the first to the last,
// and wherever some byte of a long tail lands within kNear bytes of the line's 4 KiB (what a
// line writes before it moves it a few bytes: escapes, a mask, a header's name).
constexpr std::size_t kFirstCut = 3900;
constexpr std::size_t kLastCut = 4300;
constexpr std::size_t kNear = 24;

enum class Kind { Json, Form, Url };

// A text of `head`, padding, then `tail`; the padding is a run of "a" within a value.
struct Shape {
  std::string name;
  Kind kind;
  std::string head;
  std::string tail;
};

std::vector<Shape> shapes() {
  const std::string& s = kSecret;
  // The padding member is named "0" so that it comes first in a parsed value's order too.
  return {
      {"KeyAfterAComma", Kind::Json, R"({"0":")", R"(","x":1,"yy":"v","z":true,"w":null})"},
      {"NestedObject", Kind::Json, R"({"0":{"0":")", R"(","x":{"y":1,"z":"w"},"v":[]},"e":2})"},
      {"Array", Kind::Json, R"({"0":[")", R"(","x",1,{"y":2},[3,[]],""],"q":4})"},
      {"ArrayAtTheTop", Kind::Json, R"([")", R"(",{"x":1},2,"y",[[]]])"},
      {"NonAsciiNamesAndValues", Kind::Json, R"({"0":")",
       R"(","名字":"商品名称中文","价格":"¥12.50","表情😀":"🎉🎉x","x":"中"})"},
      {"EscapesAndLineSeparators", Kind::Json, R"({"0":")",
       "\",\"x\":\"a\\nb\\u2028c\\\"d\\\\e\\u001bf\",\"y\\n\":\"\xE2\x80\xA8\xE2\x80\xA9\\t\",\"z\\\"\\\\\":\"\\u2029\"}"},
      {"TextValueHoldingJson", Kind::Json, R"({"0":")",
       R"(","d":"{\"x\":1,\"y\":[\"中\"],\"token\":\")" + s + R"(\"}","e":"[{\"password\":\")" + s + R"(\"}]"})"},
      {"CutWithinJsonInATextValue", Kind::Json, R"({"0":"{\"0\":\")",
       R"(\",\"x\":1,\"token\":\")" + s + R"(\",\"y\":\"中\"}","e":1})"},
      {"PairList", Kind::Json, R"({"0":")",
       R"(","q":[["token",")" + s + R"("],["n","v"],["passwd",{"a":")" + s + R"("}]]})"},
      {"PairListAtTheTop", Kind::Json, R"([["0",")", R"("],["token",")" + s + R"("],["x","y"]])"},
      {"LongNames", Kind::Json, R"({"0":")",
       R"(",")" + std::string(120, 'n') + R"(":1,"refresh)" + std::string(60, 'x') + R"(Token":")" + s + R"(","x":2})"},
      {"SecretMembers", Kind::Json, R"({"0":")",
       R"(","password":")" + s + R"(","x":1,"token":{"a":")" + s + R"("},"code":123456789})"},
      {"Form", Kind::Form, "a=",
       "&x=1&password=" + s + "&name=%E5%95%86%E5%93%81&data=%7B%22token%22%3A%22" + s + "%22%7D&y=%0A%E2%80%A8&z=+"},
      {"Url", Kind::Url, "https://shop.example/p?a=",
       "&token=" + s + "&name=%E5%95%86&img=https%3A%2F%2Fimg.example%2F1.png%3Fw%3D2#f"},
      {"UrlWithAPassword", Kind::Url, "https://me:" + s + "@shop.example/p/",
       "/x;sid=" + s + "?q=%E4%B8%AD&sign=" + s + "&x=1"},
  };
}

// What a writer is given: the text, and the JSON value the writers of values are given (the
// text's own parse when it is JSON, else a value whose text is the text).
struct Sample {
  std::string text;
  std::string json;  // the JSON text behind `value`
  nlohmann::json value;
  std::size_t values = 0;  // what its parse counted
  ordered_json ordered;
};

// A writer's line, with the tail it ends with when it is cut.
struct Line {
  std::string text;
  std::string tail;
};

struct Writer {
  const char* name;
  std::function<Line(const Sample&, logmask::Cost*)> write;
};

std::string tailOf(std::size_t size) { return "... " + logmask::lengthOnly(size); }

const std::vector<Writer>& writers() {
  static const std::vector<Writer> list = {
      {"text",
       [](const Sample& s, logmask::Cost* c) { return Line{logmask::text(s.text, c), tailOf(s.text.size())}; }},
      {"url",
       [](const Sample& s, logmask::Cost* c) { return Line{logmask::url(s.text, c), tailOf(s.text.size())}; }},
      {"form",
       [](const Sample& s, logmask::Cost* c) { return Line{logmask::form(s.text, c), tailOf(s.text.size())}; }},
      {"answer",
       [](const Sample& s, logmask::Cost* c) {
         return Line{logmask::answer(&s.value, s.json.size(), s.values, c), tailOf(s.json.size())};
       }},
      {"parsed",
       [](const Sample& s, logmask::Cost* c) {
         // Its size is not known: the tail names the 4 KiB, or what it showed when it stopped short.
         std::string line = logmask::parsed(s.value, c);
         const std::size_t at = line.rfind("... (more than ");
         std::string tail = "... (more than " + std::to_string(logmask::kMostShown) + " bytes)";
         if (at != std::string::npos && line.substr(at) == "... (more than " + std::to_string(at) + " bytes)") {
           tail = line.substr(at);
         }
         return Line{line, tail};
       }},
      {"request",
       [](const Sample& s, logmask::Cost*) {
         return Line{logmask::request(s.value, s.json.size()), tailOf(s.json.size())};
       }},
      {"request (ordered)",
       [](const Sample& s, logmask::Cost*) {
         return Line{logmask::request(s.ordered, s.json.size()), tailOf(s.json.size())};
       }},
      {"headers",
       [](const Sample& s, logmask::Cost* c) {
         const net::HeaderList block = {{"Location", s.text}, {"X-Data", s.text}};
         // Its size: each "Name: value" and its line end.
         return Line{logmask::headers(block, c), tailOf(2 * s.text.size() + 8 + 4 + 6 + 4)};
       }},
      {"bridge",
       [](const Sample& s, logmask::Cost* c) {
         return Line{bridgelog::forLog(s.text, nullptr, c), tailOf(s.text.size())};
       }},
      {"bridge call",
       [](const Sample& s, logmask::Cost* c) {
         const std::string call = "f(" + s.text + ",1)";
         return Line{bridgelog::forLog(call, nullptr, c), tailOf(call.size())};
       }},
  };
  return list;
}

Sample sampleOf(const Shape& shape, std::size_t cut) {
  Sample sample;
  sample.text = shape.head + std::string(cut - shape.head.size(), 'a') + shape.tail;
  if (shape.kind == Kind::Json) {
    sample.json = sample.text;
    sample.ordered = ordered_json::parse(sample.text);
  } else {
    sample.ordered = {{"0", sample.text}};
    sample.json = sample.ordered.dump();
  }
  sample.value = *base::parseAnswer(sample.json, &sample.values);
  return sample;
}

// Whether the line holds a byte or character that would start a log line of its own.
bool breaksLine(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (base::text::lineBreakAt(line, i)) return true;
  }
  return false;
}

// What a writer shows of a shape's start: the line up to the padding, as it writes the shape
// with a short padding and no cut; nothing when it logs such a text's length alone (a form's
// writer given no form).
std::optional<std::string> startOf(const Shape& shape, const Writer& writer) {
  constexpr std::size_t kShort = 64;
  const Line line = writer.write(sampleOf(shape, shape.head.size() + kShort), nullptr);
  const std::size_t at = line.text.find(std::string(kShort, 'a'));
  if (at == std::string::npos) return std::nullopt;
  return line.text.substr(0, at);
}

// Whether a line shows its text's start as far as the mask lets it: the writer's start, then
// the padding whole or up to the line's 4 KiB. A text value is masked within a quarter of what
// its line may still read: it may end sooner, with its own size, as much of that as the line's
// 4 KiB holds.
bool showsItsStart(const Line& line, const std::optional<std::string>& start, const Sample& sample,
                   std::size_t padding) {
  if (!start) return line.text == logmask::lengthOnly(sample.text.size());
  if (!line.text.starts_with(*start)) return false;
  std::size_t run = 0;
  while (start->size() + run < line.text.size() && line.text[start->size() + run] == 'a') ++run;
  if (run == std::min(padding, logmask::kMostShown - start->size())) return true;
  const std::string_view shown = std::string_view(line.text).substr(0, std::min(line.text.size(), logmask::kMostShown));
  const std::string_view after = shown.substr(start->size() + run, 5);
  return run >= logmask::kMostShown / 2 && !after.empty() && std::string_view("... (").starts_with(after);
}

// What failed over one line; empty when nothing did.
std::vector<std::string> failuresOf(const Line& line, const logmask::Cost& cost, std::size_t countedBefore) {
  std::vector<std::string> failed;
  if (logmask::faults() != countedBefore || cost.faults != 0) failed.push_back("fault counted");
  if (!base::text::isValidUtf8(line.text)) failed.push_back("no UTF-8");
  if (line.text.size() > logmask::kMostShown &&
      (!line.text.ends_with(line.tail) || line.text.size() - line.tail.size() > logmask::kMostShown)) {
    failed.push_back("past its 4 KiB and size");
  }
  if (line.text.find(kSecretBytes) != std::string::npos) failed.push_back("secret shows");
  if (breaksLine(line.text)) failed.push_back("line break");
  return failed;
}

// "3900-3905, 4096" from the places a check failed at.
std::string ranges(const std::vector<std::size_t>& cuts) {
  std::string out;
  for (std::size_t i = 0; i < cuts.size();) {
    std::size_t j = i;
    while (j + 1 < cuts.size() && cuts[j + 1] == cuts[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += std::to_string(cuts[i]);
    if (j > i) out += "-" + std::to_string(cuts[j]);
    i = j + 1;
  }
  return out;
}

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

class LogMaskCutsTest : public testing::TestWithParam<Shape> {};

// The shape cut at each place through every writer: one failure for each writer and check,
// with the places (where the tail starts) it failed at.
TEST_P(LogMaskCutsTest, EveryWriterHoldsItsLineAtEveryCut) {
  const Shape& shape = GetParam();
  std::map<std::string, std::vector<std::size_t>> failed;
  std::map<std::string, std::string> example;
  const std::size_t nearFrom = logmask::kMostShown - shape.tail.size() - kNear;
  const std::size_t nearTo = logmask::kMostShown + kNear;
  std::vector<std::optional<std::string>> starts;
  for (const Writer& writer : writers()) starts.push_back(startOf(shape, writer));
  for (std::size_t cut = std::min(kFirstCut, nearFrom); cut <= std::max(kLastCut, nearTo); ++cut) {
    const Sample sample = sampleOf(shape, cut);
    for (std::size_t w = 0; w < writers().size(); ++w) {
      const Writer& writer = writers()[w];
      logmask::Cost cost;
      const std::size_t before = logmask::faults();
      const Line line = writer.write(sample, &cost);
      std::vector<std::string> failures = failuresOf(line, cost, before);
      if (!showsItsStart(line, starts[w], sample, cut - shape.head.size())) failures.push_back("start not shown");
      for (const std::string& what : failures) {
        const std::string key = std::string(writer.name) + ": " + what;
        failed[key].push_back(cut);
        if (!example.count(key)) example[key] = line.text.substr(line.text.size() - std::min<std::size_t>(line.text.size(), 100));
      }
    }
  }
  for (const auto& [key, cuts] : failed) {
    ADD_FAILURE() << key << ", the tail at " << ranges(cuts) << "\n  the first line's end: " << example[key];
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LogMaskCutsTest, testing::ValuesIn(shapes()),
                         [](const testing::TestParamInfo<Shape>& info) { return info.param.name; });

// A line cut just past the comma before a member: that member's name has no room left. The
// text is 4,103 bytes; its first 4,096 end with the padding's closing quote.
TEST(LogMaskCutPastACommaTest, AnAnswerShowsItsStartAndSize) {
  const std::string text = R"({"p":")" + std::string(4089, 'a') + R"(","x":1})";
  logmask::Cost cost;
  const std::size_t before = logmask::faults();
  EXPECT_EQ(maskedlines::json(text, &cost), text.substr(0, logmask::kMostShown) + "... (4103 bytes)");
  EXPECT_EQ(cost.faults, 0u);
  EXPECT_EQ(logmask::faults(), before);
}

}  // namespace
