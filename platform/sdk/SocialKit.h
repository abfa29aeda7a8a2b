#pragma once
// The social-sharing and social-login kit: one registration for QQ, Sina Weibo and WeChat,
// a share sheet over a list of platforms, and platform login (authorisation and the
// platform's user). A stand-in: it records what the app asks, and tests play the user and the
// platforms (pick a platform, finish or cancel a share, answer a login).
//
//   auto sheet = sdk::SocialKit::showShareActionSheet({22, 23}, params, onState);
//   sheet->directSharePlatforms.push_back(sdk::platform::sinaWeibo);
//   sheet->report(sdk::SocialState::begin, 22);   // tests: the user picked WeChat friends

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

// The kit's platform numbers.
namespace platform {
inline constexpr int sinaWeibo = 1;
inline constexpr int qZone = 6;
inline constexpr int weChatSession = 22;
inline constexpr int weChatTimeline = 23;
inline constexpr int qqFriend = 24;
inline constexpr int weChat = 997;
inline constexpr int qq = 998;
}  // namespace platform

// The state of a share or a login as the kit reports it; 1 is success.
enum class SocialState { begin = 0, success = 1, fail = 2, cancel = 3 };

// The platform SDK the app hands the kit when it connects a platform.
enum class PlatformSdk { none, sinaWeibo, qq, weChat };

// What the app's configuration step sets for one platform.
class PlatformConfig {
 public:
  void setupSinaWeibo(const std::string& appKey, const std::string& appSecret, const std::string& redirectUri,
                      const std::string& authType);
  void setupQQ(const std::string& appId, const std::string& appKey, const std::string& authType);
  void setupWeChat(const std::string& appId, const std::string& appSecret);

  // Keys "appId", "appKey", "appSecret", "redirectUri", "authType" as set.
  std::map<std::string, std::string> values;
};

// One picture of a share: a bundle image by name, or the URL text of a remote one.
struct ShareImage {
  std::string bundleName;
  std::string url;
  bool operator==(const ShareImage&) const = default;
};

enum class ShareContentType { automatic, text, image, webPage };

struct ShareParams {
  std::string text;
  std::vector<ShareImage> images;
  std::string url;
  std::string title;
  ShareContentType type = ShareContentType::automatic;
  bool throughPlatformApps = false;  // share through each platform's own app, not the web
};

// Called once for each state of a share, with the platform the user picked.
using ShareStateHandler = std::function<void(SocialState state, int platform, const std::string& error)>;

class ShareSheet {
 public:
  ShareSheet(std::vector<int> items, ShareParams params, ShareStateHandler handler)
      : items(std::move(items)), params(std::move(params)), handler_(std::move(handler)) {}

  const std::vector<int> items;  // offered platforms, in order
  const ShareParams params;
  // Platforms shared at once, without the kit's editing page.
  std::vector<int> directSharePlatforms;

  // Tests: the kit reports `state` for `platform` (on the main thread).
  void report(SocialState state, int platform, const std::string& error = {});

 private:
  ShareStateHandler handler_;
};

struct SocialUser {
  std::string uid;
  std::string nickname;
  std::string icon;                              // avatar URL
  std::map<std::string, std::string> rawData;    // the platform's own profile fields ("unionid")
};

using UserQueryHandler = std::function<void(SocialState state, const SocialUser& user, const std::string& error)>;

// Main thread only.
class SocialKit {
 public:
  // Registers the kit; asks `connect` and then `configure` for each active platform, in order.
  static void registerApp(const std::string& appKey, const std::vector<int>& activePlatforms,
                          const std::function<PlatformSdk(int platform)>& connect,
                          const std::function<void(int platform, PlatformConfig& config)>& configure);

  // Shows the share sheet (from the window, no anchor view).
  static std::shared_ptr<ShareSheet> showShareActionSheet(std::vector<int> items, ShareParams params,
                                                          ShareStateHandler handler);

  static bool hasAuthorized(int platform);
  static void cancelAuthorize(int platform);
  // Runs the platform's authorisation and reports back once, on the main queue.
  static void getUserInfo(int platform, UserQueryHandler handler);

  // --- Tests ---
  struct Registration {
    std::string appKey;
    std::vector<int> platforms;
    std::map<int, PlatformSdk> connected;
    std::map<int, std::map<std::string, std::string>> configs;
  };
  static void reset();
  static std::optional<Registration> registration();
  static std::vector<std::shared_ptr<ShareSheet>> shownSheets();
  static void setAuthorized(int platform, bool authorized);
  static std::vector<int> cancelledAuthorizations();
  // Platforms of the user queries still waiting for an answer, oldest first.
  static std::vector<int> pendingUserQueries();
  // Answers the oldest waiting query on the main queue; a success leaves its platform
  // authorised. False when nothing waits.
  static bool answerUserQuery(SocialState state, SocialUser user = {}, std::string error = {});
};

}  // namespace sdk
