// URLs a platform page navigates to, handed to the bridge the way the web screens do: split
// into command and callback name, run with the bundle's command table, then answered through
// the command's notification. Input without the bridge marker is taken as the text after it.
// Every base URL points at a closed loopback port, so nothing a command starts leaves the
// machine. The bridge's log line of the input, masked again, does not change, and no line
// meets a fault of the log mask's own.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/net/LogMask.h"
#include "core/web/JavascriptHelper.h"
#include "core/web/PlatformPages.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/SettingsStore.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/MaskFaults.h"

namespace {

constexpr const char* kPage = "http://127.0.0.1:9/h5/dynamic/activityDetail?id=3";

struct StoreDetail : ui::ViewController, BridgeShopIdReceiver {
  void setShopId(int) override {}
};

std::shared_ptr<ui::Window> window;
std::shared_ptr<ui::NavigationController> navigation;
std::shared_ptr<ui::ViewController> screen;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::setUp();
  auto settings = base::SettingsStore::standard();
  settings->setString("VKT_WEB_WRL", "http://127.0.0.1:9/h5/");
  settings->setString("VKT_JINYUAN_WEB_WRL", "http://127.0.0.1:9");
  settings->setString("VKT_BASEURL", "http://127.0.0.1:9/v1/");
  settings->setString("VKT_TUISONGURL", "http://127.0.0.1:9/");
  ui::ControllerRegistry::registerClass<StoreDetail>("VKTBindMembershipCardVC");
  JavascriptHelper::setPhotoViewerOpener([](ui::Rect, bool, std::vector<std::string> urls, long index) {
    if (index < 0 || index >= static_cast<long>(urls.size())) std::abort();
  });
  window = std::make_shared<ui::Window>();
  screen = std::make_shared<ui::ViewController>();
  navigation = ui::NavigationController::withRoot(screen);
  window->setRootViewController(navigation);
  window->makeKeyAndVisible();
  fuzzsupport::drain();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzsupport::NoMaskFault noMaskFault("bridge");
  const std::string input = fuzzsupport::text(data, size);
  (void)isPlatformPageUrl(input);
  (void)JavascriptHelper::escape(input);
  // Unless it is a length only or was cut. JSON it shows is compared as the value it reads as:
  // its members come in the parsed value's order, which a name written masked may change.
  if (const std::string once = JavascriptHelper::textForLog(input);
      once != logmask::lengthOnly(input.size()) && once.find("... (") == std::string::npos) {
    const std::string twice = JavascriptHelper::textForLog(once);
    const nlohmann::json first = nlohmann::json::parse(once, nullptr, false);
    if (twice != once && (first.is_discarded() || first != nlohmann::json::parse(twice, nullptr, false))) {
      std::fprintf(stderr, "bridge: masked again changes\n  line:  %s\n  again: %s\n", once.c_str(), twice.c_str());
      std::abort();
    }
  }
  auto parts = JavascriptHelper::splitBridgeUrl(input);
  if (!parts) parts = JavascriptHelper::splitBridgeUrl(std::string(kPage) + "/JSAPI." + input);
  if (!parts) return 0;

  auto page = std::make_shared<web::WebView>();
  page->loadRequest({kPage});
  fuzzsupport::drain();
  auto& bridge = JavascriptHelper::shared();
  bridge.JavascriptInterfaceWithWebView(page, parts->first, parts->second, screen);
  fuzzsupport::drain();
  base::NotificationCenter::defaultCenter().post(parts->first, {}, {{"user_id", parts->second}});
  fuzzsupport::drain();

  bridge.reset();
  navigation->popToRootViewControllerAnimated(false);
  fuzzsupport::drain();
  return 0;
}
