#pragma once
// Registers the store screens, and only them, under their class names: the store tab, the
// store detail with its card scanner and card-number entry, the store map and the
// recommended stores. The process entry calls it once, before launch.

void registerStoreScreens();
