#pragma once
// VKTScanWebViewController: the link page of a scanned code: the page with its own title, a
// back control that walks the web history first and a close control that leaves at once.
// The token cookie and the bridge follow the web base's rules (the platform's own hosts only).

#include <memory>
#include <string>

#include "core/web/VKTBaseWebViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

class VKTScanWebViewController : public VKTBaseWebViewController {
 public:
  std::string className() const override { return "VKTScanWebViewController"; }
  void viewDidLoad() override;
  void didFinishLoad(web::WebView& webView) override;
  void hideOrShowShutDownButton() override;
  void shutDownBtnClick();
  void goBack();
  void refreshBtnClick();

  std::string pathUrl;
  std::shared_ptr<ui::Label> titleLab;
  std::shared_ptr<ui::Button> shutDownBtn;
  std::shared_ptr<ui::Button> backBtn;

 private:
  void buildTopBar();
};
