/*
 * Fills the shared AppServices hooks with lambdas that forward to this feature's request
 * singletons, then registers the trends detail screen under its class name so the registry can
 * build it from that string; the hooks are empty until this runs.
 */
#include "content/ContentServices.h"

#include "content/ReplyHandler.h"
#include "content/VKTTrendsDetailHandler.h"
#include "content/VKTTrendsDetailViewController.h"
#include "core/app/AppServices.h"
#include "platform/ui/ControllerRegistry.h"

void registerContentServices() {
  auto& services = AppServices::shared();
  services.getNewReplyWithUserId = [](int userId, request::IntCallback handler) {
    ReplyHandler::shared().getNewReplyWithUserId(userId, std::move(handler));
  };
  // The share operation counts a share when it begins and ignores the answer.
  services.addShareNumWithId = [](int postId, int shareType, int kind) {
    VKTTrendsDetailHandler::shared().addShareNumWithId(postId, shareType, kind,
                                                       [](bool, const std::optional<std::string>&) {});
  };
  // Like the post share, the store share passes a callback that ignores both success and message.
  services.addStoreShareWithId = [](int shopId, int kind) {
    VKTTrendsDetailHandler::shared().addStoreShareWithId(shopId, kind, [](bool, const std::optional<std::string>&) {});
  };
  ui::ControllerRegistry::registerClass<VKTTrendsDetailViewController>("VKTTrendsDetailViewController");
}
