/*
 * Builds the shop's goods-list URL from the stored base and opens the shop for a caller,
 * preferring the installed app over a pushed web page.
 */
#include "payments/gold/WebShop.h"

#include "core/app/AppKeys.h"
#include "payments/gold/VKTPayWebViewController.h"
#include "platform/base/SettingsStore.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace webshop {

std::string goodsListUrl() {
  // A missing setting gives an empty base, leaving only the path.
  const std::string base = base::SettingsStore::standard()->string(keys::kJinyuanWebUrl).value_or("");
  return base + "/index.php?app=goods_new&act=goods_new_list";
}

void spendGoldYuan(ui::ViewController& from) {
  auto& app = ui::Application::shared();
  if (app.canOpenURL(kAppUrl)) {
    app.openURL(kAppUrl);
    return;
  }
  auto page = std::make_shared<VKTPayWebViewController>();
  page->setPathUrl(goodsListUrl());
  if (auto nav = from.navigationController()) nav->pushViewController(page, true);
}

}  // namespace webshop
