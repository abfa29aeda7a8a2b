#pragma once
// ViewController: owns one screen's view, loaded on first use (loadView, then viewDidLoad),
// and gets the appearance calls around showing and hiding it. Modal presentation puts the
// presented controller's view over the window; transitions end on the main queue's clock
// (kTransitionDuration when animated), where viewDidAppear and the completion run.
//
//   auto alert = std::make_shared<MyController>();
//   screen->presentViewController(alert, true, nullptr);
//   base::MainQueue::shared().advance(ui::kTransitionDuration);   // viewDidAppear has run

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class NavigationController;
class TabBarController;

inline constexpr double kTransitionDuration = 0.3;

enum class ModalPresentationStyle {
  FullScreen,      // the presenting screen disappears below
  OverFullScreen,  // the presenting screen stays (alerts)
};

class ViewController : public std::enable_shared_from_this<ViewController> {
 public:
  ViewController() = default;
  virtual ~ViewController() = default;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  virtual std::string className() const { return "ViewController"; }

  // The view, loaded on first access.
  std::shared_ptr<View> view();
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<View> view) { view_ = std::move(view); }

  // Lifecycle, for subclasses; the base versions do nothing but loadView, which makes a
  // plain view as large as the screen.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) {}
  virtual void viewDidAppear(bool animated) {}
  virtual void viewWillDisappear(bool animated) {}
  virtual void viewDidDisappear(bool animated) {}

  // A touch that began on the screen outside its controls.
  virtual void touchesBegan() {}
  // A touch that ended on the screen outside its controls.
  virtual void touchesEnded() {}

  const std::string& title() const { return title_; }
  virtual void setTitle(std::string title) { title_ = std::move(title); }

  // Whether scroll views of the screen get insets for the bars (kept; layout is the screen's).
  bool automaticallyAdjustsScrollViewInsets() const { return adjustsScrollViewInsets_; }
  void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { adjustsScrollViewInsets_ = adjusts; }

  // The nearest navigation or tab bar controller among the parents, if any.
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<TabBarController> tabBarController() const;
  // Whether this screen (or the container holding it in the stack) is the top of its
  // navigation controller's stack. A screen already popped still finds its navigation
  // controller until the pop's transition ends, but is no longer the top.
  bool isTopOfNavigationStack() const;
  // Whether this screen (or the container holding it) is still on its navigation
  // controller's stack: false from the moment a pop that takes it off begins (a back
  // control, a pop of the stack to a screen beneath, a swipe let go past the point where it
  // completes), true again while a swipe let go early slides it back. Being in a navigation
  // controller is not enough, since a leaving screen finds it until the pop's transition ends.
  bool isInNavigationStack() const;
  // Whether this screen is what its navigation stack shows on top (the top, or the screen a
  // swipe let go early slides back), in a stack that is on top of any stack holding it.
  // False from the moment its pop begins or a screen is pushed over it. What is not the
  // user's tap on the screen (an answer, a timer, a camera frame, an alert's button, a web
  // page's command) opens, closes or covers screens from it only while this holds.
  bool isShownOnTop() const;
  // A screen closing itself: ends the navigation controller's running transition, as any
  // push or pop does, then pops the screen when it is the top of the
  // stack, and does nothing otherwise (already popped and leaving, a screen pushed over it,
  // in no stack), so a second success or tap never closes the screen beneath. Returns
  // whether a pop began.
  bool popSelf(bool animated);

  // Containment.
  std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  void addChildViewController(const std::shared_ptr<ViewController>& child);
  void removeFromParentViewController();
  // Puts a child's view into `container` (this controller's view or one of its subviews); a
  // child whose view comes into a shown screen gets its appearance calls at once.
  void addChildView(ViewController& child, const std::shared_ptr<View>& container);
  virtual void willMoveToParentViewController(ViewController* parent) {}
  virtual void didMoveToParentViewController(ViewController* parent) {}

  // Modal presentation. A controller that already presents one ignores a second.
  void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion = nullptr);
  // Dismisses what this controller presents, or this controller when it is presented.
  void dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr);
  std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
  std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
  ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
  void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }

  // Appearance calls, for containers: begin gives viewWill..., end gives viewDid...
  // Repeated calls for the state already reached are ignored.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  bool isVisible() const { return appearance_ == Appearance::Appeared; }
  // Between viewWillAppear and viewDidDisappear.
  bool isAppearingOrVisible() const {
    return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared;
  }

 protected:
  // Containers pass their own appearance calls on to the children they show; these run
  // right after the container's own viewWill... and viewDid... calls. By default they go to
  // every child whose view lies in this controller's view.
  virtual void forwardAppearanceTransition(bool appearing, bool animated);
  virtual void forwardEndAppearanceTransition();
  // The children whose views lie in this controller's view.
  std::vector<std::shared_ptr<ViewController>> childrenShown() const;
  // Takes a child's view out of this controller's view, when it is there.
  void removeChildView(ViewController& child);

 private:
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  std::shared_ptr<View> view_;
  std::string title_;
  std::weak_ptr<ViewController> parent_;
  std::vector<std::shared_ptr<ViewController>> children_;
  std::shared_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
  Appearance appearance_ = Appearance::Disappeared;
  bool transitionAnimated_ = false;
  bool adjustsScrollViewInsets_ = true;
};

}  // namespace ui
