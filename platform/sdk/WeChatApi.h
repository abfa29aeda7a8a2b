#pragma once
// The WeChat SDK as the app uses it: registration, the installed check, payment requests and
// the responses that come back through an opened URL. A stand-in: tests decide what the
// WeChat app answers.
//
//   sdk::WeChatApi::setInstalled(true);
//   auto pay = std::make_shared<sdk::WeChatPayResponse>();
//   pay->errCode = -2;
//   sdk::WeChatApi::scriptOpenURL(true, pay);
//   sdk::WeChatApi::handleOpenURL(url, &delegate);  // delegate.onResp(pay), returns true

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

// What the WeChat app sends back; the kind is the dynamic type.
struct WeChatResponse {
  virtual ~WeChatResponse() = default;
  int errCode = 0;  // 0 success, -2 cancelled by the user, others failures
  std::string errStr;
};
struct WeChatPayResponse : WeChatResponse {
  std::string returnKey;
};
struct WeChatAuthResponse : WeChatResponse {
  std::string code;
};
struct WeChatMessageResponse : WeChatResponse {};

// A payment order for the WeChat app; the app fills it from its server's answer. Text fields
// left unset stay nullopt.
struct WeChatPayRequest {
  virtual ~WeChatPayRequest() = default;
  std::optional<std::string> appId;
  std::optional<std::string> partnerId;
  std::optional<std::string> prepayId;
  std::optional<std::string> nonce;
  std::optional<std::string> package;
  std::uint32_t timeStamp = 0;
  std::optional<std::string> sign;
};

class WeChatApiDelegate {
 public:
  virtual ~WeChatApiDelegate() = default;
  virtual void onResp(const WeChatResponse& response) = 0;
};

// Main thread only.
class WeChatApi {
 public:
  static bool registerApp(const std::string& appId, const std::string& description);
  static bool isWXAppInstalled();
  // Whether the URL was WeChat's; a response it carries reaches `delegate` before the return.
  static bool handleOpenURL(const std::string& url, WeChatApiDelegate* delegate);
  // Hands the order to the WeChat app; false when it is not installed.
  static bool sendReq(const WeChatPayRequest& request);

  // --- Tests ---
  struct Registration {
    std::string appId;
    std::string description;
  };
  static void reset();  // not installed, nothing registered, scripted or recorded
  static void setInstalled(bool installed);
  // The next handleOpenURL returns `handled` and delivers `response` (when given). With
  // nothing scripted it returns false and delivers nothing.
  static void scriptOpenURL(bool handled, std::shared_ptr<const WeChatResponse> response = nullptr);
  static std::optional<Registration> registration();
  static std::vector<std::string> openedURLs();
  static std::vector<WeChatPayRequest> sentPayRequests();
};

}  // namespace sdk
