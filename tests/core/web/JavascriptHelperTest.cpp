#include "core/web/JavascriptHelper.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>

#include "core/app/AppServices.h"
#include "platform/base/NotificationCenter.h"
#include "platform/net/CookieStore.h"
#include "platform/sdk/SocialKit.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/web/WebView.h"
#include "tests/core/web/WebTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Strings = std::vector<std::string>;

struct StoreDetail : ui::ViewController, BridgeShopIdReceiver {
  int shopId = -1;
  void setShopId(int id) override { shopId = id; }
};

struct PhotoCall {
  ui::Rect frame;
  bool hideDelete;
  Strings urls;
  long index;
};

class JavascriptHelperTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    webtest::writeBaseUrls(settings());
    window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    // The page's screen, on top of its stack.
    shown = std::make_shared<ui::ViewController>();
    window->setRootViewController(ui::NavigationController::withRoot(shown));
    page = onPage(webtest::kPage);
    JavascriptHelper::setPhotoViewerOpener([this](ui::Rect frame, bool hide, Strings urls, long index) {
      photos.push_back({frame, hide, std::move(urls), index});
    });
  }
  void TearDown() override {
    JavascriptHelper::shared().reset();
    JavascriptHelper::setPhotoViewerOpener(nullptr);
    AppServices::reset();
    ui::ControllerRegistry::unregisterClass("VKTBindMembershipCardVC");
    unsetenv("PELORIN_RESOURCES");
    AppTest::TearDown();
  }
  std::shared_ptr<web::WebView> onPage(const std::string& url) {
    auto view = std::make_shared<web::WebView>();
    view->loadRequest({url});
    queue().runUntilIdle();
    return view;
  }
  void run(const std::string& cmd, const std::string& callback = "cb",
           std::shared_ptr<ui::ViewController> screen = nullptr) {
    JavascriptHelper::shared().JavascriptInterfaceWithWebView(page, cmd, callback, screen ? screen : shown);
  }
  // A command table of the test's own, in place of the bundle's.
  void useTable(const std::string& entries) {
    std::ofstream(home() / "JSAPI.plist") << "<plist version=\"1.0\"><dict>" << entries << "</dict></plist>";
    setenv("PELORIN_RESOURCES", home().c_str(), 1);
  }
  bool logged(const std::string& line) const {
    auto lines = logLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::ViewController> shown;
  std::shared_ptr<web::WebView> page;
  std::vector<PhotoCall> photos;
};

