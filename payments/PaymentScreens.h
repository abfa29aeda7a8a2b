#pragma once
// Registers the payment screens under their class names: the pay buttons of the store
// screens open the bill entry, the "my" tab the trade records. The process entry calls it
// once, before launch.

void registerPaymentScreens();
