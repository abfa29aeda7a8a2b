#include "core/net/LogMask.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "core/web/BridgeLog.h"
#include "core/web/JavascriptHelper.h"
#include "platform/base/Json.h"
#include "platform/base/Text.h"
#include "platform/net/Url.h"
#include "tests/support/MaskedLines.h"
#include "tests/support/ThreadAllocations.h"
#include "tests/support/core/MaskFaults.h"

namespace {

using namespace maskedlines;

// An array of `count` zeros: count + 1 values.
std::string zeros(int count) {
  std::string text = "[0";
  for (int i = 1; i < count; ++i) text += ",0";
  return text + "]";
}

// A version answer of 99,990 members (1.2 MB): 99,991 values.
std::string versionAnswer() {
  std::string text = R"({"status":0,"versionNum":100)";
  for (int i = 0; i < 99988; ++i) text += ",\"k" + std::to_string(i) + "\":0";
  return text + "}";
}

TEST(LogMaskTest, BodiesThatAreNotJsonLogTheirLengthOnly) {
  const std::string deep = std::string(600, '[') + R"({"password":"hunter22pass"})" + std::string(600, ']');
  const Case cases[] = {
      {R"({"mobile":"138","password":"hunter22pass","list":[{"Token":"tok-123456"}]})",
       R"({"list":[{"Token":"to***"}],"mobile":"138","password":"hu***"})"},
      {R"({"code":123456,"data":{"PASSWORD":"x"}})", R"({"code":"***","data":{"PASSWORD":"***"}})"},
      {R"({"password":"hunter22pass")", "(26 bytes)"},                      // cut short
      {R"({"a":1} password=hunter22pass)", "(29 bytes)"},                   // trailing text
      {"<html><body>token=abcdefgh</body></html>", "(40 bytes)"},           // HTML
      {"", "(0 bytes)"},
      {deep, "(" + std::to_string(deep.size()) + " bytes)"},                 // deeper than 512
      {std::string(512, '[') + std::string(512, ']'),
       std::string(512, '[') + std::string(512, ']')},
      // The push service's own secrets.
      {R"({"deviceToken":"0a1b2c3d4e5f","sign":"9f8e7d6c5b4a","secret_key":"k1k2k3k4k5"})",
       R"({"deviceToken":"0a***","secret_key":"k1***","sign":"9f***"})"},
      // Names as a server reading escapes would take them: a "%" that starts no escape stays.
      {R"({"%74oken":"abcdefgh12","pass%77ord":"hunter22pass","100%":"x"})",
       R"({"%74oken":"ab***","100%":"x","pass%77ord":"hu***"})"},
      // A secret value is masked as decoded, escapes and all.
      {R"({"token":"\u0061\u0062cdefgh12","code":"\"\"x"})", R"({"code":"***","token":"ab***"})"},
      // Bytes that are no UTF-8: an overlong form, an encoded surrogate, a bad byte among
      // plain ones, a lone low surrogate sent as an escape.
      {"{\"a\":\"\xE0\x80\xAF\"}", "(11 bytes)"},
      {"{\"a\":\"\xED\xA0\x80\"}", "(11 bytes)"},
      {"{\"a\":\"abcdefgh\xFFijklmnop\"}", "(25 bytes)"},
      {R"({"a":"\udc00"})", "(14 bytes)"},
      // A raw NUL, which the library would take for the end: whatever follows it.
      {std::string("{\"a\":1}\0{\"password\":\"hunter22pass\"}", 35), "(35 bytes)"},
      {std::string("[1,\0 2]", 7), "(7 bytes)"},
  };
  for (const auto& c : cases) EXPECT_EQ(json(c.text), c.logged) << c.text.substr(0, 60);
}

TEST(LogMaskTest, JsonWithinTextValuesIsMaskedToo) {
  const Case cases[] = {
      {R"({"data":"{\"token\":\"abcdefgh12\",\"n\":1}"})", R"({"data":"{\"n\":1,\"token\":\"ab***\"}"})"},
      {R"({"list":[" [{\"password\":\"hunter22pass\"}]"]})", R"({"list":["[{\"password\":\"hu***\"}]"]})"},
      // Two levels down.
      {R"({"a":"{\"b\":\"{\\\"token\\\":\\\"abcdefgh12\\\"}\"}"})",
       R"({"a":"{\"b\":\"{\\\"token\\\":\\\"ab***\\\"}\"}"})"},
      // Text that starts as JSON but does not read as it logs its length only.
      {R"({"data":"{\"token\":\"abcdefgh12\""})", R"x({"data":"(21 bytes)"})x"},
      {R"({"msg":"[系统] ok","note":"plain {x}"})", R"x({"msg":"(11 bytes)","note":"plain {x}"})x"},
      // A NUL, escaped in the answer, within a text that reads as JSON up to it.
      {R"({"a":"[]\u0000"})", R"x({"a":"(3 bytes)"})x"},
      {R"({"a":"{\"n\":1}\u0000{\"token\":\"abcdefgh12\"}"})", R"x({"a":"(30 bytes)"})x"},
  };
  for (const auto& c : cases) EXPECT_EQ(json(c.text), c.logged) << c.text;
}

