#include "payments/PaymentScreens.h"

#include "payments/pay/TradeRecordViewController.h"
#include "payments/pay/VKTInputMoneyViewController.h"
#include "platform/ui/ControllerRegistry.h"

void registerPaymentScreens() {
  ui::ControllerRegistry::registerClass<VKTInputMoneyViewController>("VKTInputMoneyViewController");
  ui::ControllerRegistry::registerClass<TradeRecordViewController>("TradeRecordViewController");
}
