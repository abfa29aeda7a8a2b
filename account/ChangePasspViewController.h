#pragma once
// ChangePasspViewController: a logged-in shopper replaces the password with the current
// one and a new one; the opener sets the bound phone number first.

#include <memory>
#include <string>

#include "account/AccountForm.h"

class ChangePasspViewController : public AccountFormViewController {
 public:
  std::string className() const override { return "ChangePasspViewController"; }

  // The signed-in user's mobile number, sent as "mobile".
  std::string phoneNum;
  // Rows: current password, new password with its eye button, "确定".
  std::weak_ptr<ui::View> oldView, tempView, sureView;

  void loadView() override;
  void adjustView();
  void addSubView();
  void nextBtnClick();

 protected:
  std::string screenTitle() const override { return "修改密码"; }
  account::FieldKind kindOfField(long tag) const override;
  std::vector<long> fieldTags() const override { return {1001, 1002}; }
  long secureFieldTag() const override { return 1002; }
  void addContent() override;
};
