/*
 * Checks how AppConfig::load builds the SDK registration values. They come from a registration
 * file in a resources folder, shipped or named by PELORIN_RESOURCES, with per-key environment
 * overrides. The checks also cover how missing or badly typed entries are logged without their
 * values. ScopedEnv gives each test its own environment and restores it afterwards, so the tests
 * stay independent of one another.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "core/app/AppConfig.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // Stores the name pointer, not a copy, so the name must outlive the object; string literals are
  // passed here.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  // Puts back the value seen at construction, or removes the variable if it had none.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class AppConfigTest : public testsupport::AppTest {};

TEST_F(AppConfigTest, ShippedFileHoldsValuesOfTheRegisteredForms) {
  // An empty PELORIN_RESOURCES makes load fall back to the shipped file.
  ScopedEnv resources("PELORIN_RESOURCES", "");  // empty counts as unset
  auto c = AppConfig::load();
  // regex_match must match the whole value, so each pattern fixes both the length and the
  // characters.
  auto matches = [](const std::string& value, const char* pattern) {
    return std::regex_match(value, std::regex(pattern));
  };
  EXPECT_TRUE(matches(c.weChatPayAppId, "wx[0-9a-f]{16}")) << c.weChatPayAppId;
  EXPECT_TRUE(matches(c.socialAppKey, "[0-9a-f]{13}"));
  EXPECT_TRUE(matches(c.qqAppId, "[0-9]{10}"));
  EXPECT_TRUE(matches(c.qqAppKey, "[A-Za-z0-9]{16}"));
  EXPECT_TRUE(matches(c.weiboAppKey, "[0-9]{10}"));
  EXPECT_TRUE(matches(c.weiboAppSecret, "[0-9a-f]{32}"));
  EXPECT_TRUE(matches(c.weiboRedirectUri, "http://[^/]+(/)?"));
  EXPECT_TRUE(matches(c.weChatAppId, "wx[0-9a-f]{16}"));
  EXPECT_NE(c.weChatAppId, c.weChatPayAppId);
  EXPECT_TRUE(matches(c.weChatAppSecret, "[0-9a-f]{32}"));
  // No log lines means the shipped file had every value.
  EXPECT_TRUE(logLines().empty());
}

TEST_F(AppConfigTest, EnvironmentOverridesTheFile) {
  ScopedEnv payId("PELORIN_WECHAT_PAY_APP_ID", "wx1111111111111111");
  ScopedEnv secret("PELORIN_WEIBO_APP_SECRET", "abcdefabcdefabcdefabcdefabcdefab");
  ScopedEnv weChatId("PELORIN_WECHAT_APP_ID", "wx2222222222222222");
  auto c = AppConfig::load();
  EXPECT_EQ(c.weChatPayAppId, "wx1111111111111111");
  EXPECT_EQ(c.weiboAppSecret, "abcdefabcdefabcdefabcdefabcdefab");
  EXPECT_EQ(c.weChatAppId, "wx2222222222222222");
  EXPECT_EQ(c.socialAppKey, "0000000000000");  // the rest still from the file
}

TEST_F(AppConfigTest, ResourcesFolderFromTheEnvironment) {
  auto dir = home() / "bundle";
  std::filesystem::create_directories(dir / "config");
  // qq.appId is a number, not a string, so it must come out empty. weChatApp entries are absent
  // altogether.
  std::ofstream(dir / "config" / "registration.json")
      << R"({"weChatPay": {"appId": "wxaaaaaaaaaaaaaaaa"}, "qq": {"appId": 5}})";
  ScopedEnv resources("PELORIN_RESOURCES", dir.string());
  ScopedEnv key("PELORIN_SOCIAL_APP_KEY", "bbbbbbbbbbbbb");

  // The file path is built as <resources>/config/registration.json.
  EXPECT_EQ(AppConfig::registrationFile(), dir / "config" / "registration.json");
  auto c = AppConfig::load();
  EXPECT_EQ(c.weChatPayAppId, "wxaaaaaaaaaaaaaaaa");
  EXPECT_EQ(c.socialAppKey, "bbbbbbbbbbbbb");
  EXPECT_EQ(c.qqAppId, "");  // not a text
  EXPECT_EQ(c.weChatAppSecret, "");
  // Missing values are named, never shown.
  auto lines = logLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "registration values: qq.appId missing (set PELORIN_QQ_APP_ID)"),
            lines.end());
  // The value read from the file must appear in no log line.
  for (const auto& line : lines) EXPECT_EQ(line.find("wxaaaa"), std::string::npos) << line;
}

TEST_F(AppConfigTest, UnreadableFileLeavesValuesEmpty) {
  // A folder that does not exist leaves every value empty and logs at least one line.
  ScopedEnv resources("PELORIN_RESOURCES", (home() / "nowhere").string());
  auto c = AppConfig::load();
  EXPECT_EQ(c.weChatPayAppId, "");
  EXPECT_EQ(c.weiboRedirectUri, "");
  EXPECT_FALSE(logLines().empty());
}

}  // namespace
