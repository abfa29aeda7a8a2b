#pragma once
// Pages of the platform's own servers: those whose scheme, host and port are those of one
// of the base URLs in the settings store ("VKT_WEB_WRL", "VKT_JINYUAN_WEB_WRL",
// "VKT_BASEURL"), with no user name in the address. Only they get the session token's
// cookie and only they may call the app through the bridge; links read from scanned codes
// open other sites in the same screens.

#include <string_view>

bool isPlatformPageUrl(std::string_view url);
