#pragma once
// WebViewProgress: the page-load progress tracker. It sits between a web view and the
// object that would be its delegate: every delegate call is passed on to that object, and
// the load's progress (0 to 1) goes to the progress listener.
//
//   tracker->setWebViewProxyDelegate(controller);   // both held weakly
//   tracker->setProgressDelegate(controller);
//   webView->setDelegate(tracker);
//
// A load reports 0.1 when it starts, moves half-way to 0.9 each time it starts again
// before ending (a redirect or a frame), and reports 1 when it finishes or fails.

#include <memory>

#include "platform/web/WebView.h"

namespace web {

class WebViewProgress;

class WebViewProgressDelegate {
 public:
  virtual ~WebViewProgressDelegate() = default;
  virtual void updateProgress(WebViewProgress& tracker, double progress) = 0;
};

class WebViewProgress : public WebViewDelegate {
 public:
  static constexpr double kInitialProgress = 0.1;
  static constexpr double kInteractiveProgress = 0.9;

  void setWebViewProxyDelegate(std::weak_ptr<WebViewDelegate> delegate) { proxy_ = std::move(delegate); }
  std::shared_ptr<WebViewDelegate> webViewProxyDelegate() const { return proxy_.lock(); }
  void setProgressDelegate(std::weak_ptr<WebViewProgressDelegate> delegate) { listener_ = std::move(delegate); }
  double progress() const { return progress_; }
  // Back to 0, reported (a screen that starts over).
  void reset();

  bool shouldStartLoad(WebView& webView, const Request& request, NavigationType type) override;
  void didStartLoad(WebView& webView) override;
  void didFinishLoad(WebView& webView) override;
  void didFailLoad(WebView& webView, const LoadError& error) override;

 private:
  void setProgress(double progress);
  void loadEnded(WebView& webView);

  std::weak_ptr<WebViewDelegate> proxy_;
  std::weak_ptr<WebViewProgressDelegate> listener_;
  double progress_ = 0;
  bool loading_ = false;
};

}  // namespace web
