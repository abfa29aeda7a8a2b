#pragma once
// What the web screen and bridge tests share: the platform's base URLs and the toasts shown.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/SettingsStore.h"
#include "platform/ui/Window.h"
#include "tests/support/UiDriver.h"

namespace webtest {

inline constexpr const char* kPage = "https://h5.pelorin.test/h5/dynamic/activityDetail?id=3";
inline constexpr const char* kShopPage = "http://shop.pelorin.test/pay";
inline constexpr const char* kOtherPage = "https://elsewhere.example.org/landing";

inline void writeBaseUrls(base::SettingsStore& settings) {
  settings.setString("VKT_WEB_WRL", "https://h5.pelorin.test/h5/");
  settings.setString("VKT_JINYUAN_WEB_WRL", "http://shop.pelorin.test");
  settings.setString("VKT_BASEURL", "https://api.pelorin.test/v1/");
  settings.setString("VKT_TUISONGURL", "https://push.pelorin.test/");
}

// The texts of the toasts on the window, oldest first.
inline std::vector<std::string> toastTexts(const std::shared_ptr<ui::Window>& window) {
  auto root = window->rootViewController();
  return testsupport::UiDriver::toastTexts(*window, root && root->isViewLoaded() ? root->view().get() : nullptr);
}

}  // namespace webtest
