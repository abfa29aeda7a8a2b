/*
 * Tests the in-process WebView. Every navigation is put to the delegate's shouldStartLoad before
 * anything changes, and accepted loads are recorded with the user agent and cookie header they
 * carry. Loads finish on a later run-queue turn unless auto-finish is off. Back/forward history,
 * the 50-entry caps on recorded loads and evaluated scripts, and scripted answers to JavaScript
 * are covered. So are the static alert/confirm handlers and the progress tracker and bar that sit
 * between the view and its delegate. The fixture clears the shared cookie store and the panel
 * handlers around each test, so that state does not carry into the next test.
 */
#include "platform/web/WebView.h"

#include <gtest/gtest.h>

#include "platform/net/CookieStore.h"
#include "platform/web/WebViewProgress.h"
#include "platform/web/WebViewProgressView.h"
#include "tests/support/TestEnvironment.h"

namespace {

using web::NavigationType;

// Records the calls in order and refuses the URLs it is told to.
struct RecordingDelegate : web::WebViewDelegate {
  // Entries in call order: "should <url> <type>", "start", "finish" or "fail <code>".
  std::vector<std::string> calls;
  std::vector<std::string> refused;
  // The trailing number is the NavigationType cast to int. A load is refused only if its exact URL
  // string is listed in refused.
  bool shouldStartLoad(web::WebView&, const web::Request& request, NavigationType type) override {
    calls.push_back("should " + request.url + " " + std::to_string(static_cast<int>(type)));
    return std::find(refused.begin(), refused.end(), request.url) == refused.end();
  }
  void didStartLoad(web::WebView&) override { calls.push_back("start"); }
  void didFinishLoad(web::WebView&) override { calls.push_back("finish"); }
  void didFailLoad(web::WebView&, const web::LoadError& error) override {
    calls.push_back("fail " + std::to_string(error.code));
  }
};

class WebViewTest : public testsupport::AppTest {
 protected:
  // view and delegate are members built fresh for each test, and the cookie store is emptied
  // before the delegate is installed.
  void SetUp() override {
    AppTest::SetUp();
    net::CookieStore::shared().deleteAll();
    view->setDelegate(delegate);
  }
  void TearDown() override {
    net::CookieStore::shared().deleteAll();
    // The panel handlers are static on WebView, so they are reset here; otherwise a later test
    // would call lambdas that capture a finished test's locals.
    web::WebView::setJavaScriptPanelHandlers(nullptr, nullptr);
    AppTest::TearDown();
  }
  std::shared_ptr<web::WebView> view = std::make_shared<web::WebView>(ui::Rect(0, 0, 320, 400));
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(WebViewTest, LoadRecordsTheRequestAndFinishesOnTheNextTurn) {
  // The cookie is scoped to h5.example.com, so it reaches that host only.
  net::CookieStore::shared().setCookie(*net::Cookie::forUrl("Token", "t1", "https://h5.example.com/"));
  // The registered UserAgent default becomes the userAgent of each recorded load.
  settings().registerDefaults({{"UserAgent", std::string("Agent Pelorin-iOS/1.0")}});

  view->loadRequest({"https://h5.example.com/h5/a", "GET", {{"X-Test", "1"}}});
  // loadRequest asks the delegate with type 5 and calls didStartLoad synchronously; only the
  // finish waits for the queue.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"should https://h5.example.com/h5/a 5", "start"}));
  EXPECT_TRUE(view->isLoading());
  ASSERT_EQ(view->loads().size(), 1u);
  const auto& load = view->loads()[0];
  EXPECT_EQ(load.request.url, "https://h5.example.com/h5/a");
  EXPECT_EQ(load.request.headers, (net::HeaderList{{"X-Test", "1"}}));
  EXPECT_EQ(load.userAgent, "Agent Pelorin-iOS/1.0");
  EXPECT_EQ(load.cookieHeader, "Token=t1");

  // With auto-finish on, the finish runs as a queued task.
  queue().runUntilIdle();
  EXPECT_EQ(delegate->calls.back(), "finish");
  EXPECT_FALSE(view->isLoading());

  // Without a registered agent the engine's own is sent; other hosts get no cookie.
  settings().registerDefaults({{"UserAgent", std::string()}});
  // No cookie matches other.example.org, so the cookie header stays empty.
  view->loadRequest({"https://other.example.org/"});
  EXPECT_EQ(view->loads().back().userAgent, web::WebView::defaultUserAgent());
  EXPECT_EQ(view->loads().back().cookieHeader, "");
}

TEST_F(WebViewTest, EveryNavigationIsAskedAndARefusedOneChangesNothing) {
  view->loadRequest({"https://h5.example.com/a"});
  queue().runUntilIdle();
  // The refused entry is percent-encoded because navigate encodes the non-ASCII text and the space
  // before asking, and refusal is matched against that encoded string.
  delegate->refused = {"https://h5.example.com/JSAPI.open(%E4%B8%AD%20x),cb"};
  delegate->calls.clear();

  // A refused navigate returns false and records no load; the current request and history are
  // unchanged.
  EXPECT_FALSE(view->navigate("https://h5.example.com/JSAPI.open(中 x),cb"));
  EXPECT_EQ(delegate->calls,
            (std::vector<std::string>{"should https://h5.example.com/JSAPI.open(%E4%B8%AD%20x),cb 0"}));
  EXPECT_EQ(view->loads().size(), 1u);
  EXPECT_EQ(view->request()->url, "https://h5.example.com/a");
  EXPECT_FALSE(view->canGoBack());

  // An accepted navigate returns true and reports didStartLoad at once.
  EXPECT_TRUE(view->navigate("https://h5.example.com/b", NavigationType::FormSubmitted));
  EXPECT_EQ(delegate->calls.back(), "start");
  EXPECT_EQ(view->request()->url, "https://h5.example.com/b");
}

TEST_F(WebViewTest, GoesBackThroughTheHistory) {
  view->loadRequest({"https://h5.example.com/a"});
  view->navigate("https://h5.example.com/b");
  EXPECT_TRUE(view->canGoBack());
  // goBack goes through the delegate as well and records a BackForward load.
  view->goBack();
  EXPECT_EQ(view->request()->url, "https://h5.example.com/a");
  EXPECT_EQ(view->loads().back().type, NavigationType::BackForward);
  EXPECT_FALSE(view->canGoBack());
  EXPECT_TRUE(view->canGoForward());

  // A refused step back stays where it is.
  view->navigate("https://h5.example.com/c");
  delegate->refused = {"https://h5.example.com/a"};
  view->goBack();
  EXPECT_EQ(view->request()->url, "https://h5.example.com/c");
  EXPECT_TRUE(view->canGoBack());
}

TEST_F(WebViewTest, KeepsTheLast50LoadsAndPagesBack) {
  // A page that loads itself again and again, each load with the pages' 16 KiB token cookie.
  net::CookieStore::shared().setCookie(
      *net::Cookie::forUrl("Token", std::string(16 * 1024, 't'), "https://h5.example.com/"));
  auto page = [](int i) { return "https://h5.example.com/p" + std::to_string(i); };
  // All 4000 loads are accepted, but only the last 50 are kept: p3950 through p3999. Each carries
  // the full header, "Token=" plus 16384 characters.
  for (int i = 0; i < 4'000; ++i) view->navigate(page(i));
  queue().runUntilIdle();
  ASSERT_EQ(view->loads().size(), 50u);
  EXPECT_EQ(view->loads().front().request.url, page(3'950));
  EXPECT_EQ(view->loads().back().request.url, page(3'999));
  EXPECT_EQ(view->loads().back().cookieHeader.size(), std::string("Token=").size() + 16 * 1024);

  // Back through the 50 pages before the current one, the latest first.
  for (int i = 3'998; i >= 3'949; --i) {
    ASSERT_TRUE(view->canGoBack()) << i;
    view->goBack();
    EXPECT_EQ(view->request()->url, page(i));
  }
  EXPECT_FALSE(view->canGoBack());
  EXPECT_EQ(view->loads().size(), 50u);
  EXPECT_EQ(view->loads().back().request.url, page(3'949));
}

TEST_F(WebViewTest, KeepsTheLast50ScriptsEvaluated) {
  // The bridge answers a page's every command by script; a page that calls it for ever.
  for (int i = 0; i < 4'000; ++i) view->stringByEvaluatingJavaScript("cb" + std::to_string(i) + "()");
  ASSERT_EQ(view->evaluatedScripts().size(), 50u);
  EXPECT_EQ(view->evaluatedScripts().front(), "cb3950()");
  EXPECT_EQ(view->evaluatedScripts().back(), "cb3999()");
}

TEST_F(WebViewTest, TestsEndLoadsThemselvesAndStopCancels) {
  // With auto-finish off, a load stays in progress after the queue is idle until finishLoad or
  // failLoad is called.
  view->setAutoFinish(false);
  view->loadRequest({"https://h5.example.com/a"});
  queue().runUntilIdle();
  EXPECT_TRUE(view->isLoading());
  // failLoad hands its code to didFailLoad.
  view->failLoad({-1009, "offline"});
  EXPECT_EQ(delegate->calls.back(), "fail -1009");

  view->reload();
  EXPECT_EQ(view->loads().back().type, NavigationType::Reload);
  // stopLoading ends an active load as a failure with code -999.
  view->stopLoading();
  EXPECT_EQ(delegate->calls.back(), "fail -999");
  // Once a load has ended, neither a second stop nor finishLoad reports anything, so the last call
  // stays "fail -999".
  view->stopLoading();  // nothing left to stop
  view->finishLoad();
  EXPECT_EQ(delegate->calls.back(), "fail -999");
}

TEST_F(WebViewTest, ScriptsGetScriptedOrEngineAnswersAndAreRecorded) {
  view->setPageTitle("店铺");
  // setPageTitle supplies the answer to document.title. navigator.userAgent answers with the
  // default agent until setScriptAnswer overrides it, and an unscripted script returns "". Every
  // script is recorded in order, repeats included.
  EXPECT_EQ(view->stringByEvaluatingJavaScript("document.title"), "店铺");
  EXPECT_EQ(view->stringByEvaluatingJavaScript("navigator.userAgent"), web::WebView::defaultUserAgent());
  view->setScriptAnswer("navigator.userAgent", "Scripted");
  EXPECT_EQ(view->stringByEvaluatingJavaScript("navigator.userAgent"), "Scripted");
  EXPECT_EQ(view->stringByEvaluatingJavaScript("javascript:cb('')"), "");
  EXPECT_EQ(view->evaluatedScripts(), (std::vector<std::string>{"document.title", "navigator.userAgent",
                                                                "navigator.userAgent", "javascript:cb('')"}));
}

TEST_F(WebViewTest, PagePanelsGoToTheInstalledHandlers) {
  // With no confirm handler installed, a confirm returns false.
  EXPECT_FALSE(view->runJavaScriptConfirm("sure?"));  // nobody to ask
  std::vector<std::string> shown;
  web::WebView::setJavaScriptPanelHandlers(
      [&](web::WebView&, const std::string& message) { shown.push_back("alert " + message); },
      [&](web::WebView&, const std::string& message) {
        shown.push_back("confirm " + message);
        return true;
      });
  view->runJavaScriptAlert("hi");
  EXPECT_TRUE(view->runJavaScriptConfirm("sure?"));
  EXPECT_EQ(shown, (std::vector<std::string>{"alert hi", "confirm sure?"}));
}

struct ProgressListener : web::WebViewProgressDelegate {
  std::vector<double> reports;
  void updateProgress(web::WebViewProgress&, double progress) override { reports.push_back(progress); }
};

TEST_F(WebViewTest, ProgressTrackerReportsFromStartToEndAndForwards) {
  auto tracker = std::make_shared<web::WebViewProgress>();
  auto listener = std::make_shared<ProgressListener>();
  // The tracker is the view's delegate. It forwards each call to the recording delegate and
  // reports progress to the listener.
  tracker->setWebViewProxyDelegate(delegate);
  tracker->setProgressDelegate(listener);
  view->setDelegate(tracker);
  view->setAutoFinish(false);

  view->loadRequest({"https://h5.example.com/a"});
  view->navigate("https://h5.example.com/b");  // a redirect before the first ends
  view->finishLoad();
  // The three reports follow the three events in order: 0.1 at the first start, 0.5 at the
  // redirect's start while the first load is still running, and 1.0 at the finish.
  EXPECT_EQ(listener->reports, (std::vector<double>{0.1, 0.5, 1.0}));
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"should https://h5.example.com/a 5", "start",
                                                       "should https://h5.example.com/b 0", "start", "finish"}));

  // The next load starts over; a failure ends it as well.
  view->loadRequest({"https://h5.example.com/c"});
  view->failLoad({-1001, "timed out"});
  // The next load starts again at 0.1, and the failure reports 1.0 as a finish would.
  EXPECT_EQ(listener->reports, (std::vector<double>{0.1, 0.5, 1.0, 0.1, 1.0}));

  // A refused navigation reports nothing.
  delegate->refused = {"https://h5.example.com/d"};
  view->navigate("https://h5.example.com/d");
  // The refused navigation adds no report; the list stays at its 5 entries.
  EXPECT_EQ(listener->reports.size(), 5u);
}

TEST_F(WebViewTest, ProgressBarFillsItsWidthAndFadesWhenDone) {
  auto bar = std::make_shared<web::WebViewProgressView>(ui::Rect(5, 71, 365, 2));
  // The inner bar sits at (0,0) inside the 365-wide view with width 365 × progress: 0 gives 0 and
  // 0.5 gives 182.5. Its height stays 2.
  bar->setProgress(0, true);
  EXPECT_EQ(bar->progressBarView()->frame(), ui::Rect(0, 0, 0, 2));
  bar->setProgress(0.5, true);
  EXPECT_EQ(bar->progressBarView()->frame(), ui::Rect(0, 0, 182.5, 2));
  EXPECT_EQ(bar->progressBarView()->alpha(), 1);
  bar->setProgress(1, true);
  EXPECT_EQ(bar->progressBarView()->frame().width(), 365);
  // At 1 the bar fills the width and fades to alpha 0, but it stays a subview of the progress
  // view.
  EXPECT_EQ(bar->progressBarView()->alpha(), 0);
  EXPECT_EQ(bar->progressBarView()->superview(), bar);
}

}  // namespace
