#include "platform/base/AppHome.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>

namespace base {

namespace {

std::mutex homeMutex;
std::filesystem::path overridden;

std::filesystem::path fromEnvironment() {
  if (const char* home = std::getenv("PELORIN_HOME"); home && *home) return home;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "pelorin";
  const char* user = std::getenv("HOME");
  return std::filesystem::path(user && *user ? user : "/tmp") / ".local/share/pelorin";
}

std::filesystem::path ensure(std::filesystem::path dir) {
  std::error_code ec;
  if (!std::filesystem::exists(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
  }
  return dir;
}

}  // namespace

std::filesystem::path AppHome::path() {
  std::lock_guard lock(homeMutex);
  return ensure(overridden.empty() ? fromEnvironment() : overridden);
}

std::filesystem::path AppHome::documents() { return ensure(path() / "Documents"); }

std::filesystem::path AppHome::caches() { return ensure(path() / "Caches"); }

void AppHome::setPath(std::filesystem::path home) {
  std::lock_guard lock(homeMutex);
  overridden = std::move(home);
}

}  // namespace base
