#pragma once
// The addresses of the trend pages under the web base URL, and the indicator's place on a
// page of the trends tab.

#include <string>

std::string activityPageUrl(int activeId);
std::string articlePageUrl(int articleId);

// The indicator's top on a page of the trends tab: centred between the tab's bars.
double trendsPageIndicatorY();
