/*
 * Maps each store screen's class name to its type in the controller registry, so other features
 * can create these screens by name.
 */
#include "stores/StoreScreens.h"

#include "platform/ui/ControllerRegistry.h"
#include "stores/detail/StoreAddressViewController.h"
#include "stores/detail/VKTBindMembershipCardVC.h"
#include "stores/detail/VKTInputViewController.h"
#include "stores/detail/VKTScanBindViewController.h"
#include "stores/list/VKTStoreViewController.h"
#include "stores/recommend/RecommendViewController.h"

// These strings must match the names given to ControllerRegistry::create elsewhere. A name spelled
// differently here leaves create with nothing to make, and the callers then push nothing.
void registerStoreScreens() {
  ui::ControllerRegistry::registerClass<VKTStoreViewController>("VKTStoreViewController");
  ui::ControllerRegistry::registerClass<VKTBindMembershipCardVC>("VKTBindMembershipCardVC");
  ui::ControllerRegistry::registerClass<VKTScanBindViewController>("VKTScanBindViewController");
  ui::ControllerRegistry::registerClass<VKTInputViewController>("VKTInputViewController");
  ui::ControllerRegistry::registerClass<StoreAddressViewController>("StoreAddressViewController");
  ui::ControllerRegistry::registerClass<RecommendViewController>("RecommendViewController");
}
