#include "core/net/LogMask.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/web/BridgeLog.h"
#include "platform/base/Json.h"
#include "platform/net/Url.h"
#include "tests/support/MaskedLines.h"

namespace {

using namespace maskedlines;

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

// Each through text(), an answer's text value and the bridge, and each line masked again unchanged.
void expectEverywhere(const Case& c) {
  SCOPED_TRACE(c.text);
  EXPECT_EQ(logmask::text(c.text), c.logged);
  EXPECT_EQ(logmask::text(c.logged), c.logged);
  EXPECT_EQ(inAnswer(c.text), R"({"msg":)" + asText(c.logged) + "}");
  EXPECT_EQ(bridgelog::forLog(c.text), c.logged);
}

TEST(LogMaskRulesTest, ProseNamesASecretWhenOneTokenFollowsItsMark) {
  // A phrase with a secret word anywhere: a token after its mark is a secret; a word of prose
  // starts an error's message. A phrase ending in a secret word masks words too.
  const std::string& s = kSecret;
  const Case cases[] = {
      {"Access token received: " + s, "Access token received: SE***"},
      {"Token generated: " + s, "Token generated: SE***"},
      {"Password set: " + s, "Password set: SE***"},
      {"Temporary password issued: " + s, "Temporary password issued: SE***"},
      {"The password is: " + s, "The password is: SE***"},
      {"Your new password is: " + s, "Your new password is: SE***"},
      {"password was: " + s, "password was: SE***"},
      {"token value: " + s, "token value: SE***"},
      {"Token string: " + s, "Token string: SE***"},
      {"password 2: " + s, "password 2: SE***"},
      {"Token generated: " + s + " and more", "Token generated: SE***"},
      {"Token generated: hunter2hunter", "Token generated: hu***"},
      {"Your password: my secret phrase", "Your password: my***"},
      {"Token expired: please log in again", "Token expired: please log in again"},
      {"Password incorrect: try again", "Password incorrect: try again"},
      {"Session expired: please sign in again", "Session expired: please sign in again"},
      {"Password too short: use at least 8 characters", "Password too short: use at least 8 characters"},
      {"Token expired: 请重新登录", "Token expired: 请重新登录"},
      {"QR code scanned: done", "QR code scanned: done"},
      {"Password strength: weak", "Password strength: weak"},
      {"Tokens left: 3", "Tokens left: ***"},
  };
  for (const auto& c : cases) expectEverywhere(c);
}

TEST(LogMaskRulesTest, WifiNamesAndWordsEndingInSessionAreShown) {
  const std::string& s = kSecret;
  const Case cases[] = {
      {"SSID: ShopGuest", "SSID: ShopGuest"},
      {"Wi-Fi SSID: Cafe_5G", "Wi-Fi SSID: Cafe_5G"},
      {"?ssid=ShopGuest&band=5GHz", "?ssid=ShopGuest&band=5GHz"},
      {"BSSID: 00:11:22:33:44:55", "BSSID: 00:11:22:33:44:55"},
      {"wifiEssid=Cafe", "wifiEssid=Cafe"},
      {"Possession: 2 keys", "Possession: 2 keys"},
      {"possession=3", "possession=3"},
      {"Obsession: coffee", "Obsession: coffee"},
      {"repossession=none", "repossession=none"},
      {"intersession: 2", "intersession: 2"},
      {"mysession=" + s, "mysession=SE***"},
      {"irissessionid=" + s, "irissessionid=SE***"},
      {"sentrysid=" + s, "sentrysid=SE***"},
      {"PHPSESSID=" + s, "PHPSESSID=SE***"},
  };
  for (const auto& c : cases) expectEverywhere(c);
  EXPECT_EQ(logmask::text(R"({"wifi":{"ssid":"ShopGuest"}})"), R"({"wifi":{"ssid":"ShopGuest"}})");
}

TEST(LogMaskRulesTest, ASessionsIdAndKeyAreSecretInEverySpelling) {
  // After a password and a token, a session's id is the commonest secret of a web answer.
  const std::string_view secret[] = {"sessionId", "session_id", "session-id", "session.id", "SessionID",
                                     "SESSION_ID", "sessionKey", "session_key", "wx_session_key", "X-Session-Id",
                                     "sessionkey", "wxsessionkey", "user_session_id", "session id", "Session Key"};
  for (const auto name : secret) EXPECT_TRUE(logmask::isSecretField(name)) << name;
  const std::string_view kept[] = {"sessionCount", "activeSessions", "sessionTimeout", "session_id_count",
                                   "id", "key", "possession_id", "obsession_key", "sessions_id"};
  for (const auto name : kept) EXPECT_FALSE(logmask::isSecretField(name)) << name;
  // The session names error-reporting scrubbers and web frameworks hide or set by default.
  const std::string_view scrubbed[] = {"session",         "sessionid",   "session_id",   "session_key",
                                       "_session",        "user_session", "aiohttp_session", "connect.sid",
                                       "PHPSESSID",       "JSESSIONID",  "ASP.NET_SessionId", "laravel_session",
                                       "ci_session",      "rack.session", "express.sid",  "SESSID"};
  for (const auto name : scrubbed) EXPECT_TRUE(logmask::isSecretField(name)) << name;
  const std::string& s = kSecret;
  const Case cases[] = {
      {"session_id=" + s + "&lang=zh", "session_id=SE***&lang=zh"},
      {"X-Session-Id: " + s, "X-Session-Id: SE***"},
      {"SESSION_ID=" + s, "SESSION_ID=SE***"},
      {"https://shop.example/cb?sessionId=" + s + "&x=1", "https://shop.example/cb?sessionId=SE***&x=1"},
      {"note wx_session_key: " + s, "note wx_session_key: SE***"},
      {"Your session id is: " + s, "Your session id is: SE***"},
      {"sessionCount=3&activeSessions=1&sessionTimeout=1800&session_id_count=42",
       "sessionCount=3&activeSessions=1&sessionTimeout=1800&session_id_count=42"},
      {"Session expired: please sign in again", "Session expired: please sign in again"},
  };
  for (const auto& c : cases) expectEverywhere(c);
  EXPECT_EQ(json(R"({"code":0,"msg":"登录成功","data":{"userId":10086,"sessionId":")" + s + R"("}})"),
            R"({"code":"***","data":{"sessionId":"SE***","userId":10086},"msg":"登录成功"})");
  EXPECT_EQ(logmask::text(R"({"openid":"o1","session_key":")" + s + R"("})"), R"({"openid":"o1","session_key":"SE***"})");
  EXPECT_EQ(logmask::url("https://shop.example/cb?sessionId=" + s + "&x=1"), "https://shop.example/cb?sessionId=SE***&x=1");
  EXPECT_EQ(logmask::form("session-id=" + s + "&SessionID=" + s), "session-id=SE***&SessionID=SE***");
  EXPECT_EQ(logmask::headers({{"X-Session-Id", s}, {"X-Session-Count", "3"}}), "{X-Session-Id: SE***, X-Session-Count: 3}");
}

TEST(LogMaskRulesTest, ASessionsIdOrKeyNamedInAPhraseIsSecret) {
  // As "sessionid not found: S" and "api_key not found: S" are: a token after the mark.
  const std::string& s = kSecret;
  const Case cases[] = {
      {"session_id not found: " + s, "session_id not found: SE***"},
      {"Your session_id is: " + s, "Your session_id is: SE***"},
      {"Your sessionId is: " + s, "Your sessionId is: SE***"},
      {"X-Session-Id header invalid: " + s, "X-Session-Id header invalid: SE***"},
      {"Your wx_session_key is: " + s, "Your wx_session_key is: SE***"},
      {"session_key rejected: " + s, "session_key rejected: SE***"},
      // A count of them reads as "active session count: 12" and "Token count: 1532" do.
      {"active session_id count: 12", "active session_id count: ***"},
      {"active session count: 12", "active session count: ***"},
      // Session words that name no secret, or no mark, stay shown.
      {"sessionIdCount: 42", "sessionIdCount: 42"},
      {"session_id_count: 42", "session_id_count: 42"},
      {"sessionId is required", "sessionId is required"},
      {"Missing sessionId", "Missing sessionId"},
      {"Invalid session id", "Invalid session id"},
      {"Session key rotation: daily", "Session key rotation: daily"},
  };
  for (const auto& c : cases) expectEverywhere(c);
  // A list of them is as secret as one, its words run together or not.
  for (const std::string_view name : {"session_ids", "sessionIds", "sessionKeys", "wx_session_keys", "sessionids",
                                      "sessionkeys", "wxsessionkeys", "SESSIONIDS", "SessionKeys"}) {
    EXPECT_TRUE(logmask::isSecretField(name)) << name;
  }
  for (const std::string_view name : {"session_ids_count", "sessionidscount", "session_ids_total"}) {
    EXPECT_FALSE(logmask::isSecretField(name)) << name;
  }
  for (const std::string name : {"sessionids", "sessionkeys", "wxsessionkeys", "SESSIONIDS"}) {
    expectEverywhere({name + "=" + s, name + "=SE***"});
  }
  EXPECT_EQ(json(R"({"session_ids":[")" + s + R"("],"sessionIds":")" + s + R"(","sessionKeys":[")" + s + R"("]})"),
            R"({"sessionIds":"SE***","sessionKeys":"[\"***","session_ids":"[\"***"})");
}

TEST(LogMaskRulesTest, AProseTokenStaysATokenWhateverIsGluedToIt) {
  // A token after a phrase's mark, glued to a full stop, a comma, a letter past ASCII or the rest
  // of the JSON it stands in; a word of prose or a text past ASCII stays shown, glued or not.
  const std::string& s = kSecret;
  const Case cases[] = {
      {"Your token is: " + s + "。", "Your token is: SE***"},
      {"Your token is: " + s + "，欢迎", "Your token is: SE***"},
      {"Your password is: " + s + "。欢迎光临", "Your password is: SE***"},
      {"The password is: " + s + "。", "The password is: SE***"},
      {"Access token received: " + s + "。", "Access token received: SE***"},
      {"Your token is: " + s + "é", "Your token is: SE***"},
      {"session_id not found: " + s + "。", "session_id not found: SE***"},
      {"Your token is: " + s + R"(","t":"é)", "Your token is: SE***"},
      {"Token expired: 请重新登录", "Token expired: 请重新登录"},
      {"Token generated: ok。", "Token generated: ok。"},
      {"password error: 密码错误，请重试", "password error: 密码错误，请重试"},
      {"Token expired: please log in again。", "Token expired: please log in again。"},
      {"The password is: 错误。", "The password is: 错误。"},
      {"The password is: wrong。", "The password is: wrong。"},
      {"Access token received: 成功", "Access token received: 成功"},
  };
  for (const auto& c : cases) {
    expectEverywhere(c);
    // Percent-escaped in a form's value and a URL's query, words one level down: shown as they
    // are, or, holding a secret, logged as their length.
    const std::string form = "a=1&msg=" + net::percentEncode(c.text, "");
    const std::string url = "https://shop.example/p?msg=" + net::percentEncode(c.text, "") + "&a=1";
    const bool kept = c.logged == c.text;
    EXPECT_EQ(logmask::form(form), kept ? form : bytes(form.size())) << c.text;
    EXPECT_EQ(logmask::url(url), kept ? url : bytes(url.size())) << c.text;
  }
  // The whole answer, as text(), an answer and the bridge write it.
  const std::string answer = R"({"code":1,"msg":"Your token is: )" + s + R"(。"})";
  EXPECT_EQ(logmask::text(answer), R"({"code":"***","msg":"Your token is: SE***"})");
  EXPECT_EQ(json(answer), R"({"code":"***","msg":"Your token is: SE***"})");
  EXPECT_EQ(bridgelog::forLog("bridge.report(" + answer + ")"), R"(bridge.report({"code":"***","msg":"Your token is: SE***"}))");
}

TEST(LogMaskRulesTest, AWordOfProseAfterBearerIsNoToken) {
  const std::string& s = kSecret;
  const Case cases[] = {
      {"Missing Bearer authentication", "Missing Bearer authentication"},
      {"Missing Bearer authentication.", "Missing Bearer authentication."},
      {"Bearer authentication failed: invalid signature", "Bearer authentication failed: invalid signature"},
      {"Bearer QzXwVbNmKjPh", "Bearer Qz***"},
      {"Bearer eyJhbGciOiJIUzI1NiJ9.e30.abc", "Bearer ey***"},
      {"Bearer abcdefghijklmnopq", "Bearer ab***"},
      {"x Authorization-Bearer " + s + " y", "x Authorization-Bearer SE*** y"},
      {"got X-Bearer " + s + " here", "got X-Bearer SE*** here"},
  };
  for (const auto& c : cases) expectEverywhere(c);
  EXPECT_EQ(logmask::text(R"({"msg":"Bearer authentication required"})"), R"({"msg":"Bearer authentication required"})");
}

TEST(LogMaskRulesTest, ShapesThatHidThemselvesFromTheMask) {
  const std::string& s = kSecret;
  // An escaped quote between a secret name and its mark within a URL's password.
  EXPECT_EQ(logmask::text("https://u:password&quot;%3Dpa@" + s), "https://u:pa***");
  // A pair list in words: the pair's second value.
  const Case pairs[] = {
      {"x=[[\"token\"," + s + "]]", "x=[[\"token\",SE***"},
      {"params: [[\"password\",\"" + s + "\"]]", "params: [[\"password\",\"SE***\"]]"},
      {"params: [ 'password' , '" + s + "']", "params: [ 'password' , 'SE***"},
      {"got [[\"n\",1],[\"token\",\"" + s + "\"]]", "got [[\"n\",1],[\"token\",\"SE***\"]]"},
  };
  for (const auto& c : pairs) expectEverywhere(c);
  EXPECT_EQ(logmask::text("x=[[\"title\",\"" + s + "\"]]"), "x=[[\"title\",\"" + s + "\"]]");
  // A whole JSON text that is a pair, as a bridge's argument is.
  EXPECT_EQ(logmask::text("[\"token\",\"" + s + "\"]"), "[\"token\",\"SE***\"]");
  // A JSON name that reads otherwise once masked: its value is masked the first time too.
  for (const std::string& name : {"\nsessionid=\"\"ab\"" + s + " x", "sessionid=ab\"S " + s}) {
    SCOPED_TRACE(name);
    const std::string once = logmask::text(nlohmann::json{{name, 1}}.dump());
    EXPECT_EQ(logmask::text(once), once);
    EXPECT_TRUE(once.ends_with(R"(:"***"})")) << once;
  }
}

TEST(LogMaskRulesTest, APlusJoinsTheWordsOfAName) {
  const std::string& s = kSecret;
  EXPECT_EQ(logmask::text("pass+word=" + s), "pass+word=SE***");
  EXPECT_EQ(logmask::text("x=1&api+key=" + s), "x=1&api+key=SE***");
  EXPECT_EQ(logmask::text("note api+key: " + s), "note api+key: SE***");
}

}  // namespace
