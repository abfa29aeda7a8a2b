#pragma once
// Registers the push feature's screens by class name (the message centre), in place of
// their placeholders. The process entry calls it once.

void registerPushScreens();
