#include "core/web/JavaScriptAlert.h"

#include <memory>

#include "core/common/CommonHelper.h"
#include "platform/base/MainQueue.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewProgress.h"

namespace {

constexpr double kAlertToastSeconds = 3.0;
// How long one turn of the main loop lasts while a confirm waits for its answer.
constexpr double kConfirmWaitStep = 0.01;

// The confirm's answer, one for the process as the page's panels are.
bool& confirmAnswer() {
  static bool answer = false;
  return answer;
}

class ConfirmDelegate : public ui::AlertViewDelegate {
 public:
  void clickedButtonAtIndex(ui::AlertView&, long index) override {
    if (index == 0) confirmAnswer() = true;
    if (index == 1) confirmAnswer() = false;
  }
};

void showAlert(web::WebView&, const std::string& message) { CommonHelper::showMessage(message, kAlertToastSeconds); }

// The screen of the page: the web view's delegate, or the one its progress tracker passes on to.
std::shared_ptr<ui::ViewController> screenOf(web::WebView& view) {
  auto delegate = view.delegate();
  if (auto tracker = std::dynamic_pointer_cast<web::WebViewProgress>(delegate)) delegate = tracker->webViewProxyDelegate();
  return std::dynamic_pointer_cast<ui::ViewController>(delegate);
}

bool showConfirm(web::WebView& view, const std::string& message) {
  // Each confirm starts from NO: one closed without a button must not repeat the last answer.
  confirmAnswer() = false;
  // A page the shopper has left, or that a screen covers, asks nothing over what is shown.
  auto screen = screenOf(view);
  if (!view.window() || (screen && screen->navigationController() && !screen->isShownOnTop())) return false;
  auto delegate = std::make_shared<ConfirmDelegate>();
  // No string files are bundled, so the localised titles are their keys.
  auto alert = std::make_shared<ui::AlertView>(std::nullopt, message, delegate, "ok", std::vector<std::string>{"Cancel"});
  alert->show();
  auto& queue = base::MainQueue::shared();
  while (alert->isVisible()) queue.runUntil([&] { return !alert->isVisible(); }, kConfirmWaitStep);
  return confirmAnswer();
}

}  // namespace

void installJavaScriptAlert() { web::WebView::setJavaScriptPanelHandlers(showAlert, showConfirm); }
