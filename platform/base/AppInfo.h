#pragma once
// The process's edges that tests inject: the app and system versions, the start-up pause
// and process exit.

#include <functional>
#include <string>

namespace base {

class AppInfo {
 public:
  // The bundle's short version text ("1.0.0").
  static std::string appVersion();
  static void setAppVersion(std::string version);
  // The system version text (the kernel release here).
  static std::string systemVersion();
  static void setSystemVersion(std::string version);

  // Blocks the main thread for `seconds` (the launch pause); tests replace it.
  static void pause(double seconds);
  static void setPauseHandler(std::function<void(double)> handler);
  // Ends the process; tests replace it.
  static void exit(int code);
  static void setExitHandler(std::function<void(int)> handler);

  // Restores every default (tests, between cases).
  static void reset();
};

}  // namespace base
