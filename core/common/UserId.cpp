/*
 * Reads the stored user id text as an integer; 0 when no text is stored.
 */
#include "core/app/AppKeys.h"
#include "core/common/CommonHelper.h"
#include "platform/base/SettingsStore.h"

int CommonHelper::getUserId() {
  auto text = base::SettingsStore::standard()->string(keys::kUserId);
  return text ? base::text::intValue(*text) : 0;
}
