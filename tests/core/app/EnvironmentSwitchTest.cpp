#include "core/app/VKTChangeEnvironmentViewController.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "core/app/ServerUrls.h"
#include "platform/base/AppHome.h"
#include "platform/base/AppInfo.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using testsupport::FakeAnswer;

constexpr const char* kBranches =
    R"({"prod":["p1"],"test":["feature-7","bad name","a.b",3],"beta":["qa2"]})";

class EnvironmentSwitchTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
    base::AppInfo::setExitHandler([this](int code) { exits_.push_back({queue().now(), code}); });
  }

  void open(FakeAnswer answer = FakeAnswer(200, {}, kBranches)) {
    server_.answer("GET", "/v1/common/branch", std::move(answer));
    screen_ = std::make_shared<VKTChangeEnvironmentViewController>();
    window_ = std::make_shared<ui::Window>();
    auto nav = ui::NavigationController::withRoot(screen_);
    nav->setNavigationBarHidden(true);
    window_->setRootViewController(nav);
    window_->makeKeyAndVisible();
    // The list arrives, or the failure's toasts do.
    ASSERT_TRUE(queue().runUntil([&] { return !screen_->dataArray.empty() || window_->subviews().size() > 1; }, 5));
    queue().runUntilIdle();
    window_->layoutIfNeeded();
  }
  std::shared_ptr<ui::TableView> table() const { return screen_->tableView.lock(); }
  std::vector<std::string> rowTexts(long section) const {
    std::vector<std::string> texts;
    for (long r = 0; r < table()->numberOfRowsInSection(section); ++r) {
      table()->scrollToRowAtIndexPath({section, r}, ui::TableViewScrollPosition::None, false);
      auto cell = table()->cellForRowAtIndexPath({section, r});
      texts.push_back(std::static_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(1853))->text());
    }
    return texts;
  }
  bool tapHeader(long section) const { return ui_.tapTag(1000 + section); }
  // Texts of the toasts put on the window, faded or not.
  std::vector<std::string> toasts() const {
    return testsupport::UiDriver::toastTexts(*window_, screen_->navigationController()->view().get());
  }

  struct Exit {
    double at;
    int code;
  };
  testsupport::FakeHttpServer server_;
  testsupport::UiDriver ui_;
  std::shared_ptr<VKTChangeEnvironmentViewController> screen_;
  std::shared_ptr<ui::Window> window_;
  std::vector<Exit> exits_;
};

TEST_F(EnvironmentSwitchTest, ListsTheSectionsCollapsedAndTogglesThem) {
  open();
  ASSERT_EQ(table()->numberOfSections(), 3);
  for (long s = 0; s < 3; ++s) EXPECT_EQ(table()->numberOfRowsInSection(s), 0);
  ASSERT_TRUE(ui_.findButton("线上环境"));
  ASSERT_TRUE(ui_.findButton("开发环境"));
  ASSERT_TRUE(ui_.findButton("测试环境"));

  ASSERT_TRUE(tapHeader(1));
  // Names that cannot be host labels are left out, and logged.
  EXPECT_EQ(rowTexts(1), (std::vector<std::string>{"开发", "feature-7"}));
  int skipped = 0;
  for (const auto& line : logLines()) skipped += line.rfind("environment name skipped: ", 0) == 0;
  EXPECT_EQ(skipped, 3);
  ASSERT_TRUE(tapHeader(1));
  EXPECT_EQ(table()->numberOfRowsInSection(1), 0);
}

TEST_F(EnvironmentSwitchTest, ASkippedNameIsLoggedMasked) {
  const std::string longName = std::string(5000, 'n') + "!";  // no host label
  const nlohmann::json answer = {
      {"prod", {"p1"}},
      {"test",
       {"https://dev:SECRETvalue1@h.example/x?token=SECRETvalue1", {{"name", "x"}, {"token", "SECRETvalue1"}},
        "passwd=SECRETvalue1", longName}},
      {"beta", {"qa2"}}};
  open(FakeAnswer(200, {}, answer.dump()));
  std::vector<std::string> skipped;
  for (const auto& line : logLines()) {
    EXPECT_EQ(line.find("SECRETvalue1"), std::string::npos) << line;
    if (line.rfind("environment name skipped: ", 0) == 0) skipped.push_back(line.substr(26));
  }
  EXPECT_EQ(skipped, (std::vector<std::string>{
                         R"("https://dev:SE***@h.example/x?token=SE***")",
                         R"({"name":"x","token":"SE***"})",
                         R"("passwd=SE***")",
                         "\"" + std::string(4095, 'n') + "... (more than 4096 bytes)",
                     }));
}

