#pragma once
// UserViewController: personal info ("个人信息"): the avatar and the nickname. A new avatar is
// taken or picked, cropped, written to the avatar file and uploaded with a token that the
// server issues; the user record then points at the upload's key.

#include <memory>
#include <optional>
#include <string>

#include "account/AccountForm.h"
#include "account/UserModel.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableView.h"

class UserViewController : public AccountFormViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ui::ActionSheetDelegate,
                           public media::ImagePickerControllerDelegate {
 public:
  std::string className() const override { return "UserViewController"; }

  static constexpr long kAvatarTag = 1001;

  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<ui::View> navBackView;
  std::shared_ptr<UserModel> userModel;
  // The latest upload token; none until the first token answer.
  std::optional<std::string> uptoken;
  // The last picked and edited picture.
  ui::ImagePtr image;

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void loadUserData();

  long numberOfRowsInSection(ui::TableView&, long section) override { return 2; }
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void scrollViewDidScroll(ui::ScrollView& scroll) override;

  void clickedButtonAtIndex(ui::ActionSheet& sheet, long index) override;
  void huodeWithType(media::ImagePickerSourceType source);
  void imagePickerController(media::ImagePickerController& picker, const media::PickedMedia& info) override;
  void imagePickerControllerDidCancel(media::ImagePickerController& picker) override;
  void uploadImageToQNFilePath(const std::string& path);

 protected:
  std::string screenTitle() const override { return "个人信息"; }
  bool hasOpaqueTitleBar() const override { return true; }
  account::FieldKind kindOfField(long) const override { return account::FieldKind::Any; }
  std::vector<long> fieldTags() const override { return {}; }
  void addContent() override;

 private:
  void askForToken();
  void editAvatar(const std::string& key, const ui::ImagePtr& picked);
};
