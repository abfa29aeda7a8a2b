#pragma once
// VKTBaseViewController: the base of most screens: the page background and no automatic
// scroll-view insets.

#include <string>

#include "platform/ui/ViewController.h"

class VKTBaseViewController : public ui::ViewController {
 public:
  std::string className() const override { return "VKTBaseViewController"; }
  void viewDidLoad() override;
};
