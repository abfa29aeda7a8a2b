/*
 * Builds the trend pages' addresses from the stored web base URL, and places a trends page's
 * spinner vertically from the screen height.
 */
#include "content/TrendsLinks.h"

#include "core/app/AppKeys.h"
#include "platform/base/SettingsStore.h"
#include "platform/ui/Screen.h"

namespace {
std::string webBase() { return base::SettingsStore::standard()->string(keys::kWebUrl).value_or(""); }
}  // namespace

std::string activityPageUrl(int activeId) { return webBase() + "dynamic/activityDetail?id=" + std::to_string(activeId); }

std::string articlePageUrl(int articleId) { return webBase() + "dynamic/articleDetail?id=" + std::to_string(articleId); }

// A 667-point-high screen gives (667 − 204) / 2 = 231.5.
double trendsPageIndicatorY() { return (ui::Screen::mainBounds().height() - 64 - 35 - 55 - 50) / 2; }
