#pragma once
// What the store screens' pay buttons do alike: the login gate before paying or claiming, and
// the store's bill amount entry (made by class name, since payments builds on stores).

#include <string>

#include "platform/ui/ViewController.h"

namespace storepay {

// Opens the login screen when the shopper is logged out; true when it did, and the tap stops there.
bool pushLoginIfLoggedOut(ui::ViewController& from);
// Opens the store's bill amount entry.
void openPayScreen(ui::ViewController& from, const std::string& shopName, int shopId, double pointRate);

}  // namespace storepay
