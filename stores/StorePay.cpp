/*
 * Gates a store payment on login and opens the bill amount entry. Both paths create a page by
 * registered class name and go through the local push helper.
 */
#include "stores/StorePay.h"

#include "core/common/CommonHelper.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationController.h"
#include "stores/StoreLinks.h"

namespace storepay {

namespace {
// Nothing is pushed when the page could not be created or `from` has no navigation controller.
void push(ui::ViewController& from, const std::shared_ptr<ui::ViewController>& page) {
  auto nav = from.navigationController();
  if (page && nav) nav->pushViewController(page, true);
}
}  // namespace

bool pushLoginIfLoggedOut(ui::ViewController& from) {
  // A user id of 1 or more counts as logged in. An id of 0 or below pushes the login screen
  // instead.
  if (CommonHelper::getUserId() >= 1) return false;
  push(from, ui::ControllerRegistry::create("LoginViewController"));
  return true;
}

void openPayScreen(ui::ViewController& from, const std::string& shopName, int shopId, double pointRate) {
  auto page = ui::ControllerRegistry::create("VKTInputMoneyViewController");
  // A page without StorePaymentReceiver is pushed with no store data.
  if (auto entry = std::dynamic_pointer_cast<StorePaymentReceiver>(page)) {
    entry->setTitleString(shopName);
    entry->setShopId(shopId);
    entry->setJinYuanRate(pointRate);
  }
  push(from, page);
}

}  // namespace storepay
