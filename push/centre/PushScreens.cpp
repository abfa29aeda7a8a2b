/*
 * Maps the class name "MassageCViewController" to its type in the controller registry.
 */
#include "push/centre/PushScreens.h"

#include "platform/ui/ControllerRegistry.h"
#include "push/centre/MassageCViewController.h"

void registerPushScreens() {
  ui::ControllerRegistry::registerClass<MassageCViewController>("MassageCViewController");
}
