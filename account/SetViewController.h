#pragma once
// SetViewController: the logged-in shopper's settings: which identities are bound (phone,
// QQ, WeChat, Sina Weibo) with binding and unbinding, the password, feedback, the image
// cache, and log-out. The bindings come from the user record, fetched at each appearance.

#include <memory>
#include <string>

#include "account/AccountForm.h"
#include "account/UserModel.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"

class SetViewController : public AccountFormViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public ui::AlertViewDelegate {
 public:
  std::string className() const override { return "SetViewController"; }

  // The cache label of the last row, found again by this tag when the cache is cleared.
  static constexpr long kCacheLabelTag = 1024;

  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<ui::View> navBackView;
  // The last record loaded; nullptr until the first successful load.
  std::shared_ptr<UserModel> userModel;

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void loadUserData();

  long numberOfRowsInSection(ui::TableView&, long section) override { return 10; }
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void scrollViewDidScroll(ui::ScrollView& scroll) override;

  // Binds a social identity (platform code "2" WeChat, "3" QQ, "4" Sina Weibo).
  void bangDingWithP(const std::string& platform, const std::string& identity, const std::string& password);
  // Unbinds one, after the sheet's "确认"; never the last way of signing in.
  void jieBangWithP(const std::string& platform);
  void loginOutBtnClick();
  void clickedButtonAtIndex(ui::AlertView& alert, long index) override;

  // The cache label's text for a disk cache of `bytes`.
  static std::string cacheText(std::int64_t bytes);

 protected:
  std::string screenTitle() const override { return "设置"; }
  bool hasOpaqueTitleBar() const override { return true; }
  account::FieldKind kindOfField(long) const override { return account::FieldKind::Any; }
  std::vector<long> fieldTags() const override { return {}; }
  void addContent() override;

 private:
  void buildRow(ui::View& content, long row);
  void bindSocial(const std::string& platform);
  void confirmUnbind(const std::string& platform);
  void clearCache();
  void logout();
};
