#include "core/app/VKTChangeEnvironmentHandel.h"

#include <nlohmann/json.hpp>

#include "core/common/CommonHelper.h"

namespace {

// The whole answer; a failure answers "no" and shows its message once more.
struct EnvironmentList : request::WholeAnswer {
  void fail(const Callback& callback, const std::string& message) const {
    WholeAnswer::fail(callback, "no");
    CommonHelper::showMessage(message, 3.0);
  }
};

}  // namespace

void VKTChangeEnvironmentHandel::loadEnvironmentWithHandler(request::JsonCallback handler) {
  request::send(request::Get, "common/branch", nlohmann::ordered_json::object(), EnvironmentList{}, std::move(handler));
}
