/*
 * Sits between a web view and its delegate and turns the load callbacks into a progress value.
 * Each callback goes on to the proxy first, then moves the value, which reaches the listener only
 * when it changes. The first start of a load reports kInitialProgress, each further start moves
 * halfway to kInteractiveProgress, and an end reports 1 unless the web view is loading again.
 */
#include "platform/web/WebViewProgress.h"

namespace web {

void WebViewProgress::reset() {
  loading_ = false;
  setProgress(0);
}

void WebViewProgress::setProgress(double progress) {
  // Equal values are not reported, so a reset at 0 notifies nothing.
  if (progress == progress_) return;
  progress_ = progress;
  if (auto listener = listener_.lock()) listener->updateProgress(*this, progress);
}

bool WebViewProgress::shouldStartLoad(WebView& webView, const Request& request, NavigationType type) {
  auto proxy = proxy_.lock();
  // Without a proxy every navigation is allowed, as the delegate's default does.
  return proxy ? proxy->shouldStartLoad(webView, request, type) : true;
}

void WebViewProgress::didStartLoad(WebView& webView) {
  if (auto proxy = proxy_.lock()) proxy->didStartLoad(webView);
  if (!loading_) {
    loading_ = true;
    progress_ = 0;  // a new load starts over; its first report is the initial step
    setProgress(kInitialProgress);
  } else {
    // Each further start moves halfway from the current value toward kInteractiveProgress, so
    // repeated starts approach it without reaching it.
    setProgress(progress_ + (kInteractiveProgress - progress_) / 2);
  }
}

void WebViewProgress::didFinishLoad(WebView& webView) {
  if (auto proxy = proxy_.lock()) proxy->didFinishLoad(webView);
  loadEnded(webView);
}

void WebViewProgress::didFailLoad(WebView& webView, const LoadError& error) {
  if (auto proxy = proxy_.lock()) proxy->didFailLoad(webView, error);
  loadEnded(webView);
}

void WebViewProgress::loadEnded(WebView& webView) {
  // A delegate call above may have started the next load already.
  if (webView.isLoading()) return;
  loading_ = false;
  setProgress(1);
}

}  // namespace web
