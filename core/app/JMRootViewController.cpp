/*
 * Builds the root tab controller from kTabs. viewDidLoad starts the version check, creates one
 * navigation controller per tab under a JMTabBar that replaces the hidden system bar, and checks
 * for replies when a user is logged in. As the navigation delegate, it moves the bar into a tab's
 * root page when a page is pushed over it, and back to the root view when that page shows again.
 * The update dialog's buttons exit the app when the model marks the update as forced.
 */
#include "core/app/JMRootViewController.h"

#include <nlohmann/json.hpp>

#include "core/app/AppServices.h"
#include "core/app/VKTRootViewControllerHandler.h"
#include "core/common/CommonHelper.h"
#include "platform/base/AppInfo.h"
#include "platform/base/Log.h"
#include "platform/base/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Screen.h"

namespace {

struct Tab {
  const char* className;
  const char* normalImage;
  const char* selectedImage;
};

// Order matters: a tab's index is its button tag and the selected index, and the third entry's
// button carries the red dot.
constexpr Tab kTabs[] = {
    {"VKTStoreViewController", "ico_shop", "ico_shop_touch"},
    {"VKTTrendsViewController", "ico_trends", "ico_trends_touch"},
    {"VKTMyViewController", "ico_ucenter", "ico_ucenter_touch"},
};

// Also used to shorten a tab's navigation view and to place the bar at the screen bottom.
constexpr double kBarHeight = 50;

}  // namespace

const char* const JMRootViewController::kAppStoreUrl = "https://apps.pelorin.com/ios/pelorin";

std::shared_ptr<JMRootViewController> JMRootViewController::init() {
  auto root = ui::TabBarController::create<JMRootViewController>();
  // A navigation controller that already has a delegate keeps it; only the others get the root.
  for (const auto& child : root->viewControllers()) {
    // A tab whose root screen runs its own navigation (the store tab's card flight) keeps it.
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(child);
    if (nav && !nav->delegate()) nav->setDelegate(std::static_pointer_cast<ui::NavigationControllerDelegate>(root));
  }
  return root;
}

std::shared_ptr<JMRootViewController> JMRootViewController::self() {
  return std::static_pointer_cast<JMRootViewController>(shared_from_this());
}

void JMRootViewController::viewDidLoad() {
  ui::TabBarController::viewDidLoad();
  // The reply check runs only for user ids of 1 or more; 0 or below counts as logged out.
  getVersions();
  createControllers();
  if (CommonHelper::getUserId() >= 1) loadUserData();
}

void JMRootViewController::createControllers() {
  const ui::Rect screen = ui::Screen::mainBounds();
  std::vector<std::string> normal, selected;
  for (const auto& tab : kTabs) {
    normal.emplace_back(tab.normalImage);
    selected.emplace_back(tab.selectedImage);
  }
  // Placed at the screen bottom; e.g. 375×667 puts it at y 617, 375 wide and 50 high.
  tabbar = JMTabBar::initWithFrame(ui::Rect(0, screen.height() - kBarHeight, screen.width(), kBarHeight), normal,
                                   selected, nullptr);
  tabbar->delegate = std::static_pointer_cast<JMTabBarDelegate>(self());
  view()->addSubview(tabbar);
  // The system bar stays hidden; taps reach tabBarFromIndex through the custom bar's delegate.
  tabBar()->setHidden(true);

  std::vector<std::shared_ptr<ui::ViewController>> navs;
  for (const auto& tab : kTabs) {
    // Pages are made by class name through the registry, so kTabs names must be registered.
    auto page = ui::ControllerRegistry::create(tab.className);
    auto nav = ui::NavigationController::withRoot(page);
    nav->setNavigationBarHidden(true);
    navs.push_back(nav);
  }
  setViewControllers(navs);
  // The custom bar stays in front of the tab pages.
  view()->bringSubviewToFront(tabbar);
}

// The previous index is not needed; selecting the tapped index is enough.
void JMRootViewController::tabBarFromIndex(long, long to) { setSelectedIndex(to); }

