/*
 * Runs a trend's detail page: a web view showing pathUrl under a title bar and a white rounded
 * card. When mayAsk holds, a question bar sits at the bottom as well. The bar follows the keyboard
 * through notifications observed between viewWillAppear and viewWillDisappear. keyboardRectH keeps
 * the keyboard's height for placing the bar and the toasts. sendQuestion posts the text through
 * VKTTrendsDetailHandler, and questionAnswered resets the bar and asks the page's script to
 * refresh its questions. The error view's refresh button reloads the page once the network is
 * back.
 */
#include "content/VKTTrendsDetailViewController.h"

#include "content/VKTTrendsDetailHandler.h"
#include "core/common/CornerRadius.h"
#include "core/common/FillColor.h"
#include "core/common/TitleBar.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kPageTop = 71;
constexpr double kCardTop = 64;
constexpr double kCardHeight = 70;
constexpr double kCardRadius = 7;
constexpr double kQuestionBarHeight = 46;
constexpr double kQuestionBarInset = 5;
constexpr double kFieldX = 6;
constexpr double kFieldY = 8;
constexpr double kFieldHeight = 30;
constexpr double kSendWidth = 80;
constexpr double kSendGap = 10;
constexpr double kFieldSpare = 104;  // the send button and the gaps around it
constexpr double kCorner = 4;
// Seconds the question bar takes to follow the keyboard.
constexpr double kBarMove = 0.3;
// Points between a toast and the top of the question bar.
constexpr double kToastAboveBar = 50;
constexpr double kToastSeconds = 1.3;
constexpr const char* kRefreshQuestions = "questionListRefresh()";

}  // namespace

void VKTTrendsDetailViewController::viewDidLoad() {
  VKTBaseWebViewController::viewDidLoad();
  const ui::Rect screen = ui::Screen::mainBounds();
  auto self = std::static_pointer_cast<VKTTrendsDetailViewController>(shared_from_this());
  view()->setBackgroundColor(ui::Color::rgb(238, 238, 238));

  // The title bar.
  const auto top = TitleBar::add(*view(), titleString);
  titleLab = top.title;
  top.addBack(self, &VKTTrendsDetailViewController::goBack);
  lineView = std::make_shared<ui::View>();
  lineView->setBackgroundColor(ui::Color::white());
  view()->addSubview(lineView);

  commonHelper = std::make_shared<CommonHelper>();
  commonHelper->setActivityIndicatorView(view());

  // The web view starts 7 points below the card's top, the card's corner radius, so the card's
  // rounded top stays visible above it.
  webView->setFrame(ui::Rect(5, kPageTop, screen.width() - 10, screen.height() - kPageTop));
  lineView->setFrame(ui::Rect(5, kCardTop, screen.width() - 10, kCardHeight));
  cornerSideType(*lineView, 0, kCardRadius);
  // Stacking order: the web view over the card, the progress view over the web view, and the error
  // view over both.
  view()->bringSubviewToFront(webView);
  view()->bringSubviewToFront(webViewProgressView);
  webView->setBackgroundColor(ui::Color::white());
  if (errorView) view()->bringSubviewToFront(errorView);

  loadPage();
  // Starting at 0, the bar and the toasts use their positions for no keyboard.
  keyboardRectH = 0;
  // The question bar is built only when asking is allowed and the network is up. refreshBtnClick
  // builds it later if it was skipped here.
  if (mayAsk() && CommonHelper::isConnectionAvailable()) initBottomView();
  if (errorView) errorView->refreshBtn->addTarget(self, &VKTTrendsDetailViewController::refreshBtnClick, ui::kTouchUpInside);
}

bool VKTTrendsDetailViewController::mayAsk() const {
  // Needs a user id of at least 1, isActivitIn set, and dynamicIsDel other than 1.
  return CommonHelper::getUserId() >= 1 && isActivitIn && dynamicIsDel != 1;
}

void VKTTrendsDetailViewController::loadPage() {
  // The cookies for pathUrl are written before the request is made.
  webViewWriteCookieWithUrl(pathUrl);
  webView->loadRequest(web::Request(pathUrl));
}

void VKTTrendsDetailViewController::viewWillAppear(bool animated) {
  VKTBaseWebViewController::viewWillAppear(animated);
  auto& center = base::NotificationCenter::defaultCenter();
  auto self = std::static_pointer_cast<VKTTrendsDetailViewController>(shared_from_this());
  std::weak_ptr<VKTTrendsDetailViewController> weak = self;
  // Observers are added on each appearance and removed on each disappearance, so they stay paired.
  // They hold the page weakly.
  center.addObserver(self, ui::kKeyboardWillShowNotification, [weak](const base::Notification& n) {
    if (auto screen = weak.lock()) screen->keyboardWillShow(ui::Keyboard::frameEnd(n).height());
  });
  center.addObserver(self, ui::kKeyboardWillHideNotification, [weak](const base::Notification&) {
    if (auto screen = weak.lock()) screen->keyboardWillHide();
  });
}

void VKTTrendsDetailViewController::viewWillDisappear(bool animated) {
  VKTBaseWebViewController::viewWillDisappear(animated);
  auto& center = base::NotificationCenter::defaultCenter();
  center.removeObserver(this, ui::kKeyboardWillShowNotification);
  center.removeObserver(this, ui::kKeyboardWillHideNotification);
}

