#pragma once
// AlertView: the modal alert with a title, a message and buttons: the cancel button first
// (index 0) when there is one, then the others in order. Shown alerts are listed by the
// application. Tapping a button tells the delegate, then the alert closes. The title, the
// message and each button's title keep their first kMostShownText bytes.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TextMeasure.h"
#include "platform/ui/View.h"

namespace ui {

class AlertView;
class Button;

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void clickedButtonAtIndex(AlertView& alert, long index) {}
  virtual void willDismissWithButtonIndex(AlertView& alert, long index) {}
  virtual void didDismissWithButtonIndex(AlertView& alert, long index) {}
};

class AlertView : public View {
 public:
  AlertView(std::optional<std::string> title, std::optional<std::string> message,
            std::weak_ptr<AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
            std::vector<std::string> otherButtonTitles = {});
  std::string className() const override { return "AlertView"; }

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title) { title_ = shownText(std::move(title)); }
  const std::optional<std::string>& message() const { return message_; }
  void setMessage(std::optional<std::string> message) { message_ = shownText(std::move(message)); }
  std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

  long addButtonWithTitle(std::string title);
  long numberOfButtons() const { return static_cast<long>(buttonTitles_.size()); }
  std::string buttonTitleAtIndex(long index) const;
  long cancelButtonIndex() const { return cancelIndex_; }
  long firstOtherButtonIndex() const;

  void show();
  bool isVisible() const { return visible_; }
  // Closes the alert as if that button had been chosen, without the click call.
  void dismissWithClickedButtonIndex(long index, bool animated);
  // A tap on the button: the delegate hears of the click, then the alert closes.
  void clickButtonAtIndex(long index);

  std::string dumpDetails() const override;

 private:
  void build();

  std::optional<std::string> title_, message_;
  std::weak_ptr<AlertViewDelegate> delegate_;
  std::vector<std::string> buttonTitles_;
  long cancelIndex_ = -1;
  bool visible_ = false;
};

}  // namespace ui
