/*
 * Keeps all kit state in one function-local `State` guarded by a single mutex; each static method
 * locks it, changes or copies what it needs, and returns. `getUserInfo` queues queries in arrival
 * order. `answerUserQuery` takes the oldest one, marks its platform authorised on success, and
 * posts its handler to the main queue after releasing the lock. Share sheets are kept for
 * inspection and call their handler directly through `report`.
 */
#include "platform/sdk/SocialKit.h"

#include <deque>
#include <mutex>
#include <set>

#include "platform/base/MainQueue.h"

namespace sdk {
namespace {

// A login waiting for a test to answer it, with the handler to call.
struct PendingQuery {
  int platform;
  UserQueryHandler handler;
};

struct State {
  std::mutex mutex;
  std::optional<SocialKit::Registration> registration;
  std::vector<std::shared_ptr<ShareSheet>> sheets;
  std::set<int> authorized;
  // A vector, so repeated cancellations are all kept, in order.
  std::vector<int> cancelled;
  std::deque<PendingQuery> queries;
};

// Built once on first use; every kit function shares it.
State& state() {
  static State instance;
  return instance;
}

}  // namespace

void PlatformConfig::setupSinaWeibo(const std::string& appKey, const std::string& appSecret,
                                    const std::string& redirectUri, const std::string& authType) {
  // The setups write into shared keys, so a later one overwrites them. For example, `setupQQ`
  // after `setupWeChat` replaces "appId" and leaves "appSecret".
  values["appKey"] = appKey;
  values["appSecret"] = appSecret;
  values["redirectUri"] = redirectUri;
  values["authType"] = authType;
}

void PlatformConfig::setupQQ(const std::string& appId, const std::string& appKey, const std::string& authType) {
  values["appId"] = appId;
  values["appKey"] = appKey;
  values["authType"] = authType;
}

void PlatformConfig::setupWeChat(const std::string& appId, const std::string& appSecret) {
  values["appId"] = appId;
  values["appSecret"] = appSecret;
}

void ShareSheet::report(SocialState state, int platform, const std::string& error) {
  // A sheet without a handler ignores reports.
  if (handler_) handler_(state, platform, error);
}

void SocialKit::registerApp(const std::string& appKey, const std::vector<int>& activePlatforms,
                            const std::function<PlatformSdk(int)>& connect,
                            const std::function<void(int, PlatformConfig&)>& configure) {
  // The maps start empty; `connect` runs for every platform before any `configure`.
  Registration registration{appKey, activePlatforms, {}, {}};
  // Without `connect`, every platform is recorded as `PlatformSdk::none`.
  for (int p : activePlatforms) registration.connected[p] = connect ? connect(p) : PlatformSdk::none;
  for (int p : activePlatforms) {
    PlatformConfig config;
    if (configure) configure(p, config);
    // Without `configure`, each platform gets an empty map. A platform listed twice is asked
    // twice, and its last answer stays.
    registration.configs[p] = std::move(config.values);
  }
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The lock is taken only here, so the app's callbacks above run unlocked. A new registration
  // replaces the old one.
  s.registration = std::move(registration);
}

std::shared_ptr<ShareSheet> SocialKit::showShareActionSheet(std::vector<int> items, ShareParams params,
                                                            ShareStateHandler handler) {
  auto sheet = std::make_shared<ShareSheet>(std::move(items), std::move(params), std::move(handler));
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // Every sheet shown stays listed until `reset`.
  s.sheets.push_back(sheet);
  return sheet;
}

bool SocialKit::hasAuthorized(int platform) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.authorized.contains(platform);
}

void SocialKit::cancelAuthorize(int platform) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // Erasing a platform that was never authorised is harmless, and the cancellation is still
  // recorded.
  s.authorized.erase(platform);
  s.cancelled.push_back(platform);
}

void SocialKit::getUserInfo(int platform, UserQueryHandler handler) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The handler waits here until a test calls `answerUserQuery`.
  s.queries.push_back({platform, std::move(handler)});
}

void SocialKit::reset() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.registration.reset();
  s.sheets.clear();
  s.authorized.clear();
  s.cancelled.clear();
  // Handlers already posted to the main queue still run.
  s.queries.clear();
}

std::optional<SocialKit::Registration> SocialKit::registration() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.registration;
}

std::vector<std::shared_ptr<ShareSheet>> SocialKit::shownSheets() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.sheets;
}

void SocialKit::setAuthorized(int platform, bool authorized) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (authorized) {
    s.authorized.insert(platform);
  } else {
    s.authorized.erase(platform);
  }
}

std::vector<int> SocialKit::cancelledAuthorizations() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.cancelled;
}

std::vector<int> SocialKit::pendingUserQueries() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::vector<int> platforms;
  // Queue order, oldest first.
  for (const auto& q : s.queries) platforms.push_back(q.platform);
  return platforms;
}

bool SocialKit::answerUserQuery(SocialState answer, SocialUser user, std::string error) {
  PendingQuery query;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Returns false, with nothing posted, when no query waits.
    if (s.queries.empty()) return false;
    query = std::move(s.queries.front());
    s.queries.pop_front();
    // Only a success authorises; a failure or cancel leaves the authorisation as it was.
    if (answer == SocialState::success) s.authorized.insert(query.platform);
  }
  // Posted after the lock is released, so the handler may call the kit again.
  base::MainQueue::shared().post(
      [handler = std::move(query.handler), answer, user = std::move(user), error = std::move(error)] {
        // An empty handler is dropped without a call.
        if (handler) handler(answer, user, error);
      });
  return true;
}

}  // namespace sdk
