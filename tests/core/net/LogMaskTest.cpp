#include "core/net/LogMask.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  std::string text;
  std::string logged;
};

TEST(LogMaskTest, BodiesThatAreNotJsonLogTheirLengthOnly) {
  const std::string deep = std::string(600, '[') + R"({"password":"hunter22pass"})" + std::string(600, ']');
  const Case cases[] = {
      {R"({"mobile":"138","password":"hunter22pass","list":[{"Token":"tok-123456"}]})",
       R"({"mobile":"138","password":"hu***","list":[{"Token":"to***"}]})"},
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
       R"({"deviceToken":"0a***","sign":"9f***","secret_key":"k1***"})"},
      // Names as a server reading escapes would take them.
      {R"({"%74oken":"abcdefgh12","pass%77ord":"hunter22pass","100%":"x"})",
       R"({"%74oken":"ab***","pass%77ord":"hu***","100%":"***"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(logmask::json(c.text), c.logged) << c.text.substr(0, 60);
}

TEST(LogMaskTest, JsonWithinTextValuesIsMaskedToo) {
  const Case cases[] = {
      {R"({"data":"{\"token\":\"abcdefgh12\",\"n\":1}"})", R"({"data":"{\"token\":\"ab***\",\"n\":1}"})"},
      {R"({"list":[" [{\"password\":\"hunter22pass\"}]"]})", R"({"list":["[{\"password\":\"hu***\"}]"]})"},
      // Two levels down.
      {R"({"a":"{\"b\":\"{\\\"token\\\":\\\"abcdefgh12\\\"}\"}"})",
       R"({"a":"{\"b\":\"{\\\"token\\\":\\\"ab***\\\"}\"}"})"},
      // Text that starts as JSON but does not read as it logs its length only.
      {R"({"data":"{\"token\":\"abcdefgh12\""})", R"x({"data":"(21 bytes)"})x"},
      {R"({"msg":"[系统] ok","note":"plain {x}"})", R"x({"msg":"(11 bytes)","note":"plain {x}"})x"},
  };
  for (const auto& c : cases) EXPECT_EQ(logmask::json(c.text), c.logged) << c.text;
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
      {inner, R"({"token":"ab***","data":"()" + std::to_string(many.size()) + R"x( bytes)"})x"},
      {wide, R"({"a":")" + std::string(4089, 'x') + "... (" + std::to_string(wide.size()) + " bytes)"},
  };
  for (const auto& c : cases) EXPECT_EQ(logmask::json(c.text), c.logged) << c.text.substr(0, 60);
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
