/*
 * Holds the name-to-factory map behind the registry's static calls. Registering an empty factory
 * removes the name, and create calls the factory afresh each time.
 */
#include "platform/ui/ControllerRegistry.h"

#include <map>

namespace ui {

namespace {
std::map<std::string, ControllerRegistry::Factory>& factories() {
  // The map is a function-local static, so it exists on first use, whichever registration runs
  // first.
  static std::map<std::string, ControllerRegistry::Factory> map;
  return map;
}
}  // namespace

void ControllerRegistry::registerClass(const std::string& name, Factory factory) {
  if (factory) {
    factories()[name] = std::move(factory);
  } else {
    factories().erase(name);
  }
}

bool ControllerRegistry::isRegistered(const std::string& name) { return factories().count(name) != 0; }

std::shared_ptr<ViewController> ControllerRegistry::create(const std::string& name) {
  auto it = factories().find(name);
  return it == factories().end() ? nullptr : it->second();
}

void ControllerRegistry::unregisterClass(const std::string& name) { factories().erase(name); }

}  // namespace ui
