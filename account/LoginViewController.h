#pragma once
// LoginViewController: login with phone and password or with a WeChat, QQ or Sina Weibo
// account; leads to registration and the forgotten password. Each caller pushes a new one;
// it pops itself after a successful login.

#include <memory>
#include <string>

#include "account/AccountForm.h"
#include "platform/ui/TableView.h"

class LoginViewController : public AccountFormViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
 public:
  std::string className() const override { return "LoginViewController"; }

  std::shared_ptr<ui::TableView> tableView;
  // Height of the form rows: 55 below a 569-point screen, else 65.
  double cellHeight = 65;

  void addTableView();
  long numberOfRowsInSection(ui::TableView&, long) override { return 7; }
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  void dengLuBtnClick();
  void loadLoginRequest();
  void thirdClicked(ui::Button& button);
  void loginToMainWith(ui::Button& button);
  // Platform code, identity, nickname and avatar URL of a social account.
  void loginWithP(const std::string& platform, const std::string& identity, const std::string& nickname,
                  const std::string& avatar);
  void fogetBtnClick();
  void registerBtnClick();
  // Touches land on the form table, whose row selection ends editing.
  void touchesBegan() override {}

 protected:
  std::string screenTitle() const override { return "用户登录"; }
  account::FieldKind kindOfField(long tag) const override;
  std::vector<long> fieldTags() const override { return {1001, 1002}; }
  long secureFieldTag() const override { return 1002; }
  void addContent() override;

 private:
  void addSocialRow(ui::View& content);
  void loginSucceeded(int userId);
};
