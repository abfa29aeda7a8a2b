/*
 * Calls reset on WeChatApi, the default AlipayService, SocialKit and the shared MapServices, in
 * that order, between test cases.
 */
#include "platform/sdk/StandIns.h"

#include "platform/sdk/AlipayService.h"
#include "platform/sdk/MapServices.h"
#include "platform/sdk/SocialKit.h"
#include "platform/sdk/WeChatApi.h"

namespace sdk {

void resetStandIns() {
  WeChatApi::reset();
  AlipayService::defaultService().reset();
  SocialKit::reset();
  MapServices::shared().reset();
}

}  // namespace sdk
