#pragma once
// BindPhoneViewController: gives a phone number and a password to an account that has
// none (one made by a social login). The code is verified first, then the phone is bound.

#include <memory>
#include <string>

#include "account/AccountForm.h"

class BindPhoneViewController : public AccountFormViewController {
 public:
  std::string className() const override { return "BindPhoneViewController"; }

  // The four rows of the form, held weakly: phone, code and get-code, password, confirm.
  std::weak_ptr<ui::View> phoneView, zbarView, pwView, sureView;

  void loadView() override;
  void adjustView();
  void addSubView();
  void nextBtnClick();

 protected:
  std::string screenTitle() const override { return "绑定手机号"; }
  account::FieldKind kindOfField(long tag) const override;
  std::vector<long> fieldTags() const override { return {1001, 1002, 1003}; }
  long secureFieldTag() const override { return 1003; }
  void addContent() override;
};
