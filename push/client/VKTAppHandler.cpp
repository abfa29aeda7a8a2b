/*
 * Drives push setup as a chain. checkAndFetchPushToken either registers the device or goes
 * straight to getServiceList. A registration answer saves the token and versions and then calls
 * getServiceList, which installs the reachability observer once and requests the long and short
 * server lists. The list answer filters and saves both lists and starts the long socket on a
 * random long entry. The settings store (token, versions, lists) and the singleton's longArr carry
 * the state between steps; networkStateChange stops the socket, then reopens it or registers
 * again.
 */
#include "push/client/VKTAppHandler.h"

#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "core/common/CommonHelper.h"
#include "core/net/LogMask.h"
#include "platform/base/AppInfo.h"
#include "platform/base/Digest.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/SettingsStore.h"
#include "push/client/VKTHttpClient.h"
#include "push/client/VKTPushConfig.h"
#include "push/socket/VKTLongSocketService.h"
#include "push/socket/VKTServerAddress.h"

namespace {

using nlohmann::json;

constexpr const char* kAppId = "7";
constexpr const char* kTokenPath = "apns/device/mobile";
constexpr const char* kListPath = "/apns/dns";

// An absent setting reads as empty text, so callers treat a missing token and an empty token
// alike.
std::string savedText(const char* key) { return base::SettingsStore::standard()->string(key).value_or(""); }

// What a server list keeps: every write of the settings carries the lists, so an answer of
// many entries would slow each one down.
constexpr std::size_t kMaxServers = 64;
// The longest entry kept: a host name of 253 characters, ":" and a port.
constexpr std::size_t kMaxServerEntry = 253 + 1 + 5;

// The first kMaxServers well-formed "host:port" texts of a server-list answer; nullopt when the
// key is missing or not an array. `dropped` counts the entries left out.
std::optional<std::vector<std::string>> serverList(const json& data, const char* key, std::size_t& dropped) {
  // A non-object answer or a non-array value gives nullopt, which the caller turns into removing
  // the saved list; an array gives a list, possibly empty.
  if (!data.is_object()) return std::nullopt;
  auto it = data.find(key);
  if (it == data.end() || !it->is_array()) return std::nullopt;
  std::vector<std::string> entries;
  for (const auto& entry : *it) {
    const std::string* text = entry.is_string() ? &entry.get_ref<const std::string&>() : nullptr;
    // An entry is kept only while fewer than 64 are kept, and only if it is a string of at most
    // 259 characters that parses as an address: 70 valid entries keep 64 and drop 6, and a number
    // entry is dropped.
    if (entries.size() < kMaxServers && text && text->size() <= kMaxServerEntry && VKTServerAddress::parse(*text)) {
      entries.push_back(*text);
    } else {
      ++dropped;
    }
  }
  return entries;
}

// A refusal's msg is the server's words, and may quote the token or sign it was sent.
void logRefusal(const std::string& message) { base::log(">>>%s", logmask::text(message).c_str()); }

}  // namespace

std::shared_ptr<VKTAppHandler> VKTAppHandler::shared() {
  // A function-local static, made on the first call and shared by every caller; the HTTP callbacks
  // reach the handler through it.
  static const auto instance = std::make_shared<VKTAppHandler>();
  return instance;
}

std::string VKTAppHandler::MD5ByAStr(const std::string& text) { return base::md5Hex(text); }

void VKTAppHandler::checkAndFetchPushToken() {
  auto settings = base::SettingsStore::standard();
  // A missing saved version never equals the current one, so a first launch registers.
  const bool sameApp = settings->string(keys::kAppVersion) == base::AppInfo::appVersion();
  const bool sameSystem = settings->string(keys::kOsVersion) == base::AppInfo::systemVersion();
  if (sameApp && sameSystem) {
    getServiceList();
  } else {
    // The saved device token may be absent; it is then sent as empty text.
    getPushTokenWithDeviceToken(settings->string(keys::kDeviceToken));
  }
}

void VKTAppHandler::getPushTokenWithDeviceToken(const std::optional<std::string>& deviceToken) {
  auto settings = base::SettingsStore::standard();
  const std::string appVersion = base::AppInfo::appVersion();
  const std::string osVersion = base::AppInfo::systemVersion();
  auto pushToken = settings->string(keys::kPushToken);
  // A first registration saves and sends an empty push token.
  if (!pushToken) {
    settings->setString(keys::kPushToken, "");
    pushToken = "";
  }
  const std::string device = deviceToken.value_or("");
  // The sign is the MD5 of appId, app version, device token, "0" for the os, system version, push
  // token and the sign key, joined in this order.
  const std::string sign =
      MD5ByAStr(std::string(kAppId) + appVersion + device + "0" + osVersion + *pushToken + VKTPushConfig::signKey());
  const json params = {{"appId", kAppId},   {"appVersion", appVersion}, {"os", 0},          {"osVersion", osVersion},
                       {"pushToken", *pushToken}, {"deviceToken", device}, {"sign", sign}};

  auto client = std::make_shared<VKTHttpClient>();
  // The callback keeps copies of the device token and versions so it can save them once the client
  // answers.
  client->finishCallbackHandler = [deviceToken, appVersion, osVersion](const json& data, const std::string&,
                                                                        const std::string&) {
    const json* token = nullptr;
    if (data.is_object()) {
      // A missing or null pushToken counts as no token; any other value is turned into text by
      // textOf.
      if (auto it = data.find("pushToken"); it != data.end() && !it->is_null()) token = &*it;
    }
    const std::string tokenText = VKTHttpClient::textOf(token);
    // Every settings write, the hello and the list request would carry it: such an answer is
    // a failed registration, asked again at the next start.
    if (tokenText.size() > keys::kMostServerText) {
      base::log(">>>push token of %zu characters refused (more than %zu)", tokenText.size(), keys::kMostServerText);
      return;
    }
    // The notification is posted before the settings are written.
    base::NotificationCenter::defaultCenter().post(notes::kGetPushToken);
    auto settings = base::SettingsStore::standard();
    // With the versions saved, later launches skip registration until one of them changes.
    settings->setString(keys::kAppVersion, appVersion);
    settings->setString(keys::kOsVersion, osVersion);
    // An answer without a token removes the saved one; the list request then waits.
    if (token) {
      settings->setString(keys::kPushToken, tokenText);
    } else {
      settings->remove(keys::kPushToken);
    }
    if (deviceToken) {
      settings->setString(keys::kDeviceToken, *deviceToken);
    } else {
      settings->remove(keys::kDeviceToken);
    }
    settings->synchronize();
    // The callback holds no handler, so it goes on to the lists through the singleton.
    VKTAppHandler::shared()->getServiceList();
  };
  // Refusals and failures are only logged, and the chain stops there.
  client->errorCallbackHandler = [](const std::string&, const std::string& message) { logRefusal(message); };
  client->post(kTokenPath, params);
}

