#include "core/web/BridgeLog.h"

#include <gtest/gtest.h>

#include <string>

#include "core/net/LogMask.h"
#include "core/web/JavascriptHelper.h"
#include "platform/base/Text.h"
#include "tests/support/MaskedLines.h"

namespace {

using namespace maskedlines;

// A line that is its text's length only, or its start cut before its text's size.
bool isLengthOrCut(const std::string& line, std::size_t size) {
  return line == bytes(size) || line.ends_with("... " + bytes(size));
}

TEST(BridgeLogTest, AnEnclosedPieceEndsWhereItsJsonOrQuoteCloses) {
  constexpr std::size_t npos = std::string::npos;
  struct End {
    std::string text;
    std::size_t mostRead;
    bool encloses;
    std::size_t end;
    bool pastReach;
  };
  const End ends[] = {
      {"[1,{\"b\":[2]}],x", 64, true, 13, false},
      // Brackets and escaped quotes within its strings, an escaped backslash before a quote.
      {"{\"a\":\"}]\\\"\"},x", 64, true, 12, false},
      {"{\"a\":\"\\\\\"},x", 64, true, 10, false},
      // JSON that does not parse where its brackets close never closes, nor one cut short.
      {"{a,b},x", 64, true, npos, false},
      {"{\"a\":1,x", 64, true, npos, false},
      {"'a,b',x", 64, true, 5, false},
      {"'a,b", 64, true, npos, false},
      {"x,'y'", 64, false, 0, false},
      // Past what the search may read: not known.
      {"{\"a\":1},x", 4, true, npos, true},
      {"'a,b',x", 4, true, npos, true},
  };
  for (const auto& e : ends) {
    const bridgelog::Enclosed enclosed = bridgelog::enclosedEnd(e.text, 0, e.mostRead);
    EXPECT_EQ(enclosed.end, e.end) << e.text;
    EXPECT_EQ(enclosed.encloses, e.encloses) << e.text;
    EXPECT_EQ(enclosed.pastReach, e.pastReach) << e.text;
    EXPECT_LE(enclosed.read, e.mostRead) << e.text;
  }
}

TEST(BridgeLogTest, APieceThatRunsOnPastWhatItEnclosesTakesTheRestWithIt) {
  const std::string& s = kSecret;
  const Case cases[] = {
      // Past a bracket or a quote, a masked value or a length: the rest is masked with it.
      {"{\"a\":1}token=ab," + s, "{\"a\":1}token=ab***"},
      {"'x'token=ab," + s, "'x'token=ab***"},
      {"'it's token=ab," + s + "'", "'it's token=ab***'"},
      {"f('x'token=ab(" + s + ")", "f('x'token=ab***)"},
      {"f('{\"a\":1}'token&equals;ab," + s + ")", "f('{\"a\":1}'" + bytes(28) + ")"},
      // What runs on may be the value of a name it encloses: the piece is read whole then.
      {"\"password\"=" + s + ",1", "\"password\"=SE***"},
      {"\"password:\"" + s, "\"password:\"SE***"},
      {"x, \"tags\":a pass%77ord=\"ab&" + s + "\"", "x, \"tags\":a pass%77ord=\"ab***\""},
      // What it encloses logs its length: where its value ends is not known, and the rest goes with it.
      {"\"x {cardNo\\u003d\\\"" + s + ",1", "\"" + bytes(31)},
      {"\"x cardNo[]\\t\"='" + s + ",1", "\"x cardNo[]\\t\"='SE***"},
      // What it encloses is masked on its own, so no mask takes its closing quote; a value
      // masked up to that quote may run on past it, and the rest is masked as its.
      {"\"token=abcdefgh\"x,{bad", "\"token=ab***\"***"},
      {"'token=abcdefgh'x,y", "'token=ab***'***"},
      // Nothing past its quote: the next piece is its own.
      {"'{\"token\":\"abcdefgh\"}',x", "'{\"token\":\"ab***\"}',x"},
  };
  for (const auto& c : cases) {
    const std::string line = bridgelog::forLog(c.text);
    EXPECT_EQ(line, c.logged) << c.text;
    EXPECT_EQ(line.find(kSecretBytes), std::string::npos) << line;
  }
}

TEST(BridgeLogTest, ALineMaskedAgainDoesNotChange) {
  const std::string& s = kSecret;
  const std::string texts[] = {
      "{\"a\":1}token=ab," + s,
      "'x'token=ab," + s,
      "'it's token=ab," + s + "'",
      "\"token=abcdefgh\"x,{bad",
      "f('x'token=ab(" + s + ")",
      "f('{\"a\":1}'token&equals;ab," + s + ")",
      "share('t','d','https://h5.pelorin.test/h5/x?id=1&token=" + s + "','',58,2)",
      "share('t','d','https%3A%2F%2Fh%2Fx%3Fid%3D1%26token%3D" + s + "','',58,2)",
      "testParamNoReturn({\"n\":1,\"token\":\"" + s + "\"})",
      "testParamNoReturn(%7B%22token%22%3A%22" + s + "%22%2C%22n%22%3A1%7D)",
      "testParamNoReturn(x,{\"n\":1,\"p\":\"(a,b)\",\"token\":\"" + s + "\"},'https://h/?id=1')",
      "testParamNoReturn({\"n\":1,\"token\":\"" + s + "\",x)",
      "testParamNoReturn(\"{\\\"token\\\":\\\"" + s + "\\\"}\")",
      "testParamNoReturn(a=1&token=ab," + s + ",x)",
      "testParamNoReturn(a=1&token=ab(" + s + ")",
      "testParamNoReturn('note password=)" + s + "')",
      "testParamNoReturn('登录失败 token：" + s + "')",
      "f('token&equals;ab',x)",
      "f('a' , \"b\" ,'')",
      "f(x%2C%7B%22token%22%3A%22" + s + "%22%7D)",
      "f(%27a%27token%3D" + s + ",x)",
      "\t{\"token\":\"abcdefghij\",\"n\":1},x",
      "f(https://me:" + s + "@h/p?x=1,'y')",
      "f([1,2],'a,b',{\"k\":[{\"token\":\"" + s + "\"}]})",
      "f(a (b) c, token: " + s + ")",
      "f('token=abcdefgh'x,y)",
      "f({\"a\":\"b\"}'token=ab," + s + ")",
      "cb?token=" + s,
  };
  for (const auto& text : texts) {
    const std::string line = bridgelog::forLog(text);
    EXPECT_FALSE(isLengthOrCut(line, text.size())) << text;
    EXPECT_EQ(line.find(kSecretBytes), std::string::npos) << line;
    EXPECT_EQ(bridgelog::forLog(line), line) << text;
  }
}

TEST(BridgeLogTest, ALineWhosePiecesWouldReadOtherwiseAgainLogsItsLength) {
  const std::string texts[] = {
      // A URL's value masked past a comma, up to a blank; what follows it would then start a
      // piece of its own, JSON that never closes.
      "f(https://h/?token=ab,cd e=1,{\"n\":1)",
      // A decoded piece that shows brackets and quotes of its own.
      "%22{\"token\":\"" + kSecret + "\"}%7B=\"",
  };
  for (const auto& text : texts) {
    bool runsOn = false;
    EXPECT_EQ(bridgelog::forLog(text, &runsOn), bytes(text.size())) << text;
    EXPECT_TRUE(runsOn) << text;
  }
}

TEST(BridgeLogTest, JsonStartsWhereTheLogMaskReadsItsStart) {
  // JSON's blanks before the JSON, after the piece's quotes: each reads as a blank does, which
  // the piece keeps before its masked JSON.
  const std::string json = "{\"token\":\"abcdefghij\",\"n\":1}";
  EXPECT_EQ(JavascriptHelper::textForLog(" " + json + ",x"), " {\"n\":1,\"token\":\"ab***\"},x");
  for (const std::string blanks : {"\t", "\r\n", "\n \t"}) {
    EXPECT_EQ(JavascriptHelper::textForLog(blanks + json + ",x"), "{\"n\":1,\"token\":\"ab***\"},x");
    EXPECT_EQ(JavascriptHelper::textForLog("f('" + blanks + json + "',x)"), "f('{\"n\":1,\"token\":\"ab***\"}',x)");
  }
}

TEST(BridgeLogTest, AStrayPercentDoesNotChangeHowAPieceIsRead) {
  const std::string& s = kSecret;
  const Case cases[] = {
      {"https%3A%2F%2Fh%2Fx%3Ftoken%3D" + s + "%26n%3D1", "https://h/x?token=SE***&n=1"},
      {"https%3A%2F%2Fh%2Fx%3Ftoken%3D" + s + "%26n%3D1%zz", "https://h/x?token=SE***&n=1%zz"},
      {"f(100%,'https%3A%2F%2Fh%2Fx%3Ftoken%3D" + s + "%26off%3D5%')",
       "f(100%,'https://h/x?token=SE***&off=5%')"},
      {"f(%7B%22token%22%3A%22" + s + "%22%7D)", "f({\"token\":\"SE***\"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(bridgelog::forLog(c.text), c.logged) << c.text;
}

// Pieces of every shape a page sends, `bytes` of them.
std::string piecesOf(std::size_t bytes) {
  const std::string shapes[] = {"'token&equals;" + std::string(500, 'x') + "'",
                                "{\"token\":\"abcdefgh\",\"n\":[1,2]}",
                                "a=1&b=" + std::string(300, 'y'),
                                "%7B%22token%22%3A%22abcdefgh%22%7D",
                                "'plain words here'",
                                "x",
                                "https://h/p?token=" + std::string(2000, 'z') + "&a=1"};
  std::string text = "f(";
  for (std::size_t i = 0; text.size() < bytes; ++i) text += shapes[i % std::size(shapes)] + ",";
  return text;
}

// A line reads what one line of the log mask may, what the mask reads of the piece that gets
// there, and its line again: twice that at most, however large its text or its pieces.
TEST(BridgeLogTest, ALineReadsABoundedAmountOfItsText) {
  std::string wide = "{";
  for (int i = 0; wide.size() < (4u << 20); ++i) wide += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":\"v\"";
  wide += "}";
  const std::string texts[] = {
      piecesOf(1u << 20),
      "f(" + wide + ")",
      "f({\"pad\":\"" + std::string(4u << 20, 'p') + "\"})",
      "f(" + std::string(4u << 20, 'w') + ")",
      "f('" + std::string(4u << 20, 'w'),
      "f(" + std::string(1u << 20, '\t'),
  };
  for (const auto& text : texts) {
    logmask::Cost cost;
    const std::string line = bridgelog::forLog(text, nullptr, &cost);
    EXPECT_LE(cost.readBytes, 128u * 1024) << text.substr(0, 20);
    // It ends with the text's size, or with the length of the rest it could not read.
    EXPECT_TRUE(line.ends_with(" bytes)")) << line.substr(0, 100);
    EXPECT_LT(line.size(), logmask::kMostShown + 40) << text.substr(0, 20);
  }
  // Every byte of a text read whole is counted: its searches, and what the mask read of each
  // piece. A JSON piece is read twice before the mask reads it: to its bracket, and as JSON
  // there. (Lines longer than 4 KiB: not read again.)
  const std::pair<std::string, std::size_t> pieces[] = {{"a=1 " + std::string(5000, 'w'), 1},
                                                        {"{\"pad\":\"" + std::string(5000, 'p') + "\"}", 2}};
  for (const auto& [piece, times] : pieces) {
    logmask::Cost pieceCost;
    logmask::text(piece, &pieceCost);
    logmask::Cost cost;
    bridgelog::forLog("f(" + piece + ")", nullptr, &cost);
    EXPECT_GE(cost.readBytes, times * piece.size() + pieceCost.readBytes) << piece.substr(0, 10);
    EXPECT_LE(cost.readBytes, 128u * 1024) << piece.substr(0, 10);
  }
}

TEST(BridgeLogTest, APieceLargerThanWhatTheLineMayStillReadIsNotParsed) {
  const std::string small = "{\"pad\":\"" + std::string(5000, 'p') + "\",\"token\":\"abcdefgh\"}";
  const std::string middle = "{\"pad\":\"" + std::string(25000, 'p') + "\"}";
  const std::string large = "{\"pad\":\"" + std::string(40000, 'p') + "\"}";
  struct Sized {
    std::string text;
    std::string logged;
    bool parsed;
  };
  const Sized cases[] = {
      // Read to its end, read again as JSON, then masked.
      {"x,'" + small + "',y", "x,'{\"pad\":\"" + std::string(5000, 'p') + "\",\"token\":\"ab***\"}',y", true},
      // Read to its end and again as JSON: too large to be masked too, it logs its length.
      {"x," + middle + ",y", "x," + bytes(middle.size()) + ",y", false},
      // Too large to be read twice: the line ends with the text's size.
      {"x," + large + ",y", "x... " + bytes(large.size() + 4), false},
  };
  for (const auto& c : cases) {
    logmask::Cost cost;
    const std::string line = bridgelog::forLog(c.text, nullptr, &cost);
    EXPECT_EQ(line, base::text::startAndSize(c.logged, logmask::kMostShown, c.text.size())) << c.text.substr(0, 20);
    EXPECT_EQ(cost.values > 0, c.parsed) << c.text.substr(0, 20);
  }
}

TEST(BridgeLogTest, RunsOnTellsWhetherAValueMayRunIntoWhatFollows) {
  const std::pair<std::string, bool> cases[] = {
      {"a=1&token=ab", true},
      {"'x'token=ab", true},
      {"'token=abcdefgh'", false},
      {"{\"token\":\"abcdefgh\"}", false},
      {"token&equals;ab", true},
      {"x=1", false},
      // A line that does not show its text to its end: what it hid may run on.
      {std::string(5000, 'w') + " token=ab", true},
      {"a(" + std::string(5000, 'w') + "(b", true},
      {"a(" + std::string(100000, 'w'), true},
  };
  for (const auto& [text, runs] : cases) {
    bool runsOn = !runs;
    bridgelog::forLog(text, &runsOn);
    EXPECT_EQ(runsOn, runs) << text.substr(0, 20);
  }
}

}  // namespace
