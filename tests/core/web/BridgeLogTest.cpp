#include "core/web/BridgeLog.h"

#include <gtest/gtest.h>

#include <string>

#include "core/net/LogMask.h"
#include "core/web/JavascriptHelper.h"

namespace {

struct Case {
  std::string text;
  std::string logged;
};

const std::string kSecret = "SECRETvalue1";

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

}  // namespace
