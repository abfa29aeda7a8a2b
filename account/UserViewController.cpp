/*
 * Shows the profile as a table with an avatar row and a nickname row, rebuilt from the user record
 * fetched at each appearance. Tapping the avatar row shows a source sheet and at the same time
 * asks for an upload token. The chosen source opens a picker, and its edited image is written to a
 * file and uploaded under a key derived from the user id. A successful upload posts the key as the
 * new avatar, and a successful post shows the picked image in the avatar view, found by its tag.
 * Tapping the nickname row pushes the nickname editor with the current name.
 */
#include "account/UserViewController.h"

#include <nlohmann/json.hpp>

#include "account/AvatarFile.h"
#include "account/ProfileRows.h"
#include "account/UserHandler.h"
#include "account/UserNameViewController.h"
#include "core/common/CommonHelper.h"
#include "core/net/LogMask.h"
#include "platform/base/Log.h"
#include "platform/media/ImageLoader.h"
#include "platform/sdk/UploadManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kAvatarSide = 60;
// The image is requested at twice the 60-point side.
constexpr double kAvatarPixels = 120;

}  // namespace

void UserViewController::loadView() {
  AccountFormViewController::loadView();
  const ui::Rect screen = ui::Screen::mainBounds();
  // Full screen height, as this screen has no bottom button.
  tableView = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height()));
  view()->addSubview(tableView);
}

void UserViewController::addContent() {
  auto me = self<UserViewController>();
  // The title bar is the view that scrollViewDidScroll slides with the content.
  navBackView = navBar;
  account::styleProfileTable(*tableView);
  tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
}

void UserViewController::viewWillAppear(bool animated) {
  AccountFormViewController::viewWillAppear(animated);
  loadUserData();
}

void UserViewController::loadUserData() {
  auto me = self<UserViewController>();
  UserHandler::shared().getUserInfoWithUserId(1, [me](const nlohmann::json* result, bool success, const std::string&) {
    // A failed fetch keeps the last record; the table reloads either way.
    if (success) me->userModel = std::make_shared<UserModel>(result);
    me->tableView->reloadData();
  });
}

void UserViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
  if (navBackView) navBackView->setFrame(account::titleBarFrameForOffset(scroll.contentOffset().y, scroll.frame().width()));
}

double UserViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  // Row 0 is the 100-point avatar row and every other row is 50.
  return path.row == 0 ? 100 : 50;
}

std::shared_ptr<ui::TableViewCell> UserViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                             const ui::IndexPath& path) {
  auto cell = account::freshCell(table);
  const double w = ui::Screen::mainBounds().width();
  auto& content = *cell->contentView();
  if (path.row == 0) {
    auto card = account::addCard(content, ui::Rect(5, 0, w - 10, 100), true);
    card->addSubview(account::makeLabel(ui::Rect(15, 20, 100, 60), "头像", ui::Font::systemFont(14),
                                        account::kTextColor));
    auto avatar = std::make_shared<ui::ImageView>(ui::Rect(w - 105, 20, kAvatarSide, kAvatarSide));
    avatar->setTag(kAvatarTag);
    avatar->layer().cornerRadius = kAvatarSide / 2;
    avatar->setClipsToBounds(true);
    card->addSubview(avatar);
    // No record or empty avatar text gives an empty URL, which leaves the "head_moren"
    // placeholder.
    const std::string url = userModel && !userModel->avatar.empty()
                                ? CommonHelper::qiNiuWith(userModel->avatar, kAvatarPixels, kAvatarPixels)
                                : "";
    media::setImageWithURL(avatar, url, ui::Image::named("head_moren"));
    card->addSubview(account::makeArrow(ui::Rect(w - 30, 45, 5, 10)));
    card->addSubview(account::makeLine(ui::Rect(15, 99.5, w - 40, 0.5), account::kSeparatorColor));
  } else if (path.row == 1) {
    // This card is not the first of its group, so it gets no band or rounded corners.
    auto card = account::addCard(content, ui::Rect(5, 0, w - 10, 50), false);
    card->addSubview(account::makeLabel(ui::Rect(15, 0, 70, 50), "昵称", ui::Font::systemFont(14),
                                        account::kTextColor));
    card->addSubview(account::makeLabel(ui::Rect(w - 195, 0, 150, 50), userModel ? userModel->nickname : "",
                                        ui::Font::systemFont(12), account::kSecondaryTextColor,
                                        ui::TextAlignment::Right));
    card->addSubview(account::makeArrow(ui::Rect(w - 30, 20, 5, 10)));
  }
  return cell;
}

void UserViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  if (path.row == 0) {
    auto sheet = std::make_shared<ui::ActionSheet>(
        "选择头像来源", std::static_pointer_cast<ui::ActionSheetDelegate>(self<UserViewController>()), "取消",
        std::nullopt, std::vector<std::string>{"相册", "相机"});
    sheet->showInView(view());
    // The token is fetched while the sheet is open; an upload tried before it arrives is skipped
    // by uploadImageToQNFilePath.
    askForToken();
  } else if (path.row == 1) {
    auto editor = std::make_shared<UserNameViewController>();
    // Without a record the editor opens with an empty field.
    if (userModel) editor->oldName = userModel->nickname;
    if (auto nav = navigationController()) nav->pushViewController(editor, true);
  }
}

void UserViewController::askForToken() {
  auto me = self<UserViewController>();
  UserHandler::shared().getQiNiuTokenWithHandler([me](const nlohmann::json* answer, bool success, const std::string&) {
    if (!success) return;
    // An answer without a token text leaves none, as the server then issued none.
    me->uptoken.reset();
    if (!answer || !answer->is_object()) return;
    const auto found = answer->find("uptoken");
    if (found != answer->end() && found->is_string()) me->uptoken = found->get<std::string>();
  });
}

void UserViewController::clickedButtonAtIndex(ui::ActionSheet&, long index) {
  using Source = media::ImagePickerSourceType;
  // Index 0 opens the album and 1 the camera, in the order of the sheet's other buttons; any other
  // index does nothing.
  if (index == 0) {
    base::log("调用相册");
    if (!media::ImagePickerController::isSourceTypeAvailable(Source::photoLibrary)) return base::log("调用相册失败");
    huodeWithType(Source::photoLibrary);
  } else if (index == 1) {
    base::log("调用相机");
    if (!media::ImagePickerController::isSourceTypeAvailable(Source::camera)) return base::log("调用相机失败");
    huodeWithType(Source::camera);
  }
}

void UserViewController::huodeWithType(media::ImagePickerSourceType source) {
  auto picker = std::make_shared<media::ImagePickerController>();
  picker->setSourceType(source);
  picker->setDelegate(std::static_pointer_cast<media::ImagePickerControllerDelegate>(self<UserViewController>()));
  // With editing on, the picker's result carries the editedImage that imagePickerController reads.
  picker->setAllowsEditing(true);
  presentViewController(picker, true);
}

void UserViewController::imagePickerController(media::ImagePickerController& picker, const media::PickedMedia& info) {
  if (info.mediaType == media::kMediaTypeImage) {
    // Only images are taken, and the picker is dismissed whatever it returned. If no file is
    // written, nothing is uploaded.
    image = info.editedImage;
    if (auto path = account::writeAvatarFile(image)) uploadImageToQNFilePath(path->string());
  }
  picker.dismissViewControllerAnimated(true);
}

void UserViewController::imagePickerControllerDidCancel(media::ImagePickerController& picker) {
  base::log("cancel");
  picker.dismissViewControllerAnimated(true);
}

void UserViewController::uploadImageToQNFilePath(const std::string& path) {
  const std::string key = account::avatarKey(CommonHelper::getUserId());
  // The key is computed first, and without a token nothing is uploaded and no message is shown.
  if (!uptoken) return;
  auto me = self<UserViewController>();
  // Captured now and carried through both callbacks to editAvatar.
  const ui::ImagePtr picked = image;
  sdk::UploadOptions options;
  options.progress = [](const std::string&, double percent) { base::log("percent == %.2f", percent); };
  sdk::UploadManager::shared().putFile(
      path, key, *uptoken,
      [me, picked](const sdk::UploadResponseInfo& info, const std::string& uploadedKey, const nlohmann::json&) {
        if (!info.isOK()) {
          // The service's words may quote the upload token.
          base::log("avatar upload failed: %s", logmask::text(info.error).c_str());
          return;
        }
        me->editAvatar(uploadedKey, picked);
      },
      options);
}

void UserViewController::editAvatar(const std::string& key, const ui::ImagePtr& picked) {
  auto me = self<UserViewController>();
  // The nickname is sent empty with the uploaded key as avatar; a failed post leaves the old
  // picture shown.
  UserHandler::shared().postChangeUserInfoWithNickname("", key, [me, picked](bool success,
                                                                              const std::optional<std::string>&) {
    if (!success) return;
    // The picture this upload carried, not a later pick's.
    if (auto avatar = std::dynamic_pointer_cast<ui::ImageView>(me->view()->viewWithTag(kAvatarTag))) {
      avatar->setImage(picked);
    }
  });
}
