// Pelorin's process entry.
#include <cstdio>

#include "platform/base/SettingsStore.h"

int main() {
  auto settings = base::SettingsStore::standard();
  std::printf("Pelorin: settings at %s\n", settings->file().c_str());
  return 0;
}