TEST_F(JavascriptHelperTest, SplitsBridgeUrlsAfterTheLastMarkerAtTheLastComma) {
  using Split = std::optional<std::pair<std::string, std::string>>;
  const std::vector<std::pair<std::string, Split>> cases = {
      {"https://h/h5/JSAPI.share(a,b),cb", Split({"share(a,b)", "cb"})},
      {"https://h/JSAPI.x(1),y/JSAPI.name(a),null", Split({"name(a)", "null"})},
      {"https://h/JSAPI.name(a),", Split({"name(a)", ""})},
      {"https://h/JSAPI.name(a)", std::nullopt},       // an ordinary page
      {"https://h/JSAPI.a,b/JSAPI.name", std::nullopt},  // only the text after the last marker counts
      {"https://h/page?x=1,2", std::nullopt},
      {"https://h/jsapi.name(a),cb", std::nullopt},      // the marker's case counts
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(JavascriptHelper::splitBridgeUrl(url), expected) << url;
}

TEST_F(JavascriptHelperTest, TestCommandsToastAndAnswerWithTheCallback) {
  struct Case {
    std::string cmd;
    std::string callback;
    std::string toast;
    Strings scripts;
  };
  const std::vector<Case> cases = {
      {"testNoParamNoReturn()", "cb", "native无参无返回值接口被调用", {}},
      {"testNoParamReturn()", "cb", "native无参有返回值接口被调用，返回值为:", {"javascript:cb('')"}},
      {"testParamNoReturn(a,'b')", "cb", "native有参无返回值接口被调用,参数为:a,'b'", {}},
      {"testParamReturn(x)", "done", "native有参有返回值接口被调用，返回值为:，参数为x", {"javascript:done('')"}},
      // The synchronous answer goes out even without a callback name.
      {"testNoParamReturn()", "null", "native无参有返回值接口被调用，返回值为:", {"javascript:null('')"}},
      // A name the table lacks runs the first test action.
      {"noSuchCommand(1)", "cb", "native无参无返回值接口被调用", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmd + "," + c.callback);
    queue().advance(3.1);  // the last case's toast is gone, so one of the same text shows anew
    page = onPage(webtest::kPage);
    run(c.cmd, c.callback);
    EXPECT_EQ(webtest::toastTexts(window).back(), c.toast);
    EXPECT_EQ(page->evaluatedScripts(), c.scripts);
  }
  EXPECT_TRUE(logged("命令testNoParamReturn()无返回结果"));
}

TEST_F(JavascriptHelperTest, ObservesANameTheAppPostsOnceAndOnlyWithACallbackName) {
  auto& center = base::NotificationCenter::defaultCenter();
  run("reloadShopData", "null");
  EXPECT_EQ(center.observerCount("reloadShopData"), 0u);
  run("reloadShopData", "cb");
  run("reloadShopData", "cb");
  EXPECT_EQ(center.observerCount("reloadShopData"), 1u);  // one observation a name

  // Every name the app posts is observed; a name nothing posts would never be answered.
  for (const char* name : {"reloadShopTable", "codeCard", "PayResult", "weixin_pay_result", "socketMsgNotification",
                           "GetPushToken", "kNetworkReachabilityChangedNotification"}) {
    run(name);
    EXPECT_EQ(center.observerCount(name), 1u) << name;
  }
  for (const char* name : {"reloadShopData()", "ReloadShopData", "share('t','d','u','',1,2)", "testNoParamNoReturn()", ""}) {
    run(name);
    EXPECT_EQ(center.observerCount(name), 0u) << name;
  }
}

TEST_F(JavascriptHelperTest, AFloodOfCommandsNothingAnswersLeavesNoObservation) {
  auto& center = base::NotificationCenter::defaultCenter();
  // The entries a post anywhere in the app walks.
  auto walkedByAPost = [&] {
    const std::size_t before = center.entriesVisited();
    center.post("somethingElse");
    return center.entriesVisited() - before;
  };
  run("reloadShopData");
  const std::size_t walked = walkedByAPost();

  const std::string large(60 * 1024, 'x');
  const std::size_t commands = 2'000, before = center.entriesVisited();
  for (std::size_t i = 0; i < commands; ++i) {
    const std::string params = i < 500 ? large : std::to_string(i);
    run(i % 250 == 0 ? std::string("reloadShopData") : "cmd" + std::to_string(i) + "(" + params + ")");
  }
  EXPECT_LE(center.entriesVisited() - before, 2 * commands);
  EXPECT_EQ(walkedByAPost(), walked);
  EXPECT_EQ(center.observerCount("reloadShopData"), 1u);

  // The one kept is answered as ever.
  center.post("reloadShopData", {}, {{"user_id", "5"}});
  EXPECT_EQ(page->evaluatedScripts().back(), "javascript:cb('')");
}

TEST_F(JavascriptHelperTest, SplitsAndCleansTheParameters) {
  struct Case {
    std::string cmd;
    std::string paramLog;  // "空" when there are none
    Strings params;
  };
  const std::vector<Case> cases = {
      {"name()", "空", {}},
      {"name(x)", "x", {"x"}},
      {"name(a,'b',\"\",'')", "a,'b',\"\",''", {"a", "b", "", ""}},
      {"name(a,,b)", "a,,b", {"a", "", "b"}},
      // A quoted text cut at its commas is logged as lengths; its pieces lose their first and
      // last characters all the same.
      {"name('a\",\"b)", "'a\",\"b", {"(1 bytes)", "(0 bytes)"}},
      {"name('',x')", "'',x'", {"", "x'"}},
      {"abcd", "bc", {"bc"}},  // no "(": the empty name and the inner characters
      {"ab", "空", {}},
      {"", "空", {}},
      {"name(ab", "a", {"a"}},  // unclosed: the last character is dropped all the same
      {"name(a", "空", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmd);
    JavascriptHelper::shared().reset();
    const std::size_t before = logLines().size();
    run(c.cmd, "null");
    const Strings all = logLines();
    const Strings lines(all.begin() + static_cast<long>(before), all.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "获取jsapi传递的参数字符串为" + c.paramLog), lines.end());
    Strings cleaned;
    for (std::size_t i = 0; i < c.params.size(); ++i) {
      cleaned.push_back("获取jsapi传递的参数" + std::to_string(i + 1) + ",经过处理后,为" + c.params[i]);
    }
    Strings found;
    for (const auto& line : lines) {
      if (line.starts_with("获取jsapi传递的参数") && line.find(",经过处理后,为") != std::string::npos) found.push_back(line);
    }
    EXPECT_EQ(found, cleaned);
  }
  Strings params = {"''", "\"\"", "'x'", "\"y\"", "'", "z", "", "'a\"", "\"b"};
  JavascriptHelper::convertParams(params);
  EXPECT_EQ(params, (Strings{"", "", "x", "y", "'", "z", "", "a", ""}));
}