void VKTTrendsDetailViewController::keyboardWillShow(double height) {
  // Without a question bar there is nothing to move, and keyboardRectH stays as it was.
  if (!bottomView) return;
  keyboardRectH = height;
  const ui::Rect screen = ui::Screen::mainBounds();
  // On a 667-point-high screen with a 258-point keyboard, the bar's top is 667 − 46 − 258 = 363.
  const ui::Rect frame(kQuestionBarInset, screen.height() - kQuestionBarHeight - keyboardRectH,
                       screen.width() - 2 * kQuestionBarInset, kQuestionBarHeight);
  ui::View::animateWithDuration(kBarMove, [bar = bottomView, frame] { bar->setFrame(frame); });
}

void VKTTrendsDetailViewController::keyboardWillHide() {
  if (!bottomView) return;
  keyboardRectH = 0;
  const ui::Rect screen = ui::Screen::mainBounds();
  const ui::Rect frame(kQuestionBarInset, screen.height() - kQuestionBarHeight, screen.width() - 2 * kQuestionBarInset,
                       kQuestionBarHeight);
  ui::View::animateWithDuration(kBarMove, [bar = bottomView, frame] { bar->setFrame(frame); });
}

void VKTTrendsDetailViewController::initBottomView() {
  const ui::Rect screen = ui::Screen::mainBounds();
  auto self = std::static_pointer_cast<VKTTrendsDetailViewController>(shared_from_this());
  bottomView = std::make_shared<ui::View>(ui::Rect(kQuestionBarInset, screen.height() - kQuestionBarHeight,
                                                   screen.width() - 2 * kQuestionBarInset, kQuestionBarHeight));
  bottomView->setBackgroundColor(ui::Color::rgb(238, 238, 238));
  view()->addSubview(bottomView);

  // The bar is screen width − 10. On a 375-point screen the bar is 365 wide and the field 365 −
  // 104 = 261. The send button then runs from 6 + 261 + 10 = 277 to 357, leaving 8 points to the
  // edge.
  const double fieldWidth = bottomView->frame().width() - kFieldSpare;
  textField = std::make_shared<ui::TextField>(ui::Rect(kFieldX, kFieldY, fieldWidth, kFieldHeight));
  textField->setPlaceholder("  提问...");
  textField->setFont(ui::Font::systemFont(14));
  textField->setBackgroundColor(ui::Color::white());
  textField->layer().cornerRadius = kCorner;
  textField->setClipsToBounds(true);
  bottomView->addSubview(textField);

  sendBtn = std::make_shared<ui::Button>(
      ui::Rect(textField->frame().maxX() + kSendGap, kFieldY, kSendWidth, kFieldHeight), ui::ButtonType::Custom);
  sendBtn->setTitle("发送", ui::kStateNormal);
  sendBtn->titleLabel()->setFont(ui::Font::systemFont(14));
  sendBtn->layer().cornerRadius = kCorner;
  sendBtn->setClipsToBounds(true);
  setBackgroundColor(*sendBtn, ui::Color::rgb(239, 74, 117), ui::kStateNormal);
  setBackgroundColor(*sendBtn, ui::Color::rgb(237, 39, 92), ui::kStateHighlighted);
  sendBtn->addTarget(self, &VKTTrendsDetailViewController::sendQuestion, ui::kTouchUpInside);
  bottomView->addSubview(sendBtn);
}

void VKTTrendsDetailViewController::sendQuestion() {
  const ui::Rect screen = ui::Screen::mainBounds();
  // Worked out before sending, so a failure toast lands where the bar stood at the tap. With no
  // keyboard on a 667-point screen, y is 667 − 46 − 50 = 571.
  const double y = screen.height() - keyboardRectH - kQuestionBarHeight - kToastAboveBar;
  if (textField->text().empty()) {
    // The toast goes above the bar only while the keyboard is up; otherwise -1 is passed instead
    // of a position.
    CommonHelper::showMessage("请输入想要问的内容", kToastSeconds, keyboardRectH > 0 ? y : -1);
    return;
  }
  // Disabled until the answer arrives, so a second tap cannot send the question again meanwhile.
  sendBtn->setEnabled(false);
  commonHelper->startActivityIndicator();
  std::weak_ptr<VKTTrendsDetailViewController> weak =
      std::static_pointer_cast<VKTTrendsDetailViewController>(shared_from_this());
  VKTTrendsDetailHandler::shared().sendQuestionWithDynamicId(
      dynamicId, textField->text(), [weak, y](bool success, const std::optional<std::string>& message) {
        if (auto self = weak.lock()) self->questionAnswered(success, message, y);
      });
}

void VKTTrendsDetailViewController::questionAnswered(bool success, const std::optional<std::string>& message,
                                                     double toastY) {
  commonHelper->stopActivityIndicator();
  if (success) {
    textField->setText("");
    // Ending editing hides the keyboard, which brings the bar back down through keyboardWillHide.
    view()->endEditing(true);
    CommonHelper::showMessage("提问成功", kToastSeconds);
    // Asks the page's own script to reload its question list.
    webView->stringByEvaluatingJavaScript(kRefreshQuestions);
  } else {
    // A failure shows the server's message at the spot worked out when the question was sent.
    CommonHelper::showMessage(message, kToastSeconds, toastY);
  }
  // Re-enabled after success and after failure alike.
  sendBtn->setEnabled(true);
}

void VKTTrendsDetailViewController::refreshBtnClick() {
  // Offline the error view stays until a retry finds the network again.
  if (!CommonHelper::isConnectionAvailable()) return;
  errorView->setHidden(true);
  webView->setHidden(false);
  loadPage();
  // Builds the question bar if an offline start skipped it; a bar that already exists is kept.
  if (mayAsk() && !bottomView) initBottomView();
}

void VKTTrendsDetailViewController::goBack() {
  popSelf(true);
}
