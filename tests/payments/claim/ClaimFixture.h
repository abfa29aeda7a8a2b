#pragma once
// What the claim tests share: a claim screen of store 12 "一号店" opened by class name on a
// logged-in shopper's navigation controller, the claim and collect answers, the request
// bodies sent and whether the page's hint shows.

#include <memory>
#include <string>
#include <vector>

#include "payments/claim/VKTGetSuccessViewController.h"
#include "stores/StoreLinks.h"
#include "tests/payments/pay/PayFixture.h"

namespace claimtest {

using paytest::FakeAnswer;

inline constexpr const char* kClaim = "/v1/point/receive";
inline constexpr const char* kCollect = "/v1/user/collect";

class ClaimTest : public paytest::PayTest {
 protected:
  void SetUp() override {
    PayTest::SetUp();
    server_.answer("POST", kCollect, {200, {}, R"({"cardId":0})"});
  }
  template <class T>
  std::shared_ptr<T> openClaim(const std::string& name) {
    auto screen = std::dynamic_pointer_cast<T>(ui::ControllerRegistry::create(name));
    auto receiver = std::dynamic_pointer_cast<StoreClaimReceiver>(screen);
    if (!receiver) return nullptr;
    receiver->setTitleString("一号店");
    receiver->setShopId(12);
    return push(screen);
  }
  std::vector<std::string> claimBodies() const {
    std::vector<std::string> out;
    for (const auto& r : sent(kClaim)) out.push_back(r.body);
    return out;
  }
  std::shared_ptr<VKTGetSuccessViewController> successShown() const {
    return std::dynamic_pointer_cast<VKTGetSuccessViewController>(nav_->topViewController());
  }
};

}  // namespace claimtest
