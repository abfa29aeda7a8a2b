#pragma once
// TabBarController: shows one of its child screens at a time, filling its view, under its
// own bar at the bottom. Selecting another child gives the two children their appearance
// calls at once (there is no animation). create<T>() loads the view at creation, so a
// subclass's viewDidLoad has run when it returns:
//
//   auto tabs = ui::TabBarController::create<RootTabs>();   // RootTabs::viewDidLoad ran
//   tabs->setViewControllers({storeNav, trendsNav, myNav});
//   tabs->setSelectedIndex(2);

#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/ViewController.h"

namespace ui {

class TabBarController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool shouldSelectViewController(TabBarController& tabs, ViewController& controller) { return true; }
  virtual void didSelectViewController(TabBarController& tabs, ViewController& controller) {}
};

// The platform's own bar at the bottom (the app hides it for its custom bar).
class TabBar : public View {
 public:
  using View::View;
  std::string className() const override { return "TabBar"; }
};

class TabBarController : public ViewController {
 public:
  TabBarController();
  std::string className() const override { return "TabBarController"; }

  // Made and loaded: viewDidLoad has run on return.
  template <class T = TabBarController, class... Args>
  static std::shared_ptr<T> create(Args&&... args) {
    auto controller = std::make_shared<T>(std::forward<Args>(args)...);
    controller->view();
    return controller;
  }

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
  // Keeps the selected index when it still names a child, else selects the first.
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
  // -1 when there are no children.
  long selectedIndex() const { return selected_; }
  // An index out of range, or the one already selected, changes nothing.
  void setSelectedIndex(long index);
  std::shared_ptr<ViewController> selectedViewController() const;
  void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

  // A tap on the platform's bar: asks the delegate, selects, tells the delegate.
  void tapTabBarItem(long index);

  std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }

  void loadView() override;

 protected:
  void forwardAppearanceTransition(bool appearing, bool animated) override;
  void forwardEndAppearanceTransition() override;

 private:
  void placeSelectedView();

  std::vector<std::shared_ptr<ViewController>> tabs_;
  long selected_ = -1;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
  std::shared_ptr<TabBar> tabBar_;
};

}  // namespace ui
