#pragma once
// WebView: the headless web view. It does not fetch or render pages; it keeps what a
// real one would do and lets a test play the page's part:
//
//   auto view = std::make_shared<web::WebView>();
//   view->setDelegate(controller);                  // held weakly
//   view->loadRequest({"https://h5.example.com/a"});
//   view->loads().back().cookieHeader;              // what the request would carry
//   base::MainQueue::shared().runUntilIdle();       // the load finishes on the next turn
//   view->setScriptAnswer("document.title", "Shop");
//   view->navigate("https://h5.example.com/JSAPI.share(a),cb");   // the page navigates
//
// Every navigation, those the app starts and those the page starts, first asks the
// delegate. An allowed one is recorded (URL, headers, user agent, cookies from the shared
// cookie store; the last 50 are kept), becomes the current page and starts: did-start at once, did-finish on the
// next main-queue turn. With setAutoFinish(false) a test ends loads itself with
// finishLoad() or failLoad(). The user agent is read at every load: the settings value
// "UserAgent" (stored or registered) when there is one, else the engine's own.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpSession.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace web {

class WebView;

struct Request {
  Request() = default;
  Request(std::string url, std::string method = "GET", net::HeaderList headers = {})
      : url(std::move(url)), method(std::move(method)), headers(std::move(headers)) {}
  std::string url;
  std::string method = "GET";
  net::HeaderList headers;
};

enum class NavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

struct LoadError {
  int code = 0;  // the phone's codes: -999 cancelled, -1009 offline, ...
  std::string description;
};

// One request as it would go to the network.
struct LoadRecord {
  Request request;
  NavigationType type = NavigationType::Other;
  std::string userAgent;
  std::string cookieHeader;  // "a=1; b=2" from the shared cookie store, empty when none
};

class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  // Whether the navigation may go ahead; the default allows it.
  virtual bool shouldStartLoad(WebView& webView, const Request& request, NavigationType type) { return true; }
  virtual void didStartLoad(WebView& webView) {}
  virtual void didFinishLoad(WebView& webView) {}
  virtual void didFailLoad(WebView& webView, const LoadError& error) {}
};

class WebView : public ui::View {
 public:
  explicit WebView(ui::Rect frame = {});
  std::string className() const override { return "WebView"; }

  // The engine's own user agent, before the app adds to it.
  static std::string defaultUserAgent();
  // The agent the next load sends.
  std::string userAgent() const;

  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // The page's scrolling area, the web view's subview.
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  void didMoveToSuperview() override { attachScrollView(); }

  // Loading.
  void loadRequest(const Request& request);
  void reload();
  void stopLoading();  // an unfinished load fails with -999
  bool isLoading() const { return loading_; }
  // The current page's request (the last navigation that went ahead).
  const std::optional<Request>& request() const { return current_; }

  // History of the pages shown before the current one: the last 50, as browsers keep.
  bool canGoBack() const { return !back_.empty(); }
  bool canGoForward() const { return !forward_.empty(); }
  void goBack();
  void goForward();

  // Script evaluation: the scripted answer, else the engine's ("navigator.userAgent" gives
  // the agent, "document.title" the page title), else "". The record keeps the last 50.
  std::string stringByEvaluatingJavaScript(const std::string& script);
  const std::vector<std::string>& evaluatedScripts() const { return scripts_; }

  // --- The page's side, for tests (and a renderer later) ---
  void setAutoFinish(bool autoFinish) { autoFinish_ = autoFinish; }
  // Ends the current load.
  void finishLoad();
  void failLoad(const LoadError& error);
  // The page navigates (a link, a form, a script setting location); the URL is made
  // URL-legal as an engine does (a space becomes %20).
  bool navigate(const std::string& url, NavigationType type = NavigationType::LinkClicked);
  void setScriptAnswer(const std::string& script, std::string answer);
  void setPageTitle(std::string title) { pageTitle_ = std::move(title); }
  // The last 50 requests that went ahead, oldest first.
  const std::vector<LoadRecord>& loads() const { return loads_; }

  // The page's alert() and confirm(): what the app shows for them. Process-wide, as the
  // engine's panels are; a confirm without a handler answers false.
  using AlertHandler = std::function<void(WebView&, const std::string& message)>;
  using ConfirmHandler = std::function<bool(WebView&, const std::string& message)>;
  static void setJavaScriptPanelHandlers(AlertHandler alert, ConfirmHandler confirm);
  void runJavaScriptAlert(const std::string& message);
  bool runJavaScriptConfirm(const std::string& message);

 private:
  // Asks the delegate, then starts the load; `historyMove` tells how the lists change.
  enum class HistoryMove { Push, Back, Forward, Stay };
  bool startNavigation(const Request& request, NavigationType type, HistoryMove move);
  // The scroll view joins the tree late: a view cannot add subviews while being made.
  void attachScrollView();

  std::weak_ptr<WebViewDelegate> delegate_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::optional<Request> current_;
  std::vector<Request> back_;
  std::vector<Request> forward_;
  std::vector<LoadRecord> loads_;
  std::vector<std::string> scripts_;
  std::vector<std::pair<std::string, std::string>> answers_;
  std::string pageTitle_;
  bool loading_ = false;
  bool autoFinish_ = true;
  unsigned long long loadSerial_ = 0;
};

}  // namespace web