void JMRootViewController::willShowViewController(ui::NavigationController& nav, ui::ViewController& page, bool) {
  const auto& stack = nav.viewControllers();
  // Only a push past the root page moves the bar; an empty stack or the root page itself changes
  // nothing.
  if (stack.empty() || stack.front().get() == &page) return;
  auto rootPage = stack.front();
  // The navigation view takes the full bounds so the pushed page covers the area the bar used.
  nav.view()->setFrame(view()->bounds());
  tabbar->removeFromSuperview();
  auto rootView = rootPage->view();
  ui::Rect frame = tabbar->frame();
  // A scrolled table page: the bar sits at its visible bottom (bounds carry the offset).
  frame.origin.y = rootView->frame().height() - kBarHeight + rootView->bounds().y();
  tabbar->setFrame(frame);
  rootView->addSubview(tabbar);
}

void JMRootViewController::didShowViewController(ui::NavigationController& nav, ui::ViewController& page, bool) {
  const auto& stack = nav.viewControllers();
  // Only when the stack's root page is shown again does the bar return to the root view.
  if (stack.empty() || stack.front().get() != &page) return;
  const ui::Rect screen = ui::Screen::mainBounds();
  // On 375×667 the navigation view becomes 375×617, leaving the bottom 50 points to the bar.
  nav.view()->setFrame(ui::Rect(0, 0, screen.width(), screen.height() - kBarHeight));
  tabbar->removeFromSuperview();
  tabbar->setFrame(ui::Rect(0, screen.height() - kBarHeight, screen.width(), kBarHeight));
  view()->addSubview(tabbar);
}

void JMRootViewController::loadUserData() {
  std::weak_ptr<JMRootViewController> weak = self();
  // The user id at send time, compared with the current one when the answer arrives.
  const int sentFor = CommonHelper::getUserId();
  AppServices::shared().getNewReplyWithUserId(1, [weak, sentFor](int flag, bool, const std::string&) {
    auto root = weak.lock();
    // Logged out (or in as somebody else) since: the dot is not that user's any more.
    if (!root || CommonHelper::getUserId() != sentFor) return;
    // A failed request answers 0, so then only the local count decides.
    const auto unread =
        AppServices::shared().selectUnreadMessageWithUserId(std::to_string(CommonHelper::getUserId()));
    // This only ever reveals the dot; nothing here hides it again.
    if (flag > 0 || unread >= 1) root->tabbar->redView->setHidden(false);
  });
}

void JMRootViewController::getVersions() {
  const std::string version = base::AppInfo::appVersion();
  // Logs the version with its dots removed, e.g. "2.3.1" as "231".
  base::log("app_version:%s", base::text::replaceAll(version, ".", "").c_str());
  const int installed = versionNumberFromText(version);
  // Weak, so a pending request does not keep a released root alive.
  std::weak_ptr<JMRootViewController> weak = self();
  VKTRootViewControllerHandler::shared().loadAPP_vertionsWithClient_type(
      1, installed, [weak, installed](const nlohmann::json* answer, bool success, const std::string&) {
        auto root = weak.lock();
        if (!root || !success) return;
        // A successful answer without a body builds the model from an empty object.
        root->model_ = VKTAppModel::initWithDic(answer ? *answer : nlohmann::json::object());
        // Only a server version above the installed one shows the dialog; equal or lower stays
        // quiet.
        if (root->model_->version_num > installed) root->showUpdateDialog();
      });
}

void JMRootViewController::showUpdateDialog() {
  auto alert = std::make_shared<ui::CustomAlertView>("版本更新", model_->version_info, "取消", "确定",
                                                     std::static_pointer_cast<ui::CustomAlertViewDelegate>(self()));
  alert->show();
}

void JMRootViewController::cancelButtonClickedOnAlertView(ui::CustomAlertView&) {
  // With a forced update, cancelling exits the app; otherwise the dialog just closes.
  if (model_ && model_->is_force == 1) base::AppInfo::exit(0);
}

void JMRootViewController::otherButtonClickedOnAlertView(ui::CustomAlertView&) {
  // The store page opens first, then a forced update still exits the app.
  ui::Application::shared().openURL(kAppStoreUrl);
  if (model_ && model_->is_force == 1) base::AppInfo::exit(0);
}
