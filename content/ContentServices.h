#pragma once
// Connects the app core's hooks for shop content (the new-reply check and the share
// counters) to this feature's request singletons, and registers its screens by class name.
// The process entry calls it once.

void registerContentServices();
