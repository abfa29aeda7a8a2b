#pragma once
// CustomAlertView: the app's own two-button dialog: a title, a left-aligned message and a
// cancel and a confirm button side by side, in a box over the dimmed key window. A tap
// outside the box does nothing; either button closes the dialog first, then tells the
// delegate. The title, the message and the buttons' titles keep their first kMostShownText
// bytes.
//
//   auto alert = std::make_shared<ui::CustomAlertView>("版本更新", notes, "取消", "确定", root);
//   alert->show();

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

class CustomAlertView;

class CustomAlertViewDelegate {
 public:
  virtual ~CustomAlertViewDelegate() = default;
  virtual void cancelButtonClickedOnAlertView(CustomAlertView&) {}
  virtual void otherButtonClickedOnAlertView(CustomAlertView&) {}
};

class CustomAlertView : public View {
 public:
  CustomAlertView(std::string title, std::string message, std::string cancelButtonTitle,
                  std::string otherButtonTitle, std::weak_ptr<CustomAlertViewDelegate> delegate);
  std::string className() const override { return "CustomAlertView"; }

  std::shared_ptr<CustomAlertViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<CustomAlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  const std::string& cancelButtonTitle() const { return cancelTitle_; }
  const std::string& otherButtonTitle() const { return otherTitle_; }

  // Made by show(); nullptr before.
  const std::shared_ptr<View>& boxView() const { return box_; }
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<Label>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<Button>& otherButton() const { return otherButton_; }

  // Over the key window (else the first window), in front.
  void show();
  bool isVisible() const { return visible_; }
  void dismiss();

  std::string dumpDetails() const override;

 private:
  void build();
  void buttonTapped(bool cancel);

  std::string title_, message_, cancelTitle_, otherTitle_;
  std::weak_ptr<CustomAlertViewDelegate> delegate_;
  std::shared_ptr<View> box_;
  std::shared_ptr<Label> titleLabel_, messageLabel_;
  std::shared_ptr<Button> cancelButton_, otherButton_;
  bool visible_ = false;
};

}  // namespace ui