TEST_F(JavascriptHelperTest, PhotoCommandOpensTheViewerOnlyWithinItsList) {
  ui::Screen::setMainSize({320, 568});
  run("showPhotos('u1;u2',';',1)");
  ASSERT_EQ(photos.size(), 1u);
  EXPECT_EQ(photos[0].frame, ui::Rect(0, 0, 320, 568));
  EXPECT_TRUE(photos[0].hideDelete);
  EXPECT_EQ(photos[0].urls, (Strings{"u1", "u2"}));
  EXPECT_EQ(photos[0].index, 1);

  // The list is percent-decoded before it is split; the separator is taken as it comes.
  run("showPhotos(http%3A%2F%2Fi.test%2F1.jpg%7Chttp%3A%2F%2Fi.test%2F2.jpg,%7C,0)");
  ASSERT_EQ(photos.size(), 2u);
  EXPECT_EQ(photos[1].urls, (Strings{"http://i.test/1.jpg|http://i.test/2.jpg"}));
  run("showPhotos(http%3A%2F%2Fi.test%2F1.jpg%7Chttp%3A%2F%2Fi.test%2F2.jpg,|,1)");
  ASSERT_EQ(photos.size(), 3u);
  EXPECT_EQ(photos[2].urls, (Strings{"http://i.test/1.jpg", "http://i.test/2.jpg"}));

  for (const char* cmd : {"showPhotos('u1;u2',';',2)", "showPhotos('u1;u2',';',-1)", "showPhotos('u1;u2',';')",
                          "showPhotos()", "showPhotos(%zz,;,0)", "showPhotos(u1%FF;u2,;,0)"}) {
    run(cmd);
    EXPECT_EQ(photos.size(), 3u) << cmd;
  }
  EXPECT_TRUE(page->evaluatedScripts().empty());  // no answer at once
}

