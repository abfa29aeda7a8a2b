#pragma once
// JMRootViewController: the root tab controller. It builds the three tabs from class names,
// each in a navigation controller with a hidden bar, under its own JMTabBar; moves that bar
// into a tab's root page when a page is pushed (so it slides away with it) and back when the
// root page shows again; checks for a new version; and, for a logged-in user, lights the red
// dot on the third tab.
//
//   auto root = JMRootViewController::init();   // viewDidLoad has run, tabs are built
//   root->tabbar->redView->setHidden(false);

#include <memory>
#include <string>

#include "core/app/JMTabBar.h"
#include "core/app/VKTAppModel.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

class JMRootViewController : public ui::TabBarController,
                             public JMTabBarDelegate,
                             public ui::NavigationControllerDelegate,
                             public ui::CustomAlertViewDelegate {
 public:
  // Made and loaded, then the delegate of each tab's navigation controller.
  static std::shared_ptr<JMRootViewController> init();
  std::string className() const override { return "JMRootViewController"; }

  std::shared_ptr<JMTabBar> tabbar;

  void viewDidLoad() override;
  void createControllers();
  void loadUserData();

  // The version check: asks the server, shows the update dialog for a higher version.
  void getVersions();
  void cancelButtonClickedOnAlertView(ui::CustomAlertView& alert) override;
  void otherButtonClickedOnAlertView(ui::CustomAlertView& alert) override;

  void tabBarFromIndex(long from, long to) override;
  void willShowViewController(ui::NavigationController& nav, ui::ViewController& page, bool animated) override;
  void didShowViewController(ui::NavigationController& nav, ui::ViewController& page, bool animated) override;

  // The app's page in the App Store, opened by the update dialog.
  static const char* const kAppStoreUrl;

 private:
  std::shared_ptr<JMRootViewController> self();
  void showUpdateDialog();

  std::shared_ptr<VKTAppModel> model_;
};
