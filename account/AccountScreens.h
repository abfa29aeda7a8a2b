#pragma once
// Registers the account screens under their class names, so that the core (a 412 answer)
// and other features create them by name. The process entry calls it once, before launch.

void registerAccountScreens();
