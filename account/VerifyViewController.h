#pragma once
// VerifyViewController: the first step of the forgotten password. The shopper proves the
// phone number with an SMS code and goes on to the new password.

#include <memory>
#include <string>

#include "account/AccountForm.h"

class VerifyViewController : public AccountFormViewController {
 public:
  std::string className() const override { return "VerifyViewController"; }

  // Rows: phone; code with the get-code button; "下一步".
  std::weak_ptr<ui::View> phoneView, zBarView, nextView;

  void loadView() override;
  void adjustView();
  void addSubView();
  void getBtnClick() { sendMsg(); }
  void nextBtnClick();
  void loadVerifyCodeRequest(const std::string& phone, const std::string& code);

 protected:
  std::string screenTitle() const override { return "验证手机号"; }
  account::FieldKind kindOfField(long tag) const override;
  std::vector<long> fieldTags() const override { return {1001, 1002}; }
  bool returnKeyCloses() const override { return false; }
  int codeType() const override;
  void addContent() override;
};
