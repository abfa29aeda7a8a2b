#pragma once
// NewPasswordViewController: the second step of the forgotten password. The new password is
// typed twice and sent with the verified number; the flow then returns to the login screen.

#include <memory>
#include <string>

#include "account/AccountForm.h"

class NewPasswordViewController : public AccountFormViewController {
 public:
  std::string className() const override { return "NewPasswordViewController"; }

  // The verified phone number, set by the verify screen before the push.
  std::string mobile;
  // Rows: new password, repeated password, "确定".
  std::weak_ptr<ui::View> oldView, tempView, sureView;

  void loadView() override;
  void adjustView();
  void addSubView();
  void nextBtnClick();
  void loadForgetPasswordRequest();
  // Back goes to the login screen, not to the verify screen.
  void backBtnClick() override;

 protected:
  std::string screenTitle() const override { return "输入新密码"; }
  account::FieldKind kindOfField(long tag) const override;
  std::vector<long> fieldTags() const override { return {1001, 1002}; }
  long secureFieldTag() const override { return 1001; }
  long secureField2Tag() const override { return 1002; }
  void addContent() override;

 private:
  // Pops to the lowest login screen of the stack.
  void returnToLogin();
};
