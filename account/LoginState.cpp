/*
 * Records a login: stores the user id as text, creates that user's message table from the same
 * text, then posts the reload notice.
 */
#include "account/LoginState.h"

#include "core/app/AppKeys.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/SettingsStore.h"
#include "push/store/VKTMessageSqliteEngine.h"

namespace account {

void becomeLoggedIn(int userId) {
  const std::string text = std::to_string(userId);
  base::SettingsStore::standard()->setString(keys::kUserId, text);
  VKTMessageSqliteEngine::sharedMessageSqliteEngine()->createTableWithUser_id(text);
  base::NotificationCenter::defaultCenter().post(notes::kReloadShopData);
}

}  // namespace account
