#pragma once
// UserNameViewController: the nickname editor. Its save button is enabled while the text
// has 2 to 10 UTF-16 units (checked every 0.3 s while the screen shows); saving checks
// emptiness, length and special characters, sends the text as typed and pops on success.

#include <memory>
#include <optional>
#include <string>

#include "account/AccountForm.h"
#include "platform/base/Timer.h"

class UserNameViewController : public AccountFormViewController {
 public:
  std::string className() const override { return "UserNameViewController"; }
  ~UserNameViewController() override;

  static constexpr long kNameFieldTag = 1001;

  // The nickname to start from; none leaves the field empty.
  std::optional<std::string> oldName;
  std::shared_ptr<ui::Button> sureBtn;
  std::shared_ptr<base::Timer> timer;

  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // The timer's tick: the save button follows the text's length.
  void function();
  void exitChange();
  void changeColor();
  void sureBtnClick();

  // Whether the text holds one of the characters a nickname may not.
  static bool hasSpecialCharacter(const std::string& text);

 protected:
  std::string screenTitle() const override { return "昵称"; }
  account::FieldKind kindOfField(long) const override { return account::FieldKind::Any; }
  std::vector<long> fieldTags() const override { return {kNameFieldTag}; }
  void addContent() override;
};