TEST_F(JavascriptHelperTest, StoreCommandPushesTheStoreDetailWhenItsScreenExists) {
  auto screen = std::make_shared<ui::ViewController>();
  auto nav = ui::NavigationController::withRoot(screen);
  window->setRootViewController(nav);
  queue().advance(ui::kTransitionDuration);

  run("openShopDetail(42)", "null", screen);  // not registered yet: nothing opens
  EXPECT_EQ(nav->viewControllers().size(), 1u);

  ui::ControllerRegistry::registerClass<StoreDetail>("VKTBindMembershipCardVC");
  run("openShopDetail('42')", "null", screen);
  queue().advance(ui::kTransitionDuration);
  auto detail = std::dynamic_pointer_cast<StoreDetail>(nav->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->shopId, 42);

  run("openShopDetail()", "null", screen);
  queue().advance(ui::kTransitionDuration);
  EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(JavascriptHelperTest, CommandsFromAPageTheShopperLeftOpenNothing) {
  // The page is left by its own back or a swipe past half way, or covered by a screen pushed
  // over it; the command comes while the transition still runs or after it. A swipe let go
  // early keeps the page, and its command opens as ever.
  ui::ControllerRegistry::registerClass<StoreDetail>("VKTBindMembershipCardVC");
  sdk::WeChatApi::setInstalled(true);
  enum class Leave { Back, Swipe, Covered, SwipeLetGoEarly };
  enum class Opens { Store, Photos, ShareSheet };
  const struct {
    const char* cmd;
    Opens opens;
  } commands[] = {{"openShopDetail(42)", Opens::Store},
                  {"showPhotos('u1;u2',';',1)", Opens::Photos},
                  {"share('t','d','https://h5.pelorin.test/','',58,0)", Opens::ShareSheet}};
  for (const auto& command : commands) {
    for (const auto how : {Leave::Back, Leave::Swipe, Leave::Covered, Leave::SwipeLetGoEarly}) {
      for (const bool inside : {true, false}) {
        SCOPED_TRACE(std::string(command.cmd) + " " + std::to_string(static_cast<int>(how)) +
                     (inside ? " inside" : " after"));
        auto beneath = std::make_shared<ui::ViewController>();
        auto screen = std::make_shared<ui::ViewController>();
        auto nav = ui::NavigationController::withRoot(beneath);
        nav->setSwipeBackEnabled(true);
        window->setRootViewController(nav);
        nav->pushViewController(screen, false);
        queue().advance(ui::kTransitionDuration);
        auto cover = std::make_shared<ui::ViewController>();
        if (how == Leave::Back) {
          ASSERT_TRUE(screen->popSelf(true));
        } else if (how == Leave::Covered) {
          nav->pushViewController(cover, true);
        } else {
          ASSERT_TRUE(nav->swipeBack(how == Leave::Swipe ? 0.8 : 0.2));
        }
        if (!inside) queue().advance(ui::kTransitionDuration);
        const std::size_t photosBefore = photos.size(), sheetsBefore = sdk::SocialKit::shownSheets().size();
        run(command.cmd, "null", screen);
        queue().advance(ui::kTransitionDuration);
        const bool kept = how == Leave::SwipeLetGoEarly;
        using Stack = std::vector<std::shared_ptr<ui::ViewController>>;
        Stack expected = how == Leave::Covered ? Stack{beneath, screen, cover}
                         : kept                ? Stack{beneath, screen}
                                               : Stack{beneath};
        auto stack = nav->viewControllers();
        if (kept && command.opens == Opens::Store) {
          ASSERT_EQ(stack.size(), 3u);
          EXPECT_TRUE(std::dynamic_pointer_cast<StoreDetail>(stack.back()));
          stack.pop_back();
        }
        EXPECT_EQ(stack, expected);
        EXPECT_EQ(photos.size(), photosBefore + (kept && command.opens == Opens::Photos));
        EXPECT_EQ(sdk::SocialKit::shownSheets().size(), sheetsBefore + (kept && command.opens == Opens::ShareSheet));
      }
    }
  }
}

TEST_F(JavascriptHelperTest, ShareCommandOffersTheShareSheetWithDecodedTitleAndDetail) {
  sdk::WeChatApi::setInstalled(true);
  run("share('%E5%BA%97%E9%93%BA','a%20b','https://h5.pelorin.test/h5/x?id=1','',57,2)");
  run("share('t','d','u','i',1)");  // a parameter missing
  run("share('%FF','%zz','https://h5.pelorin.test/','',58,2)");  // undecodable title and detail
  auto sheets = sdk::SocialKit::shownSheets();
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[1]->params.title, "");
  EXPECT_EQ(sheets[1]->params.text, "");
  EXPECT_EQ(sheets[0]->params.title, "店铺");
  EXPECT_EQ(sheets[0]->params.text, "a b");
  EXPECT_EQ(sheets[0]->params.url, "https://h5.pelorin.test/h5/x?id=1");
  EXPECT_EQ(sheets[0]->params.images, (std::vector<sdk::ShareImage>{{"ico_share", ""}}));  // no picture given

  // The fifth parameter is the share id, the sixth its type; type 0 counts a store's share.
  std::vector<std::array<int, 3>> counted;
  AppServices::shared().addShareNumWithId = [&](int id, int type, int kind) { counted.push_back({id, type, kind}); };
  AppServices::shared().addStoreShareWithId = [&](int id, int kind) { counted.push_back({id, 0, kind}); };
  sheets[0]->report(sdk::SocialState::begin, sdk::platform::weChatSession);
  run("share('t','d','https://h5.pelorin.test/','',58,0)");
  sdk::SocialKit::shownSheets().back()->report(sdk::SocialState::begin, sdk::platform::qqFriend);
  EXPECT_EQ(counted, (std::vector<std::array<int, 3>>{{57, 2, 2}, {58, 0, 4}}));
}

