#include "content/ContentServices.h"

#include "content/ActiveTrendsViewController.h"
#include "content/ArticleTrendsViewController.h"
#include "content/CyclePhotoViewer.h"
#include "content/MyQuestionViewController.h"
#include "content/ReplyHandler.h"
#include "content/TrendsViewController.h"
#include "content/VKTImageViewController.h"
#include "content/VKTTrendsDetailHandler.h"
#include "content/VKTTrendsDetailViewController.h"
#include "content/VKTTrendsViewController.h"
#include "content/VideoTrendsViewController.h"
#include "core/app/AppServices.h"
#include "core/web/JavascriptHelper.h"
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
  services.addStoreShareWithId = [](int shopId, int kind) {
    VKTTrendsDetailHandler::shared().addStoreShareWithId(shopId, kind, [](bool, const std::optional<std::string>&) {});
  };
  JavascriptHelper::setPhotoViewerOpener([](ui::Rect frame, bool hideDeleteButton, std::vector<std::string> urls,
                                            long index) {
    CyclePhotoViewer::initWithFrame(frame, hideDeleteButton, std::move(urls))->showIndex(index);
  });
  ui::ControllerRegistry::registerClass<VKTTrendsViewController>("VKTTrendsViewController");
  ui::ControllerRegistry::registerClass<VideoTrendsViewController>("VideoTrendsViewController");
  ui::ControllerRegistry::registerClass<VKTTrendsDetailViewController>("VKTTrendsDetailViewController");
  ui::ControllerRegistry::registerClass<MyQuestionViewController>("MyQuestionViewController");
  ui::ControllerRegistry::registerClass<VKTImageViewController>("VKTImageViewController");
  ui::ControllerRegistry::registerClass<TrendsViewController>("TrendsViewController");
  ui::ControllerRegistry::registerClass<ActiveTrendsViewController>("ActiveTrendsViewController");
  ui::ControllerRegistry::registerClass<ArticleTrendsViewController>("ArticleTrendsViewController");
}
