/*
 * Sets the light grey page background and turns off automatic scroll-view insets.
 */
#include "core/app/VKTBaseViewController.h"

void VKTBaseViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb(238, 238, 238));
  setAutomaticallyAdjustsScrollViewInsets(false);
}
