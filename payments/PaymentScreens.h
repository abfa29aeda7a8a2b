#pragma once
// Registers the payment screens under their class names: the pay and claim buttons of the
// store screens open the bill entry and the claims, the "my" tab the trade records and the
// gold yuan. The process entry calls it once, before launch.

void registerPaymentScreens();
