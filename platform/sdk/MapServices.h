#pragma once
// The map service's shared object: the API key the app was issued, set before any map
// view is made. The key is kept, never logged.

#include <string>

namespace sdk {

class MapServices {
 public:
  static MapServices& shared();

  const std::string& apiKey() const { return apiKey_; }
  void setApiKey(std::string key) { apiKey_ = std::move(key); }

  // Tests: back to no key.
  void reset() { apiKey_.clear(); }

 private:
  MapServices() = default;
  std::string apiKey_;
};

}  // namespace sdk
