/*
 * Opens the social kit's share sheet for one item and reports each share to the server under a
 * kind code per platform. When neither WeChat nor the QQ or Weibo schemes are available, it shows
 * a toast and opens nothing. The sheet's callback counts the share when it begins and toasts on
 * success or failure.
 */
#include <vector>

#include "core/app/AppServices.h"
#include "core/common/CommonHelper.h"
#include "platform/sdk/SocialKit.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/Application.h"

namespace {

// The kind code the server counts a share under, by the kit's platform.
int shareKind(int platform) {
  // Any platform not listed here counts as kind 0.
  switch (platform) {
    case sdk::platform::weChatSession: return 2;
    case sdk::platform::weChatTimeline: return 1;
    case sdk::platform::qqFriend: return 4;
    case sdk::platform::qZone: return 5;
    case sdk::platform::sinaWeibo: return 3;
    default: return 0;
  }
}

}  // namespace

void CommonHelper::shareWithImage(const std::string& image, const std::string& title, const std::string& detail,
                                  const std::string& url, int shareId, int type) {
  auto& app = ui::Application::shared();
  const bool canShare = sdk::WeChatApi::isWXAppInstalled() || app.canOpenURL("mqq://") || app.canOpenURL("sinaweibo://");
  if (!canShare) {
    showMessage("暂无可分享的应用", 3.0);
    return;
  }

  sdk::ShareParams params;
  params.text = detail;
  // With no image URL the bundled share icon is used; otherwise a 400 by 400 crop of the remote
  // image is requested through qiNiuWith.
  params.images = {image.empty() ? sdk::ShareImage{"ico_share", ""} : sdk::ShareImage{"", qiNiuWith(image, 400, 400)}};
  params.url = url;
  params.title = title;
  params.type = sdk::ShareContentType::automatic;
  params.throughPlatformApps = true;

  // One installed app lets the sheet offer all four WeChat and QQ entries.
  std::vector<int> items = {sdk::platform::weChatSession, sdk::platform::weChatTimeline, sdk::platform::qqFriend,
                            sdk::platform::qZone};
  // Weibo joins the items only when its scheme can be opened.
  if (app.canOpenURL("sinaweibo://")) items.push_back(sdk::platform::sinaWeibo);

  auto sheet = sdk::SocialKit::showShareActionSheet(
      items, params, [shareId, type](sdk::SocialState state, int platform, const std::string&) {
        switch (state) {
          case sdk::SocialState::begin:
            // Counted when it begins: a cancelled or failed share has been counted already.
            if (type != 0) {
              AppServices::shared().addShareNumWithId(shareId, type, shareKind(platform));
            } else {
              AppServices::shared().addStoreShareWithId(shareId, shareKind(platform));
            }
            break;
          case sdk::SocialState::success: showMessage("分享成功", 3.0); break;
          case sdk::SocialState::fail: showMessage("分享失败啦,请重新尝试", 3.0); break;
          default: break;
        }
      });
  // Weibo is marked for direct sharing on the returned sheet even when it is not among the items.
  if (sheet) sheet->directSharePlatforms.push_back(sdk::platform::sinaWeibo);
}
