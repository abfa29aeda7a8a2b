#pragma once
// Connects the app core's hooks for shop content (the new-reply check, the share counters
// and the bridge's photo viewer) to this feature, and registers its screens by class name.
// The process entry calls it once.

void registerContentServices();