TEST(LogMaskTest, UrlsAndFormsWithinTextValuesAreMaskedAsSuch) {
  const Case cases[] = {
      {R"({"url":"https://h/p?order=7&token=abcdefgh12"})", R"({"url":"https://h/p?order=7&token=ab***"})"},
      {R"({"orderInfo":"partner=1&sign=abcdefgh12"})", R"({"orderInfo":"partner=1&sign=ab***"})"},
      {R"({"link":"http://h/x;password=hunter22pass"})", R"({"link":"http://h/x;password=hu***"})"},
      {R"({"link":"https://me:hunter22pass@h/"})", R"({"link":"https://me:hu***@h/"})"},
      {R"({"page":"/h5/x#/order?token=abcdefgh12"})", R"({"page":"/h5/x#/order?token=ab***"})"},
      // A form that holds what no form encoder writes (quotes, a URL): a quoted value ends at its quote.
      {R"({"orderInfo":"partner=\"1\"&notify_url=\"http://h/n\"&sign=\"abcdefgh12\""})",
       R"({"orderInfo":"partner=\"1\"&notify_url=\"http://h/n\"&sign=\"ab***\""})"},
      // In a text within a text, and masked as the rest of the line, within the 4 KiB.
      {R"({"data":"{\"u\":\"http://h/?token=abcdefgh12\"}"})", R"({"data":"{\"u\":\"http://h/?token=ab***\"}"})"},
      {R"({"u":"http://h/?token=中中中"})", R"({"u":"http://h/?token=***"})"},
      // Plain words stay as they are.
      {R"({"msg":"确定要删除吗? 营业时间 10:00-22:00 #3","note":"a: b"})",
       R"({"msg":"确定要删除吗? 营业时间 10:00-22:00 #3","note":"a: b"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(json(c.text), c.logged) << c.text;

  // A tree the app built reads the same.
  const nlohmann::ordered_json params = {{"notify", "https://h/n?sign=abcdefgh12"}, {"extra", "a=1&token=abcdefgh12"}};
  EXPECT_EQ(logmask::request(params, 60), R"({"notify":"https://h/n?sign=ab***","extra":"a=1&token=ab***"})");
}

TEST(LogMaskTest, ATextIsMaskedAsWhatItReadsAs) {
  const Case cases[] = {
      {R"({"token":"abcdefgh12","n":[1]})", R"({"n":[1],"token":"ab***"})"},
      {R"( [{"password":"hunter22pass"}])", R"([{"password":"hu***"}])"},
      {R"({"token":"abcdefgh12",)", "(22 bytes)"},
      {std::string("{}\0{\"token\":\"abcdefgh12\"}", 25), "(25 bytes)"},
      {"https://h/p?id=1&token=abcdefgh12", "https://h/p?id=1&token=ab***"},
      {"cb?token=abcdefgh12", "cb?token=ab***"},
      {"a=1&password=hunter22pass", "a=1&password=hu***"},
      {"next=https://h/?token=abcdefgh12", "next=https://h/?token=ab***"},  // plain words holding a URL
      {"营业时间 10:00", "营业时间 10:00"},
      {std::string(5000, 'w'), std::string(4096, 'w') + "... (5000 bytes)"},
  };
  for (const auto& c : cases) EXPECT_EQ(logmask::text(c.text), c.logged) << c.text;
}

// `text` as every line reads it: on its own (a bridge piece), and as the text value of an
// answer, of a parsed answer and of a request body.
void expectShownAs(const std::string& text, const std::string& shown) {
  SCOPED_TRACE(text);
  EXPECT_EQ(logmask::text(text), shown);
  const std::string inAnswer = R"({"msg":)" + asText(shown) + "}";
  const nlohmann::json value = {{"msg", text}};
  EXPECT_EQ(json(value.dump()), inAnswer);
  EXPECT_EQ(logmask::parsed(value), inAnswer);
  EXPECT_EQ(logmask::request(value, value.dump().size()), inAnswer);
}

TEST(LogMaskTest, SecretsNestedInATextAreMaskedOrTheTextLogsItsLength) {
  const Case cases[] = {
      // A URL in a URL's query value, plain and percent-escaped (escaped again as it came).
      {"https://a.example/go?next=https://b.example/cb?token=abcdefgh12",
       "https://a.example/go?next=https://b.example/cb?token=ab***"},
      {"https://a.example/login?redirect=https%3A%2F%2Fb.example%2Fcb%3Ftoken%3Dabcdefgh12",
       "https://a.example/login?redirect=https%3A%2F%2Fb.example%2Fcb%3Ftoken%3Dab***"},
      // Percent-escaped JSON and a form in a form value.
      {"biz=1&data=%7B%22token%22%3A%22abcdefgh12%22%2C%22n%22%3A1%7D",
       "biz=1&data=%7B%22n%22%3A1%2C%22token%22%3A%22ab***%22%7D"},
      {"biz=1&extra=a%3D1%26password%3Dhunter22pass", "biz=1&extra=a%3D1%26password%3Dhu***"},
      {"https://h/p?data={\"token\":\"abcdefgh12\"}", "https://h/p?data={\"token\":\"ab***\"}"},
      // JSON encoded twice, JSON after a prefix, words with a "?" first, a name escaped or in
      // any case: the value after a secret name is masked as the words read it, to its
      // closing quote or on; a nested text two levels down logs its value's length.
      {R"("{\"token\":\"abcdefgh12\"}")", R"("{\"token\":\"ab***")"},
      {R"(result: {"token":"abcdefgh12"})", R"(result: {"token":"ab***"})"},
      {"What? password=hunter22pass", "What? password=hu***"},
      {"note: PASS%77ORD = hunter22pass", "note: PASS%77ORD = hu***"},
      {R"(x {\u0074oken: abcdefgh12})", "(26 bytes)"},
      {"https://a/?r=https%3A%2F%2Fb%2F%3Fr%3Dhttps%253A%252F%252Fc%252F%253Ftoken%253Dabcdefgh12",
       "https://a/?r=(76 bytes)"},
      // An empty secret is masked too: the mask says nothing of it.
      {"https://h/?token=&next=https://b/cb", "https://h/?token=***&next=https://b/cb"},
  };
  for (const auto& c : cases) expectShownAs(c.text, c.logged);
}

TEST(LogMaskTest, PlainTextsWithAnEqualsSignAreShownAsTheyAre) {
  const std::string texts[] = {
      "x=1, y=2",
      "YWJj/ZGVm+Z2g==",
      "满100=减20",
      "token expired, please log in again",
      R"(partner="2088"&subject="会员卡"&total_fee="0.01")",
      "a=1&b=2 and c=3",
      "用户名或password错误",
  };
  for (const auto& text : texts) expectShownAs(text, text);
}

TEST(LogMaskTest, HeadersThatReadAsUrlsAreMaskedAsUrls) {
  const net::HeaderList headers = {{"Location", "https://h/cb?id=1&token=abcdefgh12"},
                                   {"content-location", "/h5/x#/order?code=123456"},
                                   {"X-Debug", "token=abcdefgh12"},
                                   {"X-Note", "a\r\nb"}};
  EXPECT_EQ(logmask::headers(headers),
            "{Location: https://h/cb?id=1&token=ab***, content-location: /h5/x#/order?code=***, "
            "X-Debug: token=ab***, X-Note: a\\r\\nb}");
}

TEST(LogMaskTest, ControlBytesOfAPlainTextAreEscaped) {
  EXPECT_EQ(logmask::text("a\nb\r\tc\x1b\x7f"), "a\\nb\\r\\tc\\x1b\\x7f");
  EXPECT_EQ(logmask::url("http://h/p?a=1\n2023 fake line"), "http://h/p?a=1\\n2023 fake line");
  EXPECT_EQ(logmask::text("https://h/?next=a%0Ab"), "https://h/?next=a%0Ab");
  // Within JSON the dump's own escapes do it, once.
  EXPECT_EQ(json(R"({"msg":"a\nb"})"), R"({"msg":"a\nb"})");
  // Escaping does not take the line past its 4 KiB.
  std::string escaped;
  for (int i = 0; i < 2048; ++i) escaped += "\\n";
  EXPECT_EQ(logmask::text(std::string(3000, '\n')), escaped + "... (3000 bytes)");
}

TEST(LogMaskTest, AHugeBodyLogsItsStartAndItsSize) {
  std::string many = "[0";
  for (int i = 0; i < 100000; ++i) many += ",0";  // 100,002 values
  many += "]";
  // The same as a text value: read as JSON again, it is measured the same way.
  const std::string inner = R"({"token":"abcdefgh12","data":")" + many + R"("})";
  // "中" straddles the 4096th byte: the cut goes before it.
  const std::string wide = R"({"a":")" + std::string(4089, 'x') + "中中" + R"("})";
  const Case cases[] = {
      {many, "(" + std::to_string(many.size()) + " bytes)"},
      {inner, R"({"data":"()" + std::to_string(many.size()) + R"x( bytes)","token":"ab***"})x"},
      {wide, R"({"a":")" + std::string(4089, 'x') + "... (" + std::to_string(wide.size()) + " bytes)"},
  };
  for (const auto& c : cases) EXPECT_EQ(json(c.text), c.logged) << c.text.substr(0, 60);
}

TEST(LogMaskTest, SecretHeadersAreMasked) {
  const net::HeaderList headers = {{"Content-Type", "application/json"},
                                   {"Set-Cookie", "session=SECRET0123456789; Path=/"},
                                   {"token", "ROTATED0123456789"},
                                   {"Authorization", "Bearer SECRET0123456789"},
                                   {"proxy-authorization", "Basic SECRET0123456789"},
                                   {"Cookie", "a=SECRET0123456789"},
                                   {"pushToken", "SECRET0123456789"},
                                   {"Message", "%E5%A4%B1"}};
  EXPECT_EQ(logmask::headers(headers),
            "{Content-Type: application/json, Set-Cookie: se***, token: RO***, Authorization: Be***, "
            "proxy-authorization: Ba***, Cookie: a=***, pushToken: SE***, Message: %E5%A4%B1}");
}

TEST(LogMaskTest, BodiesThatAreNotFormsLogTheirLengthOnly) {
  const Case cases[] = {
      {"mobile=138&password=hunter22pass&n=2.5", "mobile=138&password=hu***&n=2.5"},
      {"pass%77ord=hunter22pass&Password=hunter22pass", "pass%77ord=hu***&Password=hu***"},
      {"", ""},
      {"password hunter22pass", "(21 bytes)"},
      {"a=1&password=hunter 22pass", "(26 bytes)"},
      {"a=1;password=hunter22pass", "(25 bytes)"},
      {R"({"password":"hunter22pass"})", "(27 bytes)"},
  };
  for (const auto& c : cases) EXPECT_EQ(logmask::form(c.text), c.logged) << c.text;
}

TEST(LogMaskTest, UrlsMaskQueryFragmentAndPathParameters) {
  const Case cases[] = {
      {"http://h/v1/user?password=hunter22pass&page=1", "http://h/v1/user?password=hu***&page=1"},
      {"http://h/v1/user?page=1;token=abcdefgh12#top", "http://h/v1/user?page=1;token=ab***#top"},
      {"http://h/v1/user#token=abcdefgh12&x=1", "http://h/v1/user#token=ab***&x=1"},
      {"http://h/v1/user#/page?token=abcdefgh12", "http://h/v1/user#/page?token=ab***"},
      {"http://h/v1/user;token=abcdefgh12/info?a=1", "http://h/v1/user;token=ab***/info?a=1"},
      {"http://h:8080/a%20b?", "http://h:8080/a%20b?"},
      // The password of the user part, whatever the rest holds.
      {"http://user:hunter22pass@h/v1/user", "http://user:hu***@h/v1/user"},
      {"https://u:p%40:w@h:8080?page=1", "https://u:***@h:8080?page=1"},
      {"//me:hunter22pass@h/", "//me:hu***@h/"},
      {"http://user@h/v1/", "http://user@h/v1/"},
      {"http://h/v1/a:b@c", "http://h/v1/a:b@c"},  // "@" in the path is no user part
      // Secret names percent-encoded, as the server decodes them.
      {"http://h/v1/user?%74oken=abcdefgh12&%50ASSWORD=hunter22pass", "http://h/v1/user?%74oken=ab***&%50ASSWORD=hu***"},
      {"http://h/v1/user;%74oken=abcdefgh12", "http://h/v1/user;%74oken=ab***"},
  };
  for (const auto& c : cases) EXPECT_EQ(logmask::url(c.text), c.logged) << c.text;
}

}  // namespace

namespace {

TEST(LogMaskTest, OneAllowanceCoversTheLineAndTheTextsInIt) {
  // The answer's own values draw on its allowance first; JSON in a text gets what they left.
  const std::string small = R"({"token":)" + zeros(5000) + "}";   // 5,003 values
  const std::string large = R"({"token":)" + zeros(12000) + "}";  // 12,003 values
  const std::string own = R"(,"z":)" + zeros(90000) + "}";       // and 90,001 of the answer's own
  const Case cases[] = {
      {R"({"a":)" + asText(small) + own, R"({"a":"{\"token\":\"[0***\"}","z":[0,0)"},
      {R"({"a":)" + asText(large) + own, R"({"a":")" + bytes(large.size()) + R"(","z":[0,0)"},
  };
  for (const auto& c : cases) EXPECT_EQ(json(c.text).substr(0, c.logged.size()), c.logged) << c.logged;
}

TEST(LogMaskTest, MembersAreLoggedInTheParsedValuesOrder) {
  // The library keeps a repeated name's last value, and members in its own order.
  const Case cases[] = {
      {R"({"a":1,"b":[true,null],"a":"x"})", R"({"a":"x","b":[true,null]})"},
      {R"({"token":"abcdefgh12","n":1,"%74oken":"zyxwvuts98"})", R"({"%74oken":"zy***","n":1,"token":"ab***"})"},
      {R"({"token":"abcdefgh12","token":"zyxwvuts98"})", R"({"token":"zy***"})"},
      {R"([1.5,-0,1e3,1E-2,12345678901234567890])", R"([1.5,0,1000.0,0.01,12345678901234567890])"},
  };
  for (const auto& c : cases) EXPECT_EQ(json(c.text), c.logged);
}

TEST(LogMaskTest, RequestBodiesAreLoggedFromTheirTree) {
  nlohmann::ordered_json params = {{"mobile", "138"}, {"password", "hunter22pass"}, {"data", R"({"token":"abcdefgh12"})"}};
  const std::string body = params.dump();
  EXPECT_EQ(logmask::request(params, body.size()),
            R"({"mobile":"138","password":"hu***","data":"{\"token\":\"ab***\"}"})");
  // Bytes that are no UTF-8 show as the body was sent: replaced.
  const nlohmann::json bad = {{"a", "x\xFFy"}};
  EXPECT_EQ(logmask::request(bad, 12), "{\"a\":\"x\xEF\xBF\xBDy\"}");
  // So do the bytes a masked secret keeps that are no UTF-8; a character they would cut is not kept.
  const std::pair<std::string, std::string> secrets[] = {
      {"\xBE" "1234567890", "\xEF\xBF\xBD" "1***"},
      {"\xBE\xBE" "12345678", "\xEF\xBF\xBD\xEF\xBF\xBD***"},
      {"a\xE4\xB8\xAD" "1234567", "a***"},
  };
  for (const auto& [secret, shown] : secrets) {
    const nlohmann::ordered_json tree = {{"token", secret}, {"n", 1}};
    const std::string logged = logmask::request(tree, 30);
    EXPECT_EQ(logged, "{\"token\":\"" + shown + "\",\"n\":1}");
    EXPECT_TRUE(base::text::isValidUtf8(logged)) << logged;
  }
  nlohmann::json wide = nlohmann::json::array();
  for (int i = 0; i < 2000; ++i) wide.push_back("value");
  const std::string logged = logmask::request(wide, 16001);
  EXPECT_EQ(logged, wide.dump().substr(0, 4096) + "... (16001 bytes)");
}

TEST(LogMaskTest, OnlyTheShownStartIsMaskedAndTheRestIsChecked) {
  const std::string pad(4060, 'x');
  const std::string tail = R"(,"z":)" + zeros(5000);
  const std::string body = R"({"a":")" + pad + R"(","token":"abcdefgh12")" + tail + "}";
  // A text the line reads whole: within what a line of its answer's size may read.
  const std::string inner = R"({"token":"abcdefgh12","z":)" + zeros(2000) + "}";
  const std::string embedded = R"({"a":")" + pad + R"(","data":)" + asText(inner) + "}";
  const std::string secret = "\xE5\xAF\x86\xE7\xA0\x81\xE5\xAF\x86";  // a password of 9 bytes
  const Case cases[] = {
      // A secret just before the cut is masked; the start ends at 4 KiB.
      {body, (R"({"a":")" + pad + R"(","token":"ab***")" + tail).substr(0, 4096) + "... " + bytes(body.size())},
      // So is one within a text whose start the line shows.
      {embedded, (R"({"a":")" + pad + R"(","data":"{\"token\":\"ab***\",\"z\":[0,0)").substr(0, 4096) + "... " +
                     bytes(embedded.size())},
      // A text that is no JSON past its shown start logs its length, a body its length only.
      {R"({"a":")" + pad + R"(","data":)" + asText(inner + "x") + "}",
       R"({"a":")" + pad + R"(","data":")" + bytes(inner.size() + 1) + R"("})"},
      {body + " x", bytes(body.size() + 2)},
      {R"({"token":)" + zeros(100000) + "}", bytes(zeros(100000).size() + 10)},
      // A long secret whose first two bytes would cut a character keeps none of them.
      {R"({"password":")" + secret + R"("})", R"({"password":"***"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(json(c.text), c.logged) << c.logged.substr(0, 60);
}

// A form or URL (`head`) whose last value is `start`, `filler` bytes, then `last`, the window
// of a text's line (its first 8 KiB) ending `at` bytes into `last`.
std::string cutByTheWindow(const std::string& head, const std::string& start, char filler, const std::string& last,
                           std::size_t at) {
  constexpr std::size_t kWindow = 8192;
  return head + start + std::string(kWindow - head.size() - start.size() - at, filler) + last + "&x=1";
}

// Each writer of a text (text(), form() or url(), the bridge) logs `shown` and meets no fault.
void expectEachWriterLogs(const std::string& text, bool isUrl, const std::string& shown) {
  logmask::Cost cost;
  EXPECT_EQ(logmask::text(text, &cost), shown);
  EXPECT_EQ((isUrl ? logmask::url : logmask::form)(text, &cost), shown);
  EXPECT_EQ(bridgelog::forLog(text, nullptr, &cost), shown);
  EXPECT_EQ(cost.faults, 0u);
}

TEST(LogMaskTest, EscapedJsonThatTheWindowCutsShowsTheTextsStart) {
  // A value holding JSON percent-escaped that runs past what a text's line masks (its first
  // 8 KiB), its secret past the start a line shows: the window's end at each byte of its last
  // members, whatever escapes of its own the JSON holds, in a form and in a URL's query,
  // through each writer of a text.
  const std::string escapes[] = {"", "\\n", "\\/", "\\\"", "\\\\", "\\u0041", "\\u575a"};
  const std::string last = net::percentEncode(R"(","token":"SECRETvalue1","m":1})", "");
  for (const std::string& escape : escapes) {
    const std::string start = net::percentEncode(R"({"n":")" + escape + R"(","p":")", "");
    for (const std::string head : {"a=1&data=", "https://shop.example/p?a=1&data="}) {
      for (std::size_t at = 0; at < last.size(); ++at) {
        const std::string text = cutByTheWindow(head, start, 'a', last, at);
        SCOPED_TRACE(escape + " " + head + " " + last.substr(0, at));
        expectEachWriterLogs(text, head.starts_with("https:"), text.substr(0, 4096) + "... " + bytes(text.size()));
        if (HasFailure()) return;
      }
    }
  }
}

TEST(LogMaskTest, APhrasesTokenInEscapedJsonThatTheWindowCutsIsMasked) {
  // The JSON's start, read as words, holds a phrase's token glued to the rest of the JSON, a
  // later value past ASCII in it: the token is masked and the start before it shown, for each
  // escape of the JSON's own, in a form and in a URL's query, the window's end at each byte of
  // its last members.
  const std::string escapes[] = {"", "\\n", "\\/", "\\\"", "\\\\", "\\t", "\\u0041", "\\u575a"};
  const std::string laterValues[] = {R"("t":"é")", R"("list":[{"name":"坚果礼盒","price":"9.90"}])",
                                     R"("e":"😀")", R"("d":"café au lait")"};
  const std::string last = net::percentEncode(R"(","m":1})", "");
  for (const std::string& escape : escapes) {
    const std::string shownJson = R"({"n":")" + escape + R"(","msg":"Your token is: )";
    for (const std::string& later : laterValues) {
      const std::string start = net::percentEncode(shownJson + kSecret + R"(",)" + later + R"(,"desc":")", "");
      for (const std::string head : {"page=1&data=", "https://shop.example/p?page=1&data="}) {
        for (std::size_t at = 0; at < last.size(); ++at) {
          const std::string text = cutByTheWindow(head, start, 'w', last, at);
          SCOPED_TRACE(escape + " " + later + " " + head + " " + last.substr(0, at));
          expectEachWriterLogs(text, head.starts_with("https:"),
                               head + net::percentEncode(shownJson, "") + "SE***... " + bytes(text.size()));
          if (HasFailure()) return;
        }
      }
    }
  }
}

TEST(LogMaskTest, APercentEscapeThatTheWindowCutsIsDropped) {
  // A long secret masked brings the window's end into the line's start: at each byte of the
  // escaped JSON past its token's secret, what the window holds shows, but for an escape it
  // cuts, which shows nothing of itself and is not escaped again ("%252").
  const std::string before = net::percentEncode(R"({"n":"abc","token":")", "");
  const std::string after = net::percentEncode(R"(","m":1})", "");
  const std::string head = "password=";
  for (std::size_t at = 0; at < after.size(); ++at) {
    const std::string text =
        head + std::string(8192 - head.size() - 6 - before.size() - 12 - at, 'S') + "&data=" + before + kSecret + after;
    std::string shown = after.substr(0, at);
    if (shown.ends_with("%")) shown.pop_back();
    if (shown.size() >= 2 && shown[shown.size() - 2] == '%') shown.resize(shown.size() - 2);
    SCOPED_TRACE(after.substr(0, at));
    const std::string logged = head + "SS***&data=" + before + "SE***" + shown + "... " + bytes(text.size());
    EXPECT_EQ(logmask::form(text), logged);
    EXPECT_EQ(logmask::text(text), logged);
    EXPECT_EQ(bridgelog::forLog(text), logged);
  }
}

TEST(LogMaskTest, TheLargestAnswersAreParsedOnceAndOnlyTheirStartVisited) {
  // Answers that cost seconds when each was a tree read again for the log: a version answer,
  // eleven texts each holding 30,001 values, a push batch holding the version answer and two
  // texts of it; then nesting as deep as an answer may go around the widest array.
  const std::string answer = versionAnswer();
  const std::string sixty = zeros(30000);
  std::string eleven = "{";
  for (int i = 0; i < 11; ++i) eleven += (i ? ",\"t" : "\"t") + std::to_string(i) + "\":" + asText(sixty);
  eleven += "}";
  const std::string batch = R"({"msg_id_max":9,"a":)" + answer + R"(,"b":)" + asText(answer) + R"(,"c":)" +
                            asText(answer) + "}";
  const std::string deep = std::string(511, '[') + zeros(99000) + std::string(511, ']');
  struct Read {
    std::string text;
    std::size_t values;     // counted by the answer's one parse
    std::size_t textBytes;  // of the texts held in text values the line parses: those whose start it shows
    std::string start;      // the line's first 4 KiB
  };
  const auto dumped = [](const std::string& text) { return nlohmann::json::parse(text).dump().substr(0, 4096); };
  const Read reads[] = {
      {answer, 99991, 0, dumped(answer)},
      // Only the first text shows: the other ten are never parsed.
      {eleven, 12, sixty.size(), (R"({"t0":)" + asText(sixty)).substr(0, 4096)},
      {batch, 99995, 0, dumped(batch)},
      {deep, 511 + 99001, 0, dumped(deep)},
  };
  for (const auto& r : reads) {
    std::size_t values = 0;
    const auto value = base::parseAnswer(r.text, &values);
    ASSERT_TRUE(value);
    EXPECT_EQ(values, r.values);
    logmask::Cost cost;
    const std::string logged = logmask::answer(&*value, r.text.size(), values, &cost);
    EXPECT_EQ(cost.textBytes, r.textBytes);
    EXPECT_LT(cost.values, 5000u);  // what 4 KiB shows, each value writing a byte at least
    EXPECT_EQ(logged, r.start + "... " + bytes(r.text.size()));
  }
}

TEST(LogMaskTest, TextsWithinTextsAreReadEightLevelsDownEachOnce) {
  // Nine texts, each in a text value of the one before; the ninth is past the levels read.
  std::string nested = R"(["x"])";
  std::string logged = "[" + asText("(5 bytes)") + "]";
  for (int level = 0; level < 9; ++level) nested = "[" + asText(nested) + "]";
  for (int level = 0; level < 8; ++level) logged = "[" + asText(logged) + "]";
  logmask::Cost cost;
  EXPECT_EQ(json(nested, &cost), logged);
  EXPECT_EQ(cost.values, 9u * 2);
  EXPECT_LE(cost.textBytes, 9 * nested.size());
}

TEST(LogMaskTest, TextsWithinTextsAreParsedOnlyWithinWhatALineMayRead) {
  // A long text three levels down: every level holds nearly all of the answer's bytes, so
  // reading each again would parse the answer three times over. The first level is read; the
  // next, past what a line of the answer's size may still read, logs its length.
  std::string nested = R"(["token=)" + std::string(25000, 'x') + R"("])";
  nested = "[" + asText(nested) + "]";
  const std::string second = nested;
  for (int level = 0; level < 2; ++level) nested = "[" + asText(nested) + "]";
  logmask::Cost cost;
  const std::string logged = json(nested, &cost);
  EXPECT_LE(cost.readBytes, nested.size());
  EXPECT_GT(cost.textBytes, 25000u);
  EXPECT_EQ(logged, "[" + asText("[" + asText(bytes(second.size())) + "]") + "]");

  // A text past what a line may read is not parsed at all.
  const std::string huge = R"([")" + std::string(2 << 20, 'x') + R"("])";
  cost = {};
  EXPECT_EQ(json("[" + asText(huge) + "]", &cost), "[" + asText(bytes(huge.size())) + "]");
  EXPECT_EQ(cost.textBytes, 0u);
}

TEST(LogMaskTest, HeaderBlocksUrlsAndFormsShowTheirFirst4KiBAndTheirSize) {
  const std::string big(300000, 'a');
  const net::HeaderList headers = {{"Set-Cookie", big}, {"X-Long", big}, {"Token", big}};
  const std::string logged = logmask::headers(headers);
  EXPECT_EQ(logged, "{Set-Cookie: aa***, X-Long: " + big.substr(0, 4096 - 28) + "... " + bytes(900000 + 21 + 3 * 4));
  const Case cases[] = {
      {"http://h/v1/a?token=abcdefgh12&q=" + big, ("http://h/v1/a?token=ab***&q=" + big).substr(0, 4096) + "... " +
                                                      bytes(big.size() + 33)},
      {"token=abcdefgh12&q=" + big, ("token=ab***&q=" + big).substr(0, 4096) + "... " + bytes(big.size() + 19)},
  };
  EXPECT_EQ(logmask::url(cases[0].text), cases[0].logged);
  EXPECT_EQ(logmask::form(cases[1].text), cases[1].logged);
  // A URL or form is read up to 64 KiB: a secret that runs past it is masked, and the size
  // of what was not read says there was more.
  const std::string longSecret(70000, 's');
  EXPECT_EQ(logmask::url("http://h/?token=" + longSecret + "&id=1"), "http://h/?token=ss***... (70021 bytes)");
  EXPECT_EQ(logmask::form("token=" + longSecret + "&id=1"), "token=ss***... (70011 bytes)");
}

TEST(LogMaskTest, AParsedAnswerIsWrittenAsItsDumpWithOnlyItsShownStartVisited) {
  // What the request singletons log on the main queue: the same line as the dump's, masked.
  const std::string texts[] = {
      R"({"mobile":"138","password":"hunter22pass","list":[{"Token":"tok-123456"}]})",
      R"({"code":123456,"data":{"PASSWORD":"x"},"sign":[1,2,{"a":"bcdefghij"}]})",
      R"({"data":"{\"token\":\"abcdefgh12\",\"n\":1}","note":"plain {x}","bad":"{\"a\""})",
      R"({"a":"{\"b\":\"{\\\"token\\\":\\\"abcdefgh12\\\"}\"}"})",
      R"([1.5,-0,1e3,true,null,"\u0001\"\\ 系统",{}])",
  };
  for (const auto& text : texts) {
    const auto value = nlohmann::json::parse(text);
    EXPECT_EQ(logmask::parsed(value), json(value.dump())) << text;
  }
  // A wide answer: the line is its start and says there was more; the values past it are not
  // visited, however many the answer holds.
  const auto wide = nlohmann::json::parse(versionAnswer());
  logmask::Cost cost;
  const std::string logged = logmask::parsed(wide, &cost);
  const std::string dumped = wide.dump();
  EXPECT_EQ(logged, dumped.substr(0, 4096) + "... (more than 4096 bytes)");
  EXPECT_LT(cost.values, 1000u);
  // A text value's JSON shares the one allowance and is read only while the start shows.
  const auto texts2 = nlohmann::json::parse("[" + asText(zeros(30000)) + "," + asText(zeros(30000)) + "]");
  cost = {};
  const std::string second = logmask::parsed(texts2, &cost);
  EXPECT_EQ(second.substr(0, 4096), ("[" + asText(zeros(30000))).substr(0, 4096));
  EXPECT_LT(cost.values, 5000u);
}

}  // namespace

namespace {

TEST(LogMaskTest, NamesAreSecretByTheirWords) {
  const std::string_view secret[] = {
      // The project's own names, whole.
      "code", "sign", "cardNo", "PAYNO", "identity", "weixinOpenId",
      // A secret word anywhere, split at "-", "_", ".", blanks, brackets and case.
      "access_token", "refreshToken", "clientSecret", "X-Auth-Token", "X-Access-Token", "Proxy-Authorization",
      "Set-Cookie", "user[password]", "user pwd", "db.passwd", "Bearer", "credentials", "OAuthToken",
      // A session as the last word, or its id after it; a key after its owner.
      "X-Session", "php_sid", "user.session", "session_id", "sessionId", "api_key", "xApiKey", "APIKey",
      "privateKey", "client-key",
      // The letters run together.
      "pass_word", "uptoken", "mysecretvalue", "PASSWORD2",
      // A phrase that ends in a secret, or whose last two words run together into one or make a pair,
      // joined by a blank, a tab, "+", NBSP or U+3000.
      "pass word", "api key", "session id", "X-Auth Token", "Your password", "card No", "pass\tword", "pass+word",
      "pass\xC2\xA0word", "pass\xE3\x80\x80word", "two factor",
      // The app's own names with index brackets after them, or blanks and control bytes around them.
      "code[]", "cardNo[0]", "user[code][]", "cardNo ", std::string_view("code\0", 5), "\tsign", "api key[]",
      "pass word[0]", "a/pass word", "cardNo}", "(token)",
      // The names scrubbers hide by default.
      "otp", "two-factor", "two_factor", "csrf", "_vercel_jwt", "mysession", "irissessionid", "sentrysid"};
  for (const auto name : secret) EXPECT_TRUE(logmask::isSecretField(name)) << name;
  const std::string_view kept[] = {"barcode", "author", "authorId", "shortcode", "expires_in", "session_count",
                                   "sessionCount", "key", "publicKey", "keyword", "errorCode", "status", "msg", "",
                                   // A phrase that only starts with a secret word.
                                   "Token expired", "Auth failed", "Set cookie failed", "Password incorrect",
                                   "Token\texpired", "pass rate", "session_id_count", "code[x]", "is_authenticated"};
  for (const auto name : kept) EXPECT_FALSE(logmask::isSecretField(name)) << name;
}

TEST(LogMaskTest, SecretsNamedByTheirWordsOrHiddenFromTheCheckAreNotShown) {
  const std::string s = "SECRETvalue1";
  const auto length = [](const std::string& text) { return bytes(text.size()); };
  const std::string twice = "https://a/login?next=https%253A%252F%252Fb%252Fcb%253Ftoken%253D" + s;
  const std::string percentName = "user%5Bpassword%5D=" + s + "&user%5Bname%5D=bob";
  const Case cases[] = {
      // Answers named as OAuth and other services name their secrets.
      {R"({"access_token":")" + s + R"(","refresh_token":")" + s + R"(","expires_in":7200})",
       R"({"access_token":"SE***","expires_in":7200,"refresh_token":"SE***"})"},
      {R"({"accessToken":")" + s + R"(","clientSecret":")" + s + R"(","api_key":")" + s + R"("})",
       R"({"accessToken":"SE***","api_key":"SE***","clientSecret":"SE***"})"},
      // Bracketed form names, escaped or not.
      {percentName, "user%5Bpassword%5D=SE***&user%5Bname%5D=bob"},
      {"user[password]=" + s + "&user[name]=bob", "user[password]=SE***&user[name]=bob"},
      // Marks and blanks: a full-width colon, "+" for a blank, a tab; an escaped mark is read
      // by the check, which logs the text's length.
      {"登录失败 token：" + s, "登录失败 token：SE***"},
      {"msg=token+%3D+" + s, "msg=token%2B%3D%2BSE***"},
      {"password\xE3\x80\x80= " + s, "password\xE3\x80\x80= SE***"},
      {"password &#61; " + s, length("password &#61; " + s)},
      // Values that start with punctuation, or hold "***", are masked whole.
      {"note password=)" + s, "note password=)S***"},
      {R"(x {"password":",)" + s + R"("})", R"(x {"password":",S***"})"},
      {"say password=ab***" + s, "say password=ab***"},
      {"note token=", "note token=***"},
      // A name that holds a pair or a URL is masked like a value.
      {R"({"token=)" + s + R"(":1})", R"({"token=SE***":"***"})"},
      {R"({"https://h/?token=)" + s + R"(":1})", R"({"https://h/?token=SE***":"***"})"},
      // A reference whose "&" a masked value, or one logged as its length, took.
      {"https://h/x;token=abcdefgh&#116;oken:" + s, length("https://h/x;token=abcdefgh&#116;oken:" + s)},
      {"https://h/x;a=%3Fx%3D%2526token%253Dabcdefgh&#116;oken:" + s,
       length("https://h/x;a=%3Fx%3D%2526token%253Dabcdefgh&#116;oken:" + s)},
      // A return address inside a return address, escaped twice.
      {twice, length(twice)},
      // A URL's password escaped twice, and among words.
      {"https://a/?next=https%253A%252F%252Fu%253A" + s + "%2540h%252F",
       length("https://a/?next=https%253A%252F%252Fu%253A" + s + "%2540h%252F")},
      {"x=1 see https://bob:" + s + "@proxy.example/", "x=1 see https://bob:SE***@proxy.example/"},
      {"x=1 <https://u:" + s + "@h/> and ftp://v:" + s + "@g", "x=1 <https://u:SE***@h/> and ftp://v:SE***@g"},
  };
  for (const auto& c : cases) expectShownAs(c.text, c.logged);

  const net::HeaderList headers = {{"X-Auth-Token", s},
                                   {"X-Access-Token", s},
                                   {"Link", "<https://u:" + s + "@h/>; rel=next"},
                                   {"Refresh", "0; url=https://u:" + s + "@h/"}};
  EXPECT_EQ(logmask::headers(headers), "{X-Auth-Token: SE***, X-Access-Token: SE***, Link: <https://u:SE***@h/>; "
                                       "rel=next, Refresh: 0; url=https://u:SE***@h/}");
}

TEST(LogMaskTest, TextsWithoutASecretNameBeforeAMarkAreShown) {
  const std::string texts[] = {
      "barcode=6901234567892",
      "author=bob&session_count=3&expires_in=7200",
      "https://h/p?id=1&next=https://b/cb#top",
      "本店满100减20，会员卡积分：200 金元，营业时间 10:00-22:00",
      "token expired, please log in again",
      "100% 正品 +1",
      "满减 100%: 每满100减20，时间 10:00-22:00，地址: 北京市",
      "https://shop.example.com:8080/a/b?id=1&page=2#top",
      "author/name: bob, user name: bob, pass rate: 95%, error: not found",
      "https://h/p?session_count=3&expires_in=7200 and ftp://example.com:21/files",
      "mailto:bob@example.com\u3000营业时间：9:00",
      // JSON as it stands in a URL's value, its numbers as they came.
      "https://h/p?d=[66666666666666666666666666666666,1.50]",
      // A scheme that holds a secret word is a scheme, not a name.
      "see xsecret://h/p and tokens://h/",
      // A phrase that only starts with a secret word names none.
      "Token expired: please log in again",
      "Auth failed: network error",
      "Set cookie failed: quota exceeded",
      "Password incorrect: try again",
      // "Bearer" before no token.
      "The Bearer of this card: bob",
  };
  for (const auto& text : texts) {
    expectShownAs(text, text);
    EXPECT_EQ(JavascriptHelper::textForLog(text), text);
  }
  EXPECT_EQ(json(R"({"list":[{"id":1,"name":"店铺"}],"author":"bob","status":0})"),
            R"({"author":"bob","list":[{"id":1,"name":"店铺"}],"status":0})");
}

TEST(LogMaskTest, AMaskKeepsWholeCharactersAndLinesBreakNowhere) {
  const Case cases[] = {
      {R"({"token":"密码密码密码","n":1})", R"({"n":1,"token":"***"})"},
      {R"({"token":"é1234567"})", R"({"token":"é***"})"},
      {"https://h/?token=密码密码密码", "https://h/?token=***"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(logmask::text(c.text), c.logged);
    EXPECT_TRUE(base::text::isValidUtf8(logmask::text(c.text)));
  }
  // The line separators of Unicode are escaped as the control bytes are.
  EXPECT_EQ(logmask::text("a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9" "d"), "a\\u0085b\\u2028c\\u2029d");
}

TEST(LogMaskTest, ATextStillChangingAfterItsDecodingsLogsItsLength) {
  // Each decoding of "%25" leaves one "%" fewer: the text as it stands and four decodings are
  // read, and a text that a fifth would still change is not shown.
  const Case cases[] = {
      {"a=1&next=x%2525253D1", "a=1&next=x%2525253D1"},
      {"a=1&next=x%252525253D1", bytes(22)},
  };
  for (const auto& c : cases) EXPECT_EQ(logmask::text(c.text), c.logged) << c.text;
}

}  // namespace

namespace {

// A text written as every line writes it: on its own, as an answer's text value and through
// the bridge; `shown` is what text() writes, nothing for its length only.
void expectHidden(const std::string& text, const std::string& shown) {
  SCOPED_TRACE(text);
  const std::string expected = shown.empty() ? bytes(text.size()) : shown;
  EXPECT_EQ(logmask::text(text), expected);
  const nlohmann::json value = {{"msg", text}};
  for (const auto& line : {json(value.dump()), logmask::parsed(value), JavascriptHelper::textForLog("f(" + text + ",1)")}) {
    EXPECT_EQ(line.find(kSecretBytes), std::string::npos) << line;
  }
  EXPECT_EQ(json(value.dump()), logmask::parsed(value));
}

TEST(LogMaskTest, ShapesThatShowedTheirSecretAreHidden) {
  const std::string& s = kSecret;
  const Case cases[] = {
      // A URL's password holding a quote, a blank or an angle bracket; no scheme; control
      // bytes in the user part, which browsers drop.
      {"https://bob:pa's" + s + "@proxy/", "https://bob:pa***@proxy/"},
      {"https://bob:pa\"s " + s + "@proxy/", "https://bob:pa***@proxy/"},
      {"https://bob:p<a>" + s + "@proxy/", "https://bob:p<***@proxy/"},
      {"see //user:" + s + "@h/p", "see //user:SE***@h/p"},
      // A name and its value within a URL's user part.
      {"see https://hpass%77ord=" + s + "@f:u/ ", "see https://hpass%77ord=SE***/ "},
      {"%2f%2fuser%3a" + s + "%40h%2fp", ""},
      // ";" within a query value: servers split a query at "&" only.
      {"https://h/p?token=ab;" + s + "&x=1", "https://h/p?token=ab***&x=1"},
      // The app's own names as the last part of a name.
      {"user[code]=" + s, "user[code]=SE***"},
      {"order.cardNo=" + s, "order.cardNo=SE***"},
      {"data[sign]=" + s, "data[sign]=SE***"},
      // The one-word names scrubbers list.
      {"apikey=" + s + "&privatekey=" + s + "&accesskey=" + s + "&authkey=" + s,
       "apikey=SE***&privatekey=SE***&accesskey=SE***&authkey=SE***"},
      {"sessionid=" + s + "&PHPSESSID=" + s + "&JSESSIONID=" + s, "sessionid=SE***&PHPSESSID=SE***&JSESSIONID=SE***"},
      {"https://h/p;jsessionid=" + s + "?x=1", "https://h/p;jsessionid=SE***?x=1"},
      {"ASP.NET_SessionId=" + s + "&connect.sid=" + s, "ASP.NET_SessionId=SE***&connect.sid=SE***"},
      {"csrftoken=" + s + "&xsrf=" + s, "csrftoken=SE***&xsrf=SE***"},
      // References with leading zeros, and the named ones of punctuation: the check reads them.
      {"&#00000116;oken=" + s, ""},
      {"&#x00000074;oken=" + s, ""},
      {"token&equals;" + s, ""},
      {"token&colon;" + s, ""},
      // Unicode's blanks around a mark.
      {"token\xE3\x80\x80\xEF\xBC\x9A" + s, "token\xE3\x80\x80\xEF\xBC\x9ASE***"},
      {"token\xC2\xA0= " + s, "token\xC2\xA0= SE***"},
      {"token\xE2\x80\x8B=" + s, "token\xE2\x80\x8B=SE***"},
      {"token=\xEF\xBB\xBF" + s, "token=\xEF\xBB\xBFSE***"},
      // Names holding "/", read whole.
      {R"({"auth/refresh":")" + s + R"("})", R"({"auth/refresh":"SE***"})"},
      {"token/x=" + s, "token/x=SE***"},
      // A look-alike of the mask is no mask.
      {"token=ab***/" + s, "token=ab***"},
      // An escaped URL whose "@" lies past the shown start.
      {"x=1 " + std::string(4060, 'w') + " https%3A%2F%2Fu%3A" + s + "%40h%2F", ""},
      // A URL whose "@" lies past what is read of the text: its password runs to that end.
      {"see https://u:" + s + std::string(9000, 'p') + "@h/", "see https://u:SE***... (9029 bytes)"},
      // A tab before "oken", which a line shows as "\token".
      {"\token=" + s, ""},
      // A value with a comma, which the bridge cuts its texts at; a URL whose user part
      // starts with an escaped line break, which the bridge once read decoded.
      {"token:ab," + s, "token:ab***"},
      {"https://h/ https://%0auser:" + s + "@h/", "https://h/ https://%0auser:SE***@h/"},
      // A secret value that runs into the next name: the value after its mark is masked too.
      {"https://h/p?token=ab_api_key\t=" + s, "https://h/p?token=ab***"},
      // A secret value that ends within a URL's authority takes the rest of it too.
      {"https://h/p?token=https://us er:" + s + "@h/p&x=1", "https://h/p?token=ht***&x=1"},
      // Slashes past the two of an authority, which browsers skip.
      {"see https:///u:" + s + "@h/p", "see https:///u:SE***@h/p"},
      // A piece the bridge logs as its length, then a comma and the rest of its value.
      {"token&equals;ab," + s, ""},
      // Rules of names and marks of their own.
      {R"({"auth":")" + s + R"("})", R"({"auth":"SE***"})"},
      {"api[key]=" + s + "&user[pwd]=" + s, "api[key]=SE***&user[pwd]=SE***"},
      {"token\xEF\xBC\x9D" + s, "token\xEF\xBC\x9DSE***"},
      {"token+:" + s, "token+:SE***"},
      {"pass word=" + s, "pass word=SE***"},
      // A query stays a query past a URL in one of its values, and a fragment a fragment.
      {"https://app.example/cb?iss=https://id.example.com&code=4/" + s + "&scope=email",
       "https://app.example/cb?iss=https://id.example.com&code=4/***&scope=email"},
      {"https://h.example/p?next=https://e.example/cb&token=ab/" + s, "https://h.example/p?next=https://e.example/cb&token=ab***"},
      {"https://h.example/#/login?redirect=https://e.example/cb&access_token=ya29/" + s + "&expires_in=3600",
       "https://h.example/#/login?redirect=https://e.example/cb&access_token=ya***&expires_in=3600"},
      {"https://h.example/p?r=//cdn.example/x&sign=ab;" + s, "https://h.example/p?r=//cdn.example/x&sign=ab***"},
      // A URL that a value in words starts with ends with that value.
      {"next=https://h/p&token=ab/" + s, "next=https://h/p&token=ab***"},
      // Quotes as a server reads them: in words to the closing quote, "&" and all; a form's,
      // query's or the like's value holds its quotes and runs to its own end.
      {"password: \"ab&" + s + "\"", "password: \"ab***\""},
      {"a=1&password=\"abcdefgh\"" + s + "&b=2", "a=1&password=\"ab***&b=2"},
      {"https://h.example/?password=\"abc\"" + s, "https://h.example/?password=\"ab***"},
      {"https://h.example/?password=\"" + s + "\"&x=1", "https://h.example/?password=\"SE***\"&x=1"},
      {"token=\"ab***\"" + s, "token=\"ab***"},
      // Names: index brackets, blanks and control bytes around them, a name written as the line shows it.
      {"code[]=" + s + "&cardNo[0]=" + s, "code[]=SE***&cardNo[0]=SE***"},
      {R"({"sign[]":")" + s + R"(","cardNo ":")" + s + R"(","code\u0000":")" + s + R"("})",
       R"({"cardNo ":"SE***","code\u0000":"SE***","sign[]":"SE***"})"},
      {R"({"{\"\\u0074oken\":\"x\"}":")" + s + R"("})", R"({"{\"token\":\"***\"}":"SE***"})"},
      {"pass\tword=" + s, "pass\\tword=SE***"},
      {"pass\xC2\xA0word=" + s, "pass\xC2\xA0word=SE***"},
      // What trusted scrubbers hide: their default names, a bearer token in prose, a JSON pair list.
      {R"({"otp":")" + s + R"(","csrf":")" + s + R"(","_vercel_jwt":")" + s + R"(","irissessionid":")" + s + R"("})",
       R"({"_vercel_jwt":"SE***","csrf":"SE***","irissessionid":"SE***","otp":"SE***"})"},
      {"two-factor=" + s + "&mysession=" + s + "&sentrysid=" + s, "two-factor=SE***&mysession=SE***&sentrysid=SE***"},
      {"API request failed with Bearer " + s + " and returned 401", "API request failed with Bearer SE*** and returned 401"},
      {R"([["passwd",")" + s + R"("],["AuthToken","Bearer )" + s + R"("]])", R"([["passwd","SE***"],["AuthToken","Be***"]])"},
      // A secret name and mark within a secret value start a value that may run past it.
      {"sign=password=\"ab&" + s + "\"", "sign=pa***"},
      {"a=1&token=ab pass%77ord\\\"=  \"ab&" + s + "\"&b=2", "a=1&token=ab***&b=2"},
      {"?a=\ttoken=x code[]  &equals;%20ab#" + s, "?a=\\ttoken=x ***"},
      {"see https://u:bc x {password\\\"%3A&quot;pa@" + s + "\x01", "see https://u:bc***\\x01"},
      {"see https://u:=h\n\\u0074oken[]\xE3\x80\x80&colon;&quot;pa@" + s + "\x01", "see https://u:=h***\\x01"},
      {"password=ab\n pass\xE3\x80\x80word[0]\\\"\\u003d%22\"ab&" + s + "\"x", "password=ab***"},
      {"x=1&token=ab pass%77ord%3D\"ab&" + s + "\"", "x=1&token=ab***"},
      {"secret=20\npassword[0]\\t\"%253D\"ab&" + s + "\"", "secret=20***"},
      {"sign=0200 password&#x3D;\"ab&" + s + "\"gh12", "sign=02***"},
      {"https://h/p?order=4&token=aXAuth[]%253D  pa@" + s + "8[", "https://h/p?order=4&token=aX***"},
      // A bearer token after any joining blank.
      {"x Bearer\t" + s + " y", "x Bearer\\tSE*** y"},
      {"x bearer\xE3\x80\x80" + s, "x bearer\xE3\x80\x80SE***"},
      // Fillers after a mark read through the decoder, as a decoding reads them.
      {" password=%20\"ab&" + s + "\"", " password=%20\"ab***\""},
      {"https://h/p?a=1&token=&quot;" + s, "https://h/p?a=1&token=&quot;SE***"},
      // A secret value that runs past a URL's password, which was written first, is masked to
      // its end; within the password it carries the password's mask to that end.
      {"//:password=pa@" + s, "//:pa***"},
      {"http://me:pw@x password=pa@" + s + "/", "http://me:pw******"},
      // One percent decoder for every reading: a "%" that starts no escape changes nothing.
      {"https://x/?next=https%3A%2F%2Fh%2F%3Ftoken%3D" + s + "%zz", "https://x/?next=https%3A%2F%2Fh%2F%3Ftoken%3DSE***"},
  };
  for (const auto& c : cases) expectHidden(c.text, c.logged);

  // Control bytes in a URL's user part, which a plain line and JSON escape each their way.
  for (const std::string control : {"\n", "\t", "\x01"}) {
    const std::string text = "https://us" + control + "er:" + s + "@h/";
    SCOPED_TRACE(text);
    EXPECT_EQ(logmask::text(text).find(kSecretBytes), std::string::npos);
    EXPECT_EQ(json(nlohmann::json{{"msg", text}}.dump()).find(kSecretBytes), std::string::npos);
  }
  EXPECT_EQ(logmask::text("https://us\ner:" + s + "@h/"), "https://us\\ner:SE***@h/");

  const net::HeaderList headers = {{"X-Auth", s}, {"X-Note", "api[key]=" + s}, {"Token", "ab***"}};
  // A secret header that is a mask already is left as it is.
  EXPECT_EQ(logmask::headers(headers), "{X-Auth: SE***, X-Note: api[key]=SE***, Token: ab***}");
}

TEST(LogMaskTest, AMaskedTextMaskedAgainDoesNotChange) {
  const std::string& s = kSecret;
  const std::string texts[] = {
      "http://h/p;token=abcdefgh?x=1",
      "https://a.example/login?redirect=https%3A%2F%2Fb.example%2Fcb%3Ftoken%3D" + s,
      "biz=1&data=%7B%22token%22%3A%22" + s + "%22%2C%22n%22%3A1%7D",
      "https://h/p?data={\"token\":\"" + s + "\"}",
      R"({"a":"{\"token\":\")" + s + R"(\"}","token":7,"list":[{"sign":")" + s + R"("}]})",
      "x=1 see https://bob:" + s + "@proxy.example/ and token: " + s,
      "a\nb\x7f token=" + s,
      "登录失败 token：" + s,
      "note token=",
      "token=ab***/" + s,
      "msg=token+%3D+" + s,
      // A mask keeps no control byte, which the line would show escaped, and longer.
      "secret=s\x06" + s,
      // A line escapes the control byte that ended a URL's value, with a backslash that ends it still.
      "https://h/p?token=" + s + "\n}}",
      R"(data: {\"u\":\"https://h/?token=)" + s + R"(\"})",
      // What the text reads as is decided before its first mark: a "?" or "://" within a
      // masked value does not make it a URL once it is masked.
      "token: a?b=c " + s,
      // A mask under a name written as its length, which reads as no secret name then.
      R"({"p?order=7&token=abcdefgh24a\":\"[]\\u56d=abcdef)" + std::string(37, 'O') + R"(":{"a":null}})",
      "x/atoken\":\"http://me:" + s,
      // Control bytes after a mark are the value's, as the line shows them escaped.
      std::string("sign=\0\x04", 7) + s,
      // A value that starts at a control byte starts at the backslash the line shows it with.
      "?a=\ttoken%41=\\x",
      // Quoted values, a query past a URL in a value, a bearer token.
      "a=1&password=\"abcdefgh\"" + s + "&b=2",
      "password: \"ab&" + s + "\", user: \"bob\"",
      "https://h.example/?password=\"abc\"" + s,
      "https://app.example/cb?iss=https://id.example.com&code=4/" + s + "&scope=email",
      "API request failed with Bearer " + s + " and returned 401",
  };
  EXPECT_EQ(logmask::text("?a=\ttoken%41=\\x"), "?a=\\ttoken%41=***");
  EXPECT_EQ(logmask::text("password: \"ab&" + s + "\", user: \"bob\""), "password: \"ab***\", user: \"bob\"");
  // Every writer: a URL's and a form's line masked again do not change, nor does a form's
  // value written as its length, which still reads as a form's value.
  const Case urlsAndForms[] = {
      {"?a=\ttoken%41=\\x", "?a=\\ttoken%41=***"},
      {"https://h/?next=https://e/cb&token=ab/" + s, "https://h/?next=https://e/cb&token=ab***"},
      {"a=1&n=%3Fq%3D%2526token%253Dabcdefghij", "a=1&n=%2832%20bytes%29"},
  };
  for (const auto& [text, logged] : urlsAndForms) {
    const bool isForm = text.starts_with("a=1");
    const std::string once = isForm ? logmask::form(text) : logmask::url(text);
    EXPECT_EQ(once, logged);
    EXPECT_EQ(isForm ? logmask::form(once) : logmask::url(once), once) << text;
  }
  EXPECT_EQ(logmask::text(std::string("sign=\0\x04", 7) + s), "sign=***");
  // A text's own line reads 64 KiB whatever the text's size, so that masked again, and longer
  // once escaped, it is read as far: here four readings of 3.5 KiB.
  const std::string decodedThrice = std::string(3500, 'x') + "%252541";
  EXPECT_EQ(logmask::text(decodedThrice), decodedThrice);
  EXPECT_EQ(logmask::text("secret=s\x06" + s), "secret=s***");
  EXPECT_EQ(logmask::text(R"(data: {\"u\":\"https://h/?token=)" + s + R"(\"})"), R"(data: {\"u\":\"https://h/?token=SE***\"})");
  for (const auto& text : texts) {
    const std::string once = logmask::text(text);
    EXPECT_NE(once, bytes(text.size())) << text;
    EXPECT_EQ(logmask::text(once), once) << text;
  }
}

TEST(LogMaskTest, NoLineHoldsACharacterThatBreaksIt) {
  const std::string breaks = "a\x7f" "b\xC2\x85" "c\xE2\x80\xA8" "d\xE2\x80\xA9" "e";
  // JSON lines write them as JSON escapes, still valid JSON for the same text.
  const nlohmann::json value = {{"m", breaks}};
  const std::string line = json(value.dump());
  EXPECT_EQ(line, R"({"m":"a\u007fb\u0085c\u2028d\u2029e"})");
  EXPECT_EQ(nlohmann::json::parse(line), value);
  EXPECT_EQ(logmask::request(value, 20), line);
  // And a bridge line is UTF-8 whatever its escapes decode to.
  for (const std::string& text : {"%FF%3Ftoken%3D" + kSecret, "f(%FF%3Ftoken%3D" + kSecret + ",1)", "f(" + breaks + ")"}) {
    const std::string bridge = JavascriptHelper::textForLog(text);
    EXPECT_TRUE(base::text::isValidUtf8(bridge)) << bridge;
    EXPECT_EQ(bridge.find_first_of("\x7f\n"), std::string::npos) << bridge;
    EXPECT_EQ(bridge.find("\xE2\x80\xA8"), std::string::npos) << bridge;
    EXPECT_EQ(bridge.find(kSecretBytes), std::string::npos) << bridge;
  }
}

TEST(LogMaskTest, ALineReadsABoundedAmountWhateverItsShape) {
  // 1 MiB answers of 4 KB texts: escaped five times over, starting as JSON that never closes,
  // and one long camel-case name before a mark.
  std::string escaped = "token=" + std::string(4000, 'x');
  for (int i = 0; i < 5; ++i) escaped = net::percentEncode(escaped, "");
  const std::string texts[] = {escaped.substr(0, 4096), "{" + std::string(4095, 'a'),
                               [] {
                                 std::string camel;
                                 while (camel.size() < 4090) camel += "aB";
                                 return camel + "=1";
                               }()};
  for (const auto& text : texts) {
    nlohmann::json answer = nlohmann::json::array();
    while (answer.size() * text.size() < (1u << 20)) answer.push_back(text);
    const std::string body = answer.dump();
    logmask::Cost cost;
    const std::string line = json(body, &cost);
    EXPECT_LE(cost.readBytes, 64u * 1024) << text.substr(0, 20);
    EXPECT_LE(line.size(), 4096 + bytes(body.size()).size() + 4) << text.substr(0, 20);
  }
  // A run of names within one escaped value is decoded once, not once for each name in it.
  std::string names = "https://h/?q=";
  while (names.size() < 3000) names += "a=";
  names += "%41";
  EXPECT_EQ(logmask::text(names), names);
  // A bridge text reads its pieces from its first 64 KiB at most: a long run of quoted pieces
  // that each log their length ends with the text's size.
  std::string pieces = "f(";
  while (pieces.size() < (1u << 20)) pieces += "'token&equals;" + std::string(500, 'x') + "',";
  pieces += ")";
  const std::string bridge = JavascriptHelper::textForLog(pieces);
  EXPECT_TRUE(bridge.ends_with("'(513 bytes)'... " + bytes(pieces.size()))) << bridge.substr(0, 200);
  EXPECT_LT(bridge.size(), 4096u);
  // A header block meets the same bound.
  net::HeaderList headers;
  std::size_t size = 0;
  while (size < (1u << 20)) {
    headers.emplace_back("X-Value", escaped.substr(0, 4096));
    size += 4096 + 11;
  }
  logmask::Cost cost;
  const std::string line = logmask::headers(headers, &cost);
  // A header block reads 16 KiB at most, and counts all it reads.
  EXPECT_LE(cost.readBytes, 16u * 1024);
  EXPECT_GT(cost.readBytes, 8u * 1024);
  EXPECT_TRUE(line.ends_with(" bytes)")) << line.substr(0, 100);
  // And so does one whose names are its bulk: each name is read whole to tell its secrecy.
  const net::HeaderList longNames = {{std::string(1 << 20, 'X'), "1"}, {"X-Next", "2"}};
  cost = {};
  EXPECT_EQ(logmask::headers(longNames, &cost), "{... " + bytes((1u << 20) + 1 + 4 + 6 + 1 + 4));
  EXPECT_LE(cost.readBytes, 16u * 1024);
}

TEST(LogMaskTest, WhatALineReadsIsCountedWhereItIsRead) {
  // A 16 MiB member name is read to tell whether it is secret: past what the line may read,
  // the line ends there with its size.
  const std::string longName = R"({")" + std::string(16 << 20, 'n') + R"(":"abcdefgh12","token":"abcdefgh12"})";
  logmask::Cost cost;
  const std::string line = json(longName, &cost);
  EXPECT_TRUE(line.ends_with("... " + bytes(longName.size()))) << line.substr(0, 100);
  EXPECT_EQ(line.find("abcdefgh12"), std::string::npos);
  EXPECT_LE(cost.readBytes, 64u * 1024);
  // So is one that reads as JSON, which the line writes as its length, filling nothing.
  const std::string jsonName = R"({"{)" + std::string(16 << 20, 'n') + R"(":"abcdefgh12","token":"abcdefgh12"})";
  cost = {};
  const std::string jsonNameLine = json(jsonName, &cost);
  EXPECT_TRUE(jsonNameLine.ends_with("... " + bytes(jsonName.size()))) << jsonNameLine.substr(0, 100);
  EXPECT_LE(cost.readBytes, 64u * 1024);
  // Every text a line reads counts, once for each reading: a text of 1,000 bytes with no
  // escape is read by the writer and once by the check.
  const std::string plain = "token=abcdefgh12 " + std::string(983, 'w');
  cost = {};
  EXPECT_EQ(logmask::text(plain, &cost), "token=ab***");
  EXPECT_EQ(cost.readBytes, 1000u + 11u);
  // A JSON text counts its parse, its names and its texts.
  cost = {};
  EXPECT_EQ(logmask::text(R"({"token":"abcdefgh12","msg":"a=1"})", &cost), R"({"msg":"a=1","token":"ab***"})");
  // The parse (34); each name as a text, written and checked (5 + 5, 3 + 3), and read whole
  // for its secrecy (5, 3); the text value, written and checked (3 + 3).
  EXPECT_EQ(cost.readBytes, 34u + 16u + 8u + 6u);
}

TEST(LogMaskTest, HeaderNamesNestedDecodingsAndEmbeddedParsesAreCounted) {
  logmask::Cost cost;
  // Each name read for its secrecy (6, 5); a value read and checked (1 + 1); a secret one
  // masked whole, unread.
  EXPECT_EQ(logmask::headers({{"X-Note", "a"}, {"Token", "abcdefghij"}}, &cost), "{X-Note: a, Token: ab***}");
  EXPECT_EQ(cost.readBytes, 6u + 1u + 1u + 5u);
  // A URL read by the writer and the check (42 + 42), and the check's decoding (30); the value
  // holding an escaped URL read to decode it (26), and that URL masked and checked (14 + 14).
  cost = {};
  const std::string url = "https://h/?next=https%3A%2F%2Fx%2F%3Fa%3D1";
  EXPECT_EQ(logmask::url(url, &cost), url);
  EXPECT_EQ(cost.readBytes, 42u + 42u + 30u + 26u + 14u + 14u);
  // A text value holding JSON: its name as a text (3 + 3) and read for its secrecy (3); the
  // JSON parsed (7), and its own name likewise (1 + 1 + 1).
  cost = {};
  const std::string body = R"({"msg":"{\"a\":1}"})";
  EXPECT_EQ(json(body, &cost), body);
  EXPECT_EQ(cost.readBytes, 9u + 7u + 3u);
  EXPECT_EQ(cost.textBytes, 7u);
}

TEST(LogMaskTest, AWriterThatMeetsAFaultLogsTheLengthAndCountsIt) {
  testsupport::expectMaskFaults(2);
  logmask::Cost cost;
  const std::size_t before = logmask::faults();
  const auto fault = []() -> std::string { throw std::out_of_range("basic_string_view::substr"); };
  EXPECT_EQ(logmask::guarded(4123, &cost, fault), bytes(4123));
  EXPECT_EQ(cost.faults, 1u);
  EXPECT_EQ(logmask::faults(), before + 1);
  // A line without a size to give (an answer already parsed) says only that it shows nothing.
  EXPECT_EQ(logmask::guardedOr([] { return std::string(logmask::kNotShown); }, &cost, fault), "(not shown)");
  EXPECT_EQ(cost.faults, 2u);
}

#if PELORIN_COUNTS_ALLOCATIONS
TEST(LogMaskTest, WritersWhoseWorkCannotAllocateLogWhatTheyMayAndCountIt) {
  // Nothing can be allocated, so each writer's own work throws: its line is what it logs in
  // place of the text (each short enough to need no allocation), and the fault is counted.
  const std::string text = "token=" + kSecret + "&x=" + std::string(4123, 'x');
  const nlohmann::json value = {{"token", kSecret}, {"x", std::string(4123, 'x')}};
  const std::string body = value.dump();
  std::size_t values = 0;
  const auto received = base::parseAnswer(body, &values);
  ASSERT_TRUE(received);
  const struct {
    const char* writer;
    std::function<std::string(logmask::Cost*)> write;
    std::string logged;
  } writers[] = {
      {"parsed", [&](logmask::Cost* c) { return logmask::parsed(value, c); }, "(not shown)"},
      {"answer", [&](logmask::Cost* c) { return logmask::answer(&*received, body.size(), values, c); },
       bytes(body.size())},
      {"text", [&](logmask::Cost* c) { return logmask::text(text, c); }, bytes(text.size())},
      {"form", [&](logmask::Cost* c) { return logmask::form(text, c); }, bytes(text.size())},
  };
  testsupport::expectMaskFaults(std::size(writers));
  for (const auto& w : writers) {
    SCOPED_TRACE(w.writer);
    logmask::Cost cost;
    std::string line;
    testsupport::withFailingAllocations([&] { line = w.write(&cost); });
    EXPECT_EQ(line, w.logged);
    EXPECT_EQ(cost.faults, 1u);
  }
}
#endif

}  // namespace
