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
  };
  for (const auto& c : cases) EXPECT_EQ(logmask::json(c.text), c.logged) << c.text.substr(0, 60);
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
  };
  for (const auto& c : cases) EXPECT_EQ(logmask::url(c.text), c.logged) << c.text;
}

}  // namespace
