#pragma once
// The claim-method sheet that the store screens show before a claim, and the claim screen
// each of its two choices opens (made by class name, since payments builds on stores).

#include <memory>
#include <string>
#include <vector>

#include "core/common/CustomActionSheet.h"
#include "platform/ui/ViewController.h"

namespace storeclaim {

inline constexpr const char* kSheetTitle = "请选择领取金元的方式";

// "小票领取" (WeChat and Alipay) and "银行卡号领取" (UnionPay).
std::vector<ActionItem> claimItems();
// A claim sheet over `host`, of the given height, reporting to `delegate`.
std::shared_ptr<CustomActionSheet> showClaimSheet(const std::shared_ptr<ui::View>& host, double height,
                                                  std::weak_ptr<CustomActionSheetDelegate> delegate);
// Choice 1 opens the receipt claim, 2 the bank-card claim, for the store; others nothing.
void openClaimScreen(ui::ViewController& from, long choice, const std::string& shopName, int shopId);

}  // namespace storeclaim
