// Pelorin's process entry: connects the core's hooks to the features, then hands control to
// the application loop with AppDelegate.
//
//   pelorin           starts, prints what the shopper sees once the start-up has settled, exits
//   pelorin --stay    starts and keeps running
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "account/AccountScreens.h"
#include "content/ContentServices.h"
#include "core/app/AppDelegate.h"
#include "core/app/AppServices.h"
#include "platform/base/MainQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "push/client/VKTAppHandler.h"
#include "push/store/VKTMessageSqliteEngine.h"

namespace {

void registerPushServices() {
  auto& services = AppServices::shared();
  services.checkAndFetchPushToken = [] { VKTAppHandler::shared()->checkAndFetchPushToken(); };
  services.getPushTokenWithDeviceToken = [](const std::string& token) {
    VKTAppHandler::shared()->getPushTokenWithDeviceToken(token);
  };
  services.stopLongSocketService = [] { VKTAppHandler::shared()->stopLongSocketService(); };
  services.connectLongSocketService = [] { VKTAppHandler::shared()->connectLongSocketService(); };
  services.selectUnreadMessageWithUserId = [](const std::string& userId) {
    return VKTMessageSqliteEngine::sharedMessageSqliteEngine()->selectUnreadMessageWithUserId(userId);
  };
}

// Runs the main queue until start-up has settled: the launch animation is over and nothing
// has happened for a while (the start-up requests have answered or failed), at most `limit`.
void runUntilSettled(double quiet, double limit) {
  using Clock = std::chrono::steady_clock;
  auto& queue = base::MainQueue::shared();
  const auto start = Clock::now();
  auto lastWork = start;
  const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  while (seconds(Clock::now() - start) < limit) {
    if (queue.runUntilIdle() > 0) lastWork = Clock::now();
    if (seconds(Clock::now() - start) > 1.0 && seconds(Clock::now() - lastWork) >= quiet) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool stay = false;
  for (int i = 1; i < argc; ++i) stay |= std::strcmp(argv[i], "--stay") == 0;

  base::MainQueue::shared().bindToCurrentThread();
  registerContentServices();
  registerPushServices();
  registerAccountScreens();

  auto& app = ui::Application::shared();
  if (stay) return app.run(std::make_shared<AppDelegate>(), nlohmann::json::object());

  app.launch(std::make_shared<AppDelegate>(), nlohmann::json::object());
  runUntilSettled(1.5, 15.0);
  if (auto window = app.keyWindow()) {
    window->layoutIfNeeded();
    std::fputs(ui::dumpViewTree(window).c_str(), stdout);
  }
  std::fflush(stdout);
  // Background workers (HTTP, sockets) are still running; leave without tearing them down.
  std::fflush(stderr);
  std::_Exit(0);
}
