#pragma once
// VKTPayWebViewController: the sister web shop's page, where gold yuan are spent, for a
// shopper without the shop's own app. Back walks the page's own history before leaving.

#include <memory>
#include <string>

#include "core/web/VKTBaseWebViewController.h"

class VKTPayWebViewController : public VKTBaseWebViewController {
 public:
  std::string className() const override { return "VKTPayWebViewController"; }

  std::string pathUrl;
  void setPathUrl(const std::string& url) { pathUrl = url; }

  void viewDidLoad() override;
  void loadBaseView();
  void goBack();
  void refreshBtnClick();

 private:
  void addNavBackView();
  void loadPage();
};
