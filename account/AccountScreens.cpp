/*
 * Registers the six account screens with the controller registry, each under a string equal to its
 * class name, so that code knowing only a name can create the screen. A screen can be created by
 * name only after this has run.
 */
#include "account/AccountScreens.h"

#include "account/BindPhoneViewController.h"
#include "account/ChangePasspViewController.h"
#include "account/LoginViewController.h"
#include "account/NewPasswordViewController.h"
#include "account/VerifyViewController.h"
#include "account/registerViewController.h"
#include "platform/ui/ControllerRegistry.h"

void registerAccountScreens() {
  ui::ControllerRegistry::registerClass<LoginViewController>("LoginViewController");
  ui::ControllerRegistry::registerClass<registerViewController>("registerViewController");
  ui::ControllerRegistry::registerClass<BindPhoneViewController>("BindPhoneViewController");
  ui::ControllerRegistry::registerClass<VerifyViewController>("VerifyViewController");
  ui::ControllerRegistry::registerClass<NewPasswordViewController>("NewPasswordViewController");
  ui::ControllerRegistry::registerClass<ChangePasspViewController>("ChangePasspViewController");
}
