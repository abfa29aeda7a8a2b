/*
 * Holds process-wide values behind one mutex: the app version, the system version read lazily from
 * the kernel, and replaceable pause and exit handlers. Setters swap a value under the lock, and
 * reset() restores all four defaults.
 */
#include "platform/base/AppInfo.h"

#include <sys/utsname.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace base {

namespace {

constexpr const char* kAppVersion = "1.0.0";

std::mutex infoMutex;
std::string appVersionValue = kAppVersion;
std::string systemVersionValue;
std::function<void(double)> pauseHandler;
std::function<void(int)> exitHandler;

std::string kernelRelease() {
  utsname name{};
  // If uname fails, the version text is "0".
  return ::uname(&name) == 0 ? name.release : "0";
}

}  // namespace

std::string AppInfo::appVersion() {
  std::lock_guard lock(infoMutex);
  return appVersionValue;
}

void AppInfo::setAppVersion(std::string version) {
  std::lock_guard lock(infoMutex);
  appVersionValue = std::move(version);
}

std::string AppInfo::systemVersion() {
  std::lock_guard lock(infoMutex);
  // Empty means not read yet, so setting "" makes the next call ask the kernel again.
  if (systemVersionValue.empty()) systemVersionValue = kernelRelease();
  return systemVersionValue;
}

void AppInfo::setSystemVersion(std::string version) {
  std::lock_guard lock(infoMutex);
  systemVersionValue = std::move(version);
}

void AppInfo::pause(double seconds) {
  // The handler is copied under the lock and called outside it, so a handler may call back into
  // AppInfo without deadlocking on the non-recursive mutex.
  std::function<void(double)> handler;
  {
    std::lock_guard lock(infoMutex);
    handler = pauseHandler;
  }
  if (handler) return handler(seconds);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void AppInfo::setPauseHandler(std::function<void(double)> handler) {
  std::lock_guard lock(infoMutex);
  pauseHandler = std::move(handler);
}

void AppInfo::exit(int code) {
  std::function<void(int)> handler;
  {
    std::lock_guard lock(infoMutex);
    handler = exitHandler;
  }
  // Once a handler is set, exit() returns to its caller instead of ending the process.
  if (handler) return handler(code);
  std::exit(code);
}

void AppInfo::setExitHandler(std::function<void(int)> handler) {
  std::lock_guard lock(infoMutex);
  exitHandler = std::move(handler);
}

void AppInfo::reset() {
  std::lock_guard lock(infoMutex);
  appVersionValue = kAppVersion;
  systemVersionValue.clear();
  pauseHandler = nullptr;
  exitHandler = nullptr;
}

}  // namespace base
