#pragma once
// What a successful login or registration leaves behind: the user id under "user_id", the
// user's message table, and "reloadShopData" posted so that the store lists reload.

#include <string>

namespace account {

void becomeLoggedIn(int userId);

}  // namespace account
