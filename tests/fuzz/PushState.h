#pragma once
// The push side's stored state, emptied before each input so that a crash found replays
// from its input alone: no saved key or highest message id, no stored messages. The message
// store has the shared table and one user's ("1").

#include <sqlite3.h>

#include <cstdlib>

#include "platform/base/SettingsStore.h"
#include "push/store/VKTMessageSqliteEngine.h"

namespace fuzzsupport {

inline void emptyPushState() {
  base::SettingsStore::standard()->removeDomain();
  auto store = VKTMessageSqliteEngine::sharedMessageSqliteEngine();
  static const bool userTable = (store->createTableWithUser_id("1"), true);
  (void)userTable;
  if (sqlite3_exec(store->db, "DELETE FROM t_message_0; DELETE FROM t_message_1;", nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::abort();
  }
}

}  // namespace fuzzsupport
