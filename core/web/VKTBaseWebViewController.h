#pragma once
// VKTBaseWebViewController: the base of the screens that show the platform's web pages.
// Its view holds the web view (whose calls pass through the load-progress tracker), the
// progress bar and, when the screen opened offline, the connection-error view. It registers
// the app's web user agent, writes the session token's cookie for the page before a load,
// and hands "/JSAPI." navigations to the JavaScript bridge instead of loading them.
//
// A subclass, after calling viewDidLoad: places `webView`, calls webViewWriteCookieWithUrl
// with its page URL and loads the page; when `errorView` exists it attaches its retry to
// `errorView->refreshBtn`.

#include <memory>
#include <string>

#include "core/web/VKTConnectErrorView.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewProgress.h"
#include "platform/web/WebViewProgressView.h"

class VKTBaseWebViewController : public ui::ViewController,
                                 public web::WebViewDelegate,
                                 public web::WebViewProgressDelegate {
 public:
  ~VKTBaseWebViewController() override;
  std::string className() const override { return "VKTBaseWebViewController"; }

  void viewDidLoad() override;

  // The token cookie for the page's URL; only the platform's own pages get it.
  void webViewWriteCookieWithUrl(const std::string& url);
  // Called before every ordinary page load; a screen with a close button shows it here.
  virtual void hideOrShowShutDownButton() {}

  // Web view calls (through the tracker).
  bool shouldStartLoad(web::WebView& webView, const web::Request& request, web::NavigationType type) override;
  void didFinishLoad(web::WebView& webView) override;
  // The tracker's progress.
  void updateProgress(web::WebViewProgress& tracker, double progress) override;

  std::shared_ptr<web::WebView> webView;
  std::shared_ptr<web::WebViewProgressView> webViewProgressView;
  std::shared_ptr<VKTConnectErrorView> errorView;

 private:
  // Adds " Pelorin-iOS/<version>" to the engine's agent, once per run.
  static void registerUserAgent();
  std::shared_ptr<web::WebViewProgress> progressProxy_;
};
