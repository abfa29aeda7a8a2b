#include "core/app/VKTRootViewControllerHandler.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/app/VKTAppModel.h"

#include "platform/base/AppInfo.h"
#include "platform/ui/CustomAlertView.h"
#include "tests/core/app/ShellFixture.h"
#include "tests/support/UiDriver.h"

namespace {

using testsupport::FakeAnswer;

class VersionCheckTest : public testsupport::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    base::AppInfo::setExitHandler([this](int code) { exits_.push_back(code); });
  }
  // Starts the app with `installed` against a server that answers `answer`.
  void start(const std::string& installed, FakeAnswer answer) {
    base::AppInfo::setAppVersion(installed);
    server_.answer("GET", "/v1/common/version/getNew", std::move(answer));
    launch();
  }
  static FakeAnswer newest(const std::string& versionNum, int isForce, const std::string& info = "修复若干问题") {
    return FakeAnswer(200, {},
                      R"({"os":1,"versionNum":)" + versionNum + R"(,"versionInfo":")" + info + R"(","isForce":)" +
                          std::to_string(isForce) + "}");
  }

  testsupport::UiDriver ui_;
  std::vector<int> exits_;
};

TEST(VersionNumberTest, DotsRemovedThenLeadingDigits) {
  for (const auto& [text, number] : std::vector<std::pair<std::string, int>>{
           {"1.2.3", 123}, {"1.10.0", 1100}, {"1.9.9", 199}, {"2.0", 20}, {"2.0b1", 20}, {"", 0}}) {
    EXPECT_EQ(versionNumberFromText(text), number) << text;
  }
}

TEST_F(VersionCheckTest, AsksWithTheInstalledNumber) {
  start("1.2.3", newest("123", 0));
  const auto request = server_.requests().front();
  EXPECT_EQ(request.path, "/v1/common/version/getNew");
  EXPECT_EQ(request.query, "appId=1&versionNum=123&os=1");
  EXPECT_NE(std::find(logLines().begin(), logLines().end(), "app_version:123"), logLines().end());
}

TEST_F(VersionCheckTest, DialogOnlyForAHigherNumber) {
  struct Case {
    const char* installed;
    const char* server;
    bool dialog;
  };
  for (const Case& c : {Case{"1.2.3", "124", true}, Case{"1.2.3", "123", false}, Case{"1.2.3", "99", false},
                        Case{"1.10.0", "199", false}, Case{"1.9.9", "1100", true}, Case{"1.2.3", R"("124")", false}}) {
    SCOPED_TRACE(testing::Message() << c.installed << " vs " << c.server);
    start(c.installed, newest(c.server, 0));
    auto alert = ui_.shownAlert();
    ASSERT_EQ(alert.has_value(), c.dialog);
    if (!c.dialog) continue;
    EXPECT_EQ(alert->title, "版本更新");
    EXPECT_EQ(alert->message, "修复若干问题");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
    auto custom = std::dynamic_pointer_cast<ui::CustomAlertView>(alert->view->superview());
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->messageLabel()->textAlignment(), ui::TextAlignment::Left);
    ASSERT_TRUE(ui_.tapAlertButton("取消"));
  }
}

TEST_F(VersionCheckTest, ButtonsOfForcedAndOptionalUpdates) {
  struct Case {
    int isForce;
    const char* button;
    bool opensStore;
    bool exits;
  };
  for (const Case& c : {Case{1, "取消", false, true}, Case{1, "确定", true, true}, Case{0, "取消", false, false},
                        Case{0, "确定", true, false}}) {
    SCOPED_TRACE(testing::Message() << c.isForce << " " << c.button);
    exits_.clear();
    const auto openedBefore = ui::Application::shared().openedURLs().size();
    start("1.2.3", newest("124", c.isForce));
    ASSERT_TRUE(ui_.tapAlertButton(c.button));
    EXPECT_FALSE(ui_.shownAlert());
    const auto& opened = ui::Application::shared().openedURLs();
    EXPECT_EQ(opened.size() - openedBefore, c.opensStore ? 1u : 0u);
    if (c.opensStore) {
      EXPECT_EQ(opened.back(), JMRootViewController::kAppStoreUrl);
    }
    EXPECT_EQ(exits_, c.exits ? std::vector<int>{0} : std::vector<int>{});
  }
}

// Release notes far past what a view shows: the dialog keeps their first 64 KiB, cut at a
// character's start, lays out only that, and the printed view tree shows their start and size.
TEST_F(VersionCheckTest, LongReleaseNotesAreCutBeforeTheDialogLaysThemOut) {
  // "v2", then 修 and a line end 100,000 times (400 KB): the 65,536th byte is the middle of a 修.
  std::string notes = "v2";
  for (int i = 0; i < 100000; ++i) notes += "修\\n";  // escaped in the JSON
  start("1.2.3", newest("124", 0, notes));
  std::string shown = "v2", dumped = "v2";
  for (int i = 0; i < 16383; ++i) shown += "修\n";
  for (int i = 0; i < 1023; ++i) dumped += "修\\n";  // the first 4,094 bytes, line ends escaped
  auto alert = ui_.shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message, shown);
  auto custom = std::dynamic_pointer_cast<ui::CustomAlertView>(alert->view->superview());
  ASSERT_TRUE(custom);
  EXPECT_EQ(custom->messageLabel()->text(), shown);
  EXPECT_DOUBLE_EQ(custom->messageLabel()->frame().height(), 16384 * 14 * 1.2);  // a line each, and one after

  const std::string dump = ui_.dump();
  EXPECT_LT(dump.size(), 16384u);
  for (const std::string field : {" message=", " text="}) {
    EXPECT_NE(dump.find(field + "\"" + dumped + "\"... (65534 bytes)"), std::string::npos) << field;
  }
}

TEST(VKTAppModelTest, KeepsTheReleaseNotesADialogShows) {
  std::string notes;
  for (int i = 0; i < 30000; ++i) notes += "修";
  EXPECT_EQ(VKTAppModel(nlohmann::json{{"versionInfo", notes}}).version_info, notes.substr(0, 65535));
  EXPECT_EQ(VKTAppModel(nlohmann::json{{"versionInfo", "修复若干问题"}}).version_info, "修复若干问题");
}

TEST_F(VersionCheckTest, AFailedCheckShowsTheClientsToastOnly) {
  start("1.2.3", FakeAnswer(500, {{"Message", "服务器错误"}}, ""));
  EXPECT_FALSE(ui_.shownAlert());
  EXPECT_EQ(testsupport::UiDriver::toastTexts(*delegate_->window, nullptr), std::vector<std::string>{"服务器错误"});
}

}  // namespace
