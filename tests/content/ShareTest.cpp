/*
 * Exercises CommonHelper::shareWithImage, with the installed sharing apps faked through the WeChat
 * API and the application's URL schemes. Each call either shows a toast or puts up a share sheet;
 * sheet() returns the last sheet shown, and its report() plays the share SDK's state callbacks. A
 * begin report posts one count to the server, to dynamic/share or shop/share by the share's type.
 * The end states only choose the toast, which is read from the test window.
 */
#include <gtest/gtest.h>

#include "content/ContentServices.h"
#include "core/app/AppKeys.h"
#include "core/app/AppServices.h"
#include "core/common/CommonHelper.h"
#include "platform/sdk/SocialKit.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using testsupport::FakeAnswer;
using State = sdk::SocialState;

class ShareTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    AppServices::reset();
    registerContentServices();
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
    // Both count endpoints answer 200 with an empty object.
    server_.answer("POST", "/v1/dynamic/share", FakeAnswer(200, {}, "{}"));
    server_.answer("POST", "/v1/shop/share", FakeAnswer(200, {}, "{}"));
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    AppServices::reset();
    AppTest::TearDown();
  }
  // Which sharing apps are on the phone.
  static void installed(bool weChat, bool qq, bool weibo) {
    sdk::WeChatApi::setInstalled(weChat);
    ui::Application::shared().setCanOpenScheme("mqq", qq);
    ui::Application::shared().setCanOpenScheme("sinaweibo", weibo);
  }
  std::shared_ptr<sdk::ShareSheet> sheet() const {
    auto sheets = sdk::SocialKit::shownSheets();
    // Null when no sheet has been shown.
    return sheets.empty() ? nullptr : sheets.back();
  }
  std::vector<std::string> toasts() const { return testsupport::UiDriver::toastTexts(*window_); }

  testsupport::FakeHttpServer server_;
  std::shared_ptr<ui::Window> window_;
};

TEST_F(ShareTest, WithoutASharingAppOnlyAToast) {
  installed(false, false, false);
  // With no app able to share, no sheet is shown and a single toast is the only outcome.
  CommonHelper::shareWithImage("", "店", "好店", "https://m.pelorin.com/h5/shop?id=7", 7, 0);
  EXPECT_FALSE(sheet());
  EXPECT_EQ(toasts(), std::vector<std::string>{"暂无可分享的应用"});
}

TEST_F(ShareTest, TheSheetOffersPlatformsByWhatIsInstalled) {
  struct Case {
    bool weChat, qq, weibo;
    std::vector<int> items;
  };
  // The four items are offered whatever is installed; 1 is added only when the weibo scheme can be
  // opened, and 1 is the only direct-share platform in every case.
  for (const Case& c : {Case{true, false, false, {22, 23, 24, 6}}, Case{false, true, false, {22, 23, 24, 6}},
                        Case{false, false, true, {22, 23, 24, 6, 1}}, Case{true, true, true, {22, 23, 24, 6, 1}}}) {
    SCOPED_TRACE(testing::Message() << c.weChat << c.qq << c.weibo);
    installed(c.weChat, c.qq, c.weibo);
    CommonHelper::shareWithImage("", "t", "d", "u", 1, 1);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->items, c.items);
    EXPECT_EQ(sheet()->directSharePlatforms, std::vector<int>{1});
  }
}

TEST_F(ShareTest, ContentAndPicture) {
  installed(true, false, false);
  CommonHelper::shareWithImage("", "标题", "正文", "https://m.pelorin.com/h5/a?id=3&x=1", 3, 1);
  auto params = sheet()->params;
  EXPECT_EQ(params.title, "标题");
  EXPECT_EQ(params.text, "正文");
  EXPECT_EQ(params.url, "https://m.pelorin.com/h5/a?id=3&x=1");
  // With an empty image URL the sheet carries the bundled "ico_share" picture and no URL, while
  // the title, text and link pass through unchanged.
  EXPECT_EQ(params.type, sdk::ShareContentType::automatic);
  EXPECT_TRUE(params.throughPlatformApps);
  EXPECT_EQ(params.images, (std::vector<sdk::ShareImage>{{"ico_share", ""}}));

  // A given image URL is kept, with a 400 x 400 imageView2 suffix appended.
  CommonHelper::shareWithImage("https://img.pelorin.com/a.png", "标题", "正文", "u", 3, 1);
  EXPECT_EQ(sheet()->params.images,
            (std::vector<sdk::ShareImage>{{"", "https://img.pelorin.com/a.png?imageView2/1/w/400/h/400/interlace/1/q/85"}}));
}

TEST_F(ShareTest, EveryStartedShareIsCountedUnderItsKind) {
  installed(true, true, true);
  struct Case {
    int platform;
    int type;
    const char* path;
    const char* body;
  };
  // A non-zero type posts the id, with the type as shareType, to dynamic/share; type 0 posts only
  // shopId to shop/share. The platform sets kind: 22 gives 2, 23 gives 1, 24 gives 4, 6 gives 5, 1
  // gives 3, and an unlisted one such as 999 gives 0.
  const Case cases[] = {
      {22, 1, "/v1/dynamic/share", "id=7&shareType=1&kind=2"},
      {23, 2, "/v1/dynamic/share", "id=7&shareType=2&kind=1"},
      {24, 3, "/v1/dynamic/share", "id=7&shareType=3&kind=4"},
      {6, 1, "/v1/dynamic/share", "id=7&shareType=1&kind=5"},
      {1, 1, "/v1/dynamic/share", "id=7&shareType=1&kind=3"},
      {999, 1, "/v1/dynamic/share", "id=7&shareType=1&kind=0"},
      {22, 0, "/v1/shop/share", "shopId=7&kind=2"},
      {1, 0, "/v1/shop/share", "shopId=7&kind=3"},
  };
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.platform << "/" << c.type);
    CommonHelper::shareWithImage("", "t", "d", "u", 7, c.type);
    sheet()->report(State::begin, c.platform);
    // Each begin adds exactly one request, so the running count must be reached before the newest
    // request is read.
    ASSERT_TRUE(server_.waitForRequests(++sent));
    const auto request = server_.requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.body, c.body);
  }
}

TEST_F(ShareTest, OutcomesAfterTheStart) {
  installed(true, false, false);
  struct Case {
    State end;
    std::vector<std::string> toasts;
  };
  // Success and failure each show one toast; a cancel shows none.
  for (const Case& c : {Case{State::success, {"分享成功"}}, Case{State::fail, {"分享失败啦,请重新尝试"}},
                        Case{State::cancel, {}}}) {
    SCOPED_TRACE(static_cast<int>(c.end));
    // The list is copied first because removing a view changes the window's subviews during the
    // loop; this clears toasts left by earlier cases.
    for (const auto& box : std::vector(window_->subviews())) box->removeFromSuperview();
    const auto before = server_.requests().size();
    CommonHelper::shareWithImage("", "t", "d", "u", 9, 2);
    sheet()->report(State::begin, 23);
    sheet()->report(c.end, 23);
    EXPECT_EQ(toasts(), c.toasts);
    // Counted once at the start, whatever the end; nothing more is sent.
    ASSERT_TRUE(server_.waitForRequests(before + 1));
    // Running 0.1 s more gives any second request time to appear.
    queue().runUntil([] { return false; }, 0.1);
    EXPECT_EQ(server_.requests().size(), before + 1);
  }
}

}  // namespace