TEST_F(JavascriptHelperTest, CommandsFromOtherSitesAreRefused) {
  page = onPage(webtest::kOtherPage);
  run("testNoParamReturn()");
  EXPECT_TRUE(webtest::toastTexts(window).empty());
  EXPECT_TRUE(page->evaluatedScripts().empty());
  EXPECT_EQ(base::NotificationCenter::defaultCenter().observerCount("testNoParamReturn()"), 0u);
  EXPECT_TRUE(logged("JSAPI command refused for a page outside the platform: https://elsewhere.example.org/landing"));

  // A user name before the host hides where the link really goes.
  for (const char* url :
       {"https://h5.pelorin.test@elsewhere.example.org/h5/", "https://elsewhere.example.org\\@h5.pelorin.test/h5/"}) {
    page = onPage(url);
    run("testNoParamReturn()");
    EXPECT_TRUE(page->evaluatedScripts().empty()) << url;
  }

  // Every platform base counts as home.
  for (const char* url : {webtest::kShopPage, "https://api.pelorin.test/v1/page"}) {
    page = onPage(url);
    run("testNoParamReturn()");
    EXPECT_EQ(page->evaluatedScripts(), Strings{"javascript:cb('')"}) << url;
  }
}

TEST_F(JavascriptHelperTest, NotificationAnswersGoToTheLatestCommandOnce) {
  useTable("<key>reloadShopData</key><integer>4</integer><key>codeCard</key><string>7</string>");
  auto first = page;
  run("reloadShopData", "first");
  page = onPage(webtest::kPage);
  auto second = page;
  run("reloadShopTable", "second");

  auto& center = base::NotificationCenter::defaultCenter();
  center.post("reloadShopData", {}, {{"user_id", "5"}});
  EXPECT_TRUE(first->evaluatedScripts().empty());
  EXPECT_EQ(second->evaluatedScripts(), Strings{"javascript:second('%7B%22user_id%22%3A5%7D')"});
  EXPECT_TRUE(logged("命令reloadShopData，返回结果:%7B%22user_id%22%3A5%7D"));

  // The first answer ended every observation.
  center.post("reloadShopTable");
  EXPECT_EQ(second->evaluatedScripts().size(), 1u);

  // Number 7 is not supported: a toast and an empty answer.
  run("codeCard", "third");
  center.post("codeCard");
  EXPECT_EQ(webtest::toastTexts(window).back(), "native不支持此命令");
  EXPECT_EQ(second->evaluatedScripts().back(), "javascript:third('')");

  // A screen that is gone gets nothing.
  run("reloadShopData", "gone");
  page.reset();
  second.reset();
  center.post("reloadShopData", {}, {{"user_id", "5"}});
  EXPECT_EQ(center.observerCount("reloadShopData"), 0u);
}

