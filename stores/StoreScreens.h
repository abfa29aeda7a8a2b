#pragma once
// Registers the store screens under their class names (the store tab replaces the shell's
// placeholder), and plain stand-ins for the shop-content pages the store tab opens until
// that feature registers its own. The process entry calls it once, before launch.

void registerStoreScreens();
