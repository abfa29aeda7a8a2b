#pragma once
// VKTTrendsDetailViewController: the web detail screen of a trend, also the page of the
// user agreement. The opener sets the page URL and the title before the push; the page loads
// with the session token's cookie under a title bar with a back button.

#include <memory>
#include <string>

#include "account/WebDetailPage.h"
#include "core/web/VKTBaseWebViewController.h"
#include "platform/ui/Label.h"

class VKTTrendsDetailViewController : public VKTBaseWebViewController, public WebDetailPage {
 public:
  std::string className() const override { return "VKTTrendsDetailViewController"; }

  std::string pathUrl;
  std::string titleString;
  std::shared_ptr<ui::Label> titleLabel;

  void setPathUrl(const std::string& url) override { pathUrl = url; }
  void setTitleString(const std::string& title) override { titleString = title; }

  void viewDidLoad() override;
  void backBtnClick();
  // Loads the page with the token cookie.
  void loadPage();
  // The connection-error view's retry.
  void retry();
};