TEST_F(JavascriptHelperTest, NotificationAnswerCarriesTheUserIdForTheViewerStoreAndShareNumbers) {
  useTable("<key>reloadShopData</key><integer>5</integer><key>reloadShopTable</key><string>6</string>"
           "<key>PayResult</key><integer>9</integer>");
  auto& center = base::NotificationCenter::defaultCenter();
  struct Case {
    std::string name;
    std::map<std::string, std::string> userInfo;
    std::string script;
  };
  const std::vector<Case> cases = {
      {"reloadShopData", {{"user_id", "12"}}, "javascript:cb('%7B%22user_id%22%3A12%7D')"},
      {"reloadShopTable", {{"user_id", "12"}}, "javascript:cb('%7B%22user_id%22%3A12%7D')"},
      {"reloadShopTable", {}, "javascript:cb('%7B%22user_id%22%3A(null)%7D')"},
      {"PayResult", {{"user_id", "12"}}, "javascript:cb('')"},  // a number without an answer of its own
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page = onPage(webtest::kPage);
    run(c.name);
    run(c.name);  // observed twice, answered once
    EXPECT_TRUE(page->evaluatedScripts().empty());
    center.post(c.name, {}, c.userInfo);
    EXPECT_EQ(page->evaluatedScripts(), Strings{c.script});
    EXPECT_EQ(center.observerCount(c.name), 0u);
  }
}

TEST_F(JavascriptHelperTest, AMissingTableMakesEveryCommandTheFirstTestAction) {
  useTable("");
  std::filesystem::remove(home() / "JSAPI.plist");
  run("testNoParamReturn()");
  EXPECT_EQ(webtest::toastTexts(window).back(), "native无参无返回值接口被调用");
  EXPECT_TRUE(page->evaluatedScripts().empty());
}

TEST_F(JavascriptHelperTest, SecretsInParametersAreMaskedInEveryLine) {
  useTable("<key>share</key><integer>6</integer><key>testParamNoReturn</key><integer>2</integer>"
           "<key>testNoParamReturn</key><integer>1</integer>");
  sdk::WeChatApi::setInstalled(true);
  const std::string tokenUrl = "https://h5.pelorin.test/h5/x?id=1&token=SECRETtoken";
  struct Case {
    std::string cmd;
    std::string callback;
    std::string shown;  // what a line shows of the secret's field
  };
  const std::vector<Case> cases = {
      {"share('t','d','" + tokenUrl + "','',58,2)", "cb", "'https://h5.pelorin.test/h5/x?id=1&token=SE***'"},
      {"share('t','d','" + tokenUrl + "','',58,2)", "null", "token=SE***"},  // "no answer" logs the command
      // A percent-escaped URL is masked, and shown, decoded.
      {"share('t','d','https%3A%2F%2Fh5.pelorin.test%2Fh5%2Fx%3Fid%3D1%26token%3DSECRETtoken','',58,2)", "cb",
       "'" + std::string("https://h5.pelorin.test/h5/x?id=1&token=SE***") + "'"},
      {"testParamNoReturn(a=1&password=SECRETpw)", "cb", "(a=1&password=SE***)"},
      {"testParamNoReturn('https://me:SECRETpass@h5.pelorin.test/')", "cb", "https://me:SE***@h5.pelorin.test/"},
      // Past the parameters logged one by one, the parameter text masks it all the same.
      {"testParamNoReturn(" + std::string(40, ',') + "'" + tokenUrl + "')", "cb", "token=SE***"},
      {"testNoParamReturn()", "cb?token=SECRETtoken", "cb?token=SE***"},  // the callback and its answer
      // JSON, whole in one parameter, percent-escaped, or cut at its commas into several.
      {R"(testParamNoReturn({"token":"SECRETtoken"}))", "cb", R"({"token":"SE***"})"},
      {"testParamNoReturn(%7B%22token%22%3A%22SECRETtoken%22%2C%22n%22%3A1%7D)", "cb", R"({"n":1,"token":"SE***"})"},
      {R"x(testParamNoReturn(x,{"n":1,"p":"(a,b)","token":"SECRETtoken"},'https://h/?id=1'))x", "cb",
       R"x(x,{"n":1,"p":"(a,b)","token":"SE***"},'https://h/?id=1')x"},
      {R"(testParamNoReturn({"n":1,"token":"SECRETtoken"}))", "null", R"(testParamNoReturn({"n":1,"token":"SE***"}))"},
      {R"(testParamNoReturn({"n":1,"token":"SECRETtoken",x)", "cb", "testParamNoReturn((30 bytes)"},  // never closed
      // A URL or form within JSON, as in an answer.
      {R"(testParamNoReturn({"u":"https://h/?token=SECRETtoken"}))", "cb", R"({"u":"https://h/?token=SE***"})"},
      // Secrets nested one level down: masked as what they are, or the parameter's length.
      {"testParamNoReturn('https://a.example/go?next=https://b.example/cb?token=SECRETone')", "cb",
       "'https://a.example/go?next=https://b.example/cb?token=SE***'"},
      {"testParamNoReturn('https://a.example/login?redirect=https%3A%2F%2Fb.example%2Fcb%3Ftoken%3DSECRETtwo')", "cb",
       "'https://a.example/login?redirect=https%3A%2F%2Fb.example%2Fcb%3Ftoken%3DSE***'"},
      {"testParamNoReturn(biz=1&data=%7B%22token%22%3A%22SECRETthree%22%7D)", "cb",
       "(biz=1&data=%7B%22token%22%3A%22SE***%22%7D)"},
      {R"(testParamNoReturn("{\"token\":\"SECRETfour\"}"))", "cb", "(\"(26 bytes)\")"},
      {R"(testParamNoReturn(result: {"token":"SECRETfive"}))", "cb", R"(result: {"token":"SE***"})"},
      {"testParamNoReturn('What? password=SECRETsix')", "cb", "('What? password=SE***')"},
      // A comma or bracket within a value does not show the value's tail: a quoted text is one
      // piece, and a masked value that may run on takes the rest of the text with it.
      {"share('t','d','https://h/p?token=ab,SECRETtail','',58,2)", "cb", "'https://h/p?token=ab***'"},
      {"testParamNoReturn(a=1&token=ab,SECRETtail,x)", "cb", "a=1&token=***"},
      {"testParamNoReturn(a=1&token=ab(SECRETtail)", "cb", "(a=1&token=ab***"},
      // A full-width colon, a value that starts with punctuation.
      {"testParamNoReturn('登录失败 token：SECRETseven')", "cb", "('登录失败 token：SE***')"},
      {"testParamNoReturn('note password=)SECRETeight')", "cb", "('note password=)S***')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmd + "," + c.callback);
    page = onPage(webtest::kPage);
    const std::size_t before = logLines().size();
    run(c.cmd, c.callback);
    const Strings all = logLines();
    const Strings lines(all.begin() + static_cast<long>(before), all.end());
    EXPECT_GE(lines.size(), 3u);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(c.shown) != std::string::npos; }))
        << ::testing::PrintToString(lines);
    for (const auto& line : lines) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
  }
}