TEST_F(EnvironmentSwitchTest, AFailedListLeavesNoSectionsAndToastsOnce) {
  open(FakeAnswer(500, {{"Message", "维护中"}}, ""));
  EXPECT_EQ(table()->numberOfSections(), 0);
  // The screen's toast and the client's say the same: one box.
  EXPECT_EQ(toasts(), (std::vector<std::string>{"维护中"}));
}

TEST_F(EnvironmentSwitchTest, ConfirmedChoiceWipesWritesAndExitsHalfASecondLater) {
  struct Case {
    long section, row;
    ServerUrls expected;
  };
  const Case cases[] = {
      {0, 1, ServerUrls::production()},
      {1, 0, ServerUrls::development()},
      {1, 1, ServerUrls::development("feature-7")},
      {2, 1, ServerUrls::testing("qa2")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.section << "/" << c.row);
    exits_.clear();
    settings().setString(keys::kToken, "tok");
    settings().setString(keys::kUserId, "12");
    std::filesystem::create_directories(base::AppHome::documents());
    const auto db = base::AppHome::documents() / "message.db";
    std::ofstream(db) << "x";
    open();

    ASSERT_TRUE(tapHeader(c.section));
    ASSERT_TRUE(ui_.selectRow(table(), c.section, c.row));
    auto alert = ui_.shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "是否切换环境");
    EXPECT_EQ(alert->message, "切换环境，程序将在0.5秒后退出，如需操作请重新打开程序!");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"是", "否"}));
    EXPECT_FALSE(table()->indexPathForSelectedRow());

    const double chosenAt = queue().now();
    ASSERT_TRUE(ui_.tapAlertButton("是"));
    EXPECT_FALSE(settings().contains(keys::kToken));
    EXPECT_FALSE(settings().contains(keys::kUserId));
    EXPECT_FALSE(std::filesystem::exists(db));
    ServerUrls written{*settings().string(keys::kWebUrl), *settings().string(keys::kJinyuanWebUrl),
                       *settings().string(keys::kBaseUrl), *settings().string(keys::kPushUrl)};
    EXPECT_EQ(written, c.expected);
    // What a new process reads from the file.
    base::SettingsStore reopened(settings().file());
    EXPECT_EQ(reopened.string(keys::kBaseUrl), c.expected.baseUrl);
    EXPECT_FALSE(reopened.contains(keys::kToken));

    queue().advance(0.49);
    EXPECT_TRUE(exits_.empty());
    queue().advance(0.01);
    ASSERT_EQ(exits_.size(), 1u);
    EXPECT_DOUBLE_EQ(exits_[0].at - chosenAt, 0.5);
    EXPECT_EQ(exits_[0].code, 0);
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
  }
}

TEST_F(EnvironmentSwitchTest, NoChangesNothing) {
  settings().setString(keys::kToken, "tok");
  open();
  ASSERT_TRUE(tapHeader(2));
  ASSERT_TRUE(ui_.selectRow(table(), 2, 0));
  ASSERT_TRUE(ui_.tapAlertButton("否"));
  queue().advance(1.0);
  EXPECT_TRUE(exits_.empty());
  EXPECT_EQ(settings().string(keys::kToken), "tok");
  EXPECT_EQ(settings().string(keys::kBaseUrl), server_.url("/v1/"));
  EXPECT_FALSE(ui_.shownAlert());
}

TEST(ServerUrlsTest, FormsOfTheEnvironments) {
  EXPECT_EQ(ServerUrls::production(),
            (ServerUrls{"https://m.pelorin.com/h5/", "https://shop.pelorin.com", "https://api.pelorin.com/v1/",
                        "https://push.pelorin.com/"}));
  EXPECT_EQ(ServerUrls::testing("qa2"),
            (ServerUrls{"http://qa2.test-m.pelorin.com/h5/", "http://qa2.test-shop.pelorin.com",
                        "http://qa2.test-api.pelorin.com/v1/", "http://test-push.pelorin.com/"}));
  for (const char* bad : {"", "a b", "a.b", "a/b", "ä", "x:1"}) EXPECT_FALSE(ServerUrls::isUsableVariant(bad)) << bad;
  EXPECT_TRUE(ServerUrls::isUsableVariant("Feature-7"));
}

}  // namespace
