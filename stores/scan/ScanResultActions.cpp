#include "stores/scan/ScanResultActions.h"

#include <nlohmann/json.hpp>

#include "core/common/CommonHelper.h"
#include "core/model/BaseModel.h"
#include "platform/base/Text.h"
#include "platform/net/Url.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationController.h"
#include "stores/StoreLinks.h"
#include "stores/scan/VKTLabelViewController.h"
#include "stores/scan/VKTScanWebViewController.h"

namespace {

constexpr const char* kUnknown = "未知错误";

// The store id as the phone reads it: a number's int value, a text's leading digits, else 0.
// A number no int holds counts as a value of the wrong kind.
int shopIdOf(const nlohmann::json* data) {
  if (!data) return 0;
  if (data->is_number()) return BaseModel::toInt(data);
  if (data->is_string()) return base::text::intValue(data->get<std::string>());
  return 0;
}

const std::string* textOf(const nlohmann::json* data) {
  return data && data->is_string() ? data->get_ptr<const std::string*>() : nullptr;
}

void push(ui::ViewController& opener, const std::shared_ptr<ui::ViewController>& page, bool opensPages) {
  if (!page || !opensPages) return;
  if (auto nav = opener.navigationController()) nav->pushViewController(page, true);
}

}  // namespace

bool isOpenableScanLink(const std::string& link) {
  const auto url = net::Url::parse(link);
  return url && (url->scheme() == "http" || url->scheme() == "https") && !url->host().empty();
}

VKTScanViewController::SuccessBlock scanResultActions(std::weak_ptr<ui::ViewController> opener) {
  return [opener](VKTScanViewController& scanner, const nlohmann::json& answer) {
    // A scanner the shopper has left opens nothing over the page beneath; its toasts still show.
    if (auto screen = opener.lock()) runScanResultAction(*screen, answer, scanner.isShownOnTop());
  };
}

void runScanResultAction(ui::ViewController& opener, const nlohmann::json& answer, bool opensPages) {
  const nlohmann::json* action = answer.is_object() && answer.contains("action") ? &answer["action"] : nullptr;
  const nlohmann::json* data = answer.is_object() && answer.contains("data") ? &answer["data"] : nullptr;
  const std::string name = action && action->is_string() ? action->get<std::string>() : "";

  if (name == "showShopDetail") {
    auto page = ui::ControllerRegistry::create("VKTBindMembershipCardVC");
    if (auto detail = std::dynamic_pointer_cast<ShopDetailReceiver>(page)) {
      detail->setShopId(shopIdOf(data));
      detail->setIsFromScanVC(true);
    }
    push(opener, page, opensPages);
  } else if (name == "showAlert") {
    const auto* text = textOf(data);
    CommonHelper::showMessage(text ? *text : kUnknown, 3.0);
  } else if (name == "showMessage") {
    const auto* text = textOf(data);
    if (!text) {
      CommonHelper::showMessage(kUnknown, 3.0);
      return;
    }
    auto page = std::make_shared<VKTLabelViewController>();
    page->contentStr = *text;
    push(opener, page, opensPages);
  } else if (name == "showImages") {
    if (!data || !data->is_array()) {
      CommonHelper::showMessage(kUnknown, 3.0);
      return;
    }
    std::vector<std::string> urls;
    for (const auto& element : *data) {
      if (element.is_string()) urls.push_back(element.get<std::string>());
    }
    auto page = ui::ControllerRegistry::create("VKTImageViewController");
    if (auto photos = std::dynamic_pointer_cast<ImageUrlsReceiver>(page)) photos->setImageUrlArr(std::move(urls));
    push(opener, page, opensPages);
  } else if (name == "openLink") {
    const auto* link = textOf(data);
    // Only a web address opens; a "javascript:" or file link would run or read on the phone.
    if (!link || !isOpenableScanLink(*link)) {
      CommonHelper::showMessage(kUnknown, 3.0);
      return;
    }
    auto page = std::make_shared<VKTScanWebViewController>();
    page->pathUrl = *link;
    push(opener, page, opensPages);
  } else if (name == "changeEnvironment") {
    // Switching servers is the developers' own screen's business, not a scanned code's.
  } else {
    CommonHelper::showMessage(kUnknown, 3.0);
  }
}
