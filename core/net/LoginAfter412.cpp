#include "core/net/LoginAfter412.h"

#include "platform/base/Log.h"

// The login screen and the tab navigation it goes onto are not part of the app yet.
void presentLoginAfter412() { base::log("login screen not available"); }
