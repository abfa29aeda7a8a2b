#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/base/Json.h"
#include "platform/base/PropertyList.h"
#include "platform/base/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

namespace {

std::string repeated(std::string_view part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

// An object holding "a" and, under "deep", arrays nested so that the whole text nests
// `depth` levels (the outer object is the first).
std::string jsonDocument(int depth) {
  return R"({"a":{"text":"ok"},"deep":)" + repeated("[", depth - 1) + repeated("]", depth - 1) + "}";
}

std::string plistDocument(int depth) {
  return "<plist><dict><key>a</key><string>ok</string><key>deep</key>" + repeated("<array>", depth - 1) +
         repeated("</array>", depth - 1) + "</dict></plist>";
}

class NestingBoundTest : public testsupport::AppTest {};

TEST_F(NestingBoundTest, EveryReaderTakes512LevelsAndRefusesMore) {
  const std::filesystem::path file = home() / "settings.json";
  struct Reader {
    const char* name;
    std::function<bool(int depth)> accepts;
  };
  const Reader readers[] = {
      {"json", [](int depth) { return base::parseJson(jsonDocument(depth)).has_value(); }},
      {"ordered json", [](int depth) { return base::parseJson<nlohmann::ordered_json>(jsonDocument(depth)).has_value(); }},
      {"property list", [](int depth) { return base::PropertyList::parse(plistDocument(depth)).has_value(); }},
  };
  for (const auto& reader : readers) {
    EXPECT_TRUE(reader.accepts(512)) << reader.name;
    EXPECT_FALSE(reader.accepts(513)) << reader.name;
    EXPECT_FALSE(reader.accepts(50000)) << reader.name;
  }
  // The settings file takes it value by value: a value nested past the bound costs only itself.
  for (const int depth : {512, 513, 50000}) {
    std::ofstream(file, std::ios::trunc) << jsonDocument(depth);
    EXPECT_EQ(base::SettingsStore(file).string("a"), "ok") << depth;
  }
}

TEST(ParseJsonTest, DeepValueIsKeptWholeAndBadTextRefused) {
  auto value = base::parseJson(repeated("[", 510) + "{\"k\":[1]}" + repeated("]", 510));
  ASSERT_TRUE(value);
  const nlohmann::json* inner = &*value;
  for (int i = 0; i < 510; ++i) inner = &(*inner)[0];
  EXPECT_EQ((*inner)["k"][0], 1);
  EXPECT_EQ(value->dump().size(), 510 * 2 + 9u);

  for (const char* text : {"", "{", "[1,]", "{\"a\":1} x", "not json"}) EXPECT_FALSE(base::parseJson(text)) << text;
  EXPECT_EQ(base::parseJson("7"), nlohmann::json(7));  // a bare value is JSON; callers decide what they take
}

TEST(ParseJsonTest, TheTreeIsTheOneTheLibrarysOwnParseBuilds) {
  // Every kind of value, where each goes, a repeated name (its last value stays, where the
  // name came first), numbers at their kinds' edges and escapes.
  const char* const texts[] = {
      R"({"b":[true,false,null,{}],"a":{"x":[[],[1,[2,"3"]]],"y":{}},"c":"\u4e2d\ud83d\ude00\n"})",
      R"({"z":1,"a":2,"z":{"k":[3]},"m":[{"z":0,"z":[]}]})",
      R"([-9223372036854775808,9223372036854775807,18446744073709551615,1.5e300,-0.0,1E-2,0,[[{"":""}]]])",
      R"("text")", "null", "-12", "[]", "{}",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const auto tree = base::parseJson(text);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->dump(), nlohmann::json::parse(text).dump());
    const auto ordered = base::parseJson<nlohmann::ordered_json>(text);
    ASSERT_TRUE(ordered);
    EXPECT_EQ(ordered->dump(), nlohmann::ordered_json::parse(text).dump());
  }
}

}  // namespace

namespace {

TEST(JsonValueBoundTest, CountsEachValueOnceAndNothingInsideTexts) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"7", 1},
      {"[]", 1},
      {"{}", 1},
      {"[ ]", 1},
      {"[1]", 2},
      {"[{},{}]", 3},
      {R"({"a":1,"b":[true,null]})", 5},
      {R"({ "a" : [ { } , [ ] ] })", 4},
      {R"(["a,[{", "\",{"])", 3},  // brackets and commas inside texts are no values
      {"[" + repeated("{},", 99) + "{}]", 101},
  };
  for (const auto& [text, values] : cases) {
    std::size_t read = 0;
    EXPECT_TRUE(base::parseJson(text, values, &read)) << text;
    EXPECT_EQ(read, values) << text;
    EXPECT_FALSE(base::parseJson(text, values - 1, &read)) << text;
    EXPECT_EQ(read, values) << text;
  }
}

TEST(JsonValueBoundTest, TheParseStopsAtTheFirstValuePastEitherBound) {
  // "{}," inflates a thousandfold: 16 MiB of it, a few KB sent, would build a tree of 5.6
  // million values; an answer's parse hands on no more than the one past its allowance.
  const std::string bomb = "[" + repeated("{},", (16 << 20) / 3 - 1) + "{}]";
  std::size_t read = 0;
  EXPECT_FALSE(base::parseAnswer(bomb, &read));
  EXPECT_EQ(read, base::kMaxAnswerValues + 1);
  // Nesting: the 513th level opened is the last value read.
  EXPECT_FALSE(base::parseJson(repeated("[", 50000) + repeated("]", 50000), base::kAnyNumberOfValues, &read));
  EXPECT_EQ(read, 513u);
  EXPECT_FALSE(base::parseJson(repeated("{\"a\":", 50000) + "1" + repeated("}", 50000), base::kAnyNumberOfValues, &read));
  EXPECT_EQ(read, 513u);
}

}  // namespace
