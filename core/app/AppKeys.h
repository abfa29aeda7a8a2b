#pragma once
// Every settings key and notification name the app reads, writes, posts or observes.

#include <cstddef>

namespace keys {

inline constexpr const char* kBaseUrl = "VKT_BASEURL";
inline constexpr const char* kWebUrl = "VKT_WEB_WRL";
inline constexpr const char* kJinyuanWebUrl = "VKT_JINYUAN_WEB_WRL";
inline constexpr const char* kPushUrl = "VKT_TUISONGURL";
inline constexpr const char* kToken = "Token";
inline constexpr const char* kUserId = "user_id";
inline constexpr const char* kUserName = "userName";
inline constexpr const char* kRemoveUserId = "removeUserId";
inline constexpr const char* kRemoveUserIdDone = "hadreMoved";
inline constexpr const char* kIsUpload = "isUpload";
inline constexpr const char* kDeviceToken = "deviceToken";
inline constexpr const char* kPushToken = "pushToken";
inline constexpr const char* kAppVersion = "appVersion";
inline constexpr const char* kOsVersion = "osVersion";
inline constexpr const char* kSocketSecretKey = "socketSecretKey";
inline constexpr const char* kMsgIdMax = "msg_id_max";
inline constexpr const char* kLongConnect = "longConnect";
inline constexpr const char* kShortConnect = "shortConnect";
inline constexpr const char* kUserAgent = "UserAgent";
inline constexpr const char* kBankCardFormat = "bankCard%d";  // the user id from getUserId

// The longest text from a server (a push token, a socket key, a nickname) the settings keep:
// real ones are tens of characters, and every settings write carries them all.
inline constexpr std::size_t kMostServerText = 512;

// The longest session token taken from a "Token" header. It must come back in a request header:
// 16 KiB is where the roomiest common fronts stop (a header line of AWS's load balancer, the
// whole header block of Node and IIS); nginx and Apache stop a header line at 8 KiB.
inline constexpr std::size_t kMostTokenBytes = 16 * 1024;

}  // namespace keys

namespace notes {

inline constexpr const char* kReloadShopData = "reloadShopData";
inline constexpr const char* kReloadShopTable = "reloadShopTable";
inline constexpr const char* kCodeCard = "codeCard";            // user info {"card": number}
inline constexpr const char* kPayResult = "PayResult";          // object "ali_success" or "fail"
inline constexpr const char* kWeixinPayResult = "weixin_pay_result";  // object "成功" or "失败"
inline constexpr const char* kSocketMsg = "socketMsgNotification";
inline constexpr const char* kGetPushToken = "GetPushToken";

}  // namespace notes
