#pragma once
// UiDriver: drives screens as a person would. It finds views by text or tag (depth-first
// from the key window, or from a given root), taps controls only where a finger could reach
// them (enabled, shown, front-most at their centre, not under an alert), types through the
// keyboard's delegate path and reads what is shown, alerts included.
//
//   testsupport::UiDriver ui;
//   ui.type(ui.find<ui::TextField>(1001), "13800138000");
//   ASSERT_TRUE(ui.tapButton("登录"));
//   EXPECT_EQ(ui.shownAlert()->message, "密码错误");

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/MapView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace testsupport {

class UiDriver {
 public:
  explicit UiDriver(std::shared_ptr<ui::View> root = nullptr) : root_(std::move(root)) {}

  // The given root, else the key window (laid out first).
  std::shared_ptr<ui::View> root() const;

  // Depth-first, a view before its subviews, back to front; hidden views included.
  std::shared_ptr<ui::View> findView(const std::function<bool(const ui::View&)>& match) const;
  // A label's text, a button's current title, a text field's text or placeholder, or a
  // text view's text.
  std::shared_ptr<ui::View> findByText(const std::string& text) const;
  std::shared_ptr<ui::View> findByTag(long tag) const;
  template <class T>
  std::shared_ptr<T> find(long tag) const {
    return std::dynamic_pointer_cast<T>(findView([tag](const ui::View& v) {
      return v.tag() == tag && dynamic_cast<const T*>(&v) != nullptr;
    }));
  }
  std::shared_ptr<ui::Button> findButton(const std::string& title) const;

  // Whether the view and its superviews are shown.
  static bool isShown(const ui::View& view);
  // Texts of the shown labels, in tree order.
  std::vector<std::string> labelTexts() const;
  // Texts of the toasts on a window, faded or not: labels one level inside the window's own
  // subviews, skipping `except` (a screen's view, whose labels are no toast).
  static std::vector<std::string> toastTexts(const ui::View& window, const ui::View* except = nullptr);
  // The text a view shows (label, button title, text field, text view), "" for others.
  static std::string textOf(const ui::View& view);

  // A tap: touch-down and touch-up-inside, if a finger could reach the control.
  bool tap(const std::shared_ptr<ui::Control>& control) const;
  bool tapButton(const std::string& title) const;
  bool tapTag(long tag) const;
  // A finger takes the slider's thumb, drags it to `value` in a few moves and lets go
  // inside the slider or outside it.
  bool dragSlider(const std::shared_ptr<ui::Slider>& slider, double value, bool releaseInside = true) const;
  // Whether a finger could touch the view at its centre (shown, front-most, no alert over it).
  static bool isReachable(const std::shared_ptr<ui::View>& view);

  // Tables and scrolling. A row is first scrolled into view, then tapped where a finger can
  // reach it: the table selects it and tells its delegate.
  std::shared_ptr<ui::TableView> findTable() const;
  bool selectRow(const std::shared_ptr<ui::TableView>& table, long section, long row) const;
  bool selectRow(long section, long row) const;  // on the first shown table
  // Swipe to delete: the row is scrolled into view and swiped to the left, which opens its
  // delete button when the table offers one; then a tap on that button.
  bool swipeToDelete(const std::shared_ptr<ui::TableView>& table, long section, long row) const;
  bool tapDeleteButton(const std::shared_ptr<ui::TableView>& table) const;
  // A swipe of `pages` pages: positive to the next (right or down), negative back.
  bool swipePage(const std::shared_ptr<ui::ScrollView>& scroll, int pages, bool horizontal = true) const;
  // A pull from where the content rests and a release: negative `distance` pulls down at the
  // top (the refresh header), positive pulls up at the end (the footer).
  bool pull(const std::shared_ptr<ui::ScrollView>& scroll, double distance) const;
  // Maps: a tap on an annotation's view (it becomes the selected one) or on the map at a
  // point of the map view (an annotation's view there is selected, else the selection goes).
  bool tapMapAnnotation(const std::shared_ptr<sdk::MapView>& map, const std::shared_ptr<sdk::MapAnnotation>& annotation) const;
  bool tapMap(const std::shared_ptr<sdk::MapView>& map, ui::Point point) const;
  // Two fingers pinch the scroll view towards `scale`; it settles within its zoom range.
  bool pinch(const std::shared_ptr<ui::ScrollView>& scroll, double scale) const;

  // The keyboard: the field becomes first responder, then each character goes through the
  // delegate and lands at the selection. Returns whether every character was taken.
  bool type(const std::shared_ptr<ui::TextField>& field, const std::string& text) const;
  // The same with the caret first put at `position` (UTF-16 units).
  bool typeAt(const std::shared_ptr<ui::TextField>& field, std::size_t position, const std::string& text) const;
  // A paste: the whole text as one change.
  bool paste(const std::shared_ptr<ui::TextField>& field, const std::string& text) const;
  bool deleteBackward(const std::shared_ptr<ui::TextField>& field, int times = 1) const;
  // The same keyboard in a text view: typed character by character, pasted whole, deleted.
  bool type(const std::shared_ptr<ui::TextView>& view, const std::string& text) const;
  bool paste(const std::shared_ptr<ui::TextView>& view, const std::string& text) const;
  bool deleteBackward(const std::shared_ptr<ui::TextView>& view, int times = 1) const;
  // The keyboard's return key on the field (focused first).
  bool pressReturn(const std::shared_ptr<ui::TextField>& field) const;
  // A touch on the front screen away from its controls: its controller's touchesBegan.
  bool touchOutsideControls() const;
  // A tap on the field's clear button, when it shows.
  bool tapClearButton(const std::shared_ptr<ui::TextField>& field) const;

  // A touch that ends at a point of the key window: when no control, scroll view or text view
  // takes it and it lies on the front screen's view, that screen's touchesEnded hears of it.
  // Returns whether it did.
  bool endTouch(ui::Point pointInWindow) const;

  // The front-most alert on screen: an alert view, else an alert controller's view, an
  // action sheet or the custom two-button alert in the key window.
  struct Alert {
    std::optional<std::string> title, message;
    std::vector<std::string> buttons;  // in their order on screen
    std::shared_ptr<ui::View> view;
  };
  std::optional<Alert> shownAlert() const;
  bool tapAlertButton(const std::string& title) const;

  // Controllers: the screen in front, reached from the key window's root through
  // presentations, the selected tab and the top of each navigation stack.
  std::shared_ptr<ui::ViewController> frontController() const;
  template <class T>
  std::shared_ptr<T> front() const {
    return std::dynamic_pointer_cast<T>(frontController());
  }
  // The navigation controller whose top screen is in front, and the tab controller on the
  // way to it.
  std::shared_ptr<ui::NavigationController> frontNavigationController() const;
  std::shared_ptr<ui::TabBarController> frontTabBarController() const;
  static std::shared_ptr<ui::ViewController> topViewController(const std::shared_ptr<ui::NavigationController>& nav);
  // A tap on the platform's tab bar of the front tab controller (not when the bar is hidden).
  bool tapTab(long index) const;
  // The swipe from the left edge on the front navigation controller.
  bool swipeBack() const;

  std::string dump() const;

 private:
  std::shared_ptr<ui::View> root_;
};

}  // namespace testsupport
