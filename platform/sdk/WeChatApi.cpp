/*
 * Keeps the WeChat SDK's behaviour in one process-wide State guarded by a mutex. Tests set whether
 * the app is installed and queue scripted answers, and the app's calls are recorded for tests to
 * read back. handleOpenURL consumes scripted answers oldest first, one per call, and sendReq
 * records an order only while installed. reset empties all of it.
 */
#include "platform/sdk/WeChatApi.h"

#include <deque>
#include <mutex>
#include <utility>

namespace sdk {
namespace {

struct Script {
  bool handled;
  std::shared_ptr<const WeChatResponse> response;
};

struct State {
  std::mutex mutex;
  bool installed = false;
  std::optional<WeChatApi::Registration> registration;
  std::deque<Script> scripts;
  std::vector<std::string> openedURLs;
  std::vector<WeChatPayRequest> sent;
};

// A function-local static, so the state is built on first use.
State& state() {
  static State instance;
  return instance;
}

}  // namespace

bool WeChatApi::registerApp(const std::string& appId, const std::string& description) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.registration = Registration{appId, description};
  return true;
}

bool WeChatApi::isWXAppInstalled() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.installed;
}

bool WeChatApi::handleOpenURL(const std::string& url, WeChatApiDelegate* delegate) {
  // This default is what an empty queue yields: not handled, nothing delivered.
  Script script{false, nullptr};
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The URL is recorded whether or not a scripted answer is waiting.
    s.openedURLs.push_back(url);
    if (!s.scripts.empty()) {
      script = std::move(s.scripts.front());
      s.scripts.pop_front();
    }
  }
  // The delegate is called after the lock is released, so onResp can call back into WeChatApi
  // without blocking on the non-recursive mutex.
  if (script.response && delegate) delegate->onResp(*script.response);
  return script.handled;
}

bool WeChatApi::sendReq(const WeChatPayRequest& request) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // An order sent while not installed is neither recorded nor delivered.
  if (!s.installed) return false;
  s.sent.push_back(request);
  return true;
}

void WeChatApi::reset() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.installed = false;
  s.registration.reset();
  s.scripts.clear();
  s.openedURLs.clear();
  s.sent.clear();
}

void WeChatApi::setInstalled(bool installed) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.installed = installed;
}

void WeChatApi::scriptOpenURL(bool handled, std::shared_ptr<const WeChatResponse> response) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.scripts.push_back({handled, std::move(response)});
}

std::optional<WeChatApi::Registration> WeChatApi::registration() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.registration;
}

std::vector<std::string> WeChatApi::openedURLs() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.openedURLs;
}

std::vector<WeChatPayRequest> WeChatApi::sentPayRequests() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.sent;
}

}  // namespace sdk