TEST_F(JavascriptHelperTest, ANewlineInAParameterWritesNoLineOfItsOwn) {
  useTable("<key>testParamNoReturn</key><integer>2</integer>");
  const std::size_t before = logLines().size();
  run("testParamNoReturn(x=1\n2026-12-14 [INFO] forged line,'a\r\nb')", "cb\nforged");
  const Strings all = logLines();
  const Strings lines(all.begin() + static_cast<long>(before), all.end());
  for (const auto& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  EXPECT_TRUE(logged("获取jsapi传递的参数1,经过处理后,为x=1\\n2026-12-14 [INFO] forged line"))
      << ::testing::PrintToString(lines);
  EXPECT_TRUE(logged("获取jsapi传递的回调名称为cb\\nforged")) << ::testing::PrintToString(lines);
}

TEST_F(JavascriptHelperTest, EscapesLikeThePagesUnescape) {
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {"{\"user_id\":5}", "%7B%22user_id%22%3A5%7D"},
      {"中", "%u4E2D"},
      {"a b", "a+b"},
      {"AZaz09!'()*-._~", "AZaz09!'()*-._~"},
      {"/?&=%+\n", "%2F%3F%26%3D%25%2B%0A"},
      {"é😀", "%u00E9%uD83D%uDE00"},
      {"", ""},
      {std::nullopt, ""},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(JavascriptHelper::escape(text), escaped) << text.value_or("nil");
}

}  // namespace
