#pragma once
// The app's home folder: PELORIN_HOME, else $XDG_DATA_HOME/pelorin, else
// ~/.local/share/pelorin. It holds the settings file, Documents/ and Caches/ (0700).

#include <filesystem>

namespace base {

class AppHome {
 public:
  static std::filesystem::path path();
  static std::filesystem::path documents();
  static std::filesystem::path caches();
  // Tests: a fresh home per case (empty path: back to the environment's choice).
  static void setPath(std::filesystem::path home);
};

}  // namespace base
