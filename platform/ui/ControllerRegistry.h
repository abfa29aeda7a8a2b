#pragma once
// ControllerRegistry: screens made from their class names, as the root's tabs are. Each
// screen class registers a factory under its name once, at start-up:
//
//   ui::ControllerRegistry::registerClass<VKTStoreViewController>("VKTStoreViewController");
//   auto page = ui::ControllerRegistry::create("VKTStoreViewController");   // nullptr if unknown

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace ui {

class ControllerRegistry {
 public:
  using Factory = std::function<std::shared_ptr<ViewController>()>;

  // A later registration under the same name replaces the earlier one.
  static void registerClass(const std::string& name, Factory factory);
  template <class T>
  static void registerClass(const std::string& name) {
    registerClass(name, [] { return std::make_shared<T>(); });
  }
  static bool isRegistered(const std::string& name);
  // A new controller of that class (plain initialisation), nullptr when the name is unknown.
  static std::shared_ptr<ViewController> create(const std::string& name);
  static void unregisterClass(const std::string& name);
};

}  // namespace ui
