// The settings file as it may be found on disk (another version's, cut short, edited by
// hand). Opening it must give a store, and whatever the store read must come back the same
// after the store has written the file again and it is read anew.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/base/SettingsStore.h"
#include "tests/fuzz/FuzzEnvironment.h"

namespace {

bool sameValue(const std::optional<base::SettingsStore::Value>& a, const std::optional<base::SettingsStore::Value>& b) {
  if (a && b && std::holds_alternative<double>(*a) && std::holds_alternative<double>(*b)) {
    const double x = std::get<double>(*a), y = std::get<double>(*b);
    return x == y || (std::isnan(x) && std::isnan(y));
  }
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzzsupport::home() / "fuzz-settings.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  // The names the file holds, as any JSON reader sees them, and a few it does not.
  std::vector<std::string> keys = {"", "Token", "user_id", "absent"};
  const auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
  if (doc.is_object()) {
    for (const auto& item : doc.items()) {
      if (keys.size() >= 64) break;
      keys.push_back(item.key());
    }
  }

  std::vector<std::optional<base::SettingsStore::Value>> read;
  {
    base::SettingsStore store(file);
    for (const auto& key : keys) {
      read.push_back(store.object(key));
      (void)store.string(key);
      (void)store.integer(key);
      (void)store.number(key);
      (void)store.boolean(key);
      (void)store.bytes(key);
      (void)store.array(key);
    }
    store.setString("fuzz written", "\xff text that is no UTF-8");
    if (!store.synchronize()) std::abort();
  }

  base::SettingsStore again(file);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == "fuzz written") continue;
    if (!sameValue(again.object(keys[i]), read[i])) std::abort();
  }
  if (again.string("fuzz written") != "\xff text that is no UTF-8") std::abort();

  // The copies an unreadable file leaves beside it: one run's must not fill the folder for the next.
  for (const auto& entry : std::filesystem::directory_iterator(fuzzsupport::home())) {
    if (entry.path().filename().string().rfind("fuzz-settings.json.unreadable-", 0) == 0) {
      std::filesystem::remove(entry.path());
    }
  }
  return 0;
}
