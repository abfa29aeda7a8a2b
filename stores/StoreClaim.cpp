/*
 * Builds the claim-method sheet and opens the claim screen for a chosen method. showClaimSheet
 * lays the two rows from claimItems over the host at full screen width and hands the sheet to the
 * delegate. openClaimScreen takes a choice number, turns 1 or 2 into a registered class name,
 * creates that page by name, gives it the store's name and id, and pushes it.
 */
#include "stores/StoreClaim.h"

#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "stores/StoreLinks.h"

namespace storeclaim {

std::vector<ActionItem> claimItems() {
  return {{"小票领取", "购物时使用支付宝或微信支付", "icon_sheet_wx", "icon_sheet_zf", ""},
          {"银行卡号领取", "购物时使用银行卡支付", "", "", "icon_sheet_union"}};
}

std::shared_ptr<CustomActionSheet> showClaimSheet(const std::shared_ptr<ui::View>& host, double height,
                                                  std::weak_ptr<CustomActionSheetDelegate> delegate) {
  auto sheet = std::make_shared<CustomActionSheet>(ui::Rect(0, 0, ui::Screen::mainBounds().width(), height),
                                                   claimItems(), kSheetTitle);
  sheet->setDelegate(std::move(delegate));
  sheet->setActionSheetType(1);
  sheet->showInView(host);
  return sheet;
}

void openClaimScreen(ui::ViewController& from, long choice, const std::string& shopName, int shopId) {
  // Only 1 and 2 name a screen. Any other choice, such as 0 or 3, leaves name null and returns
  // before anything is created.
  const char* name = choice == 1 ? "VKTInputMoneyCodeViewController"
                     : choice == 2 ? "VKTBankCandViewController"
                                   : nullptr;
  if (!name) return;
  auto page = ui::ControllerRegistry::create(name);
  auto nav = from.navigationController();
  // The call ends silently when no class is registered under the name or when `from` is not inside
  // a navigation controller.
  if (!page || !nav) return;
  // A page that does not implement StoreClaimReceiver is still pushed, only without the store's
  // name and id.
  if (auto claim = std::dynamic_pointer_cast<StoreClaimReceiver>(page)) {
    claim->setTitleString(shopName);
    claim->setShopId(shopId);
  }
  nav->pushViewController(page, true);
}

}  // namespace storeclaim
