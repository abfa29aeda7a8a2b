/*
 * Makes each payment screen constructible from its name: every registerClass call ties a string to
 * a controller type in ui::ControllerRegistry, so other features can open these screens without
 * including their headers. Each string is spelled exactly as its class, and changing one breaks
 * every screen that opens it by that name.
 */
#include "payments/PaymentScreens.h"

#include "payments/claim/VKTBankCandViewController.h"
#include "payments/claim/VKTInputMoneyCodeViewController.h"
#include "payments/gold/GoldDollarViewController.h"
#include "payments/gold/GoldHelpPages.h"
#include "payments/gold/GoldListViewController.h"
#include "payments/pay/TradeRecordViewController.h"
#include "payments/pay/VKTInputMoneyViewController.h"
#include "platform/ui/ControllerRegistry.h"

void registerPaymentScreens() {
  ui::ControllerRegistry::registerClass<VKTInputMoneyViewController>("VKTInputMoneyViewController");
  ui::ControllerRegistry::registerClass<TradeRecordViewController>("TradeRecordViewController");
  ui::ControllerRegistry::registerClass<VKTInputMoneyCodeViewController>("VKTInputMoneyCodeViewController");
  ui::ControllerRegistry::registerClass<VKTBankCandViewController>("VKTBankCandViewController");
  ui::ControllerRegistry::registerClass<GoldDollarViewController>("GoldDollarViewController");
  ui::ControllerRegistry::registerClass<GoldListViewController>("GoldListViewController");
  ui::ControllerRegistry::registerClass<HowGetGoldViewController>("HowGetGoldViewController");
  ui::ControllerRegistry::registerClass<GoldExplanationViewController>("GoldExplanationViewController");
}
