#pragma once
// VKTMyViewController: the third tab's root page ("我的"): the shopper's avatar and nickname,
// the gold-yuan balance, trade records, questions, messages and settings, with red dots for
// new replies and unread messages. Logged out, every row leads to the login screen.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "account/UserModel.h"
#include "core/app/VKTBaseViewController.h"
#include "core/common/MergedLoad.h"
#include "platform/ui/TableView.h"

class VKTMyViewController : public VKTBaseViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
 public:
  std::string className() const override { return "VKTMyViewController"; }

  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<ui::View> navBackView;
  // At most one record: the last successful user-info answer, dropped at each appearance.
  std::vector<std::shared_ptr<UserModel>> userArray;
  std::int64_t msgNum = 0;
  int newReply = 0;
  int goldNum = 0;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Asks for a load of the user's data: now, or, while one is out, once more after it.
  void loadUserData();
  void addNavBackView();

  long numberOfRowsInSection(ui::TableView&, long section) override { return 6; }
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void scrollViewDidScroll(ui::ScrollView& scroll) override;

 private:
  std::shared_ptr<VKTMyViewController> self();
  // One load: user info (then new-reply) and the balance; `finish` once every answer is in.
  void sendLoad(MergedLoad::Finish finish);
  // What an appearance and a pull-down do once the held record is dealt with.
  void refresh();
  // Nobody logged in: no balance and no dots of an earlier user.
  void showLoggedOut();
  void addHeader(ui::View& content);
  void showNewReply(int flag, int userId);
  void pushScreen(const std::string& className);

  std::shared_ptr<MergedLoad> loads_;
};
