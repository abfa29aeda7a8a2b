#include "core/net/LogMask.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/base/Json.h"

namespace {

struct Case {
  std::string text;
  std::string logged;
};

const std::string kSecret = "SECRETvalue1";
// Eight bytes of the secret: no line may show them (a mask keeps two).
constexpr std::string_view kSecretBytes = "CRETvalu";

std::string bytes(std::size_t size) { return "(" + std::to_string(size) + " bytes)"; }

// `json` sent as a JSON text value.
std::string asText(const std::string& json) { return nlohmann::json(json).dump(); }

// The line of a text received, as the clients write it: one bounded parse, then the mask.
std::string json(std::string_view text) {
  std::size_t values = 0;
  const auto value = base::parseAnswer(text, &values);
  return logmask::answer(value ? &*value : nullptr, text.size(), values);
}

// The line of `text` sent as the one text value of an answer.
std::string inAnswer(const std::string& text) { return json(nlohmann::json{{"msg", text}}.dump()); }

TEST(LogMaskRulesTest, AValueInWordsEndsAtAnAmpersandOnly) {
  // Words hold ";" as any other byte: a value that ended there would leave the rest shown.
  const std::string& s = kSecret;
  const Case cases[] = {
      {"token=ab;" + s, "token=ab***"},
      {"note: token=ab;" + s + "&x=1", "note: token=ab***&x=1"},
      {"password: ;" + s, "password: ;S***"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(logmask::text(c.text), c.logged);
  }
  EXPECT_EQ(logmask::headers({{"X-Note", "token=ab;" + s}}), "{X-Note: token=ab***}");
}

TEST(LogMaskRulesTest, BracesBeforeAMarkAreFiller) {
  // "{token}: S" names token as much as "token: S" does.
  const std::string& s = kSecret;
  const Case cases[] = {
      {"x {token}: " + s, "x {token}: SE***"},
      {"note {password}=" + s, "note {password}=SE***"},
      {"x {{token}} = " + s, "x {{token}} = SE***"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(logmask::text(c.text), c.logged);
  }
  EXPECT_EQ(logmask::headers({{"X-Note", "x {token}: " + s}}), "{X-Note: x {token}: SE***}");
}

TEST(LogMaskRulesTest, CamelCaseSplitsBeforeTheLastCapitalOfARun) {
  // A run of capitals gives its last one to the word that goes on in lower case: "XAuth" is
  // "x auth", "HTTPCookie" is "http cookie", "SSOSid" ends in "sid".
  const std::string_view secret[] = {"XAuth", "HTTPCookie", "SSOSid", "PHPSession", "XMLAuth"};
  for (const auto name : secret) EXPECT_TRUE(logmask::isSecretField(name)) << name;
  EXPECT_FALSE(logmask::isSecretField("XAuthor"));
  const std::string& s = kSecret;
  const Case cases[] = {
      {"XAuth=" + s, "XAuth=SE***"},
      {"HTTPCookie=" + s, "HTTPCookie=SE***"},
      {"note SSOSid: " + s, "note SSOSid: SE***"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(logmask::text(c.text), c.logged);
  }
}

TEST(LogMaskRulesTest, TheCheckDecodesHexEscapes) {
  // "\x3d" is "=" to whoever reads the line decoded: the name before it is named.
  const std::string& s = kSecret;
  const std::string texts[] = {
      "token\\x3d" + s,
      "note token\\x3D " + s,
      "password\\x3a" + s,
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(logmask::text(text), bytes(text.size()));
  }
}

TEST(LogMaskRulesTest, TheFirstNamedReferencesAreReadWithoutTheirSemicolon) {
  // Browsers read "&quot" and its like with no ";": the check reads them so too.
  const std::string& s = kSecret;
  const std::string texts[] = {
      "token&quot=" + s, "token&QUOT=" + s,  "token&lt=" + s,  "token&LT=" + s,   "token&gt=" + s,
      "token&GT=" + s,   "token&nbsp=" + s,  "x=1&amppwd=" + s, "x=1&AMPpwd=" + s,
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(logmask::text(text), bytes(text.size()));
  }
}

TEST(LogMaskRulesTest, AMaskKeepsAtMostTwoBytesBeforeItsStars) {
  // What base::mask writes keeps two bytes at most: a value with more before "***" is a
  // secret that only looks masked, and is masked again.
  const std::string& s = kSecret;
  const Case cases[] = {
      {"token=abc***", "token=***"},
      {"token=abcdef***", "token=ab***"},
      {"token=" + s + "***", "token=SE***"},
      {"token=ab***", "token=ab***"},
      {"token=a***", "token=a***"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(logmask::text(c.text), c.logged);
  }
}

TEST(LogMaskRulesTest, AMaskKeepsWholeUtf8Characters) {
  // base::mask never keeps part of a character: bytes that are no UTF-8 before "***" are no mask.
  const Case cases[] = {
      {"token=\xE4\xB8***", "token=***"},
      {"token=\xFF***", "token=***"},
      {"token=\xC3\xA9***", "token=\xC3\xA9***"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(logmask::text(c.text), c.logged);
  }
}

TEST(LogMaskRulesTest, ACheckTheLineCannotPayForShowsNoText) {
  // Each secret shows only at a late decoding, which the line can no longer read: a reading
  // not paid for cannot vouch for the text, which then logs its length.
  const std::string& s = kSecret;
  // A text's own line: its control bytes, four times longer as the line shows them, use up
  // its 64 KiB before the fourth decoding.
  std::string controls = "token%2525253D" + s + " ";
  controls += std::string(8192 - controls.size(), '\x01');
  EXPECT_EQ(logmask::text(controls), bytes(controls.size()));
  // An answer's text value: a small answer's line reads 16 KiB, spent before the third decoding.
  std::string padded = "token%25253D" + s + " ";
  padded += std::string(3900 - padded.size(), 'x');
  const std::string line = inAnswer(padded);
  EXPECT_EQ(line.find(kSecretBytes), std::string::npos) << line.substr(0, 80);
  EXPECT_TRUE(line.starts_with(R"({"msg":")" + bytes(padded.size()) + "\"")) << line.substr(0, 80);
}

TEST(LogMaskRulesTest, AUrlsPasswordRunsToTheLastAtSign) {
  // Browsers take the last "@" of the authority for the end of its user part.
  const std::string& s = kSecret;
  const Case cases[] = {
      {"https://u:pa@" + s + "@h/", "https://u:pa***@h/"},
      {"https://u:@" + s + "@h/p?x=1", "https://u:@S***@h/p?x=1"},
      {"see https://u:pa@" + s + "@h/ now", "see https://u:pa***@h/ now"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(logmask::text(c.text), c.logged);
    EXPECT_EQ(logmask::url(c.text), c.logged);
  }
}

TEST(LogMaskRulesTest, TheSameShapesInAnAnswerAreMaskedAlike) {
  // Each text as an answer's text value: masked as on its own line, or logged as its length.
  const std::string& s = kSecret;
  const Case cases[] = {
      {"token=ab;" + s, "token=ab***"},
      {"x {token}: " + s, "x {token}: SE***"},
      {"XAuth=" + s, "XAuth=SE***"},
      {"HTTPCookie=" + s, "HTTPCookie=SE***"},
      {"token\\x3d" + s, ""},
      {"token&quot=" + s, ""},
      {"token&nbsp=" + s, ""},
      {"token=abc***", "token=***"},
      {"https://u:pa@" + s + "@h/", "https://u:pa***@h/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string shown = c.logged.empty() ? bytes(c.text.size()) : c.logged;
    EXPECT_EQ(inAnswer(c.text), R"({"msg":)" + asText(shown) + "}");
  }
  // Secret members named by their words, and a member that only looks masked.
  const Case members[] = {
      {R"({"XAuth":")" + s + R"("})", R"({"XAuth":"SE***"})"},
      {R"({"HTTPCookie":")" + s + R"("})", R"({"HTTPCookie":"SE***"})"},
      {R"({"token":"abc***"})", R"({"token":"***"})"},
      {R"({"token":")" + s + R"(***"})", R"({"token":"SE***"})"},
  };
  for (const auto& c : members) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(json(c.text), c.logged);
  }
}

}  // namespace
