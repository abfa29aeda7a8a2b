#pragma once
// What the profile tests share on top of the account fixture: the real shell (root tab
// controller in the outer navigation controller), the balance and new-reply requests wired
// to their real handlers, the user record as the server answers it, and row reading.

#include <functional>
#include <memory>
#include <string>

#include "account/AccountServices.h"
#include "content/ContentServices.h"
#include "core/app/AppServices.h"
#include "core/app/JMRootViewController.h"
#include "core/app/PlaceholderScreens.h"
#include "payments/gold/GoldDollarHandler.h"
#include "platform/media/ImageCache.h"
#include "platform/media/ImageLoader.h"
#include "platform/net/HttpSession.h"
#include "platform/ui/TableViewCell.h"
#include "tests/account/AccountFixture.h"

namespace accounttest {

class ProfileTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    AppServices::reset();
    registerContentServices();
    registerPlaceholderScreens();
    AccountServices::reset();
    AccountServices::shared().getGoldDollarNumWithHandler = [](request::IntCallback handler) {
      GoldDollarHandler::shared().getGoldDollarNumWithHandler(std::move(handler));
    };
    media::ImageLoader::shared().reset();
    media::ImageCache::shared().clearMemory();
    server_.answer("GET", "/v1/common/version/getNew", FakeAnswer(200, {}, R"({"versionNum":0})"));
    server_.answer("GET", "/v1/user/isNewReply", FakeAnswer(200, {}, R"({"isUnread":0})"));
  }
  void TearDown() override {
    media::ImageLoader::shared().reset();
    for (const auto& name : shellScreenNames()) ui::ControllerRegistry::unregisterClass(name);
    AccountServices::reset();
    AppServices::reset();
    AccountTest::TearDown();
  }

  // The user record as "user/info" answers it.
  static std::string userJson(const std::string& nickname, const std::string& avatar = "",
                              const std::string& mobile = "", const std::string& qq = "",
                              const std::string& weixin = "", const std::string& sina = "") {
    return nlohmann::json{{"userId", 57},         {"nickname", nickname}, {"avatar", avatar}, {"mobile", mobile},
                          {"qqOpenId", qq},       {"weixinOpenId", weixin}, {"sinaOpenId", sina}}
        .dump();
  }
  void answerUser(const std::string& json) {
    server_.answer("GET", "/v1/user/info", FakeAnswer(200, {}, json));
  }

  // The app's shell in a key window; the root tab controller loads its tabs at once.
  std::shared_ptr<JMRootViewController> showShell() {
    window_ = std::make_shared<ui::Window>(ui::Screen::mainBounds());
    rootTabs_ = JMRootViewController::init();
    nav_ = ui::NavigationController::withRoot(rootTabs_);
    nav_->setNavigationBarHidden(true);
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    settle();
    return rootTabs_;
  }
  std::shared_ptr<ui::NavigationController> tabNav(long index) const {
    return std::dynamic_pointer_cast<ui::NavigationController>(rootTabs_->viewControllers()[index]);
  }
  // Selecting a tab is what makes its page appear.
  void selectTab(long index) {
    rootTabs_->setSelectedIndex(index);
    settle();
  }

  void waitUntil(const std::function<bool()>& done) {
    ASSERT_TRUE(queue().runUntil(done, 5));
    settle();
  }
  // Lets every request on the way be answered and its answer handled (which may start
  // another), then settles.
  void letAnswersIn() {
    const auto& session = net::HttpSession::shared();
    const auto& images = media::ImageLoader::shared();
    do {
      ASSERT_TRUE(runInSlicesUntil([&] { return session.inFlight() == 0 && images.loadsUnderWay() == 0; }, 10))
          << "requests still on the way";
    } while (queue().runUntilIdle() > 0);
    settle();
  }
  std::size_t sentTo(const std::string& path) const {
    std::size_t n = 0;
    for (const auto& r : server_.requests()) n += r.path == path;
    return n;
  }

  static std::shared_ptr<ui::TableViewCell> cell(ui::TableView& table, long row) {
    return table.cellForRowAtIndexPath(ui::IndexPath{0, row});
  }
  static std::vector<std::string> texts(ui::TableView& table, long row) {
    auto c = cell(table, row);
    return c ? testsupport::UiDriver(c->contentView()).labelTexts() : std::vector<std::string>{};
  }

  std::shared_ptr<JMRootViewController> rootTabs_;
};

}  // namespace accounttest