void VKTAppHandler::getServiceList() {
  // One observer, for this handler's own monitor, however often the lists are fetched.
  if (!conn) {
    // conn doubles as the once flag: the observer is registered for this monitor, and the notifier
    // started, only on the first call.
    conn = net::Reachability::forInternetConnection();
    std::weak_ptr<VKTAppHandler> weak = weak_from_this();
    base::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), net::kReachabilityChangedNotification,
        [weak](const base::Notification&) {
          // The observer holds the handler weakly, so it never keeps the handler alive.
          if (auto self = weak.lock()) self->networkStateChange();
        },
        conn.get());
    conn->startNotifier();
  }
  getLongAndShortServiceList();
}

void VKTAppHandler::networkStateChange() {
  // A change to reachable stops the socket before opening it again; a loss shows a message and
  // stops it.
  if (net::Reachability::forInternetConnection()->isReachable()) {
    stopLongSocketService();
    // With a saved token it reconnects; without one it registers again, which goes on to the
    // lists.
    if (!savedText(keys::kPushToken).empty()) {
      openLongConnection();
    } else {
      getPushTokenWithDeviceToken(base::SettingsStore::standard()->string(keys::kDeviceToken));
    }
  } else {
    CommonHelper::showMessage("加载失败，请检查网络设置", 2.0);
    stopLongSocketService();
  }
}

void VKTAppHandler::openLongConnection() {
  // An absent or empty long list is fetched first, and its answer starts the socket.
  if (longArr && !longArr->empty()) {
    if (!savedText(keys::kPushToken).empty()) startOnRandomLongServer();
  } else {
    getLongAndShortServiceList();
  }
}

void VKTAppHandler::startOnRandomLongServer() {
  // An absent list is picked from as an empty one.
  auto entry = VKTServerAddress::pickRandom(longArr.value_or(std::vector<std::string>()));
  if (!entry) return;
  // An entry without a usable port makes a connect that fails at once, like a drop.
  auto address = VKTServerAddress::parse(*entry);
  VKTLongSocketService::sharedInstance()->startServiceWithHost(address ? address->host : std::string(),
                                                               address ? address->port : 0);
}

void VKTAppHandler::getLongAndShortServiceList() {
  const std::string pushToken = savedText(keys::kPushToken);
  // The token is logged masked.
  base::log("pushToken:%s", base::mask(pushToken).c_str());
  // Without a token nothing is sent, so a registration answer without a token leaves the lists
  // unfetched.
  if (pushToken.empty()) return;
  const std::string sign = MD5ByAStr(std::string(kAppId) + pushToken + VKTPushConfig::signKey());
  const json params = {{"appId", kAppId}, {"pushToken", pushToken}, {"sign", sign}};

  auto client = std::make_shared<VKTHttpClient>();
  client->finishCallbackHandler = [](const json& data, const std::string&, const std::string&) {
    auto self = VKTAppHandler::shared();
    auto settings = base::SettingsStore::standard();
    std::size_t droppedLong = 0, droppedShort = 0;
    // Each answer replaces longArr, with nullopt as well when "long" is missing.
    self->longArr = serverList(data, "long", droppedLong);
    const auto shortList = serverList(data, "short", droppedShort);
    // One log line counts what both lists dropped.
    if (droppedLong + droppedShort > 0) {
      base::log("push: server lists keep at most %zu well-formed host:port entries; dropped %zu of \"long\" and %zu "
                "of \"short\"",
                kMaxServers, droppedLong, droppedShort);
    }
    if (shortList) {
      settings->setArray(keys::kShortConnect, *shortList);
    } else {
      settings->remove(keys::kShortConnect);
    }
    if (self->longArr) {
      settings->setArray(keys::kLongConnect, *self->longArr);
    } else {
      settings->remove(keys::kLongConnect);
    }
    // The socket is started on every list answer.
    self->startOnRandomLongServer();
  };
  client->errorCallbackHandler = [](const std::string&, const std::string& message) { logRefusal(message); };
  client->post(kListPath, params);
}

void VKTAppHandler::stopLongSocketService() { VKTLongSocketService::sharedInstance()->stopService(); }

// Same as openLongConnection.
void VKTAppHandler::connectLongSocketService() { openLongConnection(); }
