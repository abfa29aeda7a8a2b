/*
 * Runs the headless navigation model. Every load passes through startNavigation, which asks the
 * delegate, moves the back and forward lists, records the request with its user agent and cookie
 * header, and marks the view as loading. finishLoad and failLoad end that load and tell the
 * delegate. Scripts are answered from a table a test fills, and alert and confirm go to handlers
 * shared by every web view.
 */
#include "platform/web/WebView.h"

#include "platform/base/MainQueue.h"
#include "platform/base/SettingsStore.h"
#include "platform/net/CookieStore.h"
#include "platform/net/Url.h"

namespace web {

namespace {

constexpr const char* kUserAgentKey = "UserAgent";

// Chromium and Firefox keep the last 50 pages of a tab's history; the load record keeps as
// many, and the script record too, so a page that reloads itself or calls the bridge for
// ever holds no more.
constexpr std::size_t kMostKept = 50;

// Drops the oldest entries so that at most kMostKept remain; with 53 entries, the first 3 go.
template <typename T>
void keepLast(std::vector<T>& list) {
  if (list.size() > kMostKept) list.erase(list.begin(), list.end() - kMostKept);
}

struct PanelHandlers {
  WebView::AlertHandler alert;
  WebView::ConfirmHandler confirm;
};

// A function-local static, so every WebView in the process shares the handlers that
// setJavaScriptPanelHandlers sets.
PanelHandlers& panels() {
  static PanelHandlers handlers;
  return handlers;
}

}  // namespace

// The scroll view covers the web view from origin 0,0 and resizes with it; attachScrollView adds
// it to the tree later.
WebView::WebView(ui::Rect frame) : ui::View(frame), scrollView_(std::make_shared<ui::ScrollView>()) {
  scrollView_->setFrame(ui::Rect(0, 0, frame.width(), frame.height()));
  scrollView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
}

std::string WebView::defaultUserAgent() {
  return "Mozilla/5.0 (Linux; Pelorin) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile";
}

std::string WebView::userAgent() const {
  // An empty stored value counts as none and falls back to the engine's agent.
  if (auto agent = base::SettingsStore::standard()->string(kUserAgentKey); agent && !agent->empty()) return *agent;
  return defaultUserAgent();
}

void WebView::attachScrollView() {
  if (!scrollView_->superview()) addSubview(scrollView_);
}

void WebView::loadRequest(const Request& request) { startNavigation(request, NavigationType::Other, HistoryMove::Push); }

void WebView::reload() {
  // With no current page, reload does nothing; a reload leaves both history lists as they are.
  if (current_) startNavigation(*current_, NavigationType::Reload, HistoryMove::Stay);
}

void WebView::stopLoading() {
  if (!loading_) return;
  failLoad({-999, "cancelled"});
}

void WebView::goBack() {
  // A delegate that refuses the navigation leaves the history untouched, since startNavigation
  // returns before moving the lists.
  if (!back_.empty()) startNavigation(back_.back(), NavigationType::BackForward, HistoryMove::Back);
}

void WebView::goForward() {
  if (!forward_.empty()) startNavigation(forward_.back(), NavigationType::BackForward, HistoryMove::Forward);
}

bool WebView::navigate(const std::string& url, NavigationType type) {
  Request request;
  request.url = net::legalUrlText(url);
  return startNavigation(request, type, HistoryMove::Push);
}

bool WebView::startNavigation(const Request& target, NavigationType type, HistoryMove move) {
  const Request request = target;  // `target` may live in the history lists changed below
  attachScrollView();
  // A refused navigation returns false before any history, record or loading state changes.
  if (auto d = delegate(); d && !d->shouldStartLoad(*this, request, type)) return false;

  switch (move) {
    case HistoryMove::Push:
      if (current_) back_.push_back(*current_);
      keepLast(back_);
      // A new page discards the forward history, as a browser does.
      forward_.clear();
      break;
    // With back [A, B] and current C, going back gives forward [C], back [A] and current B.
    case HistoryMove::Back:
      if (current_) forward_.push_back(*current_);
      back_.pop_back();
      break;
    case HistoryMove::Forward:
      if (current_) back_.push_back(*current_);
      keepLast(back_);
      forward_.pop_back();
      break;
    case HistoryMove::Stay:
      break;
  }
  current_ = request;

  LoadRecord record;
  record.request = request;
  record.type = type;
  record.userAgent = userAgent();
  // The cookie header is filled only when the URL parses; otherwise it stays empty.
  if (auto url = net::Url::parse(request.url)) record.cookieHeader = net::CookieStore::shared().cookieHeader(*url);
  loads_.push_back(std::move(record));
  keepLast(loads_);

  loading_ = true;
  // The serial names this load, so a posted finish whose load was replaced by a later one before
  // the next turn finds a newer serial and does nothing.
  const auto serial = ++loadSerial_;
  if (auto d = delegate()) d->didStartLoad(*this);
  if (autoFinish_) {
    // A weak reference means a web view destroyed before the next turn is not kept alive, and the
    // posted task then does nothing.
    std::weak_ptr<ui::View> weak = weak_from_this();
    base::MainQueue::shared().post([weak, serial] {
      auto self = std::static_pointer_cast<WebView>(weak.lock());
      if (self && self->loading_ && self->loadSerial_ == serial) self->finishLoad();
    });
  }
  return true;
}

void WebView::finishLoad() {
  if (!loading_) return;
  // loading_ is cleared before the delegate is called, so a second end is ignored and a delegate
  // that starts a new load from its callback leaves the view loading.
  loading_ = false;
  if (auto d = delegate()) d->didFinishLoad(*this);
}

void WebView::failLoad(const LoadError& error) {
  if (!loading_) return;
  loading_ = false;
  if (auto d = delegate()) d->didFailLoad(*this, error);
}

std::string WebView::stringByEvaluatingJavaScript(const std::string& script) {
  // Every script is recorded, including those answered from the table.
  scripts_.push_back(script);
  keepLast(scripts_);
  // Scripted answers come before the built-in ones, so a test can override navigator.userAgent or
  // document.title.
  for (const auto& [known, answer] : answers_) {
    if (known == script) return answer;
  }
  if (script == "navigator.userAgent") return userAgent();
  if (script == "document.title") return pageTitle_;
  return "";
}

void WebView::setScriptAnswer(const std::string& script, std::string answer) {
  // Setting the answer for a script that already has one replaces it instead of adding a
  // duplicate.
  for (auto& [known, value] : answers_) {
    if (known == script) {
      value = std::move(answer);
      return;
    }
  }
  answers_.emplace_back(script, std::move(answer));
}

void WebView::setJavaScriptPanelHandlers(AlertHandler alert, ConfirmHandler confirm) {
  panels().alert = std::move(alert);
  panels().confirm = std::move(confirm);
}

void WebView::runJavaScriptAlert(const std::string& message) {
  // The handler is copied, so a handler that replaces the panel handlers while it runs is not
  // destroyed mid-call.
  auto handler = panels().alert;
  if (handler) handler(*this, message);
}

bool WebView::runJavaScriptConfirm(const std::string& message) {
  auto handler = panels().confirm;
  return handler ? handler(*this, message) : false;
}

}  // namespace web
